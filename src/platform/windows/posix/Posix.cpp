// The POSIX calls of this code on Windows (posix/ and Compat.h), and the C runtime's calls that
// take a path, given it as UTF-16: the linker sends this code's calls of open, stat, unlink,
// rename, chmod and mkdir here (--wrap), so that the paths the program holds as UTF-8 reach
// Windows whole, Polish letters included, where the runtime would read them in the ANSI code
// page.
#include <winsock2.h>
// After winsock2.h, which must come first.
#include <windows.h>
// The runtime's file times.
#include <sys/utime.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/windows/Wide.h"
#include "platform/windows/posix/Compat.h"
#include "platform/windows/posix/dlfcn.h"
#include "platform/windows/posix/poll.h"
#include "platform/windows/posix/sys/file.h"

using platform::windows::Wide;

namespace {

thread_local std::string loadError;
thread_local bool loadErrorSet = false;

void SetLoadError(const std::string& what) {
  char message[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 GetLastError(), 0, message, sizeof message, nullptr);
  loadError = what + ": " + message;
  while (!loadError.empty() && (loadError.back() == '\n' || loadError.back() == '\r'))
    loadError.pop_back();
  loadErrorSet = true;
}

// Fills the pattern's last six letters anew until make() takes the name (it answers EEXIST
// while the name is taken); -1 when the pattern has no such letters or make() fails otherwise.
template <typename Make>
int TryNames(char* pattern, Make make) {
  const size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 16) ^
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(pattern));
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = length - 6; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      pattern[i] = kLetters[(seed >> 16) % (sizeof kLetters - 1)];
    }
    const int result = make(Wide(pattern));
    if (result >= 0 || errno != EEXIST) return result;
  }
  return -1;
}

}  // namespace

extern "C" {

void* dlopen(const char* path, int flags) {
  if (path == nullptr) return GetModuleHandleW(nullptr);
  std::wstring wide = Wide(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  HMODULE module = nullptr;
  if ((flags & RTLD_NOLOAD) != 0) {
    module = GetModuleHandleW(wide.c_str());
  } else {
    // A library named by a path finds its own libraries beside it first.
    const bool hasFolder = wide.find(L'\\') != std::wstring::npos;
    module = LoadLibraryExW(wide.c_str(), nullptr, hasFolder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
  }
  if (module == nullptr) SetLoadError(path);
  return module;
}

void* dlsym(void* handle, const char* name) {
  auto* address = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
  if (address == nullptr) SetLoadError(name);
  return address;
}

int dlclose(void* handle) { return FreeLibrary(static_cast<HMODULE>(handle)) ? 0 : -1; }

char* dlerror(void) {
  if (!loadErrorSet) return nullptr;
  loadErrorSet = false;
  return loadError.data();
}

int flock(int fd, int operation) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  OVERLAPPED whole{};
  if ((operation & LOCK_UN) != 0) return UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole) ? 0 : -1;
  DWORD how = (operation & LOCK_EX) != 0 ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if ((operation & LOCK_NB) != 0) how |= LOCKFILE_FAIL_IMMEDIATELY;
  if (LockFileEx(h, how, 0, MAXDWORD, MAXDWORD, &whole)) return 0;
  errno = GetLastError() == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : EIO;
  return -1;
}

int poll(struct pollfd* fds, nfds_t count, int timeoutMs) {
  return WSAPoll(fds, static_cast<ULONG>(count), timeoutMs);
}

int fsync(int fd) { return _commit(fd); }

int fchmod(int fd, unsigned mode) {
  // A descriptor's file cannot change its read-only attribute on Windows while open, and the
  // modes this code gives (0600, 0644) all keep the file writable for its owner.
  (void)mode;
  return _get_osfhandle(fd) == -1 ? -1 : 0;
}

int lstat(const char* path, struct stat* st) { return stat(path, st); }

int mkstemp(char* pattern) {
  return TryNames(pattern, [](const std::wstring& name) {
    return _wopen(name.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  });
}

char* mkdtemp(char* pattern) {
  const int made =
      TryNames(pattern, [](const std::wstring& name) { return _wmkdir(name.c_str()); });
  return made == 0 ? pattern : nullptr;
}

int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && std::getenv(name) != nullptr) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

// The runtime removes a variable given an empty value.
int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  DWORD got = 0;
  if (ReadFile(h, buffer, static_cast<DWORD>(count), &got, &at)) return static_cast<ssize_t>(got);
  if (GetLastError() == ERROR_HANDLE_EOF) return 0;
  errno = EIO;
  return -1;
}

ssize_t getline(char** line, size_t* capacity, FILE* in) {
  size_t length = 0;
  for (;;) {
    const int c = std::fgetc(in);
    if (c == EOF && length == 0) return -1;
    if (length + 2 > *capacity || *line == nullptr) {
      const size_t grown = *capacity < 128 ? 128 : *capacity * 2;
      char* bigger = static_cast<char*>(std::realloc(*line, grown));
      if (bigger == nullptr) return -1;
      *line = bigger;
      *capacity = grown;
    }
    if (c == EOF) break;
    (*line)[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  (*line)[length] = '\0';
  return static_cast<ssize_t>(length);
}

int utimensat(int folder, const char* path, const struct timespec times[2], int flags) {
  if (folder != AT_FDCWD || flags != 0) {
    errno = EINVAL;
    return -1;
  }
  __utimbuf64 seconds{times[0].tv_sec, times[1].tv_sec};
  return _wutime64(Wide(path).c_str(), &seconds);
}

time_t timegm(struct tm* utc) { return _mkgmtime(utc); }

unsigned getuid(void) { return 0; }
unsigned geteuid(void) { return 0; }

// The runtime's calls with a path, as UTF-16.
int __wrap_open(const char* path, int flags, ...) {
  int mode = 0;
  if ((flags & _O_CREAT) != 0) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, int);
    va_end(rest);
  }
  return _wopen(Wide(path).c_str(), flags | _O_BINARY,
                (mode & 0200) != 0 ? (_S_IREAD | _S_IWRITE) : _S_IREAD);
}

int __wrap_unlink(const char* path) { return _wunlink(Wide(path).c_str()); }
int __wrap__unlink(const char* path) { return _wunlink(Wide(path).c_str()); }

int __wrap_rename(const char* from, const char* to) {
  // POSIX's rename replaces what is there; Windows' refuses unless told.
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
  errno = GetLastError() == ERROR_FILE_NOT_FOUND ? ENOENT : EACCES;
  return -1;
}

int __wrap_chmod(const char* path, int mode) {
  return _wchmod(Wide(path).c_str(), (mode & 0200) != 0 ? (_S_IREAD | _S_IWRITE) : _S_IREAD);
}

int __wrap_mkdir(const char* path) { return _wmkdir(Wide(path).c_str()); }
int __wrap__mkdir(const char* path) { return _wmkdir(Wide(path).c_str()); }

FILE* __wrap_fopen(const char* path, const char* mode) {
  return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

}  // extern "C"
