/*
 * Turns one stored training into rows of a list under a title, and lays both out over the panel.
 * The texts come as UTF-8 from the ReadableRecord functions and pass through ToolkitText on their
 * way to the controls, while the _w literals are already Windows-1250.
 */
#include "views/RecordView.h"

#include <utility>
#include <vector>

#include "base/Cp1250.h"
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
  std::vector<std::vector<std::string>> rows;
  if (training == nullptr) {
    titleLabel_->SetCaption("Przebieg treningu"_w);
    rows.push_back({"Wybierz trening w tabeli historii."_w});
    lines_->SetRows(std::move(rows));
    return;
  }
  titleLabel_->SetCaption(ToolkitText("Trening z " + TrainingDateText(*training)));
  for (const auto& line : ReadableTraining(*training)) rows.push_back({ToolkitText(line)});
  const auto settings = ReadableSettings(training->propsText);
  rows.push_back({""});
  rows.push_back({settings.empty() ? "Ustawienia: brak"_w : "Ustawienia:"_w});
  for (const auto& line : settings) rows.push_back({"    " + ToolkitText(line)});
  lines_->SetRows(std::move(rows));
}

void TRecordView::Resize() {
  TPanel::Resize();
  LayOut();
}

void TRecordView::LayOut() {
  // titleLabel_ is created before lines_, so this check covers both.
  if (lines_ == nullptr) return;  // still being built
  titleLabel_->SetBounds(0, 0, Width(), 20);
  // A panel 15 high would give -7 here; the list gets height 0 instead.
  lines_->SetBounds(0, 22, Width(), std::max(0, Height() - 22));
}
