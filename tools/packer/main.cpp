// packer -o ARCHIVE MANIFEST...   builds a resource archive from one or more manifests
// packer --list ARCHIVE           prints an archive's directory (names in UTF-8)

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Packer.h"
#include "base/Cp1250.h"

namespace {

// Exit status 2 stands for a wrong command line, 1 for a run that failed.
int Usage() {
  std::cerr << "usage: packer -o ARCHIVE MANIFEST...\n       packer --list ARCHIVE\n";
  return 2;
}

// Errors leave as PackError and are reported by main.
int List(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackError("cannot read " + path.string());
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const ArchiveRecord& record : ReadDirectory(bytes)) {
    // Only the low byte of the type counts, so the rest is masked off.
    std::cout << record.offset << '\t' << record.size << '\t' << (record.type & 0xFF) << '\t'
              << Cp1250ToUtf8(record.name) << '\n';
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "--list") return List(args[1]);
    if (args.size() < 3 || args[0] != "-o") return Usage();
    std::vector<ManifestEntry> entries;
    // The manifests are joined in command-line order into a single list, so BuildArchive also
    // finds a name repeated between two of them.
    for (size_t i = 2; i < args.size(); ++i) {
      std::vector<ManifestEntry> more = ReadManifest(args[i]);
      entries.insert(entries.end(), more.begin(), more.end());
    }
    // The archive is complete in memory before the target is touched; a bad entry therefore leaves
    // an existing archive as it was.
    const std::string archive = BuildArchive(entries);
    WriteArchiveFile(args[1], archive);
    std::cout << "packer: " << args[1] << ": " << entries.size() << " entries, " << archive.size()
              << " bytes\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "packer: " << error.what() << '\n';
    return 1;
  }
}
