#include "platform/scripted/ScriptedBackend.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ui/Cp1250.h"

namespace platform {

namespace {

constexpr double kMsPerDay = 86400000.0;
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

InputEvent KeyEvent(EventKind kind, int vk, uint32_t modifiers) {
  InputEvent e;
  e.kind = kind;
  e.key = vk;
  e.modifiers = modifiers;
  return e;
}

// A mouse event at a screen point; a finger acts as the left button.
InputEvent PointerEvent(EventKind kind, int x, int y, MouseButton button = MouseButton::Left,
                        bool fromTouch = false) {
  InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.button = button;
  e.fromTouch = fromTouch;
  return e;
}

}  // namespace

ScriptedBackend::ScriptedBackend(double startDateTime, int screenWidth, int screenHeight)
    : start_(startDateTime), width_(screenWidth), height_(screenHeight) {}

double ScriptedBackend::Now() { return start_ + static_cast<double>(now_) / kMsPerDay; }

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
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos || line[first] == '#') continue;
      const size_t wordEnd = line.find_first_of(" \t", first);
      const std::string word = line.substr(first, wordEnd - first);
      // The argument text: everything after one separator (texts keep their own spaces).
      std::string arg = wordEnd == std::string::npos ? std::string() : line.substr(wordEnd + 1);
      const std::vector<std::string> args = Tokens(arg);

      auto fail = [&](const std::string& message) { throw ScriptError(lineNo, message); };
      auto needArgs = [&](size_t n, const char* usage) {
        if (args.size() != n) fail(std::string("expected: ") + usage);
      };
      auto number = [&](size_t i, const char* usage) {
        long long v = 0;
        if (!ParseInt(args[i], v)) fail(std::string("expected: ") + usage);
        return v;
      };
      auto point = [&](const char* usage) {
        needArgs(2, usage);
        return std::pair<int, int>(static_cast<int>(number(0, usage)),
                                   static_cast<int>(number(1, usage)));
      };
      auto key = [&](const char* usage) {
        needArgs(1, usage);
        int vk = 0;
        uint32_t mods = 0;
        try {
          ParseKeyName(args[0], vk, mods);
        } catch (const std::invalid_argument& e) {
          fail(e.what());
        }
        return std::pair<int, uint32_t>(vk, mods);
      };
      auto text = [&](const char* usage) {
        if (args.empty()) fail(std::string("expected: ") + usage);
        return arg;
      };

      if (word == "wait") {
        needArgs(1, "wait MS");
        const long long ms = number(0, "wait MS");
        if (ms < 0) fail("a wait cannot be negative");
        // Longer waits would carry the virtual clock, and every deadline computed from it,
        // towards overflow; no script needs to wait more than a day at once.
        if (ms > kMaxScriptWaitMs) fail("a wait cannot be longer than a day (86400000 ms)");
        Wait(ms);
      } else if (word == "key") {
        const auto [vk, mods] = key("key NAME");
        Key(vk, mods);
      } else if (word == "down") {
        const auto [vk, mods] = key("down NAME");
        KeyDown(vk, mods);
      } else if (word == "up") {
        const auto [vk, mods] = key("up NAME");
        KeyUp(vk, mods);
      } else if (word == "type") {
        Type(text("type TEXT"));
      } else if (word == "click") {
        const auto [x, y] = point("click X Y");
        Click(x, y);
      } else if (word == "rclick") {
        const auto [x, y] = point("rclick X Y");
        Click(x, y, MouseButton::Right);
      } else if (word == "press") {
        const auto [x, y] = point("press X Y");
        Press(x, y);
      } else if (word == "release") {
        const auto [x, y] = point("release X Y");
        Release(x, y);
      } else if (word == "touch") {
        const auto [x, y] = point("touch X Y");
        Touch(x, y);
      } else if (word == "move") {
        const auto [x, y] = point("move X Y");
        Move(x, y);
      } else if (word == "resize") {
        const auto [w, h] = point("resize W H");
        if (w <= 0 || h <= 0) fail("a screen size must be positive");
        Resize(w, h);
      } else if (word == "screenshot") {
        Screenshot(text("screenshot FILE"));
      } else if (word == "dialog") {
        AnswerDialog(text("dialog BUTTON"));
      } else if (word == "quit") {
        needArgs(0, "quit");
        Quit();
      } else {
        fail("unknown command '" + word + "'");
      }
    }
  } catch (...) {
    queue_ = savedQueue;
    scriptTime_ = savedTime;
    quitSent_ = savedQuit;
    throw;
  }
}

void ScriptedBackend::Enqueue(InputEvent e) {
  // A command appended after the clock has passed the script's end comes now.
  scriptTime_ = std::max(scriptTime_, now_);
  Command c;
  c.at = scriptTime_;
  c.event = std::move(e);
  queue_.push_back(std::move(c));
  quitSent_ = false;
}

void ScriptedBackend::Wait(int64_t ms) {
  // Time already spent counts: a script appended later starts from now, not from the past.
  scriptTime_ = std::max(scriptTime_, now_) + std::max<int64_t>(ms, 0);
  quitSent_ = false;
}

void ScriptedBackend::Key(int vk, uint32_t modifiers) {
  KeyDown(vk, modifiers);
  KeyUp(vk, modifiers);
}

void ScriptedBackend::KeyDown(int vk, uint32_t modifiers) {
  Enqueue(KeyEvent(EventKind::KeyDown, vk, modifiers));
}

void ScriptedBackend::KeyUp(int vk, uint32_t modifiers) {
  Enqueue(KeyEvent(EventKind::KeyUp, vk, modifiers));
}

void ScriptedBackend::Type(const std::string& utf8) {
  InputEvent e;
  e.kind = EventKind::Text;
  e.text = Utf8ToCp1250(utf8);
  Enqueue(e);
}

void ScriptedBackend::Click(int x, int y, MouseButton button) {
  Enqueue(PointerEvent(EventKind::MouseDown, x, y, button));
  Enqueue(PointerEvent(EventKind::MouseUp, x, y, button));
}

void ScriptedBackend::Press(int x, int y) { Enqueue(PointerEvent(EventKind::MouseDown, x, y)); }

void ScriptedBackend::Release(int x, int y) { Enqueue(PointerEvent(EventKind::MouseUp, x, y)); }

void ScriptedBackend::Touch(int x, int y) {
  Enqueue(PointerEvent(EventKind::MouseDown, x, y, MouseButton::Left, true));
  Enqueue(PointerEvent(EventKind::MouseUp, x, y, MouseButton::Left, true));
}

void ScriptedBackend::Move(int x, int y) { Enqueue(PointerEvent(EventKind::MouseMove, x, y)); }

void ScriptedBackend::Screenshot(const std::string& path) {
  scriptTime_ = std::max(scriptTime_, now_);
  Command c;
  c.kind = Command::Kind::Screenshot;
  c.at = scriptTime_;
  c.path = path;
  queue_.push_back(std::move(c));
  quitSent_ = false;
}

void ScriptedBackend::AnswerDialog(const std::string& utf8Caption) {
  InputEvent e;
  e.kind = EventKind::DialogAnswer;
  e.text = Utf8ToCp1250(utf8Caption);
  Enqueue(e);
}

void ScriptedBackend::Resize(int width, int height) {
  InputEvent e;
  e.kind = EventKind::Resize;
  e.width = width;
  e.height = height;
  Enqueue(e);
}

void ScriptedBackend::Quit() {
  InputEvent e;
  e.kind = EventKind::Quit;
  Enqueue(e);
}

bool ScriptedBackend::ScriptDone() const { return queue_.empty(); }

std::optional<InputEvent> ScriptedBackend::WaitEvent(std::optional<int64_t> deadlineMs) {
  for (;;) {
    if (!queue_.empty()) {
      Command& next = queue_.front();
      if (next.at > now_) {
        if (deadlineMs && *deadlineMs < next.at) {
          now_ = std::max(now_, *deadlineMs);
          return std::nullopt;
        }
        now_ = next.at;
      }
      Command c = std::move(next);
      queue_.pop_front();
      if (c.kind == Command::Kind::Screenshot) {
        if (!SavePng(lastFrame_, c.path)) failedScreenshots_.push_back(c.path);
        continue;
      }
      if (c.event.kind == EventKind::Resize) {
        width_ = c.event.width;
        height_ = c.event.height;
      }
      if (c.event.kind == EventKind::Quit && queue_.empty()) quitSent_ = true;
      return c.event;
    }
    // The script has run out: at its end (after its last wait) the user closes the window,
    // once; after that only deadlines pass.
    if (!quitSent_) {
      // A deadline at the very end of the script comes before the quit.
      if (deadlineMs && *deadlineMs <= scriptTime_) {
        now_ = std::max(now_, *deadlineMs);
        return std::nullopt;
      }
      now_ = std::max(now_, scriptTime_);
      quitSent_ = true;
      InputEvent quit;
      quit.kind = EventKind::Quit;
      return quit;
    }
    if (deadlineMs) now_ = std::max(now_, *deadlineMs);
    return std::nullopt;
  }
}

void ScriptedBackend::Present(const Frame& frame) {
  lastFrame_ = frame;
  ++presentCount_;
}

void ScriptedBackend::PresentRects(const Frame& frame, const std::vector<Rect>& changed) {
  if (lastFrame_.width != frame.width || lastFrame_.height != frame.height) {
    Present(frame);
    return;
  }
  const auto width = static_cast<size_t>(frame.width);
  for (const Rect& r : changed) {
    const int left = std::max(r.left, 0);
    const int right = std::min(r.right, frame.width);
    const int top = std::max(r.top, 0);
    const int bottom = std::min(r.bottom, frame.height);
    if (right <= left || bottom <= top) continue;
    const uint32_t* from = frame.pixels.data() + static_cast<size_t>(top) * width + left;
    uint32_t* to = lastFrame_.pixels.data() + static_cast<size_t>(top) * width + left;
    if (left == 0 && right == frame.width) {
      // Whole rows lie one after the other: one copy, which the C library streams. Row by
      // row, two frames of the same size alias in the cache and copy several times slower.
      std::memcpy(to, from, static_cast<size_t>(bottom - top) * width * sizeof(uint32_t));
      continue;
    }
    for (int y = top; y < bottom; ++y, from += width, to += width)
      std::memcpy(to, from, static_cast<size_t>(right - left) * sizeof(uint32_t));
  }
  ++presentCount_;
}

bool ScriptedBackend::PlaySoundMemory(const uint8_t* data, size_t size, SoundMode mode) {
  RecordedSound s;
  if (data != nullptr) s.bytes.assign(data, data + size);
  const int64_t duration = WaveDurationMs(data, size);
  s.durationMs = std::max<int64_t>(duration, 0);
  s.sync = mode == SoundMode::Sync;
  s.startedAtMs = now_;
  s.played = duration >= 0;
  sounds_.push_back(std::move(s));
  // Playing to the end holds the program up for the sound's length.
  if (mode == SoundMode::Sync && duration > 0) now_ += duration;
  return duration >= 0;
}

bool ScriptedBackend::PlaySoundFile(const std::string& path, SoundMode mode) {
  RecordedSound s;
  s.fileName = path;
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  const int64_t duration = in || in.eof() ? WaveDurationMs(bytes.data(), bytes.size()) : -1;
  s.durationMs = std::max<int64_t>(duration, 0);
  s.sync = mode == SoundMode::Sync;
  s.startedAtMs = now_;
  s.played = duration >= 0;
  sounds_.push_back(std::move(s));
  if (mode == SoundMode::Sync && duration > 0) now_ += duration;
  return duration >= 0;
}

void ScriptedBackend::StopSound() { ++stopCount_; }

}  // namespace platform
