#include "ModuleLoader.h"

#include <dlfcn.h>

#include "platform/Files.h"

namespace {

template <class Fn>
bool Resolve(void* handle, const char* name, Fn& fn, const std::string& path, std::string& error) {
  dlerror();
  void* address = dlsym(handle, name);
  if (address == nullptr) {
    error = "the module " + path + " has no entry point " + name;
    return false;
  }
  fn = reinterpret_cast<Fn>(address);
  return true;
}

}  // namespace

std::string DefaultModulePath() {
  return platform::ExecutableFolder() + "/" + module_exports::kModuleFileName;
}

LoadedModule::~LoadedModule() { Unload(); }

bool LoadedModule::Load(const std::string& path, std::string& error) {
  Unload();
  if (!platform::FileExists(path)) {
    error = "the module " + path + " was not found";
    return false;
  }
  // Local binding: the module's own symbols must not serve later libraries.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    error = "the module " + path + " could not be loaded: " + (reason != nullptr ? reason : "");
    return false;
  }
  namespace m = module_exports;
  const bool all =
      Resolve(handle_, m::kInitializeScriptForms, InitializeScriptForms, path, error) &&
      Resolve(handle_, m::kGetScriptInfo, GetScriptInfo, path, error) &&
      Resolve(handle_, m::kSetCallbackFunction, SetCallbackFunction, path, error) &&
      Resolve(handle_, m::kGetExerFormAddress, GetExerFormAddress, path, error) &&
      Resolve(handle_, m::kGetPropFormAddress, GetPropFormAddress, path, error) &&
      Resolve(handle_, m::kGetPanelAddress, GetPanelAddress, path, error) &&
      Resolve(handle_, m::kShowExerForm, ShowExerForm, path, error) &&
      Resolve(handle_, m::kFinalizeScriptForms, FinalizeScriptForms, path, error);
  if (!all) {
    Unload();
    return false;
  }
  return true;
}

void LoadedModule::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  InitializeScriptForms = nullptr;
  GetScriptInfo = nullptr;
  SetCallbackFunction = nullptr;
  GetExerFormAddress = nullptr;
  GetPropFormAddress = nullptr;
  GetPanelAddress = nullptr;
  ShowExerForm = nullptr;
  FinalizeScriptForms = nullptr;
}
