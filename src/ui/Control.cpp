#include "ui/Control.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/WinControl.h"

namespace {

// Where the control's top-left corner lies on the screen.
TPoint WindowOrigin(const TControl& control) {
  TPoint p{control.Left(), control.Top()};
  for (const TWinControl* parent = control.Parent(); parent != nullptr; parent = parent->Parent()) {
    const TPoint client = parent->ClientOrigin();
    p.x += parent->Left() + client.x;
    p.y += parent->Top() + client.y;
  }
  return p;
}

// A form's own coordinates are those of its client area, as in the class library.
TPoint OwnOrigin(const TControl& control) {
  TPoint p = WindowOrigin(control);
  if (control.IsWindowed()) {
    const TPoint client = static_cast<const TWinControl&>(control).ClientOrigin();
    p.x += client.x;
    p.y += client.y;
  }
  return p;
}

}  // namespace

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
  font_->OnChange = [this] {
    if (!settingParentFont_) parentFont_ = false;
    FontChanged();
    Invalidate();
    if (!IsWindowed()) return;
    auto* self = static_cast<TWinControl*>(this);
    for (TControl* child : self->controls_)
      if (child->parentFont_) child->ParentFontChanged();
  };
}

TControl::~TControl() {
  NotifyDestroying();
  // Bounds still to be worked out stay as they are: the control was never painted with them.
  if (boundsDeferred_ && Application != nullptr) Application->ForgetDeferredBounds(this);
  boundsDeferred_ = false;
  if (Application != nullptr) Application->ControlGone(this);
  if (parent_ != nullptr) {
    // What lay beneath shows where the control was.
    Invalidate();
    if (TForm* form = ParentForm(); form != nullptr) form->ForgetControl(this);
    parent_->RemoveControl(this);
  }
  // The font's handler points at this control.
  font_->OnChange = nullptr;
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  if (parent_ != nullptr) {
    if (TForm* form = ParentForm(); form != nullptr) form->ForgetControl(this);
    if (Application != nullptr) Application->ControlGone(this);
    Invalidate();
    parent_->RemoveControl(this);
    if (auto* oldForm = dynamic_cast<TForm*>(parent_)) oldForm->AdjustSize();
  }
  parent_ = parent;
  if (parent_ == nullptr) return;
  parent_->InsertControl(this);
  if (parentColor_) ParentColorChanged();
  if (parentFont_) ParentFontChanged();
  Invalidate();
  if (align_ != TAlign::alNone) parent_->AlignControls();
  if (auto* form = dynamic_cast<TForm*>(parent_)) form->AdjustSize();
}

void TControl::BringToFront() {
  if (parent_ == nullptr) {
    if (Screen != nullptr)
      if (auto* form = dynamic_cast<TForm*>(this)) Screen->BringFormToFront(form);
    return;
  }
  auto& list = parent_->controls_;
  const auto at = std::find(list.begin(), list.end(), this);
  const bool seen = OverlapsAny(at + 1, std::find_if(at + 1, list.end(), [this](TControl* c) {
                                  return c->IsWindowed() != IsWindowed();
                                }));
  list.erase(at);
  parent_->InsertControl(this, TWinControl::TLayerEnd::Top);
  if (seen) Invalidate();
}

void TControl::SendToBack() {
  if (parent_ == nullptr) return;
  auto& list = parent_->controls_;
  const auto at = std::find(list.begin(), list.end(), this);
  const auto first = std::find_if(list.begin(), at,
                                  [this](TControl* c) { return c->IsWindowed() == IsWindowed(); });
  const bool seen = OverlapsAny(first, at);
  list.erase(at);
  parent_->InsertControl(this, TWinControl::TLayerEnd::Bottom);
  if (seen) InvalidateBox();
}

bool TControl::OverlapsAny(std::vector<TControl*>::const_iterator first,
                           std::vector<TControl*>::const_iterator last) const {
  // Only a sibling that the control now covers, or that now covers it, changes what is seen.
  const TRect bounds = BoundsRect();
  for (auto it = first; it != last; ++it)
    if ((*it)->Visible() && !(*it)->BoundsRect().Intersect(bounds).IsEmpty()) return true;
  return false;
}

TForm* TControl::ParentForm() const {
  const TControl* top = this;
  while (top->parent_ != nullptr) top = top->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

void TControl::DeferBounds() {
  if (boundsDeferred_) return;
  // Without an application nothing would work them out before painting: at once, then.
  if (Application == nullptr) {
    UpdateDeferredBounds();
    return;
  }
  boundsDeferred_ = true;
  Application->DeferBounds(this);
}

void TControl::SettleDeferredBounds() {
  boundsDeferred_ = false;
  if (Application != nullptr) Application->ForgetDeferredBounds(this);
  UpdateDeferredBounds();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Bounds still to be worked out are, first, so that everything they would have caused (the
  // damage, the parent's alignment, OnResize) comes before the new bounds, as it would have
  // without the deferral.
  SettleBounds();
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  if (resized) {
    if (IsWindowed()) static_cast<TWinControl*>(this)->AlignControls();
    Resize();
  }
  if (parent_ == nullptr) return;
  if (align_ != TAlign::alNone) parent_->AlignControls();
  if (auto* form = dynamic_cast<TForm*>(parent_)) form->AdjustSize();
}

void TControl::SetClientWidth(int w) { SetWidth(w + Width() - ClientWidth()); }

void TControl::SetClientHeight(int h) { SetHeight(h + Height() - ClientHeight()); }

void TControl::SetAlign(TAlign align) {
  if (align_ == align) return;
  align_ = align;
  if (parent_ != nullptr) parent_->AlignControls();
}

TPoint TControl::ClientToScreen(TPoint p) const {
  const TPoint o = OwnOrigin(*this);
  return {p.x + o.x, p.y + o.y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  const TPoint o = OwnOrigin(*this);
  return {p.x - o.x, p.y - o.y};
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  Invalidate();
  visible_ = visible;
  if (!visible) LeaveInput();
  VisibleChanged();
  Invalidate();
  if (parent_ == nullptr) return;
  if (align_ != TAlign::alNone) parent_->AlignControls();
  if (auto* form = dynamic_cast<TForm*>(parent_)) form->AdjustSize();
}

void TControl::LeaveInput() {
  if (Application != nullptr) Application->ControlGone(this);
  if (TForm* form = ParentForm(); form != nullptr && form != this) form->ControlHidden(this);
}

bool TControl::Showing() const {
  if (!visible_) return false;
  if (parent_ != nullptr) return parent_->Showing();
  return dynamic_cast<const TForm*>(this) != nullptr;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) LeaveInput();
  EnabledChanged();
  Invalidate();
}

void TControl::SetColor(TColor color) {
  parentColor_ = false;
  StoreColor(color);
}

void TControl::StoreColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Invalidate();
  if (!IsWindowed()) return;
  for (TControl* child : static_cast<TWinControl*>(this)->controls_)
    if (child->parentColor_) child->ParentColorChanged();
}

void TControl::SetParentColor(bool follow) {
  if (parentColor_ == follow) return;
  parentColor_ = follow;
  if (follow && parent_ != nullptr) ParentColorChanged();
}

void TControl::SetParentFont(bool follow) {
  if (parentFont_ == follow) return;
  parentFont_ = follow;
  if (follow && parent_ != nullptr) ParentFontChanged();
}

void TControl::ParentColorChanged() {
  if (parent_ == nullptr) return;
  // SetColor would stop the following; take the colour and pass it on directly.
  StoreColor(parent_->color_);
}

void TControl::ParentFontChanged() {
  if (parent_ == nullptr) return;
  // The font's change handler invalidates and passes the font on to following children.
  settingParentFont_ = true;
  font_->Assign(*parent_->font_);
  settingParentFont_ = false;
}

void TControl::SetCaption(const std::string& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  TextChanged();
  Invalidate();
}

TRect TControl::ScreenBox() const {
  const TPoint at = WindowOrigin(*this);
  TRect box{at.x, at.y, at.x + Width(), at.y + height_};
  // Children are clipped to their form, so nothing beyond it needs painting.
  if (const TForm* form = ParentForm(); form != nullptr && form != this)
    box = box.Intersect(form->BoundsRect());
  return box;
}

namespace {

// The parts of `from` outside `cut`: up to four rectangles, the bands above and below it and
// the pieces left and right of it between them.
void Subtract(const TRect& from, const TRect& cut, std::vector<TRect>& out) {
  const TRect middle = from.Intersect(cut);
  if (middle.IsEmpty()) {
    out.push_back(from);
    return;
  }
  if (from.Top < middle.Top) out.push_back({from.Left, from.Top, from.Right, middle.Top});
  if (middle.Bottom < from.Bottom)
    out.push_back({from.Left, middle.Bottom, from.Right, from.Bottom});
  if (from.Left < middle.Left) out.push_back({from.Left, middle.Top, middle.Left, middle.Bottom});
  if (middle.Right < from.Right)
    out.push_back({middle.Right, middle.Top, from.Right, middle.Bottom});
}

// A control seen through the gaps between many opaque ones would cost more rectangles than
// the pixels it saves; past this many pieces the rest of the box is damaged as it is.
constexpr size_t kMaxVisibleParts = 12;

}  // namespace

void TControl::PaintedParts(std::vector<TRect>& parts) const {
  parts.push_back({0, 0, Width(), height_});
}

void TControl::Invalidate() {
  // What is not on screen damages nothing; it is painted when it is shown.
  if (Application == nullptr || !Showing()) return;
  std::vector<TRect> parts;
  PaintedParts(parts);
  for (const TRect& part : parts) DamageVisible(part);
}

void TControl::InvalidatePart(const TRect& part) {
  if (Application == nullptr || !Showing()) return;
  DamageVisible(part);
}

void TControl::DamageVisible(const TRect& part) {
  SettleBounds();
  const TPoint at = WindowOrigin(*this);
  const TRect box =
      part.Intersect({0, 0, width_, height_}).Offset(at.x, at.y).Intersect(ScreenBox());
  if (box.IsEmpty()) return;
  // Leave out what opaque controls above this one cover, on every level up to the form: a
  // cell's highlight behind its cell shows only as the ring around it, and a control behind a
  // panel changes nothing that can be seen. Windowed siblings lie above graphic ones, and
  // later siblings above earlier ones.
  std::vector<TRect> parts{box};
  std::vector<TRect> next;
  for (const TControl* level = this; level->parent_ != nullptr; level = level->parent_) {
    const std::vector<TControl*>& siblings = level->parent_->controls_;
    auto above = std::find(siblings.begin(), siblings.end(), level);
    if (above == siblings.end()) break;
    for (++above; above != siblings.end(); ++above) {
      const TControl* sibling = *above;
      if (!sibling->visible_ || !sibling->IsOpaque()) continue;
      const TRect cover = sibling->ScreenBox();
      next.clear();
      for (const TRect& piece : parts) Subtract(piece, cover, next);
      if (next.size() > kMaxVisibleParts) break;
      parts.swap(next);
      if (parts.empty()) return;
    }
  }
  for (const TRect& piece : parts) Application->InvalidateRect(piece);
}

void TControl::InvalidateBox() {
  if (Application == nullptr || !Showing()) return;
  Application->InvalidateRect(ScreenBox());
}

void TControl::Repaint() {
  if (Application == nullptr) return;
  Invalidate();
  Application->PaintScreen();
}

void TControl::DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  mouseCaptured_ = true;
  MouseDown(button, shift, x, y);
}

void TControl::DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // As in the class library, the click comes first and the mouse-up after it; a click handler
  // may free the control (closing a form), so look before going on.
  const bool click = mouseCaptured_ && button == TMouseButton::mbLeft && x >= 0 && y >= 0 &&
                     x < ClientWidth() && y < ClientHeight();
  mouseCaptured_ = false;
  const std::weak_ptr<const int> alive = LifeToken();
  if (click) {
    Click();
    if (alive.expired()) return;
  }
  MouseUp(button, shift, x, y);
}

void TControl::DispatchMouseMove(TShiftState shift, int x, int y) { MouseMove(shift, x, y); }

bool TControl::DispatchMouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
  if (OnMouseWheel) {
    bool handled = false;
    OnMouseWheel(this, shift, wheelDelta, {x, y}, handled);
    if (handled) return true;
  }
  return MouseWheel(shift, wheelDelta, {x, y});
}

bool TControl::MouseWheel(TShiftState, int, TPoint) { return false; }

void TControl::PaintTo(TCanvas& canvas) { Paint(canvas); }

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Paint(TCanvas&) {}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

void TGraphicControl::PaintTo(TCanvas& canvas) { Paint(canvas); }

void PaintControlTree(TControl& control, platform::Frame& frame, TPoint origin, const TRect& clip,
                      const std::vector<TRect>& covered) {
  // A control wholly under an opaque one painted later would be painted for nothing.
  for (const TRect& cover : covered)
    if (cover.Intersect(clip) == clip) return;
  TCanvas scratch;
  TCanvas* canvas = control.PaintCanvas();
  if (canvas == nullptr) canvas = &scratch;
  canvas->Bind(&frame, origin, clip);
  canvas->SetCovered(covered);
  control.PaintTo(*canvas);
  canvas->Unbind();
}
