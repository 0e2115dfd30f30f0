#include "platform/scripted/ScriptedBackend.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/Cp1250.h"

namespace platform {

namespace {

constexpr double kMsPerDay = 86400000.0;

InputEvent KeyEvent(EventKind kind, int vk, uint32_t modifiers) {
  InputEvent e;
  e.kind = kind;
  e.key = vk;
  e.modifiers = modifiers;
  return e;
}

// A mouse event at a screen point.
InputEvent PointerEvent(EventKind kind, int x, int y, MouseButton button = MouseButton::Left) {
  InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.button = button;
  return e;
}

// A finger's event at a screen point: it acts as the left button.
InputEvent TouchEvent(EventKind kind, int x, int y) {
  InputEvent e = PointerEvent(kind, x, y);
  e.fromTouch = true;
  return e;
}

}  // namespace

ScriptedBackend::ScriptedBackend(double startDateTime, int screenWidth, int screenHeight)
    : start_(startDateTime), width_(screenWidth), height_(screenHeight) {}

double ScriptedBackend::Now() { return start_ + static_cast<double>(now_) / kMsPerDay; }

void ScriptedBackend::Enqueue(InputEvent e) {
  // A command appended after the clock has passed the script's end comes now.
  scriptTime_ = std::max(scriptTime_, now_);
  Command c;
  c.at = scriptTime_;
  c.line = loadingLine_;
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
  Enqueue(TouchEvent(EventKind::MouseDown, x, y));
  Enqueue(TouchEvent(EventKind::MouseUp, x, y));
}

void ScriptedBackend::Move(int x, int y) { Enqueue(PointerEvent(EventKind::MouseMove, x, y)); }

void ScriptedBackend::Wheel(int x, int y, int notches) {
  InputEvent e = PointerEvent(EventKind::MouseWheel, x, y);
  e.wheel = notches;
  Enqueue(e);
}

void ScriptedBackend::EnqueueCommand(Command::Kind kind, std::string text) {
  scriptTime_ = std::max(scriptTime_, now_);
  Command c;
  c.kind = kind;
  c.at = scriptTime_;
  c.line = loadingLine_;
  c.text = std::move(text);
  queue_.push_back(std::move(c));
  quitSent_ = false;
}

void ScriptedBackend::Screenshot(const std::string& path) {
  EnqueueCommand(Command::Kind::Screenshot, path);
}

void ScriptedBackend::AnswerDialog(const std::string& utf8Caption) {
  EnqueueCommand(Command::Kind::DialogAnswer, Utf8ToCp1250(utf8Caption));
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

int ScriptedBackend::FirstUndeliveredLine() const {
  for (const Command& c : queue_) {
    // The rest of a line already begun (the release of a key whose press closed the window)
    // is not a line left out.
    if (c.line != 0 && c.line != lastDeliveredLine_) return c.line;
  }
  return 0;
}

std::optional<InputEvent> ScriptedBackend::WaitEvent(std::optional<int64_t> deadlineMs) {
  if (answerer_ != nullptr) answerer_->BeforeWait();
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
      lastDeliveredLine_ = c.line;
      if (c.kind == Command::Kind::Screenshot) {
        if (!SavePng(lastFrame_, c.text)) failedScreenshots_.push_back(c.text);
        continue;
      }
      if (c.kind == Command::Kind::DialogAnswer) {
        if (answerer_ != nullptr) answerer_->Answer(c.text);
        // The program looks at its forms again before it waits on: a pressed button may have
        // ended a modal showing.
        return std::nullopt;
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
  if (&frame != &lastFrame_) lastFrame_ = frame;
  ++presentCount_;
}

void ScriptedBackend::PresentRects(const Frame& frame, const std::vector<Rect>& changed) {
  if (&frame == &lastFrame_) {
    ++presentCount_;
    return;
  }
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

void ScriptedBackend::CutPlayingSound() {
  if (sounds_.empty()) return;
  RecordedSound& last = sounds_.back();
  // A sound played to its end had ended when the program went on; only an asynchronous one can
  // still be playing.
  if (!last.sync && last.played && last.stoppedAtMs < 0 &&
      now_ < last.startedAtMs + last.durationMs)
    last.stoppedAtMs = now_;
}

bool ScriptedBackend::PlaySoundMemory(const uint8_t* data, size_t size, SoundMode mode) {
  CutPlayingSound();
  RecordedSound s;
  if (data != nullptr) s.bytes.assign(data, data + size);
  WaveCheck wave = CheckWave(data, size);
  const int64_t duration = wave.durationMs;
  s.durationMs = std::max<int64_t>(duration, 0);
  s.sync = mode == SoundMode::Sync;
  s.startedAtMs = now_;
  s.played = duration >= 0;
  s.refusal = std::move(wave.refusal);
  sounds_.push_back(std::move(s));
  // Playing to the end holds the program up for the sound's length.
  if (mode == SoundMode::Sync && duration > 0) now_ += duration;
  return duration >= 0;
}

bool ScriptedBackend::PlaySpeechMemory(const uint8_t* data, size_t size, SoundMode mode,
                                       const std::string& text) {
  const bool played = PlaySoundMemory(data, size, mode);
  sounds_.back().speech = text;
  return played;
}

bool ScriptedBackend::PlaySoundFile(const std::string& path, SoundMode mode) {
  CutPlayingSound();
  RecordedSound s;
  s.fileName = path;
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  WaveCheck wave =
      in || in.eof() ? CheckWave(bytes.data(), bytes.size()) : WaveCheck{-1, "cannot be read"};
  const int64_t duration = wave.durationMs;
  s.durationMs = std::max<int64_t>(duration, 0);
  s.sync = mode == SoundMode::Sync;
  s.startedAtMs = now_;
  s.played = duration >= 0;
  s.refusal = std::move(wave.refusal);
  sounds_.push_back(std::move(s));
  if (mode == SoundMode::Sync && duration > 0) now_ += duration;
  return duration >= 0;
}

void ScriptedBackend::StopSound() {
  ++stopCount_;
  CutPlayingSound();
}

}  // namespace platform
