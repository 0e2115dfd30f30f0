#include "log/Log.h"

#include <algorithm>
#include <ctime>
#include <string_view>

#include "base/Cp1250.h"
#include "platform/Files.h"
#include "ui/DateTime.h"

namespace {

// Stems and day names become path components; anything that could reach outside the log
// folder, or that the file system would read as more than one name, is refused.
bool IsSafeFileName(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

// Replaces, in one pass over `text`, every occurrence of `from` by `to`, the occurrences being
// looked for in `searched`: the text itself, or the text in another letter case (of the same
// length, one byte for one).
std::string ReplaceFound(const std::string& text, const std::string& searched,
                         const std::string& from, const std::string& to) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    const size_t found = searched.find(from, pos);
    if (found == std::string::npos) break;
    out.append(text, pos, found - pos);
    out += to;
    pos = found + from.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  return ReplaceFound(text, text, from, to);
}

// Removes every occurrence of `word` in any letter case, in one pass over the text: what a
// removal joins together stays, so a text that holds the word twice over keeps one of them.
std::string RemoveIgnoringCase(const std::string& text, const std::string& word) {
  if (word.empty()) return text;
  return ReplaceFound(text, LowerCase(text), LowerCase(word), "");
}

// The text with every run of digits as one '#': day names of one short date format all look
// alike then ("2026-1-5" and "2026-12-18" both read "#-#-#").
std::string DigitShape(const std::string& text) {
  std::string shape;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit) {
      shape += c;
    } else if (shape.empty() || shape.back() != '#') {
      shape += '#';
    }
  }
  return shape;
}

// Whether `name` is what the log itself names a day file: a date in the short date format of
// `todaysName` and ".log". Anything else in the folder (a therapist's own notes) is not ours.
bool IsDayFileName(const std::string& name, const std::string& todaysName) {
  constexpr std::string_view kExtension = ".log";
  if (name.size() <= kExtension.size()) return false;
  const std::string day = name.substr(0, name.size() - kExtension.size());
  if (day.find_first_of("0123456789") == std::string::npos) return false;
  return DigitShape(day) == DigitShape(todaysName) && day.find('#') == std::string::npos;
}

// Today's date by the wall clock, whatever clock the program runs on.
TDateTime RealToday() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return EncodeDate(static_cast<unsigned short>(local.tm_year + 1900),
                    static_cast<unsigned short>(local.tm_mon + 1),
                    static_cast<unsigned short>(local.tm_mday));
}

// The line break of a file written in text mode.
std::string WithCrLf(const std::string& line) { return ReplaceAll(line, "\n", "\r\n"); }

}  // namespace

std::string LogFolder(const std::string& stem) {
  const std::string base = platform::WritableFolder();
  return base.empty() ? base : base + "/Log/" + stem;
}

void CreateLogFolders(const std::string& stem) {
  if (!IsSafeFileName(stem)) return;
  const std::string base = platform::WritableFolder();
  if (base.empty()) return;
  const std::string log = base + "/Log";
  if (!platform::FolderExists(log)) platform::CreateFolder(log);
  const std::string folder = LogFolder(stem);
  if (!platform::FolderExists(folder)) platform::CreateFolder(folder);
}

void PurgeOldLogs(const std::string& stem) { PurgeOldLogs(stem, RealToday()); }

void PurgeOldLogs(const std::string& stem, TDateTime wallClockToday) {
  if (!IsSafeFileName(stem)) return;
  const std::string folder = LogFolder(stem);
  // A file's last write is a real time, while the program's clock may be a virtual one (a
  // headless run set in 2100): a file goes only when it is old by both clocks.
  const TDateTime today = std::min(Date(), wallClockToday);
  const std::string todaysName = DateToStr(Date());
  for (const platform::FoundFile& file : platform::FindFiles(folder, "*.log")) {
    if (!IsDayFileName(file.name, todaysName)) continue;
    if (today - file.lastWriteTime > kLogKeepDays) platform::DeleteFile(folder + "/" + file.name);
  }
}

void WriteLog(const std::string& stem, const std::string& text) {
  if (!IsSafeFileName(stem)) return;
  const std::string dayName = DateToStr(Date());
  if (!IsSafeFileName(dayName)) return;
  const std::string folder = LogFolder(stem);
  if (folder.empty()) return;
  const std::string path = folder + "/" + dayName + ".log";

  std::string prepared = ReplaceAll(text, "; ", ";");
  prepared = RemoveIgnoringCase(prepared, stem.size() > 4 ? stem.substr(4) : std::string());
  // A value from outside (a typed or scripted setting) must not break the line in two.
  prepared = EscapeControls(prepared);

  if (!platform::FolderExists(folder)) return;
  platform::AppendToFile(path, WithCrLf(TimeToStr(Now()) + " > " + prepared + "\n"));
}
