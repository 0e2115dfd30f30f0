#pragma once
// The identity of a task: a name that depends on its expression alone, so that the same task
// keeps it through every rebuild of an archive and a therapist's own material has identities
// too. The module, the packers and the tests all take it from here; the packers include this
// header without linking the engine, so it stays self-contained.

#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t kTaskIdentityDigits = 12;

// The 64-bit FNV-1a hash of a run of bytes.
constexpr uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The identity of the task whose expression is `expression` (Windows-1250): the first 12 of the
// 16 lower-case hex digits of the FNV-1a hash of the expression as the material reader gives it,
// that is its words joined by single spaces. The words are joined here again, so a caller may
// pass the expression as it stands in a line.
inline std::string TaskIdentity(std::string_view expression) {
  std::string words;
  words.reserve(expression.size());
  bool gap = false;
  for (const char c : expression) {
    const bool white = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    if (white) {
      gap = !words.empty();
      continue;
    }
    if (gap) words.push_back(' ');
    gap = false;
    words.push_back(c);
  }
  const uint64_t hash = Fnv1a64(words);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string identity(kTaskIdentityDigits, '0');
  for (size_t i = 0; i < kTaskIdentityDigits; ++i) {
    identity[i] = kDigits[(hash >> (60 - 4 * i)) & 0xF];
  }
  return identity;
}
