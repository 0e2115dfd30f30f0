#pragma once
// Stored trainings for the tests of every results store: one whose fields all differ, and the
// check that two trainings agree field for field.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/ResultsStore.h"

// Values that survive only when every column is bound and read back in its place: no two
// numbers alike, fractions in the floating ones, Polish letters and the CSV's special
// characters in the texts. `n` moves the visit and the times.
StoredTraining Sample(int32_t patient, int n);

void ExpectSame(const StoredTraining& a, const StoredTraining& b);
// A chart's point as a store read it, against the point of the training it was read for.
void ExpectSamePoint(const ChartPoint& read, const StoredTraining& training);
// Sample(patient, n) with what the chart reads varied by n: the category (none among them), the
// material's levels, the right and wrong answers, and every third on the material's own levels.
StoredTraining ChartSample(int32_t patient, int n);

// Sample(patient, n) with answers of both categories and the host's choices: a four-options task
// answered with the literal reading and then right, one with the unrelated option and never
// right, a time that ran out before any attempt, and a four-pairs board with two answers
// swapped and then put right; texts with Polish letters, quotes and the CSV's separators.
StoredTraining AnsweredSample(int32_t patient, int n);
// Two trainings' answers agree entry for entry, field for field.
void ExpectSameAnswers(const std::vector<StoredAnswer>& read,
                       const std::vector<StoredAnswer>& want);

#include <string>
#include <vector>

// Runs `--export-patient N` and `--erase-patient N` of the host program on `database` (a file
// or a server's address) with its own data folder `dir`, where patient `erased` and patient
// `kept` have trainings: the export holds every training of `erased` and no other, the erasure
// says what went and deletes all of them, and `kept`'s rows read the same before and after.
// `before` and `after` read what the store holds of a patient, as text, for the comparison.
// Each exported training holds the answers `answers` has under its key (none when it has none).
void ExpectPatientExportedAndErased(const std::string& database, const std::string& dir,
                                    int32_t erased, int32_t kept,
                                    const std::function<std::vector<std::string>(int32_t)>& rows,
                                    const AnswersByTraining& answers);

// Trainings of patients 5 and 6 in turn, every third of them with answers (AnsweredSample).
std::vector<StoredTraining> TwoPatientsAnsweredInTurn(int trainings);
// The store's streamed reads (ForEachTraining) of `patient` and of every patient, with and
// without answers, against History, All and ReadAnswers, field for field and in the same order;
// and a read that the sink stops ends there, says nothing, and leaves the store to be written.
void ExpectStreamedAsWhole(ResultsStore& store, int32_t patient);
