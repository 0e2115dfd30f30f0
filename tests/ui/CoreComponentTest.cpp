// Components and controls without input: who frees what (owner and parent, whichever goes
// first), the two z-order layers of a parent, and colour and font that follow the parent.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TestKit.h"
#include "ui/Control.h"
#include "ui/Form.h"
#include "ui/WinControl.h"

namespace {

int gDestroyed = 0;

class CountedWin : public TWinControl {
 public:
  explicit CountedWin(TComponent* owner) : TWinControl(owner) {}
  ~CountedWin() override { ++gDestroyed; }
  std::string ClassName() const override { return "CountedWin"; }
};

class CountedGraphic : public TGraphicControl {
 public:
  explicit CountedGraphic(TComponent* owner) : TGraphicControl(owner) {}
  ~CountedGraphic() override { ++gDestroyed; }
};

// An owner A (a plain component) owns a panel P and its child C; P parents C. A second child D
// is owned by P itself. Every order of freeing must destroy each object exactly once.
struct Tree {
  TComponent* owner;
  CountedWin* panel;
  CountedGraphic* child;
  CountedWin* ownedByPanel;
};

Tree MakeTree() {
  Tree t;
  t.owner = new TComponent(nullptr);
  t.panel = new CountedWin(t.owner);
  t.child = new CountedGraphic(t.owner);
  t.child->SetParent(t.panel);
  t.ownedByPanel = new CountedWin(t.panel);
  return t;
}

TEST(CoreComponent, OwnerAndParentFreeEachObjectOnceInAnyOrder) {
  struct Case {
    const char* name;
    std::function<void(Tree&)> free;
  };
  const Case cases[] = {
      {"owner first", [](Tree& t) { delete t.owner; }},
      {"parent first, then owner",
       [](Tree& t) {
         delete t.panel;
         EXPECT_EQ(t.owner->ComponentCount(), 0);
         delete t.owner;
       }},
      {"child first, then parent, then owner",
       [](Tree& t) {
         delete t.child;
         EXPECT_EQ(t.panel->ControlCount(), 0);
         EXPECT_EQ(t.owner->ComponentCount(), 1);
         delete t.panel;
         delete t.owner;
       }},
      {"owned child reparented away before the owner goes",
       [](Tree& t) {
         t.child->SetParent(nullptr);
         delete t.panel;
         EXPECT_EQ(t.owner->ComponentCount(), 1);
         delete t.owner;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gDestroyed = 0;
    Tree t = MakeTree();
    c.free(t);
    EXPECT_EQ(gDestroyed, 3);
  }
}

TEST(CoreComponent, NamesTagsAndOwnership) {
  TComponent owner(nullptr);
  auto* a = new CountedWin(&owner);
  a->SetName("EPoziom");
  a->SetTag(7);
  auto* b = new CountedWin(&owner);
  EXPECT_EQ(owner.FindComponent("EPoziom"), a);
  EXPECT_EQ(owner.FindComponent("nothing"), nullptr);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  EXPECT_EQ(a->Tag(), 7);
  EXPECT_EQ(a->ClassName(), "CountedWin");
  EXPECT_EQ(static_cast<TControl*>(b)->ClassName(), "CountedWin");

  TComponent other(nullptr);
  other.InsertComponent(a);
  EXPECT_EQ(a->Owner(), &other);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(other.ComponentCount(), 1);

  bool notified = false;
  b->OnDestroy = [&](TObject* sender) { notified = sender == b; };
  gDestroyed = 0;
  owner.DestroyComponents();
  EXPECT_TRUE(notified);
  EXPECT_EQ(gDestroyed, 1);
}

// Graphic controls always lie beneath windowed ones of the same parent; BringToFront and
// SendToBack reorder only within a layer.
TEST(CoreComponent, GraphicControlsStayBeneathWindowedOnes) {
  testkit::ScriptedToolkit kit;
  CountedWin parent(nullptr);
  auto* w1 = new CountedWin(&parent);
  auto* g1 = new CountedGraphic(&parent);
  auto* w2 = new CountedWin(&parent);
  auto* g2 = new CountedGraphic(&parent);
  for (TControl* c : std::vector<TControl*>{w1, g1, w2, g2}) c->SetParent(&parent);

  auto order = [&] {
    std::vector<TControl*> v;
    v.reserve(static_cast<size_t>(parent.ControlCount()));
    for (int i = 0; i < parent.ControlCount(); ++i) v.push_back(parent.Controls(i));
    return v;
  };
  EXPECT_EQ(order(), (std::vector<TControl*>{g1, g2, w1, w2}));
  g1->BringToFront();
  EXPECT_EQ(order(), (std::vector<TControl*>{g2, g1, w1, w2}));
  w2->SendToBack();
  EXPECT_EQ(order(), (std::vector<TControl*>{g2, g1, w2, w1}));
  w1->SendToBack();
  g2->BringToFront();
  EXPECT_EQ(order(), (std::vector<TControl*>{g1, g2, w1, w2}));
}

TEST(CoreComponent, ColourAndFontFollowTheParentUntilSet) {
  testkit::ScriptedToolkit kit;
  CountedWin outer(nullptr);
  outer.SetColor(clYellow);
  outer.Font()->SetName("Arial");
  auto* inner = new CountedWin(&outer);
  inner->SetParent(&outer);
  auto* leaf = new CountedGraphic(&outer);
  leaf->SetParent(inner);

  // Taken on parenting, through two levels.
  EXPECT_EQ(inner->Color(), clYellow);
  EXPECT_EQ(leaf->Color(), clYellow);
  EXPECT_EQ(leaf->Font()->Name(), "Arial");

  // Later changes reach every control that still follows.
  outer.SetColor(clRed);
  outer.Font()->SetSize(14);
  EXPECT_EQ(leaf->Color(), clRed);
  EXPECT_EQ(leaf->Font()->Size(), 14);
  EXPECT_TRUE(leaf->ParentColor());
  EXPECT_TRUE(leaf->ParentFont());

  // A control given its own colour or font stops following, and so do its own children
  // follow it instead.
  inner->SetColor(clBlue);
  inner->Font()->SetStyle({fsBold});
  outer.SetColor(clGreen);
  outer.Font()->SetSize(20);
  EXPECT_EQ(inner->Color(), clBlue);
  EXPECT_FALSE(inner->ParentColor());
  EXPECT_FALSE(inner->ParentFont());
  EXPECT_EQ(inner->Font()->Size(), 14);
  EXPECT_EQ(leaf->Color(), clBlue);
  EXPECT_TRUE(leaf->Font()->Style().Contains(fsBold));

  // Following again takes the parent's current values.
  inner->SetParentColor(true);
  inner->SetParentFont(true);
  EXPECT_EQ(inner->Color(), clGreen);
  EXPECT_EQ(leaf->Color(), clGreen);
  EXPECT_EQ(leaf->Font()->Size(), 20);
}

}  // namespace
