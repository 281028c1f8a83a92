// Fuzz target of the write-back: for arbitrary sources, the unedited report written back gives
// the source byte for byte; random edits of the texts land as they are (and the merged file's
// own report is the edited report); random damage to a report is an error or, when the report
// is still sound, agrees with the reference model: never a crash, and never a write after an
// error. Every result is checked against the model; any difference aborts the run.
//
// Input: one byte of settings, four bytes that drive the edits, then the source's bytes.
//   bits 0-1  0 unchanged, 1 texts edited, 2 report damaged, 3 both
//   bits 2-3  the report's line ends: CR LF as written, LF, CR, CR LF again
//   bit 4     code page 932 (clear) or the single-byte code page 1252 (set)
//   bit 5     UTF-8 reports (--encoding utf-8): a plain byte search, and a report that must be
//             valid UTF-8; the model then checks the same report with its texts in Shift-JIS

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/forms/form.h"
#include "core/text/string_list.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"
#include "core/write_back/write_back_batch.h"
#include "core/xstr/xstr_report.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_platform.h"
#include "fuzz/silent_ui.h"
#include "tests/support/reference_model.h"
#include "tests/support/write_back_fixture.h"

namespace {

using tarnex::CodePage;

constexpr const char* kSource = "/src/m.fs2";
constexpr const char* kReport = "/out/m.fs2_XSTR.txt";
constexpr const char* kMerged = "/merged/m.fs2";

using tarnex::fuzz::Check;

class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed * 2654435761U + 1) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : Next() % n; }

 private:
  std::uint32_t state_;
};

// A UTF-8 report with its fixed texts in Shift-JIS: the header lines, the number lines and the
// end line, on the lines where the source's blocks put them and in their own form; every other
// byte as it is.
std::string InShiftJis(std::string_view report, const tarnex::test::RefBlocks& blocks) {
  namespace texts = tarnex::texts;
  std::vector<int> numberLines;
  int at = 2;
  for (const auto& block : blocks.blocks) {
    numberLines.push_back(at + 1);
    at += 2 + block.lineCount;
  }
  const int endLine = at + 1;
  std::string out;
  std::size_t p = 0;
  int index = 0;
  while (p < report.size() && report[p] != '\0') {
    std::size_t end = p;
    while (end < report.size() && report[end] != '\r' && report[end] != '\n' && report[end] != '\0') {
      ++end;
    }
    std::string line(report.substr(p, end - p));
    const auto swap = [&line](std::size_t offset, const tarnex::SystemText& text) {
      line.replace(offset, text.utf8.size(), text.cp932);
    };
    if (index == 0 && line.starts_with(texts::ReportHeadPrefix.utf8)) {
      swap(0, texts::ReportHeadPrefix);
      if (line.ends_with(texts::ReportHeadSuffix.utf8)) {
        swap(line.size() - texts::ReportHeadSuffix.utf8.size(), texts::ReportHeadSuffix);
      }
    } else if (index == 1 && line == texts::ReportNotice.utf8) {
      line = texts::ReportNotice.cp932;
    } else if (index == endLine && line == texts::ReportEnd.utf8) {
      line = texts::ReportEnd.cp932;
    } else if (std::find(numberLines.begin(), numberLines.end(), index) != numberLines.end() &&
               line.starts_with("-----") && line.ends_with("--------------------")) {
      std::size_t digits = 5;
      while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
      if (digits > 5 && line.compare(digits, texts::LineNumberMark.utf8.size(), texts::LineNumberMark.utf8) == 0 &&
          line.size() == digits + texts::LineNumberMark.utf8.size() + 20) {
        swap(digits, texts::LineNumberMark);
      }
    }
    out += line;
    p = end;
    if (p < report.size() && report[p] == '\r') out += report[p++];
    if (p < report.size() && report[p] == '\n') out += report[p++];
    ++index;
  }
  out += report.substr(p);
  return out;
}

// Replaces texts of the report with random bytes that hold no '"', CR, LF or NUL.
void EditTexts(std::vector<std::string>& lines, const std::vector<std::string>& source,
               const tarnex::test::RefBlocks& blocks, Random& random) {
  std::size_t at = 2;
  for (const auto& block : blocks.blocks) {
    at += 2;
    const std::size_t first = at;
    at += static_cast<std::size_t>(block.lineCount);
    // Edit from the last statement backwards, so that earlier offsets stay right.
    for (auto s = block.statements.rbegin(); s != block.statements.rend(); ++s) {
      if (!s->hasText || random.Below(2) == 0) continue;
      const int lastLine = s->textClosed ? s->textEndLine : block.firstLine + block.lineCount - 1;
      for (int line = lastLine; line >= s->textBeginLine; --line) {
        std::string& text = lines[first + static_cast<std::size_t>(line - block.firstLine)];
        const std::size_t begin = line == s->textBeginLine ? s->textBeginOffset : 0;
        const std::size_t end = s->textClosed && line == s->textEndLine
                                    ? s->textEndOffset
                                    : source[static_cast<std::size_t>(line)].size();
        std::string fresh;
        for (std::size_t n = random.Below(6); n > 0; --n) {
          char c = static_cast<char>(random.Next() & 0xFF);
          if (c == '"' || c == '\r' || c == '\n' || c == '\0') c = '$';
          fresh += c;
        }
        // An empty line could vanish into the line breaks around it (the write-back refuses
        // that), so a whole line of text is never emptied here.
        if (fresh.empty() && begin == 0 && end == text.size()) fresh = "x";
        text.replace(begin, end - begin, fresh);
      }
    }
  }
}

void Damage(std::string& report, Random& random) {
  const std::size_t at = random.Below(report.size() + 1);
  switch (random.Below(4)) {
    case 0:
      if (at < report.size()) report.erase(at, 1);
      break;
    case 1:
      report.insert(at, 1, "\"\r\n-)X,9"[random.Below(8)]);
      break;
    case 2:
      if (at < report.size()) report[at] = static_cast<char>(random.Next() & 0xFF);
      break;
    default: {
      const std::size_t line = report.rfind('\n', at == 0 ? 0 : at - 1);
      const std::size_t from = line == std::string::npos ? 0 : line + 1;
      const std::size_t to = report.find('\n', at);
      report.insert(from, report.substr(from, to == std::string::npos ? std::string::npos : to - from + 1));
    }
  }
}

struct Harness {
  Harness() : platform(CodePage::Cp932()), scoped(platform) {}
  tarnex::fuzz::MemoryPlatform platform;
  tarnex::ScopedPlatform scoped;
  tarnex::fuzz::SilentUi ui;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  static Harness h;
  const unsigned settings = data[0];
  Random random(static_cast<std::uint32_t>(data[1]) | static_cast<std::uint32_t>(data[2]) << 8 |
                static_cast<std::uint32_t>(data[3]) << 16 | static_cast<std::uint32_t>(data[4]) << 24);
  const std::string source(reinterpret_cast<const char*>(data) + 5, size - 5);
  const bool edit = (settings & 1U) != 0;
  const bool damage = (settings & 2U) != 0;
  const bool utf8 = (settings & 32U) != 0;
  const bool cp932 = (settings & 16U) == 0 && !utf8;
  const CodePage codePage = cp932 ? CodePage::Cp932() : CodePage::SingleByte(1252);
  const tarnex::test::RefCodePage ref{cp932};
  const auto encoding = utf8 ? tarnex::ReportEncoding::Utf8 : tarnex::ReportEncoding::Cp932;
  h.platform.SetCodePage(codePage);
  h.platform.folder = "/merged";

  // The report the export writes, as lines, then edited and damaged as the settings say.
  tarnex::TStringList lines;
  tarnex::ByteBuffer bytes;
  bytes.reserve(source.size() + 1);
  bytes.append(source);
  lines.AssignText(std::move(bytes));
  tarnex::TStringList exported;
  tarnex::XstrBlocks blocks;
  tarnex::BuildXstrReport(lines, "m.fs2", exported, codePage, blocks, encoding);
  std::vector<std::string> reportLines = tarnex::test::SplitReport(exported.Text());
  const std::vector<std::string> sourceLines = tarnex::test::RefSplit(source);
  if (edit) {
    EditTexts(reportLines, sourceLines, tarnex::test::RefFindBlocks(sourceLines, ref), random);
  }
  static constexpr const char* kEnds[] = {"\r\n", "\n", "\r", "\r\n"};
  const char* end = kEnds[(settings >> 2) & 3U];
  std::string report;
  for (const auto& line : reportLines) report += line + end;
  if (damage) Damage(report, random);

  h.platform.files.clear();
  h.platform.files[kSource] = source;
  h.platform.files[kReport] = report;
  tarnex::WriteBackRequest request;
  request.sources = {kSource};
  request.edited = tarnex::EditedIn(tarnex::ReportForm(), {"/out", {}, false});
  request.outputFolder = "/merged";
  request.encoding = encoding;
  const tarnex::WriteBackResult result = tarnex::WriteBack(request, h.ui);
  // A UTF-8 report is the Shift-JIS one with other fixed texts: the model checks that one.
  std::string modelReport = report;
  bool reportIsUtf8 = true;
  if (utf8) {
    for (const auto& line : tarnex::test::RefSplit(report)) reportIsUtf8 = reportIsUtf8 && tarnex::IsValidUtf8(line);
    modelReport = InShiftJis(report, tarnex::test::RefFindBlocks(sourceLines, ref));
  }
  const tarnex::test::RefWriteBack model =
      tarnex::test::RefWriteBackReport(source, modelReport, "m.fs2", ref);

  const auto merged = h.platform.files.find(kMerged);
  if (!reportIsUtf8) {
    Check(result.outcome == tarnex::WriteBackOutcome::Refused, "a report that is no UTF-8 taken");
    Check(merged == h.platform.files.end(), "written after an error");
    return 0;
  }
  if (result.errors > 0) {
    Check(result.outcome == tarnex::WriteBackOutcome::Refused, "errors but not refused");
    Check(merged == h.platform.files.end(), "written after an error");
    Check(!model.ok, "the model accepts what the core refuses", result.problems.size());
    const tarnex::Diagnostic* first = nullptr;
    for (const auto& p : result.problems) {
      if (p.IsError()) {
        first = &p;
        break;
      }
    }
    Check(first != nullptr, "errors counted but none listed");
    if (std::getenv("MERGE_FUZZ_DEBUG") != nullptr) {
      std::fprintf(stderr, "core: line %d: %s; model: line %d\n", first->line,
                   first->message.c_str(), model.firstErrorLine);
    }
    // The model finds the first line that breaks the pattern; the core can tell a block that
    // is too short by its separator even where the model could still take it for text.
    if (model.firstErrorLine > 2) {
      Check(first->line <= model.firstErrorLine, "first error line",
            static_cast<std::size_t>(model.firstErrorLine));
    }
    Check(damage, "refused a report whose texts only were edited");
    return 0;
  }
  Check(model.ok, "the core accepts what the model refuses",
        static_cast<std::size_t>(model.firstErrorLine));
  Check(result.outcome == tarnex::WriteBackOutcome::Written, "not written");
  Check(merged != h.platform.files.end(), "nothing written");
  Check(merged->second == model.merged, "merged bytes", merged->second.size());
  if (!edit && !damage) {
    Check(merged->second == source, "unedited report did not give the source");
    Check(result.problems.empty(), "problems in an unedited report", result.problems.size());
  }
  if (!damage) {
    // The merged file's own report is the edited report (its header names the same file).
    tarnex::TStringList mergedLines;
    tarnex::ByteBuffer mergedBytes;
    mergedBytes.reserve(merged->second.size() + 1);
    mergedBytes.append(merged->second);
    mergedLines.AssignText(std::move(mergedBytes));
    tarnex::TStringList again;
    tarnex::BuildXstrReport(mergedLines, "m.fs2", again, codePage, blocks, encoding);
    std::string want;
    for (const auto& line : reportLines) want += line + "\r\n";
    if (std::getenv("MERGE_FUZZ_DEBUG") != nullptr && std::string(again.Text()) != want) {
      std::fprintf(stderr, "merged:\n%s\n--- its report:\n%s\n--- edited:\n%s\n", merged->second.c_str(),
                   std::string(again.Text()).c_str(), want.c_str());
    }
    Check(std::string(again.Text()) == want, "the merged file's report is not the edited one");
  }
  return 0;
}
