#pragma once
// Text inside the toolkit and the module is 8-bit Windows-1250. Source literals are UTF-8 and
// go through this one table-driven converter; the renderer converts back to UTF-8 for the font
// engine. Letters are lowered and raised through the same table, never through the C locale.

#include <cstddef>
#include <string>
#include <string_view>

// Characters without a Windows-1250 byte, and bytes that are not valid UTF-8, become '?'.
std::string Utf8ToCp1250(std::string_view utf8);
// Bytes without a character in the code page (0x81, 0x83, ...) become U+FFFD.
std::string Cp1250ToUtf8(std::string_view cp1250);

// The Unicode character of one byte; U+FFFD for the five unassigned bytes.
char32_t Cp1250ToUnicode(unsigned char byte);
// The Windows-1250 byte of a character; false when the code page has none.
bool UnicodeToCp1250(char32_t ch, unsigned char& byte);

unsigned char Cp1250ToLower(unsigned char byte);
unsigned char Cp1250ToUpper(unsigned char byte);

// Whole strings, byte by byte through the tables above.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);

// The text with every control character (bytes 0x00 to 0x1F and 0x7F) written as \xNN, so
// that a name or a value from outside can never start a new line or steer a terminal in a
// log. Works on Windows-1250 and on UTF-8 alike: neither uses these bytes inside a character.
std::string EscapeControls(std::string_view text);

// "Poziom trudności"_w: a UTF-8 source literal as Windows-1250 text.
std::string operator""_w(const char* utf8, size_t length);
