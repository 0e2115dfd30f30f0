#pragma once
// The host's own choices for a patient, as opposed to the module's settings: kept with each of
// the patient's trainings as one small JSON object (the column host_choices), so that choices
// added later need no schema step of their own. Today: "repeats" for Powtórki,
// "readAloud" and "speechRate" for "Czytanie na głos", "largeText" and "highContrast", and
// "home" for a training done under a home plan (home/HomePractice.h). The
// README lists the names and the values. Names this program does not know are kept as they
// came, so that a newer program's choices survive a training on this one.

#include <nlohmann/json.hpp>

#include <string>

class HostChoices {
 public:
  HostChoices() = default;
  // The choices of a stored training; an empty text, or one that is no JSON object, holds
  // none (every choice at its default).
  static HostChoices Parse(const std::string& text);
  // The object as it is stored: "{}" when nothing was chosen.
  std::string Text() const;

  // Powtórki: the tasks the patient missed in earlier trainings come back first. Off by default.
  bool Repeats() const;
  void SetRepeats(bool on);

  // Read-aloud, "Duży tekst" and "Wysoki kontrast", handed to the module through its extension
  // before each training. All off by default; a rate that is no number of 80 to 450 words a
  // minute is the preferred 150.
  bool ReadAloud() const;
  void SetReadAloud(bool on);
  int SpeechRate() const;
  void SetSpeechRate(int wordsPerMinute);
  bool LargeText() const;
  void SetLargeText(bool on);
  bool HighContrast() const;
  void SetHighContrast(bool on);

 private:
  bool Flag(const char* name) const;
  nlohmann::json object_ = nlohmann::json::object();
};

// The names in the object.
constexpr const char* kChoiceRepeats = "repeats";
constexpr const char* kChoiceReadAloud = "readAloud";
constexpr const char* kChoiceSpeechRate = "speechRate";
constexpr const char* kChoiceLargeText = "largeText";
constexpr const char* kChoiceHighContrast = "highContrast";
// The rates the module takes, and the one patients preferred.
constexpr int kChoiceSpeechRateMin = 80;
constexpr int kChoiceSpeechRateMax = 450;
constexpr int kChoiceSpeechRatePreferred = 150;
