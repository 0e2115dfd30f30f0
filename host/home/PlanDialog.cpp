#include "home/PlanDialog.h"

#include "base/Cp1250.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/SysUtils.h"

namespace {

constexpr int kWidth = 620;
constexpr int kHeight = 430;
constexpr int kLabelWidth = 200;

}  // namespace

TPlanDialog::TPlanDialog(TComponent* owner, const PlanRequest& request, const std::string& planPath,
                         const std::string& resultsPath)
    : TForm(owner), request_(request) {
  SetName("PlanDialog");
  SetCaption(Utf8ToCp1250("Plan ćwiczeń w domu: pacjent " + std::to_string(request.patient)));
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetPosition(TPosition::poScreenCenter);
  SetClientWidth(kWidth);
  SetClientHeight(kHeight);
  Font()->SetName("Arial");
  Font()->SetSize(10);

  from_ = AddRow("EOd", "Od dnia (RRRR-MM-DD)", 16, request.from);
  to_ = AddRow("EDo", "Do dnia (RRRR-MM-DD)", 50, request.to);
  days_ = AddRow("EDni", "Dni w tygodniu (1–7)", 84, std::to_string(request.daysPerWeek));
  minutes_ = AddRow("EMinuty", "Minut dziennie", 118, std::to_string(request.minutesPerDay));
  planFile_ = AddRow("EPlikPlanu", "Plik planu", 152, planPath);
  save_ = new TButton(this);
  save_->SetName("BZapiszPlan");
  save_->SetCaption("Zapisz plan i arkusz do wydruku"_w);
  save_->SetBounds(kLabelWidth + 16, 188, 280, 30);
  save_->OnClick = [this](TObject*) { SaveClick(); };
  save_->SetParent(this);

  resultsFile_ = AddRow("EPlikWynikow", "Wyniki z domu (plik)", 250, resultsPath);
  import_ = new TButton(this);
  import_->SetName("BPrzyjmijWyniki");
  import_->SetCaption("Przyjmij wyniki"_w);
  import_->SetBounds(kLabelWidth + 16, 286, 280, 30);
  import_->OnClick = [this](TObject*) { ImportClick(); };
  import_->SetParent(this);

  message_ = new TLabel(this);
  message_->SetName("LKomunikatPlanu");
  message_->SetAutoSize(false);
  message_->SetWordWrap(true);
  message_->SetBounds(16, 326, kWidth - 32, 56);
  message_->SetParent(this);

  close_ = new TButton(this);
  close_->SetName("BZamknij");
  close_->SetCaption("Zamknij"_w);
  close_->SetModalResult(mrCancel);
  close_->SetCancel(true);
  close_->SetBounds(kWidth - 136, kHeight - 42, 120, 30);
  close_->SetParent(this);
}

TEdit* TPlanDialog::AddRow(const char* name, const char* caption, int top,
                           const std::string& text) {
  auto* label = new TLabel(this);
  label->SetCaption(Utf8ToCp1250(caption));
  label->SetBounds(16, top + 4, kLabelWidth, 20);
  label->SetParent(this);
  auto* edit = new TEdit(this);
  edit->SetName(name);
  edit->SetText(Utf8ToCp1250(text));
  edit->SetBounds(kLabelWidth + 16, top, kWidth - kLabelWidth - 32, 24);
  edit->SetParent(this);
  return edit;
}

void TPlanDialog::SaveClick() {
  PlanRequest request = request_;
  request.from = Cp1250ToUtf8(Trim(from_->Text()));
  request.to = Cp1250ToUtf8(Trim(to_->Text()));
  int days = 0;
  int minutes = 0;
  if (!TryStrToInt(Trim(days_->Text()), days) || days < 1 || days > 7 ||
      !TryStrToInt(Trim(minutes_->Text()), minutes) || minutes < 1 || minutes > kMaxMinutesPerDay) {
    message_->SetCaption(
        "Dni w tygodniu: od 1 do 7; minut dziennie: od 1 do 240. Plan nie został zapisany."_w);
    return;
  }
  request.daysPerWeek = days;
  request.minutesPerDay = minutes;
  std::string said;
  if (OnSavePlan) OnSavePlan(request, Cp1250ToUtf8(Trim(planFile_->Text())), said);
  message_->SetCaption(Utf8ToCp1250(said));
}

void TPlanDialog::ImportClick() {
  std::string said;
  if (OnImportResults) OnImportResults(Cp1250ToUtf8(Trim(resultsFile_->Text())), said);
  message_->SetCaption(Utf8ToCp1250(said));
}
