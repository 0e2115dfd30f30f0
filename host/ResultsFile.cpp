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
#include <optional>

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
  std::optional<LockedFile> opened;
  // The file may be replaced whole while this writer waits for its lock (a patient's lines
  // taken out of it): the lock is then on the old file, and the record goes to the new one.
  // The results are the user's alone, as the database is.
  for (;;) {
    opened.emplace(platform::OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, cause, 0600));
    if (opened->Fd() < 0) {
      error = path;
      error.append(": ").append(cause);
      return false;
    }
    while (flock(opened->Fd(), LOCK_EX) != 0) {
      if (errno != EINTR) {
        error = path + ": cannot lock: " + std::strerror(errno);
        return false;
      }
    }
    struct stat locked {};
    struct stat named {};
    if (fstat(opened->Fd(), &locked) == 0 && stat(path.c_str(), &named) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
      break;
  }
  const LockedFile& file = *opened;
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

bool RemovePatientLines(const std::string& path, int32_t patient, int& removed,
                        std::string& error) {
  removed = 0;
  std::string cause;
  const LockedFile file(platform::OpenRegularFile(path, O_RDONLY, cause));
  if (file.Fd() < 0) {
    // No results file holds nobody's lines.
    if (!std::filesystem::exists(path)) return true;
    error = path + ": " + cause;
    return false;
  }
  while (flock(file.Fd(), LOCK_EX) != 0) {
    if (errno != EINTR) {
      error = path + ": cannot lock: " + std::strerror(errno);
      return false;
    }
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
  // Every line as it is, but the records of the patient; what cannot be read as a record is
  // not the patient's to take.
  std::string kept;
  kept.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    at = end;
    const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
    const bool patients = value.is_object() && value.contains("hostParam1") &&
                          value["hostParam1"].is_number_integer() &&
                          value["hostParam1"].get<int64_t>() == patient;
    if (patients) {
      ++removed;
    } else {
      kept += line;
    }
  }
  if (removed == 0) return true;
  // The rest goes into a new file that takes the old one's name whole, under the old one's
  // lock: a writer waiting for it finds the new file when it gets the lock.
  const std::string temporary = path + ".erase-" + std::to_string(getpid());
  const int out =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777);
  bool ok = out >= 0;
  for (size_t done = 0; ok && done < kept.size();) {
    const ssize_t n = write(out, kept.data() + done, kept.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && fsync(out) == 0;
  if (out >= 0 && close(out) != 0) ok = false;
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    error = path + ": the patient's records could not be taken out: " + std::strerror(errno);
    std::remove(temporary.c_str());
    removed = 0;
    return false;
  }
  return true;
}
