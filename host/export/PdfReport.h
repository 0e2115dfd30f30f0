#pragma once
// A patient's printable report: A4 pages with the patient number and the date range, the chart
// of scores and levels, the table of trainings, the settings of the last training in readable
// Polish and page numbers. Drawn with cairo; the text in a fontconfig font with Polish letters.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/ResultsStore.h"

// What the report says of the patient's answers: the kinds of error of each training that kept
// its answers, and the tasks to practise (missed and not since answered right in two
// trainings, as Powtórki brings them back).
struct ReportAnswers {
  std::vector<TrainingAnswerSummary> trainings;  // oldest first
  std::vector<RepeatCandidate> toPractise;
};

// Reads the trainings a report is drawn from, oldest first, handing each to `sink`; false with
// `error` set when they could not be read. The report reads them twice, once to count its pages
// and once to draw them, and holds no more than the chart's trainings at a time.
using ReportTrainings = std::function<bool(const TrainingSink& sink, std::string& error)>;

// The trainings of a list, for a report of trainings already in memory.
inline ReportTrainings TrainingsOf(const std::vector<StoredTraining>& rows) {
  return [&rows](const TrainingSink& sink, std::string&) {
    for (const StoredTraining& t : rows)
      if (!sink(t)) return false;
    return true;
  };
}

// Writes the report of `patient` (its trainings, oldest first) to `path` as PDF. `settingsLines`
// are the last training's settings, one readable Polish line each (UTF-8); without them the
// section is left out unless the training kept no settings at all. `answers` gives the sections
// of the kinds of error and the tasks to practise. False with `error`
// set when there is nothing to report, the trainings could not be read or changed between the
// two reads, or the file could not be written; nothing is left at `path` then.
bool WritePdfReport(const std::string& path, int32_t patient, const ReportTrainings& trainings,
                    const std::vector<std::string>& settingsLines, const ReportAnswers& answers,
                    std::string& error);
inline bool WritePdfReport(const std::string& path, int32_t patient,
                           const std::vector<StoredTraining>& trainings,
                           const std::vector<std::string>& settingsLines,
                           const ReportAnswers& answers, std::string& error) {
  return WritePdfReport(path, patient, TrainingsOf(trainings), settingsLines, answers, error);
}

// The entry point of the report's library, loaded only when a report is asked for: it gives
// WritePdfReport.
using PdfReportWriter = bool (*)(const std::string& path, int32_t patient,
                                 const ReportTrainings& trainings,
                                 const std::vector<std::string>& settingsLines,
                                 const ReportAnswers& answers, std::string& error);
extern "C" PdfReportWriter PdfReportEntry();
