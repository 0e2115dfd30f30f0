// libFuzzer target: any bytes as the script file of a headless run (host --script FILE). The
// scripted backend either refuses the text with a ScriptError naming a line inside it, or
// queues commands that are then delivered in order, with a virtual clock that never runs
// backwards, ending with the one Quit of an exhausted script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/scripted/ScriptedBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t lines = 1;
  for (char c : text) lines += c == '\n';

  platform::ScriptedBackend backend(45355.0, 800, 600);
  try {
    backend.LoadScript(text);
  } catch (const platform::ScriptError& e) {
    if (e.Line() < 1 || static_cast<size_t>(e.Line()) > lines) std::abort();
    return 0;
  }
  if (backend.ScriptEnd() < 0) std::abort();

  // Every command is delivered (a key is a press and a release, a click two presses of the
  // button), then exactly one Quit comes from the exhausted script.
  int64_t last = backend.Millis();
  size_t events = 0;
  bool quit = false;
  while (!quit || !backend.ScriptDone()) {
    const std::optional<platform::InputEvent> event = backend.WaitEvent(backend.Millis() + 60000);
    if (backend.Millis() < last) std::abort();
    last = backend.Millis();
    if (!event) continue;
    if (++events > 4 * size + 2) std::abort();
    if (event->kind == platform::EventKind::Quit && backend.ScriptDone()) quit = true;
    if (event->kind == platform::EventKind::Resize &&
        (backend.ScreenWidth() != event->width || backend.ScreenHeight() != event->height)) {
      std::abort();
    }
  }
  // Once the script has ended, waiting only lets deadlines pass.
  if (backend.WaitEvent(backend.Millis() + 10)) std::abort();
  return 0;
}
