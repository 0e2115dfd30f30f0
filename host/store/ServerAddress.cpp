/*
 * Finds the passwords in a server address by plain text search, without parsing the rest of it.
 * SecretSpans does the finding, and the other functions act on its spans: CheckAddress refuses an
 * address with a non-empty one, Shown masks them in the address, and WithoutSecrets masks their
 * text in a message. The spans are byte positions in the address as given, so they hold only for
 * that unchanged string.
 */
#include "store/ServerAddress.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace server_address {

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A query parameter's name as libpq reads it: percent-encoded bytes decoded.
std::string Decoded(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned value = 0;
    // Both characters after the percent sign must be hexadecimal digits; otherwise the sign is
    // kept as it stands. "p%61ssword" becomes "password".
    if (text[i] == '%' && i + 2 < text.size() &&
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr ==
            text.data() + i + 3) {
      plain += static_cast<char>(value);
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// Where the password of an address would be: the part after "user:" before "@" in the
// authority, and the value of each "password" query parameter. Each as [begin, end).
std::vector<std::pair<size_t, size_t>> SecretSpans(const std::string& uri) {
  std::vector<std::pair<size_t, size_t>> spans;
  const size_t scheme = uri.find("://");
  if (scheme == std::string::npos) return spans;
  const size_t authority = scheme + 3;
  const size_t authorityEnd = std::min(uri.find_first_of("/?", authority), uri.size());
  // The last "@" before the path or query ends the user part, so with "u:a@b@host" the span covers
  // "a@b". In "u@host:5432" the colon comes after the "@" and gives no span.
  const size_t at = uri.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
  if (at != std::string::npos && at >= authority) {
    const size_t colon = uri.find(':', authority);
    if (colon != std::string::npos && colon < at) spans.emplace_back(colon + 1, at);
  }
  size_t at2 = uri.find('?', authority);
  while (at2 != std::string::npos) {
    const size_t name = at2 + 1;
    const size_t end = std::min(uri.find('&', name), uri.size());
    const size_t eq = uri.find('=', name);
    if (eq != std::string::npos && eq < end && Decoded(uri.substr(name, eq - name)) == "password")
      spans.emplace_back(eq + 1, end);
    // The "&" that ends one parameter stands in for the "?" of the next round.
    at2 = end < uri.size() ? end : std::string::npos;
  }
  return spans;
}

}  // namespace

std::string WithoutSecrets(std::string message, const std::string& uri) {
  for (const auto& [begin, end] : SecretSpans(uri)) {
    const std::string secret = uri.substr(begin, end - begin);
    if (secret.empty()) continue;
    // The search resumes after the three inserted asterisks; a secret that is itself "*" would
    // otherwise be found again without end.
    for (size_t at = message.find(secret); at != std::string::npos;
         at = message.find(secret, at + 3))
      message.replace(at, secret.size(), "***");
  }
  return message;
}

bool IsAddress(const std::string& database) {
  return StartsWith(database, "postgresql://") || StartsWith(database, "postgres://");
}

bool CheckAddress(const std::string& uri, std::string& error) {
  for (const auto& [begin, end] : SecretSpans(uri)) {
    if (end > begin) {
      error = kPasswordRefused;
      return false;
    }
  }
  return true;
}

std::string Shown(const std::string& uri) {
  std::string shown = uri;
  const auto spans = SecretSpans(uri);
  // From the back, so that the earlier positions stay right.
  for (auto span = spans.rbegin(); span != spans.rend(); ++span)
    shown.replace(span->first, span->second - span->first, "***");
  return shown;
}

}  // namespace server_address
