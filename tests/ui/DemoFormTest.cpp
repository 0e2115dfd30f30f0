// The demo form under the scripted backend: it renders, and its widgets answer real input.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoForm.h"
#include "base/Cp1250.h"
#include "platform/Platform.h"
#include "platform/scripted/ScriptedBackend.h"
#include "ui/Application.h"

namespace {

class DemoFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<platform::ScriptedBackend>(45000.0, 800, 600);
    script = backend.get();
    platform::InstallBackend(std::move(backend));
    InitializeToolkit();
    form = Application->CreateForm<TDemoForm>();
    form->Show();
  }
  void TearDown() override {
    FinalizeToolkit();
    platform::ReleaseBackend();
  }
  void Run() {
    while (!script->ScriptDone()) Application->HandleMessage();
  }
  // The screen point of a control's client point.
  TPoint At(TControl* control, int x, int y) { return control->ClientToScreen({x, y}); }
  TColor PixelAt(TPoint p) {
    Application->PaintScreen();
    const uint32_t v = Application->LastFrame().At(p.x, p.y);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  platform::ScriptedBackend* script = nullptr;
  TDemoForm* form = nullptr;
};

TEST_F(DemoFormTest, RendersCentredToAPng) {
  EXPECT_EQ(form->Left(), (800 - form->Width()) / 2);
  EXPECT_EQ(form->Top(), (600 - form->Height()) / 2);
  EXPECT_EQ(PixelAt(At(form->Header, 50, 20)), RgbHex(0x85AAD3));
  EXPECT_EQ(PixelAt(At(form->Level, 0, 0)), ColorToRgb(clWindowFrame));
  EXPECT_EQ(PixelAt(At(form->Frame, 0, 25)), ColorToRgb(clGreen));
  EXPECT_EQ(PixelAt(At(form->Frame, 45, 25)), RgbHex(0xFEFDF1));
  const std::string path = std::string(TEST_OUT_DIR) + "/demo_form.png";
  ASSERT_TRUE(platform::SavePng(Application->LastFrame(), path));
}

TEST_F(DemoFormTest, WidgetsAnswerInput) {
  // Type a level, then step it with the up-down's upper arrow.
  const TPoint level = At(form->Level, 10, 5);
  script->Click(level.x, level.y);
  script->Type("7");
  const TPoint up = At(form->LevelUpDown, 8, 4);
  script->Click(up.x, up.y);
  // Uncheck the sound box, choose the last tempo with the keyboard in the popup.
  const TPoint box = At(form->Sound, 5, 8);
  script->Click(box.x, box.y);
  const TPoint tempo = At(form->Tempo, 20, 8);
  script->Click(tempo.x, tempo.y);
  script->Key(vk::Down);
  script->Key(vk::Return);
  const TPoint no = At(form->No, 20, 10);
  script->Click(no.x, no.y);
  Run();
  EXPECT_EQ(form->Level->Text(), "8");
  EXPECT_FALSE(form->Sound->Checked());
  EXPECT_EQ(form->Tempo->Text(), "szybkie");
  EXPECT_TRUE(form->No->Down());
  EXPECT_FALSE(form->Yes->Down());
  EXPECT_EQ(form->Status->Caption(), "NIE");
  // Enter anywhere but on a button presses the default "Zastosuj".
  form->SetActiveControl(form->Name);
  script->Key(vk::Return);
  EXPECT_EQ(form->ShowModal(), mrOk);
}

}  // namespace
