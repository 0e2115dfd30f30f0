// The extension's entry points (Extension.h). They reach the exercise window the host's
// GetExerFormAddress gives, so that they see exactly the window the eight entry points drive.

#include "module/Extension.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "module/AnswerRecords.h"
#include "module/Exports.h"
#include "platform/Speech.h"
#include "training/QuendilorovexForm.h"

namespace {

TQuendilorovexMainForm* ExerciseWindow() {
  return dynamic_cast<TQuendilorovexMainForm*>(GetExerFormAddress());
}

constexpr uint32_t kReadAloudFlags = kReadAloudOn | kReadAloudKeepLoaded;
constexpr uint32_t kScreenFlags = kScreenLargeText | kScreenHighContrast;

static_assert(kReadAloudRateMin == platform::kSpeechRateMin &&
              kReadAloudRateMax == platform::kSpeechRateMax &&
              kReadAloudRatePreferred == platform::kSpeechRatePreferred);
static_assert(kLargeTextMinPoints == kLargeTaskTextMinPoints);

}  // namespace

uint32_t GetExtensionVersion(void) { return kExtensionVersion; }

int32_t SetAnswerCallback(TAnswerCallback callback) {
  TQuendilorovexMainForm* window = ExerciseWindow();
  if (window == nullptr) return -1;
  if (callback == nullptr) {
    window->OnAnswerEntry = nullptr;
    return 0;
  }
  window->OnAnswerEntry = [callback](const CAnswerEntry& entry) {
    const CAnswerRecords records(entry);
    callback(&records.Entry());
  };
  return 0;
}

int32_t SetRepeatTasks(const TASK_ID* tasks, uint32_t count) {
  TQuendilorovexMainForm* window = ExerciseWindow();
  if (window == nullptr || (tasks == nullptr && count > 0)) return -1;
  std::vector<std::string> identities;
  identities.reserve(count);
  for (uint32_t i = 0; i < count; ++i) identities.push_back(TaskIdText(tasks[i]));
  return window->Engine().SetRepeatTasks(std::move(identities));
}

int32_t SetReadAloud(uint32_t flags, int32_t wordsPerMinute) {
  TQuendilorovexMainForm* window = ExerciseWindow();
  if (window == nullptr || (flags & ~kReadAloudFlags) != 0) return -1;
  if (wordsPerMinute == 0) wordsPerMinute = kReadAloudRatePreferred;
  if (wordsPerMinute < kReadAloudRateMin || wordsPerMinute > kReadAloudRateMax) return -1;
  ReadAloudChoice choice;
  choice.on = (flags & kReadAloudOn) != 0;
  choice.wordsPerMinute = wordsPerMinute;
  choice.reload = (flags & kReadAloudKeepLoaded) != 0 ? platform::SpeechReload::Never
                                                      : platform::SpeechReload::EachText;
  window->SetReadAloudChoice(choice);
  return choice.on && !platform::SpeechAvailable() ? 1 : 0;
}

int32_t GetSpeechStatus(char* reason, uint32_t capacity) {
  const bool available = platform::SpeechAvailable();
  if (reason != nullptr && capacity > 0) {
    const std::string why = platform::SpeechUnavailableReason();
    const size_t length = std::min<size_t>(why.size(), capacity - 1);
    std::memcpy(reason, why.data(), length);
    reason[length] = '\0';
  }
  return available ? 1 : 0;
}

int32_t SetScreenOptions(uint32_t flags) {
  TQuendilorovexMainForm* window = ExerciseWindow();
  if (window == nullptr || (flags & ~kScreenFlags) != 0) return -1;
  ScreenChoice choice;
  choice.text = (flags & kScreenLargeText) != 0 ? TextSize::Large : TextSize::Standard;
  choice.contrast = (flags & kScreenHighContrast) != 0 ? Contrast::High : Contrast::Standard;
  window->SetScreenChoice(choice);
  return 0;
}
