#include "views/ReadableRecord.h"

#include "home/HomePractice.h"

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "base/Cp1250.h"
#include "ui/DateTime.h"
#include "ui/SysUtils.h"

namespace {

constexpr const char* kPanelPrefix = "Quendilorovex";
constexpr const char* kNone = "–";
// A value the stored training does not hold (it was stored before the value was kept).
constexpr const char* kUnknown = "—";

// The settings text split into its pairs, names without the module's prefix. The text has no
// quoting: a value that itself held "; " comes back joined to the piece before it.
class SettingsText {
 public:
  // Cuts at "; " and then at the first "=", so further equals signs stay in the value. "A=1; B=x;
  // y" gives A = "1" and B = "x; y", because the piece "y" has no name and goes back to B. Such a
  // piece before the first name is dropped.
  explicit SettingsText(const std::string& text) {
    std::string name;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find("; ", pos);
      if (end == std::string::npos) end = text.size();
      const std::string piece = text.substr(pos, end - pos);
      // For the last piece this goes beyond the text and ends the loop.
      pos = end + 2;
      const size_t eq = piece.find('=');
      if (eq == std::string::npos || eq == 0) {
        if (!name.empty()) values_[name] += "; " + piece;
        continue;
      }
      name = piece.substr(0, eq);
      // The prefix is removed only when something is left after it, so no name becomes empty.
      if (name.rfind(kPanelPrefix, 0) == 0 && name.size() > std::string(kPanelPrefix).size()) {
        name.erase(0, std::string(kPanelPrefix).size());
      }
      // A repeated name keeps its first place in the order but takes the last value.
      if (values_.count(name) == 0) order_.push_back(name);
      values_[name] = piece.substr(eq + 1);
    }
  }

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  // The value of a setting, marked as shown; empty when it is not there.
  std::string Take(const std::string& name) {
    used_.insert(name);
    const auto it = values_.find(name);
    return it != values_.end() ? it->second : std::string();
  }
  // Everything but "1" counts as off, a missing setting included. The name is marked as shown
  // either way.
  bool On(const std::string& name) { return Take(name) == "1"; }
  // A number setting is shown by its edit; the up-down beside it says the same.
  std::string Number(const std::string& row) {
    // Both are taken even though one is enough, so that neither turns up again in Rest. Some
    // callers drop the result and call this only for the marks.
    const std::string up = Take("UD" + row);
    const std::string edit = Take("E" + row);
    return edit.empty() ? up : edit;
  }
  bool HasNumber(const std::string& row) const { return Has("E" + row) || Has("UD" + row); }
  void MarkShown(const std::string& name) { used_.insert(name); }

  // Everything not shown yet, in the order of the text.
  std::vector<std::pair<std::string, std::string>> Rest() const {
    // Every name in order_ was given a value by the constructor, so at() finds it.
    std::vector<std::pair<std::string, std::string>> rest;
    for (const auto& name : order_) {
      if (used_.count(name) == 0) rest.emplace_back(name, values_.at(name));
    }
    return rest;
  }

 private:
  std::map<std::string, std::string> values_;
  std::vector<std::string> order_;
  std::set<std::string> used_;
};

std::string Joined(const std::vector<std::string>& items) {
  if (items.empty()) return "brak";
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// The toolkit formats in Windows-1250 with the regional separators.
std::string Utf8(const std::string& cp1250) { return Cp1250ToUtf8(cp1250); }

std::string Minutes(SettingsText& s, const std::string& row, const std::string& switchName) {
  // Read before the switch is tested: the number has to be marked as shown even when the line says
  // there is no limit. Without a switch in the text the number stands as it is.
  const std::string value = s.Number(row);
  // A switched-off limit stands for no limit at all.
  if (s.Has(switchName) && !s.On(switchName)) return "bez ograniczeń";
  return value + " min";
}

}  // namespace

// Order matters here: a setting must be taken or marked before the final loop, or it is listed
// twice, once under its caption and once under its raw name.
std::vector<std::string> ReadableSettings(const std::string& propsTextUtf8) {
  SettingsText s(propsTextUtf8);
  std::vector<std::string> lines;
  auto add = [&lines](const std::string& caption, const std::string& value) {
    lines.push_back(caption + ": " + value);
  };

  // The start level is either a difficulty level or a level of the exercise material; the
  // hidden edits only remember the level of the mode not chosen.
  const bool materialMode = s.On("CkPoziomMaterial");
  s.MarkShown("CkPoziom");
  for (const char* hidden : {"EZbiorczy", "EOdpowiednik", "EZestawy", "EPoziomAktualny"}) {
    s.MarkShown(hidden);
  }
  // Material mode without a material level in the text falls through to the difficulty level. With
  // neither number there is no level line, and the radio buttons are left to the final loop.
  if (materialMode && s.HasNumber("PoziomMaterial")) {
    const std::string category = s.On("RBZestawy") ? "zestawy" : "wybór odpowiednika";
    s.MarkShown("RBOdpowiednik");
    add("Poziom materiału", s.Number("PoziomMaterial") + " (" + category + ")");
    // Called for its marks only: the level of the mode not chosen must not reappear at the end.
    s.Number("Poziom");
  } else if (s.HasNumber("Poziom")) {
    add("Poziom trudności", s.Number("Poziom"));
    s.Number("PoziomMaterial");
    s.MarkShown("RBOdpowiednik");
    s.MarkShown("RBZestawy");
  }
  if (s.HasNumber("CzasTreningu")) {
    add("Czas treningu", Minutes(s, "CzasTreningu", "CkCzasTreningu"));
  }
  if (s.HasNumber("CzasReakcji")) add("Czas reakcji", Minutes(s, "CzasReakcji", "CkCzasReakcji"));
  if (s.HasNumber("LiczbaPoprawek")) {
    const std::string value = s.Number("LiczbaPoprawek");
    // Off needs a switch that is present and not "1". A text without the switch shows the number
    // itself.
    const bool off = s.Has("CkLiczbaPoprawek") && !s.On("CkLiczbaPoprawek");
    add("Liczba poprawień", off ? "0" : value);
  }
  if (s.HasNumber("LiczbaPowtPrez")) {
    const std::string value = s.Number("LiczbaPowtPrez");
    const bool off = s.Has("CkLiczbaPowtPrez") && !s.On("CkLiczbaPowtPrez");
    add("Dodatkowe prezentacje słuchowe", off ? "0" : value);
  }
  if (s.HasNumber("MinLiczbaZadan")) add("Min. liczba zadań", s.Number("MinLiczbaZadan"));
  if (s.Has("CBInfoPanel")) add("Informacja na pasku kontrolnym", s.Take("CBInfoPanel"));
  if (s.Has("CBSzybkosc")) add("Tempo zadania", s.Take("CBSzybkosc"));
  if (s.HasNumber("PoziomWyzszy") || s.HasNumber("PoziomNizszy")) {
    add("Progi poziomu trudności",
        "wyższy " + s.Number("PoziomWyzszy") + " %, niższy " + s.Number("PoziomNizszy") + " %");
  }
  // One known switch is enough for the line. With all of them off Joined returns "brak", which
  // differs from a text that says nothing about devices and gets no line.
  if (s.Has("CkKlawiatura") || s.Has("CkMysz") || s.Has("CkEkran") || s.Has("CkPanel")) {
    std::vector<std::string> devices;
    if (s.On("CkKlawiatura")) devices.emplace_back("klawiatura");
    if (s.On("CkPanel")) devices.emplace_back("panel");
    if (s.On("CkMysz")) devices.emplace_back("mysz");
    if (s.On("CkEkran")) devices.emplace_back("ekran dotykowy");
    add("Urządzenia peryferyjne", Joined(devices));
  }
  if (s.Has("CkInformacjaWzrokowa") || s.Has("CkInformacjaSluchowa") ||
      s.Has("CkInformacjaZmianyPoziomu")) {
    std::vector<std::string> kinds;
    if (s.On("CkInformacjaWzrokowa")) kinds.emplace_back("wzrokowa");
    if (s.On("CkInformacjaSluchowa")) kinds.emplace_back("słuchowa");
    if (s.On("CkInformacjaZmianyPoziomu")) kinds.emplace_back("zmiana poziomu");
    add("Informacja zwrotna o wykonaniu", Joined(kinds));
  }
  if (s.Has("RBAnaliza") || s.Has("RBDetekcja")) {
    // Whatever is not analysis is shown as detection, so the second button only needs its mark.
    const bool analysis = s.On("RBAnaliza");
    s.MarkShown("RBDetekcja");
    add("Informacja o błędzie", analysis ? "analiza" : "detekcja");
  }
  // Settings without a caption of their own are still shown, in the order of the text, so a new
  // setting is not lost.
  for (const auto& [name, value] : s.Rest()) add(name, value);
  return lines;
}

std::optional<double> TrainingPercent(const ChartPoint& t) {
  const int answered = t.correct + t.incorrect;
  if (answered <= 0) return std::nullopt;
  return 100.0 * t.correct / answered;
}

std::optional<double> TrainingPercent(const StoredTraining& t) {
  return TrainingPercent(ChartPointOf(t));
}

TPercentBand PercentBand(double percent) {
  if (percent >= 80.0) return TPercentBand::pbGood;
  if (percent >= 50.0) return TPercentBand::pbFair;
  return TPercentBand::pbPoor;
}

std::string TrainingCategoryText(const StoredTraining& t) {
  if (t.category == kCategoryOptions) return "Wyrażenie i cztery opcje";
  if (t.category == kCategoryPairs) return "Cztery pary: wyrażenie i odpowiedź";
  if (t.category == kCategoryBoth)
    return "Wyrażenie i cztery opcje oraz Cztery pary: wyrażenie i odpowiedź";
  return kUnknown;
}

std::string TrainingCategoryShortText(const StoredTraining& t) {
  if (t.category == kCategoryOptions) return "cztery opcje";
  if (t.category == kCategoryPairs) return "cztery pary";
  if (t.category == kCategoryBoth) return "opcje i pary";
  return kUnknown;
}

std::string TrainingSetText(const StoredTraining& t) {
  if (t.setKind == kSetMain) return "główny";
  if (t.setKind == kSetParallel) return "równoległy";
  if (t.setKind == kSetOther) return "inny: " + (t.setFile.empty() ? std::string("?") : t.setFile);
  return kUnknown;
}

std::optional<TLevelReached> LevelReached(const ChartPoint& t) {
  if (t.levelStart >= 100 && t.levelStop == 0) return std::nullopt;
  TLevelReached reached{t.category, t.levelStop};
  if (t.category.empty()) return reached;
  // With exercise material the record's levels are the category's own material levels; on the
  // collective levels the second half are the four-pairs levels.
  const bool upperHalf = !t.ownLevels && t.materialLevels > 0 && t.levelStop > t.materialLevels;
  if (upperHalf) reached.level = t.levelStop - t.materialLevels;
  if (t.category == kCategoryBoth) reached.category = upperHalf ? kCategoryPairs : kCategoryOptions;
  return reached;
}

std::optional<TLevelReached> LevelReached(const StoredTraining& t) {
  return LevelReached(ChartPointOf(t));
}

std::string TrainingDateText(const StoredTraining& t) {
  // In this format "nn" stands for the minutes, because "mm" is the month.
  return Utf8(FormatDateTime("yyyy-mm-dd hh:nn", t.startStamp));
}

std::string TrainingLevelsText(const StoredTraining& t) {
  // A training closed before its first task keeps the record's reset levels (100 and 0).
  if (t.levelStart >= 100 && t.levelStop == 0) return kNone;
  return IntToStr(t.levelStart) + " → " + IntToStr(t.levelStop);
}

std::string TrainingAnswersText(const StoredTraining& t) {
  return IntToStr(t.correct) + " / " + IntToStr(t.incorrect) + " / " + IntToStr(t.timeExceeded);
}

std::string TrainingScoreText(const StoredTraining& t) { return Utf8(FormatFloat("0.0", t.score)); }

std::string TrainingPercentText(const StoredTraining& t) {
  const std::optional<double> percent = TrainingPercent(t);
  if (!percent) return kNone;
  return IntToStr(std::lround(*percent)) + " %";
}

std::string TrainingWorkTimeText(const StoredTraining& t) { return Utf8(TimeToStr(t.workTime)); }

std::string TrainingReactionText(const StoredTraining& t) {
  // Tasks that ran out of time have no reaction to average: with 5 tasks and 5 exceeded the
  // difference is 0 and the dash is shown.
  if (t.total - t.timeExceeded <= 0) return kNone;
  return Utf8(FormatFloat("0.0", t.reactionAvg)) + " s";
}

std::string TrainingVisitText(const StoredTraining& t) {
  HomeMark home;
  return std::to_string(t.visit) + (HomeMarkOf(t.hostChoices, home) ? " (dom)" : "");
}

std::vector<std::string> ReadableTraining(const StoredTraining& t) {
  std::vector<std::string> lines;
  auto add = [&lines](const std::string& caption, const std::string& value) {
    lines.push_back(caption + ": " + value);
  };
  const bool anyInTime = t.total - t.timeExceeded > 0;
  auto seconds = [anyInTime](float value) {
    return anyInTime ? Utf8(FormatFloat("0.0", value)) + " s" : std::string(kNone);
  };
  add("Początek treningu", Utf8(FormatDateTime("yyyy-mm-dd hh:nn:ss", t.startStamp)));
  add("Pacjent", IntToStr(t.patient));
  add("Wizyta", IntToStr(t.visit));
  if (HomeMark home; HomeMarkOf(t.hostChoices, home))
    add("Ćwiczenie w domu", "plan od " + home.from + " do " + home.to + ", " +
                                std::to_string(home.daysPerWeek) + " dni w tygodniu po " +
                                std::to_string(home.minutesPerDay) + " min");
  add("Kategoria zadań", TrainingCategoryText(t));
  add("Zestaw zadań", TrainingSetText(t));
  if (!t.setDigest.empty()) add("Skrót materiału", t.setDigest.substr(0, 16));
  if (t.levelStart >= 100 && t.levelStop == 0) {
    add("Poziom", "brak zadań");
  } else {
    add("Poziom początkowy", IntToStr(t.levelStart));
    add("Poziom końcowy", IntToStr(t.levelStop));
  }
  add("Liczba zadań", IntToStr(t.total));
  add("Odpowiedzi poprawne", IntToStr(t.correct));
  add("Odpowiedzi błędne", IntToStr(t.incorrect));
  add("Przekroczenia czasu odpowiedzi", IntToStr(t.timeExceeded));
  add("Odsetek poprawnych odpowiedzi", TrainingPercentText(t));
  add("Wynik (od -100 do 100)", TrainingScoreText(t));
  add("Liczba poprawek", IntToStr(t.retries));
  add("Czas pracy", TrainingWorkTimeText(t));
  add("Czas przerw", Utf8(TimeToStr(t.pauseTime)));
  add("Liczba przerw", IntToStr(t.pauses));
  add("Najkrótszy czas reakcji", seconds(t.reactionMin));
  add("Średni czas reakcji", seconds(t.reactionAvg));
  add("Najdłuższy czas reakcji", seconds(t.reactionMax));
  add("Liczba powtórzeń prezentacji dźwiękowej", IntToStr(t.soundRepeats));
  // The record's percent is 99 exactly when the training reached the minimum number of tasks.
  add("Minimalna liczba zadań osiągnięta", t.percent > 0.0 ? "tak" : "nie");
  add("Przerwany przez użytkownika", t.userBreak ? "tak" : "nie");
  if (!t.scriptText.empty()) add("Skrypt", t.scriptText);
  if (!t.moduleName.empty()) add("Moduł", t.moduleName);
  if (t.storedAt != 0.0) add("Zapisano", Utf8(FormatDateTime("yyyy-mm-dd hh:nn:ss", t.storedAt)));
  return lines;
}
