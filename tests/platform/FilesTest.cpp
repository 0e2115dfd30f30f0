// File-system services, the backend registry, wave headers and PNG frames.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/Files.h"
#include "platform/Platform.h"
#include "support/FakeClock.h"
#ifdef _WIN32
#include "platform/windows/OpenFile.h"
#endif
// The program's own path, after the headers whose names Windows' macros share (DeleteFile).
#ifdef _WIN32
#include <windows.h>
#undef DeleteFile
#endif

namespace {

namespace fs = std::filesystem;

// Gives a test a folder of its own under the system's temporary path and removes it with all its
// contents when the test's scope ends, also when an ASSERT leaves the test early.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "platform_test_XXXXXX").string();
    // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs the
    // string's writable buffer.
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // With an error code remove_all reports a failed removal without throwing, which matters
    // because an exception leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Sets both the access time and the modification time, in whole seconds. A failed ASSERT leaves
// only this helper, so the calling test would carry on after the failure is recorded.
void SetWriteTime(const std::string& path, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(Files, ExecutableFolderIsTheProgramsFolderUnlessOverridden) {
  const std::string real = platform::ExecutableFolder();
#ifdef _WIN32
  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  EXPECT_EQ(fs::path(real), fs::path(self).parent_path());
#else
  EXPECT_EQ(fs::path(real), fs::read_symlink("/proc/self/exe").parent_path());
#endif
  EXPECT_NE(real.back(), '/');
  platform::SetExecutableFolder("/tmp/somewhere/");
  EXPECT_EQ(platform::ExecutableFolder(), "/tmp/somewhere");
  platform::SetExecutableFolder("");
  EXPECT_EQ(platform::ExecutableFolder(), real);
}

#ifdef _WIN32
// The results file is taken only once its lock is on the file its name still gives; Windows'
// stat records cannot tell, its file index does.
TEST(Files, AnOpenFileIsKnownByItsNameOnWindows) {
  TempFolder temp;
  const std::string first = temp.path() + "/wyniki ąę.jsonl";
  const std::string second = temp.path() + "/inne.jsonl";
  ASSERT_TRUE(platform::AppendToFile(first, "a"));
  ASSERT_TRUE(platform::AppendToFile(second, "b"));
  std::string error;
  const int fd = platform::OpenRegularFile(first, O_RDONLY, error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_TRUE(platform::windows::IsFileAt(fd, first));
  EXPECT_FALSE(platform::windows::IsFileAt(fd, second));
  EXPECT_FALSE(platform::windows::IsFileAt(fd, temp.path() + "/none"));
  close(fd);
}
#endif

TEST(Files, FoldersAreCreatedOneLevelAtATime) {
  TempFolder temp;
  const std::string log = temp.path() + "/Log";
  EXPECT_FALSE(platform::CreateFolder(log + "/a/b"));  // the parent is missing
  EXPECT_TRUE(platform::CreateFolder(log));
  EXPECT_TRUE(platform::CreateFolder(log));  // already there counts as success
  EXPECT_TRUE(platform::FolderExists(log));
  EXPECT_FALSE(platform::FileExists(log));
  // Appending creates the file when it does not exist yet. The next checks need it there, hence
  // the ASSERT.
  ASSERT_TRUE(platform::AppendToFile(log + "/f", "x"));
  EXPECT_FALSE(platform::CreateFolder(log + "/f"));  // a file is in the way
  EXPECT_FALSE(platform::FolderExists(log + "/f"));
  EXPECT_FALSE(platform::CreateFolder(""));
}

TEST(Files, AppendReadAndDelete) {
  TempFolder temp;
  const std::string file = temp.path() + "/day.log";
  EXPECT_FALSE(platform::FileExists(file));
  // The text put in beforehand shows that a failed read leaves the caller's buffer as it was.
  std::string bytes = "unchanged";
  EXPECT_FALSE(platform::ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "unchanged");
  EXPECT_TRUE(platform::AppendToFile(file, "one\r\n"));
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  // Five bytes are added to the first five, so the read below must return ten, replacing what the
  // buffer held.
  EXPECT_TRUE(platform::AppendToFile(file, std::string("t\0o\r\n", 5)));
  ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, std::string("one\r\nt\0o\r\n", 10));
  EXPECT_FALSE(platform::ReadWholeFile(temp.path(), bytes));  // a folder is not a file
  EXPECT_FALSE(platform::AppendToFile(temp.path() + "/missing/x.log", "x"));
  EXPECT_FALSE(platform::DeleteFile(temp.path()));  // folders are never deleted
  EXPECT_TRUE(platform::FolderExists(temp.path()));
  EXPECT_TRUE(platform::DeleteFile(file));
  // Deleting a file that is already gone reports failure, unlike creating a folder that already
  // exists.
  EXPECT_FALSE(platform::DeleteFile(file));
}

TEST(Files, FindFilesMatchesMaskAndReportsLocalWriteTime) {
  TempFolder temp;
  // Only a.log and b.log may match "*.log": d.log.bak has a different ending, the hidden file
  // starts with a dot, and folder.log, made below, is a folder.
  for (const char* name : {"a.log", "b.log", "c.txt", "d.log.bak", ".hidden.log"})
    ASSERT_TRUE(platform::AppendToFile(temp.path() + "/" + name, "x"));
  ASSERT_TRUE(platform::CreateFolder(temp.path() + "/folder.log"));
  // 18 December 2026, 10:00 local time.
  tm local{};
  // tm counts years from 1900 and months from 0, so 126 is 2026 and 11 is December. The -1 below
  // lets mktime work out whether summer time applies.
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 18;
  local.tm_hour = 10;
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  SetWriteTime(temp.path() + "/a.log", when);

  auto found = platform::FindFiles(temp.path(), "*.log");
  // A folder listing comes in no fixed order, so the result is sorted before it is checked by
  // index.
  std::sort(found.begin(), found.end(),
            [](const auto& x, const auto& y) { return x.name < y.name; });
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "a.log");
  EXPECT_EQ(found[1].name, "b.log");
  // The time is in days since 30 December 1899, with the hour as a fraction: day 46374 plus 10 /
  // 24. The tolerance is less than a tenth of a millisecond.
  EXPECT_NEAR(found[0].lastWriteTime, 46374.0 + 10.0 / 24.0, 1e-9);

  EXPECT_EQ(platform::FindFiles(temp.path(), "?.txt").size(), 1u);
  // A folder that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(platform::FindFiles(temp.path() + "/none", "*").empty());
}

TEST(Backend, RegistryInstallsAndReleases) {
  // The backend in place before the test is kept here and installed again at the end, so this test
  // leaves the registry as it found it.
  auto previous = platform::ReleaseBackend();
  EXPECT_FALSE(platform::HasBackend());
  EXPECT_THROW(platform::CurrentBackend(), std::logic_error);
  auto stub = std::make_unique<testsupport::FakeClock>(1.5, 7);
  // The address is taken before the move, since stub is null afterwards. It is compared twice, to
  // show that the registry hands out and gives back the very same object.
  platform::Backend* raw = stub.get();
  platform::InstallBackend(std::move(stub));
  ASSERT_TRUE(platform::HasBackend());
  EXPECT_EQ(&platform::CurrentBackend(), raw);
  EXPECT_EQ(platform::CurrentBackend().Millis(), 7);
  auto released = platform::ReleaseBackend();
  EXPECT_EQ(released.get(), raw);
  EXPECT_FALSE(platform::HasBackend());
  platform::InstallBackend(std::move(previous));
}

// A canonical PCM wave image: RIFF header, a 16-byte fmt chunk, then the data chunk.
std::vector<uint8_t> Wave(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                          uint32_t dataBytes, uint32_t claimedDataBytes) {
  // dataBytes is how much sample data really follows the header, and claimedDataBytes is what the
  // two size fields say. Passing different numbers makes an image that lies about its length.
  std::vector<uint8_t> w;
  auto u32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) w.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  auto u16 = [&](uint16_t v) {
    w.push_back(static_cast<uint8_t>(v));
    w.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int k = 0; k < 4; ++k) w.push_back(static_cast<uint8_t>(t[k]));
  };
  // One sample for all channels together, in bytes: stereo at 16 bits gives 2 * 16 / 8 = 4.
  const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes. The headers take 44 bytes in all, so 36 remain
  // plus the data.
  u32(36 + claimedDataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(format);
  u16(channels);
  u32(rate);
  u32(rate * blockAlign);
  u16(blockAlign);
  u16(bits);
  tag("data");
  u32(claimedDataBytes);
  w.resize(w.size() + dataBytes, 0x80);
  return w;
}

// The duration is the data present divided by the bytes per second: 44100 / (22050 * 4) is half a
// second. When the header claims 8000 bytes and 800 are there, only the 800 count, which gives 100
// ms. A refused image gives -1, while a valid one without data gives 0, so the two can be told
// apart.
TEST(Wave, DurationFromHeaderNeverReadsPastTheImage) {
  const struct {
    const char* name;
    std::vector<uint8_t> image;
    int64_t expected;
  } cases[] = {
      {"mono 8-bit, one second", Wave(1, 1, 11025, 8, 11025, 11025), 1000},
      {"stereo 16-bit, half a second", Wave(1, 2, 22050, 16, 44100, 44100), 500},
      {"data claims more than given", Wave(1, 1, 8000, 8, 800, 8000), 100},
      {"not PCM", Wave(3, 1, 8000, 32, 800, 800), -1},
      {"24 bits", Wave(1, 1, 8000, 24, 2400, 2400), -1},
      {"six channels", Wave(1, 6, 8000, 16, 960, 960), -1},
      {"zero rate", Wave(1, 1, 0, 8, 10, 10), -1},
      {"empty data", Wave(1, 1, 8000, 8, 0, 0), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy of exactly the image's size, so a read past it shows under the sanitizers.
    auto exact = std::make_unique<uint8_t[]>(c.image.size());
    std::memcpy(exact.get(), c.image.data(), c.image.size());
    EXPECT_EQ(platform::WaveDurationMs(exact.get(), c.image.size()), c.expected);
  }
  const auto good = Wave(1, 1, 8000, 8, 800, 800);
  // Every truncation of a good image either still reads or is refused, never past the end.
  for (size_t size = 0; size < good.size(); ++size) {
    auto exact = std::make_unique<uint8_t[]>(size + 1);
    std::memcpy(exact.get(), good.data(), size);
    const int64_t ms = platform::WaveDurationMs(exact.get(), size);
    // The whole image holds 800 bytes at 8000 per second, which is 100 ms, so no shortened one may
    // report more. Below 44 bytes the headers themselves are incomplete and the image must be
    // refused.
    EXPECT_LE(ms, 100);
    if (size < 44) {
      EXPECT_EQ(ms, -1) << size;
    }
  }
  EXPECT_EQ(platform::WaveDurationMs(nullptr, 100), -1);
  auto riffOnly = good;
  // Offset 8 holds the form type, so this is still a RIFF file but no longer a wave.
  std::memcpy(riffOnly.data() + 8, "AVI ", 4);
  EXPECT_EQ(platform::WaveDurationMs(riffOnly.data(), riffOnly.size()), -1);
  // A fmt chunk that claims a huge size must not make the walk jump anywhere.
  auto hugeChunk = good;
  // Bytes 16 to 19 are the size of the fmt chunk, here raised to the largest 32-bit value.
  hugeChunk[16] = hugeChunk[17] = hugeChunk[18] = hugeChunk[19] = 0xFF;
  EXPECT_EQ(platform::WaveDurationMs(hugeChunk.data(), hugeChunk.size()), -1);
}

// Writes a little-endian field into a wave image.
void Patch(std::vector<uint8_t>& image, size_t at, uint32_t value, int width) {
  // The lowest byte goes first, and width is 2 or 4 to suit the field. The whole field must lie
  // inside the image, as nothing here makes it longer.
  for (int k = 0; k < width; ++k) image[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

TEST(Wave, HeadersNoRealWaveHasAreRefusedWithTheReason) {
  // Offsets in the canonical header: channels 22, rate 24, byte rate 28, block align 32,
  // bits 34.
  auto crafted = Wave(1, 1, 8000, 16, 64, 64);
  Patch(crafted, 24, 0x80000000u, 4);  // rate * block align wraps to 0 in 32 bits...
  Patch(crafted, 28, 0, 4);            // ...which is the byte rate the next line divides by
  auto lyingAlign = Wave(1, 2, 8000, 16, 64, 64);
  Patch(lyingAlign, 32, 2, 2);
  Patch(lyingAlign, 28, 16000, 4);
  auto noChannels = Wave(1, 1, 8000, 8, 64, 64);
  Patch(noChannels, 22, 0, 2);
  auto noBits = Wave(1, 1, 8000, 8, 64, 64);
  Patch(noBits, 34, 0, 2);
  const struct {
    const char* name;
    std::vector<uint8_t> image;
    int64_t expected;
    const char* reason;  // a word of the refusal
  } cases[] = {
      {"rate 2^31, block align 2, byte rate 0", crafted, -1, "sample rate"},
      {"1 Hz with 30 kB of data", Wave(1, 1, 1, 8, 30000, 30000), -1, "sample rate"},
      {"999 Hz", Wave(1, 1, 999, 8, 999, 999), -1, "sample rate"},
      {"1000 Hz", Wave(1, 1, 1000, 8, 1000, 1000), 1000, ""},
      {"384 kHz stereo 16-bit", Wave(1, 2, 384000, 16, 15360, 15360), 10, ""},
      {"384 001 Hz", Wave(1, 1, 384001, 8, 64, 64), -1, "sample rate"},
      {"block align of mono for stereo", lyingAlign, -1, "block align"},
      {"0 channels", noChannels, -1, "channels"},
      {"0 bits", noBits, -1, "bits"},
      {"exactly a minute", Wave(1, 1, 1000, 8, 60000, 60000), 60000, ""},
      {"a minute and a millisecond", Wave(1, 1, 1000, 8, 60001, 60001), -1, "60 s"},
      {"an hour claimed, a second there", Wave(1, 1, 8000, 8, 8000, 8000u * 3600u), 1000, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto exact = std::make_unique<uint8_t[]>(c.image.size());
    std::memcpy(exact.get(), c.image.data(), c.image.size());
    const platform::WaveCheck check = platform::CheckWave(exact.get(), c.image.size());
    EXPECT_EQ(check.durationMs, c.expected);
    EXPECT_EQ(check.refusal.empty(), c.expected >= 0) << check.refusal;
    EXPECT_NE(check.refusal.find(c.reason), std::string::npos) << check.refusal;
  }
}

// FIFOs are POSIX's alone.
#ifndef _WIN32
TEST(Files, OnlyRegularFilesOpenAndAFifoNeverBlocks) {
  TempFolder temp;
  const std::string fifo = temp.path() + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  // Opened for reading or for appending, a FIFO without a partner would wait for ever.
  EXPECT_EQ(platform::OpenRegularFile(fifo, O_RDONLY, error), -1);
  EXPECT_NE(error.find("FIFO"), std::string::npos) << error;
  EXPECT_EQ(platform::OpenRegularFile(fifo, O_WRONLY | O_APPEND, error), -1);
  std::string bytes;
  EXPECT_FALSE(platform::ReadWholeFile(fifo, bytes));
  EXPECT_FALSE(platform::AppendToFile(fifo, "x"));
  EXPECT_EQ(platform::OpenRegularFile(temp.path(), O_RDONLY, error), -1);
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
  EXPECT_EQ(platform::OpenRegularFile(temp.path() + "/none", O_RDONLY, error), -1);
  EXPECT_EQ(error, "No such file or directory");
  const int fd = platform::OpenRegularFile(temp.path() + "/new", O_WRONLY | O_CREAT, error);
  ASSERT_GE(fd, 0) << error;
  close(fd);
}
#endif

// A PNG file read back by the picture library, as a frame; empty when it cannot be read.
platform::Frame ReadPng(const std::string& path) {
  platform::Frame picture;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return picture;
  // The conversion makes each pixel one 0xAARRGGBB number, the layout of a frame, whatever format
  // the library loaded.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  // The loaded picture is freed before the result is tested, so it is released even when the
  // conversion fails.
  SDL_FreeSurface(loaded);
  if (argb == nullptr) return picture;
  picture.Resize(argb->w, argb->h);
  for (int y = 0; y < argb->h; ++y) {
    // A row may be padded, so its address is worked out in bytes from the pitch and not from the
    // width.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<size_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) picture.At(x, y) = row[x];
  }
  SDL_FreeSurface(argb);
  return picture;
}

TEST(Png, FrameIsSavedWithItsPixels) {
  TempFolder temp;
  platform::Frame frame;
  frame.Resize(3, 2);
  frame.At(0, 0) = 0xFFFF0000u;
  frame.At(2, 1) = 0xFF00FF80u;
  const std::string path = temp.path() + "/frame.png";
  ASSERT_TRUE(platform::SavePng(frame, path));
  const platform::Frame read = ReadPng(path);
  ASSERT_EQ(read.width, 3) << IMG_GetError();
  ASSERT_EQ(read.height, 2);
  EXPECT_EQ(read.At(0, 0), 0xFFFF0000u);
  // This pixel was never set and comes back as opaque black.
  EXPECT_EQ(read.At(1, 0), 0xFF000000u);
  EXPECT_EQ(read.At(2, 1), 0xFF00FF80u);

  platform::Frame empty;
  EXPECT_FALSE(platform::SavePng(empty, temp.path() + "/empty.png"));
  EXPECT_FALSE(platform::SavePng(frame, temp.path() + "/missing/frame.png"));
}

// A full screen is compressed in stripes, on several threads where there are cores for them,
// and joined into one stream: every pixel must come back, across the joins too, whatever the
// rows hold (flat, repeated, or different in every byte).
TEST(Png, FullScreenComesBackPixelForPixel) {
  TempFolder temp;
  platform::Frame frame;
  frame.Resize(1920, 1080);
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      seed = seed * 1103515245u + 12345u;
      uint32_t pixel = 0xFF336699u;                       // flat
      // The shift leaves 24 bits for the colour, and the alpha is forced to opaque.
      if (y % 7 == 3) pixel = 0xFF000000u | (seed >> 8);  // noise
      // The value depends on x alone, so rows 5, 12, 19 and so on are identical, while
      // neighbouring pixels within a row differ.
      if (y % 7 == 5) pixel = 0xFF000000u | static_cast<uint32_t>(x * 2654435761u);
      frame.At(x, y) = pixel;
    }
  }
  const std::string path = temp.path() + "/screen.png";
  ASSERT_TRUE(platform::SavePng(frame, path));
  const platform::Frame read = ReadPng(path);
  ASSERT_EQ(read.width, frame.width) << IMG_GetError();
  ASSERT_EQ(read.height, frame.height);
  // Differences are counted and reported once, because a check per pixel could print up to two
  // million failures. The first wrong row helps to tell whether the damage starts at a join
  // between stripes.
  int wrong = 0;
  int firstWrongRow = -1;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (read.At(x, y) == frame.At(x, y)) continue;
      if (firstWrongRow < 0) firstWrongRow = y;
      ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "first wrong row " << firstWrongRow;
}

}  // namespace
