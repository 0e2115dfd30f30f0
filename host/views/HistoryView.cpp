#include "views/HistoryView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "answers/AnswerSummaryView.h"
#include "base/Cp1250.h"
#include "home/HomePractice.h"
#include "ui/Chart.h"
#include "ui/DateTime.h"
#include "ui/Label.h"
#include "ui/ListGrid.h"
#include "ui/SysUtils.h"
#include "views/RecordView.h"

namespace {

constexpr int kTitleHeight = 22;
// Two lines about home practice above the table, when there was any.
constexpr int kHomeLineHeight = 34;
// The narrowest slot of a bar on the chart: more trainings than fit show the newest ones.
constexpr int kMinBarSlot = 5;

// The set's short name for the table; the record view names another set's file.
std::string SetShortText(const StoredTraining& t) {
  if (t.setKind == kSetOther) return "inny";
  return TrainingSetText(t);
}

}  // namespace

TColor BandColour(TPercentBand band) {
  switch (band) {
    case TPercentBand::pbGood:
      return RgbHex(0x3AA845);
    case TPercentBand::pbFair:
      return RgbHex(0xF0C419);
    case TPercentBand::pbPoor:
      break;
  }
  return RgbHex(0xD93A2B);
}

TColor LevelLineColour(const std::string& category) {
  if (category == kCategoryOptions) return kLevelLineColour;
  if (category == kCategoryPairs) return kPairsLineColour;
  return kUnknownLineColour;
}

THistoryView::THistoryView(TComponent* owner) : TPanel(owner) {
  SetBevelOuter(TBevelCut::bvNone);
  titleLabel_ = new TLabel(this);
  titleLabel_->SetName("LHistoria");
  titleLabel_->Font()->SetStyle({fsBold});
  titleLabel_->SetParent(this);

  chart_ = new TChart(this);
  chart_->SetName("WykresHistorii");
  chart_->SetLineColor(kLevelLineColour);
  chart_->SetLeftAxis({0.0, 100.0, 20.0, "Poprawne [%]"_w});
  chart_->SetRightAxis({0.0, 10.0, 2.0, "Poziom"_w});
  chart_->SetParent(this);

  answerSummary_ = new TAnswerSummaryView(this);
  answerSummary_->SetName("POdpowiedzi");
  answerSummary_->SetParent(this);

  homeLabel_ = new TLabel(this);
  homeLabel_->SetName("LCwiczeniaWDomu");
  homeLabel_->SetAutoSize(false);
  homeLabel_->SetWordWrap(true);
  homeLabel_->SetVisible(false);
  homeLabel_->SetParent(this);

  table_ = new TListGrid(this);
  table_->SetName("GHistoria");
  table_->SetColumns({
      {"Data i godzina"_w, 110, TAlignment::taLeftJustify},
      {"Wizyta"_w, 54, TAlignment::taRightJustify},
      {"Kategoria"_w, 80, TAlignment::taLeftJustify},
      {"Zestaw"_w, 68, TAlignment::taLeftJustify},
      {"Poziom"_w, 56, TAlignment::taCenter},
      // Right, wrong and over time, as the record view says them one by one.
      {"Odpowiedzi"_w, 80, TAlignment::taCenter},
      {"Poprawne"_w, 70, TAlignment::taRightJustify},
      {"Wynik"_w, 48, TAlignment::taRightJustify},
      // The work time.
      {"Czas"_w, 58, TAlignment::taRightJustify},
      {"Reakcja"_w, 0, TAlignment::taRightJustify},
  });
  table_->OnChange = [this](TObject*) { TableChanged(); };
  table_->OnScroll = [this](TObject*) { LoadMoreWhenNeeded(); };
  table_->SetParent(this);
  titleLabel_->SetCaption("Historia treningów"_w);
  LayOut();
}

void THistoryView::SetStore(ResultsStore* store) {
  if (store_ == store) return;
  store_ = store;
  answerSummary_->SetStore(store);
  if (hasPatient_) ShowPatient(patient_);
}

void THistoryView::ShowNoPatient(const std::string& title) {
  hasPatient_ = false;
  // A page still on its way belongs to the patient before.
  ++generation_;
  trainings_.clear();
  chartPoints_.clear();
  total_ = 0;
  loading_ = false;
  possiblyIncomplete_ = false;
  readError_.clear();
  table_->SetRows({});
  titleLabel_->SetCaption(title);
  answerSummary_->ShowNoPatient();
  FillChart();
  SelectRow(-1);
}

namespace {

std::vector<std::string> RowTexts(const StoredTraining& t) {
  return {ToolkitText(TrainingDateText(t)),          ToolkitText(TrainingVisitText(t)),
          ToolkitText(TrainingCategoryShortText(t)), ToolkitText(SetShortText(t)),
          ToolkitText(TrainingLevelsText(t)),        ToolkitText(TrainingAnswersText(t)),
          ToolkitText(TrainingPercentText(t)),       ToolkitText(TrainingScoreText(t)),
          ToolkitText(TrainingWorkTimeText(t)),      ToolkitText(TrainingReactionText(t))};
}

// The table asks for the next page this many rows before its end comes into view.
constexpr int kPrefetchRows = 20;

}  // namespace

void THistoryView::ShowPatient(int32_t patient) {
  patient_ = patient;
  hasPatient_ = true;
  ++generation_;
  trainings_.clear();
  chartPoints_.clear();
  total_ = 0;
  loading_ = false;
  possiblyIncomplete_ = false;
  readError_.clear();
  answerSummary_->ShowPatient(patient);
  if (store_ == nullptr) {
    // Without a store the history is what an empty store answers.
    HistoryPage none;
    ShowFirstPage(/*ok=*/true, none, /*error=*/"");
    return;
  }
  table_->SetRows({});
  titleLabel_->SetCaption(
      ToolkitText("Historia treningów pacjenta " + IntToStr(patient) + ": wczytywanie…"));
  RequestPage(0);
}

void THistoryView::RequestPage(int64_t offset) {
  loading_ = true;
  const int generation = generation_;
  const std::weak_ptr<int> alive = alive_;
  store_->ReadHistoryPageLater(
      patient_, offset, kPageSize, offset == 0 ? kChartPoints : 0,
      [this, alive, generation, offset](bool ok, HistoryPage& page, const std::string& error) {
        if (alive.expired() || generation != generation_) return;
        loading_ = false;
        if (offset == 0) {
          ShowFirstPage(ok, page, error);
        } else {
          AppendPage(ok, page);
        }
      });
}

void THistoryView::ShowFirstPage(bool ok, HistoryPage& page, const std::string& error) {
  trainings_ = ok ? std::move(page.rows) : std::vector<StoredTraining>();
  chartPoints_ = ok ? std::move(page.chart) : std::vector<ChartPoint>();
  total_ = ok ? std::max<int64_t>(page.total, static_cast<int64_t>(trainings_.size())) : 0;
  possiblyIncomplete_ = ok && page.possiblyIncomplete;
  readError_ = ok ? "" : error;
  std::vector<std::vector<std::string>> rows;
  rows.reserve(trainings_.size());
  for (const auto& t : trainings_) rows.push_back(RowTexts(t));
  table_->SetRows(std::move(rows));
  ShowTitle();
  ShowHomePractice();
  FillChart();
  SelectRow(trainings_.empty() ? -1 : 0);
  LoadMoreWhenNeeded();
}

void THistoryView::AppendPage(bool ok, HistoryPage& page) {
  // A page that could not be read leaves the table as it is; scrolling asks again.
  if (!ok || page.rows.empty()) return;
  std::vector<std::vector<std::string>> rows;
  rows.reserve(page.rows.size());
  for (StoredTraining& t : page.rows) {
    rows.push_back(RowTexts(t));
    trainings_.push_back(std::move(t));
  }
  total_ = std::max(total_, static_cast<int64_t>(trainings_.size()));
  table_->AppendRows(std::move(rows));
  ShowHomePractice();
  LoadMoreWhenNeeded();
}

void THistoryView::ShowHomePractice() {
  // The table reads a page at a time; a plan's weeks of practice are among its newest rows.
  const std::vector<HomePractice> plans = SummariseHomePractice(trainings_, Now());
  const bool shown = !plans.empty();
  if (shown) {
    const HomePractice& newest = plans.back();
    std::string text =
        HomePracticeLine(newest) + " (plan " + newest.plan.from + " – " + newest.plan.to + ")";
    std::string weeks;
    for (const HomeWeek& week : newest.weeks)
      weeks += (weeks.empty() ? "" : "; ") + HomeWeekLine(newest, week);
    homeLabel_->SetCaption(ToolkitText(text + "\n" + weeks));
  }
  if (homeLabel_->Visible() != shown) {
    homeLabel_->SetVisible(shown);
    LayOut();
  }
}

void THistoryView::LoadMoreWhenNeeded() {
  if (loading_ || store_ == nullptr || !hasPatient_ ||
      static_cast<int64_t>(trainings_.size()) >= total_)
    return;
  if (table_->TopRow() + table_->VisibleRows() + kPrefetchRows < table_->RowCount()) return;
  RequestPage(static_cast<int64_t>(trainings_.size()));
}

void THistoryView::ShowTitle() {
  std::string title = "Historia treningów pacjenta " + IntToStr(patient_);
  if (!readError_.empty()) {
    title += ": nie można odczytać (" + readError_ + ")";
  } else if (total_ == 0) {
    title += ": brak treningów";
  } else {
    title += " (" + IntToStr(static_cast<long long>(total_)) + ")";
  }
  if (possiblyIncomplete_)
    title += ", tylko z tego stanowiska: serwer nie odpowiada, historia może być niepełna";
  titleLabel_->SetCaption(ToolkitText(title));
}

void THistoryView::FillChart() {
  const int fit = std::max(1, chart_->PlotRect().Width() / kMinBarSlot);
  chartedCount_ = std::min(static_cast<int>(chartPoints_.size()), fit);
  std::vector<TChartBar> bars;
  std::vector<std::string> labels;
  // One level line per category, and one for trainings stored before the category was kept.
  const std::string categories[] = {kCategoryOptions, kCategoryPairs, ""};
  std::vector<TChartLine> lines;
  for (const std::string& category : categories)
    lines.push_back({std::vector<double>(static_cast<size_t>(chartedCount_), std::nan("")),
                     LevelLineColour(category)});
  int topLevel = 0;
  // Oldest on the left: the points are oldest first, the newest chartedCount_ at their end.
  for (size_t i = chartPoints_.size() - static_cast<size_t>(chartedCount_); i < chartPoints_.size();
       ++i) {
    const ChartPoint& t = chartPoints_[i];
    const size_t slot = bars.size();
    const std::optional<double> percent = TrainingPercent(t);
    // A training without a task has no share of right answers: an empty slot.
    bars.push_back({percent.value_or(0.0), BandColour(PercentBand(percent.value_or(0.0)))});
    labels.push_back(FormatDateTime("dd.mm", t.startStamp));
    const std::optional<TLevelReached> reached = LevelReached(t);
    if (!reached) continue;
    const size_t line = reached->category == kCategoryOptions ? 0
                        : reached->category == kCategoryPairs ? 1
                                                              : 2;
    lines[line].values[slot] = reached->level;
    topLevel = std::max(topLevel, reached->level);
  }
  // Lines without a point are left out.
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [](const TChartLine& l) {
                               return std::all_of(l.values.begin(), l.values.end(),
                                                  [](double v) { return std::isnan(v); });
                             }),
              lines.end());
  chart_->SetLeftAxis({0.0, 100.0, 20.0, "Poprawne [%]"_w});
  // The level axis reaches past the highest level in steps that keep its labels apart.
  const int levelStep = std::max(1, (topLevel + 4) / 5);
  const int levelTop = std::max(5, (topLevel + levelStep - 1) / levelStep * levelStep);
  chart_->SetRightAxis(
      {0.0, static_cast<double>(levelTop), static_cast<double>(levelStep), "Poziom"_w});
  chart_->SetBars(std::move(bars));
  chart_->SetLines(std::move(lines));
  chart_->SetBottomLabels(std::move(labels));
  std::string caption = "Treningi w kolejności dat";
  if (chartedCount_ < total_) {
    caption += " (ostatnie " + IntToStr(chartedCount_) + " z " +
               IntToStr(static_cast<long long>(total_)) + ")";
  }
  caption += "; poziom: niebieski cztery opcje, fioletowy cztery pary";
  chart_->SetBottomTitle(ToolkitText(caption));
}

// The pointer is valid until the next ShowPatient. The upper bound matters as well as -1, since
// the table's index is kept apart from trainings_.
const StoredTraining* THistoryView::Selected() const {
  const int row = table_->ItemIndex();
  if (row < 0 || row >= static_cast<int>(trainings_.size())) return nullptr;
  return &trainings_[static_cast<size_t>(row)];
}

// Calls TableChanged itself, so OnSelect is told even when the index stays the same, as when
// another patient's row 0 is selected.
void THistoryView::SelectRow(int row) {
  table_->SetItemIndex(row);
  TableChanged();
}

void THistoryView::TableChanged() {
  if (OnSelect) OnSelect(Selected());
}

void THistoryView::Resize() {
  TPanel::Resize();
  LayOut();
}

void THistoryView::LayOut() {
  if (table_ == nullptr) return;  // still being built
  const int w = Width();
  const int h = Height();
  titleLabel_->SetBounds(0, 0, w, kTitleHeight - 2);
  // The chart takes two fifths of the height, within reason, and no less than its note on two
  // lines leaves its bars; the table the rest, three rows at 1024 x 768.
  const int chartHeight = std::clamp((h - kTitleHeight) * 2 / 5, 136, 300);
  // The patient's answers take the chart's right part at a width they read at: the tasks'
  // expressions whole, the two axes' titles apart. The chart keeps the rest, at least what its
  // bars and its note on two lines need.
  constexpr int kChartNeeds = 320;
  const int summaryWidth = std::clamp(w - kChartNeeds - 8, 0, 460);
  chart_->SetBounds(0, kTitleHeight, std::max(0, w - summaryWidth - 8), chartHeight);
  answerSummary_->SetBounds(w - summaryWidth, kTitleHeight, summaryWidth, chartHeight);
  int tableTop = kTitleHeight + chartHeight + 6;
  if (homeLabel_->Visible()) {
    homeLabel_->SetBounds(0, tableTop, w, kHomeLineHeight);
    tableTop += kHomeLineHeight + 4;
  }
  table_->SetBounds(0, tableTop, w, std::max(0, h - tableTop));
  // More or fewer trainings fit a chart of another width, and more rows a taller table.
  FillChart();
  LoadMoreWhenNeeded();
}
