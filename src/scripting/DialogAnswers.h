#pragma once
// The scripted backend's "dialog BUTTON" lines, answered on the toolkit's modal forms: the
// backend knows when an answer is due, this knows the forms. Tests (through the test kit) and
// the headless host install one for as long as the toolkit runs over a scripted backend.
//
// An answer presses the visible, enabled control with that caption (without '&') on the top
// modal form. When there is no such control yet, the answer is kept for the next modal form
// whose showing begins: that form is tried once, with the oldest kept answer it has a button
// for; the others wait for later dialogs.

#include <deque>
#include <memory>
#include <string>

#include "platform/scripted/ScriptedBackend.h"

class TForm;

namespace scripting {

class DialogAnswers : public platform::DialogAnswerer {
 public:
  // Hooks into `backend` and into the current Application, both of which must outlive this
  // object.
  explicit DialogAnswers(platform::ScriptedBackend& backend);
  ~DialogAnswers() override;
  DialogAnswers(const DialogAnswers&) = delete;
  DialogAnswers& operator=(const DialogAnswers&) = delete;

  void Answer(const std::string& caption) override;
  void BeforeWait() override;

 private:
  void ModalBegins(TForm* form);
  platform::ScriptedBackend& backend_;
  std::deque<std::string> kept_;
  // The form that gets one try at the kept answers, while it lives.
  TForm* target_ = nullptr;
  std::weak_ptr<const int> targetAlive_;
};

}  // namespace scripting
