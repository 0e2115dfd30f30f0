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
#include "WindowRun.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
  // What the program keeps (results, the database, exports, the day logs, screenshots) is
  // about patients: whatever it and the libraries it loads create is its user's alone,
  // whatever umask it was started with.
  umask(umask(0) | 077);
  std::vector<std::string> args(argv + 1, argv + argc);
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
  std::error_code ec;
  platform::SetProgramFolderIsSystems(
      std::filesystem::equivalent(platform::ExecutableFolder(), HOST_INSTALLED_FOLDER, ec));
  // One run mode a run: each is a class of its own over the session's shared pieces.
  if (options.Exporting()) return ExportRun(options).Run();
  if (options.headless) return HeadlessRun(options).Run();
  return WindowRun(options).Run();
}
