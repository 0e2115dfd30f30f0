#pragma once
// Exceptions, number conversions and trimming as the class library offers them. Numbers are
// written with the program's regional settings (platform/Regional.h), never the C locale.

#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }

  std::string Message;
};

// A text that does not convert to the number or time that was asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

std::string IntToStr(long long value);

// Decimal digits with an optional sign, within 32 bits; anything else (blanks included)
// throws EConvertError "'text' is not a valid integer value".
int StrToInt(const std::string& text);
bool TryStrToInt(const std::string& text, int& value);

// Remove the bytes up to and including ' ' (control characters and the blank) at either end.
std::string Trim(const std::string& text);
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);

// Formats with a picture such as "0", "0.00", "#,##0.00" or "#0.0": "0" is a digit that is
// always written, "#" one written only when needed, "." the place of the regional decimal
// separator and a "," anywhere before it asks for regional thousands separators. Text in
// quotes is copied, and a ";" section for negative numbers is honoured.
std::string FormatFloat(const std::string& format, double value);

// The shortest decimal form that reads back as the same double ("99" for 99.0, "0,5" for 0.5
// with the Polish settings), in exponent form only for very large or small magnitudes.
std::string FloatToStr(double value);

// Frees an object before its owner would and clears the pointer that held it. The pointer is
// cleared first, so that nothing reached from the destructor finds a half-destroyed object
// through it. Code outside the toolkit frees what must go early only through this.
template <class T>
void FreeAndNil(T*& object) {
  T* doomed = object;
  object = nullptr;
  delete doomed;
}
