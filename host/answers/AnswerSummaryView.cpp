#include "answers/AnswerSummaryView.h"

#include <algorithm>
#include <utility>

#include "base/Cp1250.h"
#include "ui/Chart.h"
#include "ui/DateTime.h"
#include "ui/Graphics.h"
#include "ui/Label.h"
#include "ui/ListGrid.h"
#include "ui/ScrollBar.h"
#include "ui/SysUtils.h"
#include "ui/WordWrap.h"
#include "views/RecordView.h"

namespace {

constexpr int kTitleHeight = 20;
constexpr int kChartLeast = 140;
constexpr TColor kLiteralColour = RgbHex(0xC8782A);
constexpr TColor kErrorsColour = RgbHex(0x404040);

}  // namespace

TAnswerSummaryView::TAnswerSummaryView(TComponent* owner) : TPanel(owner) {
  SetBevelOuter(TBevelCut::bvNone);
  titleLabel_ = new TLabel(this);
  titleLabel_->SetName("LOdpowiedzi");
  titleLabel_->Font()->SetStyle({fsBold});
  titleLabel_->SetParent(this);
  missedList_ = new TListGrid(this);
  missedList_->SetName("GNieudane");
  // In how many trainings first: the last column takes the width that is left, which the
  // expressions need.
  missedList_->SetColumns({{"Treningi"_w, 58, TAlignment::taRightJustify},
                           {"Najczęściej nieudane"_w, 0, TAlignment::taLeftJustify}});
  missedList_->SetParent(this);
  literalChart_ = new TChart(this);
  literalChart_->SetName("WykresDoslownych");
  literalChart_->SetLeftAxis({0.0, 100.0, 50.0, "Dosłowne [%]"_w});
  literalChart_->SetRightAxis({0.0, 10.0, 5.0, "Błędy"_w});
  literalChart_->SetLineColor(kErrorsColour);
  literalChart_->SetParent(this);
  ShowNoPatient();
  LayOut();
}

void TAnswerSummaryView::ShowNoPatient() {
  ++generation_;
  rows_ = {};
  missed_.clear();
  listed_ = false;
  titleLabel_->SetCaption("Odpowiedzi"_w);
  missedList_->SetRows({});
  literalChart_->SetBars({});
  literalChart_->SetLines({});
  literalChart_->SetBottomLabels({});
  literalChart_->SetBottomTitle("");
}

void TAnswerSummaryView::ShowPatient(int32_t patient) {
  ShowNoPatient();
  if (store_ == nullptr) return;
  titleLabel_->SetCaption(ToolkitText("Odpowiedzi: wczytywanie…"));
  const int generation = generation_;
  const std::weak_ptr<int> alive = alive_;
  store_->ReadAnswerSummaryLater(
      patient, kSummaryTrainings,
      [this, alive, generation](bool ok, AnswerSummaryRows& rows, const std::string& error) {
        if (alive.expired() || generation != generation_) return;
        Show(ok, rows, error);
      });
}

void TAnswerSummaryView::Show(bool ok, AnswerSummaryRows& rows, const std::string& error) {
  if (!ok) {
    titleLabel_->SetCaption(ToolkitText("Odpowiedzi: nie można odczytać (" + error + ")"));
    return;
  }
  rows_ = std::move(rows);
  missed_ = MostMissed(rows_, kListed);
  // Only the trainings that kept their answers count; older ones are passed over calmly.
  std::vector<const TrainingAnswerSummary*> kept;
  for (auto it = rows_.trainings.rbegin(); it != rows_.trainings.rend(); ++it)
    if (it->entries > 0) kept.push_back(&*it);
  if (kept.empty()) {
    titleLabel_->SetCaption(ToolkitText(rows_.trainings.empty()
                                            ? "Odpowiedzi: brak treningów"
                                            : "Odpowiedzi: brak zapisanych odpowiedzi"));
    return;
  }
  titleLabel_->SetCaption(
      ToolkitText("Odpowiedzi z ostatnich treningów (" + std::to_string(kept.size()) + ")"));
  listed_ = true;
  missedList_->SetRows(MissedRows());

  // Oldest on the left, as the history's chart.
  std::vector<TChartBar> bars;
  std::vector<double> errors;
  std::vector<std::string> labels;
  int most = 0;
  for (const TrainingAnswerSummary* t : kept) {
    const double share = LiteralShare(t->errors);
    bars.push_back({std::max(0.0, share), kLiteralColour});
    errors.push_back(t->errors.Total());
    most = std::max(most, t->errors.Total());
    labels.push_back(FormatDateTime("dd.mm", t->startStamp));
  }
  // The number of errors on a scale of three labels: 0, half and the top.
  const int top = std::max(4, most + most % 2);
  literalChart_->SetRightAxis({0.0, static_cast<double>(top), top / 2.0, "Błędy"_w});
  literalChart_->SetBars(std::move(bars));
  literalChart_->SetLines({{std::move(errors), kErrorsColour}});
  // The axes' titles say what the bars and the line are; a line under them would not fit.
  literalChart_->SetBottomLabels(std::move(labels));
}

std::vector<std::vector<std::string>> TAnswerSummaryView::MissedRows() const {
  std::vector<std::vector<std::string>> rows;
  if (missed_.empty()) {
    rows.push_back({"", ToolkitText("brak nieudanych zadań")});
    return rows;
  }
  TCanvas measure;
  measure.Font()->Assign(*missedList_->Font());
  // The room with the scroll bar shown, which the rows wrapped may bring in. Before the list is
  // laid out its room is nothing; the words then go one a row until it is.
  const TScrollBar* bar = missedList_->ScrollBar();
  const int room = missedList_->TextRoom(1) - (bar->Visible() ? 0 : bar->Width());
  for (const MissedItem& item : missed_) {
    std::string count = IntToStr(item.trainings);
    for (std::string& line : WrapWords(measure, ToolkitText(item.expression), room))
      rows.push_back({std::exchange(count, ""), std::move(line)});
    // A task without an expression still has its count.
    if (!count.empty()) rows.push_back({count, ""});
  }
  return rows;
}

void TAnswerSummaryView::Resize() {
  TPanel::Resize();
  LayOut();
}

void TAnswerSummaryView::LayOut() {
  if (literalChart_ == nullptr) return;  // still being built
  const int w = Width();
  const int h = Height();
  titleLabel_->SetBounds(0, 0, w, kTitleHeight - 2);
  const int body = std::max(0, h - kTitleHeight);
  // The chart as wide as its two axes' titles need to stand apart with a few bars between
  // them, the expressions the rest.
  const int chartWidth = std::clamp(w / 3, std::min(w, kChartLeast), 220);
  const int listWidth = std::max(0, w - chartWidth - 6);
  missedList_->SetBounds(0, kTitleHeight, listWidth, body);
  literalChart_->SetBounds(w - chartWidth, kTitleHeight, chartWidth, body);
  // The expressions go at the new width; the rows are set again only when they change.
  if (listed_) {
    std::vector<std::vector<std::string>> rows = MissedRows();
    bool same = static_cast<int>(rows.size()) == missedList_->RowCount();
    for (int r = 0; same && r < missedList_->RowCount(); ++r)
      same = missedList_->Row(r) == rows[static_cast<size_t>(r)];
    if (!same) missedList_->SetRows(std::move(rows));
  }
}
