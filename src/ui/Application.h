#pragma once
// TApplication and TScreen, the two objects a host hands to a module. One event loop serves
// every form: it waits on the platform backend until the next input event or timer deadline,
// dispatches input to the top (modal) form, fires due timers and repaints what was
// invalidated. There is no busy waiting: an idle program sleeps between timer ticks.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/Form.h"
#include "ui/SysUtils.h"

class TTimer;

// MessageBox flags (the values of the Windows API).
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_YESNO = 0x4;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;
  std::string ClassName() const override { return "TApplication"; }

  // Creates a form owned by `owner` (the application when not given).
  template <class T>
  T* CreateForm(TComponent* owner) {
    return new T(owner);
  }
  template <class T>
  T* CreateForm() {
    return new T(this);
  }

  // Shows an exception's message in an error dialog.
  void ShowException(const std::exception& e);
  // A modal message box; returns IDOK, IDCANCEL, IDYES or IDNO.
  int MessageBox(const std::string& text, const std::string& caption, int flags);

  // Runs `job` on the event loop's thread at its next turn, after what is posted before it;
  // any thread may call it (a worker handing its result back to the window), and the loop
  // wakes for it. Jobs still waiting when the application goes are dropped unrun.
  void Post(std::function<void()> job);

  // Handles every pending input event and due timer without waiting, then repaints.
  void ProcessMessages();
  // Waits for one input event or timer deadline, handles it, repaints when needed.
  void HandleMessage();
  // One turn of HandleMessage that does not wait past limitMs (a Millis() value); tests step
  // the virtual clock with it.
  void HandleMessageUntil(int64_t limitMs);
  // Runs until Terminate.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Clears Terminated (the host's headless runs reuse one application).
  void ResetTerminated() { terminated_ = false; }

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t) { title_ = t; }

  // Called by the toolkit: something needs painting, the whole screen or a rectangle of it
  // (screen coordinates). The damaged region is kept until the next paint (docs/painting.md).
  void InvalidateScreen();
  void InvalidateRect(const TRect& screenRect);
  bool NeedsPaint() const { return needsPaint_; }
  // The damaged region not yet painted, as rectangles in screen coordinates (empty while the
  // whole screen is damaged, which NeedsPaint shows as well).
  const std::vector<TRect>& DamagedRects() const { return damage_; }
  bool WholeScreenDamaged() const { return wholeScreen_; }
  // Paints the damaged region of the screen, only the forms and controls that meet it and
  // clipped to it, into the frame and presents those rectangles.
  void PaintScreen();
  // The frame painted last: the backend's own when it lends one, else the application's.
  const platform::Frame& LastFrame() const;
  // How many frames were painted and presented, and how many pixels of them were painted (a
  // pixel of overlapping damaged rectangles counts for each), since the start.
  int64_t PaintedFrames() const { return paintedFrames_; }
  // The longest stretch (milliseconds of the backend's clock) in which the program did not
  // wait for input, since the application was made: how long the screen could stand unanswered.
  int64_t LongestBusyMs() const { return longestBusyMs_; }
  int64_t PaintedPixels() const { return paintedPixels_; }

  // Timers register themselves here.
  void RegisterTimer(TTimer* timer);
  void UnregisterTimer(TTimer* timer);

  // Fires when HandleMessage found nothing to handle before the next timer deadline.
  TNotifyEvent OnIdle;
  // Fires after each frame was presented to the backend, PaintedFrames() counting it. A program
  // driving the real window from outside (the host's tests) learns through it that what it
  // caused is on the screen.
  TNotifyEvent OnPresented;
  // Fires when a form's modal showing begins, before the form is shown; the sender is the
  // form. The scripted dialog answers of tests and headless runs hook in here.
  TNotifyEvent OnModalBegin;

  // --- called by the toolkit --------------------------------------------------------------
  // A control is destroyed, hidden, disabled or unparented: the mouse capture and other
  // pointers into it are dropped.
  void ControlGone(TControl* control);
  // A modal showing begins (the mouse capture ends) or ends.
  void BeginModal(TForm* form);
  void EndModal(TForm* form);
  // Controls whose bounds are to be worked out before they are read or the screen is painted
  // (TControl::DeferBounds).
  void DeferBounds(TControl* control);
  void ForgetDeferredBounds(TControl* control);
  // Works out every deferred bound now.
  void SettleDeferredBounds();
  // Frees a form at the top of the next loop iteration.
  void ReleaseForm(TForm* form);
  // The visible, enabled control of `form` whose caption without '&' is `caption`, or null.
  static TControl* CaptionedControl(TForm* form, const std::string& caption);
  // Presses that control; false when there is none.
  static bool PressButton(TForm* form, const std::string& caption);

 private:
  void Turn(std::optional<int64_t> limitMs);
  // The backend's WaitEvent, keeping LongestBusyMs.
  std::optional<platform::InputEvent> Wait(std::optional<int64_t> deadlineMs);
  void Dispatch(const platform::InputEvent& event);
  void DispatchKey(const platform::InputEvent& event);
  void DispatchText(const std::string& text);
  void DispatchWheel(const platform::InputEvent& event);
  void DispatchMouse(const platform::InputEvent& event);
  void FreeReleasedForms();
  // Runs the posted jobs; true when there was one.
  bool RunPosted();
  std::optional<int64_t> NextDeadline() const;
  void FireDueTimers();
  std::vector<TTimer*> timers_;
  TControl* capture_ = nullptr;
  TMouseButton captureButton_ = TMouseButton::mbLeft;
  int modalGeneration_ = 0;
  std::vector<TForm*> released_;
  std::vector<TControl*> deferredBounds_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  bool terminated_ = false;
  // Paints one damaged rectangle: the forms that meet it, from the topmost opaque form that
  // covers it wholly (or the black background where none does) upwards.
  void PaintDamagedRect(platform::Frame& frame, const TRect& rect);
  bool needsPaint_ = true;
  bool wholeScreen_ = true;
  std::vector<TRect> damage_;
  std::vector<TRect> painting_;  // the rectangles of the paint under way, kept for their memory
  std::vector<platform::Rect> presented_;
  int64_t busySince_ = 0;
  int64_t longestBusyMs_ = 0;
  int64_t paintedFrames_ = 0;
  int64_t paintedPixels_ = 0;
  platform::Frame frame_;  // painted into when the backend lends no frame of its own
  const platform::Frame* target_ = nullptr;  // the frame painted last, to see it change
  std::string title_;
};

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* owner);
  ~TScreen() override;
  std::string ClassName() const override { return "TScreen"; }
  int Width() const;
  int Height() const;
  // crNone hides the mouse pointer; anything else shows it.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

  // Forms in z-order, bottom first.
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TForm* Forms(int index) const { return forms_[static_cast<size_t>(index)]; }
  TForm* ActiveForm() const;  // the topmost visible form
  TWinControl* ActiveControl() const;
  // The topmost visible form shown modally, or null. Input goes to it and to forms shown
  // above it (its popups); forms beneath it receive nothing.
  TForm* ModalForm() const;
  // The topmost form that takes input at a screen point, or null.
  TForm* FormAt(TPoint p) const;

  // Called by forms.
  void AddForm(TForm* form);
  void RemoveForm(TForm* form);
  void BringFormToFront(TForm* form);

 private:
  std::vector<TForm*> forms_;
  TCursor cursor_ = crDefault;
};

// The two globals of the toolkit. A host creates them with InitializeToolkit; a module may
// swap them for the host's (they are plain pointers, as in the class library).
extern TApplication* Application;
extern TScreen* Screen;

// Creates Application and Screen when they do not exist yet (the backend must be installed).
void InitializeToolkit();
// Destroys Application and Screen (forms owned by the application go with it).
void FinalizeToolkit();
