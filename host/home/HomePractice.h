#pragma once
// How much a patient practised at home. Every training done under a home plan carries the
// plan's mark in its host choices (the plan's identity, its dates and its targets), so the
// therapist's view and the report count home practice from the trainings alone, wherever they
// are stored: the days practised in each calendar week against the plan's target, and the
// minutes of work on each day practised.

#include <map>
#include <string>
#include <vector>

#include "store/ResultsStore.h"

// The mark of a home training, the name it has in the host choices' object.
constexpr const char* kChoiceHome = "home";

struct HomeMark {
  std::string planId;
  std::string from;  // the plan's first and last day, "YYYY-MM-DD"
  std::string to;
  int daysPerWeek = 0;
  int minutesPerDay = 0;
};

// The mark in a training's host choices; false when it was no home training.
bool HomeMarkOf(const std::string& hostChoices, HomeMark& mark);
// The host choices with the mark put in (any other choice kept as it was).
std::string WithHomeMark(const std::string& hostChoices, const HomeMark& mark);

// One calendar week (Monday to Sunday) of a plan.
struct HomeWeek {
  double monday = 0.0;
  int days = 0;          // days practised in it
  double minutes = 0.0;  // minutes of work in it
};

// The practice under one plan.
struct HomePractice {
  HomeMark plan;
  int trainings = 0;
  int daysPractised = 0;
  // The days practised per seven days of the plan gone by (up to its end or today), and the
  // mean minutes of work on a day practised.
  double daysPerWeek = 0.0;
  double minutesPerDay = 0.0;
  // The weeks of the plan gone by, the first first.
  std::vector<HomeWeek> weeks;
};

// The practice counted a training at a time, so that trainings read in chunks (the report's)
// need not be held together: for each plan, its trainings' minutes of work by day.
class HomePracticeTally {
 public:
  // Counts `training` when it was done under a home plan, within the plan's dates.
  void Add(const StoredTraining& training);
  // The practice under each plan counted, the plan of the newest training last; `today` ends the
  // plans that have not ended yet.
  std::vector<HomePractice> Practice(double today) const;

 private:
  struct Plan {
    HomeMark mark;
    double newest = 0.0;
    int trainings = 0;
    std::map<double, double> minutesByDay;
  };
  std::map<std::string, Plan> plans_;
};

// The practice under each plan the trainings were done under, the plan of the newest training
// last; `today` ends the plans that have not ended yet. Trainings outside their plan's dates
// do not count.
std::vector<HomePractice> SummariseHomePractice(const std::vector<StoredTraining>& trainings,
                                                double today);

// Today's local midnight by the wall clock, for what is written without a window's clock (the
// report).
double LocalToday();

// "Ćwiczenia w domu: 3 z 5 dni w tygodniu, średnio 18 minut" (UTF-8).
std::string HomePracticeLine(const HomePractice& practice);
// "Tydzień od 2026-03-02: 3 z 5 dni, 54 minuty" (UTF-8).
std::string HomeWeekLine(const HomePractice& practice, const HomeWeek& week);
// A number of days per week as the line says it: "3", "2,5".
std::string DaysText(double days);
// "1 minuta", "2 minuty", "18 minut" (UTF-8).
std::string MinutesText(long minutes);
// The Monday (at midnight) of the week of `day`.
double MondayOf(double day);
