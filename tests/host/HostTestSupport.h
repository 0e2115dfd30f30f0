#pragma once
// Running the built host program as a child process, as a user or a script would.

#include <functional>
#include <string>
#include <vector>

struct ProgramRun {
  int exitCode = -1;   // -1 when it did not end by itself in time (it was killed)
  std::string output;  // standard output and standard error together
};

// Runs `program` with `args` and the extra environment entries `given` ("NAME=VALUE"), waiting at
// most `timeoutMs` before killing it. Without HOME or XDG_DATA_HOME among them the program runs
// with a home folder of its own (HOME, XDG_DATA_HOME and XDG_CONFIG_HOME in it), removed when it
// ends.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& given = {}, int timeoutMs = 60000);

std::string HostProgram();
std::string ReadFile(const std::string& path);
// A fresh empty folder under the temporary folder.
std::string FreshFolder(const std::string& name);

// Runs `body` in `processes` child processes released at the same moment (body gets the
// child's number) and waits for them. Returns how many failed: body returned false, or the
// child did not end normally. Nothing but the child itself runs `body`.
int RunAtOnce(int processes, const std::function<bool(int process)>& body);
