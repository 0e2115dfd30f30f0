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

bool HostChoices::Repeats() const {
  const auto it = object_.find(kChoiceRepeats);
  return it != object_.end() && it->is_boolean() && it->get<bool>();
}

void HostChoices::SetRepeats(bool on) { object_[kChoiceRepeats] = on; }
