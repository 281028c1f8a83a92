/*
 * Reads one section of a translation table into a TbmSection. SectionReader works in a fixed
 * order: the constructor indexes the stored lines, Decode yields UTF-8 (skipping a byte order
 * mark, or converting windows-1252 when asked), HasNoZeroByte and StripComments build the text the
 * engine parses, and ReadSection walks its entries. Each stage reads the previous stage's result,
 * and ReadTbmSection stops at the first stage that fails. Runs and anchors map an offset in the
 * parsed text back through the decoded bytes to the stored ones, so every diagnostic carries a
 * stored line and column.
 */
#include "core/catalog/tbm_reader.h"

#include <algorithm>
#include <initializer_list>

#include "core/platform/platform.h"
#include "core/platform/text_conversion.h"
#include "core/text/ascii_case.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kCodePageWindows1252 = 1252;
constexpr std::size_t kNone = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the line that begins at from ends (its first CR or LF, or the end) and how many bytes
// its line end takes (0 at the end of the text).
struct LineEnd {
  std::size_t at;
  std::size_t length;
};
// For "ab", CR LF, "cd" read from 0 it gives {2, 2}; a lone CR or LF takes 1 byte, and the text's
// end takes 0.
LineEnd EndOfLine(std::string_view text, std::size_t from) {
  const std::size_t at = text.find_first_of("\r\n", from);
  if (at == kNone) return {text.size(), 0};
  const bool crlf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
  return {at, crlf ? 2u : 1u};
}

// ";;FSO " and a version number as the engine's sscanf(";;FSO %i") takes it.
bool IsVersionComment(std::string_view line, std::size_t at) {
  if (line.substr(at, 6) != ";;FSO ") return false;
  std::size_t k = line.find_first_not_of(" \t\v\f", at + 6);
  if (k == kNone) return false;
  if (k < line.size() && (line[k] == '+' || line[k] == '-')) ++k;
  return k < line.size() && IsDigit(line[k]);
}

// One reading of a section: the table's bytes, the same as UTF-8 ("decoded"), and the text the
// engine parses ("processed": comments out, each line end one LF), with the way back from each
// to the bytes as stored.
class SectionReader {
 public:
  // Records the start of every line, including an empty one after a final line end, so lineStarts_
  // always holds 0 and LineIndexOf always finds a line.
  SectionReader(std::string_view stored, TbmSection& result) : stored_(stored), result_(result) {
    for (std::size_t at = 0;;) {
      lineStarts_.push_back(at);
      const LineEnd end = EndOfLine(stored_, at);
      if (end.length == 0) break;
      at = end.at + end.length;
    }
  }

  bool Decode(TbmEncoding encoding, TextConversion& conversion) {
    bom_ = stored_.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    const std::string_view body = stored_.substr(bom_);
    const std::size_t bad = FirstInvalidUtf8(body);
    // Valid UTF-8 is viewed, not copied, and its offsets are shifted by bom_ from the stored
    // bytes.
    if (bad == kNone) {
      decoded_ = body;
      return true;
    }
    // The windows-1252 fallback is taken only when it is asked for and the bytes carry no byte
    // order mark.
    if (encoding == TbmEncoding::Windows1252 && bom_ == 0) return FromWindows1252(conversion);
    // The first bad byte of each line from the first one on.
    for (std::size_t at = lineStarts_[LineIndexOf(bom_ + bad)]; at < stored_.size();) {
      const LineEnd end = EndOfLine(stored_, at);
      const std::size_t from = std::max(at, bom_);
      const std::size_t inLine = FirstInvalidUtf8(stored_.substr(from, end.at - from));
      if (inLine != kNone) Error(PlaceOfStored(from + inLine), texts::InvalidUtf8);
      if (end.length == 0) break;
      at = end.at + end.length;
    }
    return false;
  }

  bool HasNoZeroByte() {
    const std::size_t zero = decoded_.find('\0');
    if (zero == kNone) return true;
    Error(PlaceOfStored(StoredOf(zero)), texts::TbmNulByte);
    return false;
  }

  // Takes the comments out as the engine does, line by line, the quotes and the multi-line
  // comments carried from line to line.
  bool StripComments() {
    bool inQuote = false;
    bool inSlashComment = false;  // "/* ... */"
    bool inBangComment = false;   // "!* ... *!"
    std::size_t firstBreakLength = 0;
    char firstBreak = 0;
    bool mixedWarned = false;
    for (std::size_t at = 0;;) {
      const LineEnd end = EndOfLine(decoded_, at);
      const std::string_view line = decoded_.substr(at, end.at - at);
      // On a line over kTbmMaxCommentedLineBytes the engine's stripping cannot be predicted, so
      // any ';' or '*' outside quotes there stops the reading.
      const bool longLine = line.size() > kTbmMaxCommentedLineBytes;
      for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!inQuote) {
          if (longLine && (c == ';' || c == '*')) {
            Error(PlaceOfStored(StoredOf(at + i)), texts::TbmCommentOnLongLine);
            return false;
          }
          const std::string_view two = line.substr(i, 2);
          // Each multi-line comment ignores the other's opener; the opener's own characters are
          // dropped, since the flag is set before Keep.
          if (two == "/*") {
            if (!inBangComment) inSlashComment = true;
          } else if (two == "!*") {
            if (!inSlashComment) inBangComment = true;
          } else if (two == "*/") {
            if (inSlashComment) {
              inSlashComment = false;
              ++i;
              continue;
            }
          } else if (two == "*!") {
            if (inBangComment) {
              inBangComment = false;
              ++i;
              continue;
            }
          } else if (IsVersionComment(line, i)) {
            Error(PlaceOfStored(StoredOf(at + i)), texts::TbmVersionComment);
            return false;
          } else if (c == ';') {
            break;
          }
        }
        if (c == '"') inQuote = !inQuote;
        if (!inSlashComment && !inBangComment) Keep(at + i, c);
      }
      if (end.length == 0) break;
      // Every line end becomes one LF, even inside a multi-line comment, so the parsed text keeps
      // the stored line count.
      Keep(end.at, '\n');
      const char kind = decoded_[end.at];
      // The first line end's kind is the reference; the first different one (say, an LF after CR
      // LF) warns once.
      if (firstBreakLength == 0) {
        firstBreakLength = end.length;
        firstBreak = kind;
      } else if (!mixedWarned && (end.length != firstBreakLength || kind != firstBreak)) {
        mixedWarned = true;
        Warning(PlaceOfStored(StoredOf(end.at)), texts::TbmMixedLineEnds);
      }
      at = end.at + end.length;
    }
    return true;
  }

  void ReadSection(std::string_view section, TbmKind kind) {
    const std::string_view text = processed_;
    const std::size_t n = text.size();
    // Appended, not "#" + std::string: GCC 12's -Wrestrict takes that for an overlap.
    std::string tag(1, '#');
    tag += section;
    std::size_t p = SkipBlanks(0);
    // Each line's first non-blank bytes are compared with "#" plus the section name as a prefix,
    // in any case; blank lines pass because SkipBlanks crosses LF.
    while (p < n && !StartsWithNoCase(text.substr(p), tag)) {
      p = text.find('\n', p);
      p = SkipBlanks(p == kNone ? n : p);
    }
    if (p >= n) return;
    result_.found = true;
    result_.place = PlaceOfProcessed(p);
    p += tag.size();
    for (;;) {
      p = SkipBlanks(p);
      if (p >= n) {
        Error(result_.place, texts::TbmSectionNotClosed, {section});
        return;
      }
      // Any '#' where an entry would start ends the section; only one that does not begin "#End"
      // warns.
      if (text[p] == '#') {
        if (!StartsWithNoCase(text.substr(p), "#End")) {
          Warning(PlaceOfProcessed(p), texts::TbmSectionEndsHere);
        }
        return;
      }
      const std::size_t start = p;
      const bool negative = text[p] == '-';
      if (text[p] == '+' || text[p] == '-') ++p;
      const std::size_t digits = p;
      int value = 0;
      while (p < n && IsDigit(text[p])) {
        // Only the first seven digits are summed, so value stays within 9999999 and cannot
        // overflow; an eighth digit is an error below.
        if (p - digits < kTbmMaxNumberDigits) value = value * 10 + (text[p] - '0');
        ++p;
      }
      if (p == digits) {
        Error(PlaceOfProcessed(start), texts::TbmExpectedNumber);
        return;
      }
      if (p - digits > kTbmMaxNumberDigits) {
        Error(PlaceOfProcessed(start), texts::TbmNumberTooLong);
        return;
      }
      const std::size_t numberEnd = p;
      const bool comma = p < n && text[p] == ',';
      if (comma) {
        ++p;
      } else if (p < n && !IsBlank(text[p])) {
        Error(PlaceOfProcessed(p), texts::TbmAfterNumber);
        return;
      }
      // A nonzero negative number warns and ends the reading, dropping the rest of the section;
      // "-0" passes as 0.
      if (negative && value > 0) {
        Warning(PlaceOfProcessed(start), texts::TbmNegativeNumber,
                {text.substr(start, numberEnd - start)});
        return;
      }
      p = SkipBlanks(p);
      if (p >= n || text[p] != '"') {
        // "5 ," gets its own message, because the comma must follow the number directly.
        const bool looseComma = p < n && text[p] == ',' && !comma;
        Error(PlaceOfProcessed(p),
              looseComma ? texts::TbmCommaAfterBlank : texts::TbmExpectedQuote);
        return;
      }
      // The text runs to the next quote, across lines if need be; its length counts parsed bytes,
      // in which each line end is one byte.
      const std::size_t close = text.find('"', p + 1);
      if (close == kNone) {
        Error(PlaceOfProcessed(p), texts::TbmUnclosedText);
        return;
      }
      if (close - p - 1 > kTbmMaxTextBytes) {
        Error(PlaceOfProcessed(p + 1), texts::TbmTextTooLong, {std::to_string(close - p - 1)});
        return;
      }
      // The text is taken from the decoded bytes, so it keeps its stored line ends; TbmTextWithLf
      // normalises them wherever entries are compared.
      const std::size_t textBegin = DecodedOf(p + 1);
      TbmEntry entry;
      entry.number = value;
      entry.text.assign(decoded_.substr(textBegin, DecodedOf(close) - textBegin));
      entry.numberPlace = PlaceOfProcessed(start);
      entry.textPlace = PlaceOfProcessed(p + 1);
      Add(std::move(entry), kind);
      p = close + 1;
    }
  }

 private:
  struct Anchor {  // a character of a windows-1252 table that UTF-8 gives in more bytes
    std::size_t decoded;
    std::size_t decodedEnd;
    std::size_t stored;
  };
  struct Run {  // processed bytes from processed on stand one for one on decoded ones
    std::size_t processed;
    std::size_t decoded;
  };

  bool FromWindows1252(TextConversion& conversion) {
    result_.fromWindows1252 = true;
    std::string piece;
    bool whole = true;
    for (std::size_t at = 0; at < stored_.size();) {
      std::size_t bad = 0;
      if (conversion.ToUtf8(kCodePageWindows1252, stored_.substr(at), piece, bad)) {
        converted_ += piece;
        break;
      }
      whole = false;
      // A failed conversion reports its bad byte and resumes at the next line, so later bad lines
      // are reported too; any failure rejects the table.
      Error(PlaceOfStored(at + bad), texts::TbmNotInWindows1252);
      const LineEnd end = EndOfLine(stored_, at + bad);
      at = end.length == 0 ? stored_.size() : end.at + end.length;
    }
    if (!whole) return false;
    // Each stored byte is one character: ASCII stays one byte, any other takes two or three.
    for (std::size_t i = 0, d = 0; i < stored_.size() && d < converted_.size(); ++i) {
      if (static_cast<unsigned char>(stored_[i]) < 0x80) {
        ++d;
        continue;
      }
      // For example, a byte at or above 0x80 at stored offset i whose UTF-8 form takes two bytes
      // at decoded offset 5 yields the anchor {5, 7, i}.
      const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(converted_[d]));
      anchors_.push_back({d, d + length, i});
      d += length;
    }
    decoded_ = converted_;
    return true;
  }

  void Keep(std::size_t decoded, char c) {
    // A new run starts wherever decoded bytes were skipped. For "a;x" followed by LF, 'a' opens
    // the run {0, 0}, and the LF at decoded 3 opens {1, 3}.
    if (runs_.empty() ||
        runs_.back().decoded + (processed_.size() - runs_.back().processed) != decoded) {
      runs_.push_back({processed_.size(), decoded});
    }
    processed_ += c;
  }

  std::size_t SkipBlanks(std::size_t p) const {
    while (p < processed_.size() && IsBlank(processed_[p])) ++p;
    return p;
  }

  std::size_t DecodedOf(std::size_t processed) const {
    // An offset past the parsed text maps to the decoded end. Any other offset lies in the last
    // run that starts at or before it, and such a run exists because processed_ is not empty.
    if (processed >= processed_.size()) return decoded_.size();
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), processed,
                         [](std::size_t value, const Run& run) { return value < run.processed; });
    const Run& run = *(after - 1);
    return run.decoded + (processed - run.processed);
  }

  std::size_t StoredOf(std::size_t decoded) const {
    if (anchors_.empty()) return bom_ + decoded;
    const auto after =
        std::upper_bound(anchors_.begin(), anchors_.end(), decoded,
                         [](std::size_t value, const Anchor& a) { return value < a.decoded; });
    // Before the first anchor, decoded and stored offsets agree, since the windows-1252 path has
    // no mark.
    if (after == anchors_.begin()) return decoded;
    const Anchor& anchor = *(after - 1);
    // An offset inside an anchor's bytes maps to its one stored byte; after the anchor, each
    // decoded byte is one stored byte again, so with the anchor {5, 7, 5}, decoded 8 gives 7.
    if (decoded < anchor.decodedEnd) return anchor.stored;
    return anchor.stored + 1 + (decoded - anchor.decodedEnd);
  }

  std::size_t LineIndexOf(std::size_t stored) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), stored);
    return static_cast<std::size_t>(after - lineStarts_.begin()) - 1;
  }

  TbmPlace PlaceOfStored(std::size_t stored) const {
    const std::size_t line = LineIndexOf(stored);
    return {static_cast<int>(line) + 1, static_cast<int>(stored - lineStarts_[line]) + 1};
  }

  TbmPlace PlaceOfProcessed(std::size_t processed) const {
    return PlaceOfStored(StoredOf(DecodedOf(processed)));
  }

  void Add(TbmEntry entry, TbmKind kind) {
    const std::size_t index = result_.entries.size();
    const auto [used, added] = result_.used.try_emplace(entry.number, index);
    // In a .tbm table a later entry of a number replaces the earlier one in used; a .tbl keeps its
    // first and warns. Both entries stay in entries.
    if (!added) {
      if (kind == TbmKind::Tbm) {
        used->second = index;
      } else {
        const TbmEntry& first = result_.entries[used->second];
        Warning(entry.numberPlace, texts::TbmDuplicateNumber,
                {std::to_string(entry.number), std::to_string(first.numberPlace.line)});
      }
    }
    result_.entries.push_back(std::move(entry));
  }

  void Report(Severity severity, TbmPlace place, const SystemText& text,
              std::initializer_list<std::string_view> args) {
    result_.diagnostics.push_back(
        {severity, {}, place.line, place.column, Fill(Display(text), args)});
  }
  void Error(TbmPlace place, const SystemText& text,
             std::initializer_list<std::string_view> args = {}) {
    Report(Severity::Error, place, text, args);
  }
  void Warning(TbmPlace place, const SystemText& text,
               std::initializer_list<std::string_view> args = {}) {
    Report(Severity::Warning, place, text, args);
  }

  std::string_view stored_;
  TbmSection& result_;
  std::vector<std::size_t> lineStarts_;  // in the stored bytes
  std::size_t bom_ = 0;
  std::string converted_;
  std::string_view decoded_;
  std::vector<Anchor> anchors_;
  std::string processed_;
  std::vector<Run> runs_;
};

}  // namespace

TbmKind TbmKindOf(std::string_view fileName) {
  // A name ending in .tbl, in any case, is Tbl; any other name, whatever its extension, is Tbm.
  return EndsWithNoCase(fileName, ".tbl") ? TbmKind::Tbl : TbmKind::Tbm;
}

bool TbmSection::HasErrors() const {
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& diagnostic) { return diagnostic.IsError(); });
}

const TbmEntry* TbmSection::Find(int number) const {
  const auto it = used.find(number);
  return it == used.end() ? nullptr : &entries[it->second];
}

TbmSection ReadTbmSection(std::string_view bytes, std::string_view section, TbmKind kind,
                          TbmEncoding encoding, TextConversion& conversion) {
  TbmSection result;
  SectionReader reader(bytes, result);
  // Short-circuited: each stage runs only if the previous one succeeded, so a table that fails any
  // stage reports found as false.
  if (reader.Decode(encoding, conversion) && reader.HasNoZeroByte() && reader.StripComments()) {
    reader.ReadSection(section, kind);
  }
  return result;
}

}  // namespace tarnex
