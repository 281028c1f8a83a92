/*
 * Reads one section of a table the slow way, as a chain of whole-text passes over a Model built
 * fresh for each call. The constructor maps every stored offset to its line and column. Run then
 * decodes the bytes to UTF-8, refuses a NUL, strips comments and parses the section, and any pass
 * that reports an error ends the chain. Every byte keeps the offset it was stored at and its
 * offset in the decoded text. So a problem is placed on the stored line and column, and an entry's
 * text is cut from the decoded bytes. Results and problems go straight into the caller's
 * RefTbmSection.
 */
#include "tests/support/tbm_model.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "core/platform/platform.h"
#include "core/text/texts.h"

namespace tarnex::test {
namespace {

// A byte of the text as it passes from step to step, with the offset of the stored byte it
// came from and its offset in the decoded text.
struct Byte {
  char c;
  std::size_t stored;
  std::size_t decoded;
};
using Text = std::vector<Byte>;

// The length of the well-formed UTF-8 character at bytes[i], or 0 when none begins there.
std::size_t CharacterAt(std::string_view bytes, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned b = at(i);
  if (b < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t cp = 0;
  if (b >= 0xC0 && b < 0xE0) {
    length = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b < 0xF0) {
    length = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b < 0xF8) {
    length = 4;
    cp = b & 0x07;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (at(i + k) & 0x3F);
  }
  // Overlong forms fail the least code point of their length: C0 80 decodes to 0 with length 2,
  // below 0x80, so it gives 0. Code points past 0x10FFFF and the surrogates fail as well.
  const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Windows-1252 from 0x80 to 0x9F; 0 where the code page has no character.
constexpr std::uint16_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Encodes a code point below 0x10000 as one to three bytes. Decode only passes it a single byte's
// value or an entry of the table above.
std::string Utf8Of(std::uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

class Model {
 public:
  // A CR directly before an LF only advances the column, so CR LF counts as one break. For
  // "a\r\nb", offsets 0 to 4 fall at 1:1, 1:2, 1:3, 2:1 and 2:2, the last being the end.
  Model(std::string_view bytes, RefTbmSection& out) : bytes_(bytes), out_(out) {
    // The place of every stored offset, the end included.
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
      places_.push_back({line, column});
      if (i == bytes.size()) break;
      const bool crBeforeLf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
      if (IsLineBreak(bytes[i]) && !crBeforeLf) {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
  }

  // The order matters: Decode fills decoded_ and decodedBytes_, and Strip fills processed_ from
  // decoded_ for Parse. The first NUL ends the read before anything is stripped.
  void Run(std::string_view section, bool tbl, bool windows1252) {
    if (!Decode(windows1252)) return;
    for (const Byte& b : decoded_) {
      if (b.c == '\0') return Problem(true, b.stored, texts::TbmNulByte);
    }
    if (!Strip()) return;
    Parse(section, tbl);
  }

 private:
  // places_ has one more element than the bytes, so stored may be bytes_.size(), the place after
  // the last byte.
  void Problem(bool error, std::size_t stored, const SystemText& text,
               std::initializer_list<std::string_view> args = {}) {
    out_.problems.push_back(
        {error, places_[stored].first, places_[stored].second, Fill(Display(text), args)});
  }

  // Text that is wholly UTF-8 after an optional byte-order mark is kept byte for byte. Otherwise,
  // if windows1252 is set and there is no mark, bytes go through kHigh1252, with one problem per
  // line for bytes the table lacks. Failing that, the first bad byte of each line is reported as
  // invalid UTF-8. It returns false whenever a problem was reported.
  bool Decode(bool windows1252) {
    const bool mark = bytes_.substr(0, 3) == "\xEF\xBB\xBF";
    const std::size_t from = mark ? 3 : 0;
    bool utf8 = true;
    for (std::size_t i = from; i < bytes_.size();) {
      const std::size_t length = CharacterAt(bytes_, i);
      if (length == 0) {
        utf8 = false;
        break;
      }
      i += length;
    }
    if (utf8) {
      for (std::size_t i = from; i < bytes_.size(); ++i) {
        decoded_.push_back({bytes_[i], i, i - from});
        decodedBytes_ += bytes_[i];
      }
      return true;
    }
    if (windows1252 && !mark) {
      bool whole = true;
      bool lineHasProblem = false;
      for (std::size_t i = 0; i < bytes_.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes_[i]);
        if (IsLineBreak(bytes_[i])) lineHasProblem = false;
        const bool high = b >= 0x80 && b < 0xA0;
        const std::uint32_t cp = high ? kHigh1252[b - 0x80] : b;
        if (high && cp == 0) {
          whole = false;
          if (!lineHasProblem) Problem(true, i, texts::TbmNotInWindows1252);
          lineHasProblem = true;
          continue;
        }
        // Every UTF-8 byte of a decoded character carries the stored offset of the one byte it
        // came from.
        for (const char c : Utf8Of(cp)) {
          decoded_.push_back({c, i, decodedBytes_.size()});
          decodedBytes_ += c;
        }
      }
      return whole;
    }
    // The first byte of each line that is not part of a character.
    for (std::size_t i = from; i < bytes_.size();) {
      const std::size_t length = CharacterAt(bytes_, i);
      if (length != 0) {
        i += length;
        continue;
      }
      // The rest of the line is skipped, so each line reports at most one bad byte.
      Problem(true, i, texts::InvalidUtf8);
      while (i < bytes_.size() && !IsLineBreak(bytes_[i])) ++i;
    }
    return false;
  }

  // The decoded text as lines, each with the byte that ends it (null for the last line).
  struct Line {
    Text content;
    std::optional<Byte> end;
    std::string endBytes;
  };
  // There is always at least one line. CR LF ends a line as one end, and any other CR or LF ends
  // it alone. Text ending in a break gives a last empty line with no end.
  std::vector<Line> Lines() const {
    std::vector<Line> lines(1);
    for (std::size_t k = 0; k < decoded_.size(); ++k) {
      const Byte& b = decoded_[k];
      if (!IsLineBreak(b.c)) {
        lines.back().content.push_back(b);
        continue;
      }
      lines.back().end = b;
      lines.back().endBytes = std::string(1, b.c);
      if (b.c == '\r' && k + 1 < decoded_.size() && decoded_[k + 1].c == '\n') {
        lines.back().endBytes += '\n';
        ++k;
      }
      lines.emplace_back();
    }
    return lines;
  }

  static bool At(const Text& line, std::size_t i, std::string_view what) {
    if (i + what.size() > line.size()) return false;
    for (std::size_t k = 0; k < what.size(); ++k) {
      if (line[i + k].c != what[k]) return false;
    }
    return true;
  }

  // True for ";;FSO " followed by optional blanks, an optional sign and a digit, as in ";;FSO 3".
  // ";;FSO x" is not a tag and falls to the ordinary ';' comment.
  static bool VersionTagAt(const Text& line, std::size_t i) {
    if (!At(line, i, ";;FSO ")) return false;
    std::size_t k = i + 6;
    const std::string_view spaces = " \t\v\f";
    while (k < line.size() && spaces.find(line[k].c) != std::string_view::npos) ++k;
    if (k < line.size() && (line[k].c == '+' || line[k].c == '-')) ++k;
    return k < line.size() && line[k].c >= '0' && line[k].c <= '9';
  }

  bool Strip() {
    bool quoted = false;
    bool slash = false;  // inside /* */
    bool bang = false;   // inside !* *!
    std::string firstEnd;
    bool warned = false;
    for (const Line& line : Lines()) {
      const Text& t = line.content;
      // On a line over 4094 decoded bytes, the first ';' or '*' outside quotes is an error that
      // ends the read.
      const bool tooLong = t.size() > 4094;
      for (std::size_t i = 0; i < t.size(); ++i) {
        if (!quoted) {
          if (tooLong && (t[i].c == ';' || t[i].c == '*')) {
            Problem(true, t[i].stored, texts::TbmCommentOnLongLine);
            return false;
          }
          if (At(t, i, "/*")) {
            slash = slash || !bang;
          } else if (At(t, i, "!*")) {
            bang = bang || !slash;
          } else if (At(t, i, "*/") && slash) {
            slash = false;
            ++i;
            continue;
          } else if (At(t, i, "*!") && bang) {
            bang = false;
            ++i;
            continue;
          } else if (At(t, i, "*/") || At(t, i, "*!")) {
            // a closing mark of no open comment: an ordinary character
          } else if (VersionTagAt(t, i)) {
            Problem(true, t[i].stored, texts::TbmVersionComment);
            return false;
          } else if (t[i].c == ';') {
            break;
          }
        }
        if (t[i].c == '"') quoted = !quoted;
        if (!slash && !bang) processed_.push_back(t[i]);
      }
      if (!line.end) break;
      processed_.push_back({'\n', line.end->stored, line.end->decoded});
      // The first line end sets the form. The first later end of another form, such as a lone LF
      // after CR LF, gives a single warning placed at that end.
      if (firstEnd.empty()) {
        firstEnd = line.endBytes;
      } else if (!warned && line.endBytes != firstEnd) {
        warned = true;
        Problem(false, line.end->stored, texts::TbmMixedLineEnds);
      }
    }
    return true;
  }

  // Past the end, these give the end of the stored and decoded text and a NUL character. Scans
  // that run off the end then stop, and problems land after the last byte.
  std::size_t StoredAt(std::size_t p) const {
    return p < processed_.size() ? processed_[p].stored : bytes_.size();
  }
  std::size_t DecodedAt(std::size_t p) const {
    return p < processed_.size() ? processed_[p].decoded : decodedBytes_.size();
  }
  char CharAt(std::size_t p) const { return p < processed_.size() ? processed_[p].c : '\0'; }
  bool StartsNoCase(std::size_t p, std::string_view what) const {
    for (std::size_t k = 0; k < what.size(); ++k) {
      if (p + k >= processed_.size() || Lower(processed_[p + k].c) != Lower(what[k])) return false;
    }
    return true;
  }

  // The section starts on the first line whose first non-blank characters are "#" and the name,
  // compared without case. If there is none, found stays false and nothing is reported.
  void Parse(std::string_view section, bool tbl) {
    std::string tag(1, '#');  // appended: GCC 12's -Wrestrict misreads "#" + std::string
    tag += section;
    const std::size_t n = processed_.size();
    // The first non-blank character of each line that holds one.
    std::size_t p = n;
    for (std::size_t lineStart = 0; lineStart < n;) {
      std::size_t q = lineStart;
      while (q < n && (CharAt(q) == ' ' || CharAt(q) == '\t')) ++q;
      if (q < n && CharAt(q) != '\n' && StartsNoCase(q, tag)) {
        p = q;
        break;
      }
      while (q < n && CharAt(q) != '\n') ++q;
      lineStart = q + 1;
    }
    if (p == n) return;
    out_.found = true;
    const std::size_t sectionStored = StoredAt(p);
    out_.line = places_[sectionStored].first;
    out_.column = places_[sectionStored].second;
    p += tag.size();
    // Each round reads one entry: an optional sign, digits, a comma right after them or a blank,
    // blanks, then a quoted text. A "#" where an entry would begin ends the section, with a
    // warning unless it is "#end".
    while (true) {
      while (p < n && IsBlank(CharAt(p))) ++p;
      if (p == n) return Problem(true, sectionStored, texts::TbmSectionNotClosed, {section});
      if (CharAt(p) == '#') {
        if (!StartsNoCase(p, "#end")) Problem(false, StoredAt(p), texts::TbmSectionEndsHere);
        return;
      }
      const std::size_t start = p;
      std::string number;
      if (CharAt(p) == '-' || CharAt(p) == '+') number += CharAt(p++);
      std::string digits;
      while (CharAt(p) >= '0' && CharAt(p) <= '9') digits += CharAt(p++);
      if (digits.empty()) return Problem(true, StoredAt(start), texts::TbmExpectedNumber);
      // With seven digits at most, std::stoi stays in range: 9999999 fits any int.
      if (digits.size() > 7) return Problem(true, StoredAt(start), texts::TbmNumberTooLong);
      number += digits;
      const int value = std::stoi(number);
      bool comma = false;
      if (CharAt(p) == ',') {
        comma = true;
        ++p;
      } else if (p < n && !IsBlank(CharAt(p))) {
        return Problem(true, StoredAt(p), texts::TbmAfterNumber);
      }
      // A negative number is a warning but still ends the read; "-0" converts to 0 and passes.
      if (value < 0) return Problem(false, StoredAt(start), texts::TbmNegativeNumber, {number});
      while (p < n && IsBlank(CharAt(p))) ++p;
      // "1 ,\"a\"" is an error here, while "1, \"a\"" and "1 \"a\"" are accepted.
      if (p < n && CharAt(p) == ',' && !comma)
        return Problem(true, StoredAt(p), texts::TbmCommaAfterBlank);
      if (p == n || CharAt(p) != '"') return Problem(true, StoredAt(p), texts::TbmExpectedQuote);
      std::size_t close = p + 1;
      while (close < n && CharAt(close) != '"') ++close;
      if (close == n) return Problem(true, StoredAt(p), texts::TbmUnclosedText);
      // Counted in processed_: "ab" gives 2, and a CR LF inside a text counts as one LF.
      const std::size_t length = close - p - 1;
      if (length > 4095) {
        return Problem(true, StoredAt(p + 1), texts::TbmTextTooLong, {std::to_string(length)});
      }
      RefTbmEntry entry;
      entry.number = value;
      // Cut from decodedBytes_, so the text's line breaks stay as stored.
      entry.text = decodedBytes_.substr(DecodedAt(p + 1), DecodedAt(close) - DecodedAt(p + 1));
      std::tie(entry.numberLine, entry.numberColumn) = places_[StoredAt(start)];
      std::tie(entry.textLine, entry.textColumn) = places_[StoredAt(p + 1)];
      // For a .tbl, the first entry of a number stays in use and each later one is warned about,
      // citing the first's line. Otherwise the latest entry replaces it. The entry is kept either
      // way.
      const auto seen = out_.used.find(value);
      if (seen == out_.used.end() || !tbl) {
        out_.used[value] = out_.entries.size();
      } else {
        Problem(false, StoredAt(start), texts::TbmDuplicateNumber,
                {std::to_string(value), std::to_string(out_.entries[seen->second].numberLine)});
      }
      out_.entries.push_back(std::move(entry));
      p = close + 1;
    }
  }

  std::string_view bytes_;
  RefTbmSection& out_;
  std::vector<std::pair<int, int>> places_;
  Text decoded_;
  std::string decodedBytes_;
  Text processed_;
};

}  // namespace

RefTbmSection RefReadTbmSection(std::string_view bytes, std::string_view section, bool tbl,
                                bool windows1252) {
  RefTbmSection out;
  Model(bytes, out).Run(section, tbl, windows1252);
  return out;
}

// A name runs from after the "#" to a ';' or tab, with trailing spaces cut: "  #Strings ; note"
// gives "Strings". Since CR and LF each end a line, CR LF yields an empty line, which adds
// nothing.
std::vector<std::string> RefTbmSectionNames(std::string_view bytes) {
  std::vector<std::string> names;
  std::string line;
  const auto take = [&] {
    std::size_t k = 0;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    if (k < line.size() && line[k] == '#') {
      std::size_t end = k + 1;
      while (end < line.size() && line[end] != ';' && line[end] != '\t') ++end;
      while (end > k + 1 && line[end - 1] == ' ') --end;
      names.push_back(line.substr(k + 1, end - k - 1));
    }
    line.clear();
  };
  for (std::size_t i = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; i < bytes.size(); ++i) {
    if (IsLineBreak(bytes[i])) {
      take();
    } else {
      line += bytes[i];
    }
  }
  // The last line has no break after it to trigger take.
  take();
  return names;
}

}  // namespace tarnex::test
