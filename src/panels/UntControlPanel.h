#pragma once
// ControlPanel: the control bar along the bottom of the training window. It shows, side by
// side, an info box with readouts of the running training, answer buttons in one of fifteen
// layouts, and optionally a clock and a loudspeaker picture on the right; on demand it hides
// all of that behind one big feedback word. The bar knows nothing of any exercise: its owner
// picks the layout and drives it through the operations below.
//
// The same unit holds AskTempo, the modal dialog that asks for the tempo of the tasks.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/Panel.h"

class RESDATFILE;
class TImage;
class TLabel;
class ControlButton;
class CClock;

class ControlPanel : public TPanel {
 public:
  // The buttons a layout can hold, each with a fixed component name, caption, click id and
  // caption colour.
  enum class Slot { Tak, Nie, Gotowe, Dobrze, Zle, MinalCzas, Dalej, Next };
  static constexpr int kSlots = 8;
  // The click id that addresses the loudspeaker picture instead of a button.
  static constexpr int kSpeakerClickId = 3;
  // Readout rows 1..6 have a caption and a value; row 7 is the big level number.
  static constexpr int kInfoRows = 7;

  // Opens a reader of its own on the archive at archivePath. A missing archive only leaves
  // the pictures empty.
  ControlPanel(TComponent* owner, const std::string& archivePath);
  // Reads from an archive that is open already (the exercise's own), which must stay open while
  // the bar loads pictures; freeing the bar reads nothing.
  ControlPanel(TComponent* owner, RESDATFILE& archive);
  ~ControlPanel() override;
  std::string ClassName() const override { return "ControlPanel"; }

  // Mode 0 no readouts, 1 the big level number only, 2 every readout; -1 counts as 1. Takes
  // effect at the next BuildLayout.
  void SetInfoMode(int mode);
  // Discards the current layout and builds layout 0..14 for the bar's current size. Any other
  // number leaves the bar empty.
  void BuildLayout(int layout, bool withSpeaker, bool withClock, int areaPercent, bool boldFeedback,
                   bool boldButtons);
  // Frees every child, last first, and forgets them.
  void ClearLayout();

  void SetCursorAll(TCursor cursor);
  // Sets the value of readout row 1..7; nothing for another row or a row not built.
  void SetInfoText(int row, const std::string& text);
  // Each button gets the fixed caption colour of its name; a button of another name gets
  // `color`.
  void SetCaptionColors(TColor color);
  void SetButtonsColor(TColor color);
  // The border pen width of every button. This hides the panel's own SetBorderWidth, which
  // the bar never changes; call TPanel::SetBorderWidth for that.
  void SetBorderWidth(int width);
  // Attaches the click of the button with click id 0..8 (3 is the loudspeaker). Nothing when
  // the current layout has no such control.
  void SetClickHandler(int id, TNotifyEvent handler);

  // Hides every child and shows one big centred word: 0 "DOBRZE", 1 "ŹLE", 2 "MINĄŁ CZAS",
  // 3 "PROSZĘ POPRAWIĆ", 4 "PRAWIDŁOWE WYKONANIE"; 5 leaves the bar blank.
  void ShowFeedback(int kind);
  // Which children come back after a feedback word.
  enum class Restore {
    All,        // every child, its owner's hidden mark cleared
    NotHidden,  // only those the owner did not hide
  };
  // Removes the feedback word and shows the children again.
  void RestoreControls(Restore which);
  // Shows or hides the buttons of that component name and marks them as hidden by the owner.
  void SetButtonVisible(bool visible, const std::string& name);
  void HideClock();
  void ShowClock();
  // The share of the time limit still left, 1 = all of it.
  void SetClock(float fraction);

  // Grows the captions' canvas fonts one point at a time until one of them, measured with a
  // full stop appended, reaches wMax or hMax. Absent (null) buttons are skipped.
  void FitButtonFonts(const std::vector<ControlButton*>& buttons, int wMax, int hMax);
  // The info box "PanelInfo" and the labels of one readout row; ApplyInfoMode shows the
  // readouts of a mode.
  void CreateInfoBox();
  void CreateInfoRow(int row, const std::string& caption);
  void ApplyInfoMode(int mode);

  // What the current layout holds (null where it holds nothing).
  ControlButton* Button(Slot slot) const { return buttons_[static_cast<size_t>(slot)]; }
  ControlButton* ButtonById(int clickId) const;
  CClock* Clock() const { return clock_; }
  TImage* Speaker() const { return speaker_; }
  TLabel* FeedbackWord() const { return feedback_; }
  TPanel* InfoBox() const { return infoBox_; }
  // Rows 1..6; the caption label of row 7 is always null.
  TLabel* ReadoutCaption(int row) const;
  // Rows 1..7.
  TLabel* ReadoutValue(int row) const;
  RESDATFILE& Archive() { return *archive_; }

  // The numbers the last layout was computed from: the working area's width a, the working
  // area R before the items took their share, the item side s (0 without items) and E, the
  // part of the working area left to the buttons.
  struct LayoutMetrics {
    int a = 0;
    TRect R;
    int s = 0;
    TRect E;
  };
  const LayoutMetrics& Metrics() const { return metrics_; }

  // The fixed component name, caption and caption colour of a slot. "PNext" reads
  // "NASTĘPNE ZDANIE" in layouts 8 and 9 and "NASTĘPNE" elsewhere.
  static std::string SlotName(Slot slot);
  static TColor SlotCaptionColor(Slot slot);

  // Margin factor of all layout arithmetic.
  float Margin = 0.06f;
  // Share of the bar width, in percent, given to the layout's working area; at least 10 once
  // a layout was built.
  int AreaPercent = 0;
  bool BoldFeedback = false;
  bool BoldButtons = false;
  bool InfoEnabled = true;
  int InfoMode = 1;

 private:
  struct Geometry;
  ControlButton* CreateButton(Slot slot, int layout);
  void CreateClock(int side);
  void CreateSpeaker(int side);
  void BuildButtons(int layout, bool withSpeaker, Geometry& g);
  void BuildCentredButtons(int layout, bool withSpeaker, const Geometry& g);
  void BuildAreaButtons(int layout, bool withSpeaker, const Geometry& g);
  // FitButtonFonts with each button's own width as its width bound (the area layouts).
  void FitButtonFontsToWidths(const std::vector<ControlButton*>& buttons, int hMax);
  void FitFonts(const std::vector<ControlButton*>& buttons, const std::vector<int>& wMax, int hMax);
  void RemoveFeedback();
  void ForgetChildren();

  std::unique_ptr<RESDATFILE> ownArchive_;  // null when the archive is borrowed
  RESDATFILE* archive_ = nullptr;
  LayoutMetrics metrics_;
  std::array<ControlButton*, kSlots> buttons_{};
  TImage* speaker_ = nullptr;
  CClock* clock_ = nullptr;
  TLabel* feedback_ = nullptr;
  TPanel* infoBox_ = nullptr;
  std::array<TLabel*, kInfoRows - 1> readoutCaptions_{};
  std::array<TLabel*, kInfoRows> readoutValues_{};
};

// Asks for the tempo of the tasks in a modal dialog, with `current` (1..3) chosen beforehand.
// Returns 1 "wolne (domyślne)", 2 "normalne", 3 "szybkie", or 0 when nothing is chosen.
int AskTempo(TComponent* owner, int current);
