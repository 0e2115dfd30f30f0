// The report's texts stay where the page has room for them: every cell of the table of trainings
// within its column, measured in the report's own font, and each home plan's weeks wrapped within
// the margins, read back from the written file.

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "SampleTrainings.h"
#include "export/PdfFile.h"
#include "export/PdfReport.h"
#include "home/HomePractice.h"
#include "ui/DateTime.h"

namespace {

// How wide `text` is in the report's font at `size`.
double Advance(cairo_t* cr, const std::string& text, double size, cairo_font_weight_t weight) {
  cairo_select_font_face(cr, kReportFont, CAIRO_FONT_SLANT_NORMAL, weight);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// Trainings with the widest texts each column can be given: a home training of a visit of three
// digits, every category and every kind of set, levels and answers of two and three digits, the
// lowest score, the minimum missed, long work and the longest mean reaction.
std::vector<StoredTraining> WidestTrainings() {
  const HomeMark plan{"plan", "2026-12-01", "2026-12-31", 5, 20};
  const char* categories[] = {"options", "pairs", "both", ""};
  const char* kinds[] = {"main", "parallel", "other", ""};
  std::vector<StoredTraining> rows;
  for (int i = 0; i < 4; ++i) {
    StoredTraining t = Sample(31, i);
    t.visit = 996 + i;
    t.hostChoices = WithHomeMark("{}", plan);
    t.category = categories[i];
    t.setKind = kinds[i];
    t.levelStart = 20;
    t.levelStop = 20;
    t.correct = 100;
    t.incorrect = 100;
    t.total = 200;
    t.timeExceeded = 100;
    t.score = -99.95f;
    t.percent = i % 2 == 0 ? 0.0 : 99.0;
    t.workTime = EncodeTime(9, 59, 59, 0);
    t.reactionAvg = 59.99f;
    rows.push_back(t);
  }
  rows[0].correct = 200;  // "100 %"
  rows[0].incorrect = 0;
  return rows;
}

// Each column's title (bold) and every cell of the widest trainings leave room before the next
// column, so that no two cells of a row run together.
TEST(ReportLayout, EveryCellOfTheTableFitsItsColumn) {
  // Measured on a PDF surface that writes nowhere: its metrics are the report's, unhinted.
  cairo_surface_t* surface = cairo_pdf_surface_create(nullptr, kA4Width, kA4Height);
  cairo_t* cr = cairo_create(surface);
  constexpr double kGap = 3.0;
  const std::vector<ReportColumn> columns = ReportTableColumns();
  for (const ReportColumn& column : columns) {
    const double width = Advance(cr, column.title, kReportTableFontSize, CAIRO_FONT_WEIGHT_BOLD);
    EXPECT_LE(width + kGap, column.width) << column.title << ": " << width;
  }
  for (const StoredTraining& t : WidestTrainings()) {
    const std::vector<std::string> cells = ReportTableCells(t);
    ASSERT_EQ(cells.size(), columns.size());
    for (size_t i = 0; i < cells.size(); ++i) {
      const double width = Advance(cr, cells[i], kReportTableFontSize, CAIRO_FONT_WEIGHT_NORMAL);
      EXPECT_LE(width + kGap, columns[i].width)
          << columns[i].title << ": \"" << cells[i] << "\" is " << width << " pt wide";
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

bool HaveTool(const std::string& tool) {
  return std::system((tool + " -v >/dev/null 2>&1").c_str()) == 0;
}

// The words of pdftotext's text of `pdf`, one space between each, and the right edge of the
// rightmost word on its pages (pdftotext -bbox).
struct ReadBack {
  std::string words;
  double rightmost = 0.0;
};
ReadBack ReadReport(const std::string& pdf) {
  ReadBack back;
  EXPECT_EQ(std::system(("pdftotext " + pdf + " " + pdf + ".txt").c_str()), 0);
  std::istringstream text(ReadFile(pdf + ".txt"));
  for (std::string word; text >> word;) back.words += (back.words.empty() ? "" : " ") + word;
  EXPECT_EQ(std::system(("pdftotext -bbox " + pdf + " " + pdf + ".html").c_str()), 0);
  const std::string boxes = ReadFile(pdf + ".html");
  for (size_t at = boxes.find("xMax=\""); at != std::string::npos;
       at = boxes.find("xMax=\"", at + 1))
    back.rightmost = std::max(back.rightmost, std::atof(boxes.c_str() + at + 6));
  return back;
}

// A plan of seven weeks practised in each of them: every week is said whole, and nothing of the
// header runs past the right margin.
TEST(ReportLayout, APlansWeeksWrapWithinTheMargins) {
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string dir = FreshFolder("report-weeks");
  const HomeMark plan{"plan-siedem", "2026-11-02", "2026-12-20", 5, 20};
  std::vector<StoredTraining> rows;
  for (int day = 0; day < 49; day += 3) {
    StoredTraining t = Sample(31, 0);
    t.visit = 1 + day;
    t.startStamp = EncodeDate(2026, 11, 2) + EncodeTime(10, 0, 0, 0) + day;
    t.workTime = EncodeTime(0, 12 + day % 9, 0, 0);
    t.hostChoices = WithHomeMark("{}", plan);
    rows.push_back(t);
  }
  std::string error;
  ASSERT_TRUE(WritePdfReport(dir + "/weeks.pdf", 31, rows, {}, {}, error)) << error;
  const ReadBack back = ReadReport(dir + "/weeks.pdf");

  const std::vector<HomePractice> practice = SummariseHomePractice(rows, LocalToday());
  ASSERT_EQ(practice.size(), 1u);
  ASSERT_EQ(practice[0].weeks.size(), 7u);
  for (const HomeWeek& week : practice[0].weeks) {
    std::istringstream line(HomeWeekLine(practice[0], week));
    std::string words;
    for (std::string word; line >> word;) words += (words.empty() ? "" : " ") + word;
    EXPECT_NE(back.words.find(words), std::string::npos) << words << "\nin: " << back.words;
  }
  EXPECT_LE(back.rightmost, kA4Width - 48.0);  // the report's right margin
  std::filesystem::remove_all(dir);
}

}  // namespace
