// The drop-down list and its popup through clicks and keys.

#include "WidgetFixture.h"
#include "base/Cp1250.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Timer.h"

namespace {

class WidgetComboBoxTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    combo = Make<TComboBox>(20, 20, 100, 24);
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* item : {"wolne", "normalne", "szybkie"}) combo->Items()->Add(item);
    combo->SetItemIndex(1);
    combo->OnChange = [this](TObject*) { ++changes; };
    edit = Make<TEdit>(200, 20, 80, 0);
    form->Show();
  }
  // Runs `action` once from the popup's own loop, 10 ms after the list opened.
  void WhenOpen(const std::function<void()>& action) {
    auto* timer = new TTimer(form);
    timer->SetInterval(10);
    timer->OnTimer = [this, timer, action](TObject*) {
      if (!combo->DroppedDown()) return;
      timer->SetEnabled(false);
      action();
    };
  }
  // The centre of item i while the list is open.
  TPoint ItemCentre(int i) {
    const TRect r = combo->ItemScreenRect(i);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  TComboBox* combo = nullptr;
  TEdit* edit = nullptr;
  int changes = 0;
};

TEST_F(WidgetComboBoxTest, TextIsTheChosenItemAndHeightFollowsTheFont) {
  EXPECT_EQ(combo->Text(), "normalne");
  EXPECT_EQ(combo->Height(), combo->ItemHeight() + 6);
  combo->SetItemIndex(-1);
  EXPECT_EQ(combo->Text(), "");
  combo->SetText("SZYBKIE");
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "szybkie");
  combo->Items()->Clear();
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  EXPECT_EQ(changes, 0);  // choices made by code fire nothing
}

TEST_F(WidgetComboBoxTest, ClickOpensThePopupBelowAndAClickOnAnItemChoosesIt) {
  TRect listRect;
  bool sawOpen = false;
  combo->OnDropDown = [&](TObject*) { sawOpen = true; };
  // The list's geometry is known once it is open, so the second click is queued from the
  // popup's own loop.
  WhenOpen([&] {
    listRect = combo->DropDownRect();
    const TPoint p = ItemCentre(2);
    script->Click(p.x, p.y);
  });
  script->Click(60, 30);
  script->Wait(50);
  Run();
  EXPECT_TRUE(sawOpen);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(listRect.Left, 20);
  EXPECT_EQ(listRect.Top, 20 + combo->Height());
  EXPECT_EQ(listRect.Height(), 3 * combo->ItemHeight() + 2);
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "szybkie");
  EXPECT_EQ(changes, 1);
}

TEST_F(WidgetComboBoxTest, ArrowsAndEnterInThePopupAndEscCancels) {
  script->Click(60, 30);
  script->Key(vk::Down);
  script->Key(vk::Return);
  Run();
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
  script->Click(60, 30);
  script->Key(vk::Up);
  script->Key(vk::Up);
  script->Key(vk::Escape);
  Run();
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(WidgetComboBoxTest, PressOutsideClosesUnchangedAndThePopupTakesThatPress) {
  script->Click(60, 30);
  script->Click(240, 30);  // on the edit, outside the list
  Run();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(edit->Focused());
  EXPECT_TRUE(combo->Focused());
}

TEST_F(WidgetComboBoxTest, ClosedListStepsWithArrowKeys) {
  combo->SetFocus();
  struct Case {
    int key;
    int index;
  } cases[] = {{vk::Down, 2}, {vk::Down, 2}, {vk::Up, 1}, {vk::Home, 0}, {vk::End, 2}};
  int expectedChanges = 0;
  int previous = combo->ItemIndex();
  for (const Case& c : cases) {
    script->Key(c.key);
    Run();
    EXPECT_EQ(combo->ItemIndex(), c.index) << c.key;
    if (c.index != previous) ++expectedChanges;
    previous = c.index;
  }
  EXPECT_EQ(changes, expectedChanges);
}

TEST_F(WidgetComboBoxTest, PopupIsPaintedOverTheForm) {
  bool checked = false;
  WhenOpen([&] {
    checked = true;
    const TRect r = combo->ItemScreenRect(1);
    // The highlighted item (the chosen one) is drawn in the highlight colour.
    EXPECT_EQ(PixelAt(r.Left + 1, r.Top + 1), ColorToRgb(clHighlight));
    const TRect other = combo->ItemScreenRect(0);
    EXPECT_EQ(PixelAt(other.Right - 2, other.Top + 1), ColorToRgb(clWindow));
    script->Key(vk::Escape);
  });
  script->Click(60, 30);
  script->Wait(50);
  Run();
  EXPECT_TRUE(checked);
  EXPECT_FALSE(combo->DroppedDown());
}

}  // namespace
