#pragma once
// The module's optional extension in the host: looked up when the module has it (an older
// module without it still trains), the answer callback registered, every answer entry kept as
// one line of JSON, and the tasks to bring back, read-aloud and the clearer screen handed to
// the module before a training.

#include <cstdint>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "ModuleLoader.h"
#include "choices/ReadingAids.h"
#include "module/Extension.h"
#include "store/StoredAnswer.h"

class HostAnswers {
 public:
  HostAnswers();
  ~HostAnswers();
  HostAnswers(const HostAnswers&) = delete;
  HostAnswers& operator=(const HostAnswers&) = delete;

  // Looks the extension up with `lookup` (an address by exported name) and registers the answer
  // callback. A module without it is fine, unless the run asks for what only it gives
  // (--answers-json, --repeat-tasks): then false with `error` naming what is missing.
  template <class Lookup>
  bool AttachWith(Lookup&& lookup, const HostOptions& options, std::string& error) {
    getVersion_ =
        reinterpret_cast<TGetExtensionVersion>(lookup(module_extension::kGetExtensionVersion));
    setAnswerCallback_ =
        reinterpret_cast<TSetAnswerCallback>(lookup(module_extension::kSetAnswerCallback));
    setRepeatTasks_ = reinterpret_cast<TSetRepeatTasks>(lookup(module_extension::kSetRepeatTasks));
    setReadAloud_ = reinterpret_cast<TSetReadAloud>(lookup(module_extension::kSetReadAloud));
    getSpeechStatus_ =
        reinterpret_cast<TGetSpeechStatus>(lookup(module_extension::kGetSpeechStatus));
    setScreenOptions_ =
        reinterpret_cast<TSetScreenOptions>(lookup(module_extension::kSetScreenOptions));
    return Register(options, error);
  }
  bool Attach(const LoadedModule& module, const HostOptions& options, std::string& error) {
    return AttachWith([&module](const char* name) { return module.Symbol(name); }, options, error);
  }
  // Whether the module has the extension (version 1 or later).
  bool Attached() const { return attached_; }

  // Before a training: hands the module the training's tasks to bring back, when it has any,
  // and (version 2) read-aloud and the clearer screen as the options ask, off when they do not.
  // False with `error` when the module refused them; `note` says how many of the tasks the
  // material does not have, or that speech is unavailable and why.
  bool BeforeTraining(const HostTraining& training, const HostOptions& options, std::string& note,
                      std::string& error);

  // Whether the module takes read-aloud and the clearer screen (the extension's version 2).
  bool HasReadingAids() const { return version2_; }
  // Hands the module read-aloud and the clearer screen for the next training (a module without
  // them is handed nothing). False with `error` when the module refused them; `note` says, the
  // first time only, that speech is unavailable and why.
  bool HandReadingAids(const ReadingAids& aids, SynthesiserLoading loading, std::string& note,
                       std::string& error);

  // Hands the module the tasks to bring back in the next training (a module without the
  // extension is handed nothing). False with `error` when the module refused them; `note` says
  // how many of them the material does not have.
  bool HandRepeats(const std::vector<std::string>& identities, std::string& note,
                   std::string& error);

  // Every entry of the run so far, one JSON object a line (strings UTF-8), when the run asked
  // for them (--answers-json).
  const std::vector<std::string>& Lines() const { return lines_; }
  // The entries delivered since the last call, as the workstation keeps them: those of the
  // training whose results come next.
  std::vector<StoredAnswer> TakeEntries();

 private:
  bool Register(const HostOptions& options, std::string& error);
  static void Deliver(const ANSWER_ENTRY* entry);

  TGetExtensionVersion getVersion_ = nullptr;
  TSetAnswerCallback setAnswerCallback_ = nullptr;
  TSetRepeatTasks setRepeatTasks_ = nullptr;
  TSetReadAloud setReadAloud_ = nullptr;
  TGetSpeechStatus getSpeechStatus_ = nullptr;
  TSetScreenOptions setScreenOptions_ = nullptr;
  bool attached_ = false;
  bool version2_ = false;
  bool speechNoted_ = false;
  bool keepLines_ = false;
  std::vector<std::string> lines_;
  std::vector<StoredAnswer> pending_;
};

// One answer entry as one line of JSON, no newline: its fields by name, the category and the
// kinds by name ("options" or "pairs"; "unknown", "correct", "literal", "related", "unrelated"),
// texts in UTF-8.
std::string AnswerEntryToJson(const ANSWER_ENTRY& entry);
