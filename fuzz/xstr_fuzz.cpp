// Fuzz target: arbitrary bytes go through a whole batch (load -> split -> report -> save) on an
// in-memory platform, and every result is checked against the slow reference model of the line
// rules, the double-byte search, the statements (their texts, keys and numbers), the sexp
// statements and the report format. Any difference aborts the run.
//
// Input: one byte of settings, then the source's bytes.
//   bit 0     code page 932 (set) or the single-byte code page 1252
//   bits 1-2  how many bytes one read gives: all, 1, 7, 4096
//   bits 3-4  how many bytes one write takes: all, 1, 13, 4096
//   bits 5-6  the size the file reports: true, 0, one byte too few, 100000 bytes too many

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/ansi_pos.h"
#include "core/app/session.h"
#include "core/xstr/xstr_blocks.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_platform.h"
#include "tests/support/model_blocks.h"
#include "tests/support/reference_model.h"

namespace {

using tarnex::CodePage;

constexpr const char* kSource = "/src/m.fs2";
constexpr const char* kReport = "/out/m.fs2_XSTR.txt";

class FuzzUi final : public tarnex::UserInterface {
 public:
  std::vector<std::string> notes;
  bool ChooseSourceFiles(const std::string&, std::vector<std::string>& files) override {
    files.clear();
    return false;
  }
  bool SelectOutputFolder(std::string& folder) override {
    folder = "/out";
    return true;
  }
  bool SelectFolder(const tarnex::SystemText&, std::string&) override { return false; }
  bool Confirm(const std::string&) override { return true; }
  void Inform(const std::string&, const std::vector<std::string>& got) override { notes = got; }
};

using tarnex::fuzz::Check;

struct Harness {
  Harness() : platform(CodePage::Cp932()), scoped(platform) {}
  tarnex::fuzz::MemoryPlatform platform;
  tarnex::ScopedPlatform scoped;
  FuzzUi ui;
  tarnex::Session session{ui};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static Harness h;  // one session for the whole run, as a program keeps it
  const unsigned settings = data[0];
  const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);

  const bool cp932 = (settings & 1U) != 0;
  static constexpr std::size_t kPieces[] = {0, 1, 7, 4096};
  static constexpr std::size_t kWritePieces[] = {0, 1, 13, 4096};
  static constexpr long long kSkews[] = {0, -1000000, -1, 100000};
  h.platform.SetCodePage(cp932 ? CodePage::Cp932() : CodePage::SingleByte(1252));
  h.platform.readPiece = kPieces[(settings >> 1) & 3U];
  h.platform.writePiece = kWritePieces[(settings >> 3) & 3U];
  h.platform.sizeSkew = kSkews[(settings >> 5) & 3U];
  h.platform.files.erase(kReport);
  h.platform.files[kSource] = std::string(content);

  h.session.LoadSourceFiles({kSource});
  Check(h.session.LoadedCount == 1, "loaded count");
  const tarnex::TStringList& lines = h.session.SourceLines[0];
  const std::vector<std::string> expected = tarnex::test::RefSplit(content);
  Check(lines.Count() == static_cast<int>(expected.size()), "line count", expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Check(lines.Strings(static_cast<int>(i)) == expected[i], "line", i);
  }

  // The search, for the two needles the report needs and for one taken from the input.
  const tarnex::test::RefCodePage ref{cp932};
  const CodePage& codePage = h.platform.ActiveCodePage();
  const std::string_view picked = content.substr(0, 2);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    for (const std::string_view sub : {std::string_view("XSTR"), std::string_view(")"), picked}) {
      Check(tarnex::AnsiPos(sub, lines.Strings(static_cast<int>(i)), codePage) ==
                tarnex::test::RefAnsiPos(sub, expected[i], ref),
            "AnsiPos", i);
    }
  }

  // The blocks and the places of the statements' texts.
  tarnex::XstrBlocks blocks;
  tarnex::FindXstrBlocks(lines, codePage, blocks);
  const tarnex::test::RefBlocks model = tarnex::test::RefFindBlocks(expected, ref);
  Check(tarnex::test::BlocksDiffer(blocks, model).empty(), "blocks", blocks.blocks.size());
  // Each text's bytes, an open one's to the end of the last line.
  std::vector<std::size_t> starts;
  tarnex::test::RefSplit(content, &starts);
  std::size_t k = 0;
  for (const tarnex::test::RefBlock& block : model.blocks) {
    for (const tarnex::test::RefStatement& s : block.statements) {
      const tarnex::XstrStatement& statement = blocks.statements[k++];
      if (!s.hasText) continue;
      const auto at = [&starts](int line, std::size_t offset) {
        return starts[static_cast<std::size_t>(line)] + offset;
      };
      const std::size_t begin = at(s.textBeginLine, s.textBeginOffset);
      const std::size_t end = s.textClosed ? at(s.textEndLine, s.textEndOffset)
                                           : starts.back() + expected.back().size();
      Check(tarnex::StatementText(lines, statement) == content.substr(begin, end - begin),
            "statement text", k);
    }
  }

  // The sexp statements after the blocks' own.
  Check(tarnex::test::SexpsDiffer(blocks, tarnex::test::RefFindSexps(content, model)).empty(),
        "sexp statements", blocks.statements.size() - blocks.firstSexp);

  // The saved report, byte for byte, and the note about a statement left open.
  Check(h.session.ExportXstrReports() == tarnex::ExportOutcome::Completed, "export outcome");
  const tarnex::test::RefReport report = tarnex::test::RefBuildReport(expected, "m.fs2", ref);
  const auto saved = h.platform.files.find(kReport);
  Check(saved != h.platform.files.end(), "report saved");
  Check(saved->second == tarnex::test::RefJoin(report.lines), "report bytes", saved->second.size());
  Check(h.platform.files.size() == 2, "a temporary file was left", h.platform.files.size());
  if (report.unclosedLine == 0) {
    Check(h.ui.notes.empty(), "a note without an open statement");
  } else {
    const std::string note = std::string("「") + kSource + "」の" +
                             std::to_string(report.unclosedLine) +
                             "行目で始まるXSTR文は、ファイルの終わりまで閉じられていません。";
    Check(h.ui.notes.size() == 1 && h.ui.notes[0] == note, "open statement note",
          static_cast<std::size_t>(report.unclosedLine));
  }
  return 0;
}
