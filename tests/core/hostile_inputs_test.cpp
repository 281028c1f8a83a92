// Odd and hostile sources, names and folders: each gives a clear result, and nothing that was
// loaded or written before is lost.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "core/text/errors.h"
#include "core/platform/paths.h"
#include "core/app/session.h"
#include "tests/support/fault_platform.h"
#include "tests/support/reference_model.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

using test::Op;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string RefReport(std::string_view bytes, std::string_view cp932Name) {
  return test::RefJoin(test::RefBuildReport(test::RefSplit(bytes), cp932Name, {true}).lines);
}

class HostileInputsTest : public test::SessionFixture {
 protected:
  // Loads one source of these bytes, writes its report out and checks it against the model.
  void ExpectReportAsModelled(const std::string& name, const std::string& bytes) {
    SCOPED_TRACE(name);
    Load({sources.Write(name, bytes)});
    ui.answers = {true};
    ASSERT_EQ(ExportTo(out.path()), ExportOutcome::Completed);
    EXPECT_EQ(test::ReadFile(out / (name + "_XSTR.txt")), RefReport(bytes, name));
  }
};

std::string RandomBytes(std::size_t size, unsigned seed, int lowest) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(lowest, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(random));
  return bytes;
}

TEST_F(HostileInputsTest, BinaryAndOddSourcesGiveTheModelsReport) {
#ifdef _WIN32
  GTEST_SKIP() << "one source is the program itself, read through /proc";
#endif
  std::string statement = "XSTR(\"" + std::string(3 << 20, 'w') + "\r\n" +
                          std::string(2 << 20, '\x82') + "\", 1)";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      // A program: the ELF header holds a NUL in its first bytes, which ends the lines.
      {"program.tbl", test::ReadFile("/proc/self/exe")},
      // An image-like run of every byte but NUL, "XSTR" sown in at random places.
      {"noise.fs2", [] {
         std::string bytes = RandomBytes(1 << 18, 7, 1);
         for (std::size_t at = 100; at + 4 < bytes.size(); at += 9973) bytes.replace(at, 4, "XSTR");
         return bytes;
       }()},
      {"nul.fs2", std::string(1 << 20, '\0')},
      // Invalid Shift-JIS: a lead byte at a line's end does not take the break with it, nor
      // hide the "XSTR" that begins the next line; a lead byte may also end the file.
      {"lead_at_line_end.fs2", "XSTR(\"a\x82\r\nXSTR(\"b\x9F\nXSTR(\"c\", 1)\r\n)\x82"},
      {"lead_at_file_end.fs2", "x\x81\x81\x81"},
      {"lead_before_xstr.fs2", "\x81XSTR(\r\n\x81\x81XSTR(\"x\"\r\n)"},
      // Lines of several MB, one of them inside a statement.
      {"long_line.fs2", std::string(6 << 20, 'a') + "XSTR(\"end\")\r\nnext"},
      {"long_statement.fs2", statement},
  };
  for (const auto& c : cases) ExpectReportAsModelled(c.name, c.bytes);
}

TEST_F(HostileInputsTest, ALeadByteAtALinesEndStartsNoCharacterAcrossTheBreak) {
  // The model agrees with the core above; this pins what both say.
  Load({sources.Write("m.fs2", "XSTR(\"a\x82\r\nXSTR(\"b\", 1)\r\n)")});
  ExportTo(out.path());
  const std::string report = test::ReadFile(out / "m.fs2_XSTR.txt");
  EXPECT_THAT(report, HasSubstr("-----1\x8Ds\x96\xDA")) << "the first line starts a block";
  EXPECT_THAT(report, HasSubstr("XSTR(\"a\x82\r\nXSTR(\"b\", 1)\r\n)\r\n"))
      << "the first statement runs on to the closing line";
}

// Sources that are not regular files, or are gone by the time they are read, fail the load
// with the open error naming them, and the load changes nothing; none hangs or fills memory.
TEST_F(HostileInputsTest, SourcesThatAreNoFilesFailTheLoadAndChangeNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX kinds of file: a fifo, a device, a symbolic link, and their texts";
#else
  const std::string kept = sources.Write("kept.fs2", "XSTR(\"kept\", 1)\r\n");
  Load({kept});
  // Big enough to be split beside the reading of the next file, which then fails.
  const std::string good =
      sources.Write("good.fs2", "XSTR(\"good\", 1)\r\n" + std::string(200 * 1024, 'g'));
  const std::string fifo = sources / "pipe.fs2";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = sources / "zero.fs2";
  std::filesystem::create_symlink("/dev/zero", link);
  const std::string folder = sources / "folder.fs2";
  std::filesystem::create_directory(folder);

  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {folder, "Is a directory"},
      {"/dev/zero", "Not a regular file"},
      {link, "Not a regular file"},
      {fifo, "Not a regular file"},
      {sources / "never-there.fs2", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      Load({good, c.path, good});
      ADD_FAILURE() << "no error";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), "ファイル \"" + c.path + "\" は開けません。" + c.reason);
    }
    EXPECT_EQ(session.LoadedCount, 1);
    EXPECT_THAT(session.LoadedFiles, ElementsAre(kept));
    EXPECT_EQ(session.SourceLines[0].Strings(0), "XSTR(\"kept\", 1)");
  }
#endif
}

// The chooser returns a file that is removed before the load reaches it.
TEST_F(HostileInputsTest, ASourceThatVanishesBeforeItIsReadFailsTheLoad) {
  const std::string a = sources.Write("a.fs2", "a\r\n");
  const std::string b = sources.Write("b.fs2", "b\r\n");
  test::FaultPlatform platform;
  ScopedPlatform scoped(platform);
  platform.Before(Op::Open, 2, [&] { std::filesystem::remove(b); });
  EXPECT_THROW(Load({a, b}), EFOpenError);
  EXPECT_EQ(session.LoadedCount, 0);
  EXPECT_EQ(session.SourceLines[0].Count(), 0);
}

// Between the load and the export the source is replaced by another file, then removed: the
// report shows what was loaded all the same.
TEST_F(HostileInputsTest, AReplacedOrRemovedSourceStillGivesTheReportOfWhatWasLoaded) {
  const std::string loaded = "XSTR(\"as loaded\", 1)\r\n";
  const std::string a = sources.Write("a.fs2", loaded);
  Load({a});
  std::filesystem::rename(sources.Write("other", "XSTR(\"other\", 2)\r\n"), a);
  ExportTo(out.path());
  EXPECT_EQ(test::ReadFile(out / "a.fs2_XSTR.txt"), RefReport(loaded, "a.fs2"));

  std::filesystem::remove(a);
  ui.answers = {true};
  EXPECT_EQ(ExportTo(out.path()), ExportOutcome::Completed);
  EXPECT_EQ(test::ReadFile(out / "a.fs2_XSTR.txt"), RefReport(loaded, "a.fs2"));
}

TEST_F(HostileInputsTest, NamesGoIntoTheHeaderInCodePage932OrAsTheirBytes) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX names are converted; Windows names are ANSI bytes already";
#endif
  const struct {
    const char* name;       // on disk
    const char* inHeader;   // in the report's first line
  } cases[] = {
      {"\xE3\x83\x9F\xE3\x83\x83\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3.fs2",  // ミッション, UTF-8
       "\x83\x7E\x83\x62\x83\x56\x83\x87\x83\x93.fs2"},
      {"smile_\xF0\x9F\x98\x80_caf\xC3\xA9.fs2", "smile_?_caf?.fs2"},  // no CP932 form
      {"\x83\x7E\x83\x62.fs2", "\x83\x7E\x83\x62.fs2"},                // Shift-JIS: not UTF-8
      {"\xFF\xFE.tbl", "\xFF\xFE.tbl"},                                // no encoding at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load({sources.Write(c.name, "XSTR(\"x\", 1)\r\n")});
    ui.answers = {true};
    ASSERT_EQ(ExportTo(out.path()), ExportOutcome::Completed);
    const std::string report = test::ReadFile(out / (std::string(c.name) + "_XSTR.txt"));
    EXPECT_EQ(report, RefReport("XSTR(\"x\", 1)\r\n", c.inHeader));
  }
}

// The output folder is taken away in the middle of a batch: the error names the report that
// could not be made, and the report written before it is intact where the folder went.
TEST_F(HostileInputsTest, AnOutputFolderThatVanishesStopsTheBatchWithItsPath) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX paths and reason texts";
#endif
  const std::string a = sources.Write("a.fs2", "XSTR(\"a\", 1)\r\n");
  const std::string b = sources.Write("b.fs2", "XSTR(\"b\", 1)\r\n");
  Load({a, b});
  test::TempDir parent;
  const std::string folder = parent / "out";
  std::filesystem::create_directory(folder);
  test::FaultPlatform platform;
  ScopedPlatform scoped(platform);
  platform.Before(Op::CreateTemp, 2, [&] { std::filesystem::rename(folder, parent / "moved"); });
  try {
    ExportTo(folder);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "ファイル \"" + folder + "/b.fs2_XSTR.txt\" を作成できません。"
                           "No such file or directory");
  }
  EXPECT_EQ(test::ReadFile(parent / "moved/a.fs2_XSTR.txt"), RefReport(test::ReadFile(a), "a.fs2"));
  EXPECT_THAT(parent.List(), ElementsAre("moved"));
  EXPECT_THAT(test::TempDir::ListOf(parent / "moved"), ElementsAre("a.fs2_XSTR.txt"));
  EXPECT_TRUE(session.LastSaveDir.empty());
}

// A batch of two sources of one name from different folders, where the user agrees: the
// question names the report, and the second report is the one that stays.
TEST_F(HostileInputsTest, TwoSourcesOfOneNameAskAndYesKeepsTheSecond) {
  test::TempDir second;
  const std::string a = sources.Write("m.fs2", "XSTR(\"first\", 1)\r\n");
  const std::string b = second.Write("m.fs2", "XSTR(\"second\", 1)\r\n");
  Load({a, b});
  ui.answers = {true};
  EXPECT_EQ(ExportTo(out.path()), ExportOutcome::Completed);
  EXPECT_THAT(ui.log[2], StartsWith("confirm ファイル「" + (out / "m.fs2_XSTR.txt") + "」"));
  EXPECT_EQ(test::ReadFile(out / "m.fs2_XSTR.txt"), RefReport(test::ReadFile(b), "m.fs2"));
  EXPECT_THAT(out.List(), ElementsAre("m.fs2_XSTR.txt"));
}

}  // namespace
}  // namespace tarnex
