#pragma once
// The host's own choices for a patient, as opposed to the module's settings: kept with each of
// the patient's trainings as one small JSON object (the column host_choices), so that choices
// added later need no schema step of their own. Today: {"repeats": true} for Powtórki, and
// {"home": {...}} for a training done under a home plan (home/HomePractice.h). The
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

 private:
  nlohmann::json object_ = nlohmann::json::object();
};

// The names in the object.
constexpr const char* kChoiceRepeats = "repeats";
