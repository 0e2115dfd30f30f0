#pragma once
// InfoPanel: the fixed-size summary box the training window shows while a training is paused.
// It lists the date, how long the training has run and how much time is left, the start and
// current level, the answer counts with their percentages, the corrections and the sound
// repetitions. The window creates it once, hidden, and fills and shows it at every pause.

#include <string>

#include "record/TrnResults.h"
#include "ui/DateTime.h"
#include "ui/Panel.h"

class TGroupBox;
class TLabel;

class InfoPanel : public TPanel {
 public:
  static constexpr int kWidth = 457;
  static constexpr int kHeight = 230;

  // Builds the panel and all its labels, sized and placed on the whole display: centred
  // horizontally, its bottom 13 % of the display height above the display's bottom edge. The
  // creator chooses the parent and hides it.
  explicit InfoPanel(TComponent* owner);
  std::string ClassName() const override { return "InfoPanel"; }

  // Writes the values of a training record and shows the panel; the caller brings it to the
  // front. timeLimit is the training's time limit (a duration), from which the time left is
  // counted.
  void ShowSummary(const TRN_RESULTS& results, TDateTime timeLimit);

  // The two boxes and the labels that carry values (all owned by the panel).
  TGroupBox* GBPoziom = nullptr;
  TGroupBox* GBOdpowiedzi = nullptr;
  TLabel* LData = nullptr;
  TLabel* LCzasTrwania = nullptr;
  TLabel* LCzasDoKonca = nullptr;
  TLabel* LPowtorzenia = nullptr;
  TLabel* LPoziomPoczatkowy = nullptr;
  TLabel* LPoziomAktualny = nullptr;
  TLabel* LPrawidlowe = nullptr;
  TLabel* LBledne = nullptr;
  TLabel* LPrzekroczenia = nullptr;
  TLabel* LPrawidloweProcent = nullptr;
  TLabel* LBledneProcent = nullptr;
  TLabel* LPrzekroczeniaProcent = nullptr;
  TLabel* LPoprawki = nullptr;

 private:
  TLabel* AddLabel(TWinControl* parent, int left, int top, int width, const std::string& text,
                   bool bold);
};
