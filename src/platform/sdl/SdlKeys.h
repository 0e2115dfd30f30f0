#pragma once
// Translation of SDL's keys to the Windows virtual-key codes that the toolkit and the exercise
// work with. Kept apart from the backend so that it can be tested without a window.

#include <cstdint>

namespace platform {

// The virtual-key code of an SDL key (keycode and scancode as SDL reports them), or 0 for a
// key the toolkit has no code for. The numeric keypad is recognised by its scancodes, so that
// its digits stay distinct from the digits of the main block whatever the keyboard layout.
int SdlKeyToVirtualKey(int32_t keycode, int scancode);

// The toolkit's modifier bits (kModShift, kModAlt, kModCtrl) of an SDL modifier state.
uint32_t SdlModifiers(uint32_t sdlKeymod);

}  // namespace platform
