#include "ResultsFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "store/PrivateFiles.h"

namespace {

// Holds the descriptor and its lock until the end of the scope, on every path.
class LockedFile {
 public:
  explicit LockedFile(int fd) : fd_(fd) {}
  ~LockedFile() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool AppendResultsLine(const std::string& path, const std::string& line, std::string& error) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty() && !private_files::CreateFolders(folder, error)) return false;
  std::string cause;
  // The results are the user's alone, as the database is.
  const LockedFile file(
      platform::OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, cause, 0600));
  if (file.Fd() < 0) {
    error = path + ": " + cause;
    return false;
  }
  while (flock(file.Fd(), LOCK_EX) != 0) {
    if (errno != EINTR) {
      error = path + ": cannot lock: " + std::strerror(errno);
      return false;
    }
  }
  // Under the lock no other writer moves the end, so this is where the record begins.
  struct stat before {};
  if (fstat(file.Fd(), &before) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const std::string record = line + "\n";
  ssize_t written = 0;
  do {
    written = write(file.Fd(), record.data(), record.size());
  } while (written < 0 && errno == EINTR);
  if (written == static_cast<ssize_t>(record.size())) return true;

  const int writeErrno = errno;
  error =
      path + ": " +
      (written < 0 ? std::string(std::strerror(writeErrno))
                   : "only " + std::to_string(written) + " of " + std::to_string(record.size()) +
                         " bytes could be written (is the disk full?)");
  // Half a record would glue the next one onto it: the file goes back to what it was.
  if (written > 0 && ftruncate(file.Fd(), before.st_size) != 0)
    error += "; cutting the file back failed too: " + std::string(std::strerror(errno));
  return false;
}

bool AppendResultsLines(const std::string& path, const std::vector<std::string>& lines,
                        std::string& error) {
  for (const std::string& line : lines) {
    if (!AppendResultsLine(path, line, error)) return false;
  }
  return true;
}

bool ReadResultsFile(const std::string& path, ResultsFileContents& contents, std::string& error) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    error = path + ": cannot be read";
    return false;
  }
  contents = {};
  size_t start = 0;
  int number = 0;
  while (start < bytes.size()) {
    ++number;
    const size_t end = bytes.find('\n', start);
    const std::string line =
        bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? bytes.size() : end + 1;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (end == std::string::npos) {
      contents.damaged.push_back(where + "cut short (no line feed)");
    } else if (line.empty()) {
      contents.damaged.push_back(where + "empty");
    } else if (const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
               !value.is_object()) {
      contents.damaged.push_back(where + "not one JSON object");
    } else {
      contents.records.push_back(line);
    }
  }
  return true;
}
