#include "core/write_back/report_reader.h"

#include <algorithm>

#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"
#include "core/xstr/report_format.h"

namespace tarnex {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr auto npos = std::string_view::npos;

std::string Message(const SystemText& text, std::initializer_list<std::string_view> args = {}) {
  return Fill(Display(text), args);
}

}  // namespace

ReportReader::ReportReader(const TStringList& source, const XstrBlocks& blocks,
                           std::string_view reportName, std::string_view shownName,
                           TStringList&& report, ReportEncoding encoding) {
  if (!ReadLines(std::move(report), encoding)) return;
  MatchBlocks(source, blocks, reportName, shownName);
}

int ReportReader::Column(int lineIndex, std::size_t offset) const {
  // Only lines converted from UTF-8 lost their byte-order mark.
  const std::size_t bom = lineIndex == 0 && bom_ && converted_ ? kBom.size() : 0;
  if (!converted_ || lineIndex >= original_.Count()) return static_cast<int>(bom + offset) + 1;
  // Walk the UTF-8 line character by character until its converted form reaches offset.
  const std::string_view line = original_.Strings(lineIndex).substr(bom);
  Platform& platform = CurrentPlatform();
  std::size_t converted = 0;
  std::size_t i = 0;
  std::string piece;
  std::size_t bad = 0;
  while (i < line.size() && converted < offset) {
    const std::size_t length =
        std::min(Utf8SequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
    if (!platform.Conversion().Utf8ToCp932(line.substr(i, length), piece, bad)) break;
    converted += piece.size();
    i += length;
  }
  return static_cast<int>(bom + i) + 1;
}

// Takes the report's lines and makes sure they can be matched: the header lines say which
// encoding the report is in. False when the report cannot be matched at all.
bool ReportReader::ReadLines(TStringList&& report, ReportEncoding encoding) {
  lines_.swap(report);
  bom_ = lines_.Count() > 0 && lines_.Strings(0).starts_with(kBom);
  const auto isHeader = [this](ReportEncoding form) {
    if (lines_.Count() < 2) return false;
    std::string_view head = lines_.Strings(0);
    if (bom_) head.remove_prefix(kBom.size());
    return IsReportHeader(head, lines_.Strings(1), form);
  };
  if (encoding == ReportEncoding::Utf8) {
    if (isHeader(ReportEncoding::Utf8)) {
      encoding_ = ReportEncoding::Utf8;
      return CheckUtf8Lines();
    }
    Add(true, 0, npos, Message(isHeader(ReportEncoding::Cp932) ? texts::ShiftJisReport
                                                             : texts::NotAReport));
    return false;
  }
  if (!bom_ && isHeader(ReportEncoding::Cp932)) return true;
  if (!isHeader(ReportEncoding::Utf8)) {
    Add(true, 0, npos, Message(texts::NotAReport));
    return false;
  }
  return ConvertLines();
}

// A UTF-8 report of Shift-JIS sources: every line converted to code page 932.
bool ReportReader::ConvertLines() {
  converted_ = true;
  original_.swap(lines_);
  Platform& platform = CurrentPlatform();
  std::string converted;
  bool converts = true;
  for (int i = 0; i < original_.Count(); ++i) {
    std::string_view line = original_.Strings(i);
    if (i == 0 && bom_) line.remove_prefix(kBom.size());
    std::size_t bad = 0;
    if (!platform.Conversion().Utf8ToCp932(line, converted, bad)) {
      const std::size_t length = std::min(Utf8SequenceLength(static_cast<unsigned char>(line[bad])),
                                          line.size() - bad);
      const bool valid = IsValidUtf8(line.substr(bad, length));
      Diagnostic problem;
      problem.line = i + 1;
      problem.column = static_cast<int>(bad + (i == 0 && bom_ ? kBom.size() : 0)) + 1;
      problem.message = Message(valid ? texts::NotInCp932 : texts::InvalidUtf8);
      EditedTexts::Add(std::move(problem));
      converts = false;
      continue;
    }
    lines_.Add(converted);
  }
  return converts;
}

// A UTF-8 report of UTF-8 sources: taken as it is, but every line must be valid UTF-8.
bool ReportReader::CheckUtf8Lines() {
  bool valid = true;
  for (int i = 0; i < lines_.Count(); ++i) {
    const std::size_t bad = FirstInvalidUtf8(lines_.Strings(i));
    if (bad == npos) continue;
    Add(true, i, bad, Message(texts::InvalidUtf8));
    valid = false;
  }
  return valid;
}

void ReportReader::MatchBlocks(const TStringList& source, const XstrBlocks& blocks,
                                std::string_view reportName, std::string_view shownName) {
  const int count = lines_.Count();
  const std::string head = HeaderLine(reportName, encoding_);
  std::string_view first = lines_.Strings(0);
  if (bom_ && !converted_) first.remove_prefix(kBom.size());
  if (first != head) Add(true, 0, npos, Message(texts::HeaderName, {shownName}));

  std::vector<Region> regions;
  int r = 2;  // the report line being matched, an index
  const XstrBlock* previous = nullptr;
  // A separator where the block's lines or the footer should go on, or another line where a
  // separator should be: which of the two depends on what came before.
  const auto misplaced = [&](int at) {
    if (previous != nullptr) {
      Add(true, at, npos,
          Message(texts::BlockTooLong, {std::to_string(previous->firstLine + 1),
                                        std::to_string(previous->lineCount)}));
    } else {
      Add(true, at, npos, Message(texts::SeparatorMissing));
    }
  };
  for (const XstrBlock& block : blocks.blocks) {
    if (r >= count) {
      Add(true, count - 1, npos,
          Message(texts::ReportEndsEarly, {std::to_string(block.firstLine + 1)}));
      return;
    }
    if (lines_.Strings(r) != SeparatorLine) return misplaced(r);
    const NumberLine number(block.firstLine + 1, InReport(texts::LineNumberMark, encoding_));
    if (r + 1 >= count) {
      Add(true, r, npos, Message(texts::ReportEndsEarly, {std::to_string(block.firstLine + 1)}));
      return;
    }
    if (lines_.Strings(r + 1) != number.view()) {
      const NumberLine shown(block.firstLine + 1, Display(texts::LineNumberMark));
      Add(true, r + 1, npos, Message(texts::NumberLine, {shown.view()}));
      return;
    }
    // The texts' regions, line by line of the block.
    // A block's texts count only when the whole block matched; its other lines are still
    // matched, for their problems.
    const std::size_t firstReplacement = Replacements().size();
    bool matched = true;
    for (int k = 0; k < block.lineCount; ++k) {
      const int line = block.firstLine + k;
      const int at = r + 2 + k;
      if (at >= count || (lines_.Strings(at) == SeparatorLine && source.Strings(line) != SeparatorLine)) {
        Add(true, std::min(at, count - 1), npos,
            Message(texts::BlockTooShort,
                    {std::to_string(block.firstLine + 1), std::to_string(block.lineCount)}));
        DropReplacements(firstReplacement);
        return;
      }
      regions.clear();
      const std::size_t length = source.Strings(line).size();
      for (std::uint32_t s = block.firstStatement; s < block.firstStatement + block.statementCount; ++s) {
        const XstrStatement& statement = blocks.statements[s];
        // The report shows XSTR statements' texts only.
        if (statement.kind != StatementKind::Xstr || !statement.hasText) continue;
        const TextSpan text = StatementTextSpan(source, statement);
        if (line < text.begin.line || line > text.end.line) continue;
        Region region;
        region.begin = line == text.begin.line ? text.begin.offset : 0;
        region.closesHere = statement.textClosed && line == text.end.line;
        region.end = line == text.end.line ? text.end.offset : length;
        region.statement = s;
        regions.push_back(region);
      }
      matched = MatchLine(source, line, at, regions) && matched;
    }
    if (!matched) DropReplacements(firstReplacement);
    previous = &block;
    r += 2 + block.lineCount;
  }

  if (r >= count) {
    Add(true, count - 1, npos, Message(texts::FooterMissing));
    return;
  }
  if (lines_.Strings(r) != SeparatorLine) return misplaced(r);
  if (r + 1 >= count || lines_.Strings(r + 1) != InReport(texts::ReportEnd, encoding_)) {
    const bool another = r + 1 < count && LooksLikeNumberLine(lines_.Strings(r + 1), encoding_);
    Add(true, std::min(r + 1, count - 1), npos,
        Message(another ? texts::ExtraBlock : texts::FooterMissing));
    return;
  }
  // The empty line the export ends with may be gone; nothing else may follow.
  const int after = r + 2;
  if (after < count && (!lines_.Strings(after).empty() || after + 1 < count)) {
    Add(true, lines_.Strings(after).empty() ? after + 1 : after, npos,
        Message(texts::LinesAfterFooter));
  }
}

// Matches one line of a block: every byte outside the regions must be the source's; the
// report's text for each region runs to the next '"'.
bool ReportReader::MatchLine(const TStringList& source, int sourceLine, int reportLine,
                              const std::vector<Region>& regions) {
  const std::string_view from = source.Strings(sourceLine);
  const std::string_view to = lines_.Strings(reportLine);
  const std::size_t lineStart = source.LineStart(sourceLine);
  // A line that becomes empty must not vanish: as the last line without a line break after
  // it, or between a lone CR and an LF, which then make one CR LF.
  if (to.empty() && !from.empty()) {
    const std::string_view text = source.Text();
    const std::size_t end = source.LineEnd(sourceLine);
    const bool last = sourceLine + 1 == source.Count() && end == text.size();
    const bool joined = lineStart > 0 && text[lineStart - 1] == '\r' && end < text.size() &&
                        text[end] == '\n';
    if (last || joined) {
      Add(true, reportLine, npos, Message(texts::EmptiedLineVanishes));
      return false;
    }
  }
  std::size_t p = 0;             // in from
  std::size_t q = 0;             // in to
  std::size_t lastQuote = npos;  // in to: the '"' that ended the last text on this line
  const auto fixed = [&](std::size_t end) {
    const std::string_view want = from.substr(p, end - p);
    if (to.substr(q, want.size()) == want) {
      q += want.size();
      p = end;
      return true;
    }
    // A '"' typed inside the text ended it early when the line matches from a later '"' on.
    if (lastQuote != npos) {
      for (std::size_t later = to.find('"', lastQuote + 1); later != npos;
           later = to.find('"', later + 1)) {
        if (to.substr(later, want.size()) == want) {
          Add(true, reportLine, lastQuote, Message(texts::QuoteInText));
          return false;
        }
      }
    }
    std::size_t differ = 0;
    while (q + differ < to.size() && differ < want.size() && to[q + differ] == want[differ]) ++differ;
    Add(true, reportLine, q + differ, Message(texts::ChangedOutsideText));
    return false;
  };
  for (const Region& region : regions) {
    if (!fixed(region.begin)) return false;
    const std::size_t quote = to.find('"', q);
    const std::size_t begin = q;
    if (region.closesHere) {
      if (quote == npos) {
        Add(true, reportLine, to.size(), Message(texts::ChangedOutsideText));
        return false;
      }
      lastQuote = quote;
      q = quote;
    } else {
      if (quote != npos) {
        Add(true, reportLine, quote, Message(texts::QuoteInText));
        return false;
      }
      q = to.size();
    }
    p = region.end;
    const std::vector<Replacement>& replacements = Replacements();
    if (replacements.empty() || replacements.back().statement != region.statement) {
      BeginReplacement(region.statement, reportLine, begin);
    }
    AddLine(to.substr(begin, q - begin));
  }
  if (!fixed(from.size())) return false;
  if (q != to.size()) {
    Add(true, reportLine, q, Message(texts::ChangedOutsideText));
    return false;
  }
  return true;
}

void ReportReader::ReturnReport(TStringList& report) {
  report.swap(converted_ ? original_ : lines_);
}

}  // namespace tarnex
