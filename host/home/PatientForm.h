#pragma once
// Patient mode's one screen, over the host's window: a large "Ćwicz" that starts a training,
// today's target ("Dzisiaj: 20 minut"), this week's days as a row of large marks (filled for a
// day practised), and a button that writes the results for the therapist. Nothing to type and
// no settings: it is meant for adults with aphasia, so everything is large and says little, and
// what cannot be done is said calmly in one line instead of a dialog. The sizes follow the
// screen's height.

#include <array>
#include <functional>
#include <string>

#include "ui/Form.h"

class TButton;
class TLabel;
class TPanel;
class TShape;

class TPatientForm : public TForm {
 public:
  explicit TPatientForm(TComponent* owner);
  std::string ClassName() const override { return "TPatientForm"; }

  // Today's target and what was done today, in minutes; the week's days practised, Monday
  // first, and today's place in the week (its mark is framed).
  void ShowDay(int targetMinutes, int minutesToday, const std::array<bool, 7>& practised,
               int today);
  // One calm line under the button (Windows-1250); empty hides it.
  void SetMessage(const std::string& text);
  // Whether a training can start now ("Ćwicz" is shown), and whether there are results to save.
  void SetPractiseAvailable(bool available);
  void SetSaveAvailable(bool available);

  std::function<void()> OnPractise;
  std::function<void()> OnSaveResults;
  // The key combination that leaves patient mode for the therapist's window.
  std::function<void()> OnTherapistMode;

  TPanel* PractiseButton() const { return practise_; }
  TButton* SaveButton() const { return save_; }
  TLabel* TodayLabel() const { return today_; }
  TLabel* DoneLabel() const { return done_; }
  TLabel* MessageLabel() const { return message_; }
  TShape* DayMark(int day) const { return marks_[static_cast<size_t>(day)]; }

 protected:
  void Resize() override;

 private:
  void LayOut();
  void KeyPressed(int& key, TShiftState shift);

  TLabel* today_ = nullptr;
  TLabel* done_ = nullptr;
  TPanel* practise_ = nullptr;
  TLabel* message_ = nullptr;
  TButton* save_ = nullptr;
  std::array<TShape*, 7> marks_{};
  std::array<TLabel*, 7> dayNames_{};
  std::array<bool, 7> practised_{};
  int todayIndex_ = -1;
};
