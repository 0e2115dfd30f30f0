#include "export/PdfFile.h"

#include <cairo-pdf.h>
#include <unistd.h>

#include "store/PrivateFiles.h"

namespace {

// Where cairo writes the document: the temporary file's descriptor, and why a write failed. Cairo
// hands the document over in pieces of a few bytes; they go to the file a buffer at a time.
struct StreamTarget {
  int fd;
  std::string cause;
  std::string buffer;

  static constexpr size_t kBuffer = 1 << 16;

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* target = static_cast<StreamTarget*>(closure);
    target->buffer.append(reinterpret_cast<const char*>(data), length);
    return target->buffer.size() < kBuffer || target->Flush() ? CAIRO_STATUS_SUCCESS
                                                              : CAIRO_STATUS_WRITE_ERROR;
  }

  // What is buffered to the file; false with `cause` set when it could not be written.
  bool Flush() {
    if (!cause.empty()) return false;
    const bool written = private_files::WriteAll(fd, buffer, cause);
    buffer.clear();
    return written;
  }
};

}  // namespace

bool WritePdfFile(const std::string& path, const std::string& title, const PdfPainter& paint,
                  std::string& error) {
  std::string temporary;
  std::string cause;
  const int fd = private_files::CreateTemporaryBeside(path, temporary, cause);
  if (fd < 0) {
    error = "cannot write " + path + ": " + cause;
    return false;
  }
  StreamTarget target{fd, {}, {}};
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(&StreamTarget::Write, &target, kA4Width, kA4Height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_t* cr = cairo_create(surface);
  const bool drawn = paint(cr, error);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS && !target.Flush()) status = CAIRO_STATUS_WRITE_ERROR;
  cairo_surface_destroy(surface);
  if (!drawn || status != CAIRO_STATUS_SUCCESS) {
    // Pages that could not be drawn say why themselves.
    if (drawn)
      error = "cannot write " + path + ": " +
              (target.cause.empty() ? cairo_status_to_string(status) : target.cause);
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  return private_files::MoveIntoPlace(fd, temporary, path, error);
}
