// The edit, driven by typed text and keys through the event loop.

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "base/Cp1250.h"
#include "ui/Edit.h"

namespace {

// Each test starts with two edits on one form. `edit` is under test and holds "30"; `other` gives
// the focus somewhere else to sit. `changes` keeps the text as it stood at each OnChange, so its
// first entry shows what the first keystroke did.
class WidgetEditTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    edit = Make<TEdit>(10, 10, 120, 0);
    other = Make<TEdit>(10, 60, 120, 0);
    // Set before OnChange is hooked up, so this text can't land in `changes`.
    edit->SetText("30");
    edit->OnChange = [this](TObject*) { changes.push_back(edit->Text()); };
  }
  void Focus() {
    form->Show();
    edit->SetFocus();
  }
  TEdit* edit = nullptr;
  TEdit* other = nullptr;
  std::vector<std::string> changes;
};

TEST_F(WidgetEditTest, TypingReplacesTheTextSelectedOnFocus) {
  Focus();
  EXPECT_EQ(edit->SelLength(), 2);
  script->Type("Zażółć gęślą jaźń");
  Run();
  EXPECT_EQ(edit->Text(), "Zażółć gęślą jaźń"_w);
  EXPECT_EQ(edit->CaretPos(), static_cast<int>(edit->Text().size()));
  ASSERT_FALSE(changes.empty());
  // The first keystroke alone replaced both selected characters and fired: "30" became "Z", not
  // "Z30".
  EXPECT_EQ(changes.front(), "Z");
}

TEST_F(WidgetEditTest, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // pressed after focusing "30" (all selected)
    std::string typed;      // then typed
    const char* expected;
  } cases[] = {
      {"Home then type inserts at the start", {vk::Home}, "1", "130"},
      {"End then type appends", {vk::End}, "5", "305"},
      {"Left collapses the selection to its start", {vk::Left}, "7", "730"},
      {"Right then Backspace deletes the last", {vk::Right, vk::Back}, "", "3"},
      {"Home, Delete deletes the first", {vk::Home, vk::Delete}, "", "0"},
      {"Backspace removes the selection", {vk::Back}, "", ""},
      {"Home, Right, Backspace", {vk::Home, vk::Right, vk::Back}, "", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetText("30");
    // The previous case left `edit` focused with its caret moved. Taking the focus away lets
    // Focus() give it back, which selects all of "30" again.
    other->SetFocus();
    Focus();
    for (int key : c.keys) script->Key(key);
    if (!c.typed.empty()) script->Type(c.typed);
    Run();
    EXPECT_EQ(edit->Text(), c.expected);
  }
}

TEST_F(WidgetEditTest, ShiftArrowsSelectAndTypingReplacesTheSelection) {
  Focus();
  script->Key(vk::End);
  // End puts the caret at 2 and Shift+Left selects the "0", so "9" replaces just that.
  script->Key(vk::Left, platform::kModShift);
  script->Type("9");
  Run();
  EXPECT_EQ(edit->Text(), "39");
}

TEST_F(WidgetEditTest, ReadOnlyKeepsItsText) {
  edit->SetReadOnly(true);
  Focus();
  script->Type("abc");
  script->Key(vk::Back);
  script->Key(vk::Delete);
  Run();
  EXPECT_EQ(edit->Text(), "30");
  // Refused keys must not fire OnChange either; the unchanged text alone would not show that.
  EXPECT_TRUE(changes.empty());
}

TEST_F(WidgetEditTest, ClickFocusesAndSelectsAllThenClickPlacesTheCaret) {
  other->SetFocus();
  form->Show();
  script->Click(60, 15);
  script->Type("7");
  Run();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->Text(), "7");
  // A press left of the text in the focused edit puts the caret before it.
  script->Click(11, 15);
  // Had this click selected all like the first, the text would become "1"; a bare caret at 0 gives
  // "17".
  script->Type("1");
  Run();
  EXPECT_EQ(edit->Text(), "17");
}

TEST_F(WidgetEditTest, HeightFollowsTheFontAndTheBorder) {
  edit->Font()->SetName("Arial");
  edit->Font()->SetSize(10);
  const int sunken = edit->Height();
  edit->SetCtl3D(false);
  // The sunken border is two pixels thick and the flat one a single pixel, so top and bottom lose
  // one each.
  EXPECT_EQ(edit->Height(), sunken - 2);
}

TEST_F(WidgetEditTest, FlatEditHasAOnePixelFrameInItsColour) {
  edit->SetCtl3D(false);
  edit->SetColor(clInfoBk);
  form->Show();
  EXPECT_EQ(PixelAt(10, 10), ColorToRgb(clWindowFrame));
  EXPECT_EQ(PixelAt(11, 11), ColorToRgb(clInfoBk));
  edit->SetCtl3D(true);
  EXPECT_EQ(PixelAt(10, 10), ColorToRgb(clBtnShadow));
  EXPECT_EQ(PixelAt(11, 11), ColorToRgb(cl3DDkShadow));
}

}  // namespace
