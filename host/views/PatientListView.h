#pragma once
// The recent patients beside the numbers: every patient with trainings, the one trained most
// recently first, with the day of the last training and how many there were, narrowed to the
// numbers that begin with what is typed into its search edit. Choosing a row tells OnPick the
// patient's number; the host's window enters it as if it had been typed. The list never waits
// for the store: a store behind a server answers later, and the list fills in then.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/ResultsStore.h"
#include "ui/Panel.h"

class TEdit;
class TLabel;
class TListGrid;

class TPatientListView : public TPanel {
 public:
  explicit TPatientListView(TComponent* owner);
  std::string ClassName() const override { return "TPatientListView"; }

  // The store to read (not owned; null lists nobody), read at once.
  void SetStore(ResultsStore* store);
  // Reads the patients from the store again (after a training, an erasure); OnRead says when
  // they are there.
  void Refresh();
  // The patient's summary, or null when the patient has no trainings (or was not read).
  const PatientSummary* Find(int32_t patient) const;
  // True when what is listed came from this workstation alone, the server not answering.
  bool PossiblyIncomplete() const { return possiblyIncomplete_; }
  // Selects the row of the patient entered in the window (none when it is not listed), without
  // calling OnPick.
  void Mark(std::optional<int32_t> patient);
  // The patients listed now, as the rows show them.
  const std::vector<PatientSummary>& Shown() const { return shown_; }

  // Called with the number of the row the therapist chose.
  std::function<void(int32_t patient)> OnPick;
  // Called once the patients read by Refresh (or SetStore) are listed.
  std::function<void()> OnRead;

  TLabel* TitleLabel() const { return titleLabel_; }
  TEdit* FilterEdit() const { return filterEdit_; }
  TListGrid* List() const { return list_; }

 protected:
  void Resize() override;

 private:
  void LayOut();
  // Fills the rows with the patients whose number begins with the search text.
  void Filter();
  void Picked();

  // Lists what a read brought.
  void Show(bool ok, std::vector<PatientSummary>& patients, bool possiblyIncomplete);

  ResultsStore* store_ = nullptr;
  std::vector<PatientSummary> all_;  // newest first
  bool possiblyIncomplete_ = false;
  // Answers to an earlier read (or for a list that is gone) are dropped.
  int generation_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::vector<PatientSummary> shown_;  // the rows
  std::optional<int32_t> marked_;
  TLabel* titleLabel_ = nullptr;
  TLabel* filterLabel_ = nullptr;
  TEdit* filterEdit_ = nullptr;
  TListGrid* list_ = nullptr;
};
