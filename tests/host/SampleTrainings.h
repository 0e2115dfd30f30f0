#pragma once
// Stored trainings for the tests of every results store: one whose fields all differ, and the
// check that two trainings agree field for field.

#include <cstdint>

#include "store/ResultsStore.h"

// Values that survive only when every column is bound and read back in its place: no two
// numbers alike, fractions in the floating ones, Polish letters and the CSV's special
// characters in the texts. `n` moves the visit and the times.
StoredTraining Sample(int32_t patient, int n);

void ExpectSame(const StoredTraining& a, const StoredTraining& b);
