#pragma once
// A home plan: what the therapist asks a patient to practise at home between visits, carried to
// the patient's computer as one JSON file (the README lists every field). The file names the
// patient by number only. A SHA-256 digest of its content, written in it, tells a damaged or
// altered file from a whole one; the patient's computer installs only a whole plan.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TaskSet.h"

constexpr const char* kHomePlanFormat = "analogie-home-plan";
constexpr int kHomePlanVersion = 1;
// The file type the package registers, so that a plan opened from the desktop starts the
// program with it.
constexpr const char* kHomePlanExtension = ".analogie-plan";

struct HomePlan {
  std::string planId;  // 32 lower-case hexadecimal digits, new for every plan
  int32_t patient = 0;
  std::string createdAt;  // local "YYYY-MM-DD hh:mm:ss"
  std::string from;       // the first day of the plan, "YYYY-MM-DD"
  std::string to;         // the last day, inclusive
  int32_t daysPerWeek = 5;
  int32_t minutesPerDay = 20;
  // The settings panel's controls as the plan's trainings start from them (the level included),
  // in the panel's order, as --set takes them (UTF-8).
  std::vector<std::pair<std::string, std::string>> settings;
  TaskSet taskSet;
  // The host's own choices for the patient (Powtórki and the like), as a JSON object's text.
  std::string hostChoices = "{}";
  // A clinic server the patient's computer sends its trainings to; empty: none, they come back
  // as a results file.
  std::string server;
};

// Limits of the plan's numbers.
constexpr int32_t kMaxMinutesPerDay = 240;
// A plan is a few kilobytes and a results file of months of practice a few megabytes; a file
// much bigger than that is neither.
constexpr size_t kHomeFileLimit = 64u << 20;

// The plan's document, indented, ending in a line feed, with its digest.
std::string HomePlanText(const HomePlan& plan);
// The plan of a document; false with `error` saying what is wrong: not JSON, another format or
// version, a field missing or out of its range, dates that are no days or in the wrong order,
// or a digest that does not match the content (a damaged file).
bool ParseHomePlan(const std::string& text, HomePlan& plan, std::string& error);

// A file named on the command line read whole: only a regular file, at most `limit` bytes.
bool ReadSmallFile(const std::string& path, size_t limit, std::string& text, std::string& error);

// The plan's first and last day as date-times (midnight), and whether `day` lies within them.
double PlanFirstDay(const HomePlan& plan);
double PlanLastDay(const HomePlan& plan);
bool PlanCovers(const HomePlan& plan, double day);

// A day "YYYY-MM-DD" that the calendar has, as a date-time at midnight; false otherwise.
bool ParsePlanDay(const std::string& text, double& day);

// SHA-256 of `bytes` as lower-case hexadecimal text.
std::string Sha256Hex(const std::string& bytes);
