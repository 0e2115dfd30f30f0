#pragma once
// The scripted backend of a headless run: the script file read and loaded onto a virtual clock
// that starts at `start`, on the screen the options give. Shared by the run modes that work
// without a window (a headless training run, patient mode worked by a script).

#include <memory>
#include <string>

#include "HostOptions.h"
#include "platform/scripted/ScriptedBackend.h"

// Null with `error` set ("cannot read the script …", or the script's line and what is wrong).
std::unique_ptr<platform::ScriptedBackend> LoadScriptedBackend(const HostOptions& options,
                                                               double start, std::string& error);
