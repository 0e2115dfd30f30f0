#include "store/ServerAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace server_address {

namespace {

// The scheme as libpq knows it, lower case; an address may spell it in any case.
constexpr const char* kSchemes[] = {"postgresql://", "postgres://"};

bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
  const size_t length = std::strlen(prefix);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Percent-encoded text as libpq decodes it, with the offset in `text` where each decoded byte
// begins (and one past the end), so that a decoded piece can be found in the raw text again.
struct DecodedText {
  std::string plain;
  std::vector<size_t> rawOffset;
};

DecodedText Decode(const std::string& text, size_t begin, size_t end) {
  DecodedText decoded;
  for (size_t i = begin; i < end; ++i) {
    decoded.rawOffset.push_back(i);
    unsigned value = 0;
    if (text[i] == '%' && i + 3 <= end &&
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr ==
            text.data() + i + 3) {
      decoded.plain += static_cast<char>(value);
      i += 2;
    } else {
      decoded.plain += text[i];
    }
  }
  decoded.rawOffset.push_back(end);
  return decoded;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool HoldsPassword(const std::string& address);

// A database name that is itself an address or a keyword string with a password in it. libpq
// expands only the first such string and takes a later one for a plain name, which it repeats
// in its messages when the server has no database of that name.
bool NameHoldsPassword(const std::string& name) {
  if (IsAddress(name)) return HoldsPassword(name);
  for (size_t at = name.find("password"); at != std::string::npos;
       at = name.find("password", at + 1)) {
    if (at > 0 && std::isspace(static_cast<unsigned char>(name[at - 1])) == 0) continue;
    size_t after = at + std::strlen("password");
    while (after < name.size() && std::isspace(static_cast<unsigned char>(name[after])) != 0)
      ++after;
    if (after < name.size() && name[after] == '=') return true;
  }
  return false;
}

// Where libpq's list of hosts (and their ports) that begins at `hostStart` ends: the "/" before
// the database's name, the "?" before the parameters, or the end. A host in brackets (an IPv6
// address) runs to its "]" whatever it holds, "/" and "?" included. npos for a list libpq cannot
// read (a "[" never closed, an empty one, something else after its "]"), which it refuses.
size_t HostListEnd(const std::string& uri, size_t hostStart) {
  auto ends = [](char c) { return c == '/' || c == '?' || c == ','; };
  size_t p = hostStart;
  for (;;) {
    if (p < uri.size() && uri[p] == '[') {
      const size_t close = uri.find(']', p + 1);
      if (close == std::string::npos || close == p + 1) return std::string::npos;
      p = close + 1;
      if (p < uri.size() && uri[p] != ':' && !ends(uri[p])) return std::string::npos;
    } else {
      while (p < uri.size() && uri[p] != ':' && !ends(uri[p])) ++p;
    }
    if (p < uri.size() && uri[p] == ':') {
      ++p;
      while (p < uri.size() && !ends(uri[p])) ++p;
    }
    if (p >= uri.size() || uri[p] != ',') return p;
    ++p;
  }
}

// Where the password of an address would be: the part after "user:" before "@" in the
// authority, the value of each "password" query parameter (its name, its "=" or both may be
// percent-encoded: libpq decodes them, and quotes a parameter it cannot read whole), and a
// database name that holds a password of its own. Each as [begin, end) of the raw text.
std::vector<std::pair<size_t, size_t>> SecretSpans(const std::string& uri) {
  std::vector<std::pair<size_t, size_t>> spans;
  const size_t scheme = uri.find("://");
  if (scheme == std::string::npos) return spans;
  const size_t authority = scheme + 3;
  // As libpq reads it: the user part ends at the first "@" before the first "/", whatever
  // stands between ("?" and "#" included), and the password is what follows its first ":".
  const size_t slash = std::min(uri.find('/', authority), uri.size());
  const size_t at = uri.find('@', authority);
  size_t hostStart = authority;
  if (at != std::string::npos && at < slash) {
    const size_t colon = uri.find(':', authority);
    if (colon != std::string::npos && colon < at) spans.emplace_back(colon + 1, at);
    hostStart = at + 1;
  }
  // The database's name in the path is read as one too. The path begins where the hosts end;
  // for a list libpq cannot read (it refuses the address, quoting it), at the first "/".
  size_t hostsEnd = HostListEnd(uri, hostStart);
  if (hostsEnd == std::string::npos)
    hostsEnd = std::min(uri.find_first_of("/?", hostStart), uri.size());
  const size_t query = std::min(uri.find('?', hostsEnd), uri.size());
  if (hostsEnd < uri.size() && uri[hostsEnd] == '/') {
    if (NameHoldsPassword(Decode(uri, hostsEnd + 1, query).plain))
      spans.emplace_back(hostsEnd + 1, query);
  }
  for (size_t mark = query < uri.size() ? query : std::string::npos; mark != std::string::npos;) {
    const size_t begin = mark + 1;
    const size_t end = std::min(uri.find('&', begin), uri.size());
    const DecodedText parameter = Decode(uri, begin, end);
    for (const char* name : {"password=", "dbname="}) {
      if (!StartsWith(parameter.plain, name)) continue;
      const size_t valueAt = std::strlen(name);
      const bool secret = name[0] == 'p' || NameHoldsPassword(parameter.plain.substr(valueAt));
      if (secret) spans.emplace_back(parameter.rawOffset[valueAt], end);
    }
    mark = end < uri.size() ? end : std::string::npos;
  }
  return spans;
}

bool HoldsPassword(const std::string& address) {
  for (const auto& [begin, end] : SecretSpans(address))
    if (end > begin) return true;
  return false;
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
  for (const char* scheme : kSchemes)
    if (StartsWithIgnoringCase(database, scheme)) return true;
  return false;
}

std::string Normalised(const std::string& uri) {
  std::string normal = uri;
  const size_t scheme = IsAddress(uri) ? uri.find("://") : std::string::npos;
  for (size_t i = 0; i < scheme && scheme != std::string::npos; ++i)
    normal[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(normal[i])));
  return normal;
}

bool CheckAddress(const std::string& uri, std::string& error) {
  if (!HoldsPassword(uri)) return true;
  error = kPasswordRefused;
  return false;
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
