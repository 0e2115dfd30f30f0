#include "export/PdfReport.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "export/CsvExport.h"
#include "export/GlyphRow.h"
#include "export/PdfFile.h"
#include "home/HomePractice.h"
#include "ui/DateTime.h"
#include "views/ReadableRecord.h"

namespace {

// A4 in points, and the margins of every page.
constexpr double kPageWidth = kA4Width;
constexpr double kPageHeight = kA4Height;
constexpr double kMargin = 48.0;
// 841.89 - 48 - 24 = 769.89: content ends there, while the page number's baseline lies at 793.89.
constexpr double kBottom = kPageHeight - kMargin - 24.0;  // above the page number
constexpr double kRowHeight = 14.0;

// Liberation Sans stands in for Arial, as the host's window uses it; fontconfig finds it, or
// the nearest font with Polish letters.
constexpr const char* kFont = "Liberation Sans";

// Each part runs from 0 to 1, as cairo takes it.
struct TRgb {
  double r, g, b;
};
constexpr TRgb kGreen{0.30, 0.69, 0.31};
constexpr TRgb kYellow{0.98, 0.80, 0.18};
constexpr TRgb kRed{0.90, 0.27, 0.24};
constexpr TRgb kLevelBlue{0.10, 0.25, 0.65};
constexpr TRgb kGrey{0.55, 0.55, 0.55};
constexpr TRgb kBlack{0.0, 0.0, 0.0};

constexpr TRgb kPairsPurple{0.56, 0.17, 0.62};

TRgb BandColour(double percent) {
  switch (PercentBand(percent)) {
    case TPercentBand::pbGood:
      return kGreen;
    case TPercentBand::pbFair:
      return kYellow;
    case TPercentBand::pbPoor:
      break;
  }
  return kRed;
}

// The level lines, one per category, as the window draws them; trainings stored before the
// category was kept have a line of their own.
struct TLevelLine {
  const char* category;
  TRgb colour;
  const char* legend;
};
constexpr TLevelLine kLevelLines[] = {
    {kCategoryOptions, kLevelBlue, "poziom: Wyrażenie i cztery opcje"},
    {kCategoryPairs, kPairsPurple, "poziom: Cztery pary: wyrażenie i odpowiedź"},
    {"", kGrey, "poziom: kategoria nieznana"},
};

struct TColumn {
  const char* title;
  double x;  // left edge
};
constexpr TColumn kColumns[] = {
    {"Data i godzina", 0}, {"Wizyta", 72},      {"Kategoria", 102},   {"Zestaw", 154},
    {"Poziom", 200},       {"Odpowiedzi", 234}, {"Poprawne", 284},    {"Wynik", 326},
    {"Min. zadań", 358},   {"Czas pracy", 404}, {"Śr. reakcja", 450},
};
constexpr double kTableFont = 8.0;

// The set's short name for the table; the list of sets under it names another set's file.
std::string SetShortText(const StoredTraining& t) {
  return t.setKind == kSetOther ? std::string("inny") : TrainingSetText(t);
}

// How heavy a text is drawn.
enum class Weight { Regular, Bold };

// The chart shows at most the last kChartTrainings trainings: more bars than that on a page are
// too thin to read, and the table still lists every training.
constexpr size_t kChartTrainings = 100;

// What the report says around its table, gathered in one read of the trainings before the first
// page is drawn: how many there are and their dates, the newest ones for the chart, the sets
// they used, how much the patient practised at home and whether the last one kept its
// settings.
struct TReportFacts {
  size_t count = 0;
  double first = 0.0;
  double last = 0.0;
  std::vector<std::string> sets;  // the lines of the list of sets, in the order first used
  bool lastKeptSettings = false;
  // The practice under each home plan (CountHomePractice).
  std::vector<HomePractice> homePractice;

  void Add(const StoredTraining& t) {
    home_.Add(t);
    if (count == 0) first = t.startStamp;
    last = t.startStamp;
    lastKeptSettings = !t.propsText.empty();
    // The newest trainings in a ring whose trainings keep their storage.
    if (ring_.size() < kChartTrainings)
      ring_.push_back(t);
    else
      ring_[count % kChartTrainings] = t;
    ++count;
    if (t.setKind.empty()) return;
    // Trainings on the same set can be told from trainings on another one of the same name by
    // the digest of each set's material.
    std::string line = TrainingSetText(t) + (t.setKind == kSetOther ? "" : " (" + t.setFile + ")") +
                       ", skrót materiału " + t.setDigest.substr(0, 16);
    if (std::find(sets.begin(), sets.end(), line) == sets.end()) sets.push_back(std::move(line));
  }

  // The chart's trainings, at most kChartTrainings of the newest, oldest first.
  std::vector<StoredTraining> Newest() const {
    std::vector<StoredTraining> newest;
    const size_t oldest = ring_.size() < kChartTrainings ? 0 : count % kChartTrainings;
    for (size_t i = 0; i < ring_.size(); ++i) newest.push_back(ring_[(oldest + i) % ring_.size()]);
    return newest;
  }

  // The home practice of the trainings added, the running plans counted up to `today`: once,
  // after the last training, so that the pages counted and the pages drawn say the same.
  void CountHomePractice(double today) { homePractice = home_.Practice(today); }

 private:
  std::vector<StoredTraining> ring_;
  HomePracticeTally home_;
};

// Draws the pages, or with no context only counts them: the page numbers ("Strona 2 z 5") need
// the count before the first page is drawn.
class TReportPainter {
 public:
  // The context is borrowed and stays the caller's to destroy. With a null context the page count
  // is never shown, so any number will do.
  TReportPainter(cairo_t* cr, int pageCount) : cr_(cr), pageCount_(pageCount) {}

  // The pages drawn (or counted); 0 with `error` set when the table's trainings could not be
  // read again or were not those the facts were gathered from.
  int Paint(int32_t patient, const TReportFacts& facts, const ReportTrainings& trainings,
            const std::vector<std::string>& settings, const ReportAnswers& answers,
            std::string& error) {
    page_ = 1;
    y_ = kMargin;
    Text(kMargin, y_ + 20, 20, Weight::Bold, kBlack, "Raport postępów pacjenta");
    y_ += 40;
    Text(kMargin, y_ + 14, 13, Weight::Bold, kBlack, "Pacjent nr " + std::to_string(patient));
    y_ += 20;
    Text(kMargin, y_ + 12, 11, Weight::Regular, kBlack,
         "Okres: " + FormatDateTime("yyyy-mm-dd", facts.first) + " – " +
             FormatDateTime("yyyy-mm-dd", facts.last) +
             ", liczba treningów: " + std::to_string(facts.count));
    y_ += 20;
    HomePracticeLines(facts.homePractice);
    y_ += 14;
    Heading("Poprawne odpowiedzi i poziom w kolejnych treningach");
    Chart(facts);
    y_ += 16;
    Heading("Treningi");
    TableHeader();
    if (!Table(facts.count, trainings, error)) return 0;
    y_ += 10;
    Legend();
    Sets(facts.sets);
    y_ += 8;
    ErrorKindsTable(answers.trainings);
    ToPractise(answers.toPractise);
    // Settings that were kept but given no readable lines leave the section out rather than
    // claim there were none.
    if (settings.empty() && facts.lastKeptSettings) {
      Footer();
      return page_;
    }
    NeedSpace(40);
    Heading("Ustawienia ostatniego treningu (" + FormatDateTime("yyyy-mm-dd hh:nn", facts.last) +
            ")");
    if (settings.empty()) {
      Text(kMargin, y_ + 11, 10, Weight::Regular, kGrey, "Ten trening nie zapisał ustawień.");
      y_ += kRowHeight;
    }
    for (const std::string& line : settings) {
      NeedSpace(kRowHeight);
      Text(kMargin, y_ + 11, 10, Weight::Regular, kBlack, line);
      y_ += kRowHeight;
    }
    Footer();
    return page_;
  }

 private:
  // How much the patient practised at home, plan by plan: the line, then the plan's weeks.
  void HomePracticeLines(const std::vector<HomePractice>& practices) {
    for (const HomePractice& practice : practices) {
      Text(kMargin, y_ + 12, 11, Weight::Bold, kBlack, HomePracticeLine(practice));
      y_ += 15;
      std::string weeks = "plan " + practice.plan.from + " – " + practice.plan.to;
      for (const HomeWeek& week : practice.weeks) weeks += "; " + HomeWeekLine(practice, week);
      Text(kMargin, y_ + 10, 8, Weight::Regular, kGrey, weeks);
      y_ += 14;
    }
  }

  void NeedSpace(double height) {
    if (y_ + height > kBottom) NewPage();
  }

  // The footer has to come first, while the old page is still current and page_ still holds its
  // number. Without a context page_ still rises, which is what gives the count.
  void NewPage() {
    Footer();
    if (cr_ != nullptr) cairo_show_page(cr_);
    ++page_;
    y_ = kMargin;
  }

  void Footer() {
    const std::string number =
        "Strona " + std::to_string(page_) + " z " + std::to_string(pageCount_);
    Text(kPageWidth / 2 - TextWidth(number, 9) / 2, kPageHeight - kMargin, 9, Weight::Regular,
         kGrey, number);
  }

  void Heading(const std::string& text) {
    NeedSpace(60);
    Text(kMargin, y_ + 14, 13, Weight::Bold, kBlack, text);
    y_ += 24;
  }

  // What the table's numbers mean, said once.
  void Legend() {
    static constexpr const char* kLines[] = {
        "Odpowiedzi: poprawne / błędne / po czasie. Poprawne: odsetek poprawnych odpowiedzi wśród "
        "wszystkich zadań",
        "treningu; zadanie, którego czas odpowiedzi minął, jest poprawne, gdy pacjent wybrał w "
        "końcu dobrą odpowiedź.",
        "Wynik: od -100 (wszystkie odpowiedzi błędne) do 100 (wszystkie poprawne, bez poprawek i "
        "bez przekroczeń czasu);",
        "poprawki i przekroczenia czasu obniżają go. Min. zadań: czy trening osiągnął minimalną "
        "liczbę zadań z ustawień.",
    };
    for (const char* line : kLines) {
      NeedSpace(kRowHeight);
      Text(kMargin, y_ + 10, 8, Weight::Regular, kGrey, line);
      y_ += 11;
    }
  }

  // The task sets the trainings used, with the digest of each set's material (TReportFacts).
  void Sets(const std::vector<std::string>& seen) {
    if (seen.empty()) return;
    y_ += 6;
    NeedSpace(2 * kRowHeight);
    Text(kMargin, y_ + 10, 8, Weight::Bold, kBlack, "Zestawy zadań:");
    y_ += 12;
    for (const std::string& line : seen) {
      NeedSpace(kRowHeight);
      Text(kMargin + 8, y_ + 10, 8, Weight::Regular, kBlack, line);
      y_ += 11;
    }
  }

  // The kinds of error of each training that kept its answers.
  void ErrorKindsTable(const std::vector<TrainingAnswerSummary>& trainings) {
    Heading("Rodzaje błędów w treningach");
    static constexpr TColumn kKindColumns[] = {
        {"Data i godzina", 0},       {"Wizyta", 72},
        {"Dosłowne", 110},           {"Pokrewne", 160},
        {"Niezwiązane", 210},        {"Nieokreślone", 266},
        {"Odsetek dosłownych", 326}, {"Nieudane zadania", 420},
    };
    int shown = 0;
    for (const TrainingAnswerSummary& t : trainings) {
      if (t.entries == 0) continue;
      if (shown++ == 0 || y_ + kRowHeight > kBottom) {
        if (shown > 1) NewPage();
        for (const TColumn& column : kKindColumns)
          Text(kMargin + column.x, y_ + 10, kTableFont, Weight::Bold, kBlack, column.title);
        y_ += kRowHeight;
        Line(kMargin, y_ - 2, kPageWidth - kMargin, y_ - 2, 0.6, kBlack);
      }
      if (cr_ != nullptr) {
        const double share = LiteralShare(t.errors);
        const std::string cells[] = {
            FormatDateTime("yyyy-mm-dd hh:nn", t.startStamp),
            std::to_string(t.visit),
            std::to_string(t.errors.literal),
            std::to_string(t.errors.related),
            std::to_string(t.errors.unrelated),
            std::to_string(t.errors.unknown),
            share < 0.0 ? std::string("–") : DecimalComma(share, 0) + " %",
            std::to_string(t.missed) + " z " + std::to_string(t.tasks),
        };
        for (size_t i = 0; i < std::size(kKindColumns); ++i)
          Text(kMargin + kKindColumns[i].x, y_ + 10, kTableFont, Weight::Regular, kBlack, cells[i]);
      }
      y_ += kRowHeight;
    }
    if (shown == 0) {
      Text(kMargin, y_ + 11, 10, Weight::Regular, kGrey,
           "Żaden trening tego raportu nie zapisał odpowiedzi zadań.");
      y_ += kRowHeight;
    }
    NeedSpace(kRowHeight);
    Text(kMargin, y_ + 10, 8, Weight::Regular, kGrey,
         "Błędy zadań z czterema opcjami według rodzaju wybranej odpowiedzi; nieudane: bez "
         "poprawnej odpowiedzi za pierwszym razem.");
    y_ += 11 + 8;
  }

  // The tasks missed and not since answered right in two trainings.
  void ToPractise(const std::vector<RepeatCandidate>& tasks) {
    Heading("Zadania do ćwiczenia");
    if (tasks.empty()) {
      Text(kMargin, y_ + 11, 10, Weight::Regular, kGrey,
           "Brak: każde nieudane zadanie pacjent rozwiązał "
           "potem poprawnie w dwóch treningach.");
      y_ += kRowHeight + 8;
      return;
    }
    for (const RepeatCandidate& task : tasks) {
      NeedSpace(kRowHeight);
      Text(kMargin, y_ + 10, 9, Weight::Bold, kBlack, task.expression);
      // The three columns end inside the right margin for expressions of the shipped length.
      Text(kMargin + 170, y_ + 10, 9, Weight::Regular, kBlack, "– " + task.correctText);
      Text(kMargin + 335, y_ + 10, 8, Weight::Regular, kGrey,
           "nieudane w " + std::to_string(task.missedIn) +
               (task.missedIn == 1 ? " treningu" : " treningach") + ", ost. " +
               FormatDateTime("yyyy-mm-dd", task.lastMissed));
      y_ += kRowHeight;
    }
    y_ += 8;
  }

  void TableHeader() {
    for (const TColumn& column : kColumns)
      Text(kMargin + column.x, y_ + 10, kTableFont, Weight::Bold, kBlack, column.title);
    y_ += kRowHeight;
    Line(kMargin, y_ - 2, kPageWidth - kMargin, y_ - 2, 0.6, kBlack);
    // The rows under it are all in the same font and colour: set once a page, here.
    if (cr_ == nullptr) return;
    Font(kTableFont, Weight::Regular);
    cairo_set_source_rgb(cr_, kBlack.r, kBlack.g, kBlack.b);
  }

  // The table's `count` rows, read from `trainings` a page at a time and drawn, or without a
  // context only counted; a page that is full goes on to the next under a new header.
  bool Table(size_t count, const ReportTrainings& trainings, std::string& error) {
    auto row = [this] {
      if (y_ + kRowHeight > kBottom) {
        NewPage();
        TableHeader();
      }
    };
    if (cr_ == nullptr) {
      for (size_t i = 0; i < count; ++i) {
        row();
        y_ += kRowHeight;
      }
      return true;
    }
    size_t drawn = 0;
    const bool read = trainings(
        [&](const StoredTraining& t) {
          if (drawn == count) return false;
          row();
          TableRow(t);
          ++drawn;
          return true;
        },
        error);
    if (read && drawn == count) return true;
    // The pages were counted for other trainings: another workstation stored or erased some
    // between the two reads.
    if (read || drawn == count)
      error = "the trainings changed while the report was written; write it again";
    return false;
  }

  // One row in one cairo call: its cells' glyphs laid out where each cell's text would be shown
  // at its column, in the font and colour TableHeader set, with their text beside them.
  void TableRow(const StoredTraining& t) {
    const std::string cells[] = {
        FormatDateTime("yyyy-mm-dd hh:nn", t.startStamp),
        TrainingVisitText(t),
        TrainingCategoryShortText(t),
        SetShortText(t),
        // A training closed before its first task has no levels.
        t.total > 0 ? std::to_string(t.levelStart) + " → " + std::to_string(t.levelStop) : "–",
        TrainingAnswersText(t),
        TrainingPercentText(t),
        DecimalComma(t.score, 1),
        // The record's percent field is 99 exactly when the minimum was reached.
        t.percent > 0.0 ? "tak" : "nie",
        FormatDateTime("h:nn:ss", t.workTime),
        DecimalComma(t.reactionAvg, 2) + " s",
    };
    row_.Clear(cr_);
    for (size_t i = 0; i < std::size(kColumns); ++i)
      row_.Add(cells[i], kMargin + kColumns[i].x, y_ + 10);
    row_.Show(cr_);
    y_ += kRowHeight;
  }

  void Chart(const TReportFacts& facts) {
    const std::vector<StoredTraining> rows = facts.Newest();
    const size_t skipped = facts.count - rows.size();
    constexpr double kHeight = 210.0;
    const double left = kMargin + 46;
    const double right = kPageWidth - kMargin - 40;
    const double top = y_ + 16;
    const double bottom = top + kHeight;
    y_ = bottom + 76;
    if (cr_ == nullptr) return;
    int highestLevel = 1;
    for (const StoredTraining& t : rows)
      if (const std::optional<TLevelReached> reached = LevelReached(t))
        highestLevel = std::max(highestLevel, reached->level);
    // The share of right answers runs from 0 to 100.
    auto percentY = [&](double percent) {
      return bottom - std::clamp(percent, 0.0, 100.0) / 100.0 * kHeight;
    };
    auto levelY = [&](double level) { return bottom - level / highestLevel * kHeight; };

    for (double p = 0.0; p <= 100.0; p += 25.0) {
      Line(left, percentY(p), right, percentY(p), 0.3, kGrey);
      const std::string label = DecimalComma(p, 0);
      Text(left - 6 - TextWidth(label, 8), percentY(p) + 3, 8, Weight::Regular, kBlack, label);
    }
    const int levelStep = std::max(1, highestLevel / 5);
    for (int level = 0; level <= highestLevel; level += levelStep)
      Text(right + 6, levelY(level) + 3, 8, Weight::Regular, kLevelBlue, std::to_string(level));

    const double slot = (right - left) / static_cast<double>(rows.size());
    const double barWidth = std::max(slot * 0.7, 0.05);
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::optional<double> percent = TrainingPercent(rows[i]);
      if (!percent) continue;
      const double x = left + slot * static_cast<double>(i) + (slot - barWidth) / 2;
      const double y0 = percentY(0.0);
      const double y1 = percentY(*percent);
      const TRgb colour = BandColour(*percent);
      cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
      cairo_rectangle(cr_, x, y1, barWidth, std::max(y0 - y1, 0.5));
      cairo_fill(cr_);
    }
    std::vector<const TLevelLine*> drawn;
    for (const TLevelLine& line : kLevelLines) {
      cairo_set_source_rgb(cr_, line.colour.r, line.colour.g, line.colour.b);
      cairo_set_line_width(cr_, 1.6);
      int points = 0;
      for (size_t i = 0; i < rows.size(); ++i) {
        const std::optional<TLevelReached> reached = LevelReached(rows[i]);
        if (!reached || reached->category != line.category) continue;
        const double x = left + slot * (static_cast<double>(i) + 0.5);
        if (points++ == 0)
          cairo_move_to(cr_, x, levelY(reached->level));
        else
          cairo_line_to(cr_, x, levelY(reached->level));
      }
      if (points == 0) continue;
      if (points == 1) cairo_rel_line_to(cr_, 0.01, 0);
      cairo_set_line_cap(cr_, points == 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
      cairo_stroke(cr_);
      drawn.push_back(&line);
    }
    Line(left, top, left, bottom, 0.8, kBlack);
    Line(right, top, right, bottom, 0.8, kLevelBlue);
    Line(left, percentY(0.0), right, percentY(0.0), 0.8, kBlack);

    // Training numbers under the bars, as many as fit.
    const size_t every = std::max<size_t>(1, static_cast<size_t>(std::ceil(24.0 / slot)));
    for (size_t i = 0; i < rows.size(); i += every) {
      const std::string label = std::to_string(skipped + i + 1);
      Text(left + slot * (static_cast<double>(i) + 0.5) - TextWidth(label, 7.5) / 2, bottom + 11,
           7.5, Weight::Regular, kBlack, label);
    }
    const std::string xTitle =
        skipped == 0 ? "Kolejne treningi (od najstarszego)"
                     : "Ostatnie " + std::to_string(rows.size()) + " treningów (od najstarszego)";
    Text((left + right) / 2 - TextWidth(xTitle, 9) / 2, bottom + 24, 9, Weight::Regular, kBlack,
         xTitle);
    Text(kMargin, top - 9, 9, Weight::Bold, kBlack, "Poprawne [%]");
    Text(right - TextWidth("Poziom", 9) + 34, top - 9, 9, Weight::Bold, kLevelBlue, "Poziom");

    // The legend: the bands of the bars, then the lines drawn.
    double x = left;
    double legendY = bottom + 38;
    for (const auto& [colour, label] :
         {std::pair{kGreen, "poprawne ≥ 80 %"}, std::pair{kYellow, "poprawne 50–80 %"},
          std::pair{kRed, "poprawne < 50 %"}}) {
      cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
      cairo_rectangle(cr_, x, legendY - 7, 9, 9);
      cairo_fill(cr_);
      Text(x + 13, legendY + 1, 8.5, Weight::Regular, kBlack, label);
      x += 26 + TextWidth(label, 8.5);
    }
    x = left;
    legendY += 13;
    for (const TLevelLine* line : drawn) {
      if (x > left && x + 22 + TextWidth(line->legend, 8.5) > kPageWidth - kMargin) {
        x = left;
        legendY += 12;
      }
      Line(x, legendY - 3, x + 18, legendY - 3, 1.6, line->colour);
      Text(x + 22, legendY + 1, 8.5, Weight::Regular, kBlack, line->legend);
      x += 36 + TextWidth(line->legend, 8.5);
    }
  }

  // Sets its own colour and width and leaves them set, so code that calls cairo directly must set
  // both again afterwards.
  void Line(double x0, double y0, double x1, double y1, double width, TRgb colour) {
    if (cr_ == nullptr) return;
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr_, width);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
  }

  void Font(double size, Weight weight) {
    cairo_select_font_face(
        cr_, kFont, CAIRO_FONT_SLANT_NORMAL,
        weight == Weight::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
  }

  double TextWidth(const std::string& text, double size) {
    if (cr_ == nullptr) return 0.0;
    Font(size, Weight::Regular);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    return extents.x_advance;
  }

  void Text(double x, double baseline, double size, Weight weight, TRgb colour,
            const std::string& text) {
    if (cr_ == nullptr) return;
    Font(size, weight);
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_move_to(cr_, x, baseline);
    cairo_show_text(cr_, text.c_str());
  }

  cairo_t* cr_;
  int pageCount_;
  int page_ = 1;
  double y_ = kMargin;
  // A table row's glyphs, kept from row to row with the glyphs of the table's font.
  TGlyphRow row_;
};

}  // namespace

bool WritePdfReport(const std::string& path, int32_t patient, const ReportTrainings& trainings,
                    const std::vector<std::string>& settingsLines, const ReportAnswers& answers,
                    std::string& error) {
  TReportFacts facts;
  if (!trainings(
          [&facts](const StoredTraining& t) {
            facts.Add(t);
            return true;
          },
          error))
    return false;
  if (facts.count == 0) {
    error = "patient " + std::to_string(patient) + " has no trainings to report";
    return false;
  }
  facts.CountHomePractice(LocalToday());
  const int pages =
      TReportPainter(nullptr, 0).Paint(patient, facts, trainings, settingsLines, answers, error);
  return WritePdfFile(
      path, "Raport postępów pacjenta nr " + std::to_string(patient),
      [&](cairo_t* cr, std::string& why) {
        return TReportPainter(cr, pages).Paint(patient, facts, trainings, settingsLines, answers,
                                               why) > 0;
      },
      error);
}

// Hands out the writer as a function pointer, so a caller that loads this part at run time can
// reach WritePdfReport through this one function.
PdfReportWriter PdfReportEntry() { return &WritePdfReport; }
