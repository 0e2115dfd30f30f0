#pragma once
// The patient's answers beside the history's chart: the tasks missed most often in the newest
// trainings, with their expressions, and the share of literal readings among the errors of each
// of those trainings over time (bars, with the number of errors as a line). The counts come from
// the store's own query, one row a training and one a task missed, never a read of every entry;
// a store behind a clinic's server answers later, and the view fills in then.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/ResultsStore.h"
#include "ui/Panel.h"

class TChart;
class TLabel;
class TListGrid;

class TAnswerSummaryView : public TPanel {
 public:
  explicit TAnswerSummaryView(TComponent* owner);
  std::string ClassName() const override { return "TAnswerSummaryView"; }

  // The store to read (not owned; null shows nothing).
  void SetStore(ResultsStore* store) { store_ = store; }
  // Reads the patient's newest trainings' answers again.
  void ShowPatient(int32_t patient);
  void ShowNoPatient();

  // What was read: the newest trainings first, and the tasks missed most often.
  const AnswerSummaryRows& Rows() const { return rows_; }
  const std::vector<MissedItem>& Missed() const { return missed_; }
  // How many of the tasks missed most often are listed.
  static constexpr size_t kListed = 10;

  TLabel* TitleLabel() const { return titleLabel_; }
  TListGrid* MissedList() const { return missedList_; }
  TChart* LiteralChart() const { return literalChart_; }

 protected:
  void Resize() override;

 private:
  void LayOut();
  void Show(bool ok, AnswerSummaryRows& rows, const std::string& error);
  // The tasks missed most often at the list's present width: an expression too long for its
  // column goes on in the rows under it, broken between words.
  std::vector<std::vector<std::string>> MissedRows() const;

  ResultsStore* store_ = nullptr;
  AnswerSummaryRows rows_;
  std::vector<MissedItem> missed_;
  bool listed_ = false;  // the list shows missed_ (and not why there is nothing to show)
  int generation_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  TLabel* titleLabel_ = nullptr;
  TListGrid* missedList_ = nullptr;
  TChart* literalChart_ = nullptr;
};
