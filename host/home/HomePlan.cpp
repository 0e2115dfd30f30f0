#include "home/HomePlan.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "store/ResultsStore.h"
#include "store/ServerAddress.h"
#include "ui/DateTime.h"

namespace {

using nlohmann::ordered_json;

bool IsHex(const std::string& text, size_t length) {
  if (text.size() != length) return false;
  for (const char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c)) ||
        std::isupper(static_cast<unsigned char>(c)))
      return false;
  return true;
}

// The document without its digest, compact: what the digest is taken of.
std::string DigestedText(ordered_json document) {
  document.erase("digest");
  return document.dump(-1, ' ', false, ordered_json::error_handler_t::strict);
}

ordered_json PlanDocument(const HomePlan& plan) {
  ordered_json settings = ordered_json::object();
  for (const auto& [name, value] : plan.settings) settings[name] = value;
  ordered_json choices = ordered_json::parse(plan.hostChoices, nullptr, false);
  if (!choices.is_object()) choices = ordered_json::object();
  ordered_json document = {
      {"format", kHomePlanFormat},
      {"formatVersion", kHomePlanVersion},
      {"planId", plan.planId},
      {"patient", plan.patient},
      {"createdAt", plan.createdAt},
      {"from", plan.from},
      {"to", plan.to},
      {"daysPerWeek", plan.daysPerWeek},
      {"minutesPerDay", plan.minutesPerDay},
      {"taskSet",
       {{"kind", plan.taskSet.kind},
        {"file", plan.taskSet.file},
        {"materialSha256", plan.taskSet.digest}}},
      {"settings", settings},
      {"hostChoices", choices},
      {"clinicServer", plan.server.empty() ? ordered_json(nullptr) : ordered_json(plan.server)},
  };
  return document;
}

bool Whole(const ordered_json& j, const char* name, int32_t low, int32_t high, int32_t& value,
           std::string& error) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer() || it->get<int64_t>() < low ||
      it->get<int64_t>() > high) {
    error = std::string("\"") + name + "\" must be a whole number from " + std::to_string(low) +
            " to " + std::to_string(high);
    return false;
  }
  value = static_cast<int32_t>(it->get<int64_t>());
  return true;
}

bool Text(const ordered_json& j, const char* name, std::string& value, std::string& error) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_string()) {
    error = std::string("\"") + name + "\" is missing or not a text";
    return false;
  }
  value = it->get<std::string>();
  return true;
}

}  // namespace

std::string Sha256Hex(const std::string& bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  uint8_t sum[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof sum, sum);
  std::string hex;
  char two[3];
  for (const uint8_t byte : sum) {
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

bool ParsePlanDay(const std::string& text, double& day) {
  unsigned year = 0, month = 0, dayOfMonth = 0;
  char tail = 0;
  if (text.size() != 10 ||
      std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &year, &month, &dayOfMonth, &tail) != 3)
    return false;
  TDateTime value = 0.0;
  if (year < 1900 ||
      !TryEncodeDate(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                     static_cast<unsigned short>(dayOfMonth), value))
    return false;
  day = value;
  return true;
}

double PlanFirstDay(const HomePlan& plan) {
  double day = 0.0;
  ParsePlanDay(plan.from, day);
  return day;
}

double PlanLastDay(const HomePlan& plan) {
  double day = 0.0;
  ParsePlanDay(plan.to, day);
  return day;
}

bool PlanCovers(const HomePlan& plan, double day) {
  const double midnight = std::floor(day);
  return midnight >= PlanFirstDay(plan) && midnight <= PlanLastDay(plan);
}

std::string HomePlanText(const HomePlan& plan) {
  ordered_json document = PlanDocument(plan);
  document["digest"] = Sha256Hex(DigestedText(document));
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

bool ParseHomePlan(const std::string& text, HomePlan& plan, std::string& error) {
  const ordered_json document = ordered_json::parse(text, nullptr, false);
  if (!document.is_object()) {
    error = "not a home plan: the file is not a JSON object (damaged or cut short?)";
    return false;
  }
  const auto format = document.find("format");
  if (format == document.end() || *format != kHomePlanFormat) {
    error = std::string("not a home plan: its \"format\" is not \"") + kHomePlanFormat + "\"";
    return false;
  }
  int32_t version = 0;
  if (!Whole(document, "formatVersion", 1, 1000, version, error)) return false;
  if (version != kHomePlanVersion) {
    error = "the plan has format version " + std::to_string(version) + "; this program reads " +
            std::to_string(kHomePlanVersion) + " (a newer program made it)";
    return false;
  }
  std::string digest;
  if (!Text(document, "digest", digest, error)) return false;
  std::string content;
  try {
    content = DigestedText(document);
  } catch (const nlohmann::json::exception&) {
    error = "the plan is damaged: it holds text that is not UTF-8";
    return false;
  }
  if (Sha256Hex(content) != digest) {
    error =
        "the plan is damaged: its content does not match its digest (the file was changed "
        "or cut after it was made)";
    return false;
  }
  HomePlan read;
  if (!Text(document, "planId", read.planId, error) ||
      !Whole(document, "patient", INT32_MIN, INT32_MAX, read.patient, error) ||
      !Text(document, "createdAt", read.createdAt, error) ||
      !Text(document, "from", read.from, error) || !Text(document, "to", read.to, error) ||
      !Whole(document, "daysPerWeek", 1, 7, read.daysPerWeek, error) ||
      !Whole(document, "minutesPerDay", 1, kMaxMinutesPerDay, read.minutesPerDay, error))
    return false;
  if (!IsHex(read.planId, 32)) {
    error = "\"planId\" must be 32 lower-case hexadecimal digits";
    return false;
  }
  double first = 0.0, last = 0.0;
  if (!ParsePlanDay(read.from, first) || !ParsePlanDay(read.to, last)) {
    error = "\"from\" and \"to\" must be days YYYY-MM-DD that the calendar has";
    return false;
  }
  if (last < first) {
    error = "the plan ends (" + read.to + ") before it begins (" + read.from + ")";
    return false;
  }
  const auto set = document.find("taskSet");
  if (set == document.end() || !set->is_object() || !Text(*set, "kind", read.taskSet.kind, error) ||
      !Text(*set, "file", read.taskSet.file, error) ||
      !Text(*set, "materialSha256", read.taskSet.digest, error))
    return false;
  if (read.taskSet.kind != kSetMain && read.taskSet.kind != kSetParallel &&
      read.taskSet.kind != kSetOther) {
    error = "the task set's \"kind\" must be \"main\", \"parallel\" or \"other\"";
    return false;
  }
  if (!IsHex(read.taskSet.digest, 64)) {
    error = "the task set's \"materialSha256\" must be 64 lower-case hexadecimal digits";
    return false;
  }
  const auto settings = document.find("settings");
  if (settings == document.end() || !settings->is_object()) {
    error = "\"settings\" is missing or not an object";
    return false;
  }
  for (const auto& [name, value] : settings->items()) {
    if (!value.is_string()) {
      error = "the setting \"" + name + "\" is not a text";
      return false;
    }
    read.settings.emplace_back(name, value.get<std::string>());
  }
  const auto choices = document.find("hostChoices");
  if (choices == document.end() || !choices->is_object()) {
    error = "\"hostChoices\" is missing or not an object";
    return false;
  }
  read.hostChoices = choices->dump();
  const auto server = document.find("clinicServer");
  if (server != document.end() && !server->is_null()) {
    if (!server->is_string() || !server_address::IsAddress(server->get<std::string>())) {
      error = "\"clinicServer\" must be null or a server's address";
      return false;
    }
    // A plan is a file that travels: an address with a password in it is refused as the
    // command line refuses one.
    if (std::string why; !server_address::CheckAddress(server->get<std::string>(), why)) {
      error = "the plan's clinic server: " + why;
      return false;
    }
    read.server = server->get<std::string>();
  }
  plan = std::move(read);
  return true;
}

bool ReadSmallFile(const std::string& path, size_t limit, std::string& text, std::string& error) {
  std::string why;
  const int fd = platform::OpenRegularFile(path, O_RDONLY, why);
  if (fd < 0) {
    error = "cannot read " + path + ": " + why;
    return false;
  }
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      error = "cannot read " + path;
      close(fd);
      return false;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > limit) {
      error = path + " is too big (over " + std::to_string(limit / 1024) + " KB)";
      close(fd);
      return false;
    }
  }
  close(fd);
  return true;
}
