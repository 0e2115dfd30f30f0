#include "home/PlanSheet.h"

#include <cairo.h>

#include <cstdio>
#include <vector>

#include "export/PdfFile.h"
#include "home/HomePractice.h"
#include "views/ReadableRecord.h"

namespace {

constexpr double kPageHeight = kA4Height;
constexpr double kMargin = 56.0;
constexpr const char* kFont = "Liberation Sans";

// Polish months in the genitive, as a date is said ("2 marca").
constexpr const char* kMonths[] = {"stycznia", "lutego",       "marca",     "kwietnia",
                                   "maja",     "czerwca",      "lipca",     "sierpnia",
                                   "września", "października", "listopada", "grudnia"};

struct Day {
  unsigned year = 0, month = 1, day = 1;
};

Day ReadDay(const std::string& text) {
  Day d;
  std::sscanf(text.c_str(), "%4u-%2u-%2u", &d.year, &d.month, &d.day);
  if (d.month < 1 || d.month > 12) d.month = 1;
  return d;
}

std::string Said(const Day& d, bool withYear) {
  std::string text = std::to_string(d.day) + " " + kMonths[d.month - 1];
  if (withYear) text += " " + std::to_string(d.year);
  return text;
}

std::string HowOften(int days) {
  if (days == 7) return "Codziennie.";
  if (days == 1) return "1 dzień w tygodniu.";
  return std::to_string(days) + " dni w tygodniu.";
}

// Days between two calendar days (civil days from 1970, Howard Hinnant's algorithm).
long DayNumber(const Day& d) {
  const int y = static_cast<int>(d.year) - (d.month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097L + static_cast<long>(doe) - 719468L;
}

class SheetPainter {
 public:
  explicit SheetPainter(cairo_t* cr) : cr_(cr) {}

  void Paint(const HomePlan& plan) {
    const Day first = ReadDay(plan.from);
    const Day last = ReadDay(plan.to);
    double y = kMargin + 30;
    Text(kMargin, y, 34, true, "Ćwiczenia w domu");
    y += 34;
    Text(kMargin, y, 18, false, "Pacjent nr " + std::to_string(plan.patient));
    y += 50;
    const std::string when =
        "Od " + Said(first, first.year != last.year) + " do " + Said(last, true) + ".";
    const std::vector<std::pair<std::string, std::vector<std::string>>> sections = {
        {"Co robić?", {"Włącz program Analogie.", "Naciśnij duży przycisk „Ćwicz”."}},
        {"Jak często?", {HowOften(plan.daysPerWeek)}},
        {"Jak długo?", {MinutesText(plan.minutesPerDay) + " dziennie."}},
        {"Kiedy?", {when}},
        {"Potem", plan.server.empty()
                      ? std::vector<std::string>{"Naciśnij „Zapisz wyniki dla terapeuty”.",
                                                 "Przynieś plik na wizytę."}
                      : std::vector<std::string>{"Wyniki same trafią do terapeuty."}},
    };
    for (const auto& [question, lines] : sections) {
      Text(kMargin, y, 22, true, question);
      y += 30;
      for (const std::string& line : lines) {
        Text(kMargin + 18, y, 22, false, line);
        y += 29;
      }
      y += 14;
    }
    Ticks(first, last, y);
    cairo_show_page(cr_);
    CoverNote(plan);
  }

 private:
  // A row of boxes for each week of the plan, to tick the days practised; left out for a plan
  // too long for the page.
  void Ticks(const Day& first, const Day& last, double y) {
    const long start = DayNumber(first);
    const long end = DayNumber(last);
    // 1970-01-01 was a Thursday: Monday is 0 below.
    const long monday = start - ((start % 7 + 10) % 7);
    const int weeks = static_cast<int>((end - monday) / 7 + 1);
    if (weeks > 6 || y + 40 + weeks * 34 > kPageHeight - kMargin) return;
    Text(kMargin, y, 16, true, "Zaznacz dni ćwiczeń:");
    y += 14;
    constexpr const char* kDays[] = {"pon", "wt", "śr", "czw", "pt", "sob", "niedz"};
    constexpr double kBox = 26.0;
    constexpr double kStep = 52.0;
    const double left = kMargin + 90;
    for (int d = 0; d < 7; ++d)
      Text(left + d * kStep + (kBox - Width(kDays[d], 12)) / 2, y + 12, 12, false, kDays[d]);
    y += 20;
    for (int w = 0; w < weeks; ++w) {
      Text(kMargin, y + 19, 13, false, "tydzień " + std::to_string(w + 1));
      for (int d = 0; d < 7; ++d) {
        const long day = monday + 7L * w + d;
        if (day < start || day > end) continue;
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_line_width(cr_, 1.5);
        cairo_rectangle(cr_, left + d * kStep, y, kBox, kBox);
        cairo_stroke(cr_);
      }
      y += 34;
    }
  }

  void CoverNote(const HomePlan& plan) {
    double y = kMargin + 20;
    Text(kMargin, y, 18, true, "Dla terapeuty");
    y += 30;
    const std::string server = plan.server.empty() ? "brak (wyniki wracają w pliku)" : plan.server;
    const std::vector<std::string> lines = {
        "Pacjent nr " + std::to_string(plan.patient) + ", plan " + plan.planId,
        "Od " + plan.from + " do " + plan.to + ": " + std::to_string(plan.daysPerWeek) +
            " dni w tygodniu, " + MinutesText(plan.minutesPerDay) + " dziennie",
        "Zestaw zadań: " + plan.taskSet.kind + ", " + plan.taskSet.file,
        "Skrót materiału (SHA-256): " + plan.taskSet.digest.substr(0, 32) + "…",
        "Serwer poradni: " + server,
        "Plan sporządzono " + plan.createdAt + ".",
        "",
        "Instalacja na komputerze pacjenta: otworzyć plik planu (podwójne kliknięcie)",
        "albo: analogie --plan PLIK.analogie-plan. Odtąd program otwiera się w trybie pacjenta.",
        std::string("Tryb terapeuty na tym komputerze: klawisze ") + kTherapistKeys +
            " w trybie pacjenta",
        "albo: analogie --therapist. Pacjent ich nie widzi.",
        "Wyniki: w trybie pacjenta przycisk „Zapisz wyniki dla terapeuty” (albo",
        "analogie --results-export PLIK); u terapeuty: analogie --results-import PLIK.",
        "Każdy trening zapisuje się raz, także gdy ten sam plik przyjmie się kilka razy.",
    };
    for (const std::string& line : lines) {
      Text(kMargin, y, 11, false, line);
      y += 16;
    }
    Text(kMargin, y + 10, 11, true, "Ustawienia ćwiczenia w planie:");
    y += 28;
    // In the words of the report's settings section.
    std::string props;
    for (const auto& [name, value] : plan.settings)
      props.append(name).append("=").append(value).append("; ");
    for (const std::string& line : ReadableSettings(props)) {
      if (y > kPageHeight - kMargin) break;
      Text(kMargin, y, 9, false, line);
      y += 12;
    }
  }

  double Width(const std::string& text, double size) {
    cairo_select_font_face(cr_, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    return extents.x_advance;
  }

  void Text(double x, double baseline, double size, bool bold, const std::string& text) {
    cairo_select_font_face(cr_, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_move_to(cr_, x, baseline);
    cairo_show_text(cr_, text.c_str());
  }

  cairo_t* cr_;
};

}  // namespace

bool WritePlanSheet(const std::string& path, const HomePlan& plan, std::string& error) {
  return WritePdfFile(
      path, "Ćwiczenia w domu",
      [&plan](cairo_t* cr, std::string&) {
        SheetPainter(cr).Paint(plan);
        return true;
      },
      error);
}

PlanSheetWriter PlanSheetEntry() { return &WritePlanSheet; }
