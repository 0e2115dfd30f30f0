/* An optional extension of the module's entry points, for hosts that put values into the
   settings panel from outside it: a command line, or the settings text of a patient's last
   training brought back for the next one. Plain C functions, looked up by their names (dlsym);
   a host that does not look them up gets the module exactly as it was, and nothing in the
   module calls them. This header is C as well as C++, as Extension.h is.

   Every text is NUL-terminated Windows-1250. A text the module gives back is written into the
   caller's buffer of `size` bytes: at most size - 1 bytes and a NUL (nothing at all for a null
   buffer or a size below 1). A control is named with or without the panel's "Quendilorovex"
   prefix. Both must be called on the thread that runs the module, after InitializeScriptForms
   and before FinalizeScriptForms, and not while a training runs. */
#pragma once

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdint.h>
#endif

/* Sets one control of the settings panel as the therapist would set it: an edit's text typed
   and the edit left, a check box or radio button clicked to "0" or "1", an up-down stepped to a
   position, a drop-down list's item chosen (its index or its text); the panel's handlers then
   run. A value the panel would not take changes nothing, and `message` receives why, in the
   panel's own words where it has them (the texts of its error dialogs, which are not shown).
   Returns 0 when the value went in, 1 when it was refused, -1 when the module has no settings
   panel or the panel no such control (`message` says which). */
__attribute__((visibility("default"))) int32_t QuendilorovexSetSetting(const char* name,
                                                                       const char* value,
                                                                       char* message, int32_t size);

/* Brings back a whole settings state: `count` names and values as the settings text of a
   results record holds them. The rules that tie controls together are checked on the values as
   a whole (the thresholds' gap, an edit and its up-down agreeing, one radio button of a group,
   one level mode, one input device at least), and what breaks one is refused together; the
   rest goes in as QuendilorovexSetSetting puts it. Read-only edits are passed over. Returns how
   many settings were refused (they keep the values the panel had), -1 without a settings panel.
   `refusals` receives one line per refused setting: its name, a tab, why, a line feed (line
   breaks inside the reason become spaces). */
__attribute__((visibility("default"))) int32_t QuendilorovexRestoreSettings(
    const char* const* names, const char* const* values, int32_t count, char* refusals,
    int32_t size);

typedef int32_t (*TSetSetting)(const char* name, const char* value, char* message, int32_t size);
typedef int32_t (*TRestoreSettings)(const char* const* names, const char* const* values,
                                    int32_t count, char* refusals, int32_t size);

#ifdef __cplusplus
}

namespace module_extension {

using SetSettingFn = TSetSetting;
using RestoreSettingsFn = TRestoreSettings;

inline constexpr const char* kSetSetting = "QuendilorovexSetSetting";
inline constexpr const char* kRestoreSettings = "QuendilorovexRestoreSettings";
// The settings' entry points, beside Extension.h's kAllNames (the answer journal's).
inline constexpr const char* kSettingsNames[] = {kSetSetting, kRestoreSettings};

}  // namespace module_extension
#endif
