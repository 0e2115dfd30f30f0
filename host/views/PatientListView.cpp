#include "views/PatientListView.h"

#include <algorithm>
#include <utility>

#include "base/Cp1250.h"
#include "ui/DateTime.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/ListGrid.h"
#include "ui/SysUtils.h"
#include "views/RecordView.h"

namespace {

constexpr int kTitleHeight = 26;
constexpr int kFilterWidth = 70;

}  // namespace

TPatientListView::TPatientListView(TComponent* owner) : TPanel(owner) {
  SetBevelOuter(TBevelCut::bvNone);
  titleLabel_ = new TLabel(this);
  titleLabel_->SetName("LPacjenci");
  titleLabel_->Font()->SetStyle({fsBold});
  titleLabel_->SetCaption("Ostatni pacjenci"_w);
  titleLabel_->SetParent(this);
  filterLabel_ = new TLabel(this);
  filterLabel_->SetName("LSzukaj");
  filterLabel_->SetCaption("Szukaj nr"_w);
  filterLabel_->SetAlignment(TAlignment::taRightJustify);
  filterLabel_->SetAutoSize(false);
  filterLabel_->SetParent(this);
  filterEdit_ = new TEdit(this);
  filterEdit_->SetName("ESzukajPacjenta");
  filterEdit_->OnChange = [this](TObject*) { Filter(); };
  filterEdit_->SetParent(this);

  list_ = new TListGrid(this);
  list_->SetName("GPacjenci");
  list_->SetColumns({
      {"Pacjent"_w, 64, TAlignment::taRightJustify},
      {"Ostatni trening"_w, 112, TAlignment::taCenter},
      {"Treningów"_w, 0, TAlignment::taRightJustify},
  });
  list_->OnChange = [this](TObject*) { Picked(); };
  list_->SetParent(this);
  LayOut();
}

void TPatientListView::SetStore(ResultsStore* store) {
  store_ = store;
  Refresh();
}

void TPatientListView::Refresh() {
  const int generation = ++generation_;
  if (store_ == nullptr) {
    // Without a store the list is what an empty store answers.
    std::vector<PatientSummary> none;
    Show(/*ok=*/true, none, /*possiblyIncomplete=*/false);
    return;
  }
  const std::weak_ptr<int> alive = alive_;
  store_->RecentPatientsLater(
      [this, alive, generation](bool ok, std::vector<PatientSummary>& patients,
                                bool possiblyIncomplete, const std::string&) {
        if (alive.expired() || generation != generation_) return;
        Show(ok, patients, possiblyIncomplete);
      });
}

void TPatientListView::Show(bool ok, std::vector<PatientSummary>& patients,
                            bool possiblyIncomplete) {
  all_ = ok ? std::move(patients) : std::vector<PatientSummary>();
  possiblyIncomplete_ = ok && possiblyIncomplete;
  titleLabel_->SetCaption(!ok ? ToolkitText("Ostatni pacjenci: nie można odczytać")
                          : possiblyIncomplete_
                              ? ToolkitText("Ostatni pacjenci (z tego stanowiska)")
                              : "Ostatni pacjenci"_w);
  Filter();
  if (OnRead) OnRead();
}

const PatientSummary* TPatientListView::Find(int32_t patient) const {
  return FindPatient(all_, patient);
}

void TPatientListView::Filter() {
  const std::string prefix = Trim(filterEdit_->Text());
  shown_.clear();
  std::vector<std::vector<std::string>> rows;
  for (const PatientSummary& p : all_) {
    const std::string number = IntToStr(p.patient);
    if (number.rfind(prefix, 0) != 0) continue;
    shown_.push_back(p);
    rows.push_back({number, FormatDateTime("yyyy-mm-dd", p.lastStart), IntToStr(p.trainings)});
  }
  list_->SetRows(std::move(rows));
  Mark(marked_);
}

void TPatientListView::Mark(std::optional<int32_t> patient) {
  marked_ = patient;
  int row = -1;
  for (size_t i = 0; patient && i < shown_.size(); ++i)
    if (shown_[i].patient == *patient) row = static_cast<int>(i);
  list_->SetItemIndex(row);
}

void TPatientListView::Picked() {
  const int row = list_->ItemIndex();
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  marked_ = shown_[static_cast<size_t>(row)].patient;
  if (OnPick) OnPick(*marked_);
}

void TPatientListView::Resize() {
  TPanel::Resize();
  LayOut();
}

void TPatientListView::LayOut() {
  if (list_ == nullptr) return;  // still being built
  const int w = Width();
  titleLabel_->SetBounds(0, 3, std::max(0, w - kFilterWidth - 80), 20);
  filterLabel_->SetBounds(std::max(0, w - kFilterWidth - 78), 3, 72, 20);
  filterEdit_->SetBounds(std::max(0, w - kFilterWidth), 0, kFilterWidth, 24);
  list_->SetBounds(0, kTitleHeight + 2, w, std::max(0, Height() - kTitleHeight - 2));
}
