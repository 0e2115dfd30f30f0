#pragma once
// The workstation's own settings, as opposed to a patient's: today the text size of the host's
// window, chosen by the therapist. They live in one small file of the user's alone (0600, in a
// folder of 0700): $XDG_CONFIG_HOME/analogie-host/window.conf, or ~/.config/analogie-host/.
// One "name=value" a line; lines this program does not know are kept when it writes the file.

#include <string>

enum class HostTextSize { Normal, Large };

struct WorkstationSettings {
  HostTextSize textSize = HostTextSize::Normal;
};

// The settings file's path; empty when there is neither XDG_CONFIG_HOME nor a home folder.
std::string WorkstationSettingsFile();
// The settings in `path`: a file that is missing or says something else holds the defaults.
WorkstationSettings ReadWorkstationSettings(const std::string& path);
// Writes the settings to `path` (creating its folder), replacing the file whole. False with
// `error` naming the cause.
bool WriteWorkstationSettings(const std::string& path, const WorkstationSettings& settings,
                              std::string& error);
