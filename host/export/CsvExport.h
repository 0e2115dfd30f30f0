#pragma once
// The trainings as CSV for a Polish spreadsheet: UTF-8 with a byte order mark, ";" between
// fields, a decimal comma, fields quoted as RFC 4180 asks, lines ended by CR LF and a header
// row in Polish.

#include <string>
#include <vector>

#include "export/StreamedFile.h"
#include "store/ResultsStore.h"

// The whole text, header row first, one line per training in the given order.
std::string TrainingsCsv(const std::vector<StoredTraining>& trainings);
// The same text's header row and a training's row, as cells encoded for CsvLine or CsvFile::Row:
// a file written row by row through CsvFile holds TrainingsCsv's text. The row's cells are
// written over `cells`, whose strings keep their storage from row to row.
std::vector<std::string> TrainingCsvHeader();
void TrainingCsvCells(const StoredTraining& training, std::vector<std::string>& cells);

// One field as RFC 4180 writes it: in double quotes (inner ones doubled) when it holds the
// separator, a quote or a line break, otherwise as it is.
std::string CsvField(const std::string& text);

// A text cell: as CsvField, except that a text a spreadsheet would evaluate (beginning with
// "=", "+", "-", "@", a tab or a carriage return) or beginning with an apostrophe is written
// behind an apostrophe, in double quotes.
std::string CsvTextField(const std::string& text);

// A number with `decimals` places and a decimal comma ("-12,50"), whatever the locale.
std::string DecimalComma(double value, int decimals);

// Writes `content` to `path` through a temporary file of its own beside it (mode 0600, under a
// name no one else can guess, never through a link), so that the file is either whole or not
// there. False with `error` set when it could not be written.
bool WriteWholeFile(const std::string& path, const std::string& content, std::string& error);

// The cells of one row (each encoded already: CsvField, CsvTextField, numbers) as a line: ";"
// between them, ended by CR LF.
std::string CsvLine(const std::vector<std::string>& cells);

// A CSV file written row by row, as TrainingsCsv's text is laid out (the byte order mark, then
// a line a row), through a StreamedFile: whole at the path once committed, or not there. The
// trainings' export and the answers' export write through it:
//
//   CsvFile file;
//   bool ok = file.Open(path, error) && file.Row(header);
//   ok = ok && store.ForEachTraining(..., [&](const StoredTraining& t) { return file.Row(...); },
//                                    error);
//   if (!ok && error.empty()) file.Commit(error);  // a row the file did not take: it says why
//   ok = ok && file.Commit(error);
class CsvFile {
 public:
  // False with `error` set when the temporary file cannot be made.
  bool Open(const std::string& path, std::string& error);
  // One row of cells, each encoded already (CsvField, CsvTextField, numbers): ";" between them,
  // ended by CR LF, as CsvLine lays them out. False once a write failed (Commit says why).
  bool Row(const std::vector<std::string>& cells);
  // Everything written and the file in place; false with `error` set, and nothing at the path.
  bool Commit(std::string& error);

 private:
  StreamedFile file_;
  std::string line_;
};
