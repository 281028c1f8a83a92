// The sexps that carry a text and its number as statements: a table of shapes as the missions
// write them (and as they may), each against the reference model too, and the report, which
// never sees them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/text/string_list.h"
#include "core/xstr/sexp_statements.h"
#include "core/xstr/xstr_blocks.h"
#include "core/xstr/xstr_report.h"
#include "tests/support/list_lines.h"
#include "tests/support/model_blocks.h"
#include "tests/support/reference_model.h"

namespace tarnex {
namespace {

// The case table below names the four sexp kinds by these aliases.
constexpr StatementKind MV = StatementKind::ModifyVariableXstr;
constexpr StatementKind HS = StatementKind::HudSetXstr;
constexpr StatementKind TA = StatementKind::TechAddIntelXstr;
constexpr StatementKind TR = StatementKind::TechRemoveIntelXstr;


// What a case expects of one sexp statement: its kind, its text as it stands between the quotes,
// its number when the digits are taken as one, and closed false when the source ends before the
// list closes.
struct Found {
  StatementKind kind;
  std::string text;
  std::optional<std::int32_t> number;
  bool closed = true;
  friend bool operator==(const Found&, const Found&) = default;
};

// Prints a Found in gtest's failure messages as the operator, the quoted text, the number or
// "(none)", and " open" for an unclosed statement.
std::ostream& operator<<(std::ostream& out, const Found& f) {
  out << SexpOperator(f.kind) << " \"" << f.text << "\" ";
  if (f.number) {
    out << *f.number;
  } else {
    out << "(none)";
  }
  return out << (f.closed ? "" : " open");
}

// The sexp statements of source, each checked for what its places say: the operator at its
// place, and the number's digits as they stand.
std::vector<Found> SexpsOf(const std::string& source) {
  // The same source is read both as a string list for FindXstrBlocks and as the model's split
  // lines, so that the two can be compared block by block.
  const TStringList lines = test::ListOf(source);
  XstrBlocks blocks;
  FindXstrBlocks(lines, CodePage::Cp932(), blocks);
  const std::vector<std::string> split = test::RefSplit(source);
  const test::RefBlocks model = test::RefFindBlocks(split, {true});
  // An empty string means the blocks and sexps found agree with the reference model.
  EXPECT_EQ(test::BlocksDiffer(blocks, model), "");
  EXPECT_EQ(test::SexpsDiffer(blocks, test::RefFindSexps(source, model)), "");
  std::vector<Found> found;
  // Sexp statements are stored after all the blocks' XSTR statements, starting at index firstSexp.
  for (std::size_t k = blocks.firstSexp; k < blocks.statements.size(); ++k) {
    const XstrStatement& s = blocks.statements[k];
    // The statement's xstr place points at the operator's name in its line.
    EXPECT_EQ(lines.Strings(s.xstr.line).substr(s.xstr.offset, SexpOperator(s.kind).size()),
              SexpOperator(s.kind));
    // A sexp statement has no key, so both key offsets are zero.
    EXPECT_EQ(s.keyBegin + s.keyEnd, 0u);
    std::optional<std::int32_t> number;
    // The digits between numberBegin and numberEnd, taken on their own, must give the stored
    // number; for example, "-1" gives -1, and "+5" gives 5.
    if (s.HasNumber()) {
      number = s.number;
      const std::string_view digits =
          lines.Strings(s.numberBegin.line)
              .substr(s.numberBegin.offset, s.numberEnd - s.numberBegin.offset);
      EXPECT_EQ(std::stoi(std::string(digits)), s.number) << digits;
    }
    found.push_back({s.kind, std::string(StatementText(lines, s)), number, s.closed});
  }
  // The report is the blocks' alone.
  TStringList report;
  // The report built with these blocks must equal the model's report of the same lines, which
  // ignores sexps. This shows that finding sexps leaves the report unchanged.
  BuildXstrReport(lines, "m.fs2", report, CodePage::Cp932(), blocks);
  EXPECT_EQ(std::string(report.Text()),
            test::RefJoin(test::RefBuildReport(split, "m.fs2", {true}).lines));
  return found;
}

TEST(SexpStatementsTest, TheShapesTheMissionsWriteAndMayWrite) {
  struct Case {
    const char* name;
    std::string source;
    std::vector<Found> found;
  };
  const Case cases[] = {
      {"one line", "( modify-variable-xstr \"@v[d]\" \"Text\" 12 )\r\n", {{MV, "Text", 12}}},
      {"as FRED writes it, over lines",
       "$Formula: ( when \r\n   ( true ) \r\n   ( modify-variable-xstr \r\n"
       "      \"@i18nVariable1[#Command]\" \r\n      \"#Command\" \r\n      5914 \r\n   )\r\n)\r\n",
       {{MV, "#Command", 5914}}},
      {"tabs and LF", "(\thud-set-xstr\t\"Gauge\"\n\t\"Text\"\t7\t)", {{HS, "Text", 7}}},
      {"every pair of tech-add-intel-xstr, the last without its number",
       "( tech-add-intel-xstr \"A\" 1\r\n \"B\" 2 \"C\" )",
       {{TA, "A", 1}, {TA, "B", 2}, {TA, "C", {}}}},
      {"tech-remove-intel-xstr",
       "(tech-remove-intel-xstr \"Shivans\" 3197)",
       {{TR, "Shivans", 3197}}},
      {"a negative number is the number", "( hud-set-xstr \"g\" \"t\" -1 )", {{HS, "t", -1}}},
      {"a sign", "( hud-set-xstr \"g\" \"t\" +5 )", {{HS, "t", 5}}},
      {"a number in hexadecimal is none", "( hud-set-xstr \"g\" \"t\" 0x10 )", {{HS, "t", {}}}},
      {"a variable is none", "( modify-variable-xstr \"@v[d]\" \"t\" @n[5] )", {{MV, "t", {}}}},
      {"a quoted number is none",
       "( modify-variable-xstr \"@v[d]\" \"t\" \"12\" )",
       {{MV, "t", {}}}},
      {"a sexp as the number is none",
       "( modify-variable-xstr \"@v\" \"t\" ( + 1 2 ) )",
       {{MV, "t", {}}}},
      {"digits and letters are none", "( hud-set-xstr \"g\" \"t\" 12abc )", {{HS, "t", {}}}},
      {"beyond 32 bits is none", "( hud-set-xstr \"g\" \"t\" 99999999999 )", {{HS, "t", {}}}},
      {"a number a comment cuts is none", "( hud-set-xstr \"g\" \"t\" 1/*x*/2 )", {{HS, "t", {}}}},
      {"no number", "( modify-variable-xstr \"@v\" \"T\" )", {{MV, "T", {}}}},
      {"a text a comment cuts is none (a quote in an atom turns the comment rules on in it)",
       "( hud-set-xstr a\" \"T/*c*/\" 1 )",
       {}},
      {"a text that is no string is none", "( modify-variable-xstr \"@v\" @t[x] 5 )", {}},
      {"no escapes: a backslash ends nothing",
       "( hud-set-xstr \"g\" \"a\\\" 3 \"b\" )",
       {{HS, "a\\", 3}}},
      {"$quote and Shift-JIS stay as they are",
       "( hud-set-xstr \"g\" \"$quote\x88\xEA$quote\" 4 )",
       {{HS, "$quote\x88\xEA$quote", 4}}},
      {"an empty text", "( hud-set-xstr \"g\" \"\" 4 )", {{HS, "", 4}}},
      {"a text over lines", "( hud-set-xstr \"g\" \"a\r\nb\" 4 )", {{HS, "a\r\nb", 4}}},
      {"inside a quoted text",
       "$Text: \"x ( modify-variable-xstr v T 1 ) y\"\r\n( hud-set-xstr \"g\" \"t\" 2 )\r\n",
       {{HS, "t", 2}}},
      {"in a comment to the end of the line",
       "; ( modify-variable-xstr \"@v\" \"T\" 1 )\r\n( hud-set-xstr \"g\" \"t\" 2 )",
       {{HS, "t", 2}}},
      {"after a version tag, as an engine of that version reads it",
       ";;FSO 3.7.1;;    ( tech-add-intel-xstr \"Shivans\" 3197 )\r\n",
       {{TA, "Shivans", 3197}}},
      {"inside the block comments the tags make",
       ";;FSO 3.7.1;; !*\r\n;;FSO 3.5.1;;    ( tech-add-intel-xstr \"Old\" 1 )\r\n"
       ";;FSO 3.7.1;; *!\r\n( tech-add-intel-xstr \"New\" 2 )\r\n",
       {{TA, "New", 2}}},
      {"inside /* */",
       "/* ( hud-set-xstr \"g\" \"t\" 1 ) */ ( hud-set-xstr \"g\" \"u\" 2 )",
       {{HS, "u", 2}}},
      {"a quote inside a block comment hides its end",
       "/* \" */ ( hud-set-xstr \"g\" \"t\" 1 ) \" */ ( hud-set-xstr \"g\" \"u\" 2 )",
       {{HS, "u", 2}}},
      {"comments between the arguments",
       "( modify-variable-xstr ; the variable\r\n \"@v\" /* the text: */ \"T\" !* n *! 4 )",
       {{MV, "T", 4}}},
      {"no version tag without its number or its closing ;;",
       ";;FSO x;; ( hud-set-xstr \"g\" \"a\" 1 )\r\n;;FSO 3 ( hud-set-xstr \"g\" \"b\" 2 )\r\n",
       {}},
      {"not the list's first token", "( when ( true ) modify-variable-xstr \"@v\" \"T\" 1 )", {}},
      {"inside an atom", "x(hud-set-xstr \"g\" \"t\" 1 )", {}},
      {"another name", "( modify-variable \"@v\" \"T\" 1 ) ( hud-set-xstr-2 \"g\" \"t\" 1 )", {}},
      {"the end leaves it open", "( modify-variable-xstr \"@v\" \"T\" 9", {{MV, "T", 9, false}}},
      {"the end leaves its text open", "( modify-variable-xstr \"@v\" \"T", {}},
      {"in a when",
       "( when ( true ) ( modify-variable-xstr \"@v\" \"A\" 1 ) ( hud-set-xstr \"g\" \"B\" 2 ) )",
       {{MV, "A", 1}, {HS, "B", 2}}},
      {"one inside another, in the order of their texts",
       "( tech-add-intel-xstr \"A\" 1 ( hud-set-xstr \"g\" \"B\" 2 ) \"C\" 3 )",
       {{TA, "A", 1}, {HS, "B", 2}}},
      {"on the line of an XSTR block", "$Name: XSTR(\"x\", 1) ( hud-set-xstr \"g\" \"t\" 1 )", {}},
      {"XSTR in its text makes a block of its line",
       "( hud-set-xstr \"g\"\r\n \"XSTR\" 1 )\r\n( hud-set-xstr \"g\" \"t\" 2 )",
       {{HS, "t", 2}}},
      {"beside the blocks",
       "$A: XSTR(\"a\", 1)\r\n( hud-set-xstr \"g\" \"t\" 2 )\r\n$B: XSTR(\"b\", 3)",
       {{HS, "t", 2}}},
  };
  // SCOPED_TRACE puts the case's name on any failure inside SexpsOf.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SexpsOf(c.source), c.found);
  }
}

// Every statement once, in the order of the source, whatever its kind.
TEST(SexpStatementsTest, AllStatementsInTheOrderOfTheSource) {
  // Four XSTR statements on three lines, with two sexp lines between them that hold three
  // statements.
  const TStringList lines = test::ListOf(
      "$A: XSTR(\"a\", 1)\r\n( hud-set-xstr \"g\" \"b\" 2 )\r\n$C: XSTR(\"c\", 3) XSTR(\"d\", "
      "4)\r\n"
      "( tech-add-intel-xstr \"e\" 5 \"f\" 6 )\r\n$G: XSTR(\"g\", 7)\r\n");
  XstrBlocks blocks;
  FindXstrBlocks(lines, CodePage::Cp932(), blocks);
  std::string order;
  // The callback receives statement indices in source order, interleaving XSTR and sexp statements
  // by their place in the text.
  ForEachStatementInOrder(
      blocks, [&](std::uint32_t k) { order += StatementText(lines, blocks.statements[k]); });
  EXPECT_EQ(order, "abcdefg");
  // The four XSTR statements (a, c, d, g) fill indices 0 to 3, so the sexps b, e and f begin at 4.
  EXPECT_EQ(blocks.firstSexp, 4u);
  // A block's range of statements never reaches into the sexps.
  for (const XstrBlock& block : blocks.blocks) {
    for (std::uint32_t k = 0; k < block.statementCount; ++k) {
      EXPECT_EQ(blocks.statements[block.firstStatement + k].kind, StatementKind::Xstr);
    }
  }
}

}  // namespace
}  // namespace tarnex
