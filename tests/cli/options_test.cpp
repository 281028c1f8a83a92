/*
 * Checks the command-line parsers of the three tools (extract, merge and ids) against tables of
 * argument lists, each paired with the options or the exact usage error it must produce. Each of
 * ParseExtractOptions, ParseMergeOptions and ParseIdsOptions returns a variant holding either the
 * tool's options or a UsageError, so every check first asserts which alternative came back. The
 * later tests work from each tool's ToolSyntax table. They compare its usage lines and help text
 * with the parsers, then enumerate every combination of the table's options and require that a
 * command line is accepted exactly when some usage line shows it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

#include "cli/options.h"
#include "tests/support/cp932_text.h"

namespace tarnex::cli {
namespace {

using Args = std::vector<std::string>;

// Quotes every argument and follows it with a space, so a trace shows empty arguments and
// arguments holding spaces, e.g. {"-o", ""} gives "'-o' '' ".
std::string Shown(const Args& args) {
  std::string line;
  for (const auto& arg : args) line += "'" + arg + "' ";
  return line;
}

// The rows pin the parse rules: a repeated option keeps its last value ("-o x -o y" gives "y"),
// "-" and "" are files, the first "--" ends the options and a later one is a file, an option with
// a value takes the next argument even if it looks like an option, and --help or --version win
// wherever they stand.
TEST(OptionsTest, ExtractCommandLines) {
  using Action = ExtractOptions::Action;
  // One expected parse; folder, answer and files are compared only when action is Run.
  const struct {
    Args args;
    Action action;
    std::string folder;
    Answer answer;
    Args files;
  } cases[] = {
      {{"a.fs2", "b.tbl"}, Action::Run, "", Answer::Ask, {"a.fs2", "b.tbl"}},
      {{"-o", "out", "-y", "a.fs2"}, Action::Run, "out", Answer::Yes, {"a.fs2"}},
      {{"a.fs2", "-n"}, Action::Run, "", Answer::No, {"a.fs2"}},
      {{"-y", "-y", "a"}, Action::Run, "", Answer::Yes, {"a"}},
      {{"-o", "x", "-o", "y", "a"}, Action::Run, "y", Answer::Ask, {"a"}},
      {{"-", "a"}, Action::Run, "", Answer::Ask, {"-", "a"}},
      {{"--", "-y", "--", "-o"}, Action::Run, "", Answer::Ask, {"-y", "--", "-o"}},
      {{"-o", "-y", "a"}, Action::Run, "-y", Answer::Ask, {"a"}},
      {{""}, Action::Run, "", Answer::Ask, {""}},
      {{"--help", "a"}, Action::Help, "", Answer::Ask, {}},
      {{"-h"}, Action::Help, "", Answer::Ask, {}},
      {{"-n", "--help", "-y"}, Action::Help, "", Answer::Ask, {}},
      {{"--version"}, Action::Version, "", Answer::Ask, {}},
      // Short options bundled as getopt takes them: one that takes a value takes the rest of
      // the argument, or else the next one.
      {{"-yo", "out", "a"}, Action::Run, "out", Answer::Yes, {"a"}},
      {{"-yy", "a"}, Action::Run, "", Answer::Yes, {"a"}},
      {{"-oout", "a"}, Action::Run, "out", Answer::Ask, {"a"}},
      {{"-yoy", "a"}, Action::Run, "y", Answer::Yes, {"a"}},
      {{"-yh"}, Action::Help, "", Answer::Ask, {}},
      {{"--format=report", "-o", "--", "--", "-a"}, Action::Run, "--", Answer::Ask, {"-a"}},
  };
  // Traces the quoted arguments so a failing row can be found among the cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const auto parsed = ParseExtractOptions(c.args);
    // On failure the raw message is streamed, which tells which rule rejected the row.
    ASSERT_TRUE(std::holds_alternative<ExtractOptions>(parsed))
        << std::get<UsageError>(parsed).message;
    const auto& options = std::get<ExtractOptions>(parsed);
    EXPECT_EQ(options.action, c.action);
    // Help and Version end the parse, so the remaining fields carry nothing to compare.
    if (c.action != Action::Run) continue;
    EXPECT_EQ(options.outputFolder, c.folder);
    EXPECT_EQ(options.answer, c.answer);
    EXPECT_EQ(options.files, c.files);
  }
}

// Each row must fail with exactly one message, the first rule it breaks. In "-y -no x a" the
// bundle "-no" is -n then -o taking "x", and the -y/-n conflict is reported. An unknown letter in
// a bundle names the whole argument ("-yx"), and the last --format wins, so "--format=po
// --format=pot" rejects --translated.
TEST(OptionsTest, ExtractUsageErrors) {
  const struct {
    Args args;
    // The expected text as UTF-8, compared after the parser's message is passed through
    // ShownAsUtf8.
    const char* message;
  } cases[] = {
      {{}, "FILE が指定されていません。"},
      {{"-y"}, "FILE が指定されていません。"},
      {{"-y", "-n", "a"}, "-y と -n は一緒に指定できません。"},
      {{"-x", "a"}, "「-x」というオプションはありません。"},
      {{"--output=x", "a"}, "「--output=x」というオプションはありません。"},
      {{"a", "-o"}, "オプション -o には値が必要です。"},
      {{"-yn", "a"}, "-y と -n は一緒に指定できません。"},
      {{"-n", "-y", "a"}, "-y と -n は一緒に指定できません。"},
      {{"-y", "-no", "x", "a"}, "-y と -n は一緒に指定できません。"},
      {{"-yx", "a"}, "「-yx」というオプションはありません。"},
      {{"-y=", "a"}, "「-y=」というオプションはありません。"},
      {{"--help=x"}, "「--help=x」というオプションはありません。"},
      {{"-yo"}, "オプション -o には値が必要です。"},
      {{"a", "--format"}, "オプション --format には値が必要です。"},
      {{"--format=xml", "a"}, "--format の値「xml」は使えません（report, po, pot, tbm のどれかです）。"},
      {{"--format", "PO", "a"}, "--format の値「PO」は使えません（report, po, pot, tbm のどれかです）。"},
      {{"--format=po", "--language=japanese", "a"},
       "--language の値「japanese」は言語のコード（ja や pt_BR のような ll か ll_CC）ではありません。"},
      {{"--encoding=latin1", "a"}, "「latin1」という文字コードは扱えません（utf-8 か cp932 を指定してください）。"},
      // --catalog names the one file the catalogs go into: no folder to write into.
      {{"--format=po", "-o", "x", "--catalog", "all.po", "a"}, "-o と --catalog は一緒に指定できません。"},
      {{"--catalog=all.po", "--format=pot", "-ox", "a"}, "-o と --catalog は一緒に指定できません。"},
      // What needs --format needs one of its values.
      {{"--catalog=all.po", "a"}, "--catalog は --format po|pot|tbm と一緒に指定してください。"},
      {{"--format=report", "--catalog=all.po", "a"}, "--catalog は --format po|pot|tbm と一緒に指定してください。"},
      {{"--format=pot", "--language=ja", "a"}, "--language は --format po|tbm と一緒に指定してください。"},
      {{"--format=po", "--format=pot", "--translated=t", "a"}, "--translated は --format po|tbm と一緒に指定してください。"},
  };
  // Each row's parse is rejected; its message is converted by ShownAsUtf8 before comparison with
  // the literal.
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const auto parsed = ParseExtractOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    EXPECT_EQ(test::ShownAsUtf8(std::get<UsageError>(parsed).message), c.message);
  }
}

// The same --encoding values go to extract and to merge; merge also gets --check so that the
// encoding alone decides whether it parses. Spellings differ in case and hyphen ("UTF-8", "utf8")
// and "Shift_JIS" maps to Cp932; an empty value is rejected like "latin1".
TEST(OptionsTest, TheEncodingOfBothTools) {
  const struct {
    const char* value;
    bool valid;
    // Compared only for valid rows; the Cp932 in the invalid rows is never read.
    ReportEncoding encoding;
  } cases[] = {
      {"utf-8", true, ReportEncoding::Utf8},    {"UTF-8", true, ReportEncoding::Utf8},
      {"utf8", true, ReportEncoding::Utf8},     {"cp932", true, ReportEncoding::Cp932},
      {"Shift_JIS", true, ReportEncoding::Cp932}, {"latin1", false, ReportEncoding::Cp932},
      {"", false, ReportEncoding::Cp932},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto extract = ParseExtractOptions({"--encoding", c.value, "a.fs2"});
    const auto merge = ParseMergeOptions({"--encoding", c.value, "--check", "a.fs2"});
    // Both tools must agree on which values are valid.
    ASSERT_EQ(std::holds_alternative<ExtractOptions>(extract), c.valid);
    ASSERT_EQ(std::holds_alternative<MergeOptions>(merge), c.valid);
    if (!c.valid) {
      // Only the extract message is checked; it quotes the value, so "" gives an empty pair of
      // brackets.
      EXPECT_EQ(test::ShownAsUtf8(std::get<UsageError>(extract).message),
                std::string("「") + c.value + "」という文字コードは扱えません（utf-8 か cp932 を指定してください）。");
      continue;
    }
    EXPECT_EQ(std::get<ExtractOptions>(extract).encoding, c.encoding);
    // encodingGiven records that the option appeared, not which value it held.
    EXPECT_TRUE(std::get<ExtractOptions>(extract).encodingGiven);
    EXPECT_EQ(std::get<MergeOptions>(merge).encoding, c.encoding);
  }
  // Without --encoding the flag stays false, the case the loop above never reaches.
  EXPECT_FALSE(std::get<ExtractOptions>(ParseExtractOptions({"a"})).encodingGiven);
}

// A row with a non-null error must be rejected with that message; the others must parse to the
// listed fields. Merge needs -o or --in-place unless --check stands alone, backup defaults to
// true, and "-r=rep" gives "=rep" because a bundled short option takes the rest of its argument as
// it is.
TEST(OptionsTest, MergeCommandLines) {
  const struct {
    Args args;
    // Rows with an error fill the remaining fields with defaults that are never compared.
    const char* error;  // nullptr: valid
    std::string reports, output;
    bool inPlace, backup, check;
    Answer answer;
  } cases[] = {
      {{"-o", "out", "a.fs2"}, nullptr, "", "out", false, true, false, Answer::Ask},
      {{"-r", "rep", "-o", "out", "-y", "a.fs2"}, nullptr, "rep", "out", false, true, false, Answer::Yes},
      {{"--check", "a.fs2"}, nullptr, "", "", false, true, true, Answer::Ask},
      {{"-o", "out", "--check", "a.fs2"}, nullptr, "", "out", false, true, true, Answer::Ask},
      {{"--in-place", "a.fs2"}, nullptr, "", "", true, true, false, Answer::Ask},
      {{"--in-place", "--no-backup", "-n", "a"}, nullptr, "", "", true, false, false, Answer::No},
      {{"a.fs2"}, "-o OUT_DIR か --in-place のどちらかを指定してください。", "", "", false, true, false, Answer::Ask},
      {{"-o", "x", "--in-place", "a"}, "-o と --in-place は一緒に指定できません。", "", "", false, true, false, Answer::Ask},
      {{"--in-place", "--check", "a"}, "--check は何も書き込みません。--in-place を外してください。", "", "", false, true, false, Answer::Ask},
      {{"-o", "x", "--no-backup", "a"}, "--no-backup は --in-place と一緒に指定してください。", "", "", false, true, false, Answer::Ask},
      {{"-o", "x"}, "SOURCE が指定されていません。", "", "", false, true, false, Answer::Ask},
      {{"-o", "x", "-y", "-n", "a"}, "-y と -n は一緒に指定できません。", "", "", false, true, false, Answer::Ask},
      {{"-r"}, "オプション -r には値が必要です。", "", "", false, true, false, Answer::Ask},
      {{"-yr", "rep", "-oout", "a"}, nullptr, "rep", "out", false, true, false, Answer::Yes},
      {{"-r=rep", "--check", "a"}, nullptr, "=rep", "", false, true, true, Answer::Ask},
      {{"--format=po", "--in-place", "--no-backup", "a"}, nullptr, "", "", true, false, false, Answer::Ask},
      {{"--format=po", "--check", "a"}, nullptr, "", "", false, true, true, Answer::Ask},
      {{"--in-place", "-ny", "a"}, "-y と -n は一緒に指定できません。", "", "", false, true, false, Answer::Ask},
      {{"--check=yes", "a"}, "「--check=yes」というオプションはありません。", "", "", false, true, false, Answer::Ask},
      {{"--in-place", "--format=po", "-o", "x", "a"}, "-o と --in-place は一緒に指定できません。", "", "", false, true, false, Answer::Ask},
      {{"--format=po", "--check", "--in-place", "a"}, "--check は何も書き込みません。--in-place を外してください。", "", "", false, true, false, Answer::Ask},
      {{"--check", "--no-backup", "a"}, "--no-backup は --in-place と一緒に指定してください。", "", "", false, true, false, Answer::Ask},
      {{"--format=po", "-o", "x"}, "SOURCE が指定されていません。", "", "", false, true, false, Answer::Ask},
      // --catalog names the one catalog of every source: no folder to read them from.
      {{"--format=po", "-r", "rep", "--catalog", "all.po", "--check", "a"}, "-r と --catalog は一緒に指定できません。", "", "", false, true, false, Answer::Ask},
      {{"--catalog=all.po", "--check", "a"}, "--catalog は --format po|tbm と一緒に指定してください。", "", "", false, true, false, Answer::Ask},
      {{"--format=report", "--use-fuzzy", "--check", "a"}, "--use-fuzzy は --format po と一緒に指定してください。", "", "", false, true, false, Answer::Ask},
      {{"--format=csv", "--check", "a"}, "--format の値「csv」は使えません（report, po, tbm のどれかです）。", "", "", false, true, false, Answer::Ask},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const auto parsed = ParseMergeOptions(c.args);
    if (c.error != nullptr) {
      ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
      EXPECT_EQ(test::ShownAsUtf8(std::get<UsageError>(parsed).message), c.error);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<MergeOptions>(parsed)) << std::get<UsageError>(parsed).message;
    const auto& options = std::get<MergeOptions>(parsed);
    EXPECT_EQ(options.reportFolder, c.reports);
    EXPECT_EQ(options.outputFolder, c.output);
    EXPECT_EQ(options.inPlace, c.inPlace);
    EXPECT_EQ(options.backup, c.backup);
    EXPECT_EQ(options.checkOnly, c.check);
    EXPECT_EQ(options.answer, c.answer);
    // Every valid row ends with exactly one source, its last argument.
    EXPECT_EQ(options.sources, Args{c.args.back()});
  }
}

// Default member initializers let an error row give only its arguments and message. --first-id
// must be plain decimal digits from 0 to 9999999, so "+5", "-1", "" and "5x" fail. --table repeats
// and collects its values, and "--table --check a" fails for a missing mode because --table takes
// "--check" as its value.
TEST(OptionsTest, IdsCommandLines) {
  const struct {
    Args args;
    const char* error = nullptr;  // nullptr: valid
    // Empty means no --first-id was given; 0 is a valid given id and must differ from it.
    std::optional<std::int32_t> firstId = {};
    Args tables = {};
    std::string table = {}, output = {};
    bool renumber = false, inPlace = false, backup = true, check = false, verbose = false;
  } cases[] = {
      {{"-o", "out", "a.fs2"}, nullptr, {}, {}, "", "out", false, false, true, false, false},
      {{"--first-id", "5000", "--table", "t1.tbm", "--table=t2.tbm", "--renumber", "--check", "a.fs2"},
       nullptr, 5000, {"t1.tbm", "t2.tbm"}, "", "", true, false, true, true, false},
      {{"--first-id=0", "--default-table", "d.tbm", "--in-place", "--no-backup", "--verbose", "a.fs2"},
       nullptr, 0, {}, "d.tbm", "", false, true, false, false, true},
      {{"--first-id", "9999999", "-o", "x", "-y", "--check", "a.fs2"}, nullptr, 9999999, {}, "", "x", false, false, true, true, false},
      {{"a.fs2"}, "-o OUT_DIR か --in-place のどちらかを指定してください。"},
      {{"-o", "x", "--in-place", "a"}, "-o と --in-place は一緒に指定できません。"},
      {{"--in-place", "--check", "a"}, "--check は何も書き込みません。--in-place を外してください。"},
      {{"-o", "x", "--no-backup", "a"}, "--no-backup は --in-place と一緒に指定してください。"},
      {{"--check"}, "SOURCE が指定されていません。"},
      {{"--table", "--check", "a"}, "-o OUT_DIR か --in-place のどちらかを指定してください。"},
      {{"--check", "--table"}, "オプション --table には値が必要です。"},
      {{"--first-id", "10000000", "--check", "a"}, "--first-id の値「10000000」は 0 から 9999999 までの数ではありません。"},
      {{"--first-id=-1", "--check", "a"}, "--first-id の値「-1」は 0 から 9999999 までの数ではありません。"},
      {{"--first-id=+5", "--check", "a"}, "--first-id の値「+5」は 0 から 9999999 までの数ではありません。"},
      {{"--first-id=", "--check", "a"}, "--first-id の値「」は 0 から 9999999 までの数ではありません。"},
      {{"--first-id=5x", "--check", "a"}, "--first-id の値「5x」は 0 から 9999999 までの数ではありません。"},
      {{"--renumber=yes", "--check", "a"}, "「--renumber=yes」というオプションはありません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const auto parsed = ParseIdsOptions(c.args);
    if (c.error != nullptr) {
      ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
      EXPECT_EQ(test::ShownAsUtf8(std::get<UsageError>(parsed).message), c.error);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<IdsOptions>(parsed)) << std::get<UsageError>(parsed).message;
    const auto& options = std::get<IdsOptions>(parsed);
    EXPECT_EQ(options.firstId, c.firstId);
    EXPECT_EQ(options.tables, c.tables);
    EXPECT_EQ(options.defaultTable, c.table);
    EXPECT_EQ(options.outputFolder, c.output);
    EXPECT_EQ(options.renumber, c.renumber);
    EXPECT_EQ(options.inPlace, c.inPlace);
    EXPECT_EQ(options.backup, c.backup);
    EXPECT_EQ(options.checkOnly, c.check);
    EXPECT_EQ(options.verbose, c.verbose);
    // As in the merge cases, each valid row has one source, its last argument.
    EXPECT_EQ(options.sources, Args{c.args.back()});
  }
}

// What each tool makes of --format and the options that need it, as --name=value or as two
// arguments.
TEST(OptionsTest, TheFormAndTheOptionsThatNeedIt) {
  // form is compared through form->name. language is "ja" whenever --language is absent,
  // "--catalog==x" splits at the first "=" and gives "=x", and of two --format options the last
  // one counts.
  const struct {
    Args args;
    std::string_view form;
    std::string catalog, language, translated;
  } extracts[] = {
      {{"--format=po", "--catalog=all.po", "--language=pt_BR", "a"}, "po", "all.po", "pt_BR", ""},
      {{"--format", "pot", "--catalog", "all.po", "a"}, "pot", "all.po", "ja", ""},
      {{"--format=po", "--translated=t", "-o", "x", "a"}, "po", "", "ja", "t"},
      {{"--format=pot", "--catalog==x", "a"}, "pot", "=x", "ja", ""},
      {{"--format=po", "--format", "report", "a"}, "report", "", "ja", ""},
  };
  for (const auto& c : extracts) {
    SCOPED_TRACE(Shown(c.args));
    const auto parsed = ParseExtractOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<ExtractOptions>(parsed)) << std::get<UsageError>(parsed).message;
    const auto& options = std::get<ExtractOptions>(parsed);
    EXPECT_EQ(options.form->name, c.form);
    EXPECT_EQ(options.catalogFile, c.catalog);
    EXPECT_EQ(options.language, c.language);
    EXPECT_EQ(options.translatedFolder, c.translated);
  }
  // Merge accepts the same two spellings; useFuzzy is false unless --use-fuzzy is given.
  const struct {
    Args args;
    std::string_view form;
    std::string catalog;
    bool useFuzzy;
  } merges[] = {
      {{"--format=po", "--catalog=all.po", "--use-fuzzy", "--in-place", "a"}, "po", "all.po", true},
      {{"--format", "po", "-r", "cat", "--check", "a"}, "po", "", false},
      {{"--format=report", "-o", "x", "a"}, "report", "", false},
  };
  for (const auto& c : merges) {
    SCOPED_TRACE(Shown(c.args));
    const auto parsed = ParseMergeOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<MergeOptions>(parsed)) << std::get<UsageError>(parsed).message;
    const auto& options = std::get<MergeOptions>(parsed);
    EXPECT_EQ(options.form->name, c.form);
    EXPECT_EQ(options.catalogFile, c.catalog);
    EXPECT_EQ(options.useFuzzy, c.useFuzzy);
  }
}

// The usage lines are built from the option tables: brackets for what may be left out, a bar
// between the options that exclude each other, "..." after one that may be repeated.
TEST(OptionsTest, TheUsageLinesOfEachTool) {
  // Extract has two lines, the plain run and the --format run; options that need --format appear
  // only on the second.
  EXPECT_EQ(UsageLines(ExtractSyntax()),
            "usage: tarnex-extract [-o DIR] [-y | -n] [--encoding utf-8|cp932] FILE...\n"
            "       tarnex-extract --format FORM [-o DIR | --catalog FILE] [--language LL] "
            "[--translated TDIR] [-y | -n] "
            "[--encoding utf-8|cp932] [--section NAME] [--extension EXT] [--table-encoding E] FILE...\n");
  // Merge lists three modes (-o, --in-place, --check alone) once without and once with --format,
  // plus the --table lines, eight lines in all.
  EXPECT_EQ(UsageLines(MergeSyntax()),
            "usage: tarnex-merge [-r REPORT_DIR] -o OUT_DIR [-y | -n] [--check] [--encoding E] SOURCE...\n"
            "       tarnex-merge [-r REPORT_DIR] --in-place [--no-backup] [-y | -n] [--encoding E] SOURCE...\n"
            "       tarnex-merge [-r REPORT_DIR] --check [--encoding E] SOURCE...\n"
            "       tarnex-merge --format FORM [-r REPORT_DIR | --catalog FILE] [--use-fuzzy] -o OUT_DIR "
            "[-y | -n] [--check] [--encoding E] [--language LL] [--section NAME] [--extension EXT] "
            "[--table-encoding E] SOURCE...\n"
            "       tarnex-merge --format FORM [-r REPORT_DIR | --catalog FILE] [--use-fuzzy] --in-place "
            "[--no-backup] [-y | -n] [--encoding E] [--language LL] [--section NAME] [--extension EXT] "
            "[--table-encoding E] SOURCE...\n"
            "       tarnex-merge --format FORM [-r REPORT_DIR | --catalog FILE] [--use-fuzzy] --check "
            "[--encoding E] [--language LL] [--section NAME] [--extension EXT] [--table-encoding E] "
            "SOURCE...\n"
            "       tarnex-merge [-r REPORT_DIR] [-y | -n] [--encoding E] --table FILE [--language LL] "
            "[--section NAME] [--extension EXT] SOURCE...\n"
            "       tarnex-merge --format FORM [-r REPORT_DIR | --catalog FILE] [--use-fuzzy] [-y | -n] "
            "[--encoding E] --table FILE [--language LL] [--section NAME] [--extension EXT] "
            "[--table-encoding E] SOURCE...\n");
  // The numbering options lead every ids line alike, so the expected text is built from this one
  // fragment.
  const std::string numbering = "[--first-id N] [--table FILE]... [--renumber] [--default-table FILE]";
  EXPECT_EQ(UsageLines(IdsSyntax()),
            "usage: tarnex-ids " + numbering + " -o OUT_DIR [-y | -n] [--check] [--verbose] [--encoding E] SOURCE...\n"
            "       tarnex-ids " + numbering + " --in-place [--no-backup] [-y | -n] [--verbose] [--encoding E] SOURCE...\n"
            "       tarnex-ids " + numbering + " --check [--verbose] [--encoding E] SOURCE...\n");
}

// The words of a text that look like options: "-o", "--in-place" (in "[-y | -n]" too).
std::set<std::string> OptionWords(const std::string& text) {
  // Bracket, bar, comma and parenthesis characters become spaces, so "[-y | -n]" splits into "-y"
  // and "-n".
  std::string spaced = text;
  for (char& c : spaced) {
    if (c == '[' || c == ']' || c == '|' || c == ',' || c == '(' || c == ')') c = ' ';
  }
  std::set<std::string> words;
  std::istringstream in(spaced);
  for (std::string word; in >> word;) {
    while (!word.empty() && (word.back() == ':' || word.back() == '.')) word.pop_back();
    // Keeps only words of two or more characters that start with a hyphen, which leaves out a lone
    // "-" and words such as SOURCE or FILE.
    if (word.size() > 1 && word[0] == '-') words.insert(word);
  }
  return words;
}

// An argument for an option that takes a value, one the parser accepts.
std::string ValueFor(const OptionSpec& option) {
  // The values the parsers check are given valid ones; "po" for --format also satisfies the
  // options that need a po form.
  if (option.name == "--encoding") return "utf-8";
  if (option.name == "--first-id") return "5000";
  if (option.name == "--format") return "po";
  if (option.name == "--language") return "ja";
  if (option.name == "--table-encoding") return "windows-1252";
  // Folders, files and other free values accept any text.
  return "x";
}

// True when the tool of syntax takes the command line args.
bool Takes(const ToolSyntax* syntax, const Args& args) {
  // The tool is known by the address of its syntax table, so only the objects returned by the
  // three syntax functions match; any other table is treated as ids.
  if (syntax == &ExtractSyntax()) return std::holds_alternative<ExtractOptions>(ParseExtractOptions(args));
  if (syntax == &MergeSyntax()) return std::holds_alternative<MergeOptions>(ParseMergeOptions(args));
  return std::holds_alternative<IdsOptions>(ParseIdsOptions(args));
}

// For every tool the help must start with the usage lines, give each table option its own labelled
// entry with help text, and name no option the table lacks.
TEST(OptionsTest, TheHelpOfEachToolListsItsTableAndNothingElse) {
  for (const ToolSyntax* syntax : {&ExtractSyntax(), &MergeSyntax(), &IdsSyntax()}) {
    SCOPED_TRACE(syntax->program);
    const std::string help = HelpText(*syntax);
    // rfind with start 0 matches only at position 0, so this is a prefix test.
    EXPECT_EQ(help.rfind(UsageLines(*syntax), 0), 0u) << "the usage lines come first";
    for (const OptionSpec& option : syntax->options) {
      SCOPED_TRACE(option.name);
      // The label is two spaces, the alias and ", " when there is one, the name, and the value
      // name for an option that takes a value.
      std::string entry = "  ";
      if (!option.alias.empty()) entry.append(option.alias).append(", ");
      entry.append(option.name);
      if (option.takesValue()) entry.append(" ").append(option.valueName);
      // The entry's line begins with its label, its text after it or on the next line.
      const bool listed = help.find("\n" + entry + " ") != std::string::npos ||
                          help.find("\n" + entry + "\n") != std::string::npos;
      EXPECT_TRUE(listed) << "an entry of its own";
      EXPECT_FALSE(option.help.empty());
    }
    // Each option word found anywhere in the help, usage lines included, must belong to the table
    // and parse.
    for (const std::string& word : OptionWords(help)) {
      SCOPED_TRACE(word);
      const auto known = std::find_if(syntax->options.begin(), syntax->options.end(),
                                     [&word](const OptionSpec& o) { return o.name == word || o.alias == word; });
      ASSERT_NE(known, syntax->options.end()) << "the help names an option the tool does not know";
      Args args{word};
      if (known->takesValue()) args.push_back(ValueFor(*known));
      // ParseArguments applies only the table's own rules, not the tool's rules on combinations,
      // so one option with its value must be accepted.
      const auto parsed = ParseArguments(args, syntax->options);
      EXPECT_TRUE(std::holds_alternative<ParsedArguments>(parsed));
    }
  }
}

// Each usage line is a command line the tool takes: with only what it requires, and with
// every option it shows (the first of a group).
TEST(OptionsTest, EveryUsageLineIsAValidCommandLine) {
  // For each usage line, two command lines are built: one with only the options the line requires,
  // one with every option it shows.
  for (const ToolSyntax* syntax : {&ExtractSyntax(), &MergeSyntax(), &IdsSyntax()}) {
    for (int line = 0; line < syntax->usageLines; ++line) {
      SCOPED_TRACE(std::string(syntax->program) + " line " + std::to_string(line + 1));
      const unsigned bit = 1u << line;
      Args required, all;
      std::set<std::string_view> groups;
      for (const OptionSpec& option : syntax->options) {
        if ((option.lines & bit) == 0) continue;
        Args given{std::string(option.name)};
        if (option.takesValue()) given.push_back(ValueFor(option));
        if ((option.requiredOn & bit) != 0) required.insert(required.end(), given.begin(), given.end());
        // Options of a group exclude each other, so only the first one of each group goes into the
        // full command line; groups.insert returns false for a group already seen.
        if (option.group.empty() || groups.insert(option.group).second) {
          all.insert(all.end(), given.begin(), given.end());
        }
      }
      // Both lists get one source file, since every line ends with SOURCE... or FILE....
      for (Args* args : {&required, &all}) {
        args->push_back("a.fs2");
        SCOPED_TRACE(Shown(*args));
        EXPECT_TRUE(Takes(syntax, *args));
      }
    }
  }
}

// The usage lines say what each tool takes: every command line of the table's options (with
// --format po and values they take) is taken exactly when a usage line shows all its options,
// every one the line requires, and no two of a group. Beside the lines, tarnex-merge and
// tarnex-ids take -y and -n with --check alone: a check asks no question.
TEST(OptionsTest, EachToolTakesWhatItsUsageLinesShowAndNothingElse) {
  // Every subset of the table's options, each with a valid value and one source, must parse
  // exactly when some usage line shows it. A table of k options gives 2^k command lines per tool.
  for (const ToolSyntax* syntax : {&ExtractSyntax(), &MergeSyntax(), &IdsSyntax()}) {
    SCOPED_TRACE(syntax->program);
    const bool extract = syntax == &ExtractSyntax();
    std::vector<const OptionSpec*> options;  // --help and --version end the command line
    unsigned checkAlone = 0;                 // the lines that require --check
    for (const OptionSpec& option : syntax->options) {
      // --help and --version are left out because they end the parse and would make every subset
      // containing them valid.
      if (option.name != "--help" && option.name != "--version") options.push_back(&option);
      // The lines that require --check, where merge and ids also accept -y and -n although those
      // lines do not show them.
      if (option.name == "--check") checkAlone = option.requiredOn;
    }
    // At most 16 options keep the shift within unsigned and the run under 65536 parses per tool.
    ASSERT_LE(options.size(), 16u);
    int taken = 0;
    for (unsigned set = 0; set < (1u << options.size()); ++set) {
      Args args;
      std::vector<const OptionSpec*> given;
      for (std::size_t k = 0; k < options.size(); ++k) {
        if ((set & (1u << k)) == 0) continue;
        given.push_back(options[k]);
        args.push_back(std::string(options[k]->name));
        if (options[k]->takesValue()) args.push_back(ValueFor(*options[k]));
      }
      args.push_back("a.fs2");
      bool shown = false;
      for (int line = 0; line < syntax->usageLines; ++line) {
        const unsigned bit = 1u << line;
        bool fits = true;
        std::set<std::string_view> groups;
        for (const OptionSpec* option : given) {
          // An answer option on a --check line counts as shown for merge and ids only; extract has
          // no such exception.
          const bool unasked = !extract && (bit & checkAlone) != 0 && option->group == "answer";
          // Fits while every option is shown on the line (or excused above) and no group appears
          // twice.
          fits = fits && ((option->lines & bit) != 0 || unasked) &&
                 (option->group.empty() || groups.insert(option->group).second);
        }
        for (const OptionSpec& option : syntax->options) {
          // A line that requires an option the subset lacks cannot describe the command line.
          if ((option.requiredOn & bit) != 0 && std::find(given.begin(), given.end(), &option) == given.end()) {
            fits = false;
          }
        }
        shown = shown || fits;
      }
      const bool valid = Takes(syntax, args);
      // A mismatch either way fails: accepted but shown on no line, or shown but rejected.
      EXPECT_EQ(valid, shown) << Shown(args);
      taken += valid ? 1 : 0;
    }
    // Guards against a table or parser that rejects everything, which would make the loop hold
    // vacuously.
    EXPECT_GT(taken, 0);
  }
}

// The forms' masks name options by their ids as bits, so each table lists its options in the
// order of their ids, fewer than 32.
TEST(OptionsTest, EachToolListsItsOptionsInTheOrderOfTheirIds) {
  // An id must equal the option's index in its table and stay below 32, so it can serve as a bit
  // in an unsigned mask.
  for (const ToolSyntax* syntax : {&ExtractSyntax(), &MergeSyntax(), &IdsSyntax()}) {
    ASSERT_LT(syntax->options.size(), 32u) << syntax->program;
    for (std::size_t k = 0; k < syntax->options.size(); ++k) {
      EXPECT_EQ(syntax->options[k].id, static_cast<int>(k)) << syntax->program << " " << syntax->options[k].name;
    }
  }
}

}  // namespace
}  // namespace tarnex::cli

