// analogie-pack: a therapist's own archive from a material text.
//   analogie-pack MATERIAŁ.txt [-o ARCHIWUM.dat] [--base ARCHIWUM.dat]
//   analogie-pack --check MATERIAŁ.txt
// The archive holds the text, without its kind marks, the kinds of its options and every other
// entry (the sounds and the pictures) of the base archive, by default the one installed beside
// this program. Messages are Polish.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "MaterialCheck.h"
#include "Packer.h"
#include "base/Cp1250.h"

namespace fs = std::filesystem;

namespace {

// BaseEntries leaves out the entry with this name and main adds the new text under it, so the
// finished archive holds it once.
constexpr const char* kMaterialEntry = "yvk_Quendilorovex.txt";
constexpr const char* kArchiveName = "yvk_Quendilorovex.dat";

// Returns 2 for a wrong command line; the branch for --help ignores that value and exits with 0.
int Usage() {
  std::cerr << "Użycie:\n"
               "  analogie-pack MATERIAŁ.txt [-o ARCHIWUM.dat] [--base ARCHIWUM.dat]\n"
               "  analogie-pack --check MATERIAŁ.txt\n"
               "\n"
               "  -o ARCHIWUM.dat     archiwum do zapisania (domyślnie MATERIAŁ.dat obok tekstu)\n"
               "  --base ARCHIWUM.dat archiwum, z którego pochodzą dźwięki i obrazki\n"
               "                      (domyślnie zainstalowane archiwum ćwiczenia)\n"
               "  --check             tylko sprawdza tekst, niczego nie zapisuje\n";
  return 2;
}

// Gives nothing for a missing path, a folder or a read error. An empty file is a result of its
// own, an empty string, and goes on to the checks.
std::optional<std::string> ReadBytes(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The installed archive: beside this program's executable, where the exercise finds it too.
fs::path DefaultBase() {
  std::error_code error;
  // On Linux this link leads to the running program's file. If it cannot be read, the bare name is
  // used, which means the current directory.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path(kArchiveName) : self.parent_path() / kArchiveName;
}

// The entries of the base archive but its material and the material's kinds, as the packer
// takes them.
std::vector<ManifestEntry> BaseEntries(const fs::path& base, const std::string& bytes) {
  std::vector<ManifestEntry> entries;
  const std::string kindsEntry = LowerCase(KindsEntryName(kMaterialEntry));
  for (const ArchiveRecord& record : ReadDirectory(bytes)) {
    const std::string name = LowerCase(record.name);
    if (name == LowerCase(kMaterialEntry) || name == kindsEntry) continue;
    if (record.offset < 0 || record.size < 0 ||
        static_cast<uint64_t>(record.offset) + static_cast<uint64_t>(record.size) > bytes.size())
      throw PackError("wpis „" + Cp1250ToUtf8(record.name) + "” wychodzi poza koniec pliku");
    ManifestEntry entry;
    entry.name = Cp1250ToUtf8(record.name);
    entry.type = record.type;
    entry.where = base.string();
    entry.given = true;
    entry.bytes =
        bytes.substr(static_cast<size_t>(record.offset), static_cast<size_t>(record.size));
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  bool check = false;
  std::string text;
  std::string output;
  std::string base;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--check") {
      check = true;
    } else if ((a == "-o" || a == "--base") && i + 1 < args.size()) {
      (a == "-o" ? output : base) = args[++i];
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] != '-' && text.empty()) {
      text = a;
    } else {
      std::cerr << "analogie-pack: nieznana opcja albo nadmiarowy argument: " << a << "\n";
      return Usage();
    }
  }
  if (text.empty() || (check && (!output.empty() || !base.empty()))) return Usage();

  const std::optional<std::string> material = ReadBytes(text);
  if (!material) {
    std::cerr << "analogie-pack: nie można odczytać pliku " << text << "\n";
    return 1;
  }
  MaterialSummary summary;
  std::vector<MaterialProblem> problems = CheckMaterial(*material, summary);
  std::stable_sort(
      problems.begin(), problems.end(),
      [](const MaterialProblem& a, const MaterialProblem& b) { return a.line < b.line; });
  for (const MaterialProblem& problem : problems)
    std::cerr << "analogie-pack: " << text << ", " << FormatProblem(problem) << "\n";
  if (!problems.empty()) {
    std::cerr << "analogie-pack: " << text << ": błędy: " << problems.size()
              << (check ? "" : "; archiwum nie zostało zapisane") << "\n";
    return 1;
  }
  if (check) {
    std::cout << "analogie-pack: " << text << ": tekst poprawny (poziomy: " << summary.levels
              << ", zadania: " << summary.tasks << ")\n";
    return 0;
  }

  const fs::path basePath = base.empty() ? DefaultBase() : fs::path(base);
  const fs::path outPath =
      output.empty() ? fs::path(text).replace_extension(".dat") : fs::path(output);
  try {
    const std::optional<std::string> baseBytes = ReadBytes(basePath);
    if (!baseBytes) {
      std::cerr << "analogie-pack: nie można odczytać archiwum " << basePath.string()
                << ", z którego pochodzą dźwięki i obrazki (podaj je: --base ARCHIWUM.dat)\n";
      return 1;
    }
    std::error_code same;
    if (fs::equivalent(outPath, basePath, same)) {
      std::cerr << "analogie-pack: archiwum " << outPath.string()
                << " jest archiwum wzorcowym; podaj inne: -o ARCHIWUM.dat\n";
      return 1;
    }
    // The text as checked: its kind marks go into an entry of their own.
    ManifestEntry materialEntry;
    materialEntry.name = kMaterialEntry;
    materialEntry.material = true;
    materialEntry.source = text;
    materialEntry.where = text;
    materialEntry.given = true;
    materialEntry.bytes = *material;
    std::vector<ManifestEntry> entries{materialEntry};
    std::vector<ManifestEntry> others = BaseEntries(basePath, *baseBytes);
    entries.insert(entries.end(), others.begin(), others.end());
    const std::string archive = BuildArchive(entries);
    WriteArchiveFile(outPath, archive);
    std::cout << "analogie-pack: " << outPath.string() << ": poziomy: " << summary.levels
              << ", zadania: " << summary.tasks << ", wpisy: " << entries.size()
              << "; trening z tym archiwum: analogie --archive " << outPath.string() << "\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "analogie-pack: archiwum nie zostało zapisane: " << error.what() << "\n";
    return 1;
  }
}
