#include "OptionalParts.h"

#include <dlfcn.h>

#include "export/PdfReport.h"
#include "platform/Files.h"

namespace {

// A part's entry point, or why there is none.
struct Part {
  void* entry = nullptr;
  std::string error;
};

// The entry point `entry` of the library `file` beside the program. The library is never
// closed: the objects it made may live as long as the program.
Part Load(const char* file, const char* entry) {
  const std::string path = platform::ExecutableFolder() + "/" + file;
  Part part;
  // RTLD_NOW makes unresolved functions fail here, not at a later call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    part.error =
        "the library " + path + " could not be loaded: " + (reason != nullptr ? reason : "");
    return part;
  }
  part.entry = dlsym(handle, entry);
  if (part.entry == nullptr) part.error = "the library " + path + " has no entry point " + entry;
  return part;
}

}  // namespace

std::unique_ptr<platform::Backend> OpenWindow(const platform::SdlOptions& options,
                                              std::string& error) {
  // Initialised once, failure included: later calls return the same error without trying to load
  // again.
  static const Part part = Load(HOST_WINDOW_LIBRARY, "CreateWindowBackend");
  if (part.entry == nullptr) {
    error = part.error;
    return nullptr;
  }
  // decltype takes only the type, so the host need not link against the function itself.
  auto* create = reinterpret_cast<decltype(&CreateWindowBackend)>(part.entry);
  return std::unique_ptr<platform::Backend>(create(&options, &error));
}

std::unique_ptr<ServerResultsStore> OpenServerStore(const std::string& uri, std::string& error) {
  static const Part part = Load(HOST_SERVER_STORE_LIBRARY, "CreateServerResultsStore");
  if (part.entry == nullptr) {
    error = part.error;
    return nullptr;
  }
  auto* create = reinterpret_cast<decltype(&CreateServerResultsStore)>(part.entry);
  // The unique_ptr takes ownership of the raw pointer; a null result becomes an empty one.
  return std::unique_ptr<ServerResultsStore>(create(uri.c_str(), &error));
}

bool WriteReport(const std::string& path, int32_t patient, const ReportTrainings& trainings,
                 const std::vector<std::string>& settingsLines, const ReportAnswers& answers,
                 std::string& error) {
  static const Part part = Load(HOST_PDF_REPORT_LIBRARY, "PdfReportEntry");
  if (part.entry == nullptr) {
    error = part.error;
    return false;
  }
  auto* writer = reinterpret_cast<decltype(&PdfReportEntry)>(part.entry);
  return writer()(path, patient, trainings, settingsLines, answers, error);
}

bool WritePlanSheetFile(const std::string& path, const HomePlan& plan, std::string& error) {
  static const Part part = Load(HOST_PDF_REPORT_LIBRARY, "PlanSheetEntry");
  if (part.entry == nullptr) {
    error = part.error;
    return false;
  }
  auto* writer = reinterpret_cast<decltype(&PlanSheetEntry)>(part.entry);
  return writer()(path, plan, error);
}
