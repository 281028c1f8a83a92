#include "core/catalog/po_reader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/platform/platform.h"
#include "core/platform/text_conversion.h"
#include "core/text/ascii_case.h"
#include "core/text/code_page.h"
#include "core/text/text_index.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kConflictMark = "#-#-#-#-#";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

Diagnostic Problem(PoPlace place, const SystemText& text,
                   std::initializer_list<std::string_view> args = {}) {
  return {Severity::Error, {}, place.line, place.column, Fill(Display(text), args)};
}

// The place of byte offset of a string, from its spans, without looking at its characters.
PoPlace PlaceInSpans(const std::vector<PoSpan>& spans, std::size_t offset) {
  if (spans.empty()) return {};
  auto after = std::upper_bound(spans.begin(), spans.end(), offset,
                                [](std::size_t value, const PoSpan& span) {
                                  return value < span.offset;
                                });
  if (after == spans.begin()) return spans.front().place;
  const PoSpan& span = *(after - 1);
  PoPlace place = span.place;
  place.column += static_cast<int>(offset - span.offset);
  return place;
}

// The lines of a catalog in UTF-8, with the way back to the bytes as stored.
class CatalogText {
 public:
  struct Line {
    std::size_t begin = 0;  // in text(), the line's content without its line end
    std::size_t end = 0;
    std::size_t storedBegin = 0;  // in the stored bytes, where its columns count from
  };

  // A catalog that is UTF-8 (or claims to be): its lines as they are; bytes that are not
  // UTF-8 are problems.
  static CatalogText Utf8(std::string_view bytes, std::vector<Diagnostic>& problems) {
    CatalogText catalog;
    catalog.input_ = bytes;
    ForEachLine(bytes, [&](std::size_t origin, std::size_t begin, std::size_t end) {
      catalog.lines_.push_back({begin, end, origin});
      const std::size_t bad = FirstInvalidUtf8(bytes.substr(begin, end - begin));
      catalog.bad_.push_back(bad != std::string_view::npos);
      if (bad != std::string_view::npos) {
        problems.push_back(Problem(catalog.Place(catalog.lines_.size() - 1, begin + bad),
                                   texts::InvalidUtf8));
      }
    });
    return catalog;
  }

  // A Shift-JIS catalog, decoded line by line; a byte that is no character is a problem and
  // becomes U+FFFD.
  static CatalogText Cp932(std::string_view bytes, TextConversion& conversion,
                           std::vector<Diagnostic>& problems) {
    CatalogText catalog;
    catalog.input_ = bytes;
    catalog.decoded_ = true;
    std::string& text = catalog.decodedText_;
    std::vector<std::size_t>& stored = catalog.stored_;
    const CodePage cp932 = CodePage::Cp932();
    std::string out;
    ForEachLine(bytes, [&](std::size_t origin, std::size_t begin, std::size_t end) {
      const std::size_t lineIndex = catalog.lines_.size();
      catalog.lines_.push_back({text.size(), 0, origin});
      bool bad = false;
      std::size_t at = begin;
      while (at < end) {
        const std::string_view rest = bytes.substr(at, end - at);
        std::size_t badAt = 0;
        bool whole = IsAscii(rest);
        if (whole) {
          out.assign(rest);
        } else {
          whole = conversion.ToUtf8(kCodePageCp932, rest, out, badAt);
        }
        const std::size_t good = whole ? rest.size() : badAt;
        MapCharacters(cp932, rest.substr(0, good), at, out, text, stored);
        if (whole) break;
        const std::size_t badByte = at + good;
        if (!bad) {
          problems.push_back(
              Problem({static_cast<int>(lineIndex) + 1, static_cast<int>(badByte - origin) + 1},
                      texts::NotInCp932));
        }
        bad = true;
        text += kReplacement;
        stored.insert(stored.end(), kReplacement.size(), badByte);
        const bool pair = cp932.IsLeadByte(static_cast<unsigned char>(bytes[badByte])) &&
                          badByte + 1 < end &&
                          static_cast<unsigned char>(bytes[badByte + 1]) >= 0x40;
        at = badByte + (pair ? 2 : 1);
      }
      catalog.lines_.back().end = text.size();
      catalog.bad_.push_back(bad);
      text += '\n';
      stored.push_back(end);
    });
    stored.push_back(bytes.size());
    return catalog;
  }

  std::size_t LineCount() const { return lines_.size(); }
  // True when the bytes of Text() stand one for one on the bytes as stored.
  bool AsStored() const { return !decoded_; }
  std::string_view Text() const { return decoded_ ? std::string_view(decodedText_) : input_; }
  const Line& LineAt(std::size_t index) const { return lines_[index]; }
  std::string_view Content(std::size_t index) const {
    return Text().substr(lines_[index].begin, lines_[index].end - lines_[index].begin);
  }
  // True when the line holds a byte that is no character.
  bool Bad(std::size_t index) const { return bad_[index]; }

  // The place of the decoded byte at offset (in Text()) of line index.
  PoPlace Place(std::size_t index, std::size_t offset) const {
    const Line& line = lines_[index];
    const std::size_t column =
        decoded_ ? stored_[offset] - line.storedBegin : offset - line.storedBegin;
    return {static_cast<int>(index) + 1, static_cast<int>(column) + 1};
  }

 private:
  CatalogText() = default;

  // Calls line(origin, begin, end) for each line of bytes: LF or CR LF ends a line, and the
  // last one need not end. The content runs from begin to end; its columns count from origin,
  // which is begin but on a first line after a byte-order mark, whose bytes count as they are.
  template <typename F>
  static void ForEachLine(std::string_view bytes, F line) {
    std::size_t origin = 0;
    std::size_t begin = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (begin < bytes.size() || origin < begin) {
      std::size_t end = bytes.find('\n', begin);
      const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
      if (end == std::string_view::npos) end = bytes.size();
      if (end > begin && bytes[end - 1] == '\r') --end;
      line(origin, begin, end);
      origin = begin = next;
    }
  }

  // Appends decoded to text and, for each of its bytes, the stored offset of the character it
  // belongs to: each character of code page 932 (one byte, or a lead byte and its trail) is one
  // character of UTF-8.
  static void MapCharacters(const CodePage& cp932, std::string_view stored, std::size_t base,
                            std::string_view decoded, std::string& text,
                            std::vector<std::size_t>& offsets) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (j < decoded.size()) {
      const std::size_t storedLength =
          cp932.IsLeadByte(static_cast<unsigned char>(stored[std::min(i, stored.size() - 1)])) ? 2
                                                                                               : 1;
      const std::size_t length = std::min(
          Utf8SequenceLength(static_cast<unsigned char>(decoded[j])), decoded.size() - j);
      offsets.insert(offsets.end(), length, base + std::min(i, stored.size()));
      i += storedLength;
      j += length;
    }
    text.append(decoded);
  }

  std::string_view input_;           // the bytes as stored
  bool decoded_ = false;             // the lines are in decodedText_, not in input_
  std::string decodedText_;          // the decoded text (Shift-JIS catalogs)
  std::vector<std::size_t> stored_;  // per byte of decodedText_, its stored offset
  std::vector<Line> lines_;
  std::vector<bool> bad_;
};

// One string of an entry as it is read: its text, the places of its bytes, and whether an
// escape gave a byte above 0x7F (the only way for invalid UTF-8 to get past the line check).
struct Field {
  std::string text;
  std::vector<PoSpan> spans;
  bool highEscape = false;

  void Add(char byte, PoPlace place, bool characterStart) {
    if (characterStart) {
      const bool follows =
          !spans.empty() && spans.back().place.line == place.line &&
          spans.back().place.column + static_cast<int>(text.size() - spans.back().offset) ==
              place.column;
      if (!follows) spans.push_back({text.size(), place});
    }
    text.push_back(byte);
  }
  // Bytes that stand one for one on the stored ones from place on, whole characters.
  void AddRun(std::string_view run, PoPlace place) {
    Add(run.front(), place, !IsContinuationByte(run.front()));
    text.append(run.substr(1));
  }
  // Empty again, the memory of the places kept.
  void Reset() {
    text.clear();
    spans.clear();
    highEscape = false;
  }
  // The closing '"' of a part: the place of the offset just past the text.
  void Close(PoPlace place) {
    const bool follows =
        !spans.empty() && spans.back().place.line == place.line &&
        spans.back().place.column + static_cast<int>(text.size() - spans.back().offset) ==
            place.column;
    if (!follows) spans.push_back({text.size(), place});
  }
};

enum class Stage { None, Context, Id, Plural, Str };

// What an escape gives, or -1 when it is none of PO's.
int SimpleEscape(char c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'v': return '\v';
    case '"': return '"';
    case '\\': return '\\';
    case '?': return '?';
    case '\'': return '\'';
    default: return -1;
  }
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text after a comment's mark: one space after it is not part of the comment.
std::string CommentText(std::string_view rest) {
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return std::string(rest);
}

// "#: a b ⁨c d⁩:3" into "a", "b", "c d:3".
void AddReferences(std::string_view rest, std::vector<std::string>& references) {
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    if (i == rest.size()) break;
    std::string reference;
    if (rest.substr(i, kPoIsolateBegin.size()) == kPoIsolateBegin) {
      i += kPoIsolateBegin.size();
      const std::size_t close = rest.find(kPoIsolateEnd, i);
      const std::size_t end = close == std::string_view::npos ? rest.size() : close;
      reference.assign(rest.substr(i, end - i));
      i = close == std::string_view::npos ? rest.size() : close + kPoIsolateEnd.size();
    }
    while (i < rest.size() && !IsBlank(rest[i])) reference += rest[i++];
    references.push_back(std::move(reference));
  }
}

void AddFlags(std::string_view rest, std::vector<std::string>& flags) {
  std::size_t i = 0;
  while (i <= rest.size()) {
    const std::size_t comma = std::min(rest.find(',', i), rest.size());
    std::string_view flag = rest.substr(i, comma - i);
    while (!flag.empty() && IsBlank(flag.front())) flag.remove_prefix(1);
    while (!flag.empty() && IsBlank(flag.back())) flag.remove_suffix(1);
    if (!flag.empty()) flags.emplace_back(flag);
    i = comma + 1;
  }
}

// The charset of a header's Content-Type, and its offset in the header; nullopt without one.
std::optional<std::pair<std::string, std::size_t>> HeaderCharset(std::string_view header) {
  std::size_t lineBegin = 0;
  while (lineBegin < header.size()) {
    const std::size_t lineEnd = std::min(header.find('\n', lineBegin), header.size());
    const std::string_view line = header.substr(lineBegin, lineEnd - lineBegin);
    if (EqualNoCase(line.substr(0, 13), "content-type:")) {
      const std::string lower = LowerAscii(line);
      const std::size_t at = lower.find("charset=");
      if (at == std::string::npos) return std::nullopt;
      std::size_t begin = at + 8;
      std::size_t end = begin;
      while (end < line.size() && line[end] != ';' && !IsBlank(line[end])) ++end;
      return std::make_pair(std::string(line.substr(begin, end - begin)), lineBegin + begin);
    }
    lineBegin = lineEnd + 1;
  }
  return std::nullopt;
}

enum class Charset { Utf8, Cp932, Other };

Charset KindOf(std::string_view charset) {
  const std::string name = LowerAscii(charset);
  if (name == "utf-8" || name == "utf8") return Charset::Utf8;
  if (name == "shift_jis" || name == "shift-jis" || name == "sjis" || name == "cp932" ||
      name == "windows-31j") {
    return Charset::Cp932;
  }
  return Charset::Other;
}

// The parser of a catalog's lines.
class Reader {
 public:
  Reader(const CatalogText& text, PoCatalog& catalog, bool withComments)
      : text_(text), catalog_(catalog), withComments_(withComments) {}

  void Run() {
    // An entry takes two lines at least: its messages are never moved as the list grows.
    catalog_.messages.reserve(text_.LineCount() / 2 + 1);
    for (std::size_t i = 0; i < text_.LineCount(); ++i) {
      line_ = i;
      lineBad_ = text_.Bad(i);
      ReadLine();
    }
    FinishEntry();
  }

  // The header entry's msgstr as read, even when the entry had other problems.
  const std::optional<Field>& Header() const { return header_; }

 private:
  std::string_view Content() const { return text_.Content(line_); }
  std::size_t Begin() const { return text_.LineAt(line_).begin; }
  PoPlace PlaceAt(std::size_t pos) const { return text_.Place(line_, Begin() + pos); }
  void Error(PoPlace place, const SystemText& text,
             std::initializer_list<std::string_view> args = {}) {
    catalog_.errors.push_back(Problem(place, text, args));
  }

  void ReadLine() {
    const std::string_view line = Content();
    std::size_t pos = 0;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos == line.size()) return;
    if (line[pos] != '#') {
      ReadKeywordLine(pos, false);
      MarkBadLine();
    } else if (pos + 1 < line.size() && line[pos + 1] == '~') {
      pos += 2;
      if (pos < line.size() && line[pos] == '|') return;  // a previous string of an obsolete entry
      while (pos < line.size() && IsBlank(line[pos])) ++pos;
      if (pos < line.size()) ReadKeywordLine(pos, true);
      MarkBadLine();
    } else if (pos + 1 < line.size() && line[pos + 1] == '|') {
      // "#| msgid ...": the msgid and msgctxt an entry had before; not kept.
      EndOfStrings();
    } else {
      ReadComment(line.substr(pos + 1));
    }
  }

  // A line with bytes that are no characters spoils the entry it belongs to.
  void MarkBadLine() {
    if (!lineBad_) return;
    if (stage_ == Stage::None) {
      pendingBad_ = true;
    } else {
      entryBad_ = true;
    }
  }

  // A line that is no part of a string: what came before may continue no more, and an entry
  // whose msgstr was read is complete.
  void EndOfStrings() {
    if (stage_ != Stage::None) FinishEntry();
    target_ = nullptr;
    swallow_ = false;
  }

  void ReadComment(std::string_view rest) {
    EndOfStrings();
    if (lineBad_) pendingBad_ = true;
    const char kind = rest.empty() ? ' ' : rest.front();
    if (kind == ',') {
      AddFlags(rest.substr(1), pending_.flags);
      return;
    }
    if (!withComments_) return;
    switch (kind) {
      case '.': pending_.extractedComments.push_back(CommentText(rest.substr(1))); break;
      case ':': AddReferences(rest.substr(1), pending_.references); break;
      default: pending_.translatorComments.push_back(CommentText(rest)); break;
    }
  }

  void StartEntry(bool obsolete, PoPlace place) {
    entry_ = PoMessage{};
    entry_.translatorComments = std::move(pending_.translatorComments);
    entry_.extractedComments = std::move(pending_.extractedComments);
    entry_.references = std::move(pending_.references);
    entry_.flags = std::move(pending_.flags);
    pending_ = PoMessage{};
    entry_.obsolete = obsolete;
    entry_.place = place;
    entryBad_ = pendingBad_;
    pendingBad_ = false;
    pluralReported_ = false;
    // The strings go into the entry; the places of all but its msgstr's are kept only while
    // it is read, in memory reused from entry to entry.
    context_.Reset();
    id_.Reset();
    plural_.Reset();
    strs_.clear();
    hasContext_ = false;
    hasPlural_ = false;
  }

  void ReadKeywordLine(std::size_t pos, bool obsolete) {
    const std::string_view line = Content();
    if (line[pos] == '"') {
      if (swallow_) return;
      if (target_ == nullptr || obsolete != entry_.obsolete) {
        Error(PlaceAt(pos), texts::PoMisplacedString);
        if (stage_ != Stage::None) entryBad_ = true;
        swallow_ = true;
        return;
      }
      ReadStrings(pos);
      return;
    }
    const PoPlace place = PlaceAt(pos);
    std::size_t end = pos;
    if (IsKeywordByte(line[pos])) {
      while (end < line.size() &&
             (IsKeywordByte(line[end]) || IsDigit(line[end]))) {
        ++end;
      }
      if (end < line.size() && line[end] == '[') {
        std::size_t close = end + 1;
        while (close < line.size() && IsDigit(line[close])) ++close;
        if (close > end + 1 && close < line.size() && line[close] == ']') end = close + 1;
      }
    } else {
      while (end < line.size() && !IsBlank(line[end]) && line[end] != '"') ++end;
    }
    const std::string_view keyword = line.substr(pos, end - pos);
    swallow_ = false;
    target_ = nullptr;
    // An entry's keywords are all obsolete or none.
    if (stage_ != Stage::None && obsolete != entry_.obsolete) FinishEntry();

    if (keyword == "msgctxt") {
      if (stage_ != Stage::None) FinishEntry();
      StartEntry(obsolete, place);
      stage_ = Stage::Context;
      hasContext_ = true;
      contextPlace_ = place;
      target_ = &context_;
    } else if (keyword == "msgid") {
      if (stage_ != Stage::Context) {
        if (stage_ != Stage::None) FinishEntry();
        StartEntry(obsolete, place);
      }
      stage_ = Stage::Id;
      entry_.idPlace = place;
      target_ = &id_;
    } else if (keyword == "msgid_plural") {
      ReportPlural(place, keyword);
      if (stage_ == Stage::Id) {
        stage_ = Stage::Plural;
        hasPlural_ = true;
        target_ = &plural_;
      }
    } else if (keyword == "msgstr") {
      if (stage_ == Stage::Id || stage_ == Stage::Plural) {
        stage_ = Stage::Str;
        entry_.strPlace = place;
        strs_.emplace_back();
        target_ = &strs_.back();
      } else {
        if (stage_ != Stage::None) FinishEntry();
        Error(place, texts::PoStrWithoutId);
      }
    } else if (keyword.substr(0, 7) == "msgstr[" && keyword.size() > 8) {
      if (stage_ == Stage::Id || stage_ == Stage::Plural || (stage_ == Stage::Str && hasIndex_)) {
        ReportPlural(place, keyword);
        if (stage_ != Stage::Str) entry_.strPlace = place;
        stage_ = Stage::Str;
        hasIndex_ = true;
        strs_.emplace_back();
        target_ = &strs_.back();
      } else {
        if (stage_ != Stage::None) FinishEntry();
        Error(place, texts::PoStrWithoutId);
      }
    } else {
      Error(place, texts::PoUnknownKeyword, {keyword});
      if (stage_ != Stage::None) entryBad_ = true;
      swallow_ = true;
      return;
    }
    if (target_ == nullptr) {
      swallow_ = true;
      return;
    }
    std::size_t at = end;
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size() || line[at] != '"') {
      Error(place, texts::PoNoString, {keyword});
      entryBad_ = true;
      swallow_ = true;
      return;
    }
    ReadStrings(at);
  }

  static bool IsKeywordByte(char c) { return IsAsciiLetter(c) || c == '_'; }

  void ReportPlural(PoPlace place, std::string_view keyword) {
    entryBad_ = true;
    if (pluralReported_) return;
    pluralReported_ = true;
    Error(place, texts::PoPluralForms, {keyword});
  }

  // Quoted parts from pos to the end of the line, into target_.
  void ReadStrings(std::size_t pos) {
    const std::string_view line = Content();
    while (pos < line.size()) {
      if (line[pos] != '"') {
        Error(PlaceAt(pos), texts::PoTextAfterString);
        Fail();
        return;
      }
      pos = ReadQuoted(pos);
      if (pos == std::string_view::npos) {
        Fail();
        return;
      }
      while (pos < line.size() && IsBlank(line[pos])) ++pos;
    }
  }

  void Fail() {
    entryBad_ = true;
    swallow_ = true;
  }

  // One quoted part that begins at open; the offset after its closing '"', or npos after an
  // error.
  std::size_t ReadQuoted(std::size_t open) {
    const std::string_view line = Content();
    Field& field = *target_;
    std::size_t i = open + 1;
    while (i < line.size()) {
      const char c = line[i];
      if (c == '"') {
        field.Close(PlaceAt(i));
        return i + 1;
      }
      if (c != '\\' && text_.AsStored()) {
        // A run of plain bytes at once: each stands on its stored byte.
        std::size_t end = i + 1;
        while (end < line.size() && line[end] != '"' && line[end] != '\\') ++end;
        field.AddRun(line.substr(i, end - i), PlaceAt(i));
        i = end;
        continue;
      }
      if (c != '\\') {
        field.Add(c, PlaceAt(i), !IsContinuationByte(c));
        ++i;
        continue;
      }
      if (i + 1 == line.size()) break;
      const char e = line[i + 1];
      int value = SimpleEscape(e);
      std::size_t length = 2;
      if (value < 0 && e >= '0' && e <= '7') {
        value = 0;
        length = 1;
        while (length < 4 && i + length < line.size() && line[i + length] >= '0' &&
               line[i + length] <= '7') {
          value = value * 8 + (line[i + length] - '0');
          ++length;
        }
        if (value > 0xFF) value = -1;
      } else if (value < 0 && e == 'x') {
        std::size_t digits = 0;
        value = 0;
        while (digits < 2 && i + 2 + digits < line.size() &&
               HexValue(line[i + 2 + digits]) >= 0) {
          value = value * 16 + HexValue(line[i + 2 + digits]);
          ++digits;
        }
        length = 2 + digits;
        if (digits == 0) value = -1;
      }
      if (value < 0) {
        std::size_t shown = 1 + std::min(Utf8SequenceLength(static_cast<unsigned char>(e)),
                                         line.size() - i - 1);
        if (e == 'x') shown = 2;
        if (e >= '0' && e <= '7') shown = length;
        Error(PlaceAt(i), texts::PoBadEscape, {line.substr(i, shown)});
        return std::string_view::npos;
      }
      if (value >= 0x80) field.highEscape = true;
      field.Add(static_cast<char>(value), PlaceAt(i), true);
      i += length;
    }
    Error(PlaceAt(open), texts::PoUnterminatedString);
    return std::string_view::npos;
  }

  // A string that an escape made invalid UTF-8 is an error at the byte.
  bool CheckUtf8(const Field& field) {
    if (!field.highEscape) return true;
    const std::size_t bad = FirstInvalidUtf8(field.text);
    if (bad == std::string_view::npos) return true;
    Error(PlaceInSpans(field.spans, bad), texts::InvalidUtf8);
    return false;
  }

  void FinishEntry() {
    const Stage stage = stage_;
    stage_ = Stage::None;
    target_ = nullptr;
    hasIndex_ = false;
    if (stage == Stage::None) return;
    if (stage == Stage::Context) {
      Error(contextPlace_, texts::PoContextWithoutId);
      return;
    }
    if (stage != Stage::Str) {
      Error(entry_.idPlace, texts::PoIdWithoutStr);
      return;
    }
    const bool isHeader = !entry_.obsolete && !hasContext_ && id_.text.empty();
    if (isHeader && !header_) header_ = strs_.front();
    bool good = !entryBad_;
    good = CheckUtf8(context_) && good;
    good = CheckUtf8(id_) && good;
    good = CheckUtf8(plural_) && good;
    for (const Field& str : strs_) good = CheckUtf8(str) && good;
    for (std::size_t k = 0; k < strs_.size(); ++k) {
      const std::size_t mark = strs_[k].text.find(kConflictMark);
      if (mark == std::string::npos) continue;
      Error(PlaceInSpans(strs_[k].spans, mark), texts::PoConflictMarks);
      good = false;
      break;
    }
    if (hasContext_) entry_.context = std::move(context_.text);
    entry_.id = std::move(id_.text);
    if (hasPlural_) entry_.idPlural = std::move(plural_.text);
    if (!entry_.obsolete && good) {
      const std::size_t index = catalog_.messages.size();
      std::size_t hash = TextIndex::Hash(entry_.id);
      if (entry_.context) hash = hash * 31 + TextIndex::Hash(*entry_.context) + 1;
      const std::size_t first = definitions_.Insert(hash, index, [this](std::size_t k) {
        const PoMessage& defined = catalog_.messages[k];
        return defined.id == entry_.id && defined.context == entry_.context;
      });
      if (first != index) {
        Error(entry_.idPlace, texts::PoDuplicateMessage,
              {std::to_string(catalog_.messages[first].idPlace.line)});
        good = false;
      }
    }
    if (!good) return;
    entry_.strSpans = std::move(strs_.front().spans);
    for (Field& str : strs_) entry_.str.push_back(std::move(str.text));
    catalog_.messages.push_back(std::move(entry_));
  }

  const CatalogText& text_;
  PoCatalog& catalog_;
  const bool withComments_;
  std::size_t line_ = 0;
  bool lineBad_ = false;

  PoMessage pending_;  // the comments for the next entry
  bool pendingBad_ = false;
  PoMessage entry_;
  bool entryBad_ = false;
  bool pluralReported_ = false;
  Stage stage_ = Stage::None;
  Field context_, id_, plural_;
  std::vector<Field> strs_;
  bool hasContext_ = false;
  bool hasPlural_ = false;
  bool hasIndex_ = false;
  PoPlace contextPlace_;
  Field* target_ = nullptr;  // the string that a quoted part goes on
  bool swallow_ = false;     // quoted parts after an error are passed over without one
  std::optional<Field> header_;
  TextIndex definitions_;  // the live entries read so far, by msgctxt and msgid
};

PoCatalog ReadWith(const CatalogText& text, std::vector<Diagnostic> problems,
                   std::optional<Field>* header, bool withComments) {
  PoCatalog catalog;
  catalog.errors = std::move(problems);
  Reader reader(text, catalog, withComments);
  reader.Run();
  if (header != nullptr) *header = reader.Header();
  // Problems in the order of their places.
  std::stable_sort(catalog.errors.begin(), catalog.errors.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return a.line != b.line ? a.line < b.line : a.column < b.column;
                   });
  return catalog;
}

}  // namespace

PoPlace PlaceOf(const PoMessage& message, std::size_t strOffset) {
  if (message.str.empty()) return PlaceInSpans(message.strSpans, 0);
  const std::string& str = message.str.front();
  std::size_t offset = std::min(strOffset, str.size());
  while (offset > 0 && offset < str.size() && IsContinuationByte(str[offset])) --offset;
  return PlaceInSpans(message.strSpans, offset);
}

PoCatalog ReadPoCatalog(std::string_view bytes, TextConversion& conversion, bool withComments) {
  std::vector<Diagnostic> problems;
  const CatalogText utf8 = CatalogText::Utf8(bytes, problems);
  std::optional<Field> header;
  PoCatalog catalog = ReadWith(utf8, std::move(problems), &header, withComments);
  catalog.charset = "UTF-8";
  if (!header) return catalog;
  const auto charset = HeaderCharset(header->text);
  if (!charset) return catalog;
  catalog.charset = charset->first;
  const Charset kind = KindOf(charset->first);
  if (kind == Charset::Cp932) {
    std::vector<Diagnostic> decodeProblems;
    const CatalogText decoded = CatalogText::Cp932(bytes, conversion, decodeProblems);
    PoCatalog read = ReadWith(decoded, std::move(decodeProblems), nullptr, withComments);
    read.charset = std::move(catalog.charset);
    return read;
  }
  if (kind == Charset::Other) {
    catalog.errors.insert(catalog.errors.begin(),
                          Problem(PlaceInSpans(header->spans, charset->second),
                                  texts::PoUnknownCharset, {charset->first}));
  }
  return catalog;
}

}  // namespace tarnex
