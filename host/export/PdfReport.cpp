#include "export/PdfReport.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "export/CsvExport.h"
#include "store/PrivateFiles.h"
#include "ui/DateTime.h"
#include "views/ReadableRecord.h"

namespace {

// Where cairo writes the document: the temporary file's descriptor, and why a write failed.
struct StreamTarget {
  int fd;
  std::string cause;

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* target = static_cast<StreamTarget*>(closure);
    const std::string bytes(reinterpret_cast<const char*>(data), length);
    return private_files::WriteAll(target->fd, bytes, target->cause) ? CAIRO_STATUS_SUCCESS
                                                                     : CAIRO_STATUS_WRITE_ERROR;
  }
};

// A4 in points, and the margins of every page.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 48.0;
constexpr double kBottom = kPageHeight - kMargin - 24.0;  // above the page number
constexpr double kRowHeight = 14.0;

// Liberation Sans stands in for Arial, as the host's window uses it; fontconfig finds it, or
// the nearest font with Polish letters.
constexpr const char* kFont = "Liberation Sans";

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

// Draws the pages, or with no context only counts them: the page numbers ("Strona 2 z 5") need
// the count before the first page is drawn.
class TReportPainter {
 public:
  TReportPainter(cairo_t* cr, int pageCount) : cr_(cr), pageCount_(pageCount) {}

  int Paint(int32_t patient, const std::vector<StoredTraining>& rows,
            const std::vector<std::string>& settings) {
    page_ = 1;
    y_ = kMargin;
    const double first = rows.front().startStamp;
    const double last = rows.back().startStamp;
    Text(kMargin, y_ + 20, 20, Weight::Bold, kBlack, "Raport postępów pacjenta");
    y_ += 40;
    Text(kMargin, y_ + 14, 13, Weight::Bold, kBlack, "Pacjent nr " + std::to_string(patient));
    y_ += 20;
    Text(kMargin, y_ + 12, 11, Weight::Regular, kBlack,
         "Okres: " + FormatDateTime("yyyy-mm-dd", first) + " – " +
             FormatDateTime("yyyy-mm-dd", last) +
             ", liczba treningów: " + std::to_string(rows.size()));
    y_ += 34;
    Heading("Poprawne odpowiedzi i poziom w kolejnych treningach");
    Chart(rows);
    y_ += 16;
    Heading("Treningi");
    TableHeader();
    for (const StoredTraining& t : rows) {
      if (y_ + kRowHeight > kBottom) {
        NewPage();
        TableHeader();
      }
      TableRow(t);
    }
    y_ += 10;
    Legend();
    Sets(rows);
    y_ += 8;
    // Settings that were kept but given no readable lines leave the section out rather than
    // claim there were none.
    if (settings.empty() && !rows.back().propsText.empty()) {
      Footer();
      return page_;
    }
    NeedSpace(40);
    Heading("Ustawienia ostatniego treningu (" +
            FormatDateTime("yyyy-mm-dd hh:nn", rows.back().startStamp) + ")");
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
  void NeedSpace(double height) {
    if (y_ + height > kBottom) NewPage();
  }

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

  // The task sets the trainings used, with the digest of each set's material: trainings on the
  // same set can be told from trainings on another one of the same name.
  void Sets(const std::vector<StoredTraining>& rows) {
    std::vector<std::string> seen;
    for (const StoredTraining& t : rows) {
      if (t.setKind.empty()) continue;
      const std::string line = TrainingSetText(t) +
                               (t.setKind == kSetOther ? "" : " (" + t.setFile + ")") +
                               ", skrót materiału " + t.setDigest.substr(0, 16);
      if (std::find(seen.begin(), seen.end(), line) == seen.end()) seen.push_back(line);
    }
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

  void TableHeader() {
    for (const TColumn& column : kColumns)
      Text(kMargin + column.x, y_ + 10, kTableFont, Weight::Bold, kBlack, column.title);
    y_ += kRowHeight;
    Line(kMargin, y_ - 2, kPageWidth - kMargin, y_ - 2, 0.6, kBlack);
  }

  void TableRow(const StoredTraining& t) {
    if (cr_ != nullptr) {
      const std::string cells[] = {
          FormatDateTime("yyyy-mm-dd hh:nn", t.startStamp),
          std::to_string(t.visit),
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
      for (size_t i = 0; i < std::size(kColumns); ++i)
        Text(kMargin + kColumns[i].x, y_ + 10, kTableFont, Weight::Regular, kBlack, cells[i]);
    }
    y_ += kRowHeight;
  }

  // The chart shows at most the last kChartTrainings trainings: more bars than that on a page
  // are too thin to read, and the table still lists every training.
  static constexpr size_t kChartTrainings = 100;

  void Chart(const std::vector<StoredTraining>& all) {
    const size_t skipped = all.size() > kChartTrainings ? all.size() - kChartTrainings : 0;
    const std::vector<StoredTraining> rows(all.begin() + static_cast<long>(skipped), all.end());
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
};

}  // namespace

bool WritePdfReport(const std::string& path, int32_t patient,
                    const std::vector<StoredTraining>& trainings,
                    const std::vector<std::string>& settingsLines, std::string& error) {
  if (trainings.empty()) {
    error = "patient " + std::to_string(patient) + " has no trainings to report";
    return false;
  }
  const int pages = TReportPainter(nullptr, 0).Paint(patient, trainings, settingsLines);
  // The report is drawn into a temporary file of its own beside the target and takes its name
  // only when whole.
  std::string temporary;
  std::string cause;
  const int fd = private_files::CreateTemporaryBeside(path, temporary, cause);
  if (fd < 0) {
    error = "cannot write " + path + ": " + cause;
    return false;
  }
  StreamTarget target{fd, {}};
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(&StreamTarget::Write, &target, kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(
      surface, CAIRO_PDF_METADATA_TITLE,
      ("Raport postępów pacjenta nr " + std::to_string(patient)).c_str());
  cairo_t* cr = cairo_create(surface);
  TReportPainter(cr, pages).Paint(patient, trainings, settingsLines);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + path + ": " +
            (target.cause.empty() ? cairo_status_to_string(status) : target.cause);
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  return private_files::MoveIntoPlace(fd, temporary, path, error);
}

PdfReportWriter PdfReportEntry() { return &WritePdfReport; }
