/*
 * Runs the built module in a temporary folder of its own on a virtual clock and gathers what a
 * training leaves behind. SetUp makes the folder, installs the scripted backend and the toolkit,
 * starts a timer that records and closes dialogs, and only then loads the module; TearDown takes
 * these down in reverse. Train queues its keys before it calls ShowExerForm, because that call
 * returns only after the event loop has run the training. Results come back through a file-level
 * record filled by the callback, and through the closing lines counted in the day's log.
 */
#include "FaultFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "base/Cp1250.h"
#include "platform/Files.h"
#include "ui/CheckBox.h"
#include "ui/DateTime.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Timer.h"

namespace faults {

namespace fs = std::filesystem;
namespace m = module_exports;

namespace {

// 1 March 2024, 10:00:00 on the virtual clock; the day file is named after it.
constexpr int kYear = 2024, kMonth = 3, kDay = 1;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// What the callback of the current training saw.
struct CallbackLog {
  int calls = 0;
  // Stays -1 when the callback never ran, which tells that case from a delivered record with no
  // tasks.
  int32_t total = -1;
  int32_t hostParam1 = 0;
  int32_t hostParam2 = 0;
};
// Kept at file level because the callback is a plain function pointer and carries no context.
CallbackLog callbackLog;

void CountResults(TRN_RESULTS& record) {
  ++callbackLog.calls;
  callbackLog.total = record.total;
  callbackLog.hostParam1 = record.hostParam1;
  callbackLog.hostParam2 = record.hostParam2;
  // Thrown only after the fields are stored, so the call is still counted.
  if (FaultFixture::callbackThrows) throw std::runtime_error("host callback failed");
}

// A control inside `container` (at any depth) by its component name.
TControl* FindControl(TWinControl* container, const std::string& name) {
  // Searches depth first and returns the first match, or null when no control has the name.
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* child = container->Controls(i);
    if (child->Name() == name) return child;
    if (auto* inner = dynamic_cast<TWinControl*>(child)) {
      if (TControl* found = FindControl(inner, name)) return found;
    }
  }
  return nullptr;
}

}  // namespace

bool FaultFixture::callbackThrows = false;

// A failed dlopen returns at once, while missing symbols are gathered so that one message names
// them all.
bool Module::Load(std::string& error) {
  const std::string path = std::string(TEST_OUT_DIR) + "/" + m::kModuleFileName;
  handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = dlerror();
    return false;
  }
  bool ok = true;
  auto resolve = [&](const char* name, auto& fn) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
    if (fn == nullptr) {
      error += std::string(name) + " missing; ";
      ok = false;
    }
  };
  resolve(m::kInitializeScriptForms, InitializeScriptForms);
  resolve(m::kGetScriptInfo, GetScriptInfo);
  resolve(m::kSetCallbackFunction, SetCallbackFunction);
  resolve(m::kGetExerFormAddress, GetExerFormAddress);
  resolve(m::kGetPropFormAddress, GetPropFormAddress);
  resolve(m::kGetPanelAddress, GetPanelAddress);
  resolve(m::kShowExerForm, ShowExerForm);
  resolve(m::kFinalizeScriptForms, FinalizeScriptForms);
  return ok;
}

void Module::Unload() {
  if (handle != nullptr) dlclose(handle);
  handle = nullptr;
}

void FaultFixture::SetUp() {
  callbackThrows = false;
  callbackLog = {};
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  // Parameterised tests have slashes in their names: suite "Faults/Log" with test "Opens/0"
  // becomes "Faults-Log-Opens-0", one folder instead of nested ones.
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  folder_ =
      (fs::temp_directory_path() / ("faults-" + std::to_string(getpid()) + "-" + name)).string();
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  platform::SetExecutableFolder(folder_);

  auto backend = std::make_unique<platform::ScriptedBackend>(
      EncodeDate(kYear, kMonth, kDay) + EncodeTime(10, 0, 0, 0), 1024, 768);
  // Taken before the move, since the unique_ptr is empty afterwards.
  backend_ = backend.get();
  platform::InstallBackend(std::move(backend));
  InitializeToolkit();

  // Every dialog is read and closed as soon as it is up; the exercise window itself is the one
  // modal form that stays.
  auto* watcher = new TTimer(Application);
  watcher->SetInterval(5);
  watcher->OnTimer = [this](TObject*) {
    TForm* modal = Screen->ModalForm();
    if (modal == nullptr || modal == GetExerFormAddressOrNull()) return;
    SeenDialog seen;
    seen.caption = modal->Caption();
    for (int i = 0; i < modal->ControlCount(); ++i) {
      // Only labels placed directly on the dialog are read, and their captions are joined without
      // a separator.
      if (modal->Controls(i)->ClassName() == "TLabel") seen.text += modal->Controls(i)->Caption();
    }
    dialogs_.push_back(seen);
    modal->SetModalResult(mrOk);
  };

  std::string error;
  // A fatal failure here skips the test body, but TearDown still runs and must cope with entry
  // points left null.
  ASSERT_TRUE(module.Load(error)) << error;
}

TForm* FaultFixture::GetExerFormAddressOrNull() {
  return module.GetExerFormAddress != nullptr ? module.GetExerFormAddress() : nullptr;
}

void FaultFixture::TearDown() {
  // Must run while the library is still mapped, so before Unload.
  if (module.FinalizeScriptForms != nullptr) module.FinalizeScriptForms();
  module.Unload();
  FinalizeToolkit();
  platform::ReleaseBackend();
  platform::SetExecutableFolder("");
  // A test may have taken rights away from the folder; without them its contents could not be
  // deleted.
  fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void FaultFixture::WriteArchive(const std::string& bytes) {
  std::ofstream out(folder_ + "/yvk_Quendilorovex.dat", std::ios::binary);
  out << bytes;
}

std::string FaultFixture::LogFolder() const { return folder_ + "/Log/yvk_Quendilorovex"; }

// The date is written out, so it has to change together with kYear, kMonth and kDay.
std::string FaultFixture::TodaysLogFile() const { return LogFolder() + "/2024-03-01.log"; }

int FaultFixture::ClosingLines() const {
  // Today's file may be a link to a device that refuses writes (and reads endless zeros).
  std::error_code error;
  // symlink_status does not follow links, so a link counts as not regular and gives 0, as does a
  // missing file.
  if (!fs::is_regular_file(fs::symlink_status(TodaysLogFile(), error))) return 0;
  std::istringstream in(ReadAll(TodaysLogFile()));
  const std::string marker = " > "_w + "Zamknięcie: "_w;
  int count = 0;
  std::string line;
  while (std::getline(in, line)) count += line.find(marker) != std::string::npos;
  return count;
}

// The name is given without its prefix: "EPoziom" finds "QuendilorovexEPoziom". For a check box
// "1" ticks it and any other value clears it. A failed assertion leaves only this method, so the
// calling test goes on.
void FaultFixture::SetControl(const std::string& name, const std::string& value) {
  TPanel* panel = module.GetPanelAddress();
  ASSERT_NE(panel, nullptr);
  TControl* control = FindControl(panel, "Quendilorovex" + name);
  ASSERT_NE(control, nullptr) << name;
  if (auto* box = dynamic_cast<TCheckBox*>(control)) {
    box->SetChecked(value == "1");
  } else if (auto* edit = dynamic_cast<TEdit*>(control)) {
    edit->SetText(value);
  } else {
    FAIL() << name << " is a " << control->ClassName();
  }
}

TrainingOutcome FaultFixture::Train(int32_t hostParam1, int32_t hostParam2, int64_t waitMs) {
  module.SetCallbackFunction(&CountResults);
  callbackLog = {};
  dialogs_.clear();
  // The log file grows over several trainings in one test, so only the difference counts for this
  // one.
  const int linesBefore = ClosingLines();
  // With waitMs 6500 the first Esc follows a wait of 6500 ms and the second comes 2000 ms later.
  backend_->Wait(waitMs);
  backend_->Key(27);
  backend_->Wait(2000);
  backend_->Key(27);
  backend_->Wait(2000);

  TrainingOutcome outcome;
  const int64_t started = backend_->Millis();
  outcome.result = module.ShowExerForm(hostParam1, hostParam2);
  // Virtual milliseconds, read before the leftover input is drained so that draining does not
  // lengthen the training.
  outcome.durationMs = backend_->Millis() - started;
  // A window that closed early or never opened leaves keys in the queue, which would otherwise
  // reach the next training.
  DrainInput();
  outcome.callbacks = callbackLog.calls;
  outcome.total = callbackLog.total;
  outcome.hostParam1 = callbackLog.hostParam1;
  outcome.hostParam2 = callbackLog.hostParam2;
  outcome.closingLines = ClosingLines() - linesBefore;
  // Taken after draining, so dialogs that came up meanwhile are included.
  outcome.dialogs = TakeDialogs();
  TForm* window = module.GetExerFormAddress();
  outcome.windowVisibleAfter = window != nullptr && window->Visible();
  return outcome;
}

std::vector<SeenDialog> FaultFixture::TakeDialogs() { return std::exchange(dialogs_, {}); }

// Stops early if the application terminates, since the rest of the script might then never be
// consumed.
void FaultFixture::DrainInput() {
  while (!backend_->ScriptDone() && !Application->Terminated())
    Application->HandleMessageUntil(backend_->ScriptEnd());
}

}  // namespace faults
