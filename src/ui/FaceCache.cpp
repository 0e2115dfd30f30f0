#include "ui/FaceCache.h"

#include <charconv>
#include <initializer_list>
#include <string_view>

#include "platform/Files.h"

namespace fonts {
namespace {

// The file, one record a line, fields parted by tabs (a path may hold spaces):
//
//   analogie-faces 2
//   context <the lookup's context>
//   watch <device> <inode> <size> <modified ns> <changed ns> <path>     (or: watch - <path>)
//   face <bold> <italic> <index> <synthetic bold> <synthetic italic> <family> <file>
//   height <index> <size> <style bits> <line height> <file>
//   width <index> <size> <style bits> <width> <file> <text>
//   end <number of lines before this one>
//
// The last line tells a whole file from one cut short.
constexpr std::string_view kHeader = "analogie-faces 3";

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

template <class T>
bool Number(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end;
}

bool Flag(std::string_view text, bool& value) {
  if (text != "0" && text != "1") return false;
  value = text == "1";
  return true;
}

// One record: its fields parted by tabs, and the line's end.
void AppendRecord(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) out += '\t';
    out += field;
    first = false;
  }
  out += '\n';
}

bool Writable(const std::string& text) { return text.find_first_of("\t\n\r") == std::string::npos; }

void AppendStamp(std::string& out, const std::string& path, const platform::FileStamp& s) {
  if (!s.exists) {
    AppendRecord(out, {"watch", "-", path});
    return;
  }
  AppendRecord(out,
               {"watch", std::to_string(s.device), std::to_string(s.inode), std::to_string(s.size),
                std::to_string(s.modifiedNs), std::to_string(s.changedNs), path});
}

// A watch line's path and stamp, when the path is as it was when the line was written.
bool Unchanged(const std::vector<std::string_view>& f, Remembered& into) {
  platform::FileStamp then;
  std::string path;
  if (f.size() == 3 && f[1] == "-") {
    path = std::string(f[2]);
  } else {
    then.exists = true;
    if (f.size() != 7 || !Number(f[1], then.device) || !Number(f[2], then.inode) ||
        !Number(f[3], then.size) || !Number(f[4], then.modifiedNs) || !Number(f[5], then.changedNs))
      return false;
    path = std::string(f[6]);
  }
  if (!(platform::StampOf(path) == then)) return false;
  return into.watched.emplace(std::move(path), then).second;
}

bool ReadWidth(const std::vector<std::string_view>& f, WidthMap& widths) {
  int index = 0;
  int size = 0;
  unsigned style = 0;
  RememberedWidth width;
  if (f.size() != 7 || !Number(f[1], index) || !Number(f[2], size) || !Number(f[3], style) ||
      !Number(f[4], width.width) || width.width < 0 || f[6].empty())
    return false;
  return widths.emplace(WidthKey{std::string(f[5]), index, size, style, std::string(f[6])}, width)
      .second;
}

bool ReadHeight(const std::vector<std::string_view>& f, HeightMap& heights) {
  int index = 0;
  int size = 0;
  unsigned style = 0;
  int height = 0;
  if (f.size() != 6 || !Number(f[1], index) || !Number(f[2], size) || !Number(f[3], style) ||
      !Number(f[4], height) || height < 0)
    return false;
  return heights.emplace(HeightKey{std::string(f[5]), index, size, style}, height).second;
}

bool ReadFace(const std::vector<std::string_view>& f, FaceMap& faces) {
  bool bold = false;
  bool italic = false;
  FaceFile face;
  if (f.size() != 8 || !Flag(f[1], bold) || !Flag(f[2], italic) || !Number(f[3], face.index) ||
      !Flag(f[4], face.syntheticBold) || !Flag(f[5], face.syntheticItalic))
    return false;
  face.file = std::string(f[7]);
  return faces.emplace(FaceKey{std::string(f[6]), bold, italic}, face).second;
}

}  // namespace

std::string FaceCachePath() {
  const std::string folder = platform::CacheFolder();
  return folder.empty() ? std::string() : folder + "/fonts";
}

bool LoadFaceCache(const std::string& path, const std::string& context, Remembered& remembered) {
  remembered = {};
  std::string bytes;
  if (path.empty() || !platform::ReadOwnerOnlyFile(path, bytes)) return false;
  std::string_view rest = bytes;
  Remembered read;
  size_t lines = 0;
  bool ended = false;
  bool contextSeen = false;
  while (!rest.empty() && !ended) {
    const size_t newline = rest.find('\n');
    if (newline == std::string_view::npos) return false;
    const std::string_view line = rest.substr(0, newline);
    rest.remove_prefix(newline + 1);
    const std::vector<std::string_view> f = Fields(line);
    if (lines == 0) {
      if (line != kHeader) return false;
    } else if (f[0] == "context") {
      if (contextSeen || line != "context\t" + context) return false;
      contextSeen = true;
    } else if (f[0] == "watch") {
      if (!Unchanged(f, read)) return false;
    } else if (f[0] == "face") {
      if (!ReadFace(f, read.faces)) return false;
    } else if (f[0] == "height") {
      if (!ReadHeight(f, read.heights)) return false;
    } else if (f[0] == "width") {
      if (!ReadWidth(f, read.widths)) return false;
    } else if (f[0] == "end") {
      size_t counted = 0;
      if (f.size() != 2 || !Number(f[1], counted) || counted != lines) return false;
      ended = true;
    } else {
      return false;
    }
    ++lines;
  }
  if (!ended || !rest.empty() || !contextSeen) return false;
  remembered = std::move(read);
  return true;
}

bool SaveFaceCache(const std::string& path, const std::string& context,
                   const Remembered& remembered) {
  if (path.empty() || !Writable(context)) return false;
  std::string out;
  AppendRecord(out, {kHeader});
  AppendRecord(out, {"context", context});
  size_t lines = 2;
  for (const auto& [p, stamp] : remembered.watched) {
    if (!Writable(p)) return false;
    AppendStamp(out, p, stamp);
    ++lines;
  }
  for (const auto& [key, face] : remembered.faces) {
    const auto& [family, bold, italic] = key;
    if (!Writable(family) || !Writable(face.file)) return false;
    AppendRecord(out, {"face", std::to_string(bold), std::to_string(italic),
                       std::to_string(face.index), std::to_string(face.syntheticBold),
                       std::to_string(face.syntheticItalic), family, face.file});
    ++lines;
  }
  for (const auto& [key, height] : remembered.heights) {
    const auto& [file, index, size, style] = key;
    if (!Writable(file)) return false;
    AppendRecord(out, {"height", std::to_string(index), std::to_string(size), std::to_string(style),
                       std::to_string(height), file});
    ++lines;
  }
  // Those this run used first, then the others, as many as the bound takes.
  size_t widths = 0;
  for (const bool used : {true, false}) {
    for (const auto& [key, width] : remembered.widths) {
      const auto& [file, index, size, style, text] = key;
      if (width.used != used || widths == kMaxRememberedWidths || !Writable(file) ||
          !Writable(text) || text.empty())
        continue;
      AppendRecord(out, {"width", std::to_string(index), std::to_string(size),
                         std::to_string(style), std::to_string(width.width), file, text});
      ++lines;
      ++widths;
    }
  }
  AppendRecord(out, {"end", std::to_string(lines)});
  return platform::ReplaceOwnerOnlyFile(path, out);
}

}  // namespace fonts
