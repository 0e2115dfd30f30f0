/*
 * Manages a control's children: their stacking, tab order, layout, hit testing and painting. One
 * list, controls_, drives it all, and it must keep graphic controls ahead of windowed ones, since
 * painting walks it forwards and hit testing backwards. Tab order is separate, held as a number in
 * each windowed child and renumbered by the parent. Focus is not stored here but asked of the
 * parent form, and keyboard and focus events enter through the Dispatch methods, which lead to
 * overridable handlers and then the event fields.
 */
#include "ui/WinControl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/Application.h"
#include "ui/Form.h"

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  NotifyDestroying();
  // The focus and the mouse must not point into what goes now.
  if (Application != nullptr) Application->ControlGone(this);
  if (TForm* form = ParentForm(); form != nullptr && form != this) form->ForgetControl(this);
  // Each child takes itself out of the list (and out of its owner's) as it goes.
  while (!controls_.empty()) delete controls_.back();
}

void TWinControl::InsertControl(TControl* control, TLayerEnd end) {
  // Graphic controls occupy the front of the list, windowed controls the rest.
  const auto firstWindowed =
      std::find_if(controls_.begin(), controls_.end(), [](TControl* c) { return c->IsWindowed(); });
  if (control->IsWindowed()) {
    if (end == TLayerEnd::Top)
      controls_.push_back(control);
    else
      controls_.insert(firstWindowed, control);
  } else {
    if (end == TLayerEnd::Top)
      controls_.insert(firstWindowed, control);
    else
      controls_.insert(controls_.begin(), control);
  }
  // A control that already has an order of 0 or more, such as one set before it had a parent,
  // keeps it.
  if (auto* win = dynamic_cast<TWinControl*>(control); win != nullptr && win->tabOrder_ < 0) {
    // A new windowed child comes last in the tab order.
    int last = -1;
    // The new control is already in the list, so it is left out of the search for the highest
    // order. Siblings at 0 and 1 give it 2, and a first child gets 0.
    for (TWinControl* sibling : TabList())
      if (sibling != win) last = std::max(last, sibling->tabOrder_);
    win->tabOrder_ = last + 1;
  }
}

void TWinControl::RemoveControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  if (auto* win = dynamic_cast<TWinControl*>(control); win != nullptr) {
    // Back to unset, so that a later InsertControl places it last among its new siblings. It has
    // left controls_ by now, so the renumbering closes the gap it leaves.
    win->tabOrder_ = -1;
    RenumberTabs(nullptr, 0);
  }
}

std::vector<TWinControl*> TWinControl::TabList() const {
  std::vector<TWinControl*> list;
  for (TControl* c : controls_)
    if (c->IsWindowed()) list.push_back(static_cast<TWinControl*>(c));
  // A stable sort lets children with equal orders keep their painting order.
  std::stable_sort(list.begin(), list.end(), [](const TWinControl* a, const TWinControl* b) {
    return a->tabOrder_ < b->tabOrder_;
  });
  return list;
}

// Rewrites the orders as 0, 1, 2 and so on, first placing moved at the wanted index if one is
// given. Moving A to 5 in A, B, C leaves B and C, clamps 5 to 2, and ends as B 0, C 1, A 2. With a
// null moved it only closes gaps.
void TWinControl::RenumberTabs(TWinControl* moved, int order) {
  std::vector<TWinControl*> list = TabList();
  if (moved != nullptr) {
    list.erase(std::remove(list.begin(), list.end(), moved), list.end());
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, moved);
  }
  for (size_t i = 0; i < list.size(); ++i) list[i]->tabOrder_ = static_cast<int>(i);
}

void TWinControl::SetTabOrder(int order) {
  if (Parent() == nullptr) {
    // Without siblings to number against, the value is stored unchecked.
    tabOrder_ = order;
    return;
  }
  Parent()->RenumberTabs(this, order);
}

TControl* TWinControl::ControlAtPos(TPoint p) {
  if (p.x < 0 || p.y < 0 || p.x >= Width() || p.y >= Height()) return nullptr;
  const TRect area = ChildArea();
  if (area.Contains(p)) {
    const TPoint origin = ClientOrigin();
    // Two shifts lead to the child's own coordinates. With the client origin at (2, 20) and a
    // child at (10, 10), the point (15, 35) becomes (13, 15) and then (3, 5).
    const TPoint inClient{p.x - origin.x, p.y - origin.y};
    // Topmost first: the end of the list is the top of the windowed layer.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
      TControl* child = *it;
      // Hidden and disabled children are passed over, so the point goes to whatever lies beneath
      // them, or in the end to this control.
      if (!child->Visible() || !child->Enabled()) continue;
      if (!child->BoundsRect().Contains(inClient)) continue;
      const TPoint inChild{inClient.x - child->Left(), inClient.y - child->Top()};
      if (child->IsWindowed()) return static_cast<TWinControl*>(child)->ControlAtPos(inChild);
      return child;
    }
  }
  return this;
}

bool TWinControl::CanFocus() const {
  if (!Showing()) return false;
  // The walk starts at this control and goes up through every parent, so one disabled container
  // keeps all it holds from taking the focus. A form itself is refused below.
  for (const TControl* c = this; c != nullptr; c = c->Parent())
    if (!c->Enabled()) return false;
  return dynamic_cast<const TForm*>(this) == nullptr;
}

bool TWinControl::Focused() const {
  const TForm* form = ParentForm();
  return form != nullptr && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  // Only passes the request on; CanFocus is not consulted here.
  if (TForm* form = ParentForm(); form != nullptr && form != this) form->SetActiveControl(this);
}

// Public entry points to the protected virtual handlers. Keys travel by reference all the way to
// the event, so a change made by a handler reaches the caller.
void TWinControl::DispatchKeyDown(int& key, TShiftState shift) { KeyDown(key, shift); }

void TWinControl::DispatchKeyUp(int& key, TShiftState shift) { KeyUp(key, shift); }

void TWinControl::DispatchKeyPress(char& key) { KeyPress(key); }

void TWinControl::DispatchEnter() { DoEnter(); }

void TWinControl::DispatchExit() { DoExit(); }

// The base handlers do nothing but fire the event, so an override that leaves out the base call
// also silences the event.
void TWinControl::KeyDown(int& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(int& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::AlignControls() {
  // Moving a child can lead back here; the flag turns such a nested call into a no-op.
  if (aligning_) return;
  aligning_ = true;
  TRect rest = ClientRect();
  // Children are placed relative to the client area, so the free rectangle starts at 0, 0.
  rest = {0, 0, rest.Width(), rest.Height()};
  // The class library's order: top, bottom, left, right, then the client filler.
  constexpr TAlign kOrder[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight,
                               TAlign::alClient};
  // A copy, so the loops stay valid if controls_ changes while children are being moved.
  const std::vector<TControl*> children = controls_;
  for (TAlign align : kOrder) {
    for (TControl* c : children) {
      if (c->Align() != align || !c->Visible()) continue;
      switch (align) {
        case TAlign::alTop:
          c->SetBounds(rest.Left, rest.Top, rest.Width(), c->Height());
          // The height is read again after SetBounds, so the strip taken is what the child really
          // ended up with. In a 200 by 100 client, a top child 20 high and a left child 50 wide
          // leave {50, 20, 200, 100} for the filler.
          rest.Top += c->Height();
          break;
        case TAlign::alBottom:
          c->SetBounds(rest.Left, rest.Bottom - c->Height(), rest.Width(), c->Height());
          rest.Bottom -= c->Height();
          break;
        case TAlign::alLeft:
          c->SetBounds(rest.Left, rest.Top, c->Width(), rest.Height());
          rest.Left += c->Width();
          break;
        case TAlign::alRight:
          c->SetBounds(rest.Right - c->Width(), rest.Top, c->Width(), rest.Height());
          rest.Right -= c->Width();
          break;
        case TAlign::alClient:
          // The filler takes nothing from rest, so several such children get the same rectangle
          // and overlap.
          c->SetBounds(rest.Left, rest.Top, rest.Width(), rest.Height());
          break;
        case TAlign::alNone:
          break;
      }
      // Children larger than the space left would turn rest inside out; it is held at zero size so
      // later ones never get a negative width or height.
      if (rest.Right < rest.Left) rest.Right = rest.Left;
      if (rest.Bottom < rest.Top) rest.Bottom = rest.Top;
    }
  }
  aligning_ = false;
}

void TWinControl::Paint(TCanvas& canvas) {
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect({0, 0, Width(), Height()});
}

namespace {

// The part of `cover` within `clip`, added to `covers` when there is one.
void AddCover(std::vector<TRect>& covers, const TRect& cover, const TRect& clip) {
  const TRect part = cover.Intersect(clip);
  if (!part.IsEmpty()) covers.push_back(part);
}

}  // namespace

void TWinControl::PaintTo(TCanvas& canvas) {
  platform::Frame* frame = canvas.BoundFrame();
  // With no bound frame only this control's own face is painted, not its children.
  if (frame == nullptr || controls_.empty()) {
    Paint(canvas);
    return;
  }
  const TPoint origin = canvas.Origin();
  // From here on, rectangles are in frame coordinates, and the clip is moved by the origin to
  // match.
  const TRect area = ChildArea()
                         .Offset(origin.x, origin.y)
                         .Intersect(canvas.ClipRect().Offset(origin.x, origin.y));
  const TPoint client = ClientOrigin();
  const auto originOf = [&](const TControl* child) {
    return TPoint{origin.x + client.x + child->Left(), origin.y + client.y + child->Top()};
  };
  const auto clipOf = [&](const TControl* child) {
    const TPoint at = originOf(child);
    return TRect{at.x, at.y, at.x + child->Width(), at.y + child->Height()}.Intersect(area);
  };
  // What covers this control covers its children too; and the visible opaque children cover
  // what they paint over of this control and of the siblings beneath them.
  const std::vector<TRect> inherited = canvas.Covered();
  // The index is kept with each rectangle so the loop below can tell which children lie above a
  // given one.
  std::vector<std::pair<size_t, TRect>> opaque;
  std::vector<TRect> covers = inherited;
  if (!area.IsEmpty())
    for (size_t i = 0; i < controls_.size(); ++i) {
      const TControl* child = controls_[i];
      if (!child->Visible() || !child->IsOpaque()) continue;
      const TRect clip = clipOf(child);
      if (clip.IsEmpty()) continue;
      opaque.emplace_back(i, clip);
      covers.push_back(clip);
    }
  canvas.SetCovered(covers);
  Paint(canvas);
  // Restored before the early return, so the canvas keeps the covers it arrived with.
  canvas.SetCovered(inherited);
  if (area.IsEmpty()) return;
  // The list is already in painting order: graphic controls first, then windowed ones.
  for (size_t i = 0; i < controls_.size(); ++i) {
    TControl* child = controls_[i];
    if (!child->Visible()) continue;
    const TRect clip = clipOf(child);
    if (clip.IsEmpty()) continue;
    covers.clear();
    for (const TRect& cover : inherited) AddCover(covers, cover, clip);
    for (const auto& [index, cover] : opaque)
      if (index > i) AddCover(covers, cover, clip);
    PaintControlTree(*child, *frame, originOf(child), clip, covers);
  }
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
}
