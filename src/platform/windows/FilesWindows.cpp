// Files.h on Windows. Paths are UTF-8 with "/" inside the program, as on Linux, and UTF-16 at
// every call into Windows (Wide.h), so that a program folder or a user's name with Polish
// letters works; Windows takes "/" as a separator too. Descriptors are the C runtime's, opened
// in binary mode.
#include <windows.h>
// After windows.h, which they need.
#include <shlobj.h>
// platform::DeleteFile is this file's, not the macro windows.h makes of it.
#undef DeleteFile

#include <cerrno>
#include <cstring>

#include "platform/Files.h"
#include "platform/windows/OpenFile.h"
#include "platform/windows/Wide.h"

namespace platform {

namespace {

std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

std::string RealExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return ".";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::string utf8 = windows::Utf8(path);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  const size_t slash = utf8.rfind('/');
  return slash == std::string::npos ? "." : utf8.substr(0, slash);
}

// A known folder of the user's (%LOCALAPPDATA%, the profile), in "/" form; empty when Windows
// has none.
std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK)
    folder = windows::SlashPath(path);
  CoTaskMemFree(path);
  return folder;
}

// Whether a file can be created in `folder` now: Windows answers rights through the folder's
// access list, which only an attempt reads truly.
bool MayWriteIn(const std::string& folder) {
  if (!FolderExists(folder)) return false;
  const std::wstring probe = windows::Wide(folder + "/.analogie-write-probe");
  const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
  CloseHandle(h);
  return true;
}

bool CreateFolders(const std::string& path) {
  if (FolderExists(path)) return true;
  // From the first separator after a drive ("C:/") or a share's name.
  for (size_t slash = path.find('/', 3); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (!FolderExists(parent)) CreateDirectoryW(windows::Wide(parent).c_str(), nullptr);
  }
  CreateDirectoryW(windows::Wide(path).c_str(), nullptr);
  return FolderExists(path);
}

// Local date-time of a file time, as days since 30 December 1899.
double LocalDateTimeOf(const FILETIME& written) {
  FILETIME local{};
  SYSTEMTIME parts{};
  if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToSystemTime(&local, &parts))
    return 0.0;
  // 100-nanosecond intervals since 1601 to days since 1899-12-30.
  ULARGE_INTEGER ticks{};
  ticks.LowPart = local.dwLowDateTime;
  ticks.HighPart = local.dwHighDateTime;
  constexpr double kTicksPerDay = 864000000000.0;
  constexpr double kDaysFrom1601To1899 = 109205.0;
  return static_cast<double>(ticks.QuadPart) / kTicksPerDay - kDaysFrom1601To1899;
}

bool Attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  return !path.empty() &&
         GetFileAttributesExW(windows::Wide(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

// Mask matching as the Linux side's fnmatch does it: "*" any run, "?" one character, compared
// without regard to case, as Windows names are.
bool Matches(const wchar_t* mask, const wchar_t* name) {
  if (*mask == L'\0') return *name == L'\0';
  if (*mask == L'*') return Matches(mask + 1, name) || (*name != L'\0' && Matches(mask, name + 1));
  if (*name == L'\0') return false;
  if (*mask != L'?' && towlower(*mask) != towlower(*name)) return false;
  return Matches(mask + 1, name + 1);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const int n = _write(fd, data, static_cast<unsigned>(size));
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool programFolderIsSystems = false;

}  // namespace

std::string ExecutableFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  static const std::string real = RealExecutableFolder();
  return real;
}

void SetExecutableFolder(const std::string& folder) {
  std::string f = windows::SlashPath(windows::Wide(folder));
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  FolderOverride() = f;
}

std::string HomeFolder() { return KnownFolder(FOLDERID_Profile); }

std::string UserDataFolder() {
  const std::string local = KnownFolder(FOLDERID_LocalAppData);
  if (local.empty()) return {};
  const std::string folder = local + "/Analogie";
  return CreateFolders(folder) ? folder : std::string();
}

void SetProgramFolderIsSystems(bool systems) { programFolderIsSystems = systems; }

std::string WritableFolder() {
  std::string program = ExecutableFolder();
  if (!programFolderIsSystems && MayWriteIn(program)) return program;
  return UserDataFolder();
}

std::string CacheFolder() {
  // Windows keeps what a program can make again under the user's local application data; the
  // folder's rights are the user's alone.
  const std::string data = UserDataFolder();
  if (data.empty()) return {};
  const std::string folder = data + "/cache";
  return CreateFolders(folder) ? folder : std::string();
}

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  const HANDLE h = CreateFileW(windows::Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return stamp;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(h, &info)) {
    stamp.exists = true;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size =
        static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    const auto ns = [](const FILETIME& t) {
      return static_cast<int64_t>(
          ((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100);
    };
    stamp.modifiedNs = ns(info.ftLastWriteTime);
    // Windows has no change time; a file's creation (a replacement by rename) stands for it.
    stamp.changedNs = ns(info.ftCreationTime);
  }
  CloseHandle(h);
  return stamp;
}

bool ReadOwnerOnlyFile(const std::string& path, std::string& bytes) {
  // A file's privacy on Windows is its folder's access list (the user's own profile), which the
  // program does not rewrite: a regular file that reads whole is taken.
  return ReadWholeFile(path, bytes);
}

bool ReplaceOwnerOnlyFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".new-" + std::to_string(GetCurrentProcessId());
  std::string error;
  const int fd = OpenRegularFile(temporary, O_WRONLY | O_CREAT | O_TRUNC, error, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes.data(), bytes.size()) && _commit(fd) == 0;
  const bool closed = _close(fd) == 0;
  if (!written || !closed ||
      !MoveFileExW(windows::Wide(temporary).c_str(), windows::Wide(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(windows::Wide(temporary).c_str());
    return false;
  }
  return true;
}

bool FolderExists(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return Attributes(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return Attributes(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CreateFolder(const std::string& path) {
  if (path.empty()) return false;
  if (CreateDirectoryW(windows::Wide(path).c_str(), nullptr)) return true;
  return FolderExists(path);
}

std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& mask) {
  std::vector<FoundFile> found;
  const std::wstring wideMask = windows::Wide(mask);
  WIN32_FIND_DATAW entry{};
  const HANDLE h = FindFirstFileW(windows::Wide(folder + "/*").c_str(), &entry);
  if (h == INVALID_HANDLE_VALUE) return found;
  do {
    // Hidden and system files are not found, nor names starting with a dot, as on Linux.
    if ((entry.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0 ||
        entry.cFileName[0] == L'.' || !Matches(wideMask.c_str(), entry.cFileName))
      continue;
    found.push_back({windows::Utf8(entry.cFileName), LocalDateTimeOf(entry.ftLastWriteTime)});
  } while (FindNextFileW(h, &entry));
  FindClose(h);
  return found;
}

bool DeleteFile(const std::string& path) {
  return FileExists(path) && DeleteFileW(windows::Wide(path).c_str()) != 0;
}

int OpenRegularFile(const std::string& path, int flags, std::string& error, unsigned mode) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (Attributes(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = "not a regular file (a folder)";
    return -1;
  }
  // Windows' devices have reserved names ("CON", "NUL", "COM1") in every folder; what such a
  // name opens is no regular file either.
  const int fd = _wopen(windows::Wide(path).c_str(), flags | _O_BINARY | _O_NOINHERIT,
                        (mode & 0200) != 0 ? (_S_IREAD | _S_IWRITE) : _S_IREAD);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  const DWORD type = GetFileType(h);
  if (type != FILE_TYPE_DISK) {
    error = type == FILE_TYPE_PIPE ? "not a regular file (a FIFO)"
                                   : "not a regular file (a device or socket)";
    _close(fd);
    return -1;
  }
  return fd;
}

bool AppendToFile(const std::string& path, const std::string& bytes) {
  std::string error;
  const int fd = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, error);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  const bool closed = _close(fd) == 0;
  return written && closed;
}

MappedFile MapWholeFile(const std::string& path) {
  const HANDLE file =
      CreateFileW(windows::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  MappedFile mapped;
  LARGE_INTEGER size{};
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart > 0) {
    // The view keeps the mapping, and the mapping the file, for the rest of the program.
    const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping != nullptr) {
      const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      if (view != nullptr)
        mapped = {static_cast<const uint8_t*>(view), static_cast<size_t>(size.QuadPart)};
      CloseHandle(mapping);
    }
  }
  CloseHandle(file);
  return mapped;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::string error;
  const int fd = OpenRegularFile(path, O_RDONLY, error);
  if (fd < 0) return false;
  std::string result;
  char buffer[65536];
  for (;;) {
    const int n = _read(fd, buffer, sizeof buffer);
    if (n < 0) {
      _close(fd);
      return false;
    }
    if (n == 0) break;
    result.append(buffer, static_cast<size_t>(n));
  }
  _close(fd);
  bytes = std::move(result);
  return true;
}

namespace windows {

bool IsFileAt(int fd, const std::string& path) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info{};
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return false;
  const FileStamp named = StampOf(path);
  return named.exists && named.device == info.dwVolumeSerialNumber &&
         named.inode == ((static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

}  // namespace windows

}  // namespace platform
