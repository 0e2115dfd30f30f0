#pragma once
// The parts of the host that only some runs need, each in a library of its own beside the
// program: the real window (SDL2), the clinic server's store (libpq) and the PDF report
// (cairo). Loading those libraries costs every run several megabytes of memory and
// milliseconds of start-up (SDL2 alone brings some twenty-five libraries with it), so each part
// is loaded the first time it is asked for and stays loaded until the program ends.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/PdfReport.h"
#include "home/PlanSheet.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlBackend.h"
#include "store/ResultsStore.h"
#include "store/ServerResultsStore.h"

// The real window's backend, opened; null with `error` set when the window library cannot be
// loaded (naming it and the loader's reason) or the window cannot be opened.
std::unique_ptr<platform::Backend> OpenWindow(const platform::SdlOptions& options,
                                              std::string& error);

// The store on the server at `uri`, not yet connected; null with `error` set when the part
// cannot be loaded (naming its library and the loader's reason) or refuses the address.
std::unique_ptr<ServerResultsStore> OpenServerStore(const std::string& uri, std::string& error);

// WritePdfReport through the report's library; false with `error` set when it cannot be loaded.
bool WriteReport(const std::string& path, int32_t patient, const ReportTrainings& trainings,
                 const std::vector<std::string>& settingsLines, const ReportAnswers& answers,
                 std::string& error);

// WritePlanSheet through the report's library; false with `error` set when it cannot be loaded.
bool WritePlanSheetFile(const std::string& path, const HomePlan& plan, std::string& error);
