#include "choices/WorkstationSettings.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "HostOptions.h"
#include "store/PrivateFiles.h"

namespace {

constexpr const char* kTextSize = "text-size";

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Names(const std::string& line, const char* name) {
  const std::string prefix = std::string(name) + "=";
  return line.rfind(prefix, 0) == 0;
}

}  // namespace

std::string WorkstationSettingsFile() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (configHome != nullptr && configHome[0] == '/') {
    folder = configHome;
  } else if (const std::string home = UserHome(); !home.empty()) {
    folder = home + "/.config";
  } else {
    return "";
  }
  return folder + "/analogie-host/window.conf";
}

WorkstationSettings ReadWorkstationSettings(const std::string& path) {
  WorkstationSettings settings;
  if (path.empty()) return settings;
  for (const std::string& line : ReadLines(path))
    if (line == std::string(kTextSize) + "=large") settings.textSize = HostTextSize::Large;
  return settings;
}

bool WriteWorkstationSettings(const std::string& path, const WorkstationSettings& settings,
                              std::string& error) {
  if (path.empty()) {
    error = "no folder for the workstation's settings: neither XDG_CONFIG_HOME nor HOME is set";
    return false;
  }
  if (!private_files::CreateFolders(std::filesystem::path(path).parent_path().string(), error))
    return false;
  std::ostringstream text;
  text << kTextSize << '=' << (settings.textSize == HostTextSize::Large ? "large" : "normal")
       << '\n';
  for (const std::string& line : ReadLines(path))
    if (!Names(line, kTextSize)) text << line << '\n';
  std::string temporary;
  const int fd = private_files::CreateTemporaryBeside(path, temporary, error);
  if (fd < 0) return false;
  if (!private_files::WriteAll(fd, text.str(), error)) {
    close(fd);
    std::filesystem::remove(temporary);
    return false;
  }
  return private_files::MoveIntoPlace(fd, temporary, path, error);
}
