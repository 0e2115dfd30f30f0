#pragma once
// The therapist's window of the reference host: the exercise's title, the module's settings
// panel embedded on the left, the patient and visit numbers handed to each training, the
// button that starts a training, the recent patients to choose from, the current patient's
// history (chart and table) and the record of the training chosen in it. Under the settings,
// one line says where the settings came from, beside the button that restores the defaults.
// There is no patient until one is entered: a forgotten number is asked for, never taken as 1.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "choices/WindowTextSize.h"
#include "ui/Form.h"

class ResultsStore;
class TButton;
class TCheckBox;
class TEdit;
class THistoryView;
class TPatientListView;
class TRecordView;
class TLabel;
class TPanel;
class TRadioButton;
class TReadingAidsPanel;
class TTimer;

class THostForm : public TForm {
 public:
  explicit THostForm(TComponent* owner);
  std::string ClassName() const override { return "THostForm"; }

  // The exercise title from the module's description record (Windows-1250).
  void SetExerciseTitle(const std::string& title);
  // Puts the module's settings panel into the settings area (null leaves the area empty).
  void EmbedSettingsPanel(TPanel* panel);
  // The line under the start button: why no training can start, or another short message.
  void SetResultsText(const std::string& text);
  // The store the history is read from (not owned; null shows no history). The history then
  // shows the patient number of the edit.
  void SetResultsStore(ResultsStore* store);
  // Reads the patient's history again and selects the newest training (after a training, or
  // when the patient changes).
  void ShowPatientHistory(int32_t patient);
  void SetStartEnabled(bool enabled);
  // The one line under the settings (Windows-1250), for example which training they come from.
  void SetSettingsNotice(const std::string& text);
  // The one line about trainings waiting to be sent to the clinic's server (Windows-1250);
  // empty hides it.
  void SetWaitingText(const std::string& text);

  // Called when the therapist has entered a patient number (the edit lost the focus, or a
  // training starts for a number not announced yet), once per new number.
  std::function<void(int32_t patient)> OnPatientEntered;
  // Called by the button that puts the module's default settings back, once the therapist
  // has confirmed it.
  std::function<void()> OnRestoreDefaults;
  // Called by the button that erases the entered patient's data (the session asks first).
  std::function<void(int32_t patient)> OnErasePatient;
  // Reads the recent patients again (after a training or an erasure).
  void RefreshPatients();
  // The patient entered now, if any.
  std::optional<int32_t> EnteredPatient() const { return enteredPatient_; }

  // Called with the two numbers when the therapist starts a training.
  std::function<void(int32_t patient, int32_t visit)> OnStartTraining;
  // Called by "Plan ćwiczeń w domu" with the patient entered: the home plan and the results
  // that come back.
  std::function<void(int32_t patient)> OnHomePlan;
  // Called once a minute: the host sends what waits for the clinic's server.
  std::function<void()> OnSendTimer;

  TPanel* SettingsArea() const { return settingsArea_; }
  TButton* StartButton() const { return startButton_; }
  TEdit* PatientEdit() const { return patientEdit_; }
  TEdit* VisitEdit() const { return visitEdit_; }
  TLabel* ResultsLabel() const { return resultsLabel_; }
  THistoryView* HistoryView() const { return historyView_; }
  TRecordView* RecordView() const { return recordView_; }
  TLabel* SettingsNotice() const { return noticeLabel_; }
  TButton* DefaultsButton() const { return defaultsButton_; }
  TLabel* WaitingLabel() const { return waitingLabel_; }
  TTimer* SendTimer() const { return sendTimer_; }
  TPatientListView* PatientList() const { return patientList_; }
  TButton* EraseButton() const { return eraseButton_; }
  TButton* HomePlanButton() const { return homePlanButton_; }
  // "Powtórki": the entered patient's trainings begin with the tasks they missed before. The
  // session sets it from the patient's last training and reads it when a training starts.
  TCheckBox* RepeatsBox() const { return repeatsBox_; }
  // Read-aloud and the clearer screen for the entered patient, under "Powtórki".
  TReadingAidsPanel* ReadingAidsPanel() const { return readingAidsPanel_; }

  // The therapist's text size for this window ("Rozmiar tekstu"), a setting of the
  // workstation: the fonts and the layout follow it; the settings panel keeps its own.
  HostTextSize TextSize() const { return textSize_.Size(); }
  void SetTextSize(HostTextSize size);
  // Called when the therapist chose another text size.
  std::function<void(HostTextSize size)> OnTextSizeChosen;
  TRadioButton* NormalTextButton() const { return normalTextButton_; }
  TRadioButton* LargeTextButton() const { return largeTextButton_; }
  // Lays the window out again, after something changed what its controls need.
  void LayOutAgain() { LayOut(); }

 protected:
  void Resize() override;

 private:
  void StartClick();
  // Announces the patient number in the edit when it is a new one and fills in the next visit
  // number; false when it is no number (what belonged to the previous patient is cleared then).
  bool EnterPatient();
  // Nothing entered, or something that is no number: no history, no notice, no visit.
  void ForgetPatient();
  void RestoreDefaultsClick();
  void EraseClick();
  void HomePlanClick();
  void LayOut();
  // The title row: the title, the text size choice and the clock.
  void LayOutTitleRow(int w);
  // The column of the numbers, the patient's choices and the start button, from `top` at
  // `left`, `width` wide; returns the bottom of what it placed.
  int LayOutNumbers(int left, int top, int width);
  void TextSizeClicked(HostTextSize size);
  void ClockTick();
  void PatientChanged();
  // The recent patients have been read: the entered one marked, the erase button and the visit
  // number the window filled in brought up to date.
  void PatientsRead();

  TLabel* titleLabel_ = nullptr;
  TPanel* settingsArea_ = nullptr;
  TLabel* patientLabel_ = nullptr;
  TEdit* patientEdit_ = nullptr;
  TLabel* visitLabel_ = nullptr;
  TEdit* visitEdit_ = nullptr;
  TButton* startButton_ = nullptr;
  TLabel* resultsLabel_ = nullptr;
  THistoryView* historyView_ = nullptr;
  TRecordView* recordView_ = nullptr;
  TLabel* noticeLabel_ = nullptr;
  TButton* defaultsButton_ = nullptr;
  TPatientListView* patientList_ = nullptr;
  TButton* eraseButton_ = nullptr;
  TButton* homePlanButton_ = nullptr;
  TCheckBox* repeatsBox_ = nullptr;
  TReadingAidsPanel* readingAidsPanel_ = nullptr;
  TLabel* textSizeLabel_ = nullptr;
  TPanel* textSizePanel_ = nullptr;
  TRadioButton* normalTextButton_ = nullptr;
  TRadioButton* largeTextButton_ = nullptr;
  WindowTextSize textSize_;
  TLabel* waitingLabel_ = nullptr;
  TTimer* sendTimer_ = nullptr;
  std::optional<int32_t> enteredPatient_;
  // The visit number the window filled in for the entered patient (Windows-1250).
  std::string filledVisit_;
  // The time of day in the top right corner, checked every second; the label repaints only
  // when the minute changes.
  TLabel* clockLabel_ = nullptr;
  TTimer* clockTimer_ = nullptr;
};
