#pragma once
// The history of the current patient beside the settings: a chart of the trainings in date
// order (the share of right answers as a bar coloured by its band, the level reached as one
// line per task category on a second axis) above a table of the trainings, newest first. Selecting
// a row tells OnSelect which training it is; the record view shows it. The rows come from the
// results store the session hands in; the view only reads it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/ResultsStore.h"
#include "ui/Panel.h"
#include "views/ReadableRecord.h"

class TChart;
class TLabel;
class TListGrid;

// The colour of a percentage band on screen.
TColor BandColour(TPercentBand band);
// The colours of the level lines: the four-options category, the four-pairs category, and the
// trainings stored before the category was kept.
constexpr TColor kLevelLineColour = RgbHex(0x1F3F9F);
constexpr TColor kPairsLineColour = RgbHex(0x8E2C9E);
constexpr TColor kUnknownLineColour = RgbHex(0x808080);
TColor LevelLineColour(const std::string& category);

class THistoryView : public TPanel {
 public:
  explicit THistoryView(TComponent* owner);
  std::string ClassName() const override { return "THistoryView"; }

  // The store to read (not owned; null shows an empty history).
  ResultsStore* Store() const { return store_; }
  void SetStore(ResultsStore* store);
  // Reads the patient's trainings from the store again and selects the newest one.
  void ShowPatient(int32_t patient);
  // No patient: nothing read, nothing shown, the title says why (Windows-1250).
  void ShowNoPatient(const std::string& title);
  bool HasPatient() const { return hasPatient_; }
  int32_t Patient() const { return patient_; }

  // The trainings shown, newest first, as the table lists them.
  const std::vector<StoredTraining>& Trainings() const { return trainings_; }
  // The selected training, or null.
  const StoredTraining* Selected() const;
  // Selects the training of a table row (-1 for none) and tells OnSelect.
  void SelectRow(int row);

  // Called with the selected training (null when none is) whenever the selection changes.
  std::function<void(const StoredTraining*)> OnSelect;

  TChart* Chart() const { return chart_; }
  TListGrid* Table() const { return table_; }
  TLabel* TitleLabel() const { return titleLabel_; }
  // How many of the newest trainings the chart shows (those that fit its width).
  int ChartedCount() const { return chartedCount_; }

 protected:
  void Resize() override;

 private:
  void LayOut();
  // Fills the chart with the newest trainings that fit it, oldest on the left.
  void FillChart();
  void TableChanged();

  ResultsStore* store_ = nullptr;
  int32_t patient_ = 0;
  bool hasPatient_ = false;
  std::vector<StoredTraining> trainings_;  // newest first
  int chartedCount_ = 0;
  TLabel* titleLabel_ = nullptr;
  TChart* chart_ = nullptr;
  TListGrid* table_ = nullptr;
};
