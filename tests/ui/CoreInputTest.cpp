// Input through the real event loop under the scripted backend: hit testing in z-order,
// mouse capture and clicks, focus moved by clicks and Tab, form key events before the focused
// control's, and a modal dialog opened while the focus leaves a control.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "support/TestKit.h"
#include "ui/Control.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/WinControl.h"

namespace {

// A windowed control that takes the focus when clicked, as edits and buttons do.
class FocusBox : public TWinControl {
 public:
  explicit FocusBox(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }
  bool FocusOnClick() const override { return true; }
};

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    form = Application->CreateForm<TForm>();
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetBounds(0, 0, 400, 300);
    form->SetName("form");
  }

  template <class T>
  T* Add(const char* name, int left, int top, int width, int height,
         TWinControl* parent = nullptr) {
    T* c = new T(form);
    c->SetName(name);
    c->SetBounds(left, top, width, height);
    c->SetParent(parent != nullptr ? parent : form);
    Watch(c);
    return c;
  }

  // Logs mouse and focus events as "down W", "up W", "click W", "enter E1", "exit E1".
  void Watch(TControl* c) {
    const std::string name = c->Name();
    c->OnMouseDown = [this, name](TObject*, TMouseButton, TShiftState, int, int) {
      log.push_back("down " + name);
    };
    c->OnMouseUp = [this, name](TObject*, TMouseButton, TShiftState, int, int) {
      log.push_back("up " + name);
    };
    c->OnClick = [this, name](TObject*) { log.push_back("click " + name); };
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      w->OnEnter = [this, name](TObject*) { log.push_back("enter " + name); };
      w->OnExit = [this, name](TObject*) { log.push_back("exit " + name); };
    }
  }

  void Click(int x, int y) {
    log.clear();
    kit.Backend().Click(x, y);
    kit.RunFor(10);
  }

  void Key(int vk, uint32_t modifiers = 0) {
    kit.Backend().Key(vk, modifiers);
    kit.RunFor(10);
  }

  testkit::ScriptedToolkit kit;
  TForm* form = nullptr;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(InputTest, PressGoesToTopmostVisibleEnabledControl) {
  struct Case {
    const char* name;
    std::function<void(TControl* win, TControl* shape, TControl* inner)> setup;
    TPoint at;
    const char* receiver;
  };
  const Case cases[] = {
      {"windowed over graphic, whatever the creation order", nullptr, {60, 60}, "W"},
      {"graphic where nothing covers it", nullptr, {20, 20}, "G"},
      {"hidden windowed control lets the press through",
       [](TControl* w, TControl*, TControl*) { w->Hide(); },
       {60, 60},
       "G"},
      {"disabled windowed control lets the press through",
       [](TControl* w, TControl*, TControl*) { w->SetEnabled(false); },
       {60, 60},
       "G"},
      {"nothing enabled beneath: the form",
       [](TControl* w, TControl* g, TControl*) {
         w->Hide();
         g->SetEnabled(false);
       },
       {60, 60},
       "form"},
      {"graphic child of the windowed control", nullptr, {90, 90}, "C"},
      {"hidden graphic child: its parent",
       [](TControl*, TControl*, TControl* c) { c->Hide(); },
       {90, 90},
       "W"},
      {"outside the child's parent clip", nullptr, {170, 170}, "form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The windowed control is created first, so only the layers put it on top.
    auto* w = Add<TWinControl>("W", 50, 50, 100, 100);
    auto* g = Add<TGraphicControl>("G", 10, 10, 100, 100);
    // The child sticks out of its parent; the part outside is not its.
    auto* inner = Add<TGraphicControl>("C", 30, 30, 150, 150, w);
    Watch(form);
    form->Show();
    if (c.setup) c.setup(w, g, inner);
    Click(c.at.x, c.at.y);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), std::string("down ") + c.receiver);
    form->Hide();
    delete w;
    delete g;
  }
}

TEST_F(InputTest, MouseUpGoesToThePressedControlAndClicksOnlyInside) {
  Add<TWinControl>("W", 50, 50, 100, 100);
  Add<TGraphicControl>("G", 200, 50, 100, 100);
  form->Show();

  Click(60, 60);
  // The click comes before the mouse-up, as in the class library.
  EXPECT_EQ(log, (Log{"down W", "click W", "up W"}));

  log.clear();
  kit.Backend().Press(220, 60);
  kit.Backend().Release(60, 60);  // released over another control
  kit.RunFor(10);
  EXPECT_EQ(log, (Log{"down G", "up G"}));

  log.clear();
  kit.Backend().Click(60, 60, platform::MouseButton::Right);
  kit.RunFor(10);
  EXPECT_EQ(log, (Log{"down W", "up W"}));
}

TEST_F(InputTest, ClicksAndTabMoveTheFocusInTabOrder) {
  auto* e1 = Add<FocusBox>("E1", 10, 10, 50, 20);
  auto* e2 = Add<FocusBox>("E2", 10, 40, 50, 20);
  auto* e3 = Add<FocusBox>("E3", 10, 70, 50, 20);
  auto* noStop = Add<FocusBox>("N", 10, 100, 50, 20);
  noStop->SetTabStop(false);
  auto* hidden = Add<FocusBox>("H", 10, 130, 50, 20);
  hidden->Hide();
  e3->SetTabOrder(0);  // order: E3, E1, E2
  form->Show();
  EXPECT_EQ(form->ActiveControl(), e3);
  EXPECT_EQ(log, (Log{"enter E3"}));

  struct Step {
    std::function<void()> act;
    Log expected;
    TWinControl* focused;
  };
  const Step steps[] = {
      {[&] { Key(vk::Tab); }, {"exit E3", "enter E1"}, e1},
      {[&] { Key(vk::Tab); }, {"exit E1", "enter E2"}, e2},
      {[&] { Key(vk::Tab); }, {"exit E2", "enter E3"}, e3},
      {[&] { Key(vk::Tab, platform::kModShift); }, {"exit E3", "enter E2"}, e2},
      {[&] { Click(20, 15); }, {"exit E2", "enter E1", "down E1", "click E1", "up E1"}, e1},
      {[&] { Click(20, 105); }, {"exit E1", "enter N", "down N", "click N", "up N"}, noStop},
      {[&] { Key(vk::Tab); }, {"exit N", "enter E3"}, e3},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    log.clear();
    steps[i].act();
    EXPECT_EQ(log, steps[i].expected);
    EXPECT_EQ(form->ActiveControl(), steps[i].focused);
    EXPECT_TRUE(steps[i].focused->Focused());
  }
}

TEST_F(InputTest, FormSeesKeysFirstAndCanSwallowThem) {
  auto* e1 = Add<FocusBox>("E1", 10, 10, 50, 20);
  Add<FocusBox>("E2", 10, 40, 50, 20);
  bool swallowTab = false;
  form->OnKeyDown = [&](TObject*, int& key, TShiftState) {
    log.push_back("form down " + std::to_string(key));
    if (key == 'A' || (key == vk::Tab && swallowTab)) key = 0;
  };
  form->OnKeyUp = [&](TObject*, int& key, TShiftState) {
    log.push_back("form up " + std::to_string(key));
  };
  e1->OnKeyDown = [&](TObject*, int& key, TShiftState) {
    log.push_back("E1 down " + std::to_string(key));
  };
  e1->OnKeyUp = [&](TObject*, int& key, TShiftState) {
    log.push_back("E1 up " + std::to_string(key));
  };
  form->Show();

  log.clear();
  Key('A');
  EXPECT_EQ(log, (Log{"form down 65", "form up 65", "E1 up 65"}));

  log.clear();
  Key('B');
  EXPECT_EQ(log, (Log{"form down 66", "E1 down 66", "form up 66", "E1 up 66"}));

  // Tab still reaches both handlers; zeroed by the form it moves nothing.
  swallowTab = true;
  log.clear();
  Key(vk::Tab);
  EXPECT_EQ(log, (Log{"form down 9", "form up 9", "E1 up 9"}));
  EXPECT_EQ(form->ActiveControl(), e1);

  // Not swallowed, it moves the focus on key down; the key-up reaches the form.
  swallowTab = false;
  log.clear();
  Key(vk::Tab);
  EXPECT_EQ(log, (Log{"form down 9", "E1 down 9", "exit E1", "enter E2", "form up 9"}));
}

// A value checked when the focus leaves an edit is reported in a modal dialog; the dialog runs
// its own loop in the middle of the focus change, and the focus ends where the handler wants.
TEST_F(InputTest, ModalDialogFromOnExit) {
  struct Case {
    const char* name;
    bool keepFocus;  // the handler puts the focus back, as a rejected value does
    bool byClick;
    const char* focusedAfter;
    Log expected;
  };
  const Case cases[] = {
      {"Tab, focus moves on", false, false, "E2", {"exit E1", "dialog", "enter E2"}},
      {"Tab, focus put back", true, false, "E1", {"exit E1", "dialog", "enter E1"}},
      // The press that opened the dialog does not come back to the control afterwards.
      {"click, focus moves on", false, true, "E2", {"exit E1", "dialog", "enter E2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* e1 = Add<FocusBox>("E1", 10, 10, 50, 20);
    auto* e2 = Add<FocusBox>("E2", 10, 40, 50, 20);
    TModalResult answer = mrNone;
    e1->OnExit = [&](TObject*) {
      log.push_back("exit E1");
      answer = MessageDlg("Nieprawidłowa wartość"_w, TMsgDlgType::mtError, mbCancel);
      log.push_back("dialog");
      if (c.keepFocus) e1->SetFocus();
    };
    form->Show();
    log.clear();
    if (c.byClick)
      kit.Backend().Click(20, 45);
    else
      kit.Backend().Key(vk::Tab);
    kit.Backend().AnswerDialog("Anuluj");
    kit.RunFor(10);
    EXPECT_EQ(answer, mrCancel);
    EXPECT_EQ(log, c.expected);
    ASSERT_NE(form->ActiveControl(), nullptr);
    EXPECT_EQ(form->ActiveControl()->Name(), c.focusedAfter);
    EXPECT_EQ(Screen->ModalForm(), nullptr);
    form->Hide();
    delete e1;
    delete e2;
  }
}

}  // namespace
