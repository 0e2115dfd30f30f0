/*
 * Builds a fixed-size summary box whose labels are created once and refilled for every training
 * record. The constructor works out the panel's place from the display size, then makes both the
 * fixed captions and the value labels through AddLabel, keeping pointers to the value labels
 * alone. ShowSummary formats a record into those labels and then makes the panel visible. Nothing
 * is laid out again later, so the position stays as computed from the display size at
 * construction.
 */
#include "panels/Infopanel.h"

#include <cstdint>
#include <initializer_list>

#include "base/Cp1250.h"
#include "ui/Application.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"
#include "ui/SysUtils.h"

namespace {

constexpr int kLabelHeight = 13;
// The width every value label starts with, before it fits itself to its text.
constexpr int kValueWidth = 28;
// What a value label shows until the first summary fills it.
constexpr const char* kUnfilled = "Data";

}  // namespace

InfoPanel::InfoPanel(TComponent* owner) : TPanel(owner) {
  const int screenWidth = Screen->Width();
  const int screenHeight = Screen->Height();
  // On a display 1080 pixels high this is 1080 - 230 - 140.4 = 709.6, cut to 709.
  const int top = static_cast<int>((screenHeight - kHeight) - 0.13 * screenHeight);
  SetBounds((screenWidth - kWidth) / 2, top, kWidth, kHeight);

  AddLabel(this, 8, 8, 122, "Trening - podsumowanie", true);
  AddLabel(this, 32, 40, 23, "Data", false);
  LData = AddLabel(this, 128, 40, kValueWidth, kUnfilled, true);
  AddLabel(this, 32, 64, 60, "Czas trwania", false);
  LCzasTrwania = AddLabel(this, 128, 64, kValueWidth, kUnfilled, true);
  AddLabel(this, 184, 64, 60, "min", false);
  AddLabel(this, 232, 64, 60, "Czas do końca"_w, false);
  LCzasDoKonca = AddLabel(this, 328, 64, kValueWidth, kUnfilled, true);
  AddLabel(this, 384, 64, 60, "min", false);

  GBPoziom = new TGroupBox(this);
  GBPoziom->SetParent(this);
  GBPoziom->SetBounds(24, 88, 185, 57);
  GBPoziom->SetCaption("Poziom");
  GBOdpowiedzi = new TGroupBox(this);
  GBOdpowiedzi->SetParent(this);
  GBOdpowiedzi->SetBounds(232, 88, 205, 105);
  GBOdpowiedzi->SetCaption("Odpowiedzi");

  AddLabel(this, 30, 208, 222, "Liczba powtórzeń prezentacji dźwiękowej"_w, false);
  LPowtorzenia = AddLabel(this, 260, 208, kValueWidth, kUnfilled, true);

  // Labels parented to a group box are placed relative to that box, so both boxes have to exist
  // before this point.
  AddLabel(GBPoziom, 8, 16, 57, "początkowy"_w, false);
  AddLabel(GBPoziom, 8, 36, 43, "aktualny", false);
  LPoziomPoczatkowy = AddLabel(GBPoziom, 104, 16, kValueWidth, kUnfilled, true);
  LPoziomAktualny = AddLabel(GBPoziom, 104, 36, kValueWidth, kUnfilled, true);

  AddLabel(GBOdpowiedzi, 8, 16, 55, "prawidłowe"_w, false);
  AddLabel(GBOdpowiedzi, 8, 32, 34, "błędne"_w, false);
  AddLabel(GBOdpowiedzi, 8, 48, 63, "przekr. czasu", false);
  LPrawidlowe = AddLabel(GBOdpowiedzi, 88, 16, kValueWidth, kUnfilled, true);
  LBledne = AddLabel(GBOdpowiedzi, 88, 32, kValueWidth, kUnfilled, true);
  LPrzekroczenia = AddLabel(GBOdpowiedzi, 88, 48, kValueWidth, kUnfilled, true);
  // The brackets are separate labels at fixed places: a percentage starts at 126 and its "%)" at
  // 170, leaving 44 pixels for the number.
  for (int rowTop : {16, 32, 48}) AddLabel(GBOdpowiedzi, 120, rowTop, 3, "(", false);
  LPrawidloweProcent = AddLabel(GBOdpowiedzi, 126, 16, kValueWidth, kUnfilled, true);
  LBledneProcent = AddLabel(GBOdpowiedzi, 126, 32, kValueWidth, kUnfilled, true);
  LPrzekroczeniaProcent = AddLabel(GBOdpowiedzi, 126, 48, kValueWidth, kUnfilled, true);
  for (int rowTop : {16, 32, 48}) AddLabel(GBOdpowiedzi, 170, rowTop, 11, "%)", false);
  AddLabel(GBOdpowiedzi, 8, 80, 81, "Liczba poprawek", false);
  LPoprawki = AddLabel(GBOdpowiedzi, 96, 80, kValueWidth, kUnfilled, true);
}

// The panel owns each label whichever parent is passed; the parent only decides where the label is
// drawn and what its coordinates are counted from.
TLabel* InfoPanel::AddLabel(TWinControl* parent, int left, int top, int width,
                            const std::string& text, bool bold) {
  auto* label = new TLabel(this);
  label->SetParent(parent);
  label->SetParentFont(false);
  TFont* font = label->Font();
  font->SetName("MS Sans Serif");
  font->SetHeight(-11);
  if (bold) {
    font->SetCharset(1);
    font->SetColor(clWindowText);
    font->SetStyle(TFontStyles{fsBold});
  }
  label->SetBounds(left, top, width, kLabelHeight);
  label->SetCaption(text);
  return label;
}

void InfoPanel::ShowSummary(const TRN_RESULTS& results, TDateTime timeLimit) {
  LData->SetCaption(DateToStr(results.startStamp));
  // A TDateTime counts days, so a duration is a fraction of a day printed as a time of day:
  // 0.03125 comes out as 45 minutes.
  LCzasTrwania->SetCaption(TimeToStr(results.workTime));
  // A record that has run past the limit would otherwise show the time of day of a negative
  // duration (nearly a whole day left); nothing is left then.
  TDateTime left = timeLimit - results.workTime;
  if (left < 0.0) left = 0.0;
  LCzasDoKonca->SetCaption(TimeToStr(left));

  LPoziomPoczatkowy->SetCaption(IntToStr(results.levelStart));
  // The record's levelStop is what the box presents as the current level.
  LPoziomAktualny->SetCaption(IntToStr(results.levelStop));
  LPowtorzenia->SetCaption(IntToStr(results.soundRepeats));
  LPoprawki->SetCaption(IntToStr(results.retries));

  LPrawidlowe->SetCaption(IntToStr(results.correct));
  LBledne->SetCaption(IntToStr(results.incorrect));
  LPrzekroczenia->SetCaption(IntToStr(results.timeExceeded));
  // Before any answer the total is taken as one, so every share reads zero. The division is an
  // integer one on purpose: the summary shows whole percents, so 2 of 3 reads "66,00".
  int64_t total = static_cast<int64_t>(results.correct) + results.incorrect + results.timeExceeded;
  if (total == 0) total = 1;
  // Each share is truncated on its own, so the three need not add up to 100: counts of 5, 2 and 1
  // read 62, 25 and 12. Multiplying before dividing keeps small shares from becoming zero, and the
  // 64-bit product cannot overflow for a 32-bit count.
  const auto percent = [total](int32_t count) {
    // NOLINTNEXTLINE(bugprone-integer-division): whole percents, truncated before formatting.
    return FormatFloat("#,##0.00", static_cast<double>(static_cast<int64_t>(count) * 100 / total));
  };
  LPrawidloweProcent->SetCaption(percent(results.correct));
  LBledneProcent->SetCaption(percent(results.incorrect));
  LPrzekroczeniaProcent->SetCaption(percent(results.timeExceeded));

  // Comes last, so the panel never appears with the placeholder texts or the previous record's
  // values.
  Show();
}
