#pragma once
// The trainings as CSV for a Polish spreadsheet: UTF-8 with a byte order mark, ";" between
// fields, a decimal comma, fields quoted as RFC 4180 asks, lines ended by CR LF and a header
// row in Polish.

#include <string>
#include <vector>

#include "store/ResultsStore.h"

// The whole text, header row first, one line per training in the given order.
std::string TrainingsCsv(const std::vector<StoredTraining>& trainings);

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
