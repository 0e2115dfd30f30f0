// The faces remembered between runs: read back only while nothing they were found from has
// changed, never from a damaged file or one another user could have written, and kept in the
// user's own cache folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/Files.h"
#include "ui/FaceCache.h"

namespace {

namespace fs = std::filesystem;

std::string Fresh(const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("face-cache-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A face file, a configuration file, a font folder and a path that does not exist, and what
// was found in them.
struct Inputs {
  explicit Inputs(const std::string& name) : dir(Fresh(name)) {
    Write(font, "not really a font");
    Write(config, "<fontconfig/>");
    fs::create_directories(folder);
    found.faces[{"Arial", false, false}] = {font, 0, false, false};
    found.faces[{"Arial", true, true}] = {font, 2, true, true};
    found.faces[{"Nothing", false, false}] = {};  // a family nothing was found for
    found.heights[{font, 0, 12, 0}] = 19;
    found.heights[{font, 2, 40, 5}] = 61;
    found.widths[{font, 0, 12, 0, "Dalej."}] = {57, true};
    found.widths[{font, 2, 40, 5, "MIN\xA5\xA3 CZAS"}] = {412, false};
    for (const std::string& path : {font, config, folder, missing})
      found.watched[path] = platform::StampOf(path);
  }
  ~Inputs() { fs::remove_all(dir); }
  bool Save() const { return fonts::SaveFaceCache(cache, "ctx", found); }

  std::string dir;
  std::string font = dir + "/face.ttf";
  std::string config = dir + "/fonts.conf";
  std::string folder = dir + "/fonts";
  std::string missing = dir + "/user.conf";
  std::string cache = dir + "/cache";
  fonts::Remembered found;
};

TEST(FaceCache, ReadsBackWhatWasFoundWhileNothingChanged) {
  Inputs in("round-trip");
  ASSERT_TRUE(in.Save());
  fonts::Remembered read;
  ASSERT_TRUE(fonts::LoadFaceCache(in.cache, "ctx", read));
  ASSERT_EQ(read.faces.size(), in.found.faces.size());
  for (const auto& [key, face] : in.found.faces) {
    const fonts::FaceFile& got = read.faces.at(key);
    EXPECT_EQ(got.file, face.file);
    EXPECT_EQ(got.index, face.index);
    EXPECT_EQ(got.syntheticBold, face.syntheticBold);
    EXPECT_EQ(got.syntheticItalic, face.syntheticItalic);
  }
  EXPECT_EQ(read.heights, in.found.heights);
  ASSERT_EQ(read.widths.size(), in.found.widths.size());
  for (const auto& [key, width] : in.found.widths)
    EXPECT_EQ(read.widths.at(key).width, width.width);
  EXPECT_EQ(read.watched, in.found.watched);
  // Only the user may read or write it (on Windows, the rights of the user's own folder say so,
  // not a mode).
#ifndef _WIN32
  struct stat st {};
  ASSERT_EQ(stat(in.cache.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
}

// Any change to what the answers were found from, and they are found again: also a change
// made after the paths were first looked at and before the file was written (while the
// program ran).
TEST(FaceCache, IsStaleOnceAnythingItWatchesChanges) {
  struct Case {
    const char* what;
    std::function<void(const Inputs&)> change;
    bool beforeSaving = false;
    std::string context = "ctx";
  };
  const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  const std::vector<Case> cases = {
      {"a face file rewritten", [](const Inputs& in) { Write(in.font, "another font!"); }},
      {"a face file of the same size put in its place",
       [](const Inputs& in) {
         Write(in.dir + "/copy", "not really a font");
         fs::rename(in.dir + "/copy", in.font);
       }},
      {"a configuration file touched",
       [&](const Inputs& in) { utimensat(AT_FDCWD, in.config.c_str(), past, 0); }},
      {"a configuration file removed", [](const Inputs& in) { fs::remove(in.config); }},
      {"a font added to a font folder",
       [](const Inputs& in) { Write(in.folder + "/new.ttf", "x"); }},
      {"a user's configuration made", [](const Inputs& in) { Write(in.missing, "<fontconfig/>"); }},
      {"a font added while the program ran",
       [](const Inputs& in) { Write(in.folder + "/new.ttf", "x"); }, true},
      {"another context (a language, a library, an environment)", [](const Inputs&) {}, false,
       "ctx2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Inputs in("stale");
    if (c.beforeSaving) c.change(in);
    ASSERT_TRUE(in.Save());
    if (!c.beforeSaving) c.change(in);
    fonts::Remembered read;
    read.faces[{"left", false, false}] = {};
    EXPECT_FALSE(fonts::LoadFaceCache(in.cache, c.context, read));
    EXPECT_TRUE(read.faces.empty() && read.heights.empty() && read.watched.empty());
  }
}

// A file cut short anywhere, or with any record spoilt, is not read; nor is one another user
// could have written.
TEST(FaceCache, RefusesADamagedOrSharedFile) {
  Inputs in("damaged");
  ASSERT_TRUE(in.Save());
  const std::string whole = Read(in.cache);
  fonts::Remembered read;
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    Write(in.cache, whole.substr(0, cut));
    chmod(in.cache.c_str(), 0600);
    ASSERT_FALSE(fonts::LoadFaceCache(in.cache, "ctx", read)) << "cut at " << cut;
  }
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = whole;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const std::vector<std::pair<const char*, std::string>> spoilt = {
      {"another format", replaced("analogie-faces 3", "analogie-faces 4")},
      {"a flag that is no flag", replaced("face\t0\t0\t0", "face\t2\t0\t0")},
      {"an index that is no number", replaced("face\t0\t0\t0", "face\t0\t0\tx")},
      {"a watched path's size that is no number", replaced("watch\t", "watch\tx")},
      {"a line height that is no number", replaced("\t19\t", "\t1x\t")},
      {"a negative line height", replaced("\t19\t", "\t-19\t")},
      {"a width that is no number", replaced("\t57\t", "\t5.7\t")},
      {"an unknown record",
       whole.substr(0, whole.rfind("end")) + "what\t1\n" + whole.substr(whole.rfind("end"))},
      {"a second context", replaced("context\tctx\n", "context\tctx\ncontext\tctx\n")},
      {"the count of lines wrong", replaced("end\t", "end\t1")},
      {"more after the end", whole + "face\t0\t0\t0\t0\t0\tX\tY\n"},
  };
  for (const auto& [what, text] : spoilt) {
    SCOPED_TRACE(what);
    Write(in.cache, text);
    chmod(in.cache.c_str(), 0600);
    EXPECT_FALSE(fonts::LoadFaceCache(in.cache, "ctx", read));
  }
  Write(in.cache, whole);
#ifndef _WIN32
  chmod(in.cache.c_str(), 0644);
  EXPECT_FALSE(fonts::LoadFaceCache(in.cache, "ctx", read)) << "a file others may read";
  chmod(in.cache.c_str(), 0600);
#endif
  EXPECT_TRUE(fonts::LoadFaceCache(in.cache, "ctx", read));
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// No more widths are written than the bound, those this run used first, and a text the file
// cannot hold is left out, not the file.
TEST(FaceCache, KeepsTheWidthsARunUsedWhenThereAreTooMany) {
  Inputs in("widths");
  in.found.widths.clear();
  for (size_t i = 0; i < 2 * fonts::kMaxRememberedWidths; ++i)
    in.found.widths[{in.font, 0, 10, 0, "text " + std::to_string(i)}] = {static_cast<int>(i),
                                                                         i % 2 == 0};
  in.found.widths[{in.font, 0, 10, 0, "a\ttab"}] = {3, true};
  ASSERT_TRUE(in.Save());
  fonts::Remembered read;
  ASSERT_TRUE(fonts::LoadFaceCache(in.cache, "ctx", read));
  EXPECT_EQ(read.widths.size(), fonts::kMaxRememberedWidths);
  for (const auto& [key, width] : read.widths) EXPECT_EQ(width.width % 2, 0) << std::get<4>(key);
  EXPECT_EQ(read.widths.count({in.font, 0, 10, 0, "a\ttab"}), 0u);
}

// The XDG folders are Linux's; on Windows the cache is under %LOCALAPPDATA%\\Analogie.
#ifndef _WIN32
TEST(FaceCache, LivesInTheUsersOwnCacheFolder) {
  const std::string dir = Fresh("folder");
  ScopedEnv home("HOME", dir.c_str());
  {
    ScopedEnv cache("XDG_CACHE_HOME", (dir + "/xdg").c_str());
    EXPECT_EQ(platform::CacheFolder(), dir + "/xdg/analogie");
    struct stat st {};
    ASSERT_EQ(stat((dir + "/xdg/analogie").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(fonts::FaceCachePath(), dir + "/xdg/analogie/fonts");
  }
  {
    // A relative XDG_CACHE_HOME is ignored, as the XDG rules ask.
    ScopedEnv cache("XDG_CACHE_HOME", "relative");
    EXPECT_EQ(platform::CacheFolder(), dir + "/.cache/analogie");
  }
  {
    // A folder others may write in holds no cache.
    ScopedEnv cache("XDG_CACHE_HOME", (dir + "/shared").c_str());
    fs::create_directories(dir + "/shared/analogie");
    chmod((dir + "/shared/analogie").c_str(), 0777);
    EXPECT_EQ(platform::CacheFolder(), "");
    EXPECT_EQ(fonts::FaceCachePath(), "");
  }
  fs::remove_all(dir);
}
#endif

}  // namespace
