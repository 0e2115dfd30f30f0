#pragma once
// The eight entry points of the exercise module, shared by the module (which defines them)
// and by any host (which looks them up with dlsym). They keep C++ linkage: the host finds
// them under the compiler's decorated names of these signatures, listed below beside the
// function types a host casts the looked-up addresses to.

#include <cstdint>
#include <type_traits>

#include "module/ScriptInit.h"
#include "record/TrnResults.h"

class TApplication;
class TScreen;
class TForm;
class TPanel;

// Installs the host's application and screen, creates the settings form and the exercise
// window. 0 on success, -1 when the archive or the material could not be loaded, or when
// creating the forms failed (the error is shown through the host's application).
[[gnu::visibility("default")]] int InitializeScriptForms(TApplication* application,
                                                         TScreen* screen);
// Copies the 160-byte description record; a null destination is ignored.
[[gnu::visibility("default")]] void GetScriptInfo(SCRIPT_INIT* destination);
// Registers the results callback (null unregisters). Always 0.
[[gnu::visibility("default")]] int SetCallbackFunction(TResultsCallback callback);
[[gnu::visibility("default")]] TForm* GetExerFormAddress();
[[gnu::visibility("default")]] TForm* GetPropFormAddress();
// The settings panel for the host to embed, or null when there is no settings form.
[[gnu::visibility("default")]] TPanel* GetPanelAddress();
// Runs one training modally. 0 after the window closed, -1 on failure (no window, or an error
// while the training ran). The two values come back unchanged in the results record.
[[gnu::visibility("default")]] int ShowExerForm(int32_t hostParam1, int32_t hostParam2);
// Destroys the settings form and the exercise window.
[[gnu::visibility("default")]] void FinalizeScriptForms();

namespace module_exports {

using InitializeScriptFormsFn = int (*)(TApplication*, TScreen*);
using GetScriptInfoFn = void (*)(SCRIPT_INIT*);
using SetCallbackFunctionFn = int (*)(TResultsCallback);
using GetExerFormAddressFn = TForm* (*)();
using GetPropFormAddressFn = TForm* (*)();
using GetPanelAddressFn = TPanel* (*)();
using ShowExerFormFn = int (*)(int32_t, int32_t);
using FinalizeScriptFormsFn = void (*)();

// The decorated names (Itanium C++ ABI) under which the module exports the functions above.
inline constexpr const char* kInitializeScriptForms =
    "_Z21InitializeScriptFormsP12TApplicationP7TScreen";
inline constexpr const char* kGetScriptInfo = "_Z13GetScriptInfoP11SCRIPT_INIT";
inline constexpr const char* kSetCallbackFunction = "_Z19SetCallbackFunctionPFvR11TRN_RESULTSE";
inline constexpr const char* kGetExerFormAddress = "_Z18GetExerFormAddressv";
inline constexpr const char* kGetPropFormAddress = "_Z18GetPropFormAddressv";
inline constexpr const char* kGetPanelAddress = "_Z15GetPanelAddressv";
inline constexpr const char* kShowExerForm = "_Z12ShowExerFormii";
inline constexpr const char* kFinalizeScriptForms = "_Z19FinalizeScriptFormsv";

// All eight, in the order a host calls them.
inline constexpr const char* kAllNames[] = {
    kInitializeScriptForms, kGetScriptInfo,   kSetCallbackFunction, kGetExerFormAddress,
    kGetPropFormAddress,    kGetPanelAddress, kShowExerForm,        kFinalizeScriptForms,
};

// The eight entry points as a host holds them.
struct EntryPoints {
  InitializeScriptFormsFn InitializeScriptForms = nullptr;
  GetScriptInfoFn GetScriptInfo = nullptr;
  SetCallbackFunctionFn SetCallbackFunction = nullptr;
  GetExerFormAddressFn GetExerFormAddress = nullptr;
  GetPropFormAddressFn GetPropFormAddress = nullptr;
  GetPanelAddressFn GetPanelAddress = nullptr;
  ShowExerFormFn ShowExerForm = nullptr;
  FinalizeScriptFormsFn FinalizeScriptForms = nullptr;

  // Looks the entry points up in the order a host calls them, `lookup(name)` giving an
  // address (dlsym on the loaded library, say). Returns the decorated name of the first one
  // missing, which stops the look-up, or null when all eight were found.
  template <class Lookup>
  const char* Resolve(Lookup&& lookup) {
    const char* missing = nullptr;
    const auto one = [&](const char* name, auto& fn) {
      if (missing != nullptr) return;
      void* address = lookup(name);
      if (address == nullptr) missing = name;
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(address);
    };
    one(kInitializeScriptForms, InitializeScriptForms);
    one(kGetScriptInfo, GetScriptInfo);
    one(kSetCallbackFunction, SetCallbackFunction);
    one(kGetExerFormAddress, GetExerFormAddress);
    one(kGetPropFormAddress, GetPropFormAddress);
    one(kGetPanelAddress, GetPanelAddress);
    one(kShowExerForm, ShowExerForm);
    one(kFinalizeScriptForms, FinalizeScriptForms);
    return missing;
  }
};

// The module's file name and the folder-relative path a host loads it from.
#ifdef _WIN32
inline constexpr const char* kModuleFileName = "yvk_Quendilorovex.dll";
#else
inline constexpr const char* kModuleFileName = "yvk_Quendilorovex.so";
#endif

}  // namespace module_exports
