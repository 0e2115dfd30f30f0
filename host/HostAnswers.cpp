#include "HostAnswers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

#include "answers/AnswerJson.h"

namespace {

// The callback has no room for a context pointer; the one attached instance receives it.
HostAnswers* attachedAnswers = nullptr;

}  // namespace

HostAnswers::HostAnswers() = default;

HostAnswers::~HostAnswers() {
  if (attachedAnswers == this) attachedAnswers = nullptr;
}

bool HostAnswers::Register(const HostOptions& options, std::string& error) {
  bool repeats = options.repeatMissed;
  for (const HostTraining& t : options.trainings) repeats = repeats || t.repeatTasks.has_value();
  // A window that stays open all day keeps no text of every entry it was given.
  keepLines_ = !options.answersJson.empty();
  const bool present = getVersion_ != nullptr && setAnswerCallback_ != nullptr &&
                       setRepeatTasks_ != nullptr && getVersion_() >= 1;
  if (present) {
    attachedAnswers = this;
    // Refused only without an exercise window, where no training delivers anything either.
    attached_ = setAnswerCallback_(&HostAnswers::Deliver) == 0;
    version2_ = attached_ && getVersion_() >= 2 && setReadAloud_ != nullptr &&
                getSpeechStatus_ != nullptr && setScreenOptions_ != nullptr;
  }
  const bool clearer = options.readAloud || options.largeText || options.highContrast;
  if (clearer && !version2_) {
    error = std::string("the module has no read-aloud and no clearer screen (no entry point ") +
            module_extension::kSetReadAloud +
            ", an older module): --read-aloud, --large-text and --high-contrast cannot be served";
    return false;
  }
  if (attached_ || (options.answersJson.empty() && !repeats)) return true;
  const std::string why =
      present ? std::string("the module took no answer callback (it has no exercise window)")
              : std::string("the module has no answer journal (no entry point ") +
                    module_extension::kSetAnswerCallback + ", an older module)";
  error = why + ": " +
          (options.repeatMissed ? "--repeat-missed"
           : repeats            ? "--repeat-tasks"
                                : "--answers-json") +
          " cannot be served";
  return false;
}

void HostAnswers::Deliver(const ANSWER_ENTRY* entry) {
  if (attachedAnswers == nullptr || entry == nullptr) return;
  // Everything the entry points at goes when the call returns: it is copied out now.
  if (attachedAnswers->keepLines_) attachedAnswers->lines_.push_back(AnswerEntryToJson(*entry));
  attachedAnswers->pending_.push_back(ToStoredAnswer(*entry));
}

std::vector<StoredAnswer> HostAnswers::TakeEntries() {
  std::vector<StoredAnswer> entries;
  entries.swap(pending_);
  return entries;
}

bool HostAnswers::BeforeTraining(const HostTraining& training, const HostOptions& options,
                                 std::string& note, std::string& error) {
  ReadingAids aids;
  aids.readAloud = options.readAloud;
  aids.speechRate = options.speechRate;
  aids.largeText = options.largeText;
  aids.highContrast = options.highContrast;
  // A headless run wants every text's wave to depend on the text and the rate alone.
  if (!HandReadingAids(aids, SynthesiserLoading::ReloadEachText, note, error)) return false;
  if (!training.repeatTasks) return true;
  std::string repeatNote;
  if (!HandRepeats(*training.repeatTasks, repeatNote, error)) return false;
  if (!repeatNote.empty()) note += (note.empty() ? "" : "; ") + repeatNote;
  return true;
}

bool HostAnswers::HandReadingAids(const ReadingAids& aids, SynthesiserLoading loading,
                                  std::string& note, std::string& error) {
  note.clear();
  if (!version2_) return true;
  const auto flag = [](bool on, uint32_t bit) { return on ? bit : 0u; };
  // Off is off whatever the loading: the module then gets what a host that never asked gives it.
  const uint32_t speech =
      aids.readAloud
          ? kReadAloudOn | flag(loading == SynthesiserLoading::KeepLoaded, kReadAloudKeepLoaded)
          : 0u;
  const int32_t spoken = setReadAloud_(speech, aids.speechRate);
  const uint32_t screen =
      flag(aids.largeText, kScreenLargeText) | flag(aids.highContrast, kScreenHighContrast);
  if (spoken < 0 || setScreenOptions_(screen) != 0) {
    error = "the module refused read-aloud or the clearer screen";
    return false;
  }
  if (spoken == 1 && !speechNoted_) {
    speechNoted_ = true;
    char reason[256] = {};
    getSpeechStatus_(reason, sizeof reason);
    note = std::string("speech unavailable (") + reason + "): the trainings run without read-aloud";
  }
  return true;
}

bool HostAnswers::HandRepeats(const std::vector<std::string>& identities, std::string& note,
                              std::string& error) {
  note.clear();
  if (!attached_) return true;
  std::vector<TASK_ID> ids;
  for (const std::string& identity : identities) {
    TASK_ID id{};
    std::memcpy(id.text, identity.data(), std::min(identity.size(), sizeof id.text - 1));
    ids.push_back(id);
  }
  const int32_t known = setRepeatTasks_(ids.data(), static_cast<uint32_t>(ids.size()));
  if (known < 0) {
    error = "the module refused the tasks to bring back";
    return false;
  }
  if (static_cast<size_t>(known) < ids.size())
    note = std::to_string(ids.size() - static_cast<size_t>(known)) + " of the " +
           std::to_string(ids.size()) + " tasks to bring back are not in the material";
  return true;
}

std::string AnswerEntryToJson(const ANSWER_ENTRY& e) {
  // The fields in the order of the record, not sorted: the training's two values, then the
  // entry as the workstation keeps it.
  nlohmann::ordered_json j;
  j["hostParam1"] = e.hostParam1;
  j["hostParam2"] = e.hostParam2;
  const nlohmann::ordered_json entry = AnswerToJson(ToStoredAnswer(e));
  for (auto it = entry.begin(); it != entry.end(); ++it) j[it.key()] = *it;
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
