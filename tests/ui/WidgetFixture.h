#pragma once
// A screen of 640 x 480 under the scripted backend with one borderless form filling its top
// left corner, so form coordinates are screen coordinates. Tests queue input on `script` and
// call Run(), which drives the real event loop until every queued command was delivered.

#include <gtest/gtest.h>

#include <memory>

#include "platform/Platform.h"
#include "platform/scripted/ScriptedBackend.h"
#include "scripting/DialogAnswers.h"
#include "ui/Application.h"
#include "ui/Form.h"

class WidgetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<platform::ScriptedBackend>(45000.0, 640, 480);
    script = backend.get();
    platform::InstallBackend(std::move(backend));
    InitializeToolkit();
    answers = std::make_unique<scripting::DialogAnswers>(*script);
    form = new TForm(Application);
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetBounds(0, 0, 400, 300);
    form->SetColor(clBtnFace);
  }

  void TearDown() override {
    answers.reset();
    FinalizeToolkit();
    platform::ReleaseBackend();
  }

  void Run() {
    if (!form->Visible()) form->Show();
    while (!script->ScriptDone()) Application->HandleMessage();
    Application->ProcessMessages();
  }

  // The composed frame's pixel at a screen point, as a colour (0x00BBGGRR).
  TColor PixelAt(int x, int y) {
    if (!form->Visible()) form->Show();
    Application->PaintScreen();
    const uint32_t p = Application->LastFrame().At(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

  // A control created on the form with the given bounds.
  template <class T>
  T* Make(int left, int top, int width, int height) {
    T* control = new T(form);
    control->SetParent(form);
    control->SetBounds(left, top, width, height);
    return control;
  }

  platform::ScriptedBackend* script = nullptr;
  std::unique_ptr<scripting::DialogAnswers> answers;
  TForm* form = nullptr;
};
