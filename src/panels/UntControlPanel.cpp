#include "panels/UntControlPanel.h"

#include <algorithm>

#include "base/Cp1250.h"
#include "material/Resdatfile.h"
#include "panels/Clock.h"
#include "panels/ControlButton.h"
#include "ui/Button.h"
#include "ui/FontFit.h"
#include "ui/Form.h"
#include "ui/GroupBox.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/RadioButton.h"
#include "ui/SysUtils.h"

namespace {

constexpr TColor kBarColor = RgbHex(0x85AAD3);
constexpr TColor kInfoBoxColor = RgbHex(0x83A8D1);

// The hidden mark kept in a child's tag: the owner hid it on purpose.
constexpr long kHiddenMark = 1;

// Fonts grow until they fill their box; a font engine that measures nothing must not make
// them grow without end.
constexpr int kMaxGrownFontSize = 1000;

// Callers count rows from 1, so row r uses entry r - 1. The last entry is the large level number,
// which shares the box with the ordinary rows and is shown instead of them.
struct ReadoutRow {
  const char* captionName;  // empty for the level number row
  const char* valueName;
  int valueLeft;
  TColor valueColor;
};
constexpr ReadoutRow kReadoutRows[ControlPanel::kInfoRows] = {
    {"LabelNazwa", "LabelModuleName", 60, clBlue},
    {"LabelCzasMiniony", "LabelTimeExpired", 100, clBlue},
    {"LabelCzasPozostaly", "LabelTimeLeft", 100, clBlue},
    {"LabelPoziomTrudn", "LabelLevel", 136, clBlue},
    {"LabelPoprawne", "LabelCorrect", 136, clGreen},
    {"LabelBledne", "LabelFailed", 136, clRed},
    {"", "LabelLevelNumber", 4, clBlue},
};

}  // namespace

// Opens the archive itself: the other constructor receives it by reference as if it were borrowed,
// and ownArchive_ then adopts the same object.
ControlPanel::ControlPanel(TComponent* owner, const std::string& archivePath)
    : ControlPanel(owner, *std::make_unique<RESDATFILE>(archivePath).release()) {
  ownArchive_.reset(archive_);
}

// Only the archive's address is kept and ownership stays with the caller, so the archive must
// outlive the panel.
ControlPanel::ControlPanel(TComponent* owner, RESDATFILE& archive)
    : TPanel(owner), archive_(&archive) {
  SetBevelWidth(1);
  SetBevelInner(TBevelCut::bvRaised);
  SetBevelOuter(TBevelCut::bvSpace);
  SetColor(kBarColor);
  SetCaption("");
  ClearLayout();
}

ControlPanel::~ControlPanel() {
  // The clock reads from the archive, so the children go before the reader does.
  ClearLayout();
}

// Records the choice without touching any label; ApplyInfoMode does the showing and hiding. A mode
// of -1 is stored as 1, and InfoEnabled is kept in step, false for mode 0 alone.
void ControlPanel::SetInfoMode(int mode) {
  if (mode == -1) mode = 1;
  InfoMode = mode;
  InfoEnabled = mode != 0;
}

void ControlPanel::ClearLayout() {
  // Forget first: freeing the clock or the info box frees controls the bar keeps pointers to.
  ForgetChildren();
  // The count is read afresh on every pass because a freed control leaves the list. Taking the
  // last one each time avoids skipping entries, as a rising index would.
  while (ControlCount() > 0) {
    TControl* last = Controls(ControlCount() - 1);
    FreeAndNil(last);
  }
  Invalidate();
}

void ControlPanel::ForgetChildren() {
  buttons_.fill(nullptr);
  speaker_ = nullptr;
  clock_ = nullptr;
  feedback_ = nullptr;
  infoBox_ = nullptr;
  readoutCaptions_.fill(nullptr);
  readoutValues_.fill(nullptr);
}

// Reaches the panel and its direct children; labels inside the info box are one level deeper and
// are not visited.
void ControlPanel::SetCursorAll(TCursor cursor) {
  SetCursor(cursor);
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetCursor(cursor);
}

// Returns null for a row out of range or not yet created. The upper limit is exclusive because the
// last row has no caption label, whereas ReadoutValue accepts that row.
TLabel* ControlPanel::ReadoutCaption(int row) const {
  if (row < 1 || row >= kInfoRows) return nullptr;
  return readoutCaptions_[static_cast<size_t>(row - 1)];
}

TLabel* ControlPanel::ReadoutValue(int row) const {
  if (row < 1 || row > kInfoRows) return nullptr;
  return readoutValues_[static_cast<size_t>(row - 1)];
}

// Text for a row that has not been created is dropped, so the rows must exist before they are
// filled.
void ControlPanel::SetInfoText(int row, const std::string& text) {
  if (TLabel* value = ReadoutValue(row)) value->SetCaption(text);
}

// The given colour reaches only buttons whose name matches no slot; a button named after a slot
// takes that slot's own colour instead.
void ControlPanel::SetCaptionColors(TColor color) {
  for (int i = 0; i < ControlCount(); ++i) {
    auto* button = dynamic_cast<ControlButton*>(Controls(i));
    if (button == nullptr) continue;
    TColor captionColor = color;
    for (int s = 0; s < kSlots; ++s) {
      if (button->Name() == SlotName(static_cast<Slot>(s)))
        captionColor = SlotCaptionColor(static_cast<Slot>(s));
    }
    button->Font()->SetColor(captionColor);
    button->Canvas()->Font()->SetColor(captionColor);
    button->Invalidate();
  }
}

void ControlPanel::SetButtonsColor(TColor color) {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* button = dynamic_cast<ControlButton*>(Controls(i))) button->SetColor(color);
}

void ControlPanel::SetBorderWidth(int width) {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* button = dynamic_cast<ControlButton*>(Controls(i))) button->SetBorderWidth(width);
  Invalidate();
}

// A handler for a control that does not exist is discarded, so handlers have to be set after the
// controls are created, and again after ClearLayout has freed them.
void ControlPanel::SetClickHandler(int id, TNotifyEvent handler) {
  if (id == kSpeakerClickId) {
    if (speaker_ != nullptr) speaker_->OnClick = std::move(handler);
    return;
  }
  if (ControlButton* button = ButtonById(id)) button->OnClick = std::move(handler);
}

void ControlPanel::RemoveFeedback() {
  if (feedback_ == nullptr) return;
  feedback_->Hide();
  FreeAndNil(feedback_);
}

void ControlPanel::ShowFeedback(int kind) {
  RemoveFeedback();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Hide();

  auto* word = new TLabel(this);
  word->SetParent(this);
  word->Font()->SetName("Arial");
  word->Hide();
  word->Font()->SetSize(1);
  if (BoldFeedback) word->Font()->SetStyle({fsBold});
  word->SetAutoSize(true);
  word->SetCaption("PROSZĘ POPRAWIĆ"_w);
  feedback_ = word;

  // Every word is drawn at the size that fits the longest one, so the bar does not jump
  // between verdicts.
  const double m = Margin;
  const int wLim = static_cast<int>(Width() - 7 * m * Width());
  const int hLim = static_cast<int>(Height() - 7 * m * Height());
  // The size below the first one at which the longest word no longer fits, searched for
  // rather than grown to point by point.
  const int tooLarge = fonts::FirstSizeNotFitting(1, kMaxGrownFontSize, [&](int size) {
    word->Font()->SetSize(size);
    const double fill = std::max(wLim > 0 ? static_cast<double>(word->Width()) / wLim : 1e300,
                                 hLim > 0 ? static_cast<double>(word->Height()) / hLim : 1e300);
    return fonts::FitProbe{word->Width() < wLim && word->Height() < hLim, fill};
  });
  // A bar too small for any size keeps the smallest one instead of a size of nothing.
  word->Font()->SetSize(std::max(1, tooLarge - 1));

  word->Show();
  switch (kind) {
    case 0:
      word->SetCaption("DOBRZE");
      word->Font()->SetColor(RgbHex(0x008000));
      break;
    case 1:
      word->SetCaption("ŹLE"_w);
      word->Font()->SetColor(RgbHex(0xFF0000));
      break;
    case 2:
      word->SetCaption("MINĄŁ CZAS"_w);
      word->Font()->SetColor(clBlack);
      break;
    case 3:
      word->SetCaption("PROSZĘ POPRAWIĆ"_w);
      word->Font()->SetColor(clBlack);
      break;
    case 4:
      word->SetCaption("PRAWIDŁOWE WYKONANIE"_w);
      word->Font()->SetColor(clBlack);
      break;
    case 5:
      word->SetCaption(" ");
      word->Hide();
      break;
    default:
      break;
  }
  word->SetBounds((Width() - word->Width()) / 2, (Height() - word->Height()) / 2, word->Width(),
                  word->Height());
}

void ControlPanel::RestoreControls(Restore which) {
  RemoveFeedback();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    if (which == Restore::All) {
      child->Show();
      child->SetTag(0);
    } else if (child->Tag() == 0) {
      child->Show();
    }
  }
}

void ControlPanel::SetButtonVisible(bool visible, const std::string& name) {
  for (int i = 0; i < ControlCount(); ++i) {
    auto* button = dynamic_cast<ControlButton*>(Controls(i));
    if (button == nullptr || button->Name() != name) continue;
    button->SetVisible(visible);
    // The tag outlasts a feedback word: without it, RestoreControls(false) would bring a
    // deliberately hidden button back.
    button->SetTag(visible ? 0 : kHiddenMark);
  }
}

void ControlPanel::HideClock() {
  if (clock_ == nullptr) return;
  clock_->Hide();
  // Marks the clock as hidden on purpose, so it stays away after feedback until ShowClock or a
  // full restore clears the mark.
  clock_->SetTag(kHiddenMark);
}

void ControlPanel::ShowClock() {
  if (clock_ == nullptr) return;
  clock_->Show();
  clock_->SetTag(0);
}

void ControlPanel::SetClock(float fraction) {
  if (clock_ != nullptr) clock_->SetFraction(fraction);
}

// --- info box ------------------------------------------------------------------------------

void ControlPanel::CreateInfoBox() {
  auto* box = new TPanel(this);
  box->SetName("PanelInfo");
  box->SetParent(this);
  box->SetCaption("");
  box->Font()->SetName("Arial");
  box->SetColor(kInfoBoxColor);
  const int w = Width();
  // Wider bars give the box a smaller share, so its width drops at each threshold: a bar of 800
  // gives 160 pixels, 801 gives 133, and 1920 gives 240.
  int boxWidth = w / 8;
  if (w <= 800) {
    boxWidth = w / 5;
  } else if (w <= 1024) {
    boxWidth = w / 6;
  } else if (w <= 1280) {
    boxWidth = w / 7;
  }
  box->SetBounds(8, 8, boxWidth, Height() - 16);
  box->SetBevelInner(TBevelCut::bvLowered);
  box->SetBevelOuter(TBevelCut::bvNone);
  box->SetBevelWidth(1);
  box->Show();
  box->BringToFront();
  infoBox_ = box;
}

// Needs the box from CreateInfoBox, because both the row step and the label widths come from its
// size; without a box the call does nothing.
void ControlPanel::CreateInfoRow(int row, const std::string& caption) {
  if (infoBox_ == nullptr || row < 1 || row > kInfoRows) return;
  // The readouts follow the size of the whole training window: small screens get the small
  // font and a tighter step.
  const int windowHeight = Parent() != nullptr ? Parent()->Height() : 0;
  const int clientHeight = ClientHeight();
  const int boxHeight = infoBox_->Height();
  std::string fontName = "MS Sans Serif";
  int fontSize = 8;
  bool bold = false;
  int top = 0;
  // A panel without a parent counts as height 0 and lands here. With a client height of 128 and a
  // box height of 112, row 3 starts at 2 + 17 * 2 = 36.
  if (windowHeight <= 600) {
    fontName = "Arial";
    fontSize = 7;
    top = clientHeight / 64 + (boxHeight / 7 + 1) * (row - 1);
  } else if (windowHeight <= 768) {
    top = clientHeight / 32 + (boxHeight / 7 + 1) * (row - 1);
  } else {
    bold = true;
    // Multiplying before dividing keeps rounding from adding up over the rows: for a box 110 high,
    // row 3 is offset by 220 / 7 = 31 pixels, not twice 15.
    top = clientHeight / 16 + ((row - 1) * boxHeight) / 7;
  }

  const ReadoutRow& spec = kReadoutRows[row - 1];
  const size_t index = static_cast<size_t>(row - 1);
  // The caption argument is not used for this row, and the early return means no caption label is
  // made for it.
  if (row == kInfoRows) {
    // The big level number: the row font at four times its size, centred in the box.
    auto* number = new TLabel(this);
    number->SetName(spec.valueName);
    number->SetParent(infoBox_);
    number->SetCaption("");
    number->Font()->SetName("Arial");
    number->Font()->SetSize(4 * fontSize);
    number->Font()->SetStyle({fsBold});
    number->Font()->SetColor(spec.valueColor);
    number->SetAutoSize(false);
    number->SetAlignment(TAlignment::taCenter);
    // TextHeight measures with the canvas font, so the label's font has to be copied there first.
    number->Canvas()->Font()->Assign(*number->Font());
    const int height = number->Canvas()->TextHeight("W");
    number->SetBounds(spec.valueLeft, boxHeight / 2 - height / 2, infoBox_->Width() - 8, height);
    readoutValues_[index] = number;
    return;
  }

  auto setFont = [&](TLabel* label) {
    label->Font()->SetName(fontName);
    label->Font()->SetSize(fontSize);
    label->Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
  };
  auto* captionLabel = new TLabel(this);
  captionLabel->SetName(spec.captionName);
  captionLabel->SetParent(infoBox_);
  setFont(captionLabel);
  captionLabel->SetCaption(caption);
  // Font and caption are set beforehand, so the width and height passed back here are the ones
  // measured for this text.
  captionLabel->SetBounds(8, top, captionLabel->Width(), captionLabel->Height());
  readoutCaptions_[index] = captionLabel;

  auto* value = new TLabel(this);
  value->SetName(spec.valueName);
  value->SetParent(infoBox_);
  value->SetAutoSize(false);
  value->SetCaption("");
  setFont(value);
  value->Font()->SetColor(spec.valueColor);
  value->Canvas()->Font()->Assign(*value->Font());
  const int lineHeight = value->Canvas()->TextHeight("W");
  // The width is fixed whatever the text, ending 2 pixels before the box's right edge: a box of
  // 160 with a left of 100 leaves 58 pixels.
  value->SetBounds(spec.valueLeft, top, infoBox_->Width() - spec.valueLeft - 2, lineHeight);
  readoutValues_[index] = value;
}

// Works only once every row exists; a single missing label leaves the visibility unchanged. Mode 0
// hides everything, 1 shows the level number alone and 2 shows the ordinary rows; other values are
// ignored.
void ControlPanel::ApplyInfoMode(int mode) {
  for (TLabel* label : readoutCaptions_)
    if (label == nullptr) return;
  for (TLabel* label : readoutValues_)
    if (label == nullptr) return;
  if (mode < 0 || mode > 2) return;
  const bool rows = mode == 2;
  const bool number = mode == 1;
  for (TLabel* label : readoutCaptions_) label->SetVisible(rows);
  for (int row = 1; row < kInfoRows; ++row) ReadoutValue(row)->SetVisible(rows);
  ReadoutValue(kInfoRows)->SetVisible(number);
}

// --- tempo dialog --------------------------------------------------------------------------

int AskTempo(TComponent* owner, int current) {
  // The dialog is owned by the caller's component but freed here, whatever happens inside.
  std::unique_ptr<TForm> dialog(new TForm(owner));
  dialog->SetBorderStyle(TFormBorderStyle::bsDialog);
  dialog->SetCaption("Przyspieszenie");
  dialog->SetBounds(0, 0, 200, 185);
  dialog->SetPosition(TPosition::poScreenCenter);

  // Every control is owned by the dialog and is freed with it, so the raw pointers here need no
  // cleanup.
  auto* prompt = new TLabel(dialog.get());
  prompt->SetParent(dialog.get());
  prompt->SetAutoSize(false);
  prompt->SetBounds(8, 8, 177, 20);
  prompt->SetCaption("Określ tempo zadania:"_w);

  auto* group = new TGroupBox(dialog.get());
  group->SetParent(dialog.get());
  group->SetBounds(8, 28, dialog->Width() - 3 * 8, 85);
  group->SetCaption("Tempo");

  const char* const captions[3] = {"wolne (domyślne)", "normalne", "szybkie"};
  TRadioButton* choices[3] = {};
  for (int i = 0; i < 3; ++i) {
    auto* choice = new TRadioButton(dialog.get());
    choice->SetParent(group);
    choice->SetBounds(28, 18 + 20 * i, choice->Width(), choice->Height());
    choice->SetCaption(Utf8ToCp1250(captions[i]));
    choices[i] = choice;
  }
  // A current value outside 1..3 leaves no button checked when the dialog opens.
  if (current >= 1 && current <= 3) choices[current - 1]->SetChecked(true);

  auto* ok = new TButton(dialog.get());
  ok->SetParent(dialog.get());
  ok->SetBounds(100, 120, 82, 30);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);

  // The modal result is not consulted: however the dialog is closed, the checked button decides
  // the answer.
  dialog->ShowModal();
  for (int i = 0; i < 3; ++i)
    if (choices[i]->Checked()) return i + 1;
  // Reached when no button is checked, as after an out-of-range current value and no choice by the
  // user.
  return 0;
}
