#include "scripting/DialogAnswers.h"

#include "ui/Application.h"

namespace scripting {

DialogAnswers::DialogAnswers(platform::ScriptedBackend& backend) : backend_(backend) {
  backend_.SetDialogAnswerer(this);
  if (Application != nullptr)
    Application->OnModalBegin = [this](TObject* sender) {
      ModalBegins(static_cast<TForm*>(sender));
    };
}

DialogAnswers::~DialogAnswers() {
  backend_.SetDialogAnswerer(nullptr);
  if (Application != nullptr) Application->OnModalBegin = nullptr;
}

void DialogAnswers::Answer(const std::string& caption) {
  if (Screen != nullptr && TApplication::PressButton(Screen->ModalForm(), caption)) return;
  // No dialog to answer yet: the answer waits for the next modal form.
  kept_.push_back(caption);
}

void DialogAnswers::ModalBegins(TForm* form) {
  if (kept_.empty()) return;
  target_ = form;
  targetAlive_ = form->LifeToken();
}

void DialogAnswers::BeforeWait() {
  if (target_ == nullptr || kept_.empty() || Screen == nullptr) return;
  if (targetAlive_.expired()) {
    target_ = nullptr;
    return;
  }
  TForm* target = target_;
  if (target != Screen->ModalForm()) return;
  target_ = nullptr;
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    TControl* button = TApplication::CaptionedControl(target, *it);
    if (button == nullptr) continue;
    // Used up before the press, which may open the next dialog and want the next answer.
    kept_.erase(it);
    button->Click();
    return;
  }
}

}  // namespace scripting
