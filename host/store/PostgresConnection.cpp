// The server store's talk with the server: its address read and checked, each request sent and
// its answer waited for under a deadline, and a failure said in words, without a secret of the
// address in them.

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "store/PostgresResultsStore.h"
#include "store/PostgresText.h"
#include "store/ServerAddress.h"

using postgres_text::OneLine;
using server_address::WithoutSecrets;

namespace postgres_text {

std::string OneLine(const char* message) {
  std::string text;
  for (const char* at = message != nullptr ? message : ""; *at != '\0'; ++at) {
    const bool space = *at == '\n' || *at == '\t' || *at == ' ';
    if (!space) {
      text += *at;
    } else if (!text.empty() && text.back() != ' ') {
      text += ' ';
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace postgres_text

bool PostgresResultsStore::IsAddress(const std::string& database) {
  return server_address::IsAddress(database);
}

std::string PostgresResultsStore::Shown(const std::string& uri) {
  return server_address::Shown(uri);
}

bool PostgresResultsStore::CheckAddress(const std::string& uri, std::string& error) {
  // Our own reading first: it also finds a password that libpq would only quote in its
  // complaint about the address, or take for a database's name.
  if (!server_address::CheckAddress(uri, error)) return false;
  char* message = nullptr;
  PQconninfoOption* options = PQconninfoParse(server_address::Normalised(uri).c_str(), &message);
  if (options == nullptr) {
    error = "the server address " + Shown(uri) + " cannot be read: " +
            WithoutSecrets(OneLine(message != nullptr ? message : "out of memory"), uri);
    PQfreemem(message);
    return false;
  }
  bool hasPassword = false;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option)
    if (std::strcmp(option->keyword, "password") == 0 && option->val != nullptr &&
        option->val[0] != '\0')
      hasPassword = true;
  PQconninfoFree(options);
  if (hasPassword) {
    error = server_address::kPasswordRefused;
    return false;
  }
  return true;
}

PostgresResultsStore::PostgresResultsStore(const std::string& uri)
    : uri_(server_address::Normalised(uri)), shown_(Shown(uri_)) {}

PostgresResultsStore::~PostgresResultsStore() { Disconnect(); }

void PostgresResultsStore::Disconnect() {
  PQfinish(conn_);
  conn_ = nullptr;
}

std::string PostgresResultsStore::Failure(const pg_result* result, const std::string& doing,
                                          const std::string& needs) {
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string message = OneLine(result != nullptr ? PQresultErrorMessage(result) : nullptr);
  if (message.empty() && conn_ != nullptr) message = OneLine(PQerrorMessage(conn_));
  if (message.empty()) message = lastError_;
  std::string text;
  // 42501: insufficient_privilege.
  if (state != nullptr && std::strcmp(state, "42501") == 0 && conn_ != nullptr) {
    text = "the user " + std::string(PQuser(conn_)) + " may not " + doing + " on the server " +
           shown_ + (needs.empty() ? std::string() : " (missing: " + needs + ")") + ": " + message;
  } else {
    text = "cannot " + doing + " on the server " + shown_ + ": " + message;
  }
  if (conn_ != nullptr && PQstatus(conn_) != CONNECTION_OK) Disconnect();
  return WithoutSecrets(text, uri_);
}

PGresult* PostgresResultsStore::Answer(bool sent) {
  lastError_.clear();
  if (conn_ == nullptr) {
    lastError_ = "not connected";
    return nullptr;
  }
  if (!sent) return nullptr;  // PQerrorMessage says why
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(kAnswerTimeoutSeconds);
  PGresult* kept = nullptr;
  for (;;) {
    while (PQisBusy(conn_) != 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        // A server that took the request and gives no answer: the connection goes (the server
        // ends the statement when it finds it gone), and the caller hears why.
        PQclear(kept);
        lastError_ = "no answer within " + std::to_string(kAnswerTimeoutSeconds) + " s";
        Disconnect();
        return nullptr;
      }
      // (A socket is an int on Linux and a SOCKET on Windows, which libpq hands over as an int.)
      pollfd ready{static_cast<decltype(pollfd::fd)>(PQsocket(conn_)), POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
      if (PQconsumeInput(conn_) == 0) break;  // the connection broke: PQgetResult says so
    }
    PGresult* next = PQgetResult(conn_);
    if (next == nullptr) break;
    // As PQexec: the last result, or the first that failed (the rest did not run).
    const ExecStatusType status = kept != nullptr ? PQresultStatus(kept) : PGRES_COMMAND_OK;
    if (kept == nullptr || status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      PQclear(kept);
      kept = next;
    } else {
      PQclear(next);
    }
    if (PQstatus(conn_) != CONNECTION_OK) break;
  }
  return kept;
}

PGresult* PostgresResultsStore::Exec(const char* sql) {
  return Answer(conn_ != nullptr && PQsendQuery(conn_, sql) == 1);
}

PGresult* PostgresResultsStore::ExecParams(const char* sql, int count, const char* const* params) {
  return Answer(conn_ != nullptr &&
                PQsendQueryParams(conn_, sql, count, nullptr, params, nullptr, nullptr, 0) == 1);
}
