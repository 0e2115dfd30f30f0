// The script language of the scripted backend: key names and the table of commands.
#include "platform/scripted/ScriptedBackend.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr long long kMaxScriptWaitMs = 86400000;

struct NamedKey {
  const char* name;
  int vk;
};

// Virtual-key codes of the Windows API, which the toolkit uses throughout.
constexpr NamedKey kKeys[] = {
    {"Esc", 27},
    {"Escape", 27},
    {"Enter", 13},
    {"Return", 13},
    {"Tab", 9},
    {"Space", 32},
    {"Backspace", 8},
    {"Insert", 45},
    {"Delete", 46},
    {"Home", 36},
    {"End", 35},
    {"PageUp", 33},
    {"PageDown", 34},
    {"Left", 37},
    {"Up", 38},
    {"Right", 39},
    {"Down", 40},
    {"Pause", 19},
    {"Shift", 16},
    {"Ctrl", 17},
    {"Alt", 18},
    {"NumpadMultiply", 106},
    {"NumpadAdd", 107},
    {"NumpadSubtract", 109},
    {"NumpadDecimal", 110},
    {"NumpadDivide", 111},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool ParseInt(std::string_view text, long long& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// A number after a prefix ("F12", "Numpad3"), within [lo, hi].
bool NumberAfter(std::string_view name, std::string_view prefix, int lo, int hi, int& n) {
  if (!StartsWithIgnoreCase(name, prefix)) return false;
  long long v = 0;
  if (!ParseInt(name.substr(prefix.size()), v) || v < lo || v > hi) return false;
  n = static_cast<int>(v);
  return true;
}

std::vector<std::string> Tokens(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The arguments of one script line, with the checks every command shares. Each check throws
// a ScriptError naming the line; a wrong count or a malformed number names the usage.
class ScriptLine {
 public:
  ScriptLine(int lineNo, const char* usage, std::string text)
      : lineNo_(lineNo), usage_(usage), text_(std::move(text)), args_(Tokens(text_)) {}

  [[noreturn]] void Fail(const std::string& message) const { throw ScriptError(lineNo_, message); }
  [[noreturn]] void FailUsage() const { Fail(std::string("expected: ") + usage_); }
  void NeedArgs(size_t n) const {
    if (args_.size() != n) FailUsage();
  }
  long long Number(size_t i) const {
    long long v = 0;
    if (!ParseInt(args_[i], v)) FailUsage();
    return v;
  }
  std::pair<int, int> Point() const {
    NeedArgs(2);
    return {static_cast<int>(Number(0)), static_cast<int>(Number(1))};
  }
  std::pair<int, uint32_t> Key() const {
    NeedArgs(1);
    int vk = 0;
    uint32_t mods = 0;
    try {
      ScriptedBackend::ParseKeyName(args_[0], vk, mods);
    } catch (const std::invalid_argument& e) {
      Fail(e.what());
    }
    return {vk, mods};
  }
  // The rest of the line as it stands; it must not be empty.
  const std::string& Text() const {
    if (args_.empty()) FailUsage();
    return text_;
  }

 private:
  int lineNo_;
  const char* usage_;
  std::string text_;
  std::vector<std::string> args_;
};

struct ScriptCommand {
  const char* name;
  const char* usage;
  void (*run)(const ScriptLine& line, ScriptedBackend& backend);
};

// Commands that queue one key, one point or one text as they are.
template <void (ScriptedBackend::*Queue)(int, uint32_t)>
void KeyCommand(const ScriptLine& line, ScriptedBackend& b) {
  const auto [vk, mods] = line.Key();
  (b.*Queue)(vk, mods);
}
template <void (ScriptedBackend::*Queue)(int, int)>
void PointCommand(const ScriptLine& line, ScriptedBackend& b) {
  const auto [x, y] = line.Point();
  (b.*Queue)(x, y);
}
template <void (ScriptedBackend::*Queue)(const std::string&)>
void TextCommand(const ScriptLine& line, ScriptedBackend& b) {
  (b.*Queue)(line.Text());
}

// Every command of the script language (see ScriptedBackend.h), by its first word.
constexpr ScriptCommand kScriptCommands[] = {
    {"wait", "wait MS",
     [](const ScriptLine& line, ScriptedBackend& b) {
       line.NeedArgs(1);
       const long long ms = line.Number(0);
       if (ms < 0) line.Fail("a wait cannot be negative");
       // Longer waits would carry the virtual clock, and every deadline computed from it,
       // towards overflow; no script needs to wait more than a day at once.
       if (ms > kMaxScriptWaitMs) line.Fail("a wait cannot be longer than a day (86400000 ms)");
       b.Wait(ms);
     }},
    {"key", "key NAME", KeyCommand<&ScriptedBackend::Key>},
    {"down", "down NAME", KeyCommand<&ScriptedBackend::KeyDown>},
    {"up", "up NAME", KeyCommand<&ScriptedBackend::KeyUp>},
    {"type", "type TEXT", TextCommand<&ScriptedBackend::Type>},
    {"click", "click X Y",
     [](const ScriptLine& line, ScriptedBackend& b) {
       const auto [x, y] = line.Point();
       b.Click(x, y);
     }},
    {"rclick", "rclick X Y",
     [](const ScriptLine& line, ScriptedBackend& b) {
       const auto [x, y] = line.Point();
       b.Click(x, y, MouseButton::Right);
     }},
    {"press", "press X Y", PointCommand<&ScriptedBackend::Press>},
    {"release", "release X Y", PointCommand<&ScriptedBackend::Release>},
    {"touch", "touch X Y", PointCommand<&ScriptedBackend::Touch>},
    {"move", "move X Y", PointCommand<&ScriptedBackend::Move>},
    {"wheel", "wheel X Y N",
     [](const ScriptLine& line, ScriptedBackend& b) {
       line.NeedArgs(3);
       const long long notches = line.Number(2);
       // A real wheel turns a few notches an event; a number far beyond that is a typing error.
       if (notches == 0 || notches < -100 || notches > 100)
         line.Fail("a wheel turns -100 to 100 notches, not 0");
       b.Wheel(static_cast<int>(line.Number(0)), static_cast<int>(line.Number(1)),
               static_cast<int>(notches));
     }},
    {"resize", "resize W H",
     [](const ScriptLine& line, ScriptedBackend& b) {
       const auto [w, h] = line.Point();
       if (w <= 0 || h <= 0) line.Fail("a screen size must be positive");
       b.Resize(w, h);
     }},
    {"screenshot", "screenshot FILE", TextCommand<&ScriptedBackend::Screenshot>},
    {"dialog", "dialog BUTTON", TextCommand<&ScriptedBackend::AnswerDialog>},
    {"quit", "quit",
     [](const ScriptLine& line, ScriptedBackend& b) {
       line.NeedArgs(0);
       b.Quit();
     }},
};

const ScriptCommand* FindScriptCommand(const std::string& word) {
  for (const ScriptCommand& c : kScriptCommands)
    if (word == c.name) return &c;
  return nullptr;
}

}  // namespace

void ScriptedBackend::ParseKeyName(const std::string& name, int& vk, uint32_t& modifiers) {
  std::string_view rest = name;
  modifiers = 0;
  // Modifier prefixes, in any order; the last part is the key itself ("ctrl+shift+Tab").
  for (;;) {
    if (StartsWithIgnoreCase(rest, "ctrl+") && rest.size() > 5) {
      modifiers |= kModCtrl;
      rest.remove_prefix(5);
    } else if (StartsWithIgnoreCase(rest, "shift+") && rest.size() > 6) {
      modifiers |= kModShift;
      rest.remove_prefix(6);
    } else if (StartsWithIgnoreCase(rest, "alt+") && rest.size() > 4) {
      modifiers |= kModAlt;
      rest.remove_prefix(4);
    } else {
      break;
    }
  }
  if (rest.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(rest[0]);
    if (std::isalpha(c)) {
      vk = std::toupper(c);
      return;
    }
    if (std::isdigit(c)) {
      vk = c;
      return;
    }
  }
  for (const NamedKey& k : kKeys)
    if (EqualsIgnoreCase(rest, k.name)) {
      vk = k.vk;
      return;
    }
  int n = 0;
  if (NumberAfter(rest, "Numpad", 0, 9, n)) {
    vk = 96 + n;
    return;
  }
  if (NumberAfter(rest, "F", 1, 12, n)) {
    vk = 111 + n;
    return;
  }
  throw std::invalid_argument("unknown key name '" + name + "'");
}

void ScriptedBackend::LoadScript(const std::string& text) {
  // A script with a bad line adds nothing: parse onto a copy of the queue.
  const std::deque<Command> savedQueue = queue_;
  const int64_t savedTime = scriptTime_;
  const bool savedQuit = quitSent_;
  int lineNo = 0;
  std::istringstream in(text);
  std::string line;
  try {
    while (std::getline(in, line)) {
      ++lineNo;
      loadingLine_ = lineNo;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos || line[first] == '#') continue;
      const size_t wordEnd = line.find_first_of(" \t", first);
      const std::string word = line.substr(first, wordEnd - first);
      const ScriptCommand* command = FindScriptCommand(word);
      if (command == nullptr) throw ScriptError(lineNo, "unknown command '" + word + "'");
      // The argument text: everything after one separator (texts keep their own spaces).
      ScriptLine args(lineNo, command->usage,
                      wordEnd == std::string::npos ? std::string() : line.substr(wordEnd + 1));
      command->run(args, *this);
    }
  } catch (...) {
    queue_ = savedQueue;
    scriptTime_ = savedTime;
    quitSent_ = savedQuit;
    loadingLine_ = 0;
    throw;
  }
  loadingLine_ = 0;
}

}  // namespace platform
