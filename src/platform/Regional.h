#pragma once
// Regional settings of the program. They are ours, with Polish defaults, and do not come from
// the C locale; the host may override them.

#include <string>

namespace platform {

struct RegionalSettings {
  std::string shortDateFormat = "yyyy-mm-dd";
  std::string longTimeFormat = "h:nn:ss";
  char dateSeparator = '-';
  char timeSeparator = ':';
  char decimalSeparator = ',';
  std::string thousandSeparator = "\xA0";  // a no-break space in Windows-1250
  std::string shortTimeFormat = "h:nn";
};

RegionalSettings& Regional();

}  // namespace platform
