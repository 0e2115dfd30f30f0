#pragma once
// A PDF document written as the workstation writes its files: drawn with cairo into a temporary
// file of its own beside the target (a name no one can guess, mode 0600), which takes the
// target's name only when whole. The report and the home plan's sheet are written so.

#include <cairo.h>

#include <functional>
#include <string>

// A4 in points.
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;

// Draws a document's pages into `cr`; false with `error` set when they could not be drawn (what
// they are drawn from could not be read, say).
using PdfPainter = std::function<bool(cairo_t* cr, std::string& error)>;

// Draws the pages with `paint` and writes them to `path`, the document titled `title` (UTF-8).
// False with `error` set when the pages could not be drawn or the file could not be written;
// nothing is left at `path` then.
bool WritePdfFile(const std::string& path, const std::string& title, const PdfPainter& paint,
                  std::string& error);
