// The numbering of a batch written as the write-back writes: into a folder with the batch's
// #default table, in place with and without backups, the one question, what is refused before
// anything is read, nothing written on an error, the window's way through the session, and
// every file operation failing at each of its calls without a file lost or half-written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "core/app/numbering/numbering_batch.h"
#include "core/app/numbering/number_tables.h"
#include "core/app/session.h"
#include "core/platform/decode_text.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/text/errors.h"
#include "core/catalog/tbm_writer.h"
#include "tests/support/cp932_text.h"
#include "tests/support/fault_platform.h"
#include "tests/support/real_sources.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Two sources, a mission and a table, with numbers to give and one to keep.
struct Mod {
  // The highest number in use is 3, so the numbers given start at 4. "Alpha" gets 4 in both files,
  // because one text takes one number, and "New" gets 5. "Go" keeps its 3.
  Mod() {
    originals = {"#Messages\r\n$Name: XSTR(\"Alpha\", -1)\r\n$Text: XSTR(\"Go\", 3)\r\n",
                 "$Title: XSTR(\"Alpha\", -1) XSTR(\"New\", -1)\n"};
    numbered = {"#Messages\r\n$Name: XSTR(\"Alpha\", 4)\r\n$Text: XSTR(\"Go\", 3)\r\n",
                "$Title: XSTR(\"Alpha\", 4) XSTR(\"New\", 5)\n"};
    sources = {sourceDir.Write("a.fs2", originals[0]), sourceDir.Write("b.tbl", originals[1])};
  }
  // Writes into the out folder, not in place, with the #default table in that folder too.
  NumberingRequest Request() const {
    NumberingRequest request;
    request.sources = sources;
    request.outputFolder = out.path();
    request.defaultTable = out / "tstrings_mod-tlc.tbm";
    return request;
  }
  // A snapshot of every file in both folders, keyed by full path. Comparing snapshots shows a file
  // lost, changed or left over, such as a temporary one.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const test::TempDir* dir : {&sourceDir, &out}) {
      for (const std::string& name : dir->List()) files[*dir / name] = test::ReadFile(*dir / name);
    }
    return files;
  }
  void ExpectSourcesUntouched() const {
    for (std::size_t k = 0; k < sources.size(); ++k) EXPECT_EQ(test::ReadFile(sources[k]), originals[k]);
  }

  test::TempDir sourceDir, out;
  std::vector<std::string> sources, originals, numbered;
  test::ScriptedUi ui;
};

const char kTable[] =
    "#default\r\n\r\n; a.fs2\r\n4, \"Alpha\"\r\n3, \"Go\"\r\n\r\n; b.tbl\r\n5, \"New\"\r\n\r\n#End\r\n";

TEST(NumberingBatchTest, WritesTheNumberedSourcesAndTheirTableIntoTheOutputFolder) {
  Mod mod;
  // Nothing exists yet in the out folder, so no question is asked.
  const NumberingResult result = GiveNumbers(mod.Request(), mod.ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Written);
  EXPECT_THAT(mod.ui.log, IsEmpty()) << "no question when nothing exists";
  EXPECT_THAT(mod.out.List(), ElementsAre("a.fs2", "b.tbl", "tstrings_mod-tlc.tbm"));
  EXPECT_EQ(test::ReadFile(mod.out / "a.fs2"), mod.numbered[0]);
  EXPECT_EQ(test::ReadFile(mod.out / "b.tbl"), mod.numbered[1]);
  EXPECT_EQ(test::ReadFile(mod.out / "tstrings_mod-tlc.tbm"), kTable);
  mod.ExpectSourcesUntouched();
  std::vector<std::string> lines;
  for (const std::string& line : result.sourceLines) lines.push_back(test::ShownAsUtf8(line));
  // Per source: a.fs2 has 2 statements, 1 of them to number ("Go" has one). b.tbl has 2, both to
  // number.
  EXPECT_THAT(lines, ElementsAre(mod.sources[0] + ": 文 2 個、番号を振る文 1 個",
                                 mod.sources[1] + ": 文 2 個、番号を振る文 2 個"));
  // The whole batch has 3 statements to number out of 4, and 2 new numbers from 4 to 5, since
  // "Alpha" twice takes one number.
  EXPECT_EQ(test::ShownAsUtf8(result.summary),
            "番号を振る文 3 個（文 4 個のうち）: 新しい番号 2 個（4～5）、既にある番号を使う文 0 個、番号の重なり 0 件");
  EXPECT_THAT(result.problems, IsEmpty());
}

TEST(NumberingBatchTest, InPlaceKeepsTheOldSourceUnlessToldNot) {
  for (const bool backup : {true, false}) {
    SCOPED_TRACE(backup ? "with backup" : "without backup");
    Mod mod;
    NumberingRequest request = mod.Request();
    // In place, the sources themselves are overwritten. A backup leaves each original beside it
    // under its name with "~" appended.
    request.inPlace = true;
    request.backup = backup;
    // With no default table named, no table is written, which is why the out folder stays empty.
    request.defaultTable.clear();
    EXPECT_EQ(GiveNumbers(request, mod.ui).outcome, WriteBackOutcome::Written);
    EXPECT_EQ(test::ReadFile(mod.sources[0]), mod.numbered[0]);
    EXPECT_EQ(test::ReadFile(mod.sources[1]), mod.numbered[1]);
    if (backup) {
      EXPECT_THAT(mod.sourceDir.List(), ElementsAre("a.fs2", "a.fs2~", "b.tbl", "b.tbl~"));
      EXPECT_EQ(test::ReadFile(mod.sources[1] + "~"), mod.originals[1]);
    } else {
      EXPECT_THAT(mod.sourceDir.List(), ElementsAre("a.fs2", "b.tbl"));
    }
    EXPECT_THAT(mod.out.List(), IsEmpty());
  }
}

// One question before anything is put in place, the #default table counted among the files.
TEST(NumberingBatchTest, OneQuestionBeforeAnythingIsWritten) {
  // The existing file is either a numbered source or the table, and both are asked about the same
  // way.
  for (const std::string existing : {"b.tbl", "tstrings_mod-tlc.tbm"}) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(existing + (yes ? " Yes" : " No"));
      Mod mod;
      mod.out.Write(existing, "mine");
      // One answer is enough: the single question covers every later file too.
      mod.ui.answers = {yes};
      const NumberingResult result = GiveNumbers(mod.Request(), mod.ui);
      EXPECT_THAT(mod.ui.log, ElementsAre("confirm ファイル「" + mod.out / existing +
                                          "」は既に存在します。これ以降のファイルを全て上書きしますか？"));
      if (yes) {
        EXPECT_EQ(result.outcome, WriteBackOutcome::Written);
        EXPECT_EQ(test::ReadFile(mod.out / "b.tbl"), mod.numbered[1]);
        EXPECT_EQ(test::ReadFile(mod.out / "tstrings_mod-tlc.tbm"), kTable);
      } else {
        EXPECT_EQ(result.outcome, WriteBackOutcome::Stopped);
        // Answering No stops before a.fs2, the first file, is written, so the question comes
        // before anything is put in place.
        EXPECT_THAT(mod.out.List(), ElementsAre(existing)) << "not even a.fs2 was written";
        EXPECT_EQ(test::ReadFile(mod.out / existing), "mine");
      }
    }
  }
}

// What the write-back refuses, the numbering refuses, before anything is read; a check writes
// nothing; an error of the plan or of a table given writes nothing either.
TEST(NumberingBatchTest, NothingIsWrittenUnlessEverythingPasses) {
  Mod mod;
  NumberingRequest request = mod.Request();
  // The source folder, written with a trailing slash, is still recognised as the source folder and
  // refused.
  request.outputFolder = mod.sourceDir.path() + "/";
  // The fault platform stays in force for the rest of this test. It counts calls, and later runs a
  // hook before a given call.
  test::FaultPlatform platform;
  ScopedPlatform scoped(platform);
  try {
    GiveNumbers(request, mod.ui);
    ADD_FAILURE() << "no error";
  } catch (const EWriteBackRequest& e) {
    EXPECT_EQ(test::ShownAsUtf8(e.what()), "書き戻し先のフォルダ「" + request.outputFolder +
                                               "」には元のファイルがあります。別のフォルダを選んでください。");
  }
  // The request is refused before any file is opened.
  EXPECT_EQ(platform.Calls(test::Op::Open), 0) << "nothing was read";

  request = mod.Request();
  // A check with listChanges gives one note per statement numbered, 3 here, and writes nothing.
  request.checkOnly = true;
  request.listChanges = true;
  NumberingResult result = GiveNumbers(request, mod.ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Checked);
  EXPECT_EQ(result.notes.size(), 3u);
  EXPECT_THAT(mod.out.List(), IsEmpty());

  request = mod.Request();
  request.firstId = kLargestNumber;
  result = GiveNumbers(request, mod.ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Refused);
  EXPECT_EQ(result.errors, 1);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].file, mod.sources[1]);
  EXPECT_EQ(result.problems[0].line, 1);
  EXPECT_THAT(mod.out.List(), IsEmpty());

  // A source that changes between the numbering's two readings of it.
  request = mod.Request();
  // a.fs2 is rewritten just before the third open. That is after its first reading, so its bytes
  // differ when the numbering reads it again.
  platform.Before(test::Op::Open, 3, [&] { test::WriteFile(mod.sources[0], "XSTR(\"Other\", -1)"); });
  try {
    GiveNumbers(request, mod.ui);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(test::ShownAsUtf8(e.what()), "「" + mod.sources[0] + "」は番号を振っている間に変わりました。何も書き込んでいません。");
  }
  EXPECT_THAT(mod.out.List(), IsEmpty());
  // a.fs2 is restored so that the later cases start from the originals.
  test::WriteFile(mod.sources[0], mod.originals[0]);

  test::TempDir tables;
  request = mod.Request();
  request.tables = {tables.Write("tstrings.tbl", "#default\n1, \"One\"\nTwo\n#End\n")};
  result = GiveNumbers(request, mod.ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Refused);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].file, request.tables[0]);
  EXPECT_EQ(result.problems[0].line, 3);
  EXPECT_THAT(mod.out.List(), IsEmpty());
  mod.ExpectSourcesUntouched();
}

// A table given: its numbers avoided, its #default texts keep theirs.
TEST(NumberingBatchTest, ATablesNumbersAreAvoidedAndItsTextsKeepTheirs) {
  Mod mod;
  test::TempDir tables;
  NumberingRequest request = mod.Request();
  // Number 4 is in the table with "Other", so "Alpha" skips it and takes 5. "New" keeps the 9 the
  // #default section gives it, which counts as reused. 6 of #French is also in use but is never
  // reached.
  request.tables = {tables.Write("tstrings.tbl", "#default\n4, \"Other\"\n9, \"New\"\n#End\n#French\n6, \"x\"\n#End\n")};
  request.firstId = 4;
  const NumberingResult result = GiveNumbers(request, mod.ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Written);
  EXPECT_EQ(test::ReadFile(mod.out / "a.fs2"),
            "#Messages\r\n$Name: XSTR(\"Alpha\", 5)\r\n$Text: XSTR(\"Go\", 3)\r\n");
  EXPECT_EQ(test::ReadFile(mod.out / "b.tbl"), "$Title: XSTR(\"Alpha\", 5) XSTR(\"New\", 9)\n");
  EXPECT_EQ(result.reused, 1);
  EXPECT_EQ(result.fresh, 1);
}

TEST(NumberingBatchTest, TheWindowsItemGoesThroughTheSession) {
  Mod mod;
  Session session(mod.ui);
  // With no files loaded, the item stops with a message before asking for a folder.
  EXPECT_EQ(session.GiveXstrNumbers(), WriteBackOutcome::Cancelled);
  EXPECT_THAT(mod.ui.log, ElementsAre(HasSubstr("inform 読み込まれたファイルがありません。")));

  session.LoadSourceFiles(mod.sources);
  session.LastSaveDir = mod.out.path();
  mod.ui.log.clear();
  // A folder choice that is cancelled gives nullopt. The prompt opens at LastSaveDir.
  mod.ui.folders = {std::nullopt};
  EXPECT_EQ(session.GiveXstrNumbers(), WriteBackOutcome::Cancelled);
  EXPECT_THAT(mod.ui.log, ElementsAre("select " + std::string(texts::IdsFolderPrompt.utf8) + " " + mod.out.path()));

  mod.ui.folders = {mod.sourceDir.path()};
  // Choosing the source folder is refused by the same check as the batch, and the sources stay as
  // they are.
  EXPECT_THROW(session.GiveXstrNumbers(), EWriteBackRequest);
  EXPECT_THAT(mod.sourceDir.List(), ElementsAre("a.fs2", "b.tbl"));

  // The loaded sources are numbered, whatever their files hold now.
  test::WriteFile(mod.sources[1], "changed since the load");
  mod.ui.log.clear();
  mod.ui.folders = {mod.out.path()};
  EXPECT_EQ(session.GiveXstrNumbers(), WriteBackOutcome::Written);
  // The table is named after the folder that holds the sources.
  const std::string table = DefaultTableFileName(mod.sources);
  EXPECT_EQ(table, "tstrings_" + ExtractFileName(mod.sourceDir.path()) + "-tlc.tbm");
  EXPECT_THAT(mod.out.List(), ElementsAre("a.fs2", "b.tbl", table));
  EXPECT_EQ(test::ReadFile(mod.out / "b.tbl"), mod.numbered[1]);
  EXPECT_EQ(test::ReadFile(mod.out / table), kTable);
  EXPECT_EQ(mod.ui.log.back(),
            "inform XSTR番号を振りました。\n"
            "番号を振る文 3 個（文 4 個のうち）: 新しい番号 2 個（4～5）、既にある番号を使う文 0 個、番号の重なり 0 件");

  // Past the last number: the error box's message, nothing written.
  test::TempDir other;
  // 9999999 is in use, and it is the last number, so "B" cannot get one. The session raises the
  // refusal with the problems listed.
  session.LoadSourceFiles({other.Write("c.fs2", "XSTR(\"A\", 9999999) XSTR(\"B\", -1)")});
  mod.ui.folders = {mod.out.path()};
  try {
    session.GiveXstrNumbers();
    FAIL() << "no error";
  } catch (const EWriteBackRefused& e) {
    EXPECT_EQ(test::ShownAsUtf8(e.what()),
              "番号を振れませんでした。何も書き込んでいません。問題が 1 件あります:\n"
              "c.fs2 1行目: 番号が 9999999 を超えるため、この文には番号を振れません");
  }
  // The earlier output is left exactly as it was.
  EXPECT_THAT(mod.out.List(), ElementsAre("a.fs2", "b.tbl", table));
}

// The name comes from the folder above "data", matched in any case. Without a "data" folder it is
// the source's parent folder. For a file at the root it is "mod".
TEST(NumberingBatchTest, TheTablesNameIsTheModsFolder) {
  const struct {
    std::vector<std::string> sources;
    std::string name;
  } cases[] = {
      {{"/games/Mod A/data/missions/m1.fs2", "/games/Mod A/data/tables/t.tbl"}, "tstrings_Mod A-tlc.tbm"},
      {{"/games/mod/Data/missions/m1.fs2"}, "tstrings_mod-tlc.tbm"},
      {{"/work/missions/m1.fs2"}, "tstrings_missions-tlc.tbm"},
      {{"/m1.fs2"}, "tstrings_mod-tlc.tbm"},
  };
  // The paths as the platform writes them.
  const bool windows = CurrentPlatform().Paths() == PathStyle::Windows;
  for (const auto& c : cases) {
    std::vector<std::string> sources = c.sources;
    for (std::string& source : sources) {
      // Outside Windows the paths are used as written. On Windows they get backslashes and a "C:"
      // drive.
      if (!windows) continue;
      std::replace(source.begin(), source.end(), '/', '\\');
      source.insert(0, "C:");
    }
    EXPECT_EQ(DefaultTableFileName(sources), c.name) << sources[0];
  }
}

// Every real source with each of its numbers set to -1, numbered as one batch in place: each
// differs from its copy in the digits of its numbers alone, the batch has one number for each
// distinct text and one text for each number, and its #default table gives each number its text.
TEST(NumberingBatchTest, EveryRealSourceWithoutItsNumbersTakesOneNumberPerText) {
  const auto paths = test::RealSources();
  // The test is skipped without the folder of real sources.
  if (!paths) GTEST_SKIP() << "no folder of real sources (TARNEX_REALDATA)";
  const std::filesystem::path root = std::getenv("TARNEX_REALDATA");
  // As the batch reads them: in the code page in force.
  const CodePage& page = CurrentPlatform().ActiveCodePage();
  test::TempDir copies;
  NumberingRequest request;
  request.inPlace = true;
  request.backup = false;
  request.defaultTable = copies / "tstrings_all-tlc.tbm";
  std::vector<std::string> unnumbered;  // the copies' bytes
  // Each real source is copied under the copies folder at its relative path, with every number set
  // to -1, so the batch has to give all of them.
  for (const std::string& path : *paths) {
    TStringList lines;
    LoadFromFile(lines, path);
    XstrBlocks blocks;
    FindXstrBlocks(lines, page, blocks);
    std::vector<NumberChange> minusOne;
    for (std::uint32_t k = 0; k < blocks.statements.size(); ++k) {
      if (blocks.statements[k].HasNumber()) minusOne.push_back({k, -1});
    }
    SourceStatements kept;
    KeepStatements(path, lines, blocks, CurrentPlatform().Conversion(), page.Number(), kept);
    ByteBuffer renumbered;
    Renumbered(lines.Bytes(), kept, minusOne, renumbered);
    std::string copy(renumbered.view());
    const std::filesystem::path to = std::filesystem::path(copies.path()) / std::filesystem::relative(path, root);
    std::filesystem::create_directories(to.parent_path());
    test::WriteFile(to.string(), copy);
    request.sources.push_back(to.string());
    unnumbered.push_back(std::move(copy));
  }
  test::ScriptedUi ui;
  // With every number at -1 and no table given, nothing is reused and nothing conflicts.
  const NumberingResult result = GiveNumbers(request, ui);
  ASSERT_EQ(result.outcome, WriteBackOutcome::Written);
  EXPECT_EQ(result.conflicts, 0);
  EXPECT_EQ(result.reused, 0);

  TextConversion& conversion = CurrentPlatform().Conversion();
  // A text that does not decode is keyed by its raw bytes behind a leading 0xFF byte, apart from
  // the decoded texts, so it is compared byte for byte.
  std::map<std::string, std::set<std::int32_t>> numbersOf;  // by text as compared
  std::map<std::int32_t, std::set<std::string>> textsOf;
  std::map<std::int32_t, std::string> decodedOf;  // the texts that decode
  for (std::size_t k = 0; k < request.sources.size(); ++k) {
    SCOPED_TRACE(request.sources[k]);
    TStringList before, after;
    ByteBuffer bytes;
    bytes.append(unnumbered[k]);
    before.AssignText(std::move(bytes));
    LoadFromFile(after, request.sources[k]);
    XstrBlocks was, is;
    FindXstrBlocks(before, page, was);
    FindXstrBlocks(after, page, is);
    ASSERT_EQ(was.statements.size(), is.statements.size());
    const std::string_view x = before.Bytes(), y = after.Bytes();
    std::size_t fromX = 0, fromY = 0;
    // In the order of the source: the sexp statements follow the blocks' in the list.
    std::vector<std::uint32_t> order;
    ForEachStatementInOrder(is, [&](std::uint32_t s) { order.push_back(s); });
    // Walks the statements in source order. The bytes between one number's end and the next one's
    // start must be the same before and after, so only the digits may differ.
    for (const std::uint32_t n : order) {
      const XstrStatement& a = was.statements[n];
      const XstrStatement& b = is.statements[n];
      ASSERT_EQ(a.HasNumber(), b.HasNumber());
      if (!b.HasNumber()) continue;
      const std::size_t beginX = OffsetOf(before, a.numberBegin), beginY = OffsetOf(after, b.numberBegin);
      ASSERT_EQ(x.substr(fromX, beginX - fromX), y.substr(fromY, beginY - fromY)) << "statement " << n;
      // numberEnd is an offset within the number's line, so the line's start is added to it to
      // give an offset into the whole file.
      fromX = before.LineStart(a.numberBegin.line) + a.numberEnd;
      fromY = after.LineStart(b.numberBegin.line) + b.numberEnd;
      const std::string_view digits = y.substr(beginY, fromY - beginY);
      const std::string_view text = b.textClosed ? StatementText(after, b) : std::string_view();
      // An empty or open text gets no number, so it keeps its -1.
      if (text.empty()) {
        EXPECT_EQ(digits, "-1");
        continue;
      }
      // A given number is written as plain digits, with no sign.
      EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string_view::npos) << digits;
      std::string decoded;
      std::size_t bad = 0;
      const bool decodes = DecodeText(conversion, page.Number(), text, decoded, bad);
      if (!decodes) decoded = "\xFF" + std::string(text);
      numbersOf[decoded].insert(b.number);
      textsOf[b.number].insert(decoded);
      // The table holds what it can: no text of 4096 bytes or more.
      if (decodes && CheckTbmText(decoded) == TbmTextProblem::None) decodedOf[b.number] = decoded;
    }
    // The bytes after the last number must also be unchanged.
    EXPECT_EQ(x.substr(fromX), y.substr(fromY));
  }
  for (const auto& [text, numbers] : numbersOf) EXPECT_EQ(numbers.size(), 1u) << text;
  for (const auto& [number, texts] : textsOf) EXPECT_EQ(texts.size(), 1u) << number;
  // Each distinct text took one new number, so fresh equals the count of distinct numbers.
  EXPECT_EQ(result.fresh, static_cast<int>(textsOf.size()));

  std::vector<Diagnostic> problems;
  // The written table is read back and must hold no problems. It must list each number once, for
  // exactly the texts that decode and that a table can hold.
  const TableNumbers table = ReadTableNumbers(test::ReadFile(request.defaultTable), conversion,
                                              page.Number(), problems);
  for (const Diagnostic& problem : problems) {
    ADD_FAILURE() << problem.line << ":" << problem.column << ": " << test::ShownAsUtf8(problem.message);
  }
  std::map<std::int32_t, std::string> listed;
  for (const TableEntry& entry : table.defaults) {
    EXPECT_TRUE(listed.emplace(entry.number, entry.text).second) << "twice: " << entry.number;
  }
  EXPECT_EQ(listed, decodedOf);
  std::printf("%zu real sources: %d statements, %d given numbers, %d distinct texts (%zu in the table)\n",
              request.sources.size(), result.statements, result.given, result.fresh, listed.size());
}

// Every file operation of a numbering in place with its table, failing at each of its calls:
// the error is raised, the sources are all as they were or all numbered, the table wholly
// written or not there, and no temporary file stays.
TEST(NumberingBatchTest, NoFileIsLostOrHalfWrittenWhateverCallFails) {
  // In place, with the default table kept in the out folder from Request.
  const auto request = [](const Mod& mod) {
    NumberingRequest r = mod.Request();
    r.inPlace = true;
    return r;
  };
  // A first run, with no failure, counts the calls of each operation. These counts give the range
  // of calls to fail below.
  int counts[static_cast<int>(test::Op::Count)] = {};
  {
    Mod mod;
    test::FaultPlatform counting;
    ScopedPlatform scoped(counting);
    ASSERT_EQ(GiveNumbers(request(mod), mod.ui).outcome, WriteBackOutcome::Written);
    for (int op = 0; op < static_cast<int>(test::Op::Count); ++op) {
      counts[op] = counting.Calls(static_cast<test::Op>(op));
    }
  }
  // Without a Replace, the in-place writing would not go through the call whose failure matters
  // most.
  ASSERT_GT(counts[static_cast<int>(test::Op::Replace)], 0);
  for (const test::Op op : {test::Op::Open, test::Op::Size, test::Op::Read, test::Op::CreateTemp,
                            test::Op::Write, test::Op::Close, test::Op::Replace, test::Op::MoveAside}) {
    // Fails exactly the k-th call of one operation in a fresh batch, for each k up to the count
    // from the first run.
    for (int k = 1; k <= counts[static_cast<int>(op)]; ++k) {
      SCOPED_TRACE(std::string(test::OpName(op)) + " call " + std::to_string(k));
      Mod mod;
      const std::map<std::string, std::string> before = mod.Files();
      test::FaultPlatform platform;
      ScopedPlatform scoped(platform);
      platform.FailOn(op, k, "injected failure");
      bool failed = false;
      try {
        GiveNumbers(request(mod), mod.ui);
      } catch (const Exception&) {
        failed = true;
      }
      EXPECT_EQ(platform.OpenFiles(), 0u) << "a file left open";
      if (failed) {
        // A failure leaves both folders exactly as they were: no source changed, no table, no
        // temporary file.
        EXPECT_EQ(mod.Files(), before);
      } else {
        // A run that still succeeds must be complete: both sources numbered and the table written
        // in full.
        EXPECT_EQ(op, test::Op::Close) << "only a close of a file read whole loses nothing";
        EXPECT_EQ(test::ReadFile(mod.sources[0]), mod.numbered[0]);
        EXPECT_EQ(test::ReadFile(mod.sources[1]), mod.numbered[1]);
        EXPECT_EQ(test::ReadFile(mod.out / "tstrings_mod-tlc.tbm"), kTable);
      }
    }
  }
}

}  // namespace
}  // namespace tarnex
