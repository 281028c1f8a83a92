// A plain reader and writer of the tables, for what the numbering takes from them and gives
// them: entries `N, "text"` by section, and the #default table of a batch.

#include "core/app/numbering/number_tables.h"

#include <algorithm>
#include <charconv>

#include "core/platform/decode_text.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

// The bytes of a table, walked line by line.
class TableCursor {
 public:
  explicit TableCursor(std::string_view bytes) : bytes_(bytes) {
    if (bytes_.starts_with("\xEF\xBB\xBF")) at_ = 3;
  }
  bool Done() const { return at_ >= bytes_.size(); }
  char Peek() const { return bytes_[at_]; }
  int Line() const { return line_; }
  // One byte on, counting the line breaks (CR LF, LF, a lone CR).
  void Step() {
    const char c = bytes_[at_++];
    if (c == '\n' || (c == '\r' && (Done() || bytes_[at_] != '\n'))) ++line_;
  }
  void SkipBlanks() {
    while (!Done() && (Peek() == ' ' || Peek() == '\t')) Step();
  }
  void SkipLine() {
    const int line = line_;
    while (!Done() && line_ == line) Step();
  }
  // The bytes from here up to, not including, the first one for which stop holds.
  template <typename Stop>
  std::string_view Until(Stop stop) {
    const std::size_t from = at_;
    while (!Done() && !stop(Peek())) Step();
    return bytes_.substr(from, at_ - from);
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  int line_ = 1;
};

}  // namespace

TableNumbers ReadTableNumbers(std::string_view bytes, TextConversion& conversion, int codePage,
                              std::vector<Diagnostic>& problems) {
  TableNumbers table;
  TableCursor cursor(bytes);
  bool inDefault = false;
  const auto bad = [&](int line) {
    problems.push_back({Severity::Error, {}, line, 0, std::string(Display(texts::TableBadLine))});
    cursor.SkipLine();
  };
  while (!cursor.Done()) {
    const char c = cursor.Peek();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      cursor.Step();
    } else if (c == ';') {
      cursor.SkipLine();
    } else if (c == '#') {
      const std::string_view name =
          cursor.Until([](char b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; });
      inDefault = SameWord(name, "#default");
      cursor.SkipLine();
    } else if (c == '-' || c == '+' || (c >= '0' && c <= '9')) {
      const int line = cursor.Line();
      const std::string_view digits = cursor.Until([](char b) { return b == ',' || b == ' ' || b == '\t' || b == '\r' || b == '\n'; });
      std::int32_t number = 0;
      const std::string_view plain = digits.starts_with('+') ? digits.substr(1) : digits;
      const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), number);
      cursor.SkipBlanks();
      if (error != std::errc() || end != plain.data() + plain.size() || cursor.Done() ||
          cursor.Peek() != ',') {
        bad(line);
        continue;
      }
      cursor.Step();
      cursor.SkipBlanks();
      if (cursor.Done() || cursor.Peek() != '"') {
        bad(line);
        continue;
      }
      cursor.Step();
      const std::string_view text = cursor.Until([](char b) { return b == '"'; });
      if (cursor.Done()) {
        bad(line);
        continue;
      }
      cursor.SkipLine();
      table.numbers.push_back(number);
      if (!inDefault) continue;
      TableEntry entry{number, {}, line};
      std::size_t at = 0;
      if (!DecodeText(conversion, IsValidUtf8(text) ? kCodePageUtf8 : codePage, text, entry.text, at)) {
        entry.text.assign(text);
      }
      table.defaults.push_back(std::move(entry));
    } else {
      bad(cursor.Line());
    }
  }
  return table;
}

void AppendDefaultTable(std::string& out, std::span<const DefaultTableSource> sources) {
  // Grown once: each entry takes its text, its line breaks one byte more each, and at most 14
  // bytes around them.
  std::size_t size = out.size() + 32;
  for (const DefaultTableSource& source : sources) {
    size += source.name.size() + 8;
    for (const auto& entry : source.entries) size += 2 * entry.second.size() + 14;
  }
  out.reserve(size);
  out += "#default\r\n";
  for (const DefaultTableSource& source : sources) {
    if (source.entries.empty()) continue;
    out += "\r\n; ";
    out += source.name;
    out += "\r\n";
    for (const auto& [number, text] : source.entries) {
      char digits[16];
      out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
      out += ", \"";
      for (std::size_t from = 0; from < text.size();) {
        const std::size_t line = std::min(text.find('\n', from), text.size());
        out.append(text.substr(from, line - from));
        if (line < text.size()) out += "\r\n";
        from = line + 1;
      }
      out += "\"\r\n";
    }
  }
  out += "\r\n#End\r\n";
}

}  // namespace tarnex
