#include "views/RecordView.h"

#include <utility>
#include <vector>

#include "answers/AnswerLines.h"
#include "base/Cp1250.h"
#include "ui/Graphics.h"
#include "ui/Label.h"
#include "ui/ListGrid.h"
#include "views/ReadableRecord.h"

std::string ToolkitText(const std::string& utf8) {
  std::string text = utf8;
  const std::string arrow = "→";
  // Must come before the conversion, which would make the arrow a '?'. The search resumes at the
  // replacement, which holds no arrow, so the loop ends.
  for (size_t at = text.find(arrow); at != std::string::npos; at = text.find(arrow, at)) {
    text.replace(at, arrow.size(), "->");
  }
  return Utf8ToCp1250(text);
}

TRecordView::TRecordView(TComponent* owner) : TPanel(owner) {
  SetBevelOuter(TBevelCut::bvNone);
  titleLabel_ = new TLabel(this);
  titleLabel_->SetName("LTrening");
  titleLabel_->Font()->SetStyle({fsBold});
  titleLabel_->SetParent(this);
  lines_ = new TListGrid(this);
  lines_->SetName("GTrening");
  lines_->SetShowHeader(false);
  lines_->SetColumns({{"", 0, TAlignment::taLeftJustify}});
  lines_->SetParent(this);
  ShowTraining(nullptr);
  LayOut();
}

void TRecordView::ShowTraining(const StoredTraining* training) {
  ++generation_;
  fields_.clear();
  answers_.clear();
  settings_.clear();
  if (training == nullptr) {
    titleLabel_->SetCaption("Przebieg treningu"_w);
    fields_.push_back("Wybierz trening w tabeli historii."_w);
    ShowLines();
    return;
  }
  titleLabel_->SetCaption(ToolkitText("Trening z " + TrainingDateText(*training)));
  for (const auto& line : ReadableTraining(*training)) fields_.push_back(ToolkitText(line));
  const auto settings = ReadableSettings(training->propsText);
  settings_.push_back("");
  settings_.push_back(settings.empty() ? "Ustawienia: brak"_w : "Ustawienia:"_w);
  for (const auto& line : settings) settings_.push_back("    " + ToolkitText(line));
  ShowLines();
  if (store_ == nullptr) return;
  // The answers come from the store, later when it waits for a clinic's server: the training
  // is copied, as the history's row may be gone by then.
  const int generation = generation_;
  const std::weak_ptr<int> alive = alive_;
  store_->ReadAnswersLater(
      {training->trainingKey}, [this, alive, generation, shown = *training](
                                   bool ok, AnswersByTraining& answers, const std::string& error) {
        if (alive.expired() || generation != generation_) return;
        answers_.assign(1, "");
        if (!ok) {
          answers_.push_back(ToolkitText("Odpowiedzi zadań: nie można odczytać (" + error + ")"));
        } else {
          for (const auto& line : ReadableAnswers(shown, answers[shown.trainingKey]))
            answers_.push_back(ToolkitText(line));
        }
        if (answers_.size() == 1) answers_.clear();
        ShowLines();
      });
}

std::vector<std::string> TRecordView::Wrapped(const std::vector<std::string>& lines) const {
  // The list's rows less the cells' padding and room for the scroll bar.
  const int width = lines_->RowsRect().Width() - 8 - 18;
  if (width < 100) return lines;  // not laid out yet
  TCanvas measure;
  measure.Font()->Assign(*lines_->Font());
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) {
    if (measure.TextWidth(line) <= width) {
      wrapped.push_back(line);
      continue;
    }
    const size_t indent = line.find_first_not_of(' ');
    const std::string more = line.substr(0, indent == std::string::npos ? 0 : indent) + "    ";
    std::string current;
    size_t at = indent == std::string::npos ? line.size() : indent;
    while (at < line.size()) {
      const size_t end = std::min(line.find(' ', at), line.size());
      const std::string word = line.substr(at, end - at);
      if (current.empty()) {
        current = line.substr(0, indent) + word;
      } else if (std::string longer = current;
                 measure.TextWidth(longer.append(" ").append(word)) <= width) {
        current = std::move(longer);
      } else {
        wrapped.push_back(current);
        current = more + word;
      }
      at = end + 1;
    }
    if (!current.empty()) wrapped.push_back(current);
  }
  return wrapped;
}

std::vector<std::string> TRecordView::WrappedLines() const {
  std::vector<std::string> lines;
  for (const auto* part : {&fields_, &answers_, &settings_})
    for (std::string& line : Wrapped(*part)) lines.push_back(std::move(line));
  return lines;
}

void TRecordView::ShowLines() {
  shownLines_ = WrappedLines();
  std::vector<std::vector<std::string>> rows;
  rows.reserve(shownLines_.size());
  for (const std::string& line : shownLines_) rows.push_back({line});
  lines_->SetRows(std::move(rows));
}

void TRecordView::Resize() {
  TPanel::Resize();
  LayOut();
}

void TRecordView::LayOut() {
  if (lines_ == nullptr) return;  // still being built
  titleLabel_->SetBounds(0, 0, Width(), 20);
  lines_->SetBounds(0, 22, Width(), std::max(0, Height() - 22));
  // The lines go at the new width; the rows are set again only when they change, so that the
  // list keeps its place.
  if (!shownLines_.empty() && WrappedLines() != shownLines_) ShowLines();
}
