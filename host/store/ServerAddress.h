#pragma once
// The clinic server's address as the command line gives it, read without the client library:
// the option parsing and the window need these before (and without) loading the server part.

#include <string>

namespace server_address {

// Why an address with a password is refused. The address is not repeated: whatever it holds
// in place of the password stays unseen.
inline constexpr const char* kPasswordRefused =
    "the server address given with --db holds a password; a password given on the command "
    "line is seen by every user of this computer. Give the address without it and put the "
    "password in ~/.pgpass (mode 0600) or in PGPASSWORD";

// True for a libpq connection URI (postgresql:// or postgres://, the scheme in any letter
// case), false for a file name.
bool IsAddress(const std::string& database);
// The address with its scheme in lower case, the only spelling libpq reads.
std::string Normalised(const std::string& uri);
// False with `error` set when the address holds a password: in its user part, as a
// "password" parameter (percent-encoded or not), or inside a database name that is itself an
// address or a keyword string. Whether the client library can read the rest is found out when the
// server part is loaded.
bool CheckAddress(const std::string& uri, std::string& error);
// The address as it may be shown or logged: a password in it replaced by "***".
std::string Shown(const std::string& uri);
// `message` with every piece of text that could be the password of `uri` taken out.
std::string WithoutSecrets(std::string message, const std::string& uri);

}  // namespace server_address
