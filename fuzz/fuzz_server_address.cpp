// libFuzzer target: any bytes as the --db argument. An address from which libpq would take a
// password (in the user part, as a parameter however encoded, or in a database name that is an
// address or keyword string of its own) is refused, and shown with the password replaced.
#include <libpq-fe.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "store/ServerAddress.h"

namespace {

// The password libpq would use from `conninfo`, and the database name it would pass on.
struct Parsed {
  bool ok = false;
  std::string password;
  std::string dbname;
  std::string error;
};

Parsed Parse(const std::string& conninfo) {
  Parsed parsed;
  char* message = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &message);
  if (options == nullptr) {
    if (message != nullptr) parsed.error = message;
    PQfreemem(message);
    return parsed;
  }
  parsed.ok = true;
  for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
    if (o->val == nullptr) continue;
    if (std::string(o->keyword) == "password") parsed.password = o->val;
    if (std::string(o->keyword) == "dbname") parsed.dbname = o->val;
  }
  PQconninfoFree(options);
  return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string uri(reinterpret_cast<const char*>(data), size);
  // A command line argument holds no NUL.
  uri = uri.substr(0, uri.find('\0'));
  if (!server_address::IsAddress(uri)) return 0;
  const std::string normal = server_address::Normalised(uri);
  const Parsed parsed = Parse(normal);
  std::string error;
  const bool accepted = server_address::CheckAddress(uri, error);
  std::vector<std::string> secrets;
  if (parsed.ok && !parsed.password.empty()) secrets.push_back(parsed.password);
  // A second address as the database's name: its own password counts as well.
  if (parsed.ok && !parsed.dbname.empty()) {
    const Parsed inner = Parse(parsed.dbname);
    if (inner.ok && !inner.password.empty()) secrets.push_back(inner.password);
  }
  if (accepted && !secrets.empty()) std::abort();
  // Shown and logged, such an address has its password replaced.
  if (!secrets.empty() && server_address::Shown(uri).find("***") == std::string::npos) std::abort();
  return 0;
}
