#pragma once
// The services the toolkit and the module need from the operating system. There are two
// implementations: the real one (platform/sdl: one SDL2 window, SDL audio, the wall clock) and
// the scripted one used by tests and headless runs (platform/scripted: a virtual clock,
// scripted input, off-screen frames, recorded sound). Nothing here knows about widgets: the
// toolkit hands over "a frame of pixels" and receives "an input event".

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Memory for a frame's pixels. A screen's frame is megabytes that are all written at once, so a
// large one asks the kernel for huge pages: a 1920 x 1080 frame is then four page faults
// instead of two thousand. Small frames (pictures, tests) take the ordinary heap.
void* AllocateFrameBytes(size_t bytes);
void FreeFrameBytes(void* p, size_t bytes);

// The pixels of a frame: memory of their own (from AllocateFrameBytes), or memory they only
// borrow, such as a window's surface that the application paints into directly. Used as a
// vector of pixels is; a copy always has memory of its own.
class FramePixels {
 public:
  using value_type = uint32_t;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = uint32_t&;
  using const_reference = const uint32_t&;
  using iterator = uint32_t*;
  using const_iterator = const uint32_t*;

  FramePixels() = default;
  FramePixels(const FramePixels& other);
  FramePixels& operator=(const FramePixels& other);
  FramePixels(FramePixels&& other) noexcept;
  FramePixels& operator=(FramePixels&& other) noexcept;
  ~FramePixels();

  uint32_t* data() { return data_; }
  const uint32_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint32_t* begin() { return data_; }
  uint32_t* end() { return data_ + size_; }
  const uint32_t* begin() const { return data_; }
  const uint32_t* end() const { return data_ + size_; }
  uint32_t& operator[](size_t i) { return data_[i]; }
  const uint32_t& operator[](size_t i) const { return data_[i]; }

  // `n` pixels of this frame's own, all `value`.
  void assign(size_t n, uint32_t value);
  // `n` pixels of its own: those there were stay, new ones are 0.
  void resize(size_t n);
  // `n` pixels of its own whose values are whatever the memory held: for a frame that is
  // painted whole before anything reads it. Memory of the same size is kept.
  void Reserve(size_t n);
  // `n` pixels at `pixels`, another owner's, which must outlive their use here.
  void Borrow(uint32_t* pixels, size_t n);
  bool Borrowed() const { return data_ != nullptr && !owned_; }

  friend bool operator==(const FramePixels& a, const FramePixels& b);

 private:
  void Release();

  uint32_t* data_ = nullptr;
  size_t size_ = 0;
  bool owned_ = false;
};

// A 32-bit frame in memory. Each pixel is 0xAARRGGBB (alpha always 0xFF once painted).
struct Frame {
  int width = 0;
  int height = 0;
  FramePixels pixels;

  // A new size, all black.
  void Resize(int w, int h) {
    SetSize(w, h);
    pixels.assign(Area(), 0xFF000000u);
  }
  // A new size whose pixels are not set: for a frame about to be painted whole (the screen's,
  // which the opaque forms over it or the black background fill completely), so that the
  // frame's memory is written once instead of twice.
  void Reshape(int w, int h) {
    SetSize(w, h);
    pixels.Reserve(Area());
  }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }

 private:
  void SetSize(int w, int h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
  }
  size_t Area() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
};

// A rectangle of a frame: columns left .. right - 1, rows top .. bottom - 1.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Modifier bits carried by keyboard and mouse events; the toolkit maps them to its shift state.
enum ModifierBits : uint32_t {
  kModShift = 1u << 0,
  kModAlt = 1u << 1,
  kModCtrl = 1u << 2,
};

enum class EventKind {
  KeyDown,     // key = Windows virtual-key code
  KeyUp,       // key = Windows virtual-key code
  Text,        // text = typed characters, already converted to Windows-1250
  MouseDown,   // x, y in screen (window) pixels; button
  MouseUp,     // x, y; button
  MouseMove,   // x, y
  MouseWheel,  // x, y = where the pointer is; wheel = notches turned
  Resize,      // width, height = the new size of the screen
  Quit,        // the user closed the window, or a script has run out
};

enum class MouseButton { Left, Right, Middle };

struct InputEvent {
  EventKind kind = EventKind::Quit;
  int key = 0;
  uint32_t modifiers = 0;
  std::string text;
  int x = 0;
  int y = 0;
  MouseButton button = MouseButton::Left;
  int width = 0;
  int height = 0;
  bool fromTouch = false;  // a finger, acting as the left mouse button at its point
  // MouseWheel: the notches the wheel turned, positive away from the user (the content moves
  // down: the view goes up), negative towards the user.
  int wheel = 0;
};

enum class SoundMode {
  Sync,   // returns when the sound has ended
  Async,  // returns at once; the bytes must stay valid until the sound ends or is stopped
};

// One sound as the scripted backend records it.
struct RecordedSound {
  std::vector<uint8_t> bytes;  // the wave image (empty for a by-file-name sound)
  std::string fileName;        // for the by-file-name variant
  int64_t durationMs = 0;      // from the wave header; 0 when it could not be read
  bool sync = false;
  int64_t startedAtMs = 0;  // virtual time when the sound was started
  bool played = false;      // false when the wave image could not be decoded
  std::string refusal;      // why it was not played (CheckWave), when it was not
  // Read-aloud: the text the wave speaks (Windows-1250), empty for every other sound.
  std::string speech;
  // When a sound still playing was cut short by StopSound or by the next sound; -1 when it
  // played to its end (or is still playing).
  int64_t stoppedAtMs = -1;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Monotonic milliseconds, the time base of timers.
  virtual int64_t Millis() = 0;
  // Local date and time as days since 30 December 1899 (the toolkit's TDateTime).
  virtual double Now() = 0;

  // Waits for the next input event until deadlineMs (a Millis() value; nullopt waits without a
  // limit). Returns nullopt when the deadline passed first. The scripted backend never sleeps:
  // it moves its clock to the next event or to the deadline; it also returns nullopt early
  // after a step of its script that is not input (a dialog answered).
  virtual std::optional<InputEvent> WaitEvent(std::optional<int64_t> deadlineMs) = 0;

  // Makes a WaitEvent in progress (or the next one) return at once, without an event. The one
  // call that any thread may make: it is how work handed to the event loop from another
  // thread (TApplication::Post) gets it to wake. A backend that never sleeps needs nothing.
  virtual void Wake() {}

  // The size of the screen (the one window).
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;

  // The frame the application paints into, or null when the application keeps one of its
  // own. A backend that keeps the screen's pixels anyway (the scripted one, for tests and
  // screenshots) lends its frame, so that presenting copies nothing.
  virtual Frame* PaintTarget() { return nullptr; }

  // Shows a composited frame of the screen's size.
  virtual void Present(const Frame& frame) = 0;
  // Shows the frame where only the given rectangles changed since the last one presented;
  // a backend that cannot present parts presents the whole frame.
  virtual void PresentRects(const Frame& frame, const std::vector<Rect>& changed) {
    (void)changed;
    Present(frame);
  }

  // Puts the screen (the one window) on the whole display, above everything, or brings the
  // window back with the size and place it had before. The screen's new size arrives as a
  // Resize event. A backend without a display of its own keeps its one size.
  virtual void SetFullScreen(bool wholeDisplay) { (void)wholeDisplay; }

  // Hides or shows the mouse pointer (the screen's "none" cursor).
  virtual void SetCursorVisible(bool visible) = 0;

  // Plays a wave image from memory. Returns false when nothing could be played (no device,
  // not a wave); the program then goes on silently.
  virtual bool PlaySoundMemory(const uint8_t* data, size_t size, SoundMode mode) = 0;
  virtual bool PlaySoundFile(const std::string& path, SoundMode mode) = 0;
  virtual void StopSound() = 0;
  // Plays a spoken text's wave image exactly as PlaySoundMemory plays any wave: the same path,
  // the same checks. `text` (Windows-1250) only names it, for a backend that records its sounds.
  virtual bool PlaySpeechMemory(const uint8_t* data, size_t size, SoundMode mode,
                                const std::string& text) {
    (void)text;
    return PlaySoundMemory(data, size, mode);
  }
};

// The backend in use. The application installs one at start; tests install a scripted one.
Backend& CurrentBackend();
bool HasBackend();
void InstallBackend(std::unique_ptr<Backend> backend);
// Removes and returns the installed backend (tests use this to swap backends).
std::unique_ptr<Backend> ReleaseBackend();

// Saves a frame as a PNG file. Returns false on failure.
bool SavePng(const Frame& frame, const std::string& path);

// What a sound may be: the longest of the exercise's own sounds lasts a few seconds, and a
// header far outside these bounds is damaged or hostile (a rate of 1 Hz would hold a training
// up for hours, or have the converter ask for gigabytes).
constexpr int64_t kMaxWaveMs = 60000;
constexpr uint64_t kMinWaveSampleRate = 1000;
constexpr uint64_t kMaxWaveSampleRate = 384000;

// A wave image as the players see it: its duration, or why it is not played.
struct WaveCheck {
  int64_t durationMs = -1;  // -1 when refused
  std::string refusal;      // a few words, empty when the wave plays
};

// Reads a PCM wave header (RIFF/WAVE, PCM, 8 or 16 bits, 1 or 2 channels, a rate from
// kMinWaveSampleRate to kMaxWaveSampleRate, block align and byte rate that agree with them, at
// most kMaxWaveMs long) without looking past `size` bytes.
WaveCheck CheckWave(const uint8_t* data, size_t size);
// CheckWave's duration in milliseconds, or -1.
int64_t WaveDurationMs(const uint8_t* data, size_t size);

}  // namespace platform
