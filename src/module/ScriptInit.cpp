#include "module/ScriptInit.h"

namespace {

// Aggregate initialisation from string literals fills the rest of each field with zeros. The
// texts are plain ASCII, so they read the same in Windows-1250.
constexpr SCRIPT_INIT kScriptInfo = {"Czytanie", "Lumbrakenia", "Quendilorovex"};

}  // namespace

const SCRIPT_INIT& ScriptInfoImage() { return kScriptInfo; }
