#pragma once
// The numbers a batch of sources gets, so that the engine can translate every text: the engine
// looks a text up by its statement's number alone, and never translates a negative one.
//
// Every statement (of any kind: XSTR and the sexps that carry a text and a number) whose number
// is negative and whose text is not empty gets a number. A text takes the number it has already
// (the first one in the order below), texts being compared as the catalogs compare msgids:
// decoded, each line break as "\n"; a text that does not decode is compared byte for byte.
// Otherwise it takes the next free number, counting up from the first one (one above the largest
// number in use unless given), never one that a statement of the batch or any entry of a table
// uses. A number past kLargestNumber is an error.
//
// The order in which numbers are held: the #default entries of the tables, in the order given,
// then the statements, in the order of the sources. A number that stands for two texts is a
// conflict: a warning at the later place, naming the earlier one; when asked, each later
// statement of such a number takes a new number as if its number were negative.
//
// The plan works on what it keeps of each source (SourceStatements: the statements' numbers,
// places and texts), so that a batch need not hold its sources while it plans.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/numbering/number_tables.h"
#include "core/catalog/tbm_writer.h"
#include "core/memory/pod_buffer.h"
#include "core/platform/text_conversion.h"
#include "core/text/diagnostic.h"
#include "core/text/string_list.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

inline constexpr std::int32_t kLargestNumber = 9999999;

// A statement as the plan sees it. Places as the scanner gives them (XstrStatement).
struct KeptStatement {
  static constexpr std::uint32_t kNoText = 0xFFFFFFFFu;
  SourcePlace xstr;
  SourcePlace numberBegin;
  std::uint32_t numberEnd = 0;  // 0: no plain number
  std::int32_t number = 0;
  std::uint32_t text = kNoText;  // its text among its source's texts; kNoText: none, or empty
  std::uint32_t digits = 0;      // where its sign and digits begin in the source's digits
  std::uint32_t numberAt = 0;    // ... and in the source's bytes (a file is below 2 GiB)

  bool HasNumber() const { return numberEnd != 0; }
};

// What the plan keeps of a source: the path its diagnostics name, each statement, and the texts
// of those with a text (decoded, each with its hash) and the sign and digits of those with a
// number, one after another.
struct SourceStatements {
  std::string path;
  std::vector<KeptStatement> statements;
  std::string texts;
  std::vector<std::uint32_t> textEnds;
  std::vector<std::size_t> hashes;
  std::vector<TbmTextProblem> tableProblems;  // by text: what keeps it out of a table, checked while at hand
  std::string digits;

  // A text that does not decode is held as kRawMark and its bytes, which no decoded text
  // begins with.
  static constexpr char kRawMark = '\xFF';
  std::string_view Text(std::uint32_t k) const {
    const std::uint32_t begin = k == 0 ? 0 : textEnds[k - 1];
    return std::string_view(texts).substr(begin, textEnds[k] - begin);
  }
  // The sign and digits of statement k (which has a number) as the source writes them.
  std::string_view Digits(std::size_t k) const {
    const KeptStatement& s = statements[k];
    return std::string_view(digits).substr(s.digits, s.numberEnd - s.numberBegin.offset);
  }
};

// Fills kept with the statements of lines (blocks found in them), their texts decoded from
// codePage through conversion; its memory is reused.
void KeepStatements(const std::string& path, const TStringList& lines, const XstrBlocks& blocks,
                    TextConversion& conversion, int codePage, SourceStatements& kept);

// A table given to take numbers and texts from.
struct NumberingTable {
  std::string path;
  const TableNumbers* numbers = nullptr;
};

struct NumberingRules {
  std::optional<std::int32_t> firstId;  // the first number to give; unset: above the largest in use
  bool renumber = false;                // give the later texts of a conflict new numbers
  bool listChanges = false;             // a note for each number given
};

// A statement given a number: its index among its source's statements, and the number.
struct NumberChange {
  std::uint32_t statement = 0;
  std::int32_t number = 0;
};

struct SourceNumbering {
  std::vector<NumberChange> changes;  // in the order of the statements
  int statements = 0;                 // every statement of the source
  int reused = 0;                     // of the changes, those that took a number in use before
};

struct NumberPlan {
  std::vector<SourceNumbering> sources;  // by source, in the batch's order
  // Conflicts and statements that cannot be numbered (warnings), a number past the largest
  // (an error), each naming its source and the place of the statement.
  std::vector<Diagnostic> problems;
  std::vector<Diagnostic> notes;  // "-1 → 5000" at each number given, when asked
  int errors = 0;
  int warnings = 0;
  int statements = 0;  // every statement of the batch
  int given = 0;       // statements given a number
  int fresh = 0;       // numbers given that were in use nowhere before, lowest to highest
  std::int32_t lowest = 0;
  std::int32_t highest = 0;
  int reused = 0;      // statements given a number that a table or the batch used before
  int conflicts = 0;
};

// The texts are compared on up to `threads` threads.
NumberPlan PlanNumbers(std::span<const SourceStatements> sources,
                       std::span<const NumberingTable> tables, const NumberingRules& rules,
                       int threads = 1);

// The bytes of a source (those kept was kept from) with its changes: the sign and digits of each
// changed statement's number replaced by the new number, every other byte as it was, into out
// (a buffer of whole pages that a thread reuses from source to source).
void Renumbered(std::string_view bytes, const SourceStatements& kept,
                std::span<const NumberChange> changes, ByteBuffer& out);

// The #default table of the batch once numbered: for each source, each number its statements
// have, the first time the batch has it, with its first statement's text. In two steps, so that
// the sources' entries can be made on several threads: first, in the batch's order, the
// statements of each source that give the table an entry (each with its number); then each
// source's entries (named by name, UTF-8; views of the source's texts) into table, whose memory
// is reused. A text that does not decode, or that a table cannot hold, is left out, with a
// warning in warnings.
std::vector<std::vector<NumberChange>> DefaultTableStatements(
    std::span<const SourceStatements> sources, const NumberPlan& plan);
void DefaultTableSourceOf(const SourceStatements& source, std::string_view name,
                          std::span<const NumberChange> statements, DefaultTableSource& table,
                          std::vector<Diagnostic>& warnings);

}  // namespace tarnex
