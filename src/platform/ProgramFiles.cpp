// The program's own files by name, the same on every system: beside the executable unless a
// host or a test has named another path for one (Files.h).
#include <map>
#include <string>

#include "platform/Files.h"

namespace platform {

namespace {

std::map<std::string, std::string>& ProgramFileOverrides() {
  static std::map<std::string, std::string> overrides;
  return overrides;
}

}  // namespace

std::string ProgramFile(const std::string& name) {
  const auto it = ProgramFileOverrides().find(name);
  if (it != ProgramFileOverrides().end()) return it->second;
  return ExecutableFolder() + "/" + name;
}

void SetProgramFile(const std::string& name, const std::string& path) {
  if (path.empty()) {
    ProgramFileOverrides().erase(name);
  } else {
    ProgramFileOverrides()[name] = path;
  }
}

}  // namespace platform
