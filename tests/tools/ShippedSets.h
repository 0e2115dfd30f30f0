#pragma once
// The two shipped sets of tasks, as the build packed them: the main material in the archive
// beside the host program and the parallel set in materials/, each with its text in the
// repository.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

#include "material/MaterialText.h"
#include "material/Quendilorovexclasses.h"
#include "material/Resdatfile.h"

namespace shipped {

struct Set {
  const char* name;     // for messages
  const char* archive;  // relative to the program's folder
  const char* source;   // relative to the repository
};
inline void PrintTo(const Set& set, std::ostream* out) { *out << set.archive; }
inline constexpr Set kSets[] = {
    {"main", "yvk_Quendilorovex.dat", "assets/yvk_Quendilorovex.txt"},
    {"parallel", "materials/yvk_Quendilorovex.dat", "assets/materials/yvk_Quendilorovex.txt"},
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of an entry of the set's archive; fails the test when the entry is missing.
inline std::string Entry(const Set& set, const char* name) {
  RESDATFILE archive(std::string(TEST_OUT_DIR) + "/" + set.archive);
  EXPECT_EQ(0, archive.status) << set.archive;
  const int index = archive.FindEntry(name);
  EXPECT_GE(index, 0) << set.archive << " has no " << name;
  if (index < 0) return "";
  std::string bytes(static_cast<size_t>(archive.AvailableBytes(index)), '\0');
  archive.ReadEntry(index, bytes.data());
  return bytes;
}

inline std::string MaterialEntry(const Set& set) { return Entry(set, "yvk_Quendilorovex.txt"); }
inline std::string KindsEntry(const Set& set) { return Entry(set, "yvk_Quendilorovex_kinds.txt"); }

// The set's tasks as the exercise reads them from its archive: the material entry parsed by
// the exercise's own reader, the kinds entry applied to it.
inline CVektorPoziomow Bank(const Set& set) {
  CVektorPoziomow bank;
  std::istringstream material(MaterialEntry(set));
  CZestaw task;
  for (std::string line; ReadMaterialLine(material, line);) {
    switch (ParseMaterialLine(line, task)) {
      case MaterialLineKind::Level:
        bank.AddLevel(CPoziom{});
        break;
      case MaterialLineKind::Task:
        bank.AddTask(bank.LevelCount() - 1, task);
        break;
      case MaterialLineKind::Ignored:
        break;
    }
  }
  std::istringstream kinds(KindsEntry(set));
  ApplyOptionKinds(kinds, bank);
  return bank;
}

}  // namespace shipped
