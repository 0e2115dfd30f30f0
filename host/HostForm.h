#pragma once
// The therapist's window of the reference host: the exercise's title, the module's settings
// panel embedded on the left, the patient and visit numbers handed to each training, the
// button that starts a training, and the results of the last training. Under the settings, one
// line says where the settings came from, beside the button that restores the defaults.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/Form.h"

class TButton;
class TEdit;
class TLabel;
class TPanel;
class TTimer;

class THostForm : public TForm {
 public:
  explicit THostForm(TComponent* owner);
  std::string ClassName() const override { return "THostForm"; }

  // The exercise title from the module's description record (Windows-1250).
  void SetExerciseTitle(const std::string& title);
  // Puts the module's settings panel into the settings area (null leaves the area empty).
  void EmbedSettingsPanel(TPanel* panel);
  // The text under the start button: the last results, or why no training can start.
  void SetResultsText(const std::string& text);
  void SetStartEnabled(bool enabled);
  // The one line under the settings (Windows-1250), for example which training they come from.
  void SetSettingsNotice(const std::string& text);

  // Called when the therapist has entered a patient number (the edit lost the focus, or a
  // training starts for a number not announced yet), once per new number.
  std::function<void(int32_t patient)> OnPatientEntered;
  // Called by the button that puts the module's default settings back.
  std::function<void()> OnRestoreDefaults;

  // Called with the two numbers when the therapist starts a training.
  std::function<void(int32_t patient, int32_t visit)> OnStartTraining;

  TPanel* SettingsArea() const { return settingsArea_; }
  TButton* StartButton() const { return startButton_; }
  TEdit* PatientEdit() const { return patientEdit_; }
  TEdit* VisitEdit() const { return visitEdit_; }
  TLabel* ResultsLabel() const { return resultsLabel_; }
  TLabel* SettingsNotice() const { return noticeLabel_; }
  TButton* DefaultsButton() const { return defaultsButton_; }

 protected:
  void Resize() override;

 private:
  void StartClick();
  // Announces the patient number in the edit when it is a new one; false when it is no number.
  bool EnterPatient();
  void LayOut();
  void ClockTick();

  TLabel* titleLabel_ = nullptr;
  TPanel* settingsArea_ = nullptr;
  TLabel* patientLabel_ = nullptr;
  TEdit* patientEdit_ = nullptr;
  TLabel* visitLabel_ = nullptr;
  TEdit* visitEdit_ = nullptr;
  TButton* startButton_ = nullptr;
  TLabel* resultsLabel_ = nullptr;
  TLabel* noticeLabel_ = nullptr;
  TButton* defaultsButton_ = nullptr;
  std::optional<int32_t> enteredPatient_;
  // The time of day in the top right corner, checked every second; the label repaints only
  // when the minute changes.
  TLabel* clockLabel_ = nullptr;
  TTimer* clockTimer_ = nullptr;
};
