#pragma once
// A scripted toolkit for tests: one object that installs a ScriptedBackend (virtual clock,
// scripted input, off-screen frames, recorded sound), creates Application and Screen, answers
// the script's dialogs, and on destruction frees them (with every form the application owns)
// and puts back the backend that was installed before.
//
//   testkit::ScriptedToolkit kit;            // 800 x 600 screen, 4 March 2024, 10:00:00
//   auto* form = Application->CreateForm<TForm>();
//   form->Show();
//   kit.Backend().Click(40, 50);             // queue input (or kit.Backend().LoadScript(...))
//   kit.RunFor(100);                         // deliver it and let 100 ms of virtual time pass
//   EXPECT_EQ(kit.PixelAt(10, 10), 0xFFC0C0C0u);
//
// RunFor never delivers the Quit that ends an exhausted script, so a test can queue more
// input and run again. A form shown modally from a test runs its own loop over the queued
// input; when that input has run out, the script's Quit closes it.

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/Platform.h"
#include "platform/scripted/ScriptedBackend.h"
#include "scripting/DialogAnswers.h"
#include "ui/Application.h"

namespace testkit {

// 4 March 2024, 10:00:00 as days since 30 December 1899.
constexpr double kDefaultStart = 45355.0 + 10.0 / 24.0;

class ScriptedToolkit {
 public:
  explicit ScriptedToolkit(int width = 800, int height = 600, double start = kDefaultStart)
      : previous_(platform::ReleaseBackend()) {
    auto backend = std::make_unique<platform::ScriptedBackend>(start, width, height);
    backend_ = backend.get();
    platform::InstallBackend(std::move(backend));
    InitializeToolkit();
    answers_ = std::make_unique<scripting::DialogAnswers>(*backend_);
  }
  ~ScriptedToolkit() {
    answers_.reset();
    FinalizeToolkit();
    platform::InstallBackend(std::move(previous_));
  }
  ScriptedToolkit(const ScriptedToolkit&) = delete;
  ScriptedToolkit& operator=(const ScriptedToolkit&) = delete;

  platform::ScriptedBackend& Backend() { return *backend_; }

  // Delivers everything queued and lets `ms` more milliseconds of virtual time pass, firing
  // timers on the way; paints whatever was invalidated.
  void RunFor(int64_t ms) {
    backend_->Wait(ms);
    const int64_t end = backend_->ScriptEnd();
    while (!Application->Terminated() && (backend_->Millis() < end || !backend_->ScriptDone()))
      Application->HandleMessageUntil(end);
    Application->ProcessMessages();
  }

  // The pixel (0xFFRRGGBB) at a screen point of the last presented frame, painting first when
  // something is still invalidated.
  uint32_t PixelAt(int x, int y) {
    if (Application->NeedsPaint()) Application->PaintScreen();
    return backend_->LastFrame().At(x, y);
  }

 private:
  std::unique_ptr<platform::Backend> previous_;
  platform::ScriptedBackend* backend_ = nullptr;
  std::unique_ptr<scripting::DialogAnswers> answers_;
};

}  // namespace testkit
