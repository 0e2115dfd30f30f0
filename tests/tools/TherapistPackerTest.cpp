// The therapist's packer: the checks of a material text, named by line in Polish, and
// analogie-pack itself, which packs a text with the sounds and pictures of a base archive.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "MaterialCheck.h"
#include "Packer.h"
#include "base/Cp1250.h"
#include "material/MaterialText.h"
#include "material/Resdatfile.h"
#include "material/TaskIdentity.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF and archive bytes unchanged. A file that cannot be opened gives an empty
// string, because the stream iterator then equals the end iterator at once.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A level of four valid tasks, the line numbers following `first`.
std::string FourTasks() {
  // Each task has four answers with one <ca> among them, and four tasks are the fewest a level may
  // have. Other tests count lines from this text and expect "coś bardzo łatwego" as the right
  // answer of its third line, so edits here move their expected messages. The text ends with a
  // line feed, so whatever is appended starts a new line.
  return "1. rzucić okiem - <ca>szybko spojrzeć; rzucić piłką; długo czytać; zamówić taksówkę;\n"
         "2. trzymać kciuki - mocno ściskać; <ca>życzyć powodzenia; zazdrościć; grać;\n"
         "3. bułka z masłem - pieczywo; coś taniego; <ca>coś bardzo łatwego; stary samochód;\n"
         "4. palce lizać - lepkie od miodu; <ca>bardzo smaczne; za słone; świeżo wyprane;\n";
}

// The bytes of entry `name` through the exercise's own reader; empty when it has none.
std::string EntryBytes(RESDATFILE& archive, const std::string& name) {
  const int index = archive.FindEntry(name);
  if (index < 0) return {};
  std::string bytes(static_cast<size_t>(archive.AvailableBytes(index)), '\0');
  // The buffer is sized by AvailableBytes and then cut to the count ReadEntry returns, so a
  // shorter read leaves no padding zeros to spoil a comparison.
  bytes.resize(static_cast<size_t>(archive.ReadEntry(index, bytes.data())));
  return bytes;
}

// Formats the problems in the order CheckMaterial reports them and drops the summary. Callers that
// take front() of the result need at least one problem in it.
std::vector<std::string> Problems(const std::string& text) {
  MaterialSummary summary;
  std::vector<std::string> found;
  for (const MaterialProblem& p : CheckMaterial(text, summary)) found.push_back(FormatProblem(p));
  return found;
}

TEST(MaterialCheck, ValidTextHasNoProblemsAndIsCounted) {
  MaterialSummary summary;
  // A byte order mark, CR LF beside plain LF, and an empty line between the levels must all pass
  // without a problem. The escape \xBF ends where it does only because P is not a hexadecimal
  // digit.
  const std::string text = "\xEF\xBB\xBFPOZIOM 1\r\n" + FourTasks() + "\nPOZIOM 2\n" + FourTasks();
  EXPECT_TRUE(CheckMaterial(text, summary).empty());
  EXPECT_EQ(summary.levels, 2);
  EXPECT_EQ(summary.tasks, 8);
}

TEST(MaterialCheck, NamesTheLineAndWhatIsWrong) {
  const std::string level = "POZIOM 1\n" + FourTasks();  // lines 1 to 5
  struct Case {
    std::string line;  // becomes line 6
    std::string problem;
  } cases[] = {
      {"5. wilczy apetyt - apetyt wilka; pragnienie; ogromny głód; nowa kuchenka;",
       "linia 6: brak oznaczenia <ca>"},
      {"5. wilczy apetyt - <ca>a; b; <ca>c; d;", "linia 6: więcej niż jedno oznaczenie <ca>"},
      {"5. wilczy apetyt <ca>a; b; c; d;",
       "linia 6: brak myślnika „-” między wyrażeniem a odpowiedziami"},
      {"5. - <ca>a; b; c; d;", "linia 6: brak wyrażenia przed myślnikiem"},
      {"5. wilczy apetyt - <ca>a; b; c;",
       "linia 6: liczba odpowiedzi: 3, potrzeba czterech, "
       "każda zamknięta „;”"},
      {"5. wilczy apetyt - <ca>a;b; c; d; e;",
       "linia 6: tekst „b;” po średniku zginąłby: po „;” "
       "potrzebna spacja"},
      {"5. wilczy apetyt - <ca>a; b; c; d; e f;",
       "linia 6: tekst po czwartej odpowiedzi zginąłby: „e f;”"},
      {"5. wilczy apetyt - <ca>a; b; b; d;", "linia 6: odpowiedź „b” powtarza się"},
      {"5. wilczy apetyt - <ca>coś bardzo łatwego; b; c; d;",
       "linia 6: prawidłowa odpowiedź „coś bardzo łatwego” jest już w linii 4 tego poziomu"},
      {"5. wilczy apetyt - <ca>" + std::string(32, 'x') + "; b; c; d;",
       "linia 6: słowo „<ca>" + std::string(32, 'x') + ";” ma 37 bajtów, najwyżej 31"},
      {"5. wilczy apetyt - <ca>a; b; c; d" + std::string(40, ' ') + std::string(30, 'w'),
       ""},  // white space is no word: a valid line
      {"5. wilczy apetyt - <ca>a; b; c; ☃;",
       "linia 6: tekst nie jest w UTF-8 albo ma znak spoza Windows-1250"},
      {"5. wilczy\rapetyt - <ca>a; b; c; d;",
       "linia 6: znak CR bez LF: zapisz plik z końcami linii LF albo CR LF"},
      // The kinds of the wrong options: all three or none, one mark each, before the first word.
      {"5. wilczy apetyt - <dos>apetyt wilka; <ca>ogromny głód; <pok>lekki głód; <nzw>nowa "
       "kuchenka;",
       ""},
      {"5. wilczy apetyt - <nzw>stary piec; <ca>ogromny głód; <dos> apetyt wilka; <nzw>nowa "
       "kuchenka;",
       ""},  // one kind twice, and a mark standing alone before the first word
      {"5. wilczy apetyt - <dos>apetyt wilka; <ca>ogromny głód; <pok>lekki głód; <dosł>nowa "
       "kuchenka;",
       "linia 6: nieznane oznaczenie „<dosł>” (rodzaje odpowiedzi: <dos>, <pok>, <nzw>)"},
      {"5. wilczy apetyt - <dos><pok>apetyt wilka; <ca>ogromny głód; <pok>lekki głód; <nzw>nowa "
       "kuchenka;",
       "linia 6: odpowiedź 1 ma więcej niż jedno oznaczenie rodzaju"},
      {"5. wilczy apetyt - <dos>apetyt wilka; <nzw><ca>ogromny głód; <pok>lekki głód; <nzw>nowa "
       "kuchenka;",
       "linia 6: odpowiedź właściwa („<ca>”) nie może mieć oznaczenia rodzaju „<nzw>”"},
      {"5. wilczy apetyt - <dos>apetyt wilka; <ca>ogromny głód; lekki głód; nowa kuchenka;",
       "linia 6: brak oznaczenia rodzaju przy odpowiedzi 3, 4: oznacz wszystkie trzy odpowiedzi "
       "błędne (<dos>, <pok>, <nzw>) albo żadnej"},
      {"5. wilczy apetyt - <dos>apetyt wilka; <ca>ogromny głód; lekki <pok>głód; <nzw>nowa "
       "kuchenka;",
       "linia 6: oznaczenie „<pok>” musi stać tuż przed pierwszym słowem odpowiedzi"},
      {"5. <dos>wilczy apetyt - apetyt wilka; <ca>ogromny głód; lekki głód; nowa kuchenka;",
       "linia 6: oznaczenie „<dos>” musi stać tuż przed pierwszym słowem odpowiedzi"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> found = Problems(level + c.line + "\n");
    if (c.problem.empty()) {
      EXPECT_TRUE(found.empty()) << c.line << ": " << (found.empty() ? "" : found[0]);
    } else {
      ASSERT_FALSE(found.empty()) << c.line;
      EXPECT_EQ(found[0], c.problem) << c.line;
    }
  }
  // Limits of the whole line: words and bytes.
  std::string many = "5. wilczy apetyt - <ca>a; b; c; d;";
  for (int i = 0; i < 35; ++i) many += " w";
  EXPECT_EQ(Problems(level + many + "\n").front(), "linia 6: liczba słów: 43, najwyżej 40");
  EXPECT_EQ(Problems(level + "5. x - <ca>a; b; c; " + std::string(990, 'd') + ";\n").front(),
            "linia 6: długość linii: 1011 bajtów, najwyżej 998");
}

// The material entry is the text without its kind marks, byte for byte otherwise; the kinds
// entry has a line for each task in material order, with unmarked kinds as "-".
TEST(MaterialCheck, GivesTheTextWithoutKindMarksAndTheKindsOfEveryTask) {
  const std::string text =
      "\xEF\xBB\xBFPOZIOM 1\r\n"
      "1.  rzucić   okiem - <ca>szybko spojrzeć; <dos>cisnąć piłką;  <pok> długo czytać; "
      "<nzw>zamówić taksówkę;\r\n"
      "2. trzymać kciuki - mocno ściskać; <ca>życzyć powodzenia; zazdrościć; grać;\n"
      "3. bułka z masłem - <nzw>pieczywo; <nzw>coś taniego; <ca>coś bardzo łatwego; <dos>stary "
      "chleb;\n"
      "4. palce lizać - lepkie od miodu; <ca>bardzo smaczne; za słone; świeżo wyprane;\n"
      "\n"
      "POZIOM 2\n" +
      FourTasks();
  MaterialSummary summary;
  MaterialEntries entries;
  ASSERT_EQ(CheckMaterial(text, summary, entries).size(), 0u);
  EXPECT_EQ(entries.text,
            Utf8ToCp1250("POZIOM 1\r\n"
                         "1.  rzucić   okiem - <ca>szybko spojrzeć; cisnąć piłką;   długo czytać; "
                         "zamówić taksówkę;\r\n"
                         "2. trzymać kciuki - mocno ściskać; <ca>życzyć powodzenia; zazdrościć; "
                         "grać;\n"
                         "3. bułka z masłem - pieczywo; coś taniego; <ca>coś bardzo łatwego; "
                         "stary chleb;\n"
                         "4. palce lizać - lepkie od miodu; <ca>bardzo smaczne; za słone; świeżo "
                         "wyprane;\n"
                         "\n"
                         "POZIOM 2\n" +
                         FourTasks()));
  // Past the comment lines, one line per task.
  std::vector<std::string> lines;
  std::istringstream kinds(entries.kinds);
  for (std::string line; std::getline(kinds, line);) {
    if (line.empty() || line[0] != '#') lines.push_back(line);
  }
  auto line = [](int level, const char* expression, const char* letters) {
    return std::to_string(level) + "\t" + TaskIdentity(Utf8ToCp1250(expression)) + "\t" + letters;
  };
  EXPECT_EQ(lines, (std::vector<std::string>{
                       line(1, "rzucić okiem", "CLRU"), line(1, "trzymać kciuki", "-C--"),
                       line(1, "bułka z masłem", "UUCL"), line(1, "palce lizać", "-C--"),
                       line(2, "rzucić okiem", "C---"), line(2, "trzymać kciuki", "-C--"),
                       line(2, "bułka z masłem", "--C-"), line(2, "palce lizać", "-C--")}));
  // A text without a kind mark is its own material entry.
  ASSERT_EQ(CheckMaterial("POZIOM 1\n" + FourTasks(), summary, entries).size(), 0u);
  EXPECT_EQ(entries.text, Utf8ToCp1250("POZIOM 1\n" + FourTasks()));
}

TEST(MaterialCheck, LevelsAndTasksOutsideThem) {
  EXPECT_EQ(Problems(""),
            std::vector<std::string>{"brak linii POZIOM: materiał nie ma żadnego poziomu"});
  EXPECT_EQ(Problems("1. a - <ca>a; b; c; d;\nPOZIOM 1\n" + FourTasks()).front(),
            "linia 1: zadanie przed pierwszą linią POZIOM zostałoby pominięte");
  // A level with too few tasks is named at its POZIOM line; the spelled-other-way word is a
  // task line, not a level.
  EXPECT_EQ(Problems("POZIOM 1\n" + FourTasks() + "POZIOM 2\n1. a - <ca>a; b; c; d;\n"),
            std::vector<std::string>{
                "linia 6: poziom 2 ma za mało zadań (1), potrzeba co najmniej czterech"});
  EXPECT_EQ(Problems("POZIOM 1\n" + FourTasks() + "Poziom 2\n").front(),
            "linia 6: brak myślnika „-” między wyrażeniem a odpowiedziami");
}

// Gives each test an empty directory of its own and a way to run the packer as a separate process.
// The process id in the name keeps test programs running at the same time apart.
class TherapistPacker : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("analogie-pack-test-" + std::to_string(getpid()));
    // Leftovers of an interrupted run with the same process id go first; an old moje.dat would
    // defeat the check that no archive was written.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs analogie-pack with `args`; its output (both streams) goes to output_.
  int Run(const std::string& args) {
    // The arguments are pasted into a shell command as they are, so callers pass paths through
    // Quote to keep blanks in them from splitting an argument.
    const std::string command = std::string("'") + THERAPIST_PACKER_PATH + "' " + args + " >'" +
                                (dir_ / "log").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // The log is written anew by each run, so output_ holds the text of the last run only and has
    // to be checked before the next one.
    output_ = ReadAll(dir_ / "log");
    // The exit code can be read only from a process that ended normally. Otherwise -1 is returned,
    // which matches none of the codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Quote(const fs::path& path) const { return "'" + path.string() + "'"; }

  fs::path dir_;
  std::string output_;
};

TEST_F(TherapistPacker, CheckNamesTheLineAndWritesNothing) {
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the packer reads it.
  std::ofstream(dir_ / "moje.txt")
      << "POZIOM 1\n"
      << FourTasks() << "5. wilczy apetyt - apetyt wilka; ogromny głód; a; b;\n";
  EXPECT_EQ(Run("--check " + Quote(dir_ / "moje.txt")), 1);
  EXPECT_NE(output_.find("moje.txt, linia 6: brak oznaczenia <ca>"), std::string::npos) << output_;
  EXPECT_EQ(Run(Quote(dir_ / "moje.txt") + " -o " + Quote(dir_ / "moje.dat")), 1);
  EXPECT_NE(output_.find("archiwum nie zostało zapisane"), std::string::npos) << output_;
  EXPECT_FALSE(fs::exists(dir_ / "moje.dat"));
  EXPECT_EQ(Run("--check " + Quote(dir_ / "brak.txt")), 1);
  EXPECT_NE(output_.find("nie można odczytać pliku"), std::string::npos) << output_;
  // Exit code 2 stands for a wrong command line, here --check without a file, while 1 stands for a
  // text or file that was refused.
  EXPECT_EQ(Run("--check"), 2);
  EXPECT_NE(output_.find("Użycie:"), std::string::npos) << output_;
}

TEST_F(TherapistPacker, BothShippedSetsPassTheCheck) {
  for (const char* text :
       {"/assets/yvk_Quendilorovex.txt", "/assets/materials/yvk_Quendilorovex.txt"}) {
    EXPECT_EQ(Run("--check " + Quote(std::string(TEST_SOURCE_DIR) + text)), 0) << output_;
    // The counts are fixed for both texts, so adding or removing a level or task in either of them
    // means changing this line.
    EXPECT_NE(output_.find("tekst poprawny (poziomy: 10, zadania: 240)"), std::string::npos)
        << output_;
  }
}

TEST_F(TherapistPacker, PacksTheTextWithTheBaseArchivesSoundsAndPictures) {
  const fs::path base = fs::path(TEST_OUT_DIR) / "yvk_Quendilorovex.dat";
  const std::string text = "POZIOM 1\n" + FourTasks();
  std::ofstream(dir_ / "moje.txt") << text;
  // Without -o the archive goes beside the text, named after it.
  ASSERT_EQ(Run(Quote(dir_ / "moje.txt") + " --base " + Quote(base)), 0) << output_;
  EXPECT_NE(output_.find("analogie --archive " + (dir_ / "moje.dat").string()), std::string::npos)
      << output_;
  const std::vector<ArchiveRecord> packed = ReadDirectory(ReadAll(dir_ / "moje.dat"));
  const std::vector<ArchiveRecord> original = ReadDirectory(ReadAll(base));
  ASSERT_EQ(packed.size(), original.size());
  // The material and its kinds first, then every other entry of the base, each with its bytes:
  // the base's kinds belong to the base's material and stay behind.
  RESDATFILE reader((dir_ / "moje.dat").string());
  RESDATFILE from(base.string());
  EXPECT_EQ(packed[0].name, "yvk_Quendilorovex.txt");
  EXPECT_EQ(packed[1].name, "yvk_Quendilorovex_kinds.txt");
  EXPECT_EQ(EntryBytes(reader, "yvk_Quendilorovex.txt"), Utf8ToCp1250(text));
  EXPECT_NE(EntryBytes(reader, "yvk_Quendilorovex_kinds.txt")
                .find("1\t" + TaskIdentity(Utf8ToCp1250("palce lizać")) + "\t-C--\n"),
            std::string::npos);
  for (const ArchiveRecord& record : original) {
    if (record.name == "yvk_Quendilorovex.txt" || record.name == "yvk_Quendilorovex_kinds.txt")
      continue;
    const std::string bytes = EntryBytes(from, record.name);
    EXPECT_FALSE(bytes.empty()) << Cp1250ToUtf8(record.name);
    EXPECT_EQ(EntryBytes(reader, record.name), bytes) << Cp1250ToUtf8(record.name);
  }
  // A base that is no archive is named; the base is never overwritten.
  EXPECT_EQ(Run(Quote(dir_ / "moje.txt") + " --base " + Quote(dir_ / "brak.dat")), 1);
  EXPECT_NE(output_.find("nie można odczytać archiwum"), std::string::npos) << output_;
  EXPECT_EQ(Run(Quote(dir_ / "moje.txt") + " --base " + Quote(dir_ / "moje.dat") + " -o " +
                Quote(dir_ / "moje.dat")),
            1);
  EXPECT_NE(output_.find("jest archiwum wzorcowym"), std::string::npos) << output_;
}

// What analogie-pack writes is what the exercise reads: the text's options without their kind
// marks, and the kinds of every option as the text marked them.
TEST_F(TherapistPacker, TheExerciseReadsTheKindsTheTextMarks) {
  const std::string text =
      "POZIOM 1\n"
      "1. rzucić okiem - <ca>szybko spojrzeć; <dos>cisnąć piłką; <pok>długo czytać; "
      "<nzw>zamówić taksówkę;\n"
      "2. trzymać kciuki - <dos>mocno ściskać; <ca>życzyć powodzenia; <nzw>zazdrościć; "
      "<nzw>grać;\n" +
      FourTasks().substr(FourTasks().find("3. "));
  std::ofstream(dir_ / "moje.txt") << text;
  ASSERT_EQ(Run(Quote(dir_ / "moje.txt") + " -o " + Quote(dir_ / "moje.dat") + " --base " +
                Quote(fs::path(TEST_OUT_DIR) / "yvk_Quendilorovex.dat")),
            0)
      << output_;
  RESDATFILE archive((dir_ / "moje.dat").string());
  CVektorPoziomow bank;
  std::istringstream material(EntryBytes(archive, "yvk_Quendilorovex.txt"));
  CZestaw task;
  for (std::string line; ReadMaterialLine(material, line);) {
    const MaterialLineKind kind = ParseMaterialLine(line, task);
    if (kind == MaterialLineKind::Level) bank.AddLevel(CPoziom{});
    if (kind == MaterialLineKind::Task) bank.AddTask(bank.LevelCount() - 1, task);
  }
  std::istringstream kinds(EntryBytes(archive, "yvk_Quendilorovex_kinds.txt"));
  ApplyOptionKinds(kinds, bank);
  ASSERT_EQ(bank.TaskCount(0), 4);
  using K = OptionKind;
  EXPECT_EQ(bank.GetTask(0, 0).options[1], Utf8ToCp1250("cisnąć piłką"));
  EXPECT_EQ(bank.GetTask(0, 0).kinds,
            (std::array<K, 4>{K::Correct, K::Literal, K::Related, K::Unrelated}));
  EXPECT_EQ(bank.GetTask(0, 1).kinds,
            (std::array<K, 4>{K::Literal, K::Correct, K::Unrelated, K::Unrelated}));
  EXPECT_EQ(bank.GetTask(0, 2).kinds,
            (std::array<K, 4>{K::Unknown, K::Unknown, K::Correct, K::Unknown}));
  // A partly marked task is refused, naming the file and the line.
  std::ofstream(dir_ / "zle.txt") << "POZIOM 1\n"
                                  << FourTasks()
                                  << "5. wilczy apetyt - <dos>apetyt wilka; <ca>ogromny głód; "
                                     "<pok>lekki głód; nowa kuchenka;\n";
  EXPECT_EQ(Run("--check " + Quote(dir_ / "zle.txt")), 1);
  EXPECT_NE(output_.find("zle.txt, linia 6: brak oznaczenia rodzaju przy odpowiedzi 4"),
            std::string::npos)
      << output_;
}

}  // namespace
