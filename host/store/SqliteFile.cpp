// Opening the SQLite store's file: the checks before SQLite sees it (a new file is the user's
// alone, a link, a FIFO or a folder is named as such), the write-ahead log, and a file on a
// medium that cannot be written opened for reading only.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "store/PrivateFiles.h"
#include "store/SqliteResultsStore.h"
#include "store/SqliteStatement.h"

using sqlite_store::Message;
using sqlite_store::UserVersion;

namespace {

// Makes sure the database file is there before SQLite opens it, and says why when it cannot
// be: SQLite would create a missing file with the process's umask (readable by everyone on
// most systems) and answers "disk I/O error" or "unable to open database file" for a FIFO, a
// folder or a missing right. A new file is created for the user alone, never at the other end
// of a link; an existing one may be reached through links, as its folders may. `readOnly`
// tells whether the file can only be read (allowed when `access` says so).
bool PrepareFile(const std::string& path, SqliteResultsStore::Access access, bool& readOnly,
                 std::string& error) {
  readOnly = false;
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 &&
      !private_files::CreateFolders(path.substr(0, slash), error))
    return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat entry {};
    if (lstat(path.c_str(), &entry) != 0) {
      if (errno != ENOENT) break;
      std::string cause;
      const int fd = private_files::CreateNew(path, cause);
      if (fd >= 0) {
        ::close(fd);
        return true;
      }
      if (errno == EEXIST) continue;  // another host made it meanwhile
      error = std::string("cannot create the database ").append(path).append(": ").append(cause);
      return false;
    }
    struct stat target = entry;
    if (S_ISLNK(entry.st_mode) && stat(path.c_str(), &target) != 0) {
      error = errno == ENOENT ? "the database " + path +
                                    " is a symbolic link to a file that does not exist; a new "
                                    "database is not created at the other end of a link"
                              : "cannot open the database " + path + ": " + std::strerror(errno);
      return false;
    }
    if (!S_ISREG(target.st_mode)) {
      error = "cannot open the database " + path + ": " +
              (S_ISFIFO(target.st_mode)  ? "not a regular file (a FIFO)"
               : S_ISDIR(target.st_mode) ? "not a regular file (a folder)"
                                         : "not a regular file (a device or socket)");
      return false;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    const bool cannotWrite = errno == EROFS || errno == EACCES || errno == EPERM;
    if (cannotWrite && access == SqliteResultsStore::Access::ReadWriteOrRead &&
        ::access(path.c_str(), R_OK) == 0) {
      readOnly = true;
      return true;
    }
    error = "cannot open the database " + path + " for writing: " + std::strerror(errno);
    return false;
  }
  error = "cannot open the database " + path + ": " + std::strerror(errno);
  return false;
}

// The file as an SQLite URI that promises it will not change: a database in WAL mode on a
// medium that cannot be written can only be read so, for its shared-memory file cannot be made.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  constexpr const char* kHex = "0123456789ABCDEF";
  for (const char ch : path) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '%' || ch == '?' || ch == '#' || byte < 0x20 || byte >= 0x7F) {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    } else {
      uri += ch;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

std::unique_ptr<SqliteResultsStore> SqliteResultsStore::Open(const std::string& path,
                                                             std::string& error, Access access) {
  bool readOnly = false;
  if (!PrepareFile(path, access, readOnly, error)) return nullptr;
  if (readOnly) return OpenReadOnly(path, error);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    error = Message(db, "cannot open the database " + path);
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SqliteResultsStore> store(new SqliteResultsStore(db, path));
  sqlite3_busy_timeout(db, busyTimeoutMs_);
  // The journal mode is the file's own and needs no transaction; a file another host has
  // already switched stays as it is. The switch takes the file for itself and SQLite does not
  // wait for that on its own: hosts starting on a new file at once take turns here.
  for (int waited = 0;; waited += 10) {
    const int result = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) break;
    if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || waited >= busyTimeoutMs_) {
      error = Message(db, "cannot use the database " + path);
      return nullptr;
    }
    sqlite3_sleep(10);
  }
  if (!store->Migrate(error)) return nullptr;
  return store;
}

std::unique_ptr<SqliteResultsStore> SqliteResultsStore::OpenReadOnly(const std::string& path,
                                                                     std::string& error) {
  // First as any reader would; a file in WAL mode whose shared-memory file cannot be made there
  // then only as a file that does not change.
  for (const bool immutable : {false, true}) {
    sqlite3* db = nullptr;
    const std::string name = immutable ? ImmutableUri(path) : path;
    const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      error = Message(db, "cannot open the database " + path);
      sqlite3_close(db);
      return nullptr;
    }
    std::unique_ptr<SqliteResultsStore> store(new SqliteResultsStore(db, path));
    store->readOnly_ = true;
    sqlite3_busy_timeout(db, busyTimeoutMs_);
    const int version = UserVersion(db);
    if (version < 0) {
      error = Message(db, "cannot read the database " + path);
      continue;
    }
    if (version != kSchemaVersion) {
      error = "the database " + path + " has schema version " + std::to_string(version) +
              (version > kSchemaVersion
                   ? ", newer than this program's " + std::to_string(kSchemaVersion)
                   : " and cannot be brought up to date: it can only be read");
      return nullptr;
    }
    return store;
  }
  return nullptr;
}
