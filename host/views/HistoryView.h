#pragma once
// The history of the current patient beside the settings: a chart of the trainings in date
// order (the share of right answers as a bar coloured by its band, the level reached as one
// line per task category on a second axis) above a table of the trainings, newest first.
// Selecting a row tells OnSelect which training it is; the record view shows it. The rows come
// from the results store the session hands in, a page at a time: the newest page when the
// patient is entered, the next one when the table is scrolled towards its end, so that a
// patient with a million trainings costs no more than one with a hundred. The view only reads
// the store, and never waits for it: a store behind a server answers later, and the view fills
// in then.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/ResultsStore.h"
#include "ui/Panel.h"
#include "views/ReadableRecord.h"

class TAnswerSummaryView;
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
  // Reads the patient's newest trainings from the store again and selects the newest one.
  void ShowPatient(int32_t patient);
  // No patient: nothing read, nothing shown, the title says why (Windows-1250).
  void ShowNoPatient(const std::string& title);
  bool HasPatient() const { return hasPatient_; }
  int32_t Patient() const { return patient_; }

  // The trainings read so far, newest first, as the table lists them, and how many the patient
  // has in all.
  const std::vector<StoredTraining>& Trainings() const { return trainings_; }
  int64_t TotalCount() const { return total_; }
  // True when what is shown came from this workstation alone, the server not answering.
  bool PossiblyIncomplete() const { return possiblyIncomplete_; }
  // How many trainings a page of the table holds, and how many chart points are read.
  static constexpr int kPageSize = 100;
  static constexpr int kChartPoints = 600;
  // The selected training, or null.
  const StoredTraining* Selected() const;
  // Selects the training of a table row (-1 for none) and tells OnSelect.
  void SelectRow(int row);

  // Called with the selected training (null when none is) whenever the selection changes.
  std::function<void(const StoredTraining*)> OnSelect;

  TChart* Chart() const { return chart_; }
  // The patient's answers beside the chart: the tasks missed most often, the literal readings.
  TAnswerSummaryView* AnswerSummary() const { return answerSummary_; }
  TListGrid* Table() const { return table_; }
  TLabel* TitleLabel() const { return titleLabel_; }
  // How much the patient practised at home under their newest plan, from the trainings read
  // (Windows-1250); hidden when none of them was a home training.
  TLabel* HomeLabel() const { return homeLabel_; }
  // How many of the newest trainings the chart shows (those that fit its width).
  int ChartedCount() const { return chartedCount_; }

 protected:
  void Resize() override;

 private:
  void LayOut();
  // Fills the chart with the newest trainings that fit it, oldest on the left.
  void FillChart();
  void TableChanged();
  // Asks the store for the page from `offset` on (the first one with the chart's points).
  void RequestPage(int64_t offset);
  void ShowFirstPage(bool ok, HistoryPage& page, const std::string& error);
  void AppendPage(bool ok, HistoryPage& page);
  // Asks for the next page when the table's view has come near the end of what was read.
  void LoadMoreWhenNeeded();
  void ShowTitle();
  // The line about home practice, from the trainings read so far.
  void ShowHomePractice();

  ResultsStore* store_ = nullptr;
  int32_t patient_ = 0;
  bool hasPatient_ = false;
  std::vector<StoredTraining> trainings_;  // newest first
  std::vector<ChartPoint> chartPoints_;    // the newest trainings' points, oldest first
  int64_t total_ = 0;
  bool loading_ = false;
  bool possiblyIncomplete_ = false;
  std::string readError_;  // why the history could not be read; empty when it could
  // Answers for an earlier patient (or a view that is gone) are dropped.
  int generation_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  int chartedCount_ = 0;
  TLabel* titleLabel_ = nullptr;
  TLabel* homeLabel_ = nullptr;
  TChart* chart_ = nullptr;
  TAnswerSummaryView* answerSummary_ = nullptr;
  TListGrid* table_ = nullptr;
};
