#pragma once
// What the patient's report says of the answers, read from the store by its own counts.

#include <cstddef>
#include <cstdint>
#include <string>

#include "export/PdfReport.h"
#include "store/ResultsStore.h"

// The kinds of error of the patient's newest `trainings` trainings (oldest first) and the tasks
// to practise. False with `error` set when the store could not read them.
bool ReadReportAnswers(ResultsStore& store, int32_t patient, size_t trainings,
                       ReportAnswers& answers, std::string& error);
