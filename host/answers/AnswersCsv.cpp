#include "answers/AnswersCsv.h"

#include "export/CsvExport.h"
#include "ui/DateTime.h"

namespace {

std::string YesNo(bool value) { return value ? "tak" : "nie"; }

}  // namespace

const std::vector<std::string>& AnswerCsvHeader() {
  static const std::vector<std::string> header = {
      "Data i godzina treningu",
      "Pacjent",
      "Wizyta",
      "Klucz treningu",
      "Zadanie w treningu",
      "Kategoria zadań",
      "Poziom",
      "Poziom materiału",
      "Identyfikator zadania",
      "Wyrażenie",
      "Poprawna odpowiedź",
      "Powtórka",
      "Próba",
      "Miejsce",
      "Wybrana odpowiedź",
      "Rodzaj odpowiedzi",
      "Odpowiedź na miejscu poprawna",
      "Próba poprawna",
      "Zadanie rozwiązane za pierwszym razem",
      "Zadanie rozwiązane",
      "Czas reakcji [s]",
      "Przekroczenie czasu odpowiedzi",
      "Rozwiązanie pokazane",
      "Liczba poprawek",
  };
  return header;
}

std::vector<std::string> AnswerCsvCells(const AnswerRow& row) {
  const AnswerTraining& t = *row.training;
  const StoredAnswer& e = *row.entry;
  static const StoredAnswerTask kNoTask;
  const StoredAnswerTask& task = row.task < e.tasks.size() ? e.tasks[row.task] : kNoTask;
  const bool attempted = row.placed != nullptr;
  return {
      FormatDateTime("yyyy-mm-dd hh:nn:ss", t.startStamp),
      std::to_string(t.patient),
      std::to_string(t.visit),
      CsvTextField(t.trainingKey),
      std::to_string(e.sequence + 1),
      e.category == kAnswerPairs ? "cztery pary" : "cztery opcje",
      std::to_string(e.trainingLevel),
      std::to_string(e.materialLevel),
      CsvTextField(task.id),
      CsvTextField(task.expression),
      CsvTextField(task.correctText),
      YesNo(task.repeated),
      attempted ? std::to_string(row.attempt + 1) : std::string(),
      attempted ? std::to_string(row.task + 1) : std::string(),
      attempted ? CsvTextField(row.placed->text) : std::string(),
      attempted ? (row.placed->answerOf < 0 ? std::string("puste") : KindText(row.placed->kind))
                : std::string(),
      attempted ? YesNo(row.placed->right) : std::string(),
      attempted ? YesNo(row.attemptRight) : std::string(),
      YesNo(TaskRightFirst(e, row.task)),
      YesNo(TaskRightFinally(e, row.task)),
      DecimalComma(e.reactionMs / 1000.0, 3),
      YesNo(e.timeExceeded),
      YesNo(e.solutionShown),
      std::to_string(e.corrections),
  };
}
