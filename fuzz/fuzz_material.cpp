// libFuzzer target: the material text parser, fed any bytes as a material text and then the
// same bytes as its kinds entry. Besides not crashing, every task it stores must keep the shape
// the drawing relies on, and no kinds entry may take the correct kind from the marked option or
// give it to another.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "material/MaterialText.h"
#include "material/Quendilorovexclasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  CVektorPoziomow bank;
  int32_t current = -1;
  std::string line;
  CZestaw task;
  size_t lines = 0;
  while (ReadMaterialLine(in, line)) {
    if (line.size() > kMaterialLineBytes) std::abort();
    if (++lines > size + 1) std::abort();  // every line consumes at least one byte
    switch (ParseMaterialLine(line, task)) {
      case MaterialLineKind::Level:
        bank.AddLevel(CPoziom{});
        ++current;
        break;
      case MaterialLineKind::Ignored:
        break;
      case MaterialLineKind::Task:
        if (task.correctIndex < -1 || task.correctIndex > 3) std::abort();
        if (task.correctIndex >= 0 &&
            task.correctText != task.options[static_cast<size_t>(task.correctIndex)]) {
          std::abort();
        }
        for (const std::string& option : task.options) {
          if (option.find(';') != std::string::npos) std::abort();
        }
        bank.AddTask(current, task);
        break;
    }
  }
  std::istringstream kinds(std::string(reinterpret_cast<const char*>(data), size));
  ApplyOptionKinds(kinds, bank);
  for (int32_t m = 0; m < bank.LevelCount(); ++m) {
    const int32_t t = bank.TaskCount(m);
    for (int32_t i = 0; i < t; ++i) {
      const CZestaw stored = bank.GetTask(m, i);
      for (int32_t k = 0; k < 4; ++k) {
        const bool correct = stored.kinds[static_cast<size_t>(k)] == OptionKind::Correct;
        if (correct != (k == stored.correctIndex)) std::abort();
      }
    }
    for (int32_t i = 0; i < t; ++i) bank.MarkUsed(m, i);
    if (bank.RemainingCount(m) != 0) std::abort();
    bank.GetTask(m, t);
  }
  return 0;
}
