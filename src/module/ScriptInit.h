#pragma once
// The module description record that the host asks for with GetScriptInfo: the exercise
// group, its display name and the module identifier, each a Windows-1250 text NUL-terminated
// and NUL-padded to the full width of its field.

#include <cstddef>

struct SCRIPT_INIT {
  char group[50];     //   0: the exercise group
  char title[80];     //  50: the exercise's display name
  char scriptId[30];  // 130: the module identifier (it also names the module file, archive, log)
};
static_assert(sizeof(SCRIPT_INIT) == 160, "the host reads 160 bytes");
static_assert(offsetof(SCRIPT_INIT, title) == 50 && offsetof(SCRIPT_INIT, scriptId) == 130,
              "the host reads the fields at fixed offsets");

// The constant image that GetScriptInfo copies. Every byte past each text's end is zero.
const SCRIPT_INIT& ScriptInfoImage();
