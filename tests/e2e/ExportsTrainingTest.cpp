// A training as the host runs it: the built module loaded with dlopen, its entry points looked
// up by their decorated names, the window shown modally by ShowExerForm over a scripted input.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "module/Exports.h"
#include "platform/scripted/ScriptedBackend.h"
#include "ui/Application.h"
#include "ui/DateTime.h"
#include "ui/Types.h"

namespace {

namespace m = module_exports;

struct Seen {
  int32_t hostParam1, hostParam2, total, correct, incorrect;
  uint8_t userBreak;
  std::string props;
};
std::vector<Seen> seen;
void Record(TRN_RESULTS& r) {
  seen.push_back({r.hostParam1, r.hostParam2, r.total, r.correct, r.incorrect, r.userBreak,
                  r.propsText.str()});
}

template <class Fn>
Fn Resolve(void* handle, const char* name) {
  return reinterpret_cast<Fn>(dlsym(handle, name));
}

TEST(ExportsTraining, WrongAnswersThenEscTwiceThroughTheEntryPoints) {
  auto owned = std::make_unique<platform::ScriptedBackend>(
      EncodeDate(2024, 3, 4) + EncodeTime(9, 0, 0, 0), 1024, 768);
  platform::ScriptedBackend* backend = owned.get();
  platform::InstallBackend(std::move(owned));
  InitializeToolkit();
  const std::string path = std::string(TEST_OUT_DIR) + "/" + m::kModuleFileName;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto init = Resolve<m::InitializeScriptFormsFn>(handle, m::kInitializeScriptForms);
  auto callback = Resolve<m::SetCallbackFunctionFn>(handle, m::kSetCallbackFunction);
  auto show = Resolve<m::ShowExerFormFn>(handle, m::kShowExerForm);
  auto finish = Resolve<m::FinalizeScriptFormsFn>(handle, m::kFinalizeScriptForms);
  ASSERT_TRUE(init && callback && show && finish);

  seen.clear();
  ASSERT_EQ(init(Application, Screen), 0);
  callback(&Record);
  // The instruction, then an empty answer slot submitted every three seconds (each a wrong
  // answer), then Esc twice.
  backend->Wait(6500);
  for (int i = 0; i < 20; ++i) {
    backend->Key(vk::Return);
    backend->Wait(3000);
  }
  backend->Key(vk::Escape);
  backend->Wait(200);
  backend->Key(vk::Escape);
  backend->Wait(200);
  EXPECT_EQ(show(31, 42), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].hostParam1, 31);
  EXPECT_EQ(seen[0].hostParam2, 42);
  EXPECT_GT(seen[0].total, 0);
  EXPECT_EQ(seen[0].correct, 0);
  EXPECT_EQ(seen[0].incorrect, seen[0].total);
  EXPECT_EQ(seen[0].userBreak, 1);
  EXPECT_NE(seen[0].props.find("QuendilorovexEPoziom="), std::string::npos);

  finish();
  dlclose(handle);
  FinalizeToolkit();
  platform::ReleaseBackend();
}

}  // namespace
