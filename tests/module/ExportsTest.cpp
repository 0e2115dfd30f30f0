// The module as a host sees it: the built yvk_Quendilorovex.so is loaded with dlopen, its
// entry points are looked up by their decorated names and driven on the scripted backend.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "module/Exports.h"
#include "module/Extension.h"
#include "module/SettingsExtension.h"
#include "platform/Files.h"
#include "platform/scripted/ScriptedBackend.h"
#include "ui/Application.h"
#include "ui/DateTime.h"
#include "ui/Panel.h"

// The export table's records, after the toolkit's headers, whose names Windows' macros share.
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace m = module_exports;

// Drives the built shared library through its exported functions, as a host process would. The
// fixture installs the scripted backend, starts the toolkit and loads the module, then undoes this
// in reverse order. In a session InitializeScriptForms creates the forms, SetCallbackFunction
// registers the receiver, ShowExerForm runs a training and FinalizeScriptForms destroys the forms.
// Results travel through RecordResults into the file-level vector delivered, which SetUp empties.
// Other tests cover the symbol table, calls out of order, failed initialisation and unloading.
std::string ModulePath() { return std::string(TEST_OUT_DIR) + "/" + m::kModuleFileName; }

// The module's entry points, resolved from a fresh load.
struct Module : m::EntryPoints {
  void* handle = nullptr;

  // The ASSERT macros return from Load only, but GoogleTest skips the test body after a fatal
  // failure during SetUp, so the tests may use the entry points without checking them.
  void Load() {
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call, and RTLD_LOCAL
    // keeps the module's symbols out of the lookup for libraries loaded afterwards.
    handle = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const char* missing = Resolve([this](const char* name) { return dlsym(handle, name); });
    ASSERT_TRUE(missing == nullptr) << "no entry point " << missing;
  }
  // Clearing the handle makes a second call harmless, which matters because one test unloads the
  // module itself before TearDown does. The entry points must not be called after this.
  void Unload() {
    if (handle != nullptr) dlclose(handle);
    handle = nullptr;
  }
};

// What the callback saw, copied during the call as a host must.
struct Delivered {
  int32_t hostParam1;
  int32_t hostParam2;
  int32_t total;
  int32_t levelStart;
};
// At file level because the callback is a free function and cannot reach the fixture.
std::vector<Delivered> delivered;
void RecordResults(TRN_RESULTS& r) {
  delivered.push_back({r.hostParam1, r.hostParam2, r.total, r.levelStart});
}

class ModuleExports : public ::testing::Test {
 protected:
  void SetUp() override {
    delivered.clear();
    platform::InstallBackend(std::make_unique<platform::ScriptedBackend>(
        EncodeDate(2024, 3, 1) + EncodeTime(10, 0, 0, 0), 1280, 800));
    InitializeToolkit();
    module.Load();
  }
  void TearDown() override {
    module.Unload();
    FinalizeToolkit();
    platform::ReleaseBackend();
    // Resetting the folder here also covers a test that changed it and then left early through a
    // failed ASSERT.
    platform::SetExecutableFolder("");
  }
  Module module;
};

#ifdef _WIN32
// The names in the DLL's export table, read from the loaded image.
std::set<std::string> ExportedNames(const std::string& path) {
  std::set<std::string> names;
  void* handle = dlopen(path.c_str(), RTLD_NOW);
  if (handle == nullptr) return names;
  const auto* base = static_cast<const unsigned char*>(handle);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* table = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* offsets = reinterpret_cast<const DWORD*>(base + table->AddressOfNames);
  for (DWORD i = 0; i < table->NumberOfNames; ++i)
    names.insert(reinterpret_cast<const char*>(base + offsets[i]));
  dlclose(handle);
  return names;
}
#endif

TEST(ModuleSymbols, ExportsTheEightEntryPointsAndTheExtensionOnly) {
#ifdef _WIN32
  const std::set<std::string> defined = ExportedNames(ModulePath());
#else
  const std::string command = "nm -D --defined-only " + ModulePath();
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> defined;
  std::array<char, 4096> line{};
  while (fgets(line.data(), static_cast<int>(line.size()), pipe.get()) != nullptr) {
    char address[64], type[8], name[2048];
    if (std::sscanf(line.data(), "%63s %7s %2047s", address, type, name) == 3) defined.insert(name);
  }
#endif
  std::set<std::string> expected(std::begin(m::kAllNames), std::end(m::kAllNames));
  // Beside them only the optional extension, which hosts look up by its plain names: the answer
  // journal's entry points and the settings'.
  expected.insert(std::begin(module_extension::kAllNames), std::end(module_extension::kAllNames));
  expected.insert(std::begin(module_extension::kSettingsNames),
                  std::end(module_extension::kSettingsNames));
  EXPECT_EQ(defined, expected);
}

TEST_F(ModuleExports, ScriptInfoIsTheNulPaddedImage) {
  module.GetScriptInfo(nullptr);  // ignored, must not fault

  // The buffer is 40 bytes longer than the 160-byte record. The 0xAA fill shows both a write past
  // the end and a padding byte inside the record that was never set.
  std::array<unsigned char, 200> buffer;
  buffer.fill(0xAA);
  module.GetScriptInfo(reinterpret_cast<SCRIPT_INIT*>(buffer.data()));
  // Starts as all zeros, so the gaps between the texts, such as bytes 8 to 49, are expected to be
  // NUL.
  std::array<unsigned char, 160> expected{};
  std::memcpy(expected.data() + 0, "Czytanie", 8);
  std::memcpy(expected.data() + 50, "Lumbrakenia", 11);
  std::memcpy(expected.data() + 130, "Quendilorovex", 13);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(buffer[i], expected[i]) << "byte " << i;
  for (size_t i = 160; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xAA) << "byte " << i;
}

TEST_F(ModuleExports, BeforeInitialisationNothingExistsAndNoTrainingRuns) {
  const int formsBefore = Screen->FormCount();
  EXPECT_EQ(module.GetExerFormAddress(), nullptr);
  EXPECT_EQ(module.GetPropFormAddress(), nullptr);
  EXPECT_EQ(module.GetPanelAddress(), nullptr);
  EXPECT_EQ(module.SetCallbackFunction(&RecordResults), 0);
  auto& backend = static_cast<platform::ScriptedBackend&>(platform::CurrentBackend());
  const int64_t clockBefore = backend.Millis();
  EXPECT_EQ(module.ShowExerForm(1, 2), -1);
  EXPECT_EQ(backend.Millis(), clockBefore) << "ShowExerForm waited for something";
  EXPECT_EQ(Screen->FormCount(), formsBefore);
  EXPECT_TRUE(delivered.empty());
}

TEST_F(ModuleExports, SessionInTheHostsOrderDeliversOneRecordPerTraining) {
  ASSERT_EQ(module.InitializeScriptForms(Application, Screen), 0);
  EXPECT_EQ(module.SetCallbackFunction(&RecordResults), 0);
  TForm* exerForm = module.GetExerFormAddress();
  TForm* propForm = module.GetPropFormAddress();
  TPanel* panel = module.GetPanelAddress();
  ASSERT_NE(exerForm, nullptr);
  ASSERT_NE(propForm, nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Name(), "Panel_Quendilorovex");
  EXPECT_EQ(exerForm->Owner(), Application) << "the exercise window belongs to the host";
  EXPECT_EQ(propForm->Owner(), nullptr) << "the settings form has no owner";
  EXPECT_FALSE(exerForm->Visible());

  EXPECT_EQ(module.ShowExerForm(11, 12), 0);
  // A negative number and one close to the 32-bit limit show that the host's parameters come back
  // with sign and full width intact.
  EXPECT_EQ(module.ShowExerForm(-21, 2000000000), 0);
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].hostParam1, 11);
  EXPECT_EQ(delivered[0].hostParam2, 12);
  EXPECT_EQ(delivered[1].hostParam1, -21);
  EXPECT_EQ(delivered[1].hostParam2, 2000000000);
  EXPECT_FALSE(exerForm->Visible());

  // Counted while both forms exist, so finalising must lower it by two. The settings form has no
  // owner that could free it later.
  const int formsBefore = Screen->FormCount();
  module.FinalizeScriptForms();
  EXPECT_EQ(module.GetExerFormAddress(), nullptr);
  EXPECT_EQ(module.GetPropFormAddress(), nullptr);
  EXPECT_EQ(module.GetPanelAddress(), nullptr);
  EXPECT_EQ(Screen->FormCount(), formsBefore - 2);
  EXPECT_EQ(module.ShowExerForm(1, 1), -1);
  module.FinalizeScriptForms();  // a second finalisation finds nothing to destroy
}

TEST_F(ModuleExports, NullCallbackStillClosesTheTraining) {
  ASSERT_EQ(module.InitializeScriptForms(Application, Screen), 0);
  module.SetCallbackFunction(&RecordResults);
  // The later registration replaces the earlier one, so nothing may reach RecordResults although
  // the training runs and returns 0.
  module.SetCallbackFunction(nullptr);
  EXPECT_EQ(module.ShowExerForm(3, 4), 0);
  EXPECT_TRUE(delivered.empty());
  EXPECT_FALSE(module.GetExerFormAddress()->Visible());
  // The window is ready for the next training, whose results do arrive.
  module.SetCallbackFunction(&RecordResults);
  EXPECT_EQ(module.ShowExerForm(5, 6), 0);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].hostParam1, 5);
  module.FinalizeScriptForms();
}

TEST_F(ModuleExports, MissingArchiveFailsInitialisationButTheFormsAreStillFinalised) {
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("no-archive-" + std::to_string(getpid()));
  std::filesystem::create_directories(empty);
  // Must come before InitializeScriptForms, which is the call that fails when the archive is not
  // there.
  platform::SetExecutableFolder(empty.string());
  const int formsBefore = Screen->FormCount();

  EXPECT_EQ(module.InitializeScriptForms(Application, Screen), -1);
  // A result of -1 does not mean that nothing was created: both forms exist here, so the host must
  // still call FinalizeScriptForms.
  EXPECT_NE(module.GetExerFormAddress(), nullptr);
  EXPECT_NE(module.GetPanelAddress(), nullptr);
  EXPECT_EQ(Screen->FormCount(), formsBefore + 2);
  // A training started anyway closes at once and reports a record without any task.
  module.SetCallbackFunction(&RecordResults);
  EXPECT_EQ(module.ShowExerForm(7, 8), 0);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].hostParam1, 7);
  EXPECT_EQ(delivered[0].total, 0);
  EXPECT_EQ(delivered[0].levelStart, 100);

  module.FinalizeScriptForms();
  EXPECT_EQ(module.GetExerFormAddress(), nullptr);
  EXPECT_EQ(module.GetPropFormAddress(), nullptr);
  EXPECT_EQ(Screen->FormCount(), formsBefore);
  std::filesystem::remove_all(empty);
}

TEST_F(ModuleExports, UnloadingPutsTheModulesOwnGlobalsBack) {
  TApplication* ownApplication = Application;
  TScreen* ownScreen = Screen;
  // A host with objects of its own, distinct from the globals the module found.
  auto hostApplication = std::make_unique<TApplication>(nullptr);
  auto hostScreen = std::make_unique<TScreen>(nullptr);
  ASSERT_EQ(module.InitializeScriptForms(hostApplication.get(), hostScreen.get()), 0);
  EXPECT_EQ(Application, hostApplication.get());
  EXPECT_EQ(Screen, hostScreen.get());
  EXPECT_EQ(module.GetExerFormAddress()->Owner(), hostApplication.get());
  // The forms are finalised while their host objects are still alive and the module's code is
  // still loaded.
  module.FinalizeScriptForms();
  module.Unload();
  // RTLD_NOLOAD returns a handle only if the library is already resident, so null proves that it
  // was really unloaded.
  ASSERT_EQ(dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr)
      << "the module stayed loaded";
  // The globals must be back before this test ends, since the host objects die with it and
  // TearDown still has to finalise the toolkit.
  EXPECT_EQ(Application, ownApplication);
  EXPECT_EQ(Screen, ownScreen);
}

TEST_F(ModuleExports, InitialisationWithoutHostObjectsFails) {
  // One missing object is enough to fail, whichever it is.
  EXPECT_EQ(module.InitializeScriptForms(nullptr, Screen), -1);
  EXPECT_EQ(module.InitializeScriptForms(Application, nullptr), -1);
  EXPECT_EQ(module.GetExerFormAddress(), nullptr);
}

}  // namespace
