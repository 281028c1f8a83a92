/*
 * Tests ConsoleUi's answers to the overwrite question, where its messages go and what its file and
 * folder choosers return, and the compiler-style lines that PrintDiagnostic and PrintDiagnostics
 * write. Each test backs the UI's input, output and error streams with a Stream, a temporary file
 * that the code under test reads or writes and that the test then reads back whole with Text().
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/console_ui.h"
#include "cli/terminal.h"

namespace tarnex::cli {
namespace {

// A stream in memory: what is written is read back with Text().
class Stream {
 public:
  // The given content is written first and the file is rewound, so the UI reads it from the
  // beginning as typed input.
  explicit Stream(const std::string& content = "") : file_(std::tmpfile()) {
    std::fputs(content.c_str(), file_);
    std::rewind(file_);
  }
  ~Stream() { std::fclose(file_); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  std::FILE* get() { return file_; }
  std::string Text() {
    // Flushing before the rewind puts buffered writes into the file; every call then reads the
    // whole file from its start, whatever was read before.
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* file_;
};

TEST(ConsoleUiTest, TheOverwriteQuestionIsAnsweredByOptionOrTerminal) {
  // Each case pairs the command-line answer and whether input counts as a terminal with the typed
  // text and the expected result; "-n" refuses even when "y" is typed, and without a terminal the
  // typed "y" is ignored.
  const struct {
    const char* name;
    Answer answer;
    bool interactive;
    const char* typed;
    bool yes;
  } cases[] = {
      {"-y", Answer::Yes, false, "", true},
      {"-n", Answer::No, true, "y\n", false},
      {"typed y", Answer::Ask, true, "y\n", true},
      {"typed Yes", Answer::Ask, true, "Yes\n", true},
      {"typed はい", Answer::Ask, true, "はい\n", true},
      {"typed n", Answer::Ask, true, "n\n", false},
      {"just Enter", Answer::Ask, true, "\n", false},
      {"end of input", Answer::Ask, true, "", false},
      {"no terminal", Answer::Ask, false, "y\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Stream in(c.typed), out, err;
    ConsoleUi ui("/out", c.answer, in.get(), out.get(), err.get(), c.interactive);
    EXPECT_EQ(ui.Confirm("overwrite?"), c.yes);
    // rfind at position 0 checks that the error stream begins with the question, while the output
    // stream stays empty.
    EXPECT_EQ(err.Text().rfind("overwrite?", 0), 0u) << "the question is shown";
    EXPECT_EQ(out.Text(), "");
  }
}

TEST(ConsoleUiTest, InformationGoesToOutputAndNotesToErrors) {
  Stream in, out, err;
  ConsoleUi ui("/out", Answer::Ask, in.get(), out.get(), err.get(), false);
  ui.Inform("done", {"first note", "second note"});
  EXPECT_EQ(out.Text(), "done\n");
  EXPECT_EQ(err.Text(),
            "tarnex-extract: warning: first note\ntarnex-extract: warning: second note\n");

  // The vector starts non-empty to show that ChooseSourceFiles clears it as well as returning
  // false.
  std::vector<std::string> files{"stale"};
  EXPECT_FALSE(ui.ChooseSourceFiles("", files)) << "a command line has no chooser";
  EXPECT_TRUE(files.empty());
  std::string folder = "/elsewhere";
  EXPECT_TRUE(ui.SelectOutputFolder(folder));
  EXPECT_EQ(folder, "/out");
}

// The tools write a diagnostic as compilers do, leaving out the parts it does not have, and
// with the tool's name when it names no file.
TEST(TerminalTest, ADiagnosticIsWrittenWithThePartsItHas) {
  const struct {
    Diagnostic diagnostic;
    const char* written;
  } cases[] = {
      {{Severity::Error, "out/a.fs2_XSTR.txt", 5, 12, "a quote"},
       "out/a.fs2_XSTR.txt:5:12: error: a quote\n"},
      {{Severity::Warning, "out/a.fs2.po", 7, 0, "not in the source"},
       "out/a.fs2.po:7: warning: not in the source\n"},
      {{Severity::Warning, "out/a.fs2.tmp", 0, 0, "left"}, "out/a.fs2.tmp: warning: left\n"},
      {{Severity::Error, "", 0, 0, "cannot open"}, "tarnex-merge: error: cannot open\n"},
      {{Severity::Warning, "", 0, 0, "UTF-8"}, "tarnex-merge: warning: UTF-8\n"},
      {{Severity::Note, "m.fs2", 3, 15, "-1 to 5000"}, "m.fs2:3:15: note: -1 to 5000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    Stream err;
    PrintDiagnostic(err.get(), "tarnex-merge", c.diagnostic);
    EXPECT_EQ(err.Text(), c.written);
  }
}

// A list of diagnostics, written in a few large writes, gives the bytes of each written alone,
// in order: past the writes' size, and up to a NUL that a message holds, as fputs stops there.
TEST(TerminalTest, AListOfDiagnosticsIsWrittenAsEachAlone) {
  std::vector<Diagnostic> list;
  for (int k = 0; k < 5000; ++k) {
    // Columns cycle through k % 3, so about a third of the warnings have column 0 and print no
    // column; in each thousand, k = 7 adds an error whose message holds a NUL, and k = 9 adds an
    // empty note.
    list.push_back({Severity::Warning, "out/a.fs2.po", k, k % 3, "number " + std::to_string(k)});
    if (k % 1000 == 7) list.push_back({Severity::Error, "", 0, 0, std::string("cut\0here", 8)});
    if (k % 1000 == 9) list.push_back({Severity::Note, "m.fs2", 3, 15, ""});
  }
  Stream alone;
  for (const Diagnostic& diagnostic : list) {
    PrintDiagnostic(alone.get(), "tarnex-merge", diagnostic);
  }
  Stream together;
  PrintDiagnostics(together.get(), "tarnex-merge", list);
  const std::string expected = alone.Text();
  // 1 << 17 is 131072 bytes, so the combined output is larger than any single write of that size.
  EXPECT_GT(expected.size(), std::size_t{1} << 17);
  EXPECT_EQ(together.Text(), expected);
  Stream none;
  // An empty list writes nothing at all.
  PrintDiagnostics(none.get(), "tarnex-merge", {});
  EXPECT_EQ(none.Text(), "");
}

}  // namespace
}  // namespace tarnex::cli
