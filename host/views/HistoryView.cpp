#include "views/HistoryView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Cp1250.h"
#include "ui/Chart.h"
#include "ui/DateTime.h"
#include "ui/Label.h"
#include "ui/ListGrid.h"
#include "ui/SysUtils.h"
#include "views/RecordView.h"

namespace {

constexpr int kTitleHeight = 22;
// The narrowest slot of a bar on the chart: more trainings than fit show the newest ones.
constexpr int kMinBarSlot = 6;

bool HasLevels(int32_t levelStart, int32_t levelStop) {
  return !(levelStart >= 100 && levelStop == 0);
}

}  // namespace

TColor BandColour(TScoreBand band) {
  switch (band) {
    case TScoreBand::sbGood:
      return RgbHex(0x3AA845);
    case TScoreBand::sbFair:
      return RgbHex(0xF0C419);
    case TScoreBand::sbPoor:
      break;
  }
  return RgbHex(0xD93A2B);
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
  chart_->SetLeftAxis({0.0, 100.0, 20.0, "Wynik"_w});
  chart_->SetRightAxis({0.0, 10.0, 2.0, "Poziom"_w});
  chart_->SetParent(this);

  table_ = new TListGrid(this);
  table_->SetName("GHistoria");
  table_->SetColumns({
      {"Data i godzina"_w, 116, TAlignment::taLeftJustify},
      {"Wizyta"_w, 58, TAlignment::taRightJustify},
      {"Poziom"_w, 58, TAlignment::taCenter},
      {"Dobrze"_w, 56, TAlignment::taRightJustify},
      {"Źle"_w, 36, TAlignment::taRightJustify},
      {"Po czasie"_w, 74, TAlignment::taRightJustify},
      {"Wynik"_w, 50, TAlignment::taRightJustify},
      {"Procent"_w, 62, TAlignment::taRightJustify},
      {"Czas pracy"_w, 84, TAlignment::taRightJustify},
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
  ShowPatient(patient_);
}

namespace {

std::vector<std::string> RowTexts(const StoredTraining& t) {
  return {ToolkitText(TrainingDateText(t)),
          IntToStr(t.visit),
          ToolkitText(TrainingLevelsText(t)),
          IntToStr(t.correct),
          IntToStr(t.incorrect),
          IntToStr(t.timeExceeded),
          ToolkitText(TrainingScoreText(t)),
          ToolkitText(TrainingPercentText(t)),
          ToolkitText(TrainingWorkTimeText(t)),
          ToolkitText(TrainingReactionText(t))};
}

// The table asks for the next page this many rows before its end comes into view.
constexpr int kPrefetchRows = 20;

}  // namespace

void THistoryView::ShowPatient(int32_t patient) {
  patient_ = patient;
  ++generation_;
  trainings_.clear();
  chartPoints_.clear();
  total_ = 0;
  loading_ = false;
  possiblyIncomplete_ = false;
  readError_.clear();
  if (store_ == nullptr) {
    HistoryPage none;
    ShowFirstPage(true, none, "");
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
  LoadMoreWhenNeeded();
}

void THistoryView::LoadMoreWhenNeeded() {
  if (loading_ || store_ == nullptr || static_cast<int64_t>(trainings_.size()) >= total_) return;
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
  std::vector<double> levels;
  std::vector<std::string> labels;
  bool negative = false;
  int topLevel = 0;
  double lastLevel = 0.0;
  // Oldest on the left: the points are oldest first, the newest chartedCount_ at their end.
  for (size_t i = chartPoints_.size() - static_cast<size_t>(chartedCount_); i < chartPoints_.size();
       ++i) {
    const ChartPoint& t = chartPoints_[i];
    bars.push_back({t.score, BandColour(ScoreBand(t.score))});
    negative |= t.score < 0.0f;
    // A training without a task reached no level; the line keeps the one before it.
    if (HasLevels(t.levelStart, t.levelStop)) lastLevel = t.levelStop;
    levels.push_back(lastLevel);
    topLevel = std::max(topLevel, static_cast<int>(lastLevel));
    labels.push_back(FormatDateTime("dd.mm", t.startStamp));
  }
  chart_->SetLeftAxis(negative ? TChartAxis{-100.0, 100.0, 50.0, "Wynik"_w}
                               : TChartAxis{0.0, 100.0, 20.0, "Wynik"_w});
  // The level axis reaches past the highest level in steps that keep its labels apart.
  const int levelStep = std::max(1, (topLevel + 4) / 5);
  const int levelTop = std::max(5, (topLevel + levelStep - 1) / levelStep * levelStep);
  chart_->SetRightAxis(
      {0.0, static_cast<double>(levelTop), static_cast<double>(levelStep), "Poziom"_w});
  chart_->SetBars(std::move(bars));
  chart_->SetLine(std::move(levels));
  chart_->SetBottomLabels(std::move(labels));
  std::string caption = "Treningi w kolejności dat";
  if (chartedCount_ < total_) {
    caption += " (ostatnie " + IntToStr(chartedCount_) + " z " +
               IntToStr(static_cast<long long>(total_)) + ")";
  }
  chart_->SetBottomTitle(ToolkitText(caption));
}

const StoredTraining* THistoryView::Selected() const {
  const int row = table_->ItemIndex();
  if (row < 0 || row >= static_cast<int>(trainings_.size())) return nullptr;
  return &trainings_[static_cast<size_t>(row)];
}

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
  // The chart takes two fifths of the height, within reason; the table the rest.
  const int chartHeight = std::clamp((h - kTitleHeight) * 2 / 5, 120, 300);
  chart_->SetBounds(0, kTitleHeight, w, chartHeight);
  const int tableTop = kTitleHeight + chartHeight + 6;
  table_->SetBounds(0, tableTop, w, std::max(0, h - tableTop));
  // More or fewer trainings fit a chart of another width, and more rows a taller table.
  FillChart();
  LoadMoreWhenNeeded();
}
