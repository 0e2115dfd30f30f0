#pragma once
// A platform backend for tests and benchmarks that need only the clock: the time of day and
// the millisecond count are plain fields the test sets, there is no input, frames are
// dropped and no sound plays. A test that records sounds overrides those calls.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace testsupport {

class FakeClock : public platform::Backend {
 public:
  FakeClock() = default;
  explicit FakeClock(double at, int64_t ms = 0) : now(at), millis(ms) {}

  // Days since 30 December 1899, as the platform counts them.
  double now = 0;
  int64_t millis = 0;
  int screenWidth = 800;
  int screenHeight = 600;

  int64_t Millis() override { return millis; }
  double Now() override { return now; }
  std::optional<platform::InputEvent> WaitEvent(std::optional<int64_t>) override {
    return std::nullopt;
  }
  int ScreenWidth() override { return screenWidth; }
  int ScreenHeight() override { return screenHeight; }
  void Present(const platform::Frame&) override {}
  void SetCursorVisible(bool) override {}
  bool PlaySoundMemory(const uint8_t*, size_t, platform::SoundMode) override { return false; }
  bool PlaySoundFile(const std::string&, platform::SoundMode) override { return false; }
  void StopSound() override {}
};

}  // namespace testsupport
