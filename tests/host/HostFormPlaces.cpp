#include "HostFormPlaces.h"

#include "HostForm.h"
#include "choices/ReadingAidsPanel.h"
#include "platform/Speech.h"
#include "support/TestKit.h"
#include "ui/Application.h"

std::string HostFormScript(
    int width, int height,
    const std::function<std::string(
        THostForm& form, const std::function<std::string(const TControl*)>& click)>& lines) {
  testkit::ScriptedToolkit kit(width, height);
  auto* form = Application->CreateForm<THostForm>();
  // The reading aids' line about speech, should this machine have none, moves what is under it.
  if (!platform::SpeechAvailable()) {
    form->ReadingAidsPanel()->SetSpeechUnavailable(
        SpeechReasonText(platform::SpeechUnavailableReason()));
  }
  form->Show();
  kit.RunFor(10);
  const auto click = [](const TControl* control) {
    const TPoint p = control->ClientToScreen({control->Width() / 2, control->Height() / 2});
    return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  };
  return lines(*form, click);
}
