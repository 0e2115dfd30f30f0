#pragma once
// "Plan ćwiczeń w domu" in the therapist's window, for the patient entered: the plan's dates,
// days a week and minutes a day, and the file it is written to (its sheet beside it), made from
// the panel as it stands; and a results file of home practice taken in for the same patient.
// What came of each is said in the dialog's own line; the dialog stays open for the other.

#include <cstdint>
#include <functional>
#include <string>

#include "home/PlanMaking.h"
#include "ui/Form.h"

class TButton;
class TEdit;
class TLabel;

class TPlanDialog : public TForm {
 public:
  // `request` holds the patient and the numbers the edits start from; `planPath` and
  // `resultsPath` the files they propose (UTF-8).
  TPlanDialog(TComponent* owner, const PlanRequest& request, const std::string& planPath,
              const std::string& resultsPath);
  std::string ClassName() const override { return "TPlanDialog"; }

  // Make and write the plan to the file; true when done. `said` is the line shown (UTF-8).
  std::function<bool(const PlanRequest& request, const std::string& path, std::string& said)>
      OnSavePlan;
  // Take the results file in; true when done.
  std::function<bool(const std::string& path, std::string& said)> OnImportResults;

  TEdit* FromEdit() const { return from_; }
  TEdit* ToEdit() const { return to_; }
  TEdit* DaysEdit() const { return days_; }
  TEdit* MinutesEdit() const { return minutes_; }
  TEdit* PlanFileEdit() const { return planFile_; }
  TEdit* ResultsFileEdit() const { return resultsFile_; }
  TButton* SaveButton() const { return save_; }
  TButton* ImportButton() const { return import_; }
  TLabel* MessageLabel() const { return message_; }

 private:
  TEdit* AddRow(const char* name, const char* caption, int top, const std::string& text);
  void SaveClick();
  void ImportClick();

  PlanRequest request_;
  TEdit* from_ = nullptr;
  TEdit* to_ = nullptr;
  TEdit* days_ = nullptr;
  TEdit* minutes_ = nullptr;
  TEdit* planFile_ = nullptr;
  TEdit* resultsFile_ = nullptr;
  TButton* save_ = nullptr;
  TButton* import_ = nullptr;
  TButton* close_ = nullptr;
  TLabel* message_ = nullptr;
};
