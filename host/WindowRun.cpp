#include "WindowRun.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "OptionalParts.h"
#include "PostGate.h"
#include "WindowCallbacks.h"
#include "base/Cp1250.h"
#include "platform/sdl/SdlBackend.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

namespace {

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

}  // namespace

bool WindowRun::LogFrames(std::ofstream& log) {
  log.open(options_.framesLog, std::ios::binary | std::ios::trunc);
  if (!log) {
    Report("could not write " + options_.framesLog);
    return false;
  }
  // Flushed at once: the reader waits on the file while the window runs.
  Application->OnPresented = [&log](TObject*) {
    const platform::Frame& frame = Application->LastFrame();
    log << Application->PaintedFrames() << ' ' << frame.width << 'x' << frame.height << '\n'
        << std::flush;
  };
  return true;
}

int WindowRun::Run() {
  platform::SdlOptions sdl;
  sdl.width = options_.screenWidth;
  sdl.height = options_.screenHeight;
  sdl.fullscreen = options_.fullscreen;
  std::string windowError;
  std::unique_ptr<platform::Backend> window = OpenWindow(sdl, windowError);
  if (window == nullptr) {
    Report(windowError + ". Without a display use: analogie --headless --script FILE");
    return 1;
  }
  platform::InstallBackend(std::move(window));
  InitializeToolkit();
  // Lives until the toolkit, and the handler with it, is finalised at every way out below.
  std::ofstream framesLog;
  if (!options_.framesLog.empty() && !LogFrames(framesLog)) {
    FinalizeToolkit();
    platform::ReleaseBackend();
    return 1;
  }
  std::string error;
  if (!session_.StartModule(error)) {
    Report(error);
    MessageDlg(Utf8ToCp1250(error), TMsgDlgType::mtError, mbOK);
    FinalizeToolkit();
    platform::ReleaseBackend();
    return 1;
  }
  // The worker of a clinic server hands its answers back through the event loop, while the
  // loop is there to take them.
  SessionStore& store = session_.Store();
  auto postGate = std::make_shared<PostGate>();
  store.PostTo(postGate);
  if (!store.Open(OldResults::Import, error)) {
    // The trainings still run and still go to the results file; only the history is missing.
    Report(error);
    ShowMessage(Utf8ToCp1250("Nie można otworzyć bazy wyników: " + error));
  }
  const std::string resultsFile =
      options_.resultsFile.empty() ? DefaultResultsFile() : options_.resultsFile;
  if (resultsFile.empty()) {
    Report(kNoHome);
    MessageDlg(Utf8ToCp1250(kNoHome), TMsgDlgType::mtError, mbOK);
    session_.StopModule();
    postGate->Close();
    FinalizeToolkit();
    platform::ReleaseBackend();
    return 1;
  }
  WindowCallbacks callbacks(session_, resultsFile);
  callbacks.Wire();
  Application->Run();
  const int code = session_.InitFailed() ? 1 : 0;
  // For measuring: how long the window went unanswered at worst (bench/window-stall.sh).
  if (std::getenv("ANALOGIE_REPORT_LONGEST_STALL") != nullptr)
    Report("the window's longest stall: " + std::to_string(Application->LongestBusyMs()) + " ms");
  session_.StopModule();
  // Nothing from the worker reaches the window after this; the worker itself is waited for
  // once the window has gone (a server that does not answer costs the program's end, not the
  // user's screen).
  postGate->Close();
  FinalizeToolkit();
  platform::ReleaseBackend();
  // An import still under way ends after its batch; the next start goes on with the rest.
  store.Close();
  return code;
}
