#pragma once
// UTF-8, the program's text of paths, and UTF-16, Windows' own, converted at the calls into
// Windows. A sequence that is not UTF-8 converts to U+FFFD, which names no file.
#include <string>
#include <vector>

namespace platform::windows {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);
// A path from Windows in the program's form: UTF-8, "\" as "/".
std::string SlashPath(const std::wstring& utf16);
// The program's arguments, without its own name, as UTF-8.
std::vector<std::string> Arguments();
// The absolute form of a path relative to the current folder, in the program's form.
std::string FullPath(const std::string& utf8);

}  // namespace platform::windows
