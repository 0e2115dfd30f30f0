#pragma once
// The results file of earlier hosts (one JSON object per line, as ResultsToJson writes it)
// brought into the results store.

#include <atomic>
#include <string>
#include <vector>

#include "store/ResultsStore.h"

struct JsonlImportReport {
  int stored = 0;                    // lines stored now (or found stored by an earlier import)
  int repeated = 0;                  // lines identical to an earlier one, stored with it once
  std::vector<std::string> skipped;  // "line N: why" for every line that could not be read
};

// Stores every readable line of `path` as one training of `moduleName`, stored at `storedAt`.
// A damaged line is skipped and named in the report. Each line's key comes from its text, so
// importing the same file again stores nothing twice. The lines are stored ten thousand to a
// transaction. A missing file imports nothing; anything but a regular file is refused. False
// with `error` set only when the store failed or the file could not be read: the batches
// stored before stay, and importing again stores only the rest.
// When `stop` (may be null) becomes true, the import ends at the next line, false with `error`
// saying so: the batches stored so far stay, and importing again goes on with the rest.
bool ImportResultsLines(const std::string& path, const std::string& moduleName, double storedAt,
                        ResultsStore& store, JsonlImportReport& report, std::string& error,
                        const std::atomic<bool>* stop = nullptr);
