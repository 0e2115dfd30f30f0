#pragma once
// The recent patients beside the numbers: every patient with trainings, the one trained most
// recently first, with the day of the last training and how many there were, narrowed to the
// numbers that begin with what is typed into its search edit. Choosing a row tells OnPick the
// patient's number; the host's window enters it as if it had been typed.

#include <cstdint>
#include <functional>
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
  // Reads the patients from the store again (after a training, an erasure).
  void Refresh();
  // The patient's summary, or null when the patient has no trainings (or was not read).
  const PatientSummary* Find(int32_t patient) const;
  // Selects the row of the patient entered in the window (none when it is not listed), without
  // calling OnPick.
  void Mark(std::optional<int32_t> patient);
  // The patients listed now, as the rows show them.
  const std::vector<PatientSummary>& Shown() const { return shown_; }

  // Called with the number of the row the therapist chose.
  std::function<void(int32_t patient)> OnPick;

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

  ResultsStore* store_ = nullptr;
  std::vector<PatientSummary> all_;    // newest first
  std::vector<PatientSummary> shown_;  // the rows
  std::optional<int32_t> marked_;
  TLabel* titleLabel_ = nullptr;
  TLabel* filterLabel_ = nullptr;
  TEdit* filterEdit_ = nullptr;
  TListGrid* list_ = nullptr;
};
