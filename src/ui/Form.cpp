#include "ui/Form.h"

#include <algorithm>
#include <exception>

#include "platform/Platform.h"
#include "ui/Application.h"

namespace {

// Paint draws one pixel line for each pair in its colour table, so this width and that table must
// change together.
constexpr int kFrameWidth = 3;
constexpr int kCaptionHeight = 18;
constexpr int kToolCaptionHeight = 15;

// True also when both are the same control; a null `inner` gives false.
bool Contains(const TControl* outer, const TControl* inner) {
  for (const TControl* c = inner; c != nullptr; c = c->Parent())
    if (c == outer) return true;
  return false;
}

bool EnabledChain(const TControl* control) {
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (!c->Enabled()) return false;
  return true;
}

// Windowed controls of a container in tab order, depth first, as Tab walks them.
void CollectTabStops(const TWinControl* container, std::vector<TWinControl*>& out) {
  std::vector<TWinControl*> children;
  for (int i = 0; i < container->ControlCount(); ++i)
    if (container->Controls(i)->IsWindowed())
      children.push_back(static_cast<TWinControl*>(container->Controls(i)));
  // Stable, so that children with equal TabOrder keep their order in Controls.
  std::stable_sort(
      children.begin(), children.end(),
      [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TWinControl* child : children) {
    // A hidden or disabled container drops its whole subtree, while one that is merely no tab stop
    // is still walked into.
    if (!child->Visible() || !child->Enabled()) continue;
    if (child->TabStop() && child->CanFocus()) out.push_back(child);
    CollectTabStops(child, out);
  }
}

// The first showing, enabled control under `container` that answers `test`.
template <class Test>
TWinControl* FindWindowed(const TWinControl* container, Test test) {
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* c = container->Controls(i);
    if (!c->IsWindowed() || !c->Visible() || !c->Enabled()) continue;
    auto* win = static_cast<TWinControl*>(c);
    // A parent is tested before its children and siblings in Controls order, not tab order, so the
    // earliest match wins when several would answer.
    if (test(win)) return win;
    if (TWinControl* inner = FindWindowed(win, test); inner != nullptr) return inner;
  }
  return nullptr;
}

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  SetParentColor(false);
  SetParentFont(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  if (Screen != nullptr) Screen->AddForm(this);
}

TForm::~TForm() {
  NotifyDestroying();
  if (Application != nullptr) Application->ControlGone(this);
  if (Screen != nullptr) Screen->RemoveForm(this);
  activeControl_ = nullptr;
  entered_ = nullptr;
}

int TForm::FrameWidth() const { return borderStyle_ == TFormBorderStyle::bsNone ? 0 : kFrameWidth; }

int TForm::CaptionHeight() const {
  switch (borderStyle_) {
    case TFormBorderStyle::bsNone:
      return 0;
    case TFormBorderStyle::bsToolWindow:
      return kToolCaptionHeight;
    default:
      return kCaptionHeight;
  }
}

// In its own coordinates, so it starts at 0, 0. With an 18 pixel caption and no border width, a
// 320 x 240 form has a client area of 314 x 216. Clamped at zero for forms smaller than their
// frame.
TRect TForm::ClientRect() const {
  const int w = Width() - 2 * (FrameWidth() + borderWidth_);
  const int h = Height() - 2 * (FrameWidth() + borderWidth_) - CaptionHeight();
  return {0, 0, std::max(w, 0), std::max(h, 0)};
}

TPoint TForm::ClientOrigin() const {
  return {FrameWidth() + borderWidth_, FrameWidth() + CaptionHeight() + borderWidth_};
}

// The inverse of ClientRect: it adds the same frame and border that ClientRect takes off, so the
// two must stay in step.
void TForm::SetClientWidth(int w) { SetWidth(w + 2 * (FrameWidth() + borderWidth_)); }

void TForm::SetClientHeight(int h) {
  SetHeight(h + 2 * (FrameWidth() + borderWidth_) + CaptionHeight());
}

void TForm::Show() {
  if (Visible()) {
    BringToFront();
    return;
  }
  SetVisible(true);
}

void TForm::Hide() { SetVisible(false); }

void TForm::VisibleChanged() {
  if (Visible()) {
    if (Screen != nullptr) Screen->BringFormToFront(this);
    ApplyPlacement();
    const std::weak_ptr<const int> alive = LifeToken();
    if (TNotifyEvent handler = OnShow) handler(this);
    if (alive.expired() || !Visible()) return;
    // The control that had the focus keeps it; otherwise the first tab stop gets it.
    if (activeControl_ == nullptr || !activeControl_->CanFocus()) {
      activeControl_ = nullptr;
      SelectNext(TabStep::Forward);
    }
    SyncFocus();
  } else {
    if (TNotifyEvent handler = OnHide) handler(this);
  }
}

void TForm::ApplyPlacement() {
  if (Screen == nullptr) return;
  if (windowState_ == TWindowState::wsMaximized) {
    SetBounds(0, 0, Screen->Width(), Screen->Height());
    return;
  }
  // Both positions centre on the screen: 320 x 240 on 1024 x 768 lands at 352, 264. A form larger
  // than the screen gets a negative origin and overhangs both sides equally.
  if (position_ == TPosition::poScreenCenter || position_ == TPosition::poMainFormCenter)
    SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(),
              Height());
}

TModalResult TForm::ShowModal() {
  const std::weak_ptr<const int> alive = LifeToken();
  // Set before the form is shown, so that a Close called from OnShow only records a result for the
  // loop, and a result left by an earlier showing cannot end this one.
  modal_ = true;
  modalResult_ = mrNone;
  if (Application != nullptr) Application->BeginModal(this);
  // An exception from a handler (showing, closing, any event of the loop) ends the showing:
  // the form stops being modal, so that the caller can close it normally, and the loop that
  // called it gets its input back.
  struct ModalGuard {
    TForm* form;
    std::weak_ptr<const int> alive;
    int exceptions = std::uncaught_exceptions();
    ~ModalGuard() {
      // Compared with the count at entry, not with zero, so that a form shown while another
      // exception is already unwinding still takes the normal way out.
      if (std::uncaught_exceptions() == exceptions || alive.expired()) return;
      form->modal_ = false;
      if (Application != nullptr) Application->EndModal(form);
    }
  } guard{this, alive};
  if (Visible())
    BringToFront();
  else
    SetVisible(true);
  while (!alive.expired() && Application != nullptr) {
    // Without a backend no input can ever end the showing.
    if ((Application->Terminated() || !platform::HasBackend()) && modalResult_ == mrNone) Close();
    if (modalResult_ != mrNone) {
      CloseModal();
      if (alive.expired()) break;
      // Still set means the close was accepted; CloseModal puts back mrNone when a handler refused
      // it.
      if (modalResult_ != mrNone) break;
      // A form that refuses to close still ends when the program quits, so nothing waits
      // forever for a window nobody can answer.
      if (Application->Terminated() || !platform::HasBackend()) {
        modalResult_ = mrCancel;
        break;
      }
      continue;
    }
    Application->HandleMessage();
  }
  if (alive.expired()) return mrCancel;
  SetVisible(false);
  modal_ = false;
  if (Application != nullptr) Application->EndModal(this);
  // Released only after the modal state has ended, since CloseModal merely notes the wish while
  // the loop is still running on this form.
  if (releasePending_ && Application != nullptr) Application->ReleaseForm(this);
  return modalResult_;
}

void TForm::SetModalResult(TModalResult result) { modalResult_ = result; }

// Asks the handlers whether the result may end the showing. Resetting modalResult_ to mrNone is
// how a refusal reaches the loop in ShowModal; the form is not hidden here.
void TForm::CloseModal() {
  bool canClose = true;
  if (TCloseQueryEvent handler = OnCloseQuery) handler(this, canClose);
  if (!canClose) {
    modalResult_ = mrNone;
    return;
  }
  TCloseAction action = TCloseAction::caHide;
  if (TCloseEvent handler = OnClose) handler(this, action);
  if (action == TCloseAction::caNone) modalResult_ = mrNone;
  if (action == TCloseAction::caFree) releasePending_ = true;
}

void TForm::Close() {
  // A result already chosen, such as by a button, is kept; only an unset one becomes mrCancel.
  if (modal_) {
    // The modal loop asks OnCloseQuery and OnClose when it sees the result.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    return;
  }
  bool canClose = true;
  if (TCloseQueryEvent handler = OnCloseQuery) handler(this, canClose);
  if (!canClose) return;
  TCloseAction action = TCloseAction::caHide;
  const std::weak_ptr<const int> alive = LifeToken();
  if (TCloseEvent handler = OnClose) handler(this, action);
  if (alive.expired()) return;
  switch (action) {
    case TCloseAction::caNone:
      return;
    case TCloseAction::caFree:
      Hide();
      Release();
      return;
    case TCloseAction::caHide:
    case TCloseAction::caMinimize:
      Hide();
      return;
  }
}

void TForm::Release() {
  if (Application != nullptr) Application->ReleaseForm(this);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (borderStyle_ == style) return;
  borderStyle_ = style;
  Invalidate();
  AlignControls();
  AdjustSize();
}

void TForm::SetBorderWidth(int width) {
  width = std::max(width, 0);
  if (borderWidth_ == width) return;
  borderWidth_ = width;
  Invalidate();
  AlignControls();
  AdjustSize();
}

void TForm::SetWindowState(TWindowState state) {
  if (windowState_ == state) return;
  // Saved only when leaving the normal state, so a change between two other states does not
  // overwrite the bounds to return to.
  if (windowState_ == TWindowState::wsNormal) restoreBounds_ = BoundsRect();
  windowState_ = state;
  if (state == TWindowState::wsMaximized && Screen != nullptr)
    SetBounds(0, 0, Screen->Width(), Screen->Height());
  else if (state == TWindowState::wsNormal && !restoreBounds_.IsEmpty())
    SetBoundsRect(restoreBounds_);
}

void TForm::ScreenResized(int width, int height) {
  if (windowState_ == TWindowState::wsMaximized) SetBounds(0, 0, width, height);
  Invalidate();
}

void TForm::SetAutoSize(bool autoSize) {
  if (autoSize_ == autoSize) return;
  autoSize_ = autoSize;
  AdjustSize();
}

void TForm::AdjustSize() {
  // The `adjusting_` flag stops recursion should setting the size below lead back here.
  if (!autoSize_ || adjusting_ || windowState_ == TWindowState::wsMaximized) return;
  int right = 0;
  int bottom = 0;
  bool any = false;
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    if (!c->Visible()) continue;
    any = true;
    // Only the right and bottom edges count. Children reaching 200 and 100 give a 200 x 100 client
    // area, which is 206 x 124 outside with an 18 pixel caption and no border width.
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  if (!any) return;
  adjusting_ = true;
  SetClientWidth(right);
  SetClientHeight(bottom);
  adjusting_ = false;
}

void TForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  // The form itself and controls of other forms are ignored silently; null is accepted and clears
  // the focus.
  if (control != nullptr && (control == this || control->ParentForm() != this)) return;
  activeControl_ = control;
  // A form that is not on screen only remembers the control; it gets the focus on showing.
  if (Visible()) SyncFocus();
}

void TForm::SyncFocus() {
  // A handler that moves the focus again lands here re-entered; the outer loop sees the new
  // target when the handler returns.
  if (syncingFocus_) return;
  syncingFocus_ = true;
  // Handlers that keep throwing the focus back and forth must not hang the program.
  for (int round = 0; round < 16 && entered_ != activeControl_; ++round) {
    // Each round takes one step, an exit or an enter, so moving from one control to another needs
    // two rounds and the limit allows eight such moves.
    Invalidate();
    if (entered_ != nullptr) {
      TWinControl* from = entered_;
      // Cleared before the call, so that the control counts as left already while its exit handler
      // runs.
      entered_ = nullptr;
      from->DispatchExit();
    } else {
      // With entered_ null and the two pointers different, activeControl_ cannot be null here.
      entered_ = activeControl_;
      entered_->DispatchEnter();
    }
  }
  syncingFocus_ = false;
}

void TForm::SelectNext(TabStep step) {
  const bool forward = step == TabStep::Forward;
  std::vector<TWinControl*> stops;
  CollectTabStops(this, stops);
  if (stops.empty()) return;
  const auto it = std::find(stops.begin(), stops.end(), activeControl_);
  const int n = static_cast<int>(stops.size());
  int index;
  if (it == stops.end()) {
    index = forward ? 0 : n - 1;
  } else {
    const int current = static_cast<int>(it - stops.begin());
    index = (current + (forward ? 1 : n - 1)) % n;
  }
  SetActiveControl(stops[static_cast<size_t>(index)]);
}

bool TForm::DialogKey(int& key, TShiftState shift) {
  if (key == vk::Tab) {
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return false;
    key = 0;
    SelectNext(shift.Contains(ssShift) ? TabStep::Backward : TabStep::Forward);
    return true;
  }
  TWinControl* target = nullptr;
  if (key == vk::Return) {
    if (activeControl_ != nullptr && activeControl_->IsPushButton() && activeControl_->CanFocus())
      target = activeControl_;
    else
      target = FindWindowed(this, [](TWinControl* c) { return c->IsDefault(); });
  } else if (key == vk::Escape) {
    target = FindWindowed(this, [](TWinControl* c) { return c->IsCancel(); });
  }
  if (target == nullptr || !EnabledChain(target)) return false;
  key = 0;
  target->Click();
  return true;
}

// Drops both pointers when they lie in `control` or below it, without sending an exit event,
// unlike ControlHidden.
void TForm::ForgetControl(TControl* control) {
  if (activeControl_ != nullptr && Contains(control, activeControl_)) activeControl_ = nullptr;
  if (entered_ != nullptr && Contains(control, entered_)) entered_ = nullptr;
}

void TForm::ControlHidden(TControl* control) {
  if (activeControl_ == nullptr || !Contains(control, activeControl_)) return;
  // entered_ is left alone, so that SyncFocus still sends the exit event to the control that had
  // the focus.
  activeControl_ = nullptr;
  if (Visible()) SyncFocus();
}

void TForm::Paint(TCanvas& canvas) {
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect({0, 0, Width(), Height()});
  if (borderStyle_ == TFormBorderStyle::bsNone) return;

  // A raised frame of three lines, then the caption bar with the form's caption.
  TRect r{0, 0, Width(), Height()};
  const TColor lines[][2] = {
      {cl3DLight, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}, {clBtnFace, clBtnFace}};
  for (const auto& line : lines) {
    canvas.Brush()->SetColor(line[0]);
    canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1});
    canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
    // Drawn after the light edges, so the dark colour takes the top right and bottom left corners.
    canvas.Brush()->SetColor(line[1]);
    canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
    // Each pass moves in by one pixel; after three, a 320 x 240 form leaves 3, 3, 317, 237, and
    // the caption bar starts there.
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  const TRect bar{r.Left, r.Top, r.Right, r.Top + CaptionHeight()};
  canvas.Brush()->SetColor(clActiveCaption);
  canvas.FillRect(bar);
  if (Caption().empty()) return;
  canvas.Font()->Assign(*Font());
  // Colour and style must follow Assign, which would overwrite them. The style is replaced, so an
  // italic form font still gives a plain bold caption.
  canvas.Font()->SetColor(clCaptionText);
  canvas.Font()->SetStyle({fsBold});
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  const TSize extent = canvas.TextExtent(Caption());
  canvas.TextRect(bar, bar.Left + 3, bar.Top + (bar.Height() - extent.cy) / 2, Caption());
}
