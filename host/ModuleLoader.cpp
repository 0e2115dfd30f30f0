#include "ModuleLoader.h"

#include <dlfcn.h>

#include "platform/Files.h"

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
  const char* missing = Resolve([this](const char* name) { return dlsym(handle_, name); });
  if (missing != nullptr) {
    error = "the module " + path + " has no entry point " + missing;
    Unload();
    return false;
  }
  SetSetting = reinterpret_cast<module_extension::SetSettingFn>(
      dlsym(handle_, module_extension::kSetSetting));
  RestoreSettings = reinterpret_cast<module_extension::RestoreSettingsFn>(
      dlsym(handle_, module_extension::kRestoreSettings));
  return true;
}

void* LoadedModule::Symbol(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

void LoadedModule::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  static_cast<module_exports::EntryPoints&>(*this) = {};
  SetSetting = nullptr;
  RestoreSettings = nullptr;
}
