// libFuzzer target: any bytes as the old results file that the first start imports. Every line
// is either stored or named as skipped (blank lines aside), a line repeated is stored once, and
// each stored training carries the key its text gives it, so that importing again stores
// nothing new.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "store/JsonlImport.h"

namespace {

// Keeps what it is given, in memory.
class KeptStore : public ResultsStore {
 public:
  bool Store(StoredTraining& training, std::string&) override {
    rows.push_back(training);
    return true;
  }
  bool History(int32_t, std::vector<StoredTraining>&, std::string&) override { return true; }
  bool All(std::vector<StoredTraining>& all, std::string&) override {
    all = rows;
    return true;
  }
  bool Patients(std::vector<int32_t>&, std::string&) override { return true; }
  std::vector<StoredTraining> rows;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "fuzz-results-" + std::to_string(getpid()) + ".jsonl";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The lines that hold something: the importer passes over blank ones.
  size_t lines = 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) ++lines;
    start = end + 1;
  }

  KeptStore store;
  JsonlImportReport report;
  std::string error;
  if (!ImportResultsLines(path, "Quendilorovex", 46000.0, store, report, error)) std::abort();
  const size_t accounted =
      static_cast<size_t>(report.stored + report.repeated) + report.skipped.size();
  if (accounted != lines || static_cast<size_t>(report.stored) != store.rows.size()) std::abort();
  std::set<std::string> keys;
  for (const StoredTraining& t : store.rows) {
    if (t.trainingKey.rfind("jsonl-", 0) != 0 || !keys.insert(t.trainingKey).second) std::abort();
    if (t.moduleName != "Quendilorovex" || t.storedAt != 46000.0) std::abort();
  }
  // The same file again gives the same trainings under the same keys.
  KeptStore again;
  JsonlImportReport second;
  if (!ImportResultsLines(path, "Quendilorovex", 46001.0, again, second, error)) std::abort();
  if (again.rows.size() != store.rows.size()) std::abort();
  for (size_t i = 0; i < again.rows.size(); ++i)
    if (again.rows[i].trainingKey != store.rows[i].trainingKey) std::abort();
  return 0;
}
