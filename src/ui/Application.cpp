#include "ui/Application.h"

#include <algorithm>

#include "platform/Platform.h"
#include "ui/Dialogs.h"
#include "ui/FontEngine.h"
#include "ui/Timer.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

bool Contains(const TControl* outer, const TControl* inner) {
  for (const TControl* c = inner; c != nullptr; c = c->Parent())
    if (c == outer) return true;
  return false;
}

TShiftState ShiftOf(uint32_t modifiers) {
  TShiftState s;
  if (modifiers & platform::kModShift) s.bits |= ssShift;
  if (modifiers & platform::kModAlt) s.bits |= ssAlt;
  if (modifiers & platform::kModCtrl) s.bits |= ssCtrl;
  return s;
}

TMouseButton ButtonOf(platform::MouseButton b) {
  switch (b) {
    case platform::MouseButton::Right:
      return TMouseButton::mbRight;
    case platform::MouseButton::Middle:
      return TMouseButton::mbMiddle;
    case platform::MouseButton::Left:
      break;
  }
  return TMouseButton::mbLeft;
}

uint32_t ButtonBit(TMouseButton b) {
  switch (b) {
    case TMouseButton::mbRight:
      return ssRight;
    case TMouseButton::mbMiddle:
      return ssMiddle;
    case TMouseButton::mbLeft:
      break;
  }
  return ssLeft;
}

// "&Tak" reads "Tak"; "&&" stands for one ampersand.
std::string WithoutAccelerator(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

TControl* FindCaptioned(const TWinControl* container, const std::string& caption) {
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* c = container->Controls(i);
    if (!c->Visible() || !c->Enabled()) continue;
    if (WithoutAccelerator(c->Caption()) == caption) return c;
    if (c->IsWindowed())
      if (TControl* inner = FindCaptioned(static_cast<TWinControl*>(c), caption)) return inner;
  }
  return nullptr;
}

}  // namespace

// --- TApplication ---------------------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  if (platform::HasBackend()) busySince_ = platform::CurrentBackend().Millis();
}

std::optional<platform::InputEvent> TApplication::Wait(std::optional<int64_t> deadlineMs) {
  platform::Backend& backend = platform::CurrentBackend();
  // Everything since the last wait kept the program from taking input.
  longestBusyMs_ = std::max(longestBusyMs_, backend.Millis() - busySince_);
  std::optional<platform::InputEvent> event = backend.WaitEvent(deadlineMs);
  busySince_ = backend.Millis();
  return event;
}

TApplication::~TApplication() {
  // Forms and timers owned here unregister themselves while the lists still exist.
  DestroyComponents();
  for (TForm* form : released_) delete form;
  released_.clear();
}

void TApplication::ShowException(const std::exception& e) {
  MessageDlg(e.what(), TMsgDlgType::mtError, mbOK);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
  return MessageBoxDialog(text, caption, flags);
}

void TApplication::Post(std::function<void()> job) {
  {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(job));
  }
  if (platform::HasBackend()) platform::CurrentBackend().Wake();
}

bool TApplication::RunPosted() {
  std::vector<std::function<void()>> jobs;
  {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    jobs.swap(posted_);
  }
  for (const std::function<void()>& job : jobs) job();
  return !jobs.empty();
}

void TApplication::ProcessMessages() {
  FreeReleasedForms();
  if (!platform::HasBackend()) return;
  platform::Backend& backend = platform::CurrentBackend();
  // Only what is already due: the deadline is now, so the clock does not move.
  while (std::optional<platform::InputEvent> event = Wait(backend.Millis())) Dispatch(*event);
  RunPosted();
  FireDueTimers();
  if (needsPaint_) PaintScreen();
}

void TApplication::HandleMessage() { Turn(std::nullopt); }

void TApplication::HandleMessageUntil(int64_t limitMs) { Turn(limitMs); }

void TApplication::Turn(std::optional<int64_t> limitMs) {
  FreeReleasedForms();
  if (needsPaint_) PaintScreen();
  if (!platform::HasBackend()) return;
  std::optional<int64_t> deadline = NextDeadline();
  if (limitMs && (!deadline || *limitMs < *deadline)) deadline = limitMs;
  const std::optional<platform::InputEvent> event = Wait(deadline);
  if (event) Dispatch(*event);
  const bool ranPosted = RunPosted();
  FireDueTimers();
  if (needsPaint_) PaintScreen();
  if (!event && !ranPosted)
    if (TNotifyEvent handler = OnIdle) handler(this);
}

void TApplication::Run() {
  while (!terminated_ && platform::HasBackend()) HandleMessage();
}

void TApplication::InvalidateScreen() {
  needsPaint_ = true;
  wholeScreen_ = true;
  damage_.clear();
}

namespace {

int64_t Area(const TRect& r) { return static_cast<int64_t>(r.Width()) * r.Height(); }

TRect Union(const TRect& a, const TRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

bool Covers(const TRect& outer, const TRect& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
         outer.Bottom >= inner.Bottom;
}

// More rectangles than this and a new one joins the rectangle it grows least: every rectangle
// costs a walk over the forms, but the rings and strips that are all a cell's highlight or a
// frame shows are many and thin, and joining them all into one would paint the whole board.
constexpr size_t kMaxDamagedRects = 64;

// Large rectangles are painted in bands of about this many bytes of frame (and never fewer
// than so many rows): small enough to stay in the cache, large enough that walking the
// controls once a band costs little.
constexpr size_t kBandBytes = size_t{512} * 1024;
constexpr int kMinBandRows = 16;

}  // namespace

void TApplication::InvalidateRect(const TRect& screenRect) {
  if (screenRect.IsEmpty()) return;
  needsPaint_ = true;
  if (wholeScreen_) return;
  TRect add = screenRect;
  // A rectangle joins one it overlaps or touches when the rectangle around both wastes little
  // (a caption that grows, a control and its neighbour); the joined one may join others.
  for (size_t i = 0; i < damage_.size();) {
    const TRect& old = damage_[i];
    if (Covers(old, add)) return;
    const TRect both = Union(old, add);
    if (Covers(add, old) || Area(both) <= Area(old) + Area(add)) {
      add = both;
      damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
      continue;
    }
    ++i;
  }
  if (damage_.size() >= kMaxDamagedRects) {
    size_t best = 0;
    int64_t bestGrowth = 0;
    for (size_t i = 0; i < damage_.size(); ++i) {
      const int64_t growth = Area(Union(damage_[i], add)) - Area(damage_[i]);
      if (i == 0 || growth < bestGrowth) {
        best = i;
        bestGrowth = growth;
      }
    }
    const TRect joined = Union(damage_[best], add);
    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(best));
    // The joined rectangle may now cover or overlap others; it goes in as a new one would.
    InvalidateRect(joined);
    return;
  }
  damage_.push_back(add);
}

void TApplication::DeferBounds(TControl* control) { deferredBounds_.push_back(control); }

void TApplication::ForgetDeferredBounds(TControl* control) {
  deferredBounds_.erase(std::remove(deferredBounds_.begin(), deferredBounds_.end(), control),
                        deferredBounds_.end());
}

void TApplication::SettleDeferredBounds() {
  // Working one out may defer another (its OnResize may give another label a caption).
  while (!deferredBounds_.empty()) deferredBounds_.back()->SettleBounds();
}

void TApplication::PaintScreen() {
  // Every control is painted in the bounds it has worked out, and what they damage is painted
  // with the rest.
  SettleDeferredBounds();
  needsPaint_ = false;
  if (!platform::HasBackend()) {
    damage_.clear();
    return;
  }
  platform::Backend& backend = platform::CurrentBackend();
  const int w = backend.ScreenWidth();
  const int h = backend.ScreenHeight();
  const TRect screenRect{0, 0, w, h};
  platform::Frame* lent = backend.PaintTarget();
  platform::Frame& frame = lent != nullptr ? *lent : frame_;
  // A frame of its own is not kept beside one the backend lends (it had none to lend for a
  // while: a window whose surface had another layout).
  if (lent != nullptr && !frame_.pixels.empty()) frame_ = {};
  // A new size, or another frame than the one painted last (another backend, a new window
  // surface): everything is painted, so a frame of a new size is not filled first.
  if (frame.width != w || frame.height != h || &frame != target_) {
    if (frame.width != w || frame.height != h) frame.Reshape(w, h);
    target_ = &frame;
    wholeScreen_ = true;
  }
  painting_.clear();
  if (wholeScreen_) {
    painting_.push_back(screenRect);
  } else {
    for (const TRect& r : damage_)
      if (const TRect clipped = r.Intersect(screenRect); !clipped.IsEmpty())
        painting_.push_back(clipped);
  }
  wholeScreen_ = false;
  damage_.clear();
  if (painting_.empty()) return;
  presented_.clear();
  for (const TRect& r : painting_) {
    // A large rectangle is painted in bands of rows that stay in the processor's cache while
    // every control over them paints: painted whole, each layer of overdraw (form, panel,
    // cell, frame) would go out to memory again once the frame outgrows the cache.
    const int rows =
        std::max(kMinBandRows, static_cast<int>(kBandBytes / (static_cast<size_t>(r.Width()) * 4)));
    for (int top = r.Top; top < r.Bottom; top += rows)
      PaintDamagedRect(frame, {r.Left, top, r.Right, std::min(top + rows, r.Bottom)});
    presented_.push_back({r.Left, r.Top, r.Right, r.Bottom});
    paintedPixels_ += Area(r);
  }
  ++paintedFrames_;
  backend.PresentRects(frame, presented_);
  if (TNotifyEvent handler = OnPresented) handler(this);
}

const platform::Frame& TApplication::LastFrame() const {
  if (platform::HasBackend())
    if (const platform::Frame* lent = platform::CurrentBackend().PaintTarget()) return *lent;
  return frame_;
}

void TApplication::PaintDamagedRect(platform::Frame& frame, const TRect& rect) {
  int first = 0;
  bool covered = false;
  if (Screen != nullptr) {
    for (int i = Screen->FormCount() - 1; i >= 0; --i) {
      const TForm* form = Screen->Forms(i);
      if (form->Visible() && form->IsOpaque() && Covers(form->BoundsRect(), rect)) {
        first = i;
        covered = true;
        break;
      }
    }
  }
  if (!covered) {
    TCanvas clear;
    clear.Bind(&frame, {0, 0}, rect);
    clear.Brush()->SetColor(clBlack);
    clear.FillRect(rect);
  }
  if (Screen == nullptr) return;
  std::vector<TRect> covers;
  for (int i = first; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    if (!form->Visible()) continue;
    const TRect clip = form->BoundsRect().Intersect(rect);
    if (clip.IsEmpty()) continue;
    // The opaque forms above this one paint over what they cover of it.
    covers.clear();
    for (int j = i + 1; j < Screen->FormCount(); ++j) {
      const TForm* above = Screen->Forms(j);
      if (!above->Visible() || !above->IsOpaque()) continue;
      const TRect cover = above->BoundsRect().Intersect(clip);
      if (!cover.IsEmpty()) covers.push_back(cover);
    }
    PaintControlTree(*form, frame, {form->Left(), form->Top()}, clip, covers);
  }
}

void TApplication::RegisterTimer(TTimer* timer) {
  if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) timers_.push_back(timer);
}

void TApplication::UnregisterTimer(TTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

std::optional<int64_t> TApplication::NextDeadline() const {
  std::optional<int64_t> next;
  for (const TTimer* t : timers_)
    if (t->Armed() && (!next || t->Deadline() < *next)) next = t->Deadline();
  return next;
}

void TApplication::FireDueTimers() {
  if (!platform::HasBackend()) return;
  const int64_t now = platform::CurrentBackend().Millis();
  // A handler may create, stop or free timers; fire from a copy, and only those still here.
  const std::vector<TTimer*> snapshot = timers_;
  for (TTimer* t : snapshot) {
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
    if (!t->Armed() || t->Deadline() > now) continue;
    try {
      t->Fire(now);
    } catch (const std::exception& e) {
      ShowException(e);
    }
  }
}

void TApplication::Dispatch(const platform::InputEvent& event) {
  // As in the class library, an exception escaping a handler is shown, and the program goes
  // on with the next event.
  try {
    switch (event.kind) {
      case platform::EventKind::KeyDown:
      case platform::EventKind::KeyUp:
        DispatchKey(event);
        break;
      case platform::EventKind::Text:
        DispatchText(event.text);
        break;
      case platform::EventKind::MouseDown:
      case platform::EventKind::MouseUp:
      case platform::EventKind::MouseMove:
        DispatchMouse(event);
        break;
      case platform::EventKind::MouseWheel:
        DispatchWheel(event);
        break;
      case platform::EventKind::Resize:
        if (Screen != nullptr)
          for (int i = 0; i < Screen->FormCount(); ++i)
            Screen->Forms(i)->ScreenResized(event.width, event.height);
        InvalidateScreen();
        break;
      case platform::EventKind::Quit:
        Terminate();
        break;
    }
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TApplication::DispatchKey(const platform::InputEvent& event) {
  TForm* form = Screen != nullptr ? Screen->ActiveForm() : nullptr;
  if (form == nullptr) return;
  const bool down = event.kind == platform::EventKind::KeyDown;
  const TShiftState shift = ShiftOf(event.modifiers);
  const std::weak_ptr<const int> formAlive = form->LifeToken();
  int key = event.key;
  // The form sees every key first and may swallow it by zeroing it.
  if (down)
    form->DispatchKeyDown(key, shift);
  else
    form->DispatchKeyUp(key, shift);
  if (key == 0 || formAlive.expired()) return;
  TWinControl* focused = form->ActiveControl();
  if (focused != nullptr && focused->CanFocus()) {
    if (down)
      focused->DispatchKeyDown(key, shift);
    else
      focused->DispatchKeyUp(key, shift);
    if (key == 0 || formAlive.expired()) return;
  }
  if (down) form->DialogKey(key, shift);
}

void TApplication::DispatchText(const std::string& text) {
  for (char ch : text) {
    TForm* form = Screen != nullptr ? Screen->ActiveForm() : nullptr;
    if (form == nullptr) return;
    const std::weak_ptr<const int> formAlive = form->LifeToken();
    char key = ch;
    form->DispatchKeyPress(key);
    if (key == 0 || formAlive.expired()) continue;
    TWinControl* focused = form->ActiveControl();
    if (focused != nullptr && focused->CanFocus()) focused->DispatchKeyPress(key);
  }
}

void TApplication::DispatchMouse(const platform::InputEvent& event) {
  const TMouseButton button = ButtonOf(event.button);
  TShiftState shift = ShiftOf(event.modifiers);
  const TPoint at{event.x, event.y};

  if (event.kind == platform::EventKind::MouseUp) {
    TControl* target = capture_;
    if (target == nullptr || button != captureButton_) return;
    capture_ = nullptr;
    const TPoint p = target->ScreenToClient(at);
    target->DispatchMouseUp(button, shift, p.x, p.y);
    return;
  }

  if (event.kind == platform::EventKind::MouseMove) {
    TControl* target = capture_;
    if (target != nullptr) {
      shift.bits |= ButtonBit(captureButton_);
    } else if (TForm* form = Screen != nullptr ? Screen->FormAt(at) : nullptr) {
      target = form->ControlAtPos({at.x - form->Left(), at.y - form->Top()});
    }
    if (target == nullptr) return;
    const TPoint p = target->ScreenToClient(at);
    target->DispatchMouseMove(shift, p.x, p.y);
    return;
  }

  TForm* form = Screen != nullptr ? Screen->FormAt(at) : nullptr;
  if (form == nullptr) return;
  if (form != Screen->ActiveForm()) Screen->BringFormToFront(form);
  TControl* target = form->ControlAtPos({at.x - form->Left(), at.y - form->Top()});
  if (target == nullptr) return;
  const std::weak_ptr<const int> alive = target->LifeToken();
  if (target->IsWindowed()) {
    auto* win = static_cast<TWinControl*>(target);
    if (win->FocusOnClick() && win->CanFocus() && !win->Focused()) {
      const int generation = modalGeneration_;
      win->SetFocus();
      // A dialog opened by the old control's OnExit took the press; it does not come back.
      if (alive.expired() || generation != modalGeneration_) return;
    }
  }
  capture_ = target;
  captureButton_ = button;
  shift.bits |= ButtonBit(button);
  const TPoint p = target->ScreenToClient(at);
  target->DispatchMouseDown(button, shift, p.x, p.y);
}

void TApplication::DispatchWheel(const platform::InputEvent& event) {
  // To the control under the pointer, and up its parents until one scrolls: the wheel over a
  // table's scroll bar, or over a label inside a scrolling panel, scrolls what holds them. A
  // modal form takes the wheel as it takes the buttons: the forms beneath it do not scroll.
  const TPoint at{event.x, event.y};
  TForm* form = Screen != nullptr ? Screen->FormAt(at) : nullptr;
  if (form == nullptr) return;
  const TShiftState shift = ShiftOf(event.modifiers);
  for (TControl* target = form->ControlAtPos({at.x - form->Left(), at.y - form->Top()});
       target != nullptr; target = target->Parent()) {
    if (!target->Enabled()) continue;
    const TPoint p = target->ScreenToClient(at);
    if (target->DispatchMouseWheel(shift, event.wheel * kWheelDelta, p.x, p.y)) return;
  }
}

void TApplication::ControlGone(TControl* control) {
  if (capture_ != nullptr && Contains(control, capture_)) capture_ = nullptr;
  released_.erase(std::remove(released_.begin(), released_.end(), control), released_.end());
}

void TApplication::BeginModal(TForm* form) {
  ++modalGeneration_;
  capture_ = nullptr;
  if (TNotifyEvent handler = OnModalBegin) handler(form);
}

void TApplication::EndModal(TForm*) { ++modalGeneration_; }

void TApplication::ReleaseForm(TForm* form) {
  if (std::find(released_.begin(), released_.end(), form) == released_.end())
    released_.push_back(form);
}

void TApplication::FreeReleasedForms() {
  while (!released_.empty()) {
    TForm* form = released_.back();
    released_.pop_back();
    // A modal form frees itself when its loop has ended.
    if (form->Modal()) continue;
    delete form;
  }
}

TControl* TApplication::CaptionedControl(TForm* form, const std::string& caption) {
  return form != nullptr ? FindCaptioned(form, caption) : nullptr;
}

bool TApplication::PressButton(TForm* form, const std::string& caption) {
  TControl* button = CaptionedControl(form, caption);
  if (button == nullptr) return false;
  button->Click();
  return true;
}

// --- TScreen --------------------------------------------------------------------------------

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

TScreen::~TScreen() = default;

int TScreen::Width() const {
  return platform::HasBackend() ? platform::CurrentBackend().ScreenWidth() : 0;
}

int TScreen::Height() const {
  return platform::HasBackend() ? platform::CurrentBackend().ScreenHeight() : 0;
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  if (platform::HasBackend()) platform::CurrentBackend().SetCursorVisible(cursor != crNone);
}

TForm* TScreen::ActiveForm() const {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    if ((*it)->Visible()) return *it;
  return nullptr;
}

TWinControl* TScreen::ActiveControl() const {
  TForm* form = ActiveForm();
  return form != nullptr ? form->ActiveControl() : nullptr;
}

TForm* TScreen::ModalForm() const {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    if ((*it)->Visible() && (*it)->Modal()) return *it;
  return nullptr;
}

TForm* TScreen::FormAt(TPoint p) const {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    TForm* form = *it;
    if (form->Visible() && form->BoundsRect().Contains(p)) return form;
    // Nothing beneath the top modal form takes input.
    if (form->Visible() && form->Modal()) return nullptr;
  }
  return nullptr;
}

void TScreen::AddForm(TForm* form) {
  if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
}

void TScreen::RemoveForm(TForm* form) {
  // What the form covered shows what lies beneath it now.
  if (form->Visible() && Application != nullptr) Application->InvalidateRect(form->BoundsRect());
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

void TScreen::BringFormToFront(TForm* form) {
  auto it = std::find(forms_.begin(), forms_.end(), form);
  if (it == forms_.end()) return;
  forms_.erase(it);
  forms_.push_back(form);
  form->Invalidate();
}

// --- toolkit lifetime -----------------------------------------------------------------------

void InitializeToolkit() {
  if (Application == nullptr) Application = new TApplication(nullptr);
  if (Screen == nullptr) Screen = new TScreen(nullptr);
}

void FinalizeToolkit() {
  fonts::Remember();
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
}
