#include "export/PdfFile.h"

#include <cairo-pdf.h>
#include <unistd.h>

#include "store/PrivateFiles.h"

namespace {

// Where cairo writes the document: the temporary file's descriptor, and why a write failed.
struct StreamTarget {
  int fd;
  std::string cause;

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* target = static_cast<StreamTarget*>(closure);
    const std::string bytes(reinterpret_cast<const char*>(data), length);
    return private_files::WriteAll(target->fd, bytes, target->cause) ? CAIRO_STATUS_SUCCESS
                                                                     : CAIRO_STATUS_WRITE_ERROR;
  }
};

}  // namespace

bool WritePdfFile(const std::string& path, const std::string& title,
                  const std::function<void(cairo_t*)>& paint, std::string& error) {
  std::string temporary;
  std::string cause;
  const int fd = private_files::CreateTemporaryBeside(path, temporary, cause);
  if (fd < 0) {
    error = "cannot write " + path + ": " + cause;
    return false;
  }
  StreamTarget target{fd, {}};
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(&StreamTarget::Write, &target, kA4Width, kA4Height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_t* cr = cairo_create(surface);
  paint(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + path + ": " +
            (target.cause.empty() ? cairo_status_to_string(status) : target.cause);
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  return private_files::MoveIntoPlace(fd, temporary, path, error);
}
