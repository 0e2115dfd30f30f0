#pragma once
// What the SQLite store's files share: SQLite's messages with the system's cause, one prepared
// statement, a statement run for its effect, and the file's schema version.

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace sqlite_store {

// SQLite's words, and the system's cause beneath them when there is one ("disk I/O error" says
// little without "No space left on device").
inline std::string Message(sqlite3* db, const std::string& what) {
  if (db == nullptr) return what + ": out of memory";
  std::string message = what + ": " + sqlite3_errmsg(db);
  if (const int cause = sqlite3_system_errno(db); cause != 0)
    message += std::string(" (") + std::strerror(cause) + ")";
  return message;
}

// One prepared statement, finalised when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* operator*() const { return stmt_; }
  // Ready to run again, nothing bound.
  void Reset() const {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  void Bind(int index, int64_t value) const { sqlite3_bind_int64(stmt_, index, value); }
  void Bind(int index, double value) const { sqlite3_bind_double(stmt_, index, value); }
  void Bind(int index, const std::string& value) const {
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text != nullptr ? std::string(text, sqlite3_column_bytes(stmt_, column)) : "";
  }
  // The same text into a string that keeps its storage, for rows read one after another.
  void TextInto(int column, std::string& into) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (text == nullptr)
      into.clear();
    else
      into.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
  }
  int32_t Int(int column) const { return sqlite3_column_int(stmt_, column); }
  double Real(int column) const { return sqlite3_column_double(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

inline bool Execute(sqlite3* db, const char* sql, const std::string& what, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = what + ": " + (message != nullptr ? message : "unknown error");
  sqlite3_free(message);
  return false;
}

// The schema version the file says it has; -1 when it cannot be read.
inline int UserVersion(sqlite3* db) {
  Statement version(db, "PRAGMA user_version");
  if (!version.Ok() || sqlite3_step(*version) != SQLITE_ROW) return -1;
  return version.Int(0);
}

}  // namespace sqlite_store
