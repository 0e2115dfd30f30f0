// The resource archive reader: lookups by name, entry bytes as streams, sounds from memory,
// and archives that are damaged or hostile. Archives are built byte by byte in the tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "material/Resdatfile.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "support/FakeClock.h"
#include "ui/Image.h"

namespace {

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, const std::string& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Builds archive bytes: the count, the directory, then the entries' data in order. An entry
// may override its stored offset or size to describe a damaged archive.
struct ArchiveBuilder {
  struct Entry {
    std::string name;  // Windows-1250
    std::string data;
    int32_t type;
    int64_t offset = -1;  // -1: where the data really lies
    int64_t size = -1;    // -1: the data's length
  };
  std::vector<Entry> entries;

  ArchiveBuilder& Add(const std::string& name, const std::string& data, int32_t type = 255) {
    entries.push_back({name, data, type});
    return *this;
  }
  ArchiveBuilder& AddRaw(const std::string& name, int64_t offset, int64_t size) {
    entries.push_back({name, "", 255, offset, size});
    return *this;
  }

  std::vector<uint8_t> Bytes() const {
    size_t directoryEnd = 4;
    for (const Entry& e : entries) directoryEnd += 4 + e.name.size() + 1 + 12;
    std::vector<uint8_t> out;
    PutInt32(out, static_cast<int32_t>(entries.size()));
    size_t dataAt = directoryEnd;
    for (const Entry& e : entries) {
      PutInt32(out, static_cast<int32_t>(4 + e.name.size() + 1 + 12));  // reserved
      PutBytes(out, e.name);
      out.push_back(0);
      PutInt32(out, static_cast<int32_t>(e.offset >= 0 ? e.offset : int64_t(dataAt)));
      PutInt32(out, static_cast<int32_t>(e.size != -1 ? e.size : int64_t(e.data.size())));
      PutInt32(out, e.type);
      dataAt += e.data.size();
    }
    for (const Entry& e : entries) PutBytes(out, e.data);
    return out;
  }
};

// A file in the test's temporary folder, removed at the end of the test.
class TempFile {
 public:
  explicit TempFile(const std::vector<uint8_t>& bytes) {
    static int counter = 0;
    path_ = testing::TempDir() + "archive_test_" + std::to_string(::getpid()) + "_" +
            std::to_string(counter++) + ".dat";
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string ReadAll(memistream& m) {
  std::string text;
  char c;
  while (m.stream.get(c)) text.push_back(c);
  return text;
}

std::string EntryText(RESDATFILE& archive, const std::string& name) {
  memistream m(archive, name, false);
  return ReadAll(m);
}

TEST(ResdatfileLookup, FindsNamesWhateverTheirCaseAndOrdersBytesUnsigned) {
  // Names with Polish letters (bytes above 0x7F), names that are prefixes of others and names
  // in folders: every one must be found by the binary search, in any case of its letters.
  ArchiveBuilder builder;
  builder.Add("std\\_głośnik.bmp"_w, "speaker")
      .Add("Proszę wybrać właściwe wyrażenie.wav"_w, "instruction")
      .Add("a", "one")
      .Add("a.txt", "two")
      .Add("ab", "three")
      .Add("żaba"_w, "frog")
      .Add("Łódź"_w, "boat")
      .Add("std\\clock_0_00.bmp", "clock")
      .Add("_ping_dobrze.wav", "ping");
  TempFile file(builder.Bytes());
  RESDATFILE archive(file.Path());
  ASSERT_EQ(archive.status, 0);
  ASSERT_EQ(archive.entries.size(), 9u);
  EXPECT_TRUE(archive.directoryComplete);

  for (size_t i = 1; i < archive.entries.size(); ++i) {
    EXPECT_LT(archive.entries[i - 1].name, archive.entries[i].name);
  }
  EXPECT_EQ(archive.entries.back().name, "żaba"_w);  // 0xBF sorts after ASCII

  struct Case {
    std::string query;
    std::string content;  // empty: not found
  };
  const Case cases[] = {
      {"STD\\_GŁOŚNIK.BMP"_w, "speaker"},
      {"std\\_głośnik.bmp"_w, "speaker"},
      {"proszę wybrać WŁAŚCIWE wyrażenie.WAV"_w, "instruction"},
      {"A", "one"},
      {"a.TXT", "two"},
      {"AB", "three"},
      {"ŻABA"_w, "frog"},
      {"łÓDŹ"_w, "boat"},
      {"STD\\Clock_0_00.bmp", "clock"},
      {"_ping_dobrze.wav", "ping"},
      {"std\\_glosnik.bmp", ""},  // Polish letters are not folded to ASCII
      {"std/_głośnik.bmp"_w, ""},
      {"a.tx", ""},
      {"", ""},
      {"zzz", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Cp1250ToUtf8(c.query));
    int index = archive.FindEntry(c.query);
    if (c.content.empty()) {
      EXPECT_EQ(index, -1);
      EXPECT_EQ(archive.PlayWave(c.query, SND_SYNC, false), -1);
    } else {
      ASSERT_GE(index, 0);
      EXPECT_EQ(EntryText(archive, c.query), c.content);
    }
  }
}

TEST(ResdatfileLookup, TypeComesFromTheExtensionOnlyWhenStoredAs255) {
  struct Case {
    std::string name;
    int32_t stored;
    uint8_t expected;
  };
  const Case cases[] = {
      {"material.TXT", 255, kEntryText},
      {"photo.jpeg", 255, kEntryJpeg},
      {"photo.JPG", 255, kEntryJpeg},
      {"minął czas.wav"_w, 255, kEntryWave},
      {"std\\clock_3_1f.bmp", 255, kEntryBitmap},
      {"noextension", 255, kEntryByExtension},
      {"archive.tar.gz", 255, kEntryByExtension},
      {"sound.wave", 255, kEntryByExtension},
      {"folder.bmp\\plain", 255, kEntryByExtension},  // the dot is in a folder, not the name
      {"text.txt", 2, kEntryJpeg},                    // a stored type is kept as it is
      {"high.bin", 0x7103, 3},                        // only the low byte counts
      {"high.txt", 0x12FF, kEntryText},               // low byte 255: by the extension
  };
  ArchiveBuilder builder;
  for (const Case& c : cases) builder.Add(c.name, "x", c.stored);
  TempFile file(builder.Bytes());
  RESDATFILE archive(file.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int index = archive.FindEntry(c.name);
    ASSERT_GE(index, 0);
    EXPECT_EQ(archive.entries[static_cast<size_t>(index)].type, c.expected);
  }
}

TEST(ResdatfileStream, CoversExactlyTheEntryBytes) {
  const std::string material = "POZIOM\nwyrażenie - odp;<ca>dwa;trzy;cztery\n"_w;
  const std::string binary("a\0b\r\n\xff", 6);
  ArchiveBuilder builder;
  builder.Add("yvk_Quendilorovex.txt", material, 1).Add("bin", binary, 1).Add("empty.txt", "", 1);
  TempFile file(builder.Bytes());
  RESDATFILE archive(file.Path());

  memistream text(archive, "YVK_Quendilorovex.txt", false);
  EXPECT_EQ(text.size, static_cast<int32_t>(material.size()));
  EXPECT_EQ(text.buffer.size(), material.size());  // no NUL added behind the entry
  std::string line;
  ASSERT_TRUE(std::getline(text.stream, line));
  EXPECT_EQ(line, "POZIOM");
  ASSERT_TRUE(std::getline(text.stream, line));
  EXPECT_EQ(line, "wyrażenie - odp;<ca>dwa;trzy;cztery"_w);
  EXPECT_FALSE(std::getline(text.stream, line));
  EXPECT_TRUE(text.stream.eof());

  EXPECT_EQ(EntryText(archive, "bin"), binary);

  memistream empty(archive, "empty.txt", false);
  EXPECT_EQ(empty.size, 0);
  EXPECT_EQ(empty.stream.peek(), std::char_traits<char>::eof());

  memistream missing(archive, "nothing.txt", false);
  EXPECT_EQ(missing.size, 1);
  EXPECT_EQ(ReadAll(missing), std::string(1, '\0'));
  EXPECT_TRUE(missing.stream.eof());

  // The stream can be rewound, as a string stream can.
  memistream again(archive, "bin", false);
  ReadAll(again);
  again.stream.clear();
  again.stream.seekg(2);
  EXPECT_EQ(again.stream.get(), 'b');
}

TEST(ResdatfileStream, EveryReadSeeksFirstAndTheFileStaysOpen) {
  ArchiveBuilder builder;
  builder.Add("first", "1111").Add("second", "22").Add("third", "333333");
  TempFile file(builder.Bytes());
  RESDATFILE archive(file.Path());
  // The reader holds the file open, so the entries are still there once its name is gone.
  std::remove(file.Path().c_str());
  EXPECT_EQ(EntryText(archive, "third"), "333333");
  EXPECT_EQ(EntryText(archive, "first"), "1111");
  EXPECT_EQ(EntryText(archive, "third"), "333333");
  EXPECT_EQ(EntryText(archive, "second"), "22");
}

TEST(ResdatfileStream, ReadsADiskFileWithANulBehindIt) {
  TempFile file({'a', 'b', 'c'});
  RESDATFILE none("/nonexistent/yvk_Quendilorovex.dat");
  memistream m(none, file.Path(), true);
  EXPECT_EQ(m.size, 3);
  ASSERT_EQ(m.buffer.size(), 4u);
  EXPECT_EQ(m.buffer[3], '\0');
  EXPECT_EQ(ReadAll(m), "abc");

  memistream missing(none, "/nonexistent/file.txt", true);
  EXPECT_EQ(missing.size, 1);
  EXPECT_EQ(ReadAll(missing), std::string(1, '\0'));
}

TEST(ResdatfileOpening, MissingAndEmptyArchivesFindNothing) {
  RESDATFILE missing("/nonexistent/yvk_Quendilorovex.dat");
  EXPECT_EQ(missing.status, -1);
  EXPECT_TRUE(missing.entries.empty());
  EXPECT_EQ(missing.soundBuffer, nullptr);

  RESDATFILE folder(testing::TempDir());
  EXPECT_EQ(folder.status, -1);

  TempFile emptyFile(ArchiveBuilder().Bytes());  // N = 0
  RESDATFILE empty(emptyFile.Path());
  EXPECT_EQ(empty.status, 0);
  EXPECT_TRUE(empty.directoryComplete);
  EXPECT_NE(empty.soundBuffer, nullptr);

  for (RESDATFILE* archive : {&missing, &empty}) {
    EXPECT_EQ(archive->FindEntry("yvk_Quendilorovex.txt"), -1);
    EXPECT_EQ(archive->PlayWave("_ping_dobrze.wav", SND_SYNC, false), -1);
    memistream m(*archive, "yvk_Quendilorovex.txt", false);
    EXPECT_EQ(ReadAll(m), std::string(1, '\0'));
  }
}

TEST(ResdatfileOpening, ArchivePathIsBesideTheExecutable) {
  platform::SetExecutableFolder("/opt/host");
  EXPECT_EQ(ArchivePath(), "/opt/host/yvk_Quendilorovex.dat");
  platform::SetExecutableFolder("");
}

// Directories that lie about themselves. The parser must stop at the bytes it has and keep the
// entries it read completely.
TEST(ResdatfileHostile, DamagedDirectoriesKeepTheCompleteEntries) {
  auto withCount = [](int32_t count, const std::vector<uint8_t>& rest) {
    std::vector<uint8_t> out;
    PutInt32(out, count);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
  };
  std::vector<uint8_t> oneEntry = ArchiveBuilder().Add("good.txt", "").Bytes();
  oneEntry.erase(oneEntry.begin(), oneEntry.begin() + 4);  // the entry without its count
  std::vector<uint8_t> noNul = {0, 0, 0, 0, 'a', 'b', 'c', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::vector<uint8_t> cutTrailer(oneEntry.begin(), oneEntry.end() - 3);

  auto concat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t entries;
    bool complete;
  };
  const Case cases[] = {
      {"no bytes at all", {}, 0, false},
      {"a count cut short", {1, 0}, 0, false},
      {"count zero", withCount(0, {}), 0, true},
      {"negative count", withCount(-1, oneEntry), 0, false},
      {"most negative count", withCount(INT32_MIN, oneEntry), 0, false},
      {"count larger than the entries", withCount(1000000, oneEntry), 1, false},
      {"largest count", withCount(INT32_MAX, oneEntry), 1, false},
      {"one good entry", withCount(1, oneEntry), 1, true},
      {"name without its NUL", withCount(1, noNul), 0, false},
      {"good entry, then a name without its NUL", withCount(2, concat(oneEntry, noNul)), 1, false},
      {"entry cut inside its trailer", withCount(1, cutTrailer), 0, false},
      {"good entry, then one cut short", withCount(2, concat(oneEntry, cutTrailer)), 1, false},
      {"only the reserved bytes", withCount(1, {0, 0, 0, 0}), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParsedDirectory directory = ParseDirectory(c.bytes);
    EXPECT_EQ(directory.entries.size(), c.entries);
    EXPECT_EQ(directory.complete, c.complete);
    for (const FILEENTRY& entry : directory.entries) EXPECT_EQ(entry.name, "good.txt");
    // The same bytes as a file: the reader opens it and serves what was parsed.
    TempFile file(c.bytes);
    RESDATFILE archive(file.Path());
    EXPECT_EQ(archive.status, 0);
    EXPECT_EQ(archive.entries.size(), c.entries);
    EXPECT_EQ(archive.directoryComplete, c.complete);
  }
}

TEST(ResdatfileHostile, DirectoryBeyondTheReadLimitIsCutThere) {
  // Entries with long names until the directory passes 262,144 bytes: those wholly inside the
  // limit are read, the one that crosses it and all after it are not.
  ArchiveBuilder builder;
  const std::string padding(1000, 'n');
  for (int i = 0; i < 300; ++i) builder.Add(std::to_string(1000 + i) + padding, "");
  std::vector<uint8_t> bytes = builder.Bytes();
  ASSERT_GT(bytes.size(), kDirectoryReadLimit);
  const size_t entryLength = 4 + 4 + padding.size() + 1 + 12;
  const size_t inside = (kDirectoryReadLimit - 4) / entryLength;

  TempFile file(bytes);
  RESDATFILE archive(file.Path());
  EXPECT_EQ(archive.status, 0);
  EXPECT_FALSE(archive.directoryComplete);
  EXPECT_EQ(archive.entries.size(), inside);
  EXPECT_GE(archive.FindEntry(std::to_string(1000 + inside - 1) + padding), 0);
  EXPECT_EQ(archive.FindEntry(std::to_string(1000 + inside) + padding), -1);
}

TEST(ResdatfileHostile, EntriesReachingPastTheFileGiveOnlyTheBytesThatExist) {
  // The data block after the directory is "0123456789"; the raw entries point into it or
  // beyond it.
  ArchiveBuilder builder;
  builder.Add("data", "0123456789");
  builder.AddRaw("tail", -2, 5);  // placeholder offsets, fixed below
  builder.AddRaw("beyond", -2, 4);
  builder.AddRaw("negative size", -2, -5);
  builder.AddRaw("negative offset", -2, 4);
  builder.AddRaw("huge", -2, INT32_MAX);
  builder.AddRaw("zero", -2, 0);
  size_t directoryEnd = builder.Bytes().size() - 10;
  const int64_t at = static_cast<int64_t>(directoryEnd);
  builder.entries[1].offset = at + 7;
  builder.entries[2].offset = at + 10;
  builder.entries[3].offset = at;
  builder.entries[4].offset = 0x80000000LL;  // stored as INT32_MIN
  builder.entries[5].offset = at + 2;
  builder.entries[6].offset = at;
  TempFile file(builder.Bytes());
  RESDATFILE archive(file.Path());
  ASSERT_EQ(archive.entries.size(), 7u);

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"data", "0123456789"},  {"tail", "789"},      {"beyond", ""}, {"negative size", ""},
      {"negative offset", ""}, {"huge", "23456789"}, {"zero", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memistream m(archive, c.name, false);
    EXPECT_EQ(m.size, static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(ReadAll(m), c.bytes);
  }
}

// A bottom-up 24-bit Windows bitmap, every pixel of one colour (0xRRGGBB).
std::string SolidBitmap(int width, int height, uint32_t rgb) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> out = {'B', 'M'};
  PutInt32(out, 54 + rowBytes * height);
  PutInt32(out, 0);
  PutInt32(out, 54);
  PutInt32(out, 40);
  PutInt32(out, width);
  PutInt32(out, height);
  PutInt32(out, 1 | 24 << 16);  // one plane, 24 bits
  for (int i = 0; i < 6; ++i) PutInt32(out, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      out.push_back(static_cast<uint8_t>(rgb));
      out.push_back(static_cast<uint8_t>(rgb >> 8));
      out.push_back(static_cast<uint8_t>(rgb >> 16));
    }
    out.resize(out.size() + static_cast<size_t>(rowBytes - width * 3), 0);
  }
  return std::string(out.begin(), out.end());
}

TEST(ResdatfilePicture, EntriesDecodeAsBitmapsWhateverTheirType) {
  const std::string speaker = SolidBitmap(3, 2, 0x85AAD3);
  ArchiveBuilder builder;
  builder.Add("std\\_głośnik.bmp"_w, speaker)
      .Add("photo.jpg", speaker)  // typed JPEG, yet its bytes are a bitmap
      .Add("std\\clock_0_00.bmp", "not a bitmap at all")
      .Add("cut.bmp", speaker.substr(0, 60))
      .AddRaw("past the end.bmp", 1 << 30, 100);
  TempFile file(builder.Bytes());
  RESDATFILE archive(file.Path());
  TImage image(nullptr);

  EXPECT_EQ(archive.LoadImage("STD\\_GŁOŚNIK.BMP"_w, &image, false), 1);
  ASSERT_EQ(image.Picture()->Width(), 3);
  ASSERT_EQ(image.Picture()->Height(), 2);
  EXPECT_EQ(image.Picture()->Bitmap()->Pixels().At(2, 1) & 0xFFFFFF, 0x85AAD3u);

  // A name the archive lacks leaves the picture as it was.
  EXPECT_EQ(archive.LoadImage("std\\clock_7_3C.bmp", &image, false), -1);
  EXPECT_EQ(image.Picture()->Width(), 3);

  // Bytes that do not decode leave an empty bitmap in place of the old picture.
  for (const char* broken : {"std\\clock_0_00.bmp", "cut.bmp", "past the end.bmp"}) {
    SCOPED_TRACE(broken);
    ASSERT_EQ(archive.LoadImage("photo.jpg", &image, false), 1);
    ASSERT_FALSE(image.Picture()->Bitmap()->Empty());
    EXPECT_EQ(archive.LoadImageEntry(archive.FindEntry(broken), &image), 0);
    EXPECT_TRUE(image.Picture()->Bitmap()->Empty());
  }
  EXPECT_EQ(archive.LoadImageEntry(-1, &image), -1);
  EXPECT_EQ(archive.LoadImageEntry(5, &image), -1);
}

TEST(ResdatfilePicture, DiskFilesLoadByPath) {
  const std::string bitmap = SolidBitmap(1, 1, 0x102030);
  TempFile file(std::vector<uint8_t>(bitmap.begin(), bitmap.end()));
  RESDATFILE archive("/nonexistent/yvk_Quendilorovex.dat");
  TImage image(nullptr);
  EXPECT_EQ(archive.LoadImage(file.Path(), &image, true), 1);
  EXPECT_EQ(image.Picture()->Width(), 1);
  EXPECT_EQ(archive.LoadImage("/nonexistent/picture.bmp", &image, true), -1);
  EXPECT_EQ(archive.LoadImage(file.Path(), &image, false), -1);  // not an entry's name
}

// A sound player that records what the reader asks of it. An asynchronous sound counts as
// playing until it is stopped or another sound starts; the recorder checks that the bytes it
// was given are untouched until then, as the real system, reading them while it plays, needs.
class RecordingBackend : public testsupport::FakeClock {
 public:
  struct Call {
    std::string what;  // "stop", "sync", "async", "file"
    std::string bytes;
  };
  std::vector<Call> calls;
  bool bytesChangedWhilePlaying = false;
  bool startedOverAPlayingSound = false;

  bool PlaySoundMemory(const uint8_t* data, size_t size, platform::SoundMode mode) override {
    CheckPlaying();
    if (playingData_ != nullptr) startedOverAPlayingSound = true;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bool async = mode == platform::SoundMode::Async;
    calls.push_back({async ? "async" : "sync", bytes});
    if (async) {
      playingData_ = data;
      playingBytes_ = bytes;
    }
    return size > 0;
  }
  bool PlaySoundFile(const std::string& path, platform::SoundMode) override {
    calls.push_back({"file", path});
    return path.find("good") != std::string::npos;
  }
  void StopSound() override {
    CheckPlaying();
    playingData_ = nullptr;
    calls.push_back({"stop", ""});
  }

 private:
  void CheckPlaying() {
    if (playingData_ != nullptr &&
        std::memcmp(playingData_, playingBytes_.data(), playingBytes_.size()) != 0) {
      bytesChangedWhilePlaying = true;
    }
  }
  const uint8_t* playingData_ = nullptr;
  std::string playingBytes_;
};

class ResdatfileSound : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::ReleaseBackend();
    auto backend = std::make_unique<RecordingBackend>();
    recorder_ = backend.get();
    platform::InstallBackend(std::move(backend));
  }
  void TearDown() override {
    platform::ReleaseBackend();
    if (previous_) platform::InstallBackend(std::move(previous_));
  }
  std::vector<std::string> CallKinds() const {
    std::vector<std::string> kinds;
    for (const auto& call : recorder_->calls) kinds.push_back(call.what);
    return kinds;
  }

  RecordingBackend* recorder_ = nullptr;

 private:
  std::unique_ptr<platform::Backend> previous_;
};

using Kinds = std::vector<std::string>;

TEST_F(ResdatfileSound, EachSoundStopsThePreviousOneBeforeItsBytesAreLoaded) {
  ArchiveBuilder builder;
  builder.Add("Proszę wybrać właściwe wyrażenie.wav"_w, "RIFF-instruction-long-sound")
      .Add("_ping_dobrze.wav", "RIFF-ping")
      .Add("empty.wav", "");
  TempFile file(builder.Bytes());
  {
    RESDATFILE archive(file.Path());
    // Two asynchronous sounds: the second cuts the first off, and the first one's bytes stay
    // intact until it was stopped.
    EXPECT_EQ(archive.PlayWave("PROSZĘ wybrać właściwe wyrażenie.wav"_w, SND_ASYNC, false), 1);
    EXPECT_EQ(archive.PlayWave("_ping_dobrze.wav", SND_ASYNC, false), 1);
    EXPECT_EQ(CallKinds(), (Kinds{"stop", "async", "stop", "async"}));
    EXPECT_EQ(recorder_->calls[1].bytes, "RIFF-instruction-long-sound");
    EXPECT_EQ(recorder_->calls[3].bytes, "RIFF-ping");
    EXPECT_FALSE(recorder_->bytesChangedWhilePlaying);
    EXPECT_FALSE(recorder_->startedOverAPlayingSound);

    EXPECT_EQ(archive.PlayWave("_ping_dobrze.wav", SND_SYNC, false), 1);
    EXPECT_EQ(recorder_->calls.back().what, "sync");
    // The player's refusal comes back as 0; a missing entry is -1 and reaches no player.
    EXPECT_EQ(archive.PlayWave("empty.wav", SND_SYNC, false), 0);
    size_t callsBefore = recorder_->calls.size();
    EXPECT_EQ(archive.PlayWave("minął czas.wav"_w, SND_SYNC, false), -1);
    EXPECT_EQ(archive.PlayWaveEntry(99, SND_SYNC), -1);
    EXPECT_EQ(recorder_->calls.size(), callsBefore);

    // An asynchronous sound still playing when the reader goes is stopped before its bytes
    // are freed.
    EXPECT_EQ(archive.PlayWave("_ping_dobrze.wav", SND_ASYNC, false), 1);
    recorder_->calls.clear();
  }
  EXPECT_EQ(CallKinds(), (Kinds{"stop"}));
  EXPECT_FALSE(recorder_->bytesChangedWhilePlaying);
}

TEST_F(ResdatfileSound, DiskFilesGoToThePlayerByName) {
  RESDATFILE archive("/nonexistent/yvk_Quendilorovex.dat");
  EXPECT_EQ(archive.PlayWave("/sounds/good.wav", SND_ASYNC, true), 1);
  EXPECT_EQ(archive.PlayWave("/sounds/bad.wav", SND_SYNC, true), -1);
  EXPECT_EQ(CallKinds(), (Kinds{"file", "file"}));
}

}  // namespace
