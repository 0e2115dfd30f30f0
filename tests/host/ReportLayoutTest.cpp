// The report's texts stay where the page has room for them: every cell of the table of trainings
// within its column, measured in the report's own font.

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
