#pragma once
// The server store's small helpers, shared by its files: a result that is cleared when it goes,
// numbers as text that read back exactly, and arrays in PostgreSQL's text form, for the values
// that travel as parameters.

#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "store/ResultsStore.h"

namespace postgres_store {

// A result, cleared when it goes.
class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* operator*() const { return result_; }
  bool Is(ExecStatusType status) const { return PQresultStatus(result_) == status; }
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<size_t>(PQgetlength(result_, row, column)));
  }
  int64_t Int(int row, int column) const {
    int64_t value = 0;
    const char* text = PQgetvalue(result_, row, column);
    std::from_chars(text, text + std::strlen(text), value);
    return value;
  }
  double Real(int row, int column) const {
    double value = 0.0;
    const char* text = PQgetvalue(result_, row, column);
    std::from_chars(text, text + std::strlen(text), value);
    return value;
  }

 private:
  PGresult* result_;
};

// Numbers as text in their shortest exact form: a double read back is the double sent.
inline std::string Number(double value) {
  std::array<char, 32> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  return std::string(buffer.data(), end);
}

// An array parameter in PostgreSQL's text form, every element quoted: {"a","b \\" c"}.
inline std::string TextArray(const std::vector<std::string>& items) {
  std::string array = "{";
  for (const std::string& item : items) {
    array += array.size() > 1 ? ",\"" : "\"";
    for (const char c : item) {
      if (c == '"' || c == '\\') array += '\\';
      array += c;
    }
    array += '"';
  }
  return array + "}";
}

// An array of whole numbers: {1,-2,3}.
inline std::string IntArray(const std::vector<int64_t>& items) {
  std::string array = "{";
  for (const int64_t item : items) {
    if (array.size() > 1) array += ',';
    array += std::to_string(item);
  }
  return array + "}";
}

// The training's answers as the parameters that follow its row in the insert: one array a column
// of the three answer tables, the training's key left out (PostgresAnswers.cpp).
constexpr int kAnswerParams = 28;
std::vector<std::string> AnswerParams(const StoredTraining& training);

}  // namespace postgres_store
