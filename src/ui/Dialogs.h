#pragma once
// Message dialogs: modal forms of ours with multi-line text and buttons. The scripted backend
// answers them by the caption of a button ("dialog Cancel" in a script).

#include <string>
#include <vector>

#include "ui/Types.h"

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtnBits : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
};

// Shows text with an OK button ("OK").
void ShowMessage(const std::string& text);
// A dialog of the given kind with the buttons in `buttons` (TMsgDlgBtnBits). Returns the modal
// result of the button pressed (mrCancel when closed otherwise). Button captions: "&Tak",
// "&Nie", "OK", "Anuluj", "&Przerwij", "&Ponów", "&Ignoruj"; the caption bar names the kind
// ("Błąd" for an error).
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons,
                        int helpContext = 0);

// The dialog behind TApplication::MessageBox (flags and result as there).
int MessageBoxDialog(const std::string& text, const std::string& caption, int flags);
