#include "core/write_back/merge.h"

#include <algorithm>
#include <iterator>

#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"
#include "core/xstr/field_limits.h"

namespace tarnex {
namespace {

constexpr auto npos = std::string_view::npos;

std::string Message(const SystemText& text, std::initializer_list<std::string_view> args = {}) {
  return Fill(Display(text), args);
}

// The "$" tokens of a text, sorted: "$" and the letters after it ($h, $f, $quote). "$" is below
// every second byte of a double-byte character, and a letter after it is a letter.
template <typename Lines>
std::vector<std::string_view> Tokens(const Lines& lines) {
  std::vector<std::string_view> tokens;
  for (const std::string_view part : lines) {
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

// The tokens of a that b does not have, each once.
std::vector<std::string_view> Missing(const std::vector<std::string_view>& a,
                                      const std::vector<std::string_view>& b) {
  std::vector<std::string_view> missing;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  return missing;
}

// The warnings about a new text (now, its lines) that the game would not show as written: longer
// than its field keeps, in bytes of the source's encoding, or ending in a blank (the engine keeps
// blanks) where the text it replaces (was) does not.
std::vector<std::string> FieldWarnings(const FieldLimit& limit,
                                       const std::vector<std::string_view>& now,
                                       const std::vector<std::string_view>& was) {
  std::vector<std::string> warnings;
  std::size_t bytes = now.empty() ? 0 : now.size() - 1;  // a line break is one byte
  for (const std::string_view line : now) bytes += EngineBytes(line);
  if (limit.Known() && bytes > limit.bytes) {
    warnings.push_back(Message(texts::OverFieldLimit, {limit.field, std::to_string(limit.bytes),
                                                       std::to_string(bytes)}));
  }
  const auto endsInBlank = [](const std::vector<std::string_view>& lines) {
    return !lines.empty() && !lines.back().empty() &&
           (lines.back().back() == ' ' || lines.back().back() == '\t');
  };
  if (endsInBlank(now) && !endsInBlank(was)) warnings.push_back(Message(texts::TrailingBlank));
  return warnings;
}

}  // namespace

SourceMerge::SourceMerge(const TStringList& source, const XstrBlocks& blocks,
                         const EditedTexts& texts, ReportEncoding encoding)
    : source_(source), blocks_(blocks), texts_(texts) {
  const std::vector<Replacement>& replacements = texts.Replacements();
  for (std::size_t i = 0; i < replacements.size(); ++i) {
    const Span span = SpanOf(replacements[i].statement);
    if (Same(replacements[i], span)) continue;
    changed_.push_back(i);
    // A text that repeats another's was checked there: the statements that share it have one
    // text (a msgid), and the first of them says its problems for all.
    if (replacements[i].places > 0) Check(i, span, encoding);
  }
  // The reader's problems and the merge's, in the order of the lines they name; the reader's
  // first where both name a line.
  problems_.insert(problems_.begin(), texts.Problems().begin(), texts.Problems().end());
  std::stable_sort(problems_.begin(), problems_.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  errors_ += texts.Errors();
}

SourceMerge::Span SourceMerge::SpanOf(std::uint32_t statement) const {
  const TextSpan text = StatementTextSpan(source_, blocks_.statements[statement]);
  return Span{text.begin.line, text.end.line, text.begin.offset, text.end.offset};
}

bool SourceMerge::Same(const Replacement& replacement, const Span& span) const {
  if (replacement.lineCount != static_cast<std::uint32_t>(span.lastLine - span.firstLine + 1)) {
    return false;
  }
  for (std::uint32_t k = 0; k < replacement.lineCount; ++k) {
    const int line = span.firstLine + static_cast<int>(k);
    std::string_view was = source_.Strings(line);
    if (line == span.lastLine) was = was.substr(0, span.end);
    if (k == 0) was.remove_prefix(span.begin);
    if (texts_.Line(replacement, k) != was) return false;
  }
  return true;
}

void SourceMerge::Check(std::size_t index, const Span& span, ReportEncoding encoding) {
  const Replacement& replacement = texts_.Replacements()[index];
  // A byte of the new text: its line and offset there.
  struct At {
    std::uint32_t line = 0;
    std::size_t offset = npos;
  };
  // At a byte of the text (the first of the text for what concerns all of it).
  const auto add = [&](bool error, At at, const SystemText& text, std::string_view arg = {}) {
    problems_.push_back(texts_.ProblemIn(error, index, at.line, at.offset == npos ? 0 : at.offset,
                                         WithPlaces(Message(text, {arg}), replacement.places)));
    if (error) ++errors_;
  };
  std::vector<std::string_view> now;
  bool nowEmpty = true;
  At quote;
  At invalid;
  for (std::uint32_t k = 0; k < replacement.lineCount; ++k) {
    const std::string_view line = texts_.Line(replacement, k);
    now.push_back(line);
    nowEmpty = nowEmpty && line.empty();
    if (quote.offset == npos) quote = {k, line.find('"')};
    if (invalid.offset == npos && encoding == ReportEncoding::Utf8) {
      invalid = {k, FirstInvalidUtf8(line)};
    }
  }
  if (quote.offset != npos) add(true, quote, texts::QuoteInText);
  if (invalid.offset != npos) add(true, invalid, texts::InvalidUtf8);
  std::vector<std::string_view> was;
  bool wasEmpty = true;
  for (int line = span.firstLine; line <= span.lastLine; ++line) {
    std::string_view part = source_.Strings(line);
    if (line == span.lastLine) part = part.substr(0, span.end);
    if (line == span.firstLine) part.remove_prefix(span.begin);
    was.push_back(part);
    wasEmpty = wasEmpty && part.empty();
  }
  if (nowEmpty && !wasEmpty) add(false, {}, texts::EmptyText);
  const auto before = Tokens(was);
  const auto after = Tokens(now);
  for (const std::string_view token : Missing(before, after)) {
    add(false, {}, texts::TokenMissing, token);
  }
  for (const std::string_view token : Missing(after, before)) {
    add(false, {}, texts::TokenAdded, token);
  }
  for (std::string& warning :
       FieldWarnings(LimitOf(source_, blocks_.statements[replacement.statement]), now, was)) {
    problems_.push_back(
        texts_.ProblemIn(false, index, 0, 0, WithPlaces(std::move(warning), replacement.places)));
  }
}

void SourceMerge::Merge(std::string& out) const {
  const std::string_view tail = source_.IgnoredTail();
  const std::string_view text = source_.Text();
  // The break after line, as the source has it.
  const auto breakAfter = [&](int line) {
    const std::size_t end = source_.LineEnd(line);
    const std::size_t next = line + 1 < source_.Count() ? source_.LineStart(line + 1) : text.size();
    return text.substr(end, next - end);
  };
  const std::string_view firstBreak =
      source_.Count() > 0 && !breakAfter(0).empty() ? breakAfter(0) : std::string_view("\r\n");
  out.clear();
  out.reserve(text.size() + tail.size());
  std::size_t done = 0;
  for (const std::size_t i : changed_) {
    const Replacement& replacement = texts_.Replacements()[i];
    const Span span = SpanOf(replacement.statement);
    const std::size_t begin = source_.LineStart(span.firstLine) + span.begin;
    out.append(text.substr(done, begin - done));
    const int breaks = span.lastLine - span.firstLine;
    for (std::uint32_t k = 0; k < replacement.lineCount; ++k) {
      if (k > 0) {
        const int kth = static_cast<int>(k) - 1;
        out.append(breaks == 0 ? firstBreak
                               : breakAfter(span.firstLine + std::min(kth, breaks - 1)));
      }
      out.append(texts_.Line(replacement, k));
    }
    done = source_.LineStart(span.lastLine) + span.end;
  }
  out.append(text.substr(done));
  out.append(tail);
}

}  // namespace tarnex
