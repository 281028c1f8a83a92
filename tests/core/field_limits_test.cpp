// The game's limits: a translation longer than its field keeps, counted in bytes of the encoding
// it is written in, is a warning of every write-back, at its place in the edited file, and the
// write still happens; the catalogs name each field's limit beside its text.

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/platform/platform.h"
#include "core/app/forms/form.h"
#include "core/app/session.h"
#include "core/text/texts.h"
#include "core/write_back/write_back_batch.h"
#include "core/xstr/field_limits.h"
#include "core/xstr/xstr_blocks.h"
#include "tests/support/cp932_text.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The fields of the source below: how the source writes each one, its text, its limit. A text
// over two lines is translated over two (a line break is one byte, whatever the source's).
struct Field {
  std::string_view key;  // as the warning names it
  std::string_view before;
  std::string_view text;
  std::uint32_t limit;  // 0: none
  bool TwoLines() const { return text.find('\n') != std::string_view::npos; }
};
const Field kFields[] = {
    {"$Name:", "$Name: ", "N", 31},
    {"$label:", "$label: ", "L", 63},
    {"$MessageNew:", "$MessageNew: ", "M\r\nm", 511},
    {"$Mission Desc:", "$Mission Desc:\r\n", "D", 511},  // the key on the line before
    {"$alt NAME:", "$alt NAME: ", "A", 31},              // the engine's parser ignores case
    {"$Display Name:", "$Display Name: ", "X", 0},       // held in a string of any length
};

std::string Source() {
  std::string source = "#Mission Info\r\n";
  int number = 1;
  for (const Field& field : kFields) {
    source += std::string(field.before) + "XSTR(\"" + std::string(field.text) + "\", " +
              std::to_string(number++) + ")\r\n";
  }
  return source;
}

// A translation of exactly bytes bytes in utf8 or Shift-JIS: kanji (3 bytes or 2) and 'a's,
// with "\n" (one byte) in the middle when it is over two lines. Its UTF-8 form, for catalogs.
struct Translation {
  std::string bytes;
  std::string utf8;
};
Translation Sized(std::size_t bytes, bool utf8, bool twoLines) {
  const std::size_t kanji = utf8 ? 3 : 2;
  std::size_t left = bytes - (twoLines ? 1 : 0);
  Translation t;
  for (std::size_t k = 0; left >= kanji; ++k, left -= kanji) {
    if (twoLines && k == 2) {
      t.bytes += '\n';
      t.utf8 += '\n';
    }
    t.bytes += utf8 ? "\xE6\xBC\xA2" : "\x8A\xBF";  // 漢
    t.utf8 += "\xE6\xBC\xA2";
  }
  t.bytes.append(left, 'a');
  t.utf8.append(left, 'a');
  return t;
}

// The place of the first occurrence of what in a file's bytes: its line and byte column.
std::pair<int, int> PlaceIn(std::string_view file, std::string_view what) {
  const std::size_t at = file.find(what);
  EXPECT_NE(at, std::string_view::npos) << what;
  const std::size_t lineStart = file.rfind('\n', at) + 1;  // npos + 1 is 0
  const int line = 1 + static_cast<int>(std::count(file.begin(), file.begin() + static_cast<long>(at), '\n'));
  return {line, static_cast<int>(at - lineStart) + 1};
}

// One source, exported in a form and encoding, its texts translated to a size relative to their
// fields' limits, and written back.
struct LimitTrip {
  LimitTrip(std::string_view formName, ReportEncoding in)
      : form(*FindTextForm(formName)), encoding(in), session(ui) {
    source = sources.Write("m.fs2", Source());
    session.Encoding = encoding;
    session.LoadSourceFiles({source});
    ui.folders = {edited.path()};
    std::vector<Diagnostic> warnings;
    EXPECT_EQ(session.Export(form, ExportSettings{}, warnings), ExportOutcome::Completed);
    const std::vector<std::string> files = edited.List();
    EXPECT_EQ(files.size(), 1u);
    file = edited / files.front();
    exported = test::ReadFile(file);
  }

  // Translates every field to its limit plus over (no limit: 600 bytes) and writes back.
  WriteBackResult Translate(int over) {
    const bool utf8 = encoding == ReportEncoding::Utf8;
    std::string bytes = exported;
    translations.clear();
    merged.clear();
    int number = 0;
    for (const Field& field : kFields) {
      ++number;
      const std::size_t size = field.limit == 0 ? 600 : field.limit + static_cast<std::size_t>(over);
      // Each begins with its text's letter, to be found in the edited file.
      Translation t = Sized(size - 1, utf8, field.TwoLines());
      t.bytes.insert(0, field.text.substr(0, 1));
      t.utf8.insert(0, field.text.substr(0, 1));
      if (form.name == "report") {
        std::string report = t.bytes;
        if (const std::size_t br = report.find('\n'); br != std::string::npos) report.replace(br, 1, "\r\n");
        const std::string from = "XSTR(\"" + std::string(field.text) + "\",";
        bytes.replace(bytes.find(from), from.size(), "XSTR(\"" + report + "\",");
        translations.push_back(report.substr(0, report.find('\r')));
      } else {
        std::string escaped = t.utf8;
        if (const std::size_t br = escaped.find('\n'); br != std::string::npos) escaped.replace(br, 1, "\\n");
        const std::size_t entry = bytes.find("XSTR " + std::to_string(number));
        const std::size_t empty = bytes.find("msgstr \"\"", entry);
        bytes.replace(empty, 9, "msgstr \"" + escaped + "\"");
        translations.push_back(escaped.substr(0, escaped.find('\\')));
      }
      merged.push_back(t.bytes);
    }
    test::WriteFile(file, bytes);
    editedBytes = bytes;
    WriteBackRequest request;
    request.sources = {source};
    request.edited = EditedIn(form, {edited.path(), {}, false});
    request.outputFolder = out.path();
    request.encoding = encoding;
    if (!out.List().empty()) ui.answers = {true};  // the second write-back overwrites the first
    return WriteBack(request, ui);
  }

  const TextForm& form;
  ReportEncoding encoding;
  test::ScriptedUi ui;
  Session session;
  test::TempDir sources, edited, out;
  std::string source, file, exported, editedBytes;
  std::vector<std::string> translations;  // the first line of each, as the edited file has it
  std::vector<std::string> merged;        // each as it lands, its breaks "\n"
};

TEST(FieldLimitsTest, ATranslationOverItsFieldsLimitIsAWarningAtItsPlaceAndIsWritten) {
  for (const std::string_view formName : {"report", "po"}) {
    for (const ReportEncoding encoding : {ReportEncoding::Cp932, ReportEncoding::Utf8}) {
      SCOPED_TRACE(std::string(formName) + (encoding == ReportEncoding::Utf8 ? " UTF-8" : " Shift-JIS"));
      // Shift-JIS sources hold Japanese only under code page 932.
      if (encoding == ReportEncoding::Cp932 && CurrentPlatform().ActiveCodePage().Number() != 932) continue;
      LimitTrip trip(formName, encoding);

      const WriteBackResult at = trip.Translate(0);
      EXPECT_EQ(at.outcome, WriteBackOutcome::Written);
      EXPECT_THAT(at.problems, IsEmpty()) << at.problems.front().message;
      EXPECT_EQ(at.textsChanged, 6);

      const WriteBackResult over = trip.Translate(1);
      EXPECT_EQ(over.outcome, WriteBackOutcome::Written);
      EXPECT_EQ(over.errors, 0);
      EXPECT_EQ(over.warnings, 5);
      EXPECT_THAT(test::ShownAsUtf8(over.summary), HasSubstr("警告 5 件"));
      ASSERT_EQ(over.problems.size(), 5u);
      for (std::size_t k = 0; k < 5; ++k) {
        const Field& field = kFields[k];
        const Diagnostic& problem = over.problems[k];
        EXPECT_EQ(problem.severity, Severity::Warning);
        EXPECT_EQ(problem.file, trip.file);
        EXPECT_EQ(test::ShownAsUtf8(problem.message), Fill(texts::OverFieldLimit.utf8,
                                        {field.key, std::to_string(field.limit),
                                         std::to_string(field.limit + 1)}));
        const auto [line, column] = PlaceIn(trip.editedBytes, trip.translations[k]);
        EXPECT_EQ(problem.line, line) << field.key;
        EXPECT_EQ(problem.column, column) << field.key;
      }
      const std::string written = test::ReadFile(trip.out / "m.fs2");
      for (std::string text : trip.merged) {
        if (const std::size_t br = text.find('\n'); br != std::string::npos) text.replace(br, 1, "\r\n");
        EXPECT_THAT(written, HasSubstr("XSTR(\"" + text + "\","));
      }
    }
  }
}

// A translation ending in a blank shows the blank (the engine keeps it): a warning, unless the
// text ends in one too.
TEST(FieldLimitsTest, ATranslationEndingInABlankItsTextDoesNotEndInIsAWarning) {
  test::TempDir dir;
  const std::string source = dir.Write("m.fs2", "$Name: XSTR(\"a\", 1)\r\n$Name: XSTR(\"b \", 2)\r\n");
  test::ScriptedUi ui;
  Session session(ui);
  session.LoadSourceFiles({source});
  test::TempDir reports, out;
  ui.folders = {reports.path()};
  std::vector<Diagnostic> warnings;
  ASSERT_EQ(session.Export(*FindTextForm("report"), ExportSettings{}, warnings), ExportOutcome::Completed);
  const std::string report = reports / "m.fs2_XSTR.txt";
  struct Case {
    std::string a, b;
    int warnings;
  };
  const Case cases[] = {{"x ", "y ", 1}, {"x\t", "y", 1}, {" x", "y\t", 0}, {"x", " ", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.a + "\" \"" + c.b + "\"");
    std::string bytes = test::ReadFile(report);
    bytes.replace(bytes.find("XSTR(\"a\""), 8, "XSTR(\"" + c.a + "\"");
    bytes.replace(bytes.find("XSTR(\"b \""), 9, "XSTR(\"" + c.b + "\"");
    test::TempDir edited;
    edited.Write("m.fs2_XSTR.txt", bytes);
    WriteBackRequest request;
    request.sources = {source};
    request.edited = EditedIn(*FindTextForm("report"), {edited.path(), {}, false});
    request.checkOnly = true;
    const WriteBackResult result = WriteBack(request, ui);
    EXPECT_EQ(result.outcome, WriteBackOutcome::Checked);
    ASSERT_EQ(result.warnings, c.warnings);
    if (c.warnings == 1) {
      EXPECT_EQ(test::ShownAsUtf8(result.problems[0].message), texts::TrailingBlank.utf8);
      EXPECT_EQ(result.problems[0].line, PlaceIn(bytes, "XSTR(\"" + c.a).first);
    }
  }
}

// Before translating: the catalog names each field's limit in the comment a translator's tool
// shows beside the text.
TEST(FieldLimitsTest, TheCatalogNamesEachFieldsLimit) {
  LimitTrip trip("po", ReportEncoding::Cp932);
  const std::string catalog = test::ReadFile(trip.file);
  for (const std::string_view comment :
       {"#. $Name: XSTR 1 (31 bytes)\n", "#. $label: XSTR 2 (63 bytes)\n",
        "#. $MessageNew: XSTR 3 (511 bytes)\n", "#. XSTR 4 (511 bytes)\n",
        "#. $alt NAME: XSTR 5 (31 bytes)\n", "#. $Display Name: XSTR 6\n"}) {
    EXPECT_THAT(catalog, HasSubstr(comment));
  }
}

// The sexp forms' texts are atoms of the sexp, limited by their kind; a writer of UTF-8 texts
// (a table) asks by kind and key.
TEST(FieldLimitsTest, TheSexpFormsByKindAndUtf8TextsByTheirBytes) {
  for (const StatementKind kind : {StatementKind::ModifyVariableXstr, StatementKind::HudSetXstr,
                                   StatementKind::TechAddIntelXstr, StatementKind::TechRemoveIntelXstr}) {
    EXPECT_EQ(LimitFor(kind, "$Name:").bytes, 31u);
    EXPECT_FALSE(LimitFor(kind, "").field.empty());
  }
  EXPECT_FALSE(LimitFor(StatementKind::Xstr, "").Known());
  std::string tenKanji;  // 30 bytes of UTF-8
  for (int k = 0; k < 10; ++k) tenKanji += "\xE6\xBC\xA2";
  EXPECT_FALSE(OverFieldLimit(StatementKind::Xstr, " $Name: ", tenKanji + "a"));
  EXPECT_TRUE(OverFieldLimit(StatementKind::Xstr, "$name:", tenKanji + "ab"));
  EXPECT_FALSE(OverFieldLimit(StatementKind::Xstr, "$Name:", tenKanji + "\r\n"));  // CR not kept
  EXPECT_FALSE(OverFieldLimit(StatementKind::Xstr, "$Names:", tenKanji + "abcdef"));
  EXPECT_TRUE(OverFieldLimit(StatementKind::ModifyVariableXstr, "", tenKanji + "ab"));
}

}  // namespace
}  // namespace tarnex
