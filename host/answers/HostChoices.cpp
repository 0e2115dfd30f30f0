#include "answers/HostChoices.h"

HostChoices HostChoices::Parse(const std::string& text) {
  HostChoices choices;
  if (text.empty()) return choices;
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_object()) choices.object_ = std::move(parsed);
  return choices;
}

std::string HostChoices::Text() const {
  return object_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool HostChoices::Flag(const char* name) const {
  const auto it = object_.find(name);
  return it != object_.end() && it->is_boolean() && it->get<bool>();
}

bool HostChoices::Repeats() const { return Flag(kChoiceRepeats); }

void HostChoices::SetRepeats(bool on) { object_[kChoiceRepeats] = on; }

bool HostChoices::ReadAloud() const { return Flag(kChoiceReadAloud); }

void HostChoices::SetReadAloud(bool on) { object_[kChoiceReadAloud] = on; }

int HostChoices::SpeechRate() const {
  const auto it = object_.find(kChoiceSpeechRate);
  if (it == object_.end() || !it->is_number_integer()) return kChoiceSpeechRatePreferred;
  const auto rate = it->get<int64_t>();
  return rate >= kChoiceSpeechRateMin && rate <= kChoiceSpeechRateMax ? static_cast<int>(rate)
                                                                      : kChoiceSpeechRatePreferred;
}

void HostChoices::SetSpeechRate(int wordsPerMinute) { object_[kChoiceSpeechRate] = wordsPerMinute; }

bool HostChoices::LargeText() const { return Flag(kChoiceLargeText); }

void HostChoices::SetLargeText(bool on) { object_[kChoiceLargeText] = on; }

bool HostChoices::HighContrast() const { return Flag(kChoiceHighContrast); }

void HostChoices::SetHighContrast(bool on) { object_[kChoiceHighContrast] = on; }
