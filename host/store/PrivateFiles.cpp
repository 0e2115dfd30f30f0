#include "store/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace private_files {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

std::string Cause() { return std::strerror(errno); }

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool CreateFolders(const std::string& folder, std::string& error) {
  if (folder.empty() || IsFolder(folder)) return true;
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
    if (!part.empty() && part.back() != '/' && !IsFolder(part)) {
      if (mkdir(part.c_str(), kFolderMode) == 0) {
        // mkdir's mode passes through the umask, which may take the owner's own rights away.
        chmod(part.c_str(), kFolderMode);
      } else if (errno != EEXIST || !IsFolder(part)) {
        error = "cannot create the folder " + part + ": " +
                (errno == EEXIST ? std::string("a file of that name is in the way") : Cause());
        return false;
      }
    }
    if (slash == std::string::npos) return true;
  }
}

int CreateNew(const std::string& path, std::string& error) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
  if (fd < 0) {
    error = Cause();
    return -1;
  }
  fchmod(fd, kFileMode);
  return fd;
}

int OpenForWriting(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  if (fd < 0) error = Cause();
  return fd;
}

int CreateTemporaryBeside(const std::string& target, std::string& temporary, std::string& error) {
  std::random_device random;
  constexpr const char* kHex = "0123456789abcdef";
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string tag;
    for (int i = 0; i < 2; ++i) {
      const uint32_t bits = random();
      for (int shift = 28; shift >= 0; shift -= 4) tag += kHex[(bits >> shift) & 0xF];
    }
    // Hidden, so that a folder listing does not show a file that is not whole yet.
    temporary = FolderOf(target) + "/." + NameOf(target) + "." + tag + ".tmp";
    const int fd = CreateNew(temporary, error);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const std::string& bytes, std::string& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? Cause() : "nothing more could be written (is the disk full?)";
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool MoveIntoPlace(int fd, const std::string& temporary, const std::string& path,
                   std::string& error) {
  // What rename makes visible must be on the disk first, or a crash could leave an empty file
  // under the name of a whole one.
  bool ok = fsync(fd) == 0;
  std::string cause = ok ? "" : Cause();
  if (close(fd) != 0 && ok) {
    ok = false;
    cause = Cause();
  }
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    cause = Cause();
  }
  if (ok) return true;
  error = "cannot write " + path + ": " + cause;
  unlink(temporary.c_str());
  return false;
}

}  // namespace private_files
