#include "core/app/numbering/number_plan.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "core/platform/decode_text.h"
#include "core/platform/platform.h"
#include "core/text/text_index.h"
#include "core/text/texts.h"

namespace tarnex {
namespace {

constexpr std::uint32_t kNoText = NumberPlan::kNoText;

std::string Decimal(std::int64_t number) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// The first holder of a number: a statement of the batch, or an entry of a table's #default.
struct Holder {
  std::uint32_t text = 0;
  std::string_view path;  // its source's or table's
  int line = 0;           // from 1
};

// The number a text takes, once it has one, and whether it held it before the numbering.
struct TextNumber {
  std::int64_t number = -1;
  bool held = false;
};

// Where a statement's number stands, for the messages: its line and column (from 1).
int LineOf(const XstrStatement& s) { return s.numberBegin.line + 1; }
int ColumnOf(const XstrStatement& s) { return static_cast<int>(s.numberBegin.offset) + 1; }

class Planner {
 public:
  Planner(NumberPlan& plan, const NumberingRules& rules, TextConversion& conversion)
      : plan_(plan), rules_(rules), conversion_(conversion) {}

  // The index of text among the plan's texts, added when it is new.
  std::uint32_t Intern(std::string_view text) {
    const std::size_t next = plan_.textEnds.size();
    const std::size_t at = index_.Insert(TextIndex::Hash(text), next,
                                         [&](std::size_t k) { return plan_.Text(static_cast<std::uint32_t>(k)) == text; });
    if (at == next) {
      // The texts' offsets are 32 bits: a batch whose texts outgrow them is out of memory.
      if (plan_.textBytes.size() + text.size() >= kNoText) throw std::bad_alloc();
      plan_.textBytes += text;
      plan_.textEnds.push_back(static_cast<std::uint32_t>(plan_.textBytes.size()));
      numbers_.emplace_back();
    }
    return static_cast<std::uint32_t>(at);
  }

  // The text of a statement as it is compared, interned; kNoText for none or an empty one.
  std::uint32_t TextOf(const TStringList& lines, const XstrStatement& statement) {
    if (!statement.hasText || !statement.textClosed) return kNoText;
    const std::string_view text = StatementText(lines, statement);
    if (text.empty()) return kNoText;
    std::size_t bad = 0;
    if (!DecodeText(conversion_, rules_.codePage, text, decoded_, bad)) {
      decoded_.assign(1, NumberPlan::kRawMark);
      decoded_ += text;
    }
    return Intern(decoded_);
  }

  // Takes number for text at holder's place unless another text holds it: then the conflict's
  // warning (at file, line, column) names the first holder, and the result is true.
  bool Hold(std::int32_t number, const Holder& holder, const std::string& file, int column,
            bool renumbered) {
    const auto [first, fresh] = holders_.try_emplace(number, holder);
    if (fresh) {
      TextNumber& taken = numbers_[holder.text];
      if (taken.number < 0) taken = {number, true};
      return false;
    }
    if (first->second.text == holder.text) return false;
    ++plan_.conflicts;
    plan_.problems.push_back(
        {Severity::Warning, file, holder.line, column,
         Fill(Display(renumbered ? texts::IdsConflictRenumbered : texts::IdsConflict),
              {Decimal(number), first->second.path, Decimal(first->second.line)})});
    return true;
  }

  TextNumber& NumberOf(std::uint32_t text) { return numbers_[text]; }

 private:
  NumberPlan& plan_;
  const NumberingRules& rules_;
  TextConversion& conversion_;
  TextIndex index_;
  std::vector<TextNumber> numbers_;  // by text
  std::unordered_map<std::int32_t, Holder> holders_;
  std::string decoded_;
};

}  // namespace

NumberPlan PlanNumbers(std::span<const NumberingSource> sources,
                       std::span<const NumberingTable> tables, const NumberingRules& rules,
                       TextConversion& conversion) {
  NumberPlan plan;
  plan.sources.resize(sources.size());
  plan.textOf.resize(sources.size());
  Planner planner(plan, rules, conversion);

  // Every number in use, of any statement or any table entry, is never given.
  std::vector<std::int32_t> used;
  for (const NumberingTable& table : tables) {
    used.insert(used.end(), table.numbers->numbers.begin(), table.numbers->numbers.end());
  }
  for (const NumberingSource& source : sources) {
    for (const XstrStatement& s : source.blocks->statements) {
      if (s.HasNumber() && s.number >= 0) used.push_back(s.number);
    }
  }
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());

  // The holders, in their order: the tables' #default entries, then the statements. The
  // statements to number are gathered in the order of the sources.
  for (const NumberingTable& table : tables) {
    for (const TableEntry& entry : table.numbers->defaults) {
      if (entry.number < 0 || entry.text.empty()) continue;
      planner.Hold(entry.number, {planner.Intern(entry.text), table.path, entry.line}, table.path,
                   0, false);
    }
  }
  std::vector<std::pair<std::size_t, std::uint32_t>> toNumber;  // source, statement
  for (std::size_t k = 0; k < sources.size(); ++k) {
    const NumberingSource& source = sources[k];
    const std::vector<XstrStatement>& statements = source.blocks->statements;
    std::vector<std::uint32_t>& textOf = plan.textOf[k];
    textOf.resize(statements.size());
    plan.sources[k].statements = static_cast<int>(statements.size());
    plan.statements += static_cast<int>(statements.size());
    for (std::size_t n = 0; n < statements.size(); ++n) {
      const XstrStatement& s = statements[n];
      const std::uint32_t text = textOf[n] = planner.TextOf(*source.lines, s);
      if (text == kNoText) continue;
      const auto index = static_cast<std::uint32_t>(n);
      if (!s.HasNumber()) {
        // XSTR("Text"), XSTR("Text", 0x10): nothing to put a number in the place of.
        plan.problems.push_back({Severity::Warning, source.path, s.xstr.line + 1,
                                 static_cast<int>(s.xstr.offset) + 1,
                                 std::string(Display(texts::IdsNoPlainNumber))});
      } else if (s.number < 0) {
        toNumber.emplace_back(k, index);
      } else if (planner.Hold(s.number, {text, source.path, LineOf(s)}, source.path, ColumnOf(s),
                              rules.renumber) &&
                 rules.renumber) {
        toNumber.emplace_back(k, index);
      }
    }
  }

  // The numbers given: a text's own, else the next free one.
  std::int64_t next = rules.firstId ? *rules.firstId : used.empty() ? 0 : std::int64_t{used.back()} + 1;
  std::size_t passed = 0;  // the numbers in use below next
  for (const auto& [k, n] : toNumber) {
    const NumberingSource& source = sources[k];
    const XstrStatement& s = source.blocks->statements[n];
    TextNumber& taken = planner.NumberOf(plan.textOf[k][n]);
    const bool held = taken.number >= 0 && taken.held;
    if (taken.number < 0) {
      while (passed < used.size() && used[passed] < next) ++passed;
      while (passed < used.size() && used[passed] == next) {
        ++next;
        ++passed;
      }
      if (next > kLargestNumber) {
        plan.problems.push_back({Severity::Error, source.path, LineOf(s), ColumnOf(s),
                                 std::string(Display(texts::IdsPastLimit))});
        ++plan.errors;
        break;
      }
      taken.number = next++;
      if (plan.fresh++ == 0) plan.lowest = static_cast<std::int32_t>(taken.number);
      plan.highest = static_cast<std::int32_t>(taken.number);
    }
    const auto number = static_cast<std::int32_t>(taken.number);
    SourceNumbering& numbering = plan.sources[k];
    numbering.changes.push_back({n, number});
    ++plan.given;
    if (held) {
      ++plan.reused;
      ++numbering.reused;
    }
    if (rules.listChanges) {
      const std::string_view line = source.lines->Strings(s.numberBegin.line);
      const std::string_view old = line.substr(s.numberBegin.offset, s.numberEnd - s.numberBegin.offset);
      plan.notes.push_back({Severity::Note, source.path, LineOf(s), ColumnOf(s),
                            Fill(Display(texts::NumberChange), {old, Decimal(number)})});
    }
  }
  plan.warnings = static_cast<int>(plan.problems.size()) - plan.errors;
  return plan;
}

void Renumbered(const TStringList& lines, const XstrBlocks& blocks,
                std::span<const NumberChange> changes, std::string& out) {
  const std::string_view bytes = lines.Bytes();
  out.clear();
  out.reserve(bytes.size() + changes.size() * 8);
  std::size_t from = 0;
  for (const NumberChange& change : changes) {
    const XstrStatement& s = blocks.statements[change.statement];
    const std::size_t begin = OffsetOf(lines, s.numberBegin);
    out.append(bytes.substr(from, begin - from));
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, change.number).ptr);
    from = lines.LineStart(s.numberBegin.line) + s.numberEnd;
  }
  out.append(bytes.substr(from));
}

std::vector<DefaultTableSource> DefaultTableOf(std::span<const NumberingSource> sources,
                                               std::span<const std::string> names,
                                               const NumberPlan& plan,
                                               std::vector<Diagnostic>& warnings) {
  std::vector<DefaultTableSource> table(sources.size());
  std::unordered_set<std::int32_t> listed;
  for (std::size_t k = 0; k < sources.size(); ++k) {
    table[k].name = names[k];
    const std::vector<XstrStatement>& statements = sources[k].blocks->statements;
    const std::vector<NumberChange>& changes = plan.sources[k].changes;
    std::size_t change = 0;
    for (std::size_t n = 0; n < statements.size(); ++n) {
      const XstrStatement& s = statements[n];
      std::int32_t number = s.number;
      if (change < changes.size() && changes[change].statement == n) {
        number = changes[change++].number;
      } else if (!s.HasNumber() || s.number < 0) {
        continue;
      }
      const std::uint32_t text = plan.textOf[k][n];
      if (text == kNoText || !listed.insert(number).second) continue;
      const std::string_view id = plan.Text(text);
      if (id.front() == NumberPlan::kRawMark) {
        warnings.push_back({Severity::Warning, sources[k].path, s.xstr.line + 1, 0,
                            std::string(Display(texts::TextDoesNotDecode))});
        continue;
      }
      table[k].entries.emplace_back(number, std::string(id));
    }
  }
  return table;
}

}  // namespace tarnex
