// Opens the widget demonstration. In a window (SDL) by default; with --png FILE it runs
// headless under the scripted backend and saves the form as a picture instead.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "DemoForm.h"
#include "platform/Platform.h"
#include "platform/scripted/ScriptedBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
  std::string png;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) png = argv[++i];

  if (png.empty()) {
    try {
      platform::SdlOptions options;
      options.width = 800;
      options.height = 600;
      options.title = "Kontrolki";
      platform::InstallBackend(platform::CreateSdlBackend(options));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "demo: no window (%s); use --png FILE to run headless\n", e.what());
      return 1;
    }
  } else {
    platform::InstallBackend(std::make_unique<platform::ScriptedBackend>(45000.0, 800, 600));
  }
  InitializeToolkit();
  auto* form = Application->CreateForm<TDemoForm>();
  int status = 0;
  if (png.empty()) {
    form->ShowModal();
  } else {
    form->Show();
    Application->PaintScreen();
    if (!platform::SavePng(Application->LastFrame(), png)) {
      std::fprintf(stderr, "demo: cannot write %s\n", png.c_str());
      status = 1;
    }
  }
  FinalizeToolkit();
  platform::ReleaseBackend();
  return status;
}
