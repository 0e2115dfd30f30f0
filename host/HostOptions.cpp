#include "HostOptions.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "ui/DateTime.h"
#include "ui/SysUtils.h"

namespace {

bool ParseInt32(const std::string& text, int32_t& value) {
  int v = 0;
  if (!TryStrToInt(text, v)) return false;
  value = v;
  return true;
}

bool ParseScreen(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int32_t w = 0, h = 0;
  if (!ParseInt32(text.substr(0, x), w) || !ParseInt32(text.substr(x + 1), h)) return false;
  if (w < 320 || h < 200 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

bool ParseTraining(const std::string& text, HostTraining& training) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  return ParseInt32(text.substr(0, comma), training.patient) &&
         ParseInt32(text.substr(comma + 1), training.visit);
}

unsigned DaysInMonth(unsigned year, unsigned month) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = IsLeapYear(static_cast<unsigned short>(year));
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

std::string HostUsage() {
  return "Usage:\n"
         "  host [--module PATH] [--results FILE] [--fullscreen] [--screen WxH]\n"
         "  host --headless --script FILE [--start-time \"YYYY-MM-DD hh:mm:ss\"] [--screen WxH]\n"
         "       [--train P1,P2]... [--set NAME=VALUE]... [--screenshots DIR]\n"
         "       [--results-json FILE] [--sounds-log FILE] [--module PATH]\n"
         "\n"
         "  --sounds-log FILE  (headless) after the run, one line per sound played:\n"
         "                     START_MS sync|async DURATION_MS ENTRY, START_MS the virtual time\n"
         "                     it began, ENTRY the archive entry it came from, or (N bytes)\n"
         "                     when no entry holds exactly its bytes\n";
}

bool CheckStartTime(const std::string& text, double& value, std::string& error) {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%c", &year, &month, &day, &hour, &minute,
                  &second, &tail) != 6) {
    error = "--start-time wants \"YYYY-MM-DD hh:mm:ss\", not \"" + text + "\"";
    return false;
  }
  const std::string date = text.substr(0, text.find(' '));
  TDateTime encodedDate = 0.0, time = 0.0;
  if (!TryEncodeDate(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                     static_cast<unsigned short>(day), encodedDate)) {
    error = "--start-time: there is no day " + date;
    if (month >= 1 && month <= 12 && day >= 1) {
      error += " (" + std::to_string(year) + "-" + (month < 10 ? "0" : "") + std::to_string(month) +
               " has " + std::to_string(DaysInMonth(year, month)) + " days)";
    }
    return false;
  }
  // The log's clock counts days from 30 December 1899; before it, the time of day would run
  // backwards.
  if (year < 1900) {
    error = "--start-time: " + date + " is before 1900-01-01, the earliest date the clock takes";
    return false;
  }
  if (!TryEncodeTime(static_cast<unsigned short>(hour), static_cast<unsigned short>(minute),
                     static_cast<unsigned short>(second), 0, time)) {
    error = "--start-time: there is no time of day " + text.substr(text.find(' ') + 1);
    return false;
  }
  value = static_cast<double>(encodedDate) + static_cast<double>(time);
  return true;
}

bool ParseStartTime(const std::string& text, double& value) {
  std::string ignored;
  return CheckStartTime(text, value, ignored);
}

bool CheckPathValue(const std::string& option, const std::string& value, std::string& error) {
  if (!value.empty()) return true;
  error = option + " wants a file name, not an empty text";
  return false;
}

double WallClockNow() {
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&seconds, &local);
  return 25569.0 + static_cast<double>(seconds + local.tm_gmtoff) / 86400.0;
}

std::string UserHome() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  // Without HOME (a service, a cleared environment) the password database knows the home.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

std::string DefaultResultsFile() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/')
    return std::string(dataHome) + "/analogie-host/results.jsonl";
  const std::string home = UserHome();
  // Never a relative folder: the results would land wherever the program was started.
  if (home.empty()) return {};
  return home + "/.local/share/analogie-host/results.jsonl";
}

bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                      std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Every option but the switches takes the next argument as its value.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--module") {
      if (!value(options.modulePath) || !CheckPathValue(arg, options.modulePath, error))
        return false;
    } else if (arg == "--results") {
      if (!value(options.resultsFile) || !CheckPathValue(arg, options.resultsFile, error))
        return false;
    } else if (arg == "--script") {
      if (!value(options.scriptFile) || !CheckPathValue(arg, options.scriptFile, error))
        return false;
    } else if (arg == "--start-time") {
      if (!value(options.startTime)) return false;
      double ignored = 0.0;
      if (!CheckStartTime(options.startTime, ignored, error)) return false;
    } else if (arg == "--screen") {
      if (!value(v)) return false;
      if (!ParseScreen(v, options.screenWidth, options.screenHeight)) {
        error = "--screen wants WIDTHxHEIGHT (at least 320x200), not \"" + v + "\"";
        return false;
      }
      options.screenGiven = true;
    } else if (arg == "--train") {
      if (!value(v)) return false;
      HostTraining training;
      if (!ParseTraining(v, training)) {
        error = "--train wants two whole numbers P1,P2, not \"" + v + "\"";
        return false;
      }
      options.trainings.push_back(training);
    } else if (arg == "--set") {
      if (!value(v)) return false;
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--set wants NAME=VALUE, not \"" + v + "\"";
        return false;
      }
      options.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (arg == "--screenshots") {
      if (!value(options.screenshotsDir) || !CheckPathValue(arg, options.screenshotsDir, error))
        return false;
    } else if (arg == "--results-json") {
      if (!value(options.resultsJson) || !CheckPathValue(arg, options.resultsJson, error))
        return false;
    } else if (arg == "--sounds-log") {
      if (!value(options.soundsLog) || !CheckPathValue(arg, options.soundsLog, error)) return false;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  if (!options.headless && !options.soundsLog.empty() && !options.help) {
    error = "--sounds-log needs --headless: only the scripted run records its sounds";
    return false;
  }
  if (options.headless && options.scriptFile.empty() && !options.help) {
    error = "--headless needs --script FILE";
    return false;
  }
  return true;
}
