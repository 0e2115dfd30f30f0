// Runs the archive packer on small manifests and checks the archive byte by byte, then reads
// it back through the exercise's own archive reader.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "material/Resdatfile.h"
#include "material/TaskIdentity.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing log or archive shows up in
// the comparison that follows.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads a little-endian number from its highest byte down: 00 01 00 00 gives 0, 0, 1 and then 256.
// The cast keeps bytes from 0x80 up from being sign-extended, and at() throws on an archive cut
// short instead of reading past its end.
int32_t Int32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return static_cast<int32_t>(value);
}

class PackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and test name keep tests that run at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() /
           ("packer-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the packer on `manifest` (written to a file first); returns its exit code.
  int Pack(const std::string& manifest) {
    // The manifests name their sources without a folder and the command does not change directory,
    // so the packer has to find them beside the manifest.
    WriteAll(dir_ / "manifest.txt", manifest);
    const std::string command = std::string("'") + PACKER_PATH + "' -o '" + Archive().string() +
                                "' '" + (dir_ / "manifest.txt").string() + "' >'" +
                                (dir_ / "log").string() + "' 2>&1";
    // system() returns a wait status, not the exit code. A packer ended by a signal gives -1,
    // which matches neither the 0 nor the 1 that the tests expect.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path Archive() const { return dir_ / "out.dat"; }
  std::string Log() const { return ReadAll(dir_ / "log"); }

  fs::path dir_;
};

TEST_F(PackerTest, WritesDirectoryNamesAndConvertedText) {
  // The material source carries a byte order mark, which must not reach the archive: the
  // material parser would take it for part of the first word.
  WriteAll(dir_ / "material.txt", "\xEF\xBB\xBFPOZIOM 1\n1. zażółć gęślą jaźń - <ca>tak;\n");
  // Every byte value occurs once, so a text conversion or a stop at the first zero byte would show
  // in the stored data.
  std::string binary;
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
  WriteAll(dir_ / "ping.bin", binary);
  WriteAll(dir_ / "empty.bmp", "");
  ASSERT_EQ(0, Pack("# a comment, then a blank line\n\n"
                    "text  material.txt  yvk_Quendilorovex.txt\n"
                    "wave  ping.bin      minął czas.wav\n"
                    "auto  empty.bmp     std\\_głośnik.bmp\n"
                    "7     ping.bin      raw entry\n"))
      << Log();

  const std::string bytes = ReadAll(Archive());
  struct Expected {
    std::string name;  // Windows-1250
    int32_t type;
    std::string data;
  };
  // The text type is stored as 1 and wave as 3, auto gives 255 for this bitmap, and a number is
  // stored as it stands.
  const std::vector<Expected> expected = {
      {"yvk_Quendilorovex.txt", 1,
       "POZIOM 1\n1. za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 - <ca>tak;\n"},
      {"min\xB9\xB3 czas.wav", 3, binary},
      {"std\\_g\xB3o\x9Cnik.bmp", 255, ""},
      {"raw entry", 7, binary},
  };
  ASSERT_EQ(static_cast<int32_t>(expected.size()), Int32At(bytes, 0));

  size_t at = 4;
  std::vector<int32_t> offsets, sizes;
  for (const Expected& entry : expected) {
    SCOPED_TRACE(Cp1250ToUtf8(entry.name));
    const size_t recordStart = at;
    // The length counts its own four bytes: the first record is 4 + 22 for the name and its zero +
    // 12 = 38.
    const int32_t recordLength = Int32At(bytes, at);
    at += 4;
    // A wrong name must stop the test here, because its length decides where the next fields are
    // read.
    ASSERT_EQ(entry.name, std::string(bytes.c_str() + at)) << "name in Windows-1250";
    at += entry.name.size() + 1;
    offsets.push_back(Int32At(bytes, at));
    sizes.push_back(Int32At(bytes, at + 4));
    EXPECT_EQ(entry.type, Int32At(bytes, at + 8));
    at += 12;
    EXPECT_EQ(static_cast<int32_t>(at - recordStart), recordLength) << "reserved = record length";
  }
  // The data follows the directory without gaps, in manifest order, up to the end of the file.
  size_t dataAt = at;
  // The directory ends at 132, so the 41 bytes of text start there and the first binary at 173.
  // The empty entry and the one after it both have offset 429.
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(Cp1250ToUtf8(expected[i].name));
    EXPECT_EQ(static_cast<int32_t>(dataAt), offsets[i]);
    ASSERT_EQ(static_cast<int32_t>(expected[i].data.size()), sizes[i]);
    EXPECT_EQ(expected[i].data, bytes.substr(offsets[i], sizes[i]));
    dataAt += sizes[i];
  }
  EXPECT_EQ(bytes.size(), dataAt);

  // The exercise's reader finds the entries whatever the letter case, and streams the text.
  RESDATFILE reader(Archive().string());
  ASSERT_EQ(0, reader.status);
  EXPECT_GE(reader.FindEntry("MINĄŁ CZAS.WAV"_w), 0);
  EXPECT_GE(reader.FindEntry("Std\\_Głośnik.BMP"_w), 0);
  memistream text(reader, "yvk_Quendilorovex.txt", false);
  EXPECT_EQ(expected[0].data, std::string(text.buffer.begin(), text.buffer.end()));
}

TEST_F(PackerTest, RejectsWhatTheArchiveCannotCarry) {
  WriteAll(dir_ / "a.wav", "RIFF");
  WriteAll(dir_ / "cyrillic.txt", "POZIOM 1\nЖ\n");
  WriteAll(dir_ / "cr-only.txt", "POZIOM 1\r1. a - <ca>b; c; d; e;\r");
  WriteAll(dir_ / "unmarked.txt", "POZIOM 1\n1. a - b; c; d; e;\n");
  const struct {
    const char* what;
    std::string manifest;
    std::string message;  // part of the packer's complaint
  } cases[] = {
      {"unknown type", "sound a.wav x.wav\n", "unknown type"},
      {"type out of range", "256 a.wav x.wav\n", "0..255"},
      {"missing source", "wave nothere.wav x.wav\n", "cannot read"},
      {"no entry name", "wave a.wav\n", "expected TYPE SOURCE ENTRY-NAME"},
      {"names equal but for letter case",
       "wave a.wav Proszę poprawić.wav\nwave a.wav PROSZĘ POPRAWIĆ.wav\n", "repeats"},
      {"name outside Windows-1250", "wave a.wav Ж.wav\n", "Windows-1250"},
      {"text outside Windows-1250", "text cyrillic.txt yvk_Quendilorovex.txt\n", "Windows-1250"},
      {"line ends of carriage returns alone", "text cr-only.txt yvk_Quendilorovex.txt\n",
       "cr-only.txt has a line that ends in a carriage return alone"},
      {"a material text that analogie-pack would refuse",
       "material unmarked.txt yvk_Quendilorovex.txt\n",
       "unmarked.txt, linia 2: brak oznaczenia <ca>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Archive());
    EXPECT_EQ(1, Pack(c.manifest));
    EXPECT_NE(std::string::npos, Log().find(c.message)) << Log();
    EXPECT_FALSE(fs::exists(Archive())) << "no archive is left behind";
  }
}

TEST_F(PackerTest, PacksAMaterialAsItsTextWithoutKindMarksAndItsKinds) {
  const std::string tasks =
      "1. rzucić okiem - <ca>szybko spojrzeć; <dos>cisnąć piłką; <pok>długo czytać; "
      "<nzw>zamówić taksówkę;\n"
      "2. trzymać kciuki - mocno ściskać; <ca>życzyć powodzenia; zazdrościć; grać;\n"
      "3. bułka z masłem - pieczywo; coś taniego; <ca>coś bardzo łatwego; stary samochód;\n"
      "4. palce lizać - lepkie od miodu; <ca>bardzo smaczne; za słone; świeżo wyprane;\n";
  WriteAll(dir_ / "material.txt", "POZIOM 1\n" + tasks);
  ASSERT_EQ(0, Pack("material material.txt yvk_Quendilorovex.txt\n")) << Log();
  RESDATFILE reader(Archive().string());
  ASSERT_EQ(2u, reader.entries.size());
  const int text = reader.FindEntry("yvk_Quendilorovex.txt");
  const int kinds = reader.FindEntry("yvk_Quendilorovex_kinds.txt");
  ASSERT_GE(text, 0);
  ASSERT_GE(kinds, 0);
  EXPECT_EQ(1, reader.entries[static_cast<size_t>(text)].type);
  EXPECT_EQ(1, reader.entries[static_cast<size_t>(kinds)].type);
  memistream material(reader, "yvk_Quendilorovex.txt", false);
  std::string expected = "POZIOM 1\n" + tasks;
  for (const char* mark : {"<dos>", "<pok>", "<nzw>"}) {
    expected.erase(expected.find(mark), std::string(mark).size());
  }
  EXPECT_EQ(Utf8ToCp1250(expected), std::string(material.buffer.begin(), material.buffer.end()));
  memistream kindsText(reader, "yvk_Quendilorovex_kinds.txt", false);
  const std::string kindsBytes(kindsText.buffer.begin(), kindsText.buffer.end());
  EXPECT_NE(std::string::npos,
            kindsBytes.find("\n1\t" + TaskIdentity(Utf8ToCp1250("rzucić okiem")) + "\tCLRU\n1\t" +
                            TaskIdentity(Utf8ToCp1250("trzymać kciuki")) + "\t-C--\n"))
      << Cp1250ToUtf8(kindsBytes);
}

TEST_F(PackerTest, EmptyManifestGivesAnArchiveWithNoEntries) {
  ASSERT_EQ(0, Pack("# nothing to pack\n")) << Log();
  // The whole file is the entry count, a four-byte zero.
  EXPECT_EQ(std::string(4, '\0'), ReadAll(Archive()));
  RESDATFILE reader(Archive().string());
  EXPECT_EQ(0, reader.status);
  EXPECT_EQ(-1, reader.FindEntry("yvk_Quendilorovex.txt"));
}

}  // namespace
