#include "ScriptedStart.h"

#include <fstream>
#include <iterator>

std::unique_ptr<platform::ScriptedBackend> LoadScriptedBackend(const HostOptions& options,
                                                               double start, std::string& error) {
  std::ifstream in(options.scriptFile, std::ios::binary);
  std::string script;
  if (in) script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in || in.bad()) {
    error = "cannot read the script " + options.scriptFile;
    return nullptr;
  }
  auto backend =
      std::make_unique<platform::ScriptedBackend>(start, options.screenWidth, options.screenHeight);
  try {
    backend->LoadScript(script);
  } catch (const platform::ScriptError& e) {
    error = "script " + options.scriptFile + ", " + e.what();
    return nullptr;
  }
  return backend;
}
