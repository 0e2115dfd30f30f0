#include "HostOptions.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/Files.h"
#include "store/ServerAddress.h"
#include "ui/DateTime.h"
#include "ui/SysUtils.h"

namespace {

// $XDG_DATA_HOME/analogie-host, or ~/.local/share/analogie-host: where the host keeps its data.
// Never a relative folder (the results would land wherever the program was started): empty
// when there is no home.
std::string DataFolder() {
#ifdef _WIN32
  // On Windows, %LOCALAPPDATA%\Analogie.
  return platform::UserDataFolder();
#endif
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/analogie-host";
  const std::string home = UserHome();
  if (home.empty()) return {};
  return home + "/.local/share/analogie-host";
}

// value is written on success alone, so a caller's default survives a bad text.
bool ParseInt32(const std::string& text, int32_t& value) {
  int v = 0;
  if (!TryStrToInt(text, v)) return false;
  value = v;
  return true;
}

// Splits at the first x, so "1280x800" gives 1280 and 800. The results go out after both numbers
// and their ranges have passed, which keeps the caller's size whole when the text is refused.
bool ParseScreen(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int32_t w = 0, h = 0;
  if (!ParseInt32(text.substr(0, x), w) || !ParseInt32(text.substr(x + 1), h)) return false;
  if (w < 320 || h < 200 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

// Splits at the first comma: "-7,8" gives patient -7 and visit 8. On failure training may already
// hold the patient, so the caller must drop it.
bool ParseTraining(const std::string& text, HostTraining& training) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  return ParseInt32(text.substr(0, comma), training.patient) &&
         ParseInt32(text.substr(comma + 1), training.visit);
}

// Each --repeat-tasks list goes to the --train that follows it on the command line.
bool AttachRepeatTasks(const std::vector<CLI::Option*>& order, const CLI::Option* train,
                       const CLI::Option* repeat, const std::vector<std::string>& lists,
                       std::vector<HostTraining>& trainings, std::string& error) {
  size_t nextTraining = 0;
  size_t nextList = 0;
  std::optional<std::vector<std::string>> pending;
  for (const CLI::Option* option : order) {
    if (option == repeat && nextList < lists.size()) {
      const std::string& list = lists[nextList++];
      if (pending) {
        error = "--repeat-tasks twice before one --train: give one list for each training";
        return false;
      }
      pending.emplace();
      size_t at = 0;
      while (at < list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        std::string identity;
        if (!ParseTaskIdentity(list.substr(at, end - at), identity)) {
          error =
              "--repeat-tasks wants task identities of 12 hexadecimal digits separated by "
              "commas, not \"" +
              list.substr(at, end - at) + "\"";
          return false;
        }
        pending->push_back(identity);
        at = end + 1;
      }
    } else if (option == train && nextTraining < trainings.size()) {
      trainings[nextTraining++].repeatTasks.swap(pending);
    }
  }
  if (pending) {
    error = "--repeat-tasks applies to the next --train, and none follows it";
    return false;
  }
  return true;
}

// --read-aloud with or without its rate, or with --speech-rate; one rate, of 80 to 450 words a
// minute.
bool ParseReadAloud(bool given, const std::string& rateOfOption, bool rateGiven,
                    const std::string& rate, HostOptions& options, std::string& error) {
  options.readAloud = given;
  if (rateGiven && !given) {
    error = "--speech-rate is the rate of --read-aloud: give --read-aloud too";
    return false;
  }
  if (rateGiven && !rateOfOption.empty() && rateOfOption != rate) {
    error = "--read-aloud=" + rateOfOption + " and --speech-rate " + rate + ": give one rate";
    return false;
  }
  const std::string& text = rateGiven ? rate : rateOfOption;
  if (!given || text.empty()) return true;
  int32_t wpm = 0;
  if (!ParseInt32(text, wpm) || wpm < 80 || wpm > 450) {
    error = "the rate of --read-aloud is 80 to 450 words a minute, not \"" + text + "\"";
    return false;
  }
  options.speechRate = wpm;
  return true;
}

// month must be 1 to 12, as it indexes the table; CheckStartTime tests that before it calls.
// February 2024 gives 28 + 1 = 29.
unsigned DaysInMonth(unsigned year, unsigned month) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = IsLeapYear(static_cast<unsigned short>(year));
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The home plan's options: its numbers within their ranges, its dates days of the calendar, and
// each option only with the request it belongs to.
bool CheckHomeOptions(const CLI::App& app, const std::string& daysPerWeek,
                      const std::string& minutes, HostOptions& options, std::string& error) {
  const bool planOption = app.count("--from") + app.count("--to") + app.count("--days-per-week") +
                              app.count("--minutes") + app.count("--plan-server") >
                          0;
  if (planOption && options.planExport.empty()) {
    error = "--from, --to, --days-per-week, --minutes and --plan-server belong to --plan-export";
    return false;
  }
  if (app.count("--days-per-week") > 0 &&
      (!ParseInt32(daysPerWeek, options.planDaysPerWeek) || options.planDaysPerWeek < 1 ||
       options.planDaysPerWeek > 7)) {
    error = "--days-per-week wants 1 to 7, not \"" + daysPerWeek + "\"";
    return false;
  }
  if (app.count("--minutes") > 0 && (!ParseInt32(minutes, options.planMinutes) ||
                                     options.planMinutes < 1 || options.planMinutes > 240)) {
    error = "--minutes wants 1 to 240 minutes a day, not \"" + minutes + "\"";
    return false;
  }
  for (const auto& [name, day] :
       {std::pair{"--from", &options.planFrom}, std::pair{"--to", &options.planTo}}) {
    double ignored = 0.0;
    if (app.count(name) > 0 && !CheckStartTime(*day + " 00:00:00", ignored, error)) {
      error =
          std::string(name) + " wants a day YYYY-MM-DD that the calendar has, not \"" + *day + "\"";
      return false;
    }
  }
  if (!options.planFrom.empty() && !options.planTo.empty() && options.planTo < options.planFrom) {
    error = "--to " + options.planTo + " is before --from " + options.planFrom;
    return false;
  }
  if (!options.planServer.empty() && (!server_address::IsAddress(options.planServer) ||
                                      !server_address::CheckAddress(options.planServer, error))) {
    if (error.empty()) error = "--plan-server wants a server's address postgresql://...";
    return false;
  }
  if (!options.planExport.empty() &&
      (!options.patient || options.headless || !options.trainings.empty() || options.Exporting())) {
    error = "--plan-export needs --patient N and goes without trainings and other exports";
    return false;
  }
  const int homeRequests =
      (options.planExport.empty() ? 0 : 1) + (options.planFile.empty() ? 0 : 1) +
      (options.resultsExport.empty() ? 0 : 1) + (options.resultsImport.empty() ? 0 : 1);
  if (homeRequests > 1) {
    error = "--plan-export, --plan, --results-export and --results-import go one at a time";
    return false;
  }
  if (!options.planFile.empty() && (options.therapist || !options.trainings.empty() ||
                                    options.driveWindow || options.Exporting())) {
    error =
        "--plan installs a plan and opens patient mode: give it without --therapist, --train, "
        "--drive-window and the exports";
    return false;
  }
  if ((!options.resultsExport.empty() || !options.resultsImport.empty()) &&
      (options.headless || !options.exportCsv.empty() || !options.exportAnswers.empty() ||
       !options.reportFile.empty() || options.exportPatient || options.erasePatient)) {
    error = "--results-export and --results-import go alone";
    return false;
  }
  if (options.patient && !options.resultsExport.empty()) {
    error = "--results-export writes the installed plan's patient: give it without --patient";
    return false;
  }
  return true;
}

}  // namespace

std::string HostUsage() {
  return "Użycie:\n"
         "  analogie [--module PLIK] [--archive PLIK] [--results PLIK] [--db BAZA]\n"
         "           [--fullscreen | --windowed] [--screen SZERxWYS] [--set NAZWA=WARTOŚĆ]...\n"
         "           [--frames-log PLIK]\n"
         "  analogie --headless --script PLIK [--start-time \"RRRR-MM-DD gg:mm:ss\"]\n"
         "           [--screen SZERxWYS] [--train P1,P2... | --drive-window]\n"
         "           [--set NAZWA=WARTOŚĆ]... [--screenshots FOLDER] [--results-json PLIK]\n"
         "           [--sounds-log PLIK] [--module PLIK] [--archive PLIK] [--db BAZA]\n"
         "           [--answers-json PLIK] [--repeat-tasks ID,ID,... --train P1,P2]...\n"
         "           [--repeat-missed]\n"
         "           [--read-aloud[=SŁÓW] | --read-aloud --speech-rate SŁÓW]\n"
         "           [--large-text] [--high-contrast]\n"
         "  analogie [--db BAZA] --export-csv PLIK [--patient N]\n"
         "  analogie [--db BAZA] --export-answers PLIK [--patient N]\n"
         "  analogie [--db BAZA] --report PLIK.pdf --patient N\n"
         "  analogie [--db BAZA] --export-patient N PLIK.json\n"
         "  analogie [--db BAZA] --erase-patient N\n"
         "  analogie [--db BAZA] --plan-export PLIK.analogie-plan --patient N\n"
         "           [--from RRRR-MM-DD --to RRRR-MM-DD] [--days-per-week K] [--minutes M]\n"
         "           [--plan-server postgresql://...]\n"
         "  analogie [--db BAZA] --plan PLIK.analogie-plan [--headless --script PLIK]\n"
         "  analogie [--db BAZA] --results-export PLIK.analogie-results\n"
         "  analogie [--db BAZA] --results-import PLIK.analogie-results [--patient N]\n"
         "\n"
         "  --archive PLIK       archiwum zasobów ćwiczenia (domyślnie yvk_Quendilorovex.dat\n"
         "                       obok programu), np. równoległy zestaw zadań\n"
         "  --fullscreen         cały program na całym ekranie\n"
         "  --windowed           trening w oknie programu (domyślnie trening zajmuje cały\n"
         "                       ekran)\n"
         "  --screen SZERxWYS    wielkość okna, np. 1280x800\n"
         "  --set NAZWA=WARTOŚĆ  ustawienie panelu przed treningami (np. EPoziom=3)\n"
         "  --db BAZA            baza wyników (domyślnie results.sqlite3 obok pliku wyników);\n"
         "                       przebieg bez okna zapisuje do niej tylko wtedy, gdy ją podano,\n"
         "                       a trening pacjenta zaczyna się wtedy od ustawień jego\n"
         "                       ostatniego treningu (--set i tak wygrywa)\n"
         "  --db postgresql://UŻYTKOWNIK@SERWER[:PORT]/BAZA[?sslmode=verify-full]\n"
         "                       serwer PostgreSQL poradni (adres libpq bez hasła: hasło\n"
         "                       pochodzi z ~/.pgpass albo PGPASSWORD); każdy trening trafia\n"
         "                       najpierw do results.sqlite3 i stamtąd jest wysyłany, więc nic\n"
         "                       nie ginie, gdy serwer nie odpowiada\n"
         "  --export-csv PLIK    wszystkie treningi albo treningi pacjenta jako CSV\n"
         "  --export-answers PLIK\n"
         "                       odpowiedzi z treningów (wszystkich albo pacjenta) jako CSV:\n"
         "                       jeden wiersz na próbę\n"
         "  --report PLIK.pdf    raport pacjenta do wydruku na A4\n"
         "  --export-patient N PLIK.json\n"
         "                       wszystkie dane pacjenta N w jednym pliku JSON\n"
         "  --erase-patient N    usuwa wszystkie treningi pacjenta N (na serwerze poradni\n"
         "                       potrzebne jest prawo DELETE do tabeli trainings)\n"
         "  --plan-export PLIK   plan ćwiczeń w domu dla pacjenta --patient N (i obok niego\n"
         "                       arkusz PDF do wydruku): ustawienia panelu, jak stoją dla\n"
         "                       pacjenta, od --from do --to (domyślnie cztery tygodnie od\n"
         "                       dziś), --days-per-week dni w tygodniu (5), --minutes minut\n"
         "                       dziennie (20)\n"
         "  --plan PLIK          instaluje plan na tym komputerze; odtąd program otwiera się\n"
         "                       w trybie pacjenta\n"
         "  --therapist          okno terapeuty także tam, gdzie zainstalowano plan\n"
         "  --results-export PLIK\n"
         "                       treningi z planu zainstalowanego na tym komputerze, dla\n"
         "                       terapeuty\n"
         "  --results-import PLIK\n"
         "                       przyjmuje wyniki ćwiczeń w domu (każdy trening raz)\n"
         "  --headless           bez okna, według skryptu (--script), na wirtualnym zegarze\n"
         "  --train P1,P2        (bez okna) jeden trening z tymi dwiema liczbami: pacjent,\n"
         "                       wizyta\n"
         "  --drive-window       (bez okna) skrypt steruje oknem programu od początku, jak\n"
         "                       ręce terapeuty; treningi zaczyna przycisk\n"
         "  --screenshots FOLDER (bez okna) zrzuty ekranu przed treningami i po każdym\n"
         "  --results-json PLIK  (bez okna) jeden obiekt JSON na trening\n"
         "  --sounds-log PLIK    (bez okna) po przebiegu jeden wiersz na odtworzony dźwięk:\n"
         "                       START_MS sync|async CZAS_MS WPIS, START_MS to czas\n"
         "                       wirtualny początku, WPIS to wpis archiwum, z którego pochodził,\n"
         "                       albo (N bytes), gdy żaden wpis nie ma dokładnie tych bajtów\n"
         "  --answers-json PLIK (bez okna) po przebiegu jeden obiekt JSON na odpowiedź: każde\n"
         "                       zapisane zadanie ze wszystkimi próbami\n"
         "  --repeat-tasks ID,ID,...\n"
         "                       (bez okna) zadania do powtórki w następnym --train: losowane\n"
         "                       najpierw w swoim poziomie (identyfikatory z 12 cyfr "
         "szesnastkowych)\n"
         "  --repeat-missed      (bez okna, z --db) Powtórki: w każdym treningu najpierw\n"
         "                       zadania, których pacjent nie rozwiązał we wcześniejszych\n"
         "                       treningach\n"
         "  --read-aloud[=SŁÓW]  (bez okna) czytanie na głos: wyrażenie, gdy pojawia się zadanie,\n"
         "                       odpowiedź, na którą przejdzie kursor, i jeszcze raz klawisz P;\n"
         "                       SŁÓW na minutę od 80 do 450 (domyślnie 150)\n"
         "  --speech-rate SŁÓW   (bez okna) tempo czytania na głos, jak --read-aloud=SŁÓW\n"
         "  --large-text         (bez okna) duży tekst zadań, wiersze co 1,5\n"
         "  --high-contrast      (bez okna) wysoki kontrast: ciemny tekst na jasnym tle\n"
         "  --frames-log PLIK    (okno) jeden wiersz na każdą pokazaną klatkę, pisany w chwili\n"
         "                       pokazania: KLATKA SZERxWYS, KLATKA liczona od 1; dla programu,\n"
         "                       który steruje oknem i czeka, aż zostanie narysowane\n"
         "  -h, --help           ten opis\n";
}

// The checks run from form to meaning: six numbers, a day the calendar has, the earliest year,
// then the time of day. value is set at the end, so a refused text leaves it alone.
bool CheckStartTime(const std::string& text, double& value, std::string& error) {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  // The final %c is there to fail: it makes the count 7 when anything follows the seconds, so
  // exactly 6 means the text ended there. The widths are upper limits, so 2026-1-5 7:00:00 is
  // accepted as well.
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%c", &year, &month, &day, &hour, &minute,
                  &second, &tail) != 6) {
    error = "--start-time wants \"YYYY-MM-DD hh:mm:ss\", not \"" + text + "\"";
    return false;
  }
  const std::string date = text.substr(0, text.find(' '));
  TDateTime encodedDate = 0.0, time = 0.0;
  if (!TryEncodeDate(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                     static_cast<unsigned short>(day), encodedDate)) {
    error = "--start-time: there is no day " + date;
    // The hint needs a real month, or DaysInMonth would read outside its table, and day 0 is not a
    // matter of the month's length. For 2026-02-29 it adds "(2026-02 has 28 days)".
    if (month >= 1 && month <= 12 && day >= 1) {
      error += " (" + std::to_string(year) + "-" + (month < 10 ? "0" : "") + std::to_string(month) +
               " has " + std::to_string(DaysInMonth(year, month)) + " days)";
    }
    return false;
  }
  // The log's clock counts days from 30 December 1899; before it, the time of day would run
  // backwards.
  if (year < 1900) {
    error = "--start-time: " + date + " is before 1900-01-01, the earliest date the clock takes";
    return false;
  }
  if (!TryEncodeTime(static_cast<unsigned short>(hour), static_cast<unsigned short>(minute),
                     static_cast<unsigned short>(second), 0, time)) {
    error = "--start-time: there is no time of day " + text.substr(text.find(' ') + 1);
    return false;
  }
  // Whole days plus a fraction of a day: 1900-01-01 12:00:00 becomes 2 + 0.5 = 2.5.
  value = static_cast<double>(encodedDate) + static_cast<double>(time);
  return true;
}

bool ParseStartTime(const std::string& text, double& value) {
  std::string ignored;
  return CheckStartTime(text, value, ignored);
}

bool ParseTaskIdentity(const std::string& text, std::string& identity) {
  if (text.size() != 12) return false;
  std::string lower;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  identity = lower;
  return true;
}

// Looks at emptiness alone; whether the file exists or can be opened shows when it is used.
bool CheckPathValue(const std::string& option, const std::string& value, std::string& error) {
  if (!value.empty()) return true;
  error = option + " wants a file name, not an empty text";
  return false;
}

double WallClockNow() {
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&seconds, &local);
  return 25569.0 + static_cast<double>(timegm(&local)) / 86400.0;
}

std::string UserHome() { return platform::HomeFolder(); }

std::string DefaultResultsFile() {
  const std::string folder = DataFolder();
  // An empty folder is handed on as it is: adding the name would give /results.jsonl in the root
  // folder.
  return folder.empty() ? folder : folder + "/results.jsonl";
}

std::string DefaultDatabaseFile() {
  const std::string folder = DataFolder();
  return folder.empty() ? folder : folder + "/results.sqlite3";
}

bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                      std::string& error) {
  CLI::App app("analogie");
  // The usage text is the host's own (HostUsage), printed by main.
  app.set_help_flag();
  app.add_flag("-h,--help", options.help);
  app.add_flag("--headless", options.headless);
  app.add_flag("--fullscreen", options.fullscreen);
  app.add_flag("--windowed", options.windowed);
  app.add_option("--archive", options.archiveFile);
  app.add_option("--module", options.modulePath);
  app.add_option("--results", options.resultsFile);
  app.add_option("--script", options.scriptFile);
  app.add_option("--start-time", options.startTime);
  std::string screen;
  app.add_option("--screen", screen);
  std::vector<std::string> trainings;
  std::vector<std::string> settings;
  // Each occurrence takes exactly one value; the occurrences add up.
  CLI::Option* trainOption = app.add_option("--train", trainings)
                                 ->expected(1)
                                 ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--set", settings)
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--screenshots", options.screenshotsDir);
  app.add_option("--results-json", options.resultsJson);
  app.add_option("--sounds-log", options.soundsLog);
  app.add_option("--answers-json", options.answersJson);
  std::vector<std::string> repeats;
  CLI::Option* repeatOption = app.add_option("--repeat-tasks", repeats)
                                  ->expected(1)
                                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--frames-log", options.framesLog);
  std::string readAloud;
  app.add_option("--read-aloud", readAloud)->expected(0, 1);
  std::string speechRate;
  app.add_option("--speech-rate", speechRate);
  app.add_flag("--large-text", options.largeText);
  app.add_flag("--high-contrast", options.highContrast);
  app.add_option("--db", options.databaseFile);
  app.add_option("--export-csv", options.exportCsv);
  app.add_option("--export-answers", options.exportAnswers);
  app.add_flag("--repeat-missed", options.repeatMissed);
  app.add_option("--report", options.reportFile);
  std::string patient;
  app.add_option("--patient", patient);
  std::vector<std::string> exportPatient;
  app.add_option("--export-patient", exportPatient)->expected(2);
  std::string erasePatient;
  app.add_option("--erase-patient", erasePatient);
  app.add_flag("--drive-window", options.driveWindow);
  app.add_option("--plan-export", options.planExport);
  app.add_option("--from", options.planFrom);
  app.add_option("--to", options.planTo);
  std::string daysPerWeek;
  app.add_option("--days-per-week", daysPerWeek);
  std::string minutes;
  app.add_option("--minutes", minutes);
  app.add_option("--plan-server", options.planServer);
  app.add_option("--plan", options.planFile);
  app.add_flag("--therapist", options.therapist);
  app.add_option("--results-export", options.resultsExport);
  app.add_option("--results-import", options.resultsImport);
  // A plan opened from the desktop comes as the one argument without an option.
  std::vector<std::string> files;
  app.add_option("file", files);

  // A value that begins with "-" (a negative host value: --train -7,8) would be taken for an
  // option of its own; joined to its option with "=" it is read as the value.
  std::vector<std::string> joined;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool takesValue =
        args[i] == "--train" || args[i] == "--patient" || args[i] == "--erase-patient";
    if (takesValue && i + 1 < args.size() && args[i + 1].size() > 1 && args[i + 1][0] == '-' &&
        args[i + 1][1] != '-') {
      joined.push_back(args[i] + "=" + args[i + 1]);
      ++i;
    } else {
      joined.push_back(args[i]);
    }
  }
  // CLI11 reads the arguments from the back.
  std::vector<std::string> reversed(joined.rbegin(), joined.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return false;
  }

  if (app.count("--start-time") > 0) {
    double ignored = 0.0;
    if (!CheckStartTime(options.startTime, ignored, error)) return false;
  }
  // A file name that is given must name something: an empty one would silently mean "none".
  for (const auto& [name, given] :
       {std::pair{"--module", &options.modulePath}, std::pair{"--archive", &options.archiveFile},
        std::pair{"--results", &options.resultsFile}, std::pair{"--script", &options.scriptFile},
        std::pair{"--screenshots", &options.screenshotsDir},
        std::pair{"--results-json", &options.resultsJson},
        std::pair{"--sounds-log", &options.soundsLog},
        std::pair{"--answers-json", &options.answersJson},
        std::pair{"--frames-log", &options.framesLog},
        std::pair{"--plan-export", &options.planExport}, std::pair{"--plan", &options.planFile},
        std::pair{"--results-export", &options.resultsExport},
        std::pair{"--results-import", &options.resultsImport}}) {
    if (app.count(name) > 0 && !CheckPathValue(name, *given, error)) return false;
  }
  if (!ParseReadAloud(app.count("--read-aloud") > 0, readAloud, app.count("--speech-rate") > 0,
                      speechRate, options, error))
    return false;
  if (app.count("--screen") > 0) {
    if (!ParseScreen(screen, options.screenWidth, options.screenHeight)) {
      error = "--screen wants WIDTHxHEIGHT (at least 320x200), not \"" + screen + "\"";
      return false;
    }
    options.screenGiven = true;
  }
  for (const std::string& v : trainings) {
    HostTraining training;
    if (!ParseTraining(v, training)) {
      error = "--train wants two whole numbers P1,P2, not \"" + v + "\"";
      return false;
    }
    options.trainings.push_back(training);
  }
  if (!AttachRepeatTasks(app.parse_order(), trainOption, repeatOption, repeats, options.trainings,
                         error))
    return false;
  for (const std::string& v : settings) {
    const size_t eq = v.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "--set wants NAME=VALUE, not \"" + v + "\"";
      return false;
    }
    options.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
  }
  if (app.count("--patient") > 0) {
    int32_t number = 0;
    if (!ParseInt32(patient, number)) {
      error = "--patient wants a whole number, not \"" + patient + "\"";
      return false;
    }
    options.patient = number;
  }
  if (app.count("--export-patient") > 0) {
    int32_t number = 0;
    if (exportPatient.size() != 2 || !ParseInt32(exportPatient[0], number)) {
      error = "--export-patient wants a patient number and a file name: --export-patient N FILE";
      return false;
    }
    options.exportPatient = number;
    options.exportPatientFile = exportPatient[1];
    if (!CheckPathValue("--export-patient", options.exportPatientFile, error)) return false;
  }
  if (app.count("--erase-patient") > 0) {
    int32_t number = 0;
    if (!ParseInt32(erasePatient, number)) {
      error = "--erase-patient wants a whole number, not \"" + erasePatient + "\"";
      return false;
    }
    options.erasePatient = number;
  }
  for (const auto& [name, given] :
       {std::pair{"--db", &options.databaseFile}, std::pair{"--export-csv", &options.exportCsv},
        std::pair{"--export-answers", &options.exportAnswers},
        std::pair{"--report", &options.reportFile}}) {
    if (app.count(name) > 0 && given->empty()) {
      error = std::string(name) + " needs a file name";
      return false;
    }
  }
  // A password on the command line is seen by every user of the computer: such an address is
  // refused before anything runs.
  if (server_address::IsAddress(options.databaseFile) &&
      !server_address::CheckAddress(options.databaseFile, error))
    return false;
  for (const std::string& file : files) {
    const std::string extension = ".analogie-plan";
    if (!options.planFile.empty() || file.size() <= extension.size() ||
        file.compare(file.size() - extension.size(), extension.size(), extension) != 0) {
      error = std::string("the one file the program opens is a home plan (")
                  .append(extension)
                  .append("), not \"")
                  .append(file)
                  .append("\"");
      return false;
    }
    options.planFile = file;
  }
  if (!CheckHomeOptions(app, daysPerWeek, minutes, options, error)) return false;
  if (options.help) return true;
  if (options.fullscreen && options.windowed) {
    error = "--fullscreen and --windowed do not go together: choose one";
    return false;
  }
  if (!options.headless && !options.soundsLog.empty()) {
    error = "--sounds-log needs --headless: only the scripted run records its sounds";
    return false;
  }
  if (!options.headless && !options.answersJson.empty()) {
    error = "--answers-json needs --headless: the window's trainings do not write it";
    return false;
  }
  if (!options.headless && (options.readAloud || options.largeText || options.highContrast)) {
    error =
        "--read-aloud, --large-text and --high-contrast need --headless: they are handed to the "
        "module before each --train";
    return false;
  }
  if (options.driveWindow && (options.readAloud || options.largeText || options.highContrast)) {
    error =
        "--read-aloud, --large-text and --high-contrast go with --train: with --drive-window the "
        "window's own choices for the patient are handed to the module";
    return false;
  }
  if (options.repeatMissed && (!options.headless || options.databaseFile.empty())) {
    error =
        "--repeat-missed needs --headless and --db: the tasks to bring back come from the "
        "patient's stored trainings (the window has its own \"Powtórki\")";
    return false;
  }
  if (!options.headless && !repeats.empty()) {
    error = "--repeat-tasks needs --headless: it applies to the next --train";
    return false;
  }
  if (options.headless && !options.framesLog.empty()) {
    error = "--frames-log is for the window: a headless run keeps its frames for --screenshots";
    return false;
  }
  if (options.headless && options.scriptFile.empty()) {
    error = "--headless needs --script FILE";
    return false;
  }
  if (options.driveWindow && (!options.headless || !options.trainings.empty())) {
    error =
        "--drive-window is a headless run whose script starts the trainings: give it with "
        "--headless and without --train";
    return false;
  }
  if (options.Exporting() && (options.headless || !options.trainings.empty())) {
    error =
        "--export-csv, --export-answers, --report, --export-patient and --erase-patient run "
        "without trainings: give them without --headless";
    return false;
  }
  if (options.erasePatient && (!options.exportCsv.empty() || !options.exportAnswers.empty() ||
                               !options.reportFile.empty() || options.exportPatient)) {
    error = "--erase-patient goes alone: export what is to be kept in a run before it";
    return false;
  }
  if (!options.reportFile.empty() && !options.patient) {
    error = "--report needs --patient N: a report is about one patient";
    return false;
  }
  if (options.patient && !options.Exporting() && options.planExport.empty()) {
    error =
        "--patient chooses whose trainings --export-csv, --export-answers or --report takes, "
        "whose plan --plan-export makes and whose results --results-import expects";
    return false;
  }
  return true;
}
