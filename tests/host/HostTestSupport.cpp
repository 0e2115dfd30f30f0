#include "HostTestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace {

bool Names(const std::vector<std::string>& env, const std::string& name) {
  for (const std::string& entry : env)
    if (entry.rfind(name + "=", 0) == 0) return true;
  return false;
}

// The host keeps the user's results, database and settings under HOME, or under the XDG
// folders where they are set. A run whose test names neither HOME nor XDG_DATA_HOME gets a home of
// its own with those folders in it, removed when the run ends, so that no test adds to the
// results or the settings of whoever runs the tests.
std::string OwnHome(std::vector<std::string>& env) {
  if (Names(env, "HOME") || Names(env, "XDG_DATA_HOME")) return "";
  char name[] = "/tmp/host-test-home-XXXXXX";
  if (mkdtemp(name) == nullptr) return "";
  std::string home = name;
  env.push_back("HOME=" + home);
  env.push_back("XDG_DATA_HOME=" + home + "/.local/share");
  if (!Names(env, "XDG_CONFIG_HOME")) env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
  return home;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& given, int timeoutMs) {
  ProgramRun run;
  std::vector<std::string> env = given;
  const std::string ownHome = OwnHome(env);
  char outputName[] = "/tmp/host-test-output-XXXXXX";
  const int outputFd = mkstemp(outputName);
  if (outputFd < 0) {
    if (!ownHome.empty()) std::filesystem::remove_all(ownHome);
    return run;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outputFd, 1);
    dup2(outputFd, 2);
    for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execve(program.c_str(), argv.data(), environ);
    _exit(127);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool ended = false;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  close(outputFd);
  run.output = ReadFile(outputName);
  unlink(outputName);
  if (!ownHome.empty()) std::filesystem::remove_all(ownHome);
  return run;
}

std::string HostProgram() { return std::string(TEST_OUT_DIR) + "/host"; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FreshFolder(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

int RunAtOnce(int processes, const std::function<bool(int process)>& body) {
  int release[2];
  if (pipe(release) != 0) return processes;
  std::vector<pid_t> children;
  for (int p = 0; p < processes; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(release[1]);
      char ignored = 0;
      // Blocks until the parent closes its end: then all of them start together.
      (void)!read(release[0], &ignored, 1);
      _exit(body(p) ? 0 : 1);
    }
    if (pid > 0) children.push_back(pid);
  }
  close(release[0]);
  close(release[1]);
  int failed = processes - static_cast<int>(children.size());
  for (const pid_t pid : children) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed;
}
