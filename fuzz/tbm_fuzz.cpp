// Fuzz target of the translation tables: any bytes, and tables that WriteTbmTable wrote for
// random entries and that were then damaged (a byte changed, put in or taken out, a line
// doubled or lost, the line ends changed, a byte-order mark, comment marks, quotes, "#" lines,
// numbers of any sign and length, long lines, windows-1252 bytes), never crash the reader, and
// its reading agrees with the slow model of tests/support (tbm_model.h) in every entry, place
// and message. A table as written reads back to its entries, in their order, with no message,
// the last entry of a number used (the first when read as a .tbl, with a warning). Any
// difference aborts the run.
//
// Input: one byte of settings, then the bytes that drive the choices (a pseudo-random stream
// seeded from the input takes over where they end).
//   bits 0-1  0: the rest is the table; 1: a written table; 2, 3: one, damaged one to three times
//   bits 2-3  the section read from any bytes: Japanese, default, French, "J"
//   bit 4     read as a .tbl
//   bit 5     read as windows-1252 when it is not UTF-8

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/tbm_reader.h"
#include "core/catalog/tbm_writer.h"
#include "core/platform/platform.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/input_stream.h"
#include "tests/support/model_tbm.h"
#include "tests/support/tbm_model.h"

namespace {

using tarnex::fuzz::Check;

// A draw below a bound over 256 takes three bytes.
struct Stream : tarnex::fuzz::InputStream {
  Stream(const std::uint8_t* data, std::size_t size) : InputStream(data, size, 3) {}
};

tarnex::TbmSection ReadAndCompare(const std::string& table, std::string_view section, bool tbl,
                                  bool windows1252) {
  const tarnex::TbmSection got = tarnex::ReadTbmSection(
      table, section, tbl ? tarnex::TbmKind::Tbl : tarnex::TbmKind::Tbm,
      windows1252 ? tarnex::TbmEncoding::Windows1252 : tarnex::TbmEncoding::Utf8,
      tarnex::NativePlatform().Conversion());
  const tarnex::test::RefTbmSection model =
      tarnex::test::RefReadTbmSection(table, section, tbl, windows1252);
  const std::string differ = tarnex::test::TbmSectionsDiffer(got, model);
  if (!differ.empty()) {
    std::fprintf(stderr, "the reader and the model differ: %s\n", differ.c_str());
    Check(false, "the reader and the model differ", got.entries.size());
  }
  return got;
}

// The pieces texts are made of: the characters that matter to the engine's reading, blanks and
// line breaks, and characters of two and three bytes.
constexpr std::string_view kPieces[] = {
    "a",    "B",   "7",  " ",           "\t",   "\n",       "\r\n",         "\r",
    ";",    "*",   "/",  "!",           "#",    ",",        "$quote",       "/*",
    "*/",   "!*",  "*!", ";;FSO 3.8;;", "#End", "\xC3\xA9", "\xE3\x81\x82", "\xE2\x82\xAC",
    "-1, ", "\\n",
};

// Long texts and lines (about the longest a text may be, and lines the engine strips comments
// from in pieces) in one input of sixteen: they take most of the time.
std::string RandomText(Stream& stream, bool lengthy) {
  std::string text;
  if (lengthy && stream.OneIn(4)) text.assign(4090 + stream.Below(10), 'x');
  for (std::size_t n = stream.Below(12); n > 0; --n) {
    text += kPieces[stream.Below(std::size(kPieces))];
  }
  return text;
}

constexpr std::string_view kSections[] = {"Japanese", "default", "French", "J"};

std::vector<tarnex::TbmGroup> RandomGroups(Stream& stream, bool lengthy) {
  std::vector<tarnex::TbmGroup> groups(stream.Below(4));
  const int spread = stream.OneIn(2) ? 20 : tarnex::kTbmMaxNumber + 1;
  for (tarnex::TbmGroup& group : groups) {
    group.name = stream.OneIn(5) ? ""
                                 : "m" + std::to_string(stream.Below(100)) +
                                       (stream.OneIn(4) ? "\n.fs2" : ".fs2");
    for (std::size_t n = stream.Below(6); n > 0; --n) {
      std::string text = RandomText(stream, lengthy);
      if (tarnex::CheckTbmText(text) != tarnex::TbmTextProblem::None) continue;
      group.entries.push_back(
          {static_cast<int>(stream.Below(static_cast<std::size_t>(spread))), std::move(text)});
    }
  }
  return groups;
}

constexpr std::string_view kDamage[] = {
    "\"", "#", "#End", "#Japanese", ";", "/*", "*/", "!*", "*!", ";;FSO 3;;", "-5, ",
    "12345678, ", ",", " ,", "\r", "\n", "\r\n", "\xEF\xBB\xBF", "\xE9", "\x80", "\x81",
    "\xFF", std::string_view("\0", 1), "\xC3", "+", ")",
};

void Damage(std::string& table, Stream& stream, bool lengthy) {
  const std::size_t at = stream.Below(table.size() + 1);
  switch (stream.Below(8)) {
    case 0:  // a byte changed
      if (at < table.size()) table[at] = static_cast<char>(stream.Byte());
      break;
    case 1:  // bytes taken out
      table.erase(at, 1 + stream.Below(8));
      break;
    case 2:  // a line doubled or lost
    {
      const std::size_t begin = table.rfind('\n', at == 0 ? 0 : at - 1);
      const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
      const std::size_t end = table.find('\n', from);
      const std::size_t length = (end == std::string::npos ? table.size() : end + 1) - from;
      if (stream.OneIn(2)) {
        table.insert(from, table.substr(from, length));
      } else {
        table.erase(from, length);
      }
      break;
    }
    case 3:  // the line ends from here on changed
    {
      const std::string_view to = stream.OneIn(3) ? "\n" : stream.OneIn(2) ? "\r" : "\r\n";
      std::string changed = table.substr(0, at);
      for (std::size_t i = at; i < table.size(); ++i) {
        if (table[i] != '\r' && table[i] != '\n') {
          changed += table[i];
          continue;
        }
        changed += to;
        if (table[i] == '\r' && i + 1 < table.size() && table[i + 1] == '\n') ++i;
      }
      table = changed;
      break;
    }
    case 4:  // a long line
      if (lengthy)
        table.insert(at, std::string(4090 + stream.Below(12), stream.OneIn(2) ? 'y' : ' '));
      break;
    case 5:  // a byte-order mark
      table.insert(0, "\xEF\xBB\xBF");
      break;
    default:  // a piece that matters to the reading
      table.insert(at, kDamage[stream.Below(std::size(kDamage))]);
      break;
  }
}

void WrittenTable(Stream& stream, unsigned mode, bool windows1252) {
  const std::string_view section = kSections[stream.Below(std::size(kSections))];
  const bool lengthy = stream.OneIn(16);
  const std::vector<tarnex::TbmGroup> groups = RandomGroups(stream, lengthy);
  std::string table = tarnex::WriteTbmTable(section, groups);
  if (mode >= 2) {
    for (std::size_t n = 1 + stream.Below(3); n > 0; --n) Damage(table, stream, lengthy);
    ReadAndCompare(table, section, stream.OneIn(2), windows1252);
    return;
  }
  // As written: every entry in its order, the last of a number used; as a .tbl, the first.
  for (const bool tbl : {false, true}) {
    const tarnex::TbmSection read = ReadAndCompare(table, section, tbl, windows1252);
    Check(read.found && !read.HasErrors(), "a written table refused", read.diagnostics.size());
    std::size_t k = 0;
    for (const tarnex::TbmGroup& group : groups) {
      for (const tarnex::TbmOutEntry& entry : group.entries) {
        Check(k < read.entries.size(), "an entry left out", k);
        const tarnex::TbmEntry& got = read.entries[k];
        Check(got.number == entry.number, "a number changed", k);
        Check(tarnex::TbmTextWithLf(got.text) == tarnex::TbmTextWithLf(entry.text),
              "a text changed", k);
        const tarnex::TbmEntry* used = read.Find(entry.number);
        Check(used != nullptr && (used->number == entry.number), "a number not found", k);
        ++k;
      }
    }
    Check(k == read.entries.size(), "entries added", read.entries.size());
    std::size_t warnings = 0;
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
      const tarnex::TbmEntry* used = read.Find(read.entries[i].number);
      bool later = false;
      bool earlier = false;
      for (std::size_t j = 0; j < read.entries.size(); ++j) {
        if (read.entries[j].number != read.entries[i].number) continue;
        later = later || j > i;
        earlier = earlier || j < i;
      }
      Check((used == &read.entries[i]) == (tbl ? !earlier : !later),
            "the wrong entry of a number used", i);
      if (tbl && earlier) ++warnings;
    }
    Check(read.diagnostics.size() == warnings, "warnings other than the doubled numbers",
          read.diagnostics.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned settings = data[0];
  const unsigned mode = settings & 3U;
  const bool windows1252 = (settings & 32U) != 0;
  if (mode == 0) {
    const std::string table(reinterpret_cast<const char*>(data) + 1, size - 1);
    ReadAndCompare(table, kSections[(settings >> 2) & 3U], (settings & 16U) != 0, windows1252);
    return 0;
  }
  Stream stream(data + 1, size - 1);
  WrittenTable(stream, mode, windows1252);
  return 0;
}
