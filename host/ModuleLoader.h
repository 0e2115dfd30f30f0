#pragma once
// Loads the exercise module with dlopen and resolves its eight entry points by their
// decorated names.

#include <string>

#include "module/Exports.h"

class LoadedModule {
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

  module_exports::InitializeScriptFormsFn InitializeScriptForms = nullptr;
  module_exports::GetScriptInfoFn GetScriptInfo = nullptr;
  module_exports::SetCallbackFunctionFn SetCallbackFunction = nullptr;
  module_exports::GetExerFormAddressFn GetExerFormAddress = nullptr;
  module_exports::GetPropFormAddressFn GetPropFormAddress = nullptr;
  module_exports::GetPanelAddressFn GetPanelAddress = nullptr;
  module_exports::ShowExerFormFn ShowExerForm = nullptr;
  module_exports::FinalizeScriptFormsFn FinalizeScriptForms = nullptr;

 private:
  void* handle_ = nullptr;
};

// The module beside the host program.
std::string DefaultModulePath();
