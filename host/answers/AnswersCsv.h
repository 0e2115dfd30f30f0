#pragma once
// The answers of the trainings as CSV, with the trainings' conventions (CsvExport.h): UTF-8
// with a byte order mark, ";" between fields, a decimal comma, a header row in Polish, text cells
// a spreadsheet would evaluate written as text. One row per place of each attempt: a four-options
// attempt is one row (the slot), a four-pairs attempt four (a place beside each expression); a
// task whose answer time ran out before any attempt is one row with the attempt's columns empty.

#include <string>
#include <vector>

#include "store/StoredAnswer.h"

// The header row's captions (UTF-8), in the order of the cells.
const std::vector<std::string>& AnswerCsvHeader();
// The encoded cells of one row.
std::vector<std::string> AnswerCsvCells(const AnswerRow& row);
