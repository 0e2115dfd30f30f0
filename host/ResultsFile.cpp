#include "ResultsFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#ifdef _WIN32
#include "platform/windows/OpenFile.h"
#endif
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

int OpenLocked(const std::string& path, int flags, std::string& error) {
  std::string cause;
  // The file may be replaced whole while this waits for its lock (a patient's lines taken out
  // of it): the lock is then on the old file, and it is the new one that must be opened.
  for (;;) {
    // What this creates is the user's alone, as the database is. (errno is cleared first: a
    // path that is no regular file leaves it as it was.)
    errno = 0;
    const int fd = platform::OpenRegularFile(path, flags, cause, 0600);
    if (fd < 0) {
      const int openErrno = errno;
      error = path;
      error.append(": ").append(cause);
      errno = openErrno;
      return -1;
    }
    while (flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        error = path + ": cannot lock: " + std::strerror(errno);
        close(fd);
        return -1;
      }
    }
#ifdef _WIN32
    if (platform::windows::IsFileAt(fd, path)) return fd;
#else
    struct stat locked {};
    struct stat named {};
    if (fstat(fd, &locked) == 0 && stat(path.c_str(), &named) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
      return fd;
#endif
    close(fd);
  }
}

bool AppendResultsLine(const std::string& path, const std::string& line, std::string& error) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty() && !private_files::CreateFolders(folder, error)) return false;
  const LockedFile file(OpenLocked(path, O_WRONLY | O_APPEND | O_CREAT, error));
  if (file.Fd() < 0) return false;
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
  // Cleared only after the read succeeded; on failure the caller's contents stay as they were.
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

bool RemoveLines(const std::string& path, const std::function<bool(const std::string&)>& goes,
                 std::vector<std::string>& removed, std::string& error) {
  removed.clear();
  const LockedFile file(OpenLocked(path, O_RDONLY, error));
  if (file.Fd() < 0) {
    // No file holds nobody's lines.
    if (errno == ENOENT) {
      error.clear();
      return true;
    }
    return false;
  }
  struct stat info {};
  if (fstat(file.Fd(), &info) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string text(static_cast<size_t>(info.st_size), '\0');
  for (size_t done = 0; done < text.size();) {
    const ssize_t n =
        pread(file.Fd(), text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n <= 0) {
      error = path + ": cannot be read whole";
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Every other line as it is, its line feed (or the lack of one at the end) included.
  std::string kept;
  kept.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, end - at);
    at = end;
    const std::string bare =
        !line.empty() && line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
    if (goes(bare)) {
      removed.push_back(bare);
    } else {
      kept += line;
    }
  }
  if (removed.empty()) return true;
  // The rest goes into a new file that takes the old one's name whole, under the old one's
  // lock: a writer waiting for it finds the new file when it gets the lock. The new file is
  // made where no one else can guess or plant its name, and keeps the old one's mode.
  std::string temporary;
  std::string cause;
  const int out = private_files::CreateTemporaryBeside(path, temporary, cause);
  if (out < 0 || fchmod(out, info.st_mode & 0777) != 0 ||
      !private_files::WriteAll(out, kept, cause)) {
    if (cause.empty()) cause = std::strerror(errno);
    if (out >= 0) {
      close(out);
      unlink(temporary.c_str());
    }
    error = path + ": the lines could not be taken out: " + cause;
    removed.clear();
    return false;
  }
  if (!private_files::MoveIntoPlace(out, temporary, path, error)) {
    removed.clear();
    return false;
  }
  return true;
}

bool RemovePatientLines(const std::string& path, int32_t patient, int& removed,
                        std::string& error) {
  std::vector<std::string> lines;
  // What cannot be read as a record is not the patient's to take.
  const bool ok = RemoveLines(
      path,
      [patient](const std::string& line) {
        const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
        return value.is_object() && value.contains("hostParam1") &&
               value["hostParam1"].is_number_integer() &&
               value["hostParam1"].get<int64_t>() == patient;
      },
      lines, error);
  removed = static_cast<int>(lines.size());
  return ok;
}
