#include "Packer.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

#include "MaterialCheck.h"
#include "base/Cp1250.h"

namespace {

constexpr std::string_view kMaterialType = "material";

// CR is included, so the lines of a manifest with CR LF ends lose it in Trim; getline has already
// taken the LF.
constexpr std::string_view kWhiteSpace = " \t\r\v\f";

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

// Splits off the first white-space separated field of `text`.
std::string_view TakeField(std::string_view& text) {
  text = Trim(text);
  // With no white space left, find_first_of gives npos and the field is all that remains. An empty
  // text gives an empty field, which ReadManifest tests for.
  const size_t end = std::min(text.find_first_of(kWhiteSpace), text.size());
  const std::string_view field = text.substr(0, end);
  text.remove_prefix(end);
  return field;
}

// A known name wins; anything else must be a decimal number.
int ParseType(std::string_view word, const std::string& where) {
  static const std::map<std::string_view, int> kNames = {{"text", kEntryText},
                                                         {"jpeg", kEntryJpeg},
                                                         {"wave", kEntryWave},
                                                         {"bitmap", kEntryBitmap},
                                                         {"auto", kEntryByExtension}};
  if (const auto it = kNames.find(word); it != kNames.end()) return it->second;
  int value = 0;
  for (const char c : word) {
    // Testing the value before the next digit is added keeps it at 2559 or less, so a long row of
    // digits cannot overflow. "256" leaves the loop as 256 and is refused below, while "2560" is
    // refused here at its last digit.
    if (c < '0' || c > '9' || value > 255) {
      throw PackError(where + ": unknown type \"" + std::string(word) + "\"");
    }
    value = value * 10 + (c - '0');
  }
  if (word.empty() || value > 255) {
    throw PackError(where + ": type \"" + std::string(word) + "\" is not 0..255");
  }
  return value;
}

// Windows-1250 has no byte for many characters; the converter turns them into '?'. Converting
// back shows whether anything was lost, so a text never ships with silent question marks.
std::string ToCp1250Exactly(std::string_view utf8, const std::string& what) {
  std::string converted = Utf8ToCp1250(utf8);
  if (Cp1250ToUtf8(converted) != utf8) {
    throw PackError(what + " holds characters that Windows-1250 cannot represent");
  }
  return converted;
}

bool IsTextEntry(const ManifestEntry& entry) {
  if (entry.type == kEntryText) return true;
  if (entry.type != kEntryByExtension) return false;
  const std::string lower = LowerCase(Utf8ToCp1250(entry.name));
  // The length is tested first because size() - 4 would wrap round for a shorter name. The name
  // was lower-cased, so ".TXT" counts too.
  return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".txt") == 0;
}

// Entries that bring their own bytes never touch the disk. Files are opened in binary mode so that
// pictures and sounds arrive unchanged.
std::string ReadSource(const ManifestEntry& entry) {
  if (entry.given) return entry.bytes;
  std::ifstream in(entry.source, std::ios::binary);
  if (!in) throw PackError(entry.where + ": cannot read " + entry.source.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw PackError(entry.where + ": error reading " + entry.source.string());
  return bytes;
}

// A material entry as the two entries it is packed into, both ready in Windows-1250.
std::vector<ManifestEntry> MaterialEntriesOf(const ManifestEntry& entry) {
  MaterialSummary summary;
  MaterialEntries made;
  const std::vector<MaterialProblem> problems = CheckMaterial(ReadSource(entry), summary, made);
  if (!problems.empty()) {
    std::string message;
    for (const MaterialProblem& problem : problems) {
      message += (message.empty() ? "" : "\n") + entry.where + ": " + entry.source.string() + ", " +
                 FormatProblem(problem);
    }
    throw PackError(message);
  }
  ManifestEntry text = entry;
  text.material = false;
  text.type = kEntryText;
  text.given = true;
  text.bytes = std::move(made.text);
  ManifestEntry kinds = text;
  kinds.name = KindsEntryName(entry.name);
  kinds.bytes = std::move(made.kinds);
  return {std::move(text), std::move(kinds)};
}

// Writes the lowest byte first: 300 becomes 2C 01 00 00. The value is cut to 32 bits without a
// test, so BuildArchive has to check the range of offsets and sizes beforehand.
void PutInt32(std::string& out, int64_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(bits >> shift));
}

// Reads from the highest byte down. The cast to unsigned char keeps a byte of 0x80 or more from
// spreading its sign over the other bits. There is no bounds check here; ReadDirectory calls
// `need` first.
int32_t GetInt32(const std::string& in, size_t at) {
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = bits << 8 | static_cast<unsigned char>(in[at + i]);
  return static_cast<int32_t>(bits);
}

}  // namespace

std::vector<ManifestEntry> ReadManifest(const std::filesystem::path& manifest) {
  std::ifstream in(manifest);
  if (!in) throw PackError("cannot read manifest " + manifest.string());
  const std::filesystem::path folder = manifest.parent_path();
  std::vector<ManifestEntry> entries;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string_view rest = Trim(line);
    if (rest.empty() || rest.front() == '#') continue;
    ManifestEntry entry;
    entry.where = manifest.string() + ":" + std::to_string(number);
    const std::string_view type = TakeField(rest);
    entry.material = type == kMaterialType;
    entry.type = entry.material ? kEntryText : ParseType(type, entry.where);
    const std::string_view source = TakeField(rest);
    entry.name = std::string(Trim(rest));
    if (source.empty() || entry.name.empty()) {
      throw PackError(entry.where + ": expected TYPE SOURCE ENTRY-NAME");
    }
    entry.source = folder / std::filesystem::path(std::string(source));
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string KindsEntryName(const std::string& materialName) {
  std::string stem = materialName;
  if (stem.size() >= 4 && LowerCase(stem.substr(stem.size() - 4)) == ".txt") {
    stem.resize(stem.size() - 4);
  }
  return stem + "_kinds.txt";
}

std::string BuildArchive(const std::vector<ManifestEntry>& manifestEntries) {
  std::vector<ManifestEntry> entries;
  for (const ManifestEntry& entry : manifestEntries) {
    if (!entry.material) {
      entries.push_back(entry);
      continue;
    }
    for (ManifestEntry& made : MaterialEntriesOf(entry)) entries.push_back(std::move(made));
  }
  std::vector<std::string> names;
  std::map<std::string, std::string> seen;  // lower-cased name -> where it was first given
  int64_t directorySize = 4;
  for (const ManifestEntry& entry : entries) {
    std::string name = ToCp1250Exactly(entry.name, entry.where + ": the entry name");
    if (name.find('\0') != std::string::npos) {
      throw PackError(entry.where + ": the entry name holds a NUL byte");
    }
    // The reader finds entries by their lower-cased names, so two names differing only in
    // letter case would hide one another.
    const auto [it, fresh] = seen.emplace(LowerCase(name), entry.where);
    if (!fresh) {
      throw PackError(entry.where + ": entry \"" + entry.name + "\" repeats " + it->second);
    }
    directorySize += 4 + static_cast<int64_t>(name.size()) + 1 + 12;
    names.push_back(std::move(name));
  }
  if (directorySize > static_cast<int64_t>(kDirectoryReadLimit)) {
    throw PackError("the directory takes " + std::to_string(directorySize) +
                    " bytes; the reader reads only the first " +
                    std::to_string(kDirectoryReadLimit));
  }

  std::vector<std::string> data;
  int64_t offset = directorySize;
  for (const ManifestEntry& entry : entries) {
    std::string bytes = ReadSource(entry);
    if (IsTextEntry(entry) && !entry.given) {
      constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
      std::string_view text = bytes;
      if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
      }
      // The material reader splits lines at LF only: a text whose
      // lines end in CR alone would load as one long line that holds no task.
      for (size_t cr = text.find('\r'); cr != std::string_view::npos;
           cr = text.find('\r', cr + 1)) {
        if (cr + 1 == text.size() || text[cr + 1] != '\n') {
          throw PackError(entry.where + ": " + entry.source.string() +
                          " has a line that ends in a carriage return alone (byte " +
                          std::to_string(cr) + "); save it with LF or CR LF line ends");
        }
      }
      bytes = ToCp1250Exactly(text, entry.where + ": " + entry.source.string());
    }
    offset += static_cast<int64_t>(bytes.size());
    if (offset > std::numeric_limits<int32_t>::max()) {
      throw PackError(entry.where + ": the archive would pass 2 GiB, which offsets cannot reach");
    }
    data.push_back(std::move(bytes));
  }

  std::string out;
  PutInt32(out, static_cast<int64_t>(entries.size()));
  offset = directorySize;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int64_t recordLength = 4 + static_cast<int64_t>(names[i].size()) + 1 + 12;
    PutInt32(out, recordLength);
    out += names[i];
    out.push_back('\0');
    PutInt32(out, offset);
    PutInt32(out, static_cast<int64_t>(data[i].size()));
    PutInt32(out, entries[i].type);
    offset += static_cast<int64_t>(data[i].size());
  }
  for (const std::string& bytes : data) out += bytes;
  return out;
}

void WriteArchiveFile(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary file lies in the target's own folder, so the rename stays within one file
  // system. The inner block closes the stream before the renaming.
  const std::filesystem::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is noticed here too, as the stream is then already in a
    // failed state.
    if (!out.flush()) throw PackError("cannot write " + partial.string());
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) {
    // Passing an error code keeps a failed removal from throwing in place of the PackError below.
    std::filesystem::remove(partial, error);
    throw PackError("cannot write " + path.string());
  }
}

// Offsets and sizes are returned as stored, without comparing them to the archive's length; a
// caller that follows them must do so itself.
std::vector<ArchiveRecord> ReadDirectory(const std::string& archive) {
  auto need = [&](size_t at, size_t count) {
    if (at + count > archive.size()) throw PackError("the directory runs past the file's end");
  };
  need(0, 4);
  const int32_t count = GetInt32(archive, 0);
  if (count < 0) throw PackError("negative entry count");
  std::vector<ArchiveRecord> records;
  size_t at = 4;
  for (int32_t i = 0; i < count; ++i) {
    ArchiveRecord record;
    need(at, 4);
    // Kept for the caller only. The next record is found through the NUL after the name and the 12
    // bytes that follow it, not through this length.
    record.recordLength = GetInt32(archive, at);
    at += 4;
    const size_t end = archive.find('\0', at);
    if (end == std::string::npos) throw PackError("the directory runs past the file's end");
    record.name = archive.substr(at, end - at);
    at = end + 1;
    need(at, 12);
    record.offset = GetInt32(archive, at);
    record.size = GetInt32(archive, at + 4);
    record.type = GetInt32(archive, at + 8);
    at += 12;
    records.push_back(std::move(record));
  }
  return records;
}
