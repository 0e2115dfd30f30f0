#pragma once
// Loads the exercise module with dlopen and resolves its eight entry points by their
// decorated names, and the optional extension of module/SettingsExtension.h when it has one.

#include <string>

#include "module/Exports.h"
#include "module/SettingsExtension.h"

// The entry points (null until loaded) are those of module_exports::EntryPoints.
class LoadedModule : public module_exports::EntryPoints {
 public:
  LoadedModule() = default;
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // False with `error` saying which file or which entry point is missing.
  bool Load(const std::string& path, std::string& error);
  // Unloads the library (its unload hook runs). The entry points are null afterwards.
  void Unload();
  bool Loaded() const { return handle_ != nullptr; }
  // The address the loaded module exports under `name`, or null (also when none is loaded).
  void* Symbol(const char* name) const;

  // The extension's entry points; null for a module without them.
  module_extension::SetSettingFn SetSetting = nullptr;
  module_extension::RestoreSettingsFn RestoreSettings = nullptr;

 private:
  void* handle_ = nullptr;
};

// The module beside the host program.
std::string DefaultModulePath();
