#include "core/write_back/write_back.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr auto npos = std::string_view::npos;

// The number line of a block, with the mark in the report's encoding or as the platform shows it.
void NumberLine(int lineNumber, std::string_view mark, std::string& out) {
  char digits[16];
  char* const end = std::to_chars(digits, digits + sizeof digits, lineNumber).ptr;
  out.assign("-----");
  out.append(digits, static_cast<std::size_t>(end - digits));
  out.append(mark);
  out.append("--------------------");
}

std::string NumberLine(int lineNumber, std::string_view mark) {
  std::string out;
  NumberLine(lineNumber, mark, out);
  return out;
}

bool LooksLikeNumberLine(std::string_view line, ReportEncoding encoding) {
  return line.starts_with("-----") && line.find(InReport(texts::LineNumberMark, encoding)) != npos;
}

std::string Message(const SystemText& text, std::initializer_list<std::string_view> args = {}) {
  return Fill(Display(text), args);
}

// The "$" tokens of a text, sorted: "$" and the letters after it ($h, $f, $quote). "$" is below
// every second byte of a double-byte character, and a letter after it is a letter.
std::vector<std::string_view> Tokens(const std::vector<std::string_view>& parts) {
  std::vector<std::string_view> tokens;
  for (const std::string_view part : parts) {
    for (std::size_t i = part.find('$'); i != npos; i = part.find('$', i + 1)) {
      std::size_t end = i + 1;
      while (end < part.size() && ((part[end] >= 'a' && part[end] <= 'z') ||
                                   (part[end] >= 'A' && part[end] <= 'Z'))) {
        ++end;
      }
      if (end > i + 1) tokens.push_back(part.substr(i, end - i));
    }
  }
  std::sort(tokens.begin(), tokens.end());
  return tokens;
}

}  // namespace

CheckedReport::CheckedReport(const TStringList& source, const XstrBlocks& blocks,
                             std::string_view reportName, std::string_view shownName,
                             TStringList&& report, ReportEncoding encoding) {
  if (!ReadLines(std::move(report), encoding)) return;
  MatchBlocks(source, blocks, reportName, shownName);
}

void CheckedReport::Add(bool error, int lineIndex, std::size_t offset, std::string message) {
  WriteBackProblem problem;
  problem.error = error;
  problem.line = lineIndex + 1;
  problem.column = offset == npos ? 0 : ReportColumn(lineIndex, offset);
  problem.message = std::move(message);
  problems_.push_back(std::move(problem));
  if (error) ++errors_;
}

int CheckedReport::ReportColumn(int lineIndex, std::size_t offset) const {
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
    if (!platform.Utf8ToCp932(line.substr(i, length), piece, bad)) break;
    converted += piece.size();
    i += length;
  }
  return static_cast<int>(bom + i) + 1;
}

// Takes the report's lines and makes sure they can be matched: the header lines say which
// encoding the report is in. False when the report cannot be matched at all.
bool CheckedReport::ReadLines(TStringList&& report, ReportEncoding encoding) {
  lines_.swap(report);
  bom_ = lines_.Count() > 0 && lines_.Strings(0).starts_with(kBom);
  const auto isHeader = [this](ReportEncoding form) {
    if (lines_.Count() < 2) return false;
    std::string_view head = lines_.Strings(0);
    if (bom_) head.remove_prefix(kBom.size());
    return head.starts_with(InReport(texts::ReportHeadPrefix, form)) &&
           lines_.Strings(1) == InReport(texts::ReportNotice, form);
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
bool CheckedReport::ConvertLines() {
  converted_ = true;
  original_.swap(lines_);
  Platform& platform = CurrentPlatform();
  std::string converted;
  bool converts = true;
  for (int i = 0; i < original_.Count(); ++i) {
    std::string_view line = original_.Strings(i);
    if (i == 0 && bom_) line.remove_prefix(kBom.size());
    std::size_t bad = 0;
    if (!platform.Utf8ToCp932(line, converted, bad)) {
      const std::size_t length = std::min(Utf8SequenceLength(static_cast<unsigned char>(line[bad])),
                                          line.size() - bad);
      const bool valid = IsValidUtf8(line.substr(bad, length));
      WriteBackProblem problem;
      problem.line = i + 1;
      problem.column = static_cast<int>(bad + (i == 0 && bom_ ? kBom.size() : 0)) + 1;
      problem.message = Message(valid ? texts::NotInCp932 : texts::InvalidUtf8);
      problems_.push_back(std::move(problem));
      ++errors_;
      converts = false;
      continue;
    }
    lines_.Add(converted);
  }
  return converts;
}

// A UTF-8 report of UTF-8 sources: taken as it is, but every line must be valid UTF-8.
bool CheckedReport::CheckUtf8Lines() {
  bool valid = true;
  for (int i = 0; i < lines_.Count(); ++i) {
    const std::size_t bad = FirstInvalidUtf8(lines_.Strings(i));
    if (bad == npos) continue;
    Add(true, i, bad, Message(texts::InvalidUtf8));
    valid = false;
  }
  return valid;
}

void CheckedReport::MatchBlocks(const TStringList& source, const XstrBlocks& blocks,
                                std::string_view reportName, std::string_view shownName) {
  const int count = lines_.Count();
  std::string head(InReport(texts::ReportHeadPrefix, encoding_));
  head += reportName;
  head += InReport(texts::ReportHeadSuffix, encoding_);
  std::string_view first = lines_.Strings(0);
  if (bom_ && !converted_) first.remove_prefix(kBom.size());
  if (first != head) Add(true, 0, npos, Message(texts::HeaderName, {shownName}));

  std::vector<Region> regions;
  std::string number;  // the number line a block must have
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
    NumberLine(block.firstLine + 1, InReport(texts::LineNumberMark, encoding_), number);
    if (r + 1 >= count) {
      Add(true, r, npos, Message(texts::ReportEndsEarly, {std::to_string(block.firstLine + 1)}));
      return;
    }
    if (lines_.Strings(r + 1) != number) {
      const std::string shown = NumberLine(block.firstLine + 1, Display(texts::LineNumberMark));
      Add(true, r + 1, npos, Message(texts::NumberLine, {shown}));
      return;
    }
    // The texts' regions, line by line of the block.
    const std::size_t firstPiece = pieces_.size();
    for (int k = 0; k < block.lineCount; ++k) {
      const int line = block.firstLine + k;
      const int at = r + 2 + k;
      if (at >= count || (lines_.Strings(at) == SeparatorLine && source.Strings(line) != SeparatorLine)) {
        Add(true, std::min(at, count - 1), npos,
            Message(texts::BlockTooShort,
                    {std::to_string(block.firstLine + 1), std::to_string(block.lineCount)}));
        return;
      }
      regions.clear();
      const std::size_t length = source.Strings(line).size();
      for (std::uint32_t s = block.firstStatement; s < block.firstStatement + block.statementCount; ++s) {
        const XstrStatement& statement = blocks.statements[s];
        if (!statement.hasText || line < statement.textBegin.line) continue;
        const int lastLine = statement.textClosed ? statement.textEnd.line
                                                  : block.firstLine + block.lineCount - 1;
        if (line > lastLine) continue;
        Region region;
        region.begin = line == statement.textBegin.line ? statement.textBegin.offset : 0;
        region.closesHere = statement.textClosed && line == statement.textEnd.line;
        region.end = region.closesHere ? statement.textEnd.offset : length;
        region.statement = s;
        regions.push_back(region);
      }
      MatchLine(source, line, at, regions);
    }
    CheckTexts(source, firstPiece);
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
bool CheckedReport::MatchLine(const TStringList& source, int sourceLine, int reportLine,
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
    Piece piece{lineStart + region.begin, lineStart + region.end, reportLine, q, 0,
                region.statement};
    if (region.closesHere) {
      if (quote == npos) {
        Add(true, reportLine, to.size(), Message(texts::ChangedOutsideText));
        return false;
      }
      piece.reportEnd = quote;
      lastQuote = quote;
      q = quote;
    } else {
      if (quote != npos) {
        Add(true, reportLine, quote, Message(texts::QuoteInText));
        return false;
      }
      piece.reportEnd = to.size();
      q = to.size();
    }
    p = region.end;
    pieces_.push_back(piece);
  }
  if (!fixed(from.size())) return false;
  if (q != to.size()) {
    Add(true, reportLine, q, Message(texts::ChangedOutsideText));
    return false;
  }
  return true;
}

// Counts the texts of a block and warns about what a translation may have lost or gained.
void CheckedReport::CheckTexts(const TStringList& source, std::size_t firstPiece) {
  const std::string_view sourceText = source.Text();
  std::size_t i = firstPiece;
  while (i < pieces_.size()) {
    std::size_t end = i;
    while (end < pieces_.size() && pieces_[end].statement == pieces_[i].statement) ++end;
    const auto wasAt = [&](std::size_t k) {
      const Piece& piece = pieces_[k];
      return sourceText.substr(piece.sourceBegin, piece.sourceEnd - piece.sourceBegin);
    };
    const auto nowAt = [&](std::size_t k) {
      const Piece& piece = pieces_[k];
      return lines_.Strings(piece.reportLine)
          .substr(piece.reportBegin, piece.reportEnd - piece.reportBegin);
    };
    bool same = true;
    for (std::size_t k = i; k < end && same; ++k) same = wasAt(k) == nowAt(k);
    ++texts_;
    if (!same) {
      std::vector<std::string_view> was;
      std::vector<std::string_view> now;
      bool wasEmpty = true;
      bool nowEmpty = true;
      for (std::size_t k = i; k < end; ++k) {
        was.push_back(wasAt(k));
        now.push_back(nowAt(k));
        wasEmpty = wasEmpty && was.back().empty();
        nowEmpty = nowEmpty && now.back().empty();
      }
      ++changed_;
      const Piece& first = pieces_[i];
      if (nowEmpty && !wasEmpty) Add(false, first.reportLine, first.reportBegin, Message(texts::EmptyText));
      const auto before = Tokens(was);
      const auto after = Tokens(now);
      std::vector<std::string_view> lost;
      std::vector<std::string_view> gained;
      std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                          std::back_inserter(lost));
      std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                          std::back_inserter(gained));
      lost.erase(std::unique(lost.begin(), lost.end()), lost.end());
      gained.erase(std::unique(gained.begin(), gained.end()), gained.end());
      for (const std::string_view token : lost) {
        Add(false, first.reportLine, first.reportBegin, Message(texts::TokenMissing, {token}));
      }
      for (const std::string_view token : gained) {
        Add(false, first.reportLine, first.reportBegin, Message(texts::TokenAdded, {token}));
      }
    }
    i = end;
  }
}

void CheckedReport::Merge(const TStringList& source, std::string& out) const {
  const std::string_view tail = source.IgnoredTail();
  const std::string_view text = source.Text();
  out.clear();
  out.reserve(text.size() + tail.size());
  std::size_t done = 0;
  for (const Piece& piece : pieces_) {
    out.append(text.substr(done, piece.sourceBegin - done));
    out.append(lines_.Strings(piece.reportLine)
                   .substr(piece.reportBegin, piece.reportEnd - piece.reportBegin));
    done = piece.sourceEnd;
  }
  out.append(text.substr(done));
  out.append(tail);
}

void CheckedReport::ReturnReport(TStringList& report) {
  report.swap(converted_ ? original_ : lines_);
}

}  // namespace tarnex
