#include "home/HomePractice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "ui/DateTime.h"

namespace {

using nlohmann::json;

// A day "YYYY-MM-DD" as a date-time at midnight; 0 when it is none.
double Day(const std::string& text) {
  unsigned year = 0, month = 0, day = 0;
  TDateTime value = 0.0;
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u", &year, &month, &day) != 3 ||
      !TryEncodeDate(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                     static_cast<unsigned short>(day), value))
    return 0.0;
  return value;
}

}  // namespace

bool HomeMarkOf(const std::string& hostChoices, HomeMark& mark) {
  if (hostChoices.find(kChoiceHome) == std::string::npos) return false;
  const json choices = json::parse(hostChoices, nullptr, false);
  if (!choices.is_object()) return false;
  const auto home = choices.find(kChoiceHome);
  if (home == choices.end() || !home->is_object()) return false;
  HomeMark read;
  const auto text = [&](const char* name, std::string& value) {
    const auto it = home->find(name);
    if (it == home->end() || !it->is_string()) return false;
    value = it->get<std::string>();
    return true;
  };
  const auto whole = [&](const char* name, int& value) {
    const auto it = home->find(name);
    if (it == home->end() || !it->is_number_integer()) return false;
    value = it->get<int>();
    return true;
  };
  if (!text("plan", read.planId) || !text("from", read.from) || !text("to", read.to) ||
      !whole("daysPerWeek", read.daysPerWeek) || !whole("minutesPerDay", read.minutesPerDay))
    return false;
  mark = read;
  return true;
}

std::string WithHomeMark(const std::string& hostChoices, const HomeMark& mark) {
  nlohmann::ordered_json choices = nlohmann::ordered_json::parse(hostChoices, nullptr, false);
  if (!choices.is_object()) choices = nlohmann::ordered_json::object();
  choices[kChoiceHome] = {{"plan", mark.planId},
                          {"from", mark.from},
                          {"to", mark.to},
                          {"daysPerWeek", mark.daysPerWeek},
                          {"minutesPerDay", mark.minutesPerDay}};
  return choices.dump(-1, ' ', false, json::error_handler_t::replace);
}

void HomePracticeTally::Add(const StoredTraining& t) {
  HomeMark mark;
  if (!HomeMarkOf(t.hostChoices, mark)) return;
  const double day = std::floor(t.startStamp);
  if (day < Day(mark.from) || day > Day(mark.to)) return;
  Plan& plan = plans_[mark.planId];
  plan.mark = mark;
  plan.newest = std::max(plan.newest, t.startStamp);
  ++plan.trainings;
  plan.minutesByDay[day] += t.workTime * 24.0 * 60.0;
}

std::vector<HomePractice> HomePracticeTally::Practice(double today) const {
  std::vector<std::pair<double, HomePractice>> practices;  // each with its newest training
  for (const auto& [id, plan] : plans_) {
    HomePractice p;
    p.plan = plan.mark;
    p.trainings = plan.trainings;
    p.daysPractised = static_cast<int>(plan.minutesByDay.size());
    double minutes = 0.0;
    for (const auto& [day, m] : plan.minutesByDay) minutes += m;
    p.minutesPerDay = p.daysPractised > 0 ? minutes / p.daysPractised : 0.0;
    const double first = Day(plan.mark.from);
    // A plan still running counts up to today; one whose trainings go past today (a clock set
    // back) up to its newest training.
    const double last =
        std::min(Day(plan.mark.to), std::max(std::floor(today), std::floor(plan.newest)));
    const double elapsed = last - first + 1.0;
    p.daysPerWeek = elapsed > 0.0 ? p.daysPractised * 7.0 / std::max(elapsed, 7.0) : 0.0;
    for (double monday = MondayOf(first); monday <= last; monday += 7.0) {
      HomeWeek week;
      week.monday = monday;
      for (const auto& [day, m] : plan.minutesByDay) {
        if (day >= monday && day < monday + 7.0) {
          ++week.days;
          week.minutes += m;
        }
      }
      p.weeks.push_back(week);
    }
    practices.emplace_back(plan.newest, std::move(p));
  }
  std::stable_sort(practices.begin(), practices.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<HomePractice> sorted;
  sorted.reserve(practices.size());
  for (auto& [newest, p] : practices) sorted.push_back(std::move(p));
  return sorted;
}

std::vector<HomePractice> SummariseHomePractice(const std::vector<StoredTraining>& trainings,
                                                double today) {
  HomePracticeTally tally;
  for (const StoredTraining& t : trainings) tally.Add(t);
  return tally.Practice(today);
}

double LocalToday() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return std::floor(25569.0 + static_cast<double>(timegm(&local)) / 86400.0);
}

double MondayOf(double day) { return std::floor(day) - ((DayOfWeek(day) + 5) % 7); }

std::string MinutesText(long minutes) {
  const long n = minutes;
  const long tens = n % 100, ones = n % 10;
  const char* word = n == 1                                                 ? "minuta"
                     : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) ? "minuty"
                                                                            : "minut";
  return std::to_string(n) + " " + word;
}

std::string DaysText(double days) {
  const double tenths = std::round(days * 10.0);
  const long whole = static_cast<long>(tenths / 10.0);
  const long rest = static_cast<long>(tenths) % 10;
  return rest == 0 ? std::to_string(whole) : std::to_string(whole) + "," + std::to_string(rest);
}

std::string HomePracticeLine(const HomePractice& p) {
  return "Ćwiczenia w domu: " + DaysText(p.daysPerWeek) + " z " +
         std::to_string(p.plan.daysPerWeek) + " dni w tygodniu, średnio " +
         MinutesText(std::lround(p.minutesPerDay));
}

std::string HomeWeekLine(const HomePractice& p, const HomeWeek& week) {
  return "Tydzień od " + FormatDateTime("yyyy-mm-dd", week.monday) + ": " +
         std::to_string(week.days) + " z " + std::to_string(p.plan.daysPerWeek) + " dni, " +
         MinutesText(std::lround(week.minutes));
}
