/*
 * Tests how TStringList loads a file into lines and saves it back. LoadFromFile must split bytes
 * just as test::RefSplit does, checked on a fixed table and on seeded random text under both scan
 * forms. SaveToFile writes every line with CR LF. The error tests swap in a test::FaultPlatform
 * through ScopedPlatform to fail one file operation at a time. They then check the exception and
 * its Japanese message, that a failed load keeps the list's old lines, and that a failed save
 * keeps the old file and leaves no temporary one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/platform/string_list_files.h"
#include "core/text/errors.h"
#include "core/text/string_list.h"
#include "tests/support/cp932_text.h"
#include "tests/support/fault_platform.h"
#include "tests/support/list_lines.h"
#include "tests/support/reference_model.h"
#include "tests/support/scan_forms.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

using test::Op;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using test::Lines;

// Holds the bytes of a file and the lines a load must give for them.
struct SplitCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

// CR, LF and CR LF each end a line, while LF then CR is two breaks. A final break adds no empty
// line. The first NUL ends the whole file, dropping even a line it follows. A byte-order mark and
// high bytes stay as plain bytes.
const SplitCase kSplitCases[] = {
    {"crlf", "A\r\nB", {"A", "B"}},
    {"crlf at the end adds no line", "A\r\nB\r\n", {"A", "B"}},
    {"lone lf and lone cr", "A\nB\rC", {"A", "B", "C"}},
    {"lf then cr ends two lines", std::string("A\n\rB", 4), {"A", "", "B"}},
    {"only crlf", "\r\n", {""}},
    {"empty file", "", {}},
    {"nul ends everything", std::string("A\0B\r\nC", 6), {"A"}},
    {"nul first", std::string("\0A", 2), {}},
    {"nul after a break", std::string("A\r\n\0B", 5), {"A"}},
    {"cr at the very end", "A\r", {"A"}},
    {"cr cr lf", "A\r\r\nB", {"A", "", "B"}},
    {"byte-order mark stays", "\xEF\xBB\xBFX\r\n", {"\xEF\xBB\xBFX"}},
    {"high bytes pass", "\x83X\x81\r\n\xFF", {"\x83X\x81", "\xFF"}},
    {"long line crosses the wide scan", std::string(40, 'a') + "\n" + std::string(17, 'b'),
     {std::string(40, 'a'), std::string(17, 'b')}},
};

TEST(LineListTest, LoadSplitsByTheLineRules) {
  test::TempDir dir;
  for (const auto& c : kSplitCases) {
    SCOPED_TRACE(c.name);
    TStringList list;
    LoadFromFile(list, dir.Write("source", c.bytes));
    EXPECT_EQ(Lines(list), c.lines);
    // The reference model is held to the same table, so a case that fails only here points at the
    // model.
    EXPECT_EQ(test::RefSplit(c.bytes), c.lines) << "the reference model disagrees";
  }
}

// The scans work on 64-byte blocks: breaks at block edges, a CR LF pair split across two
// blocks, blocks with few and with many breaks, and a NUL in a later block must give the same
// lines as the byte-by-byte rule.
void CheckSplitOnRandomText() {
  // A fixed seed makes the 400 rounds the same on every run. next returns the state's upper bits.
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  test::TempDir dir;
  for (int round = 0; round < 400; ++round) {
    std::string bytes(next() % 300, 'a');
    // In even rounds, r below 8 gives CR and 8 to 15 gives LF; in odd rounds, 0 gives CR and 1
    // gives LF. Every fourth round also turns r == 16 into a NUL.
    const unsigned breaks = round % 2 == 0 ? 8 : 1;  // in a hundred: many lines or long ones
    for (char& c : bytes) {
      const auto r = next() % 100;
      c = r < breaks ? '\r' : r < 2 * breaks ? '\n' : r == 16 && round % 4 == 0 ? '\0' : static_cast<char>('a' + r % 26);
    }
    SCOPED_TRACE(round);
    TStringList list;
    LoadFromFile(list, dir.Write("random", bytes));
    ASSERT_EQ(Lines(list), test::RefSplit(bytes));
  }
  // The CR is byte 63 and the LF byte 64, so the pair straddles the first block edge. The NUL
  // after the y's ends the file, so "z" never becomes a line.
  std::string edge(63, 'x');
  edge += "\r\n";  // the pair straddles the first block edge
  edge += std::string(70, 'y') + '\0' + "z\n";
  EXPECT_EQ(test::RefSplit(edge), (std::vector<std::string>{std::string(63, 'x'), std::string(70, 'y')}));
  TStringList list;
  LoadFromFile(list, dir.Write("edge", edge));
  EXPECT_EQ(Lines(list), test::RefSplit(edge));
}

TEST(LineListTest, BothScansAgreeWithTheRuleOnRandomText) {
  // Runs the same check once under each scan form.
  test::InBothScanForms(CheckSplitOnRandomText);
}

TEST(LineListTest, SaveEndsEveryLineWithCrLf) {
  test::TempDir dir;
  TStringList list;
  list.Add("A");
  list.Add("");
  SaveToFile(list, dir / "out");
  // The empty second line still gets its own CR LF.
  EXPECT_EQ(test::ReadFile(dir / "out"), "A\r\n\r\n");

  list.Clear();
  SaveToFile(list, dir / "out");
  EXPECT_EQ(test::ReadFile(dir / "out"), "") << "an empty list saves as an empty file";
}

TEST(LineListTest, LoadedLinesSaveWithCrLfWhateverTheirBreaks) {
  test::TempDir dir;
  TStringList list;
  // The length of 10 puts the NUL and "E" in the file, and the load stops at the NUL.
  LoadFromFile(list, dir.Write("in", std::string_view("A\nB\rC\r\nD\0E", 10)));
  SaveToFile(list, dir / "out");
  EXPECT_EQ(test::ReadFile(dir / "out"), "A\r\nB\r\nC\r\nD\r\n");
}

TEST(LineListTest, IndexOutsideTheListRaisesWithTheIndex) {
  TStringList list;
  // The message gives the requested index in parentheses. The rethrow lets EXPECT_THROW see the
  // exception. Valid indexes run from 0 to Count() - 1, so 2 and -1 raise.
  EXPECT_THROW(
      {
        try {
          (void)list.Strings(0);
        } catch (const EStringListError& e) {
          EXPECT_EQ(test::ShownAsUtf8(e.what()), "リストのインデックスが範囲を超えています (0)");
          throw;
        }
      },
      EStringListError);
  list.Add("a");
  list.Add("b");
  EXPECT_EQ(list.Strings(1), "b");
  EXPECT_THROW((void)list.Strings(2), EStringListError);
  EXPECT_THROW((void)list.Strings(-1), EStringListError);
}

TEST(LineListTest, FailedLoadNamesTheFullPathAndKeepsTheLines) {
  test::TempDir dir;
  TStringList list;
  list.Add("kept");
  try {
    LoadFromFile(list, dir / "missing.fs2");
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    // The message holds the full path followed by the platform's reason for a missing file.
    EXPECT_EQ(test::ShownAsUtf8(e.Message()),
              "ファイル \"" + (dir / "missing.fs2") + "\" は開けません。" + test::MissingFileReason());
  }
  EXPECT_THAT(Lines(list), ElementsAre("kept"));
}

TEST(LineListTest, AFolderIsNoSource) {
  test::TempDir dir;
  TStringList list;
  // A folder path raises the open error, not an empty list.
  EXPECT_THROW(LoadFromFile(list, dir.path()), EFOpenError);
}

// Every file operation of a load can fail; each failure is the open error and leaves the list.
TEST(LineListTest, EveryFailingReadOperationIsAnOpenError) {
  test::TempDir dir;
  const std::string source = dir.Write("a.fs2", "XSTR(\"a\", 1)\r\n");
  for (Op op : {Op::Open, Op::Size, Op::Read}) {
    SCOPED_TRACE(test::OpName(op));
    test::FaultPlatform platform;
    ScopedPlatform scoped(platform);
    // The open error's message ends with the reason the fault platform reports.
    platform.FailOn(op, 1, "disk on fire");
    TStringList list;
    list.Add("kept");
    try {
      LoadFromFile(list, source);
      FAIL() << "no error";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(test::ShownAsUtf8(e.Message()), "ファイル \"" + source + "\" は開けません。disk on fire");
    }
    EXPECT_THAT(Lines(list), ElementsAre("kept"));
  }
}

// A save that fails in any step leaves an existing file as it was and no temporary file.
TEST(LineListTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
  struct Fault {
    Op op;
    bool createError;  // EFCreateError, else EWriteError
  };
  // A failing CreateTemp or Replace raises EFCreateError, which names the file. A failing Write or
  // Close raises EWriteError, whose message gives no path.
  for (const Fault fault : {Fault{Op::CreateTemp, true}, Fault{Op::Write, false},
                            Fault{Op::Close, false}, Fault{Op::Replace, true}}) {
    SCOPED_TRACE(test::OpName(fault.op));
    test::TempDir dir;
    const std::string report = dir.Write("a.fs2_XSTR.txt", "edited by hand\r\n");
    test::FaultPlatform platform;
    ScopedPlatform scoped(platform);
    platform.FailOn(fault.op, 1, "no space");
    TStringList list;
    list.Add("new");
    try {
      SaveToFile(list, report);
      FAIL() << "no error";
    } catch (const EFCreateError& e) {
      EXPECT_TRUE(fault.createError);
      EXPECT_EQ(test::ShownAsUtf8(e.Message()), "ファイル \"" + report + "\" を作成できません。no space");
    } catch (const EWriteError& e) {
      EXPECT_FALSE(fault.createError);
      EXPECT_EQ(test::ShownAsUtf8(e.what()), "ストリームへの書き込みエラー");
    }
    EXPECT_EQ(test::ReadFile(report), "edited by hand\r\n");
    // Only the original report is left in the folder; no temporary file remains.
    EXPECT_THAT(dir.List(), ElementsAre("a.fs2_XSTR.txt"));
  }
}

TEST(LineListTest, AShortWriteIsWrittenOnAndAFullDiskIsAnError) {
  test::TempDir dir;
  test::FaultPlatform platform;
  ScopedPlatform scoped(platform);
  TStringList list;
  for (int i = 0; i < 100; ++i) list.Add("line " + std::to_string(i));

  // Each write accepts at most 7 bytes, so the save must keep writing until everything is taken;
  // reading back gives all 100 lines.
  platform.LimitWrites(7);  // the system takes a few bytes at a time
  SaveToFile(list, dir / "short");
  TStringList back;
  LoadFromFile(back, dir / "short");
  EXPECT_EQ(back.Count(), 100);

  platform.LimitWrites(0);  // a full disk takes nothing
  EXPECT_THROW(SaveToFile(list, dir / "full"), EWriteError);
  // The failed save to "full" leaves no file behind.
  EXPECT_THAT(dir.List(), ElementsAre("short"));
}

TEST(LineListTest, AFolderWithTheReportsNameCannotBeCreated) {
  test::TempDir dir;
  const std::string folder = dir / "a.fs2_XSTR.txt";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  TStringList list;
  list.Add("x");
  try {
    // A folder already at the report's path makes creation fail, and the folder stays as it was.
    SaveToFile(list, folder);
    FAIL() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_THAT(test::ShownAsUtf8(e.Message()), StartsWith("ファイル \"" + folder + "\" を作成できません。"));
  }
  EXPECT_THAT(dir.List(), ElementsAre("a.fs2_XSTR.txt"));
}

}  // namespace
}  // namespace tarnex
