#include "choices/ReadingAids.h"

ReadingAids ReadingAids::FromChoices(const HostChoices& choices) {
  ReadingAids aids;
  aids.readAloud = choices.ReadAloud();
  aids.speechRate = choices.SpeechRate();
  aids.largeText = choices.LargeText();
  aids.highContrast = choices.HighContrast();
  return aids;
}

void ReadingAids::WriteTo(HostChoices& choices) const {
  choices.SetReadAloud(readAloud);
  choices.SetSpeechRate(speechRate);
  choices.SetLargeText(largeText);
  choices.SetHighContrast(highContrast);
}
