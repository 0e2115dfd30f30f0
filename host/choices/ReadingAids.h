#pragma once
// Read-aloud and the clearer screen chosen for a patient ("Czytanie na głos" with its rate,
// "Duży tekst", "Wysoki kontrast"): kept as keys of the host's choices with each training and
// handed to the module through its extension before a training. All off by default, which
// leaves the training exactly as it is without them.

#include "answers/HostChoices.h"

struct ReadingAids {
  bool readAloud = false;
  int speechRate = kChoiceSpeechRatePreferred;  // words a minute
  bool largeText = false;
  bool highContrast = false;

  // The aids a training's choices hold (every one off when it holds none).
  static ReadingAids FromChoices(const HostChoices& choices);
  // Written into the choices as they are stored, also when off.
  void WriteTo(HostChoices& choices) const;

  bool operator==(const ReadingAids& other) const = default;
};

// Whether the synthesiser stays loaded from one text to the next: in a window that stays open
// all day, or (headless runs) reloaded for each text, so that a text's wave depends on it and
// the rate alone.
enum class SynthesiserLoading { ReloadEachText, KeepLoaded };
