// The extension's entry points (Extension.h). They reach the exercise window the host's
// GetExerFormAddress gives, so that they see exactly the window the eight entry points drive.

#include "module/Extension.h"

#include <string>
#include <utility>
#include <vector>

#include "module/AnswerRecords.h"
#include "module/Exports.h"
#include "training/QuendilorovexForm.h"

namespace {

TQuendilorovexMainForm* ExerciseWindow() {
  return dynamic_cast<TQuendilorovexMainForm*>(GetExerFormAddress());
}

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
