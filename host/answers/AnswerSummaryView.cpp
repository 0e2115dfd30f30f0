#include "answers/AnswerSummaryView.h"

#include <algorithm>
#include <utility>

#include "base/Cp1250.h"
#include "ui/Chart.h"
#include "ui/DateTime.h"
#include "ui/Label.h"
#include "ui/ListGrid.h"
#include "ui/SysUtils.h"
#include "views/RecordView.h"

namespace {

constexpr int kTitleHeight = 20;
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
  std::vector<std::vector<std::string>> list;
  for (const MissedItem& item : missed_)
    list.push_back({IntToStr(item.trainings), ToolkitText(item.expression)});
  if (list.empty()) list.push_back({"", ToolkitText("brak nieudanych zadań")});
  missedList_->SetRows(std::move(list));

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
  const int listWidth = w * 11 / 20;
  missedList_->SetBounds(0, kTitleHeight, listWidth, body);
  literalChart_->SetBounds(listWidth + 6, kTitleHeight, std::max(0, w - listWidth - 6), body);
}
