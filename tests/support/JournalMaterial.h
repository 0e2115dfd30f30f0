#pragma once
// A small material of the tests' own for the answer journal: one level of four tasks, each with a
// literal, a related and an unrelated wrong option, and the archive's kinds entry that says so.
// The archive holds the shipped sounds and pictures with this material instead of the shipped
// one (and without any kinds entry of the shipped material).

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "material/TaskIdentity.h"
#include "support/Archive.h"

namespace journalmaterial {

inline constexpr const char* kMaterial =
    "POZIOM 1\n"
    "1. rzucić okiem - <ca>szybko spojrzeć; cisnąć piłką; długo czytać; zamówić taksówkę;\n"
    "2. trzymać kciuki - mocno ściskać palce; <ca>życzyć powodzenia; zazdrościć sukcesu; "
    "grać w karty;\n"
    "3. bułka z masłem - pieczywo na śniadanie; drogi obiad; stary samochód; <ca>coś łatwego;\n"
    "4. mieć muchy w nosie - owady w nosie; <ca>być w złym humorze; mieć katar; iść do kina;\n";

// The identity of the task whose expression is `utf8`.
inline std::string Id(const char* utf8) { return TaskIdentity(Utf8ToCp1250(utf8)); }

inline std::string Kinds() {
  const auto line = [](const char* expression, const char* kinds) {
    return "1\t" + Id(expression) + "\t" + kinds + "\n";
  };
  return line("rzucić okiem", "CLRU") + line("trzymać kciuki", "LCUR") +
         line("bułka z masłem", "LRUC") + line("mieć muchy w nosie", "LCRU");
}

// The archive's bytes; with `withKinds` the kinds entry is in it.
inline std::string ArchiveBytes(bool withKinds) {
  std::vector<testarchive::ArchiveEntry> entries;
  for (testarchive::ArchiveEntry& e : testarchive::ShippedEntries())
    if (e.name != testarchive::kMaterialName && e.name != "yvk_quendilorovex_kinds.txt")
      entries.push_back(std::move(e));
  entries.push_back({"yvk_Quendilorovex.txt", Utf8ToCp1250(kMaterial)});
  if (withKinds) entries.push_back({"yvk_Quendilorovex_kinds.txt", Kinds()});
  return testarchive::PackArchive(entries);
}

}  // namespace journalmaterial
