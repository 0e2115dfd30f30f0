#pragma once
// Trainings the results database could not take when they ended (another program held it
// locked past the busy timeout, the disk was full, the file could not be opened) wait in a
// spool beside it: one JSON line per training, every field and its key, appended whole under
// the results file's lock. The next run that can open the database stores them (and, with a
// clinic server, sends them on from there); a training's key makes storing it twice harmless.

#include <cstdint>
#include <string>
#include <vector>

#include "store/ResultsStore.h"

// The spool of the database at `databasePath`: the same name with "-waiting.jsonl".
std::string SpoolPath(const std::string& databasePath);

// Appends the training to the spool (created with mode 0600). False with `error` set when it
// could not be kept there either.
bool SpoolTraining(const std::string& spoolPath, const StoredTraining& training,
                   std::string& error);

struct SpoolReport {
  int stored = 0;                    // trainings taken from the spool into the store
  std::vector<std::string> damaged;  // "line N: why" for lines that are not a training
};

// Stores every training waiting in the spool, in the order they came, and empties the spool
// once the store has them all; damaged lines stay in it and are named. Other hosts appending
// meanwhile wait for the spool's lock. A missing or empty spool stores nothing. False with
// `error` set when the store refused (everything then stays waiting) or the spool cannot be
// read.
bool DrainSpool(const std::string& spoolPath, ResultsStore& store, SpoolReport& report,
                std::string& error);

// The trainings of `patient` that wait in the spool, in their order.
std::vector<StoredTraining> SpooledOf(const std::string& spoolPath, int32_t patient);

// Takes the lines of `patient`'s trainings out of the spool, under its lock, and gives them
// back in `lines`; every other line stays as it was (RemoveLines). False with `error` set when
// the spool could not be rewritten (it is then as it was).
bool TakeSpooledPatient(const std::string& spoolPath, int32_t patient,
                        std::vector<std::string>& lines, std::string& error);
// Puts lines TakeSpooledPatient took back into the spool, at its end.
bool ReturnSpooled(const std::string& spoolPath, const std::vector<std::string>& lines,
                   std::string& error);

// How many trainings wait in the spool (its lines); 0 when there is none.
int SpooledCount(const std::string& spoolPath);

// A training as one line of the spool, and back; false for a line that is not one.
std::string SpoolLine(const StoredTraining& training);
bool FromSpoolLine(const std::string& line, StoredTraining& training, std::string& error);
