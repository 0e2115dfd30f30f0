#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

std::string RealExecutableFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return ".";
  path.resize(static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Whether this process may create and delete files in `folder` (by its effective user, as the
// writes will be made).
bool MayWriteIn(const std::string& folder) {
  return FolderExists(folder) && faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Creates `path` and every missing folder above it with `mode`; true when it exists afterwards.
bool CreateFolders(const std::string& path, mode_t mode) {
  if (FolderExists(path)) return true;
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (!FolderExists(parent) && mkdir(parent.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  return (mkdir(path.c_str(), mode) == 0 || errno == EEXIST) && FolderExists(path);
}

// Local date-time of a file time, as days since 30 December 1899.
double LocalDateTimeOf(const timespec& time) {
  tm local{};
  const time_t seconds = time.tv_sec;
  long offset = 0;
  if (localtime_r(&seconds, &local) != nullptr) offset = local.tm_gmtoff;
  const double localSeconds = static_cast<double>(seconds) + static_cast<double>(offset) +
                              static_cast<double>(time.tv_nsec) / 1e9;
  constexpr double kUnixEpochDay = 25569.0;
  return localSeconds / 86400.0 + kUnixEpochDay;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string ExecutableFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  static const std::string real = RealExecutableFolder();
  return real;
}

void SetExecutableFolder(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  FolderOverride() = f;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  // Without HOME (a service, a cleared environment) the password database knows the home.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

namespace {
bool programFolderIsSystems = false;
}  // namespace

void SetProgramFolderIsSystems(bool systems) { programFolderIsSystems = systems; }

std::string WritableFolder() {
  std::string program = ExecutableFolder();
  if (!programFolderIsSystems && MayWriteIn(program)) return program;
  // The base folders of the state are the user's own, as the XDG rules ask: mode 0700. A
  // relative $XDG_STATE_HOME is to be ignored by those rules.
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else if (const std::string home = HomeFolder(); !home.empty()) {
    base = home + "/.local/state";
  } else {
    return {};
  }
  const std::string folder = base + "/analogie";
  return CreateFolders(folder, 0700) ? folder : std::string();
}

std::string CacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string base;
  if (cache != nullptr && cache[0] == '/') {
    base = cache;
  } else if (const std::string home = HomeFolder(); !home.empty()) {
    base = home + "/.cache";
  } else {
    return {};
  }
  std::string folder = base + "/analogie";
  struct stat st {};
  if (!CreateFolders(folder, 0700) || lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return {};
  return folder;
}

FileStamp StampOf(const std::string& path) {
  struct stat st {};
  FileStamp stamp;
  if (stat(path.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return stamp;
}

bool ReadOwnerOnlyFile(const std::string& path, std::string& bytes) {
  std::string error;
  const int fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW, error);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    close(fd);
    return false;
  }
  std::string result(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < result.size()) {
    const ssize_t n = read(fd, result.data() + got, result.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got != result.size()) return false;
  bytes = std::move(result);
  return true;
}

bool ReplaceOwnerOnlyFile(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".XXXXXX";
  // mkstemp makes the file with mode 0600 and a name no other writer has.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  const bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, bytes.data(), bytes.size());
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CreateFolder(const std::string& path) {
  if (path.empty()) return false;
  if (mkdir(path.c_str(), 0755) == 0) return true;
  return FolderExists(path);
}

std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& mask) {
  std::vector<FoundFile> found;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // Names starting with a dot are this platform's hidden files; they are not found, as
    // hidden files are not found elsewhere.
    if (name.empty() || name[0] == '.') continue;
    if (fnmatch(mask.c_str(), name.c_str(), 0) != 0) continue;
    struct stat st {};
    if (fstatat(dirfd(dir), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back({name, LocalDateTimeOf(st.st_mtim)});
  }
  closedir(dir);
  return found;
}

bool DeleteFile(const std::string& path) { return FileExists(path) && unlink(path.c_str()) == 0; }

int OpenRegularFile(const std::string& path, int flags, std::string& error, unsigned mode) {
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISFIFO(st.st_mode)  ? "not a regular file (a FIFO)"
            : S_ISDIR(st.st_mode) ? "not a regular file (a folder)"
                                  : "not a regular file (a device or socket)";
    close(fd);
    return -1;
  }
  // Reads and writes of a regular file never block anyway; the flag only kept the open from
  // waiting for the other end of a FIFO.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool AppendToFile(const std::string& path, const std::string& bytes) {
  std::string error;
  const int fd = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, error);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  const bool closed = close(fd) == 0;
  return written && closed;
}

MappedFile MapWholeFile(const std::string& path) {
  std::string error;
  const int fd = OpenRegularFile(path, O_RDONLY, error);
  if (fd < 0) return {};
  struct stat st {};
  MappedFile mapped;
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) mapped = {static_cast<const uint8_t*>(p), static_cast<size_t>(st.st_size)};
  }
  close(fd);
  return mapped;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::string error;
  const int fd = OpenRegularFile(path, O_RDONLY, error);
  if (fd < 0) return false;
  std::string result;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return false;
    }
    if (n == 0) break;
    result.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  bytes = std::move(result);
  return true;
}

}  // namespace platform
