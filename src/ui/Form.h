#pragma once
// TForm: a top-level window composited inside the one screen window. A form is shown
// modelessly (Show) or modally (ShowModal, which runs a nested event loop until ModalResult is
// set or the form is closed). A maximised form fills the screen and follows its resizes.

#include "ui/WinControl.h"

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

class TForm : public TWinControl {
 public:
  // Forms start hidden; they join the screen's list of forms.
  explicit TForm(TComponent* owner);
  ~TForm() override;
  std::string ClassName() const override { return "TForm"; }

  void Show();
  void Hide();
  // Shows the form on top of every other one, gives it all input, and runs the event loop
  // until ModalResult becomes non-zero or Close is called. Returns the modal result.
  TModalResult ShowModal();
  bool Modal() const { return modal_; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result);
  // Asks OnCloseQuery, then OnClose decides (hide by default); a modal form ends its showing
  // with mrCancel unless a result was set.
  void Close();

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  // When set, the form sizes its client area to hold its visible children (plus BorderWidth).
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  // Form key events come before the focused control's (the handler can zero the key to
  // swallow it). Always on in this toolkit; the property is kept for code that sets it.
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }

  // The control that has (or will get, when the form becomes active) the focus.
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  // Moves the focus to the next (Tab) or the previous (Shift+Tab) tab stop.
  enum class TabStep { Forward, Backward };
  void SelectNext(TabStep step);

  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  void SetClientWidth(int w) override;
  void SetClientHeight(int h) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // Lays the form out for the screen's new size (maximised forms fill it).
  void ScreenResized(int width, int height);
  // Re-applies AutoSize (called after children changed).
  void AdjustSize();
  // Frees the form once the event loop is back at its top (safe from the form's own handlers).
  void Release();

  TCanvas* Canvas() { return PaintCanvas(); }
  // A form paints every pixel of its bounds, so that what lies beneath it there need not be
  // painted. A form that draws only part of itself answers false.
  bool IsOpaque() const override { return true; }

  // Tab, Enter and Esc after the form and the focused control have seen the key: Tab (with
  // Shift: backwards) moves the focus; Enter clicks the focused push button or else the
  // visible, enabled default button; Esc clicks the cancel button. Zeroes the key and returns
  // true when it acted.
  virtual bool DialogKey(int& key, TShiftState shift);

  // Called by the toolkit: a control inside the form goes away (focus is dropped silently), or
  // is hidden or disabled (the focus leaves it, firing its OnExit).
  void ForgetControl(TControl* control);
  void ControlHidden(TControl* control);

 protected:
  void Paint(TCanvas& canvas) override;
  void VisibleChanged() override;

 private:
  friend class TWinControl;
  // Fires OnExit of the control that was entered and OnEnter of the active control until the
  // two agree (handlers may move the focus again, or run a modal dialog meanwhile).
  void SyncFocus();
  // The end of a modal showing: OnCloseQuery and OnClose decide whether it really ends.
  void CloseModal();
  void ApplyPlacement();
  int FrameWidth() const;
  int CaptionHeight() const;
  TRect restoreBounds_;
  bool releasePending_ = false;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  int borderWidth_ = 0;
  TWindowState windowState_ = TWindowState::wsNormal;
  TPosition position_ = TPosition::poDesigned;
  bool autoSize_ = false;
  bool keyPreview_ = true;
  bool modal_ = false;
  TModalResult modalResult_ = mrNone;
  TWinControl* activeControl_ = nullptr;
  TWinControl* entered_ = nullptr;  // the control whose OnEnter fired last, until its OnExit
  bool syncingFocus_ = false;
  bool adjusting_ = false;
};
