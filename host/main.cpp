// The reference host: a therapist's program that loads the exercise module, shows its
// settings and runs trainings in a real window, or drives it from a script without a display.

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ExportRun.h"
#include "HeadlessRun.h"
#include "HostOptions.h"
#include "PatientRun.h"
#include "PlanExportRun.h"
#include "WindowRun.h"
#include "platform/Files.h"
#ifdef _WIN32
#include "platform/windows/Wide.h"
#endif

int main(int argc, char** argv) {
  // What the program keeps (results, the database, exports, the day logs, screenshots) is
  // about patients: whatever it and the libraries it loads create is its user's alone,
  // whatever umask it was started with.
  umask(umask(0) | 077);
#ifdef _WIN32
  // Windows hands the arguments over in its ANSI code page; as UTF-16 they keep every letter.
  std::vector<std::string> args = platform::windows::Arguments();
  (void)argc;
  (void)argv;
#else
  std::vector<std::string> args(argv + 1, argv + argc);
#endif
  HostOptions options;
  std::string error;
  if (!ParseHostOptions(args, options, error)) {
    std::fprintf(stderr, "analogie: %s\n%s", error.c_str(), HostUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(HostUsage().c_str(), stdout);
    return 0;
  }
  // The installed program's folder is the system's: nothing is written there, not even by root
  // (the package's removal would leave the logs behind).
#ifdef _WIN32
  // On Windows the installed program is the one its uninstaller stands beside.
  platform::SetProgramFolderIsSystems(
      platform::FileExists(platform::ExecutableFolder() + "/" + HOST_UNINSTALLER));
#else
  std::error_code ec;
  platform::SetProgramFolderIsSystems(
      std::filesystem::equivalent(platform::ExecutableFolder(), HOST_INSTALLED_FOLDER, ec));
#endif
  // One run mode a run: each is a class of its own over the session's shared pieces.
  if (!options.planExport.empty()) return PlanExportRun(options).Run();
  if (options.Exporting()) return ExportRun(options).Run();
  if (PatientRun::Applies(options)) return PatientRun(options).Run();
  if (options.headless) return HeadlessRun(options).Run();
  return WindowRun(options).Run();
}
