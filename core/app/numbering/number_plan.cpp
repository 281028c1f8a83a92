#include "core/app/numbering/number_plan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "core/catalog/tbm_writer.h"
#include "core/memory/parallel_for.h"
#include "core/platform/decode_text.h"
#include "core/platform/platform.h"
#include "core/text/text_index.h"
#include "core/text/texts.h"

namespace tarnex {
namespace {

constexpr std::uint32_t kNoText = KeptStatement::kNoText;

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
  std::int32_t number = -1;
  bool held = false;
};

// A set of numbers: those the numbering gives, up to kLargestNumber, in a bitmap; any other in
// a hash set.
class NumberSet {
 public:
  // True when number was not in the set.
  bool Insert(std::int32_t number) {
    if (number < 0 || number > kLargestNumber) return others_.insert(number).second;
    if (bits_.empty()) bits_.resize(std::size_t{kLargestNumber} + 1, false);
    const auto at = static_cast<std::size_t>(number);
    if (bits_[at]) return false;
    bits_[at] = true;
    return true;
  }

 private:
  std::vector<bool> bits_;
  std::unordered_set<std::int32_t> others_;
};

// Where a statement's number stands, for the messages: its line and column (from 1).
int LineOf(const KeptStatement& s) { return s.numberBegin.line + 1; }
int ColumnOf(const KeptStatement& s) { return static_cast<int>(s.numberBegin.offset) + 1; }

// Which texts of the batch are the same. The texts stand in the holders' order (the tables'
// #default entries, then each source's texts), and each is known by the place in that order
// of the first text equal to it. The work is shared among threads by the texts' hashes: each
// share has an index of its own, small enough to stay in the processor's caches, and walks the
// batch for its texts alone, so that a share's places come in the batch's order.
class SameTexts {
 public:
  // More shares than threads, so that each share's index stays in a core's own cache; the
  // same number whatever the threads, so that one thread works as several do.
  static constexpr std::size_t kShares = 16;

  // tableTexts: the tables' #default texts that hold a number, each with its place in the
  // order; sources: their texts follow, from tableCount on.
  SameTexts(std::span<const std::pair<std::string_view, std::uint32_t>> tableTexts,
            std::span<const std::size_t> tableHashes, std::span<const SourceStatements> sources,
            std::uint32_t tableCount, int threads)
      : firsts_(kShares), starts_(kShares), next_(kShares, 0) {
    // A text by its place, for the rare hashes that two texts share in an index: a table's
    // directly, a source's through the place of its first text.
    std::vector<std::string_view> tableTextAt(tableCount);
    for (const auto& [text, place] : tableTexts) tableTextAt[place] = text;
    std::vector<std::uint32_t> sourceStarts;  // the place of each source's first text
    sourceStarts.reserve(sources.size());
    for (std::uint32_t start = tableCount; const SourceStatements& source : sources) {
      sourceStarts.push_back(start);
      start += static_cast<std::uint32_t>(source.hashes.size());
    }
    const auto textAt = [&](std::uint32_t place) {
      if (place < tableCount) return tableTextAt[place];
      const std::size_t k =
          static_cast<std::size_t>(std::upper_bound(sourceStarts.begin(), sourceStarts.end(), place) -
                                   sourceStarts.begin()) - 1;
      return sources[k].Text(place - sourceStarts[k]);
    };
    // Each source's texts by share (counted out: the texts of share j are at
    // bySource[k][bySource[k][j]] up to bySource[k][j + 1], each list past the kShares + 1
    // bounds), so that a share walks its own texts alone.
    std::vector<std::vector<std::uint32_t>> bySource(sources.size());
    ParallelFor(sources.size(), threads, [&](std::size_t k, int) {
      const std::vector<std::size_t>& hashes = sources[k].hashes;
      std::vector<std::uint32_t>& order = bySource[k];
      order.assign(kShares + 1 + hashes.size(), 0);
      for (const std::size_t hash : hashes) ++order[ShareOf(hash) + 1];
      order[0] = kShares + 1;
      for (std::size_t share = 0; share < kShares; ++share) order[share + 1] += order[share];
      std::array<std::uint32_t, kShares> at;
      std::copy(order.begin(), order.begin() + kShares, at.begin());
      for (std::uint32_t t = 0; t < hashes.size(); ++t) order[at[ShareOf(hashes[t])]++] = t;
    });
    ParallelFor(kShares, threads, [&](std::size_t share, int) {
      std::size_t texts = 0;
      for (const std::size_t hash : tableHashes) texts += ShareOf(hash) == share;
      for (const std::vector<std::uint32_t>& order : bySource) texts += order[share + 1] - order[share];
      // The index holds each distinct text's place.
      TextIndex index;
      index.Reserve(texts);
      std::vector<std::uint32_t>& firsts = firsts_[share];
      firsts.reserve(texts);
      std::vector<std::uint32_t>& starts = starts_[share];
      starts.reserve(sources.size());
      const auto add = [&](std::string_view text, std::size_t hash, std::uint32_t place) {
        firsts.push_back(static_cast<std::uint32_t>(
            index.Insert(hash, place, [&](std::size_t first) {
              return textAt(static_cast<std::uint32_t>(first)) == text;
            })));
      };
      for (std::size_t k = 0; k < tableTexts.size(); ++k) {
        if (ShareOf(tableHashes[k]) == share) add(tableTexts[k].first, tableHashes[k], tableTexts[k].second);
      }
      // The index's slots are far apart: each is asked for some texts ahead.
      constexpr std::size_t kAhead = 16;
      for (std::size_t k = 0; k < sources.size(); ++k) {
        starts.push_back(static_cast<std::uint32_t>(firsts.size()));
        const std::span<const std::size_t> hashes = sources[k].hashes;
        const std::span<const std::uint32_t> own =
            std::span<const std::uint32_t>(bySource[k]).subspan(bySource[k][share],
                                                                bySource[k][share + 1] - bySource[k][share]);
        for (std::size_t n = 0; n < std::min(kAhead, own.size()); ++n) index.Prefetch(hashes[own[n]]);
        for (std::size_t n = 0; n < own.size(); ++n) {
          if (n + kAhead < own.size()) index.Prefetch(hashes[own[n + kAhead]]);
          const std::uint32_t t = own[n];
          add(sources[k].Text(t), hashes[t], sourceStarts[k] + t);
        }
      }
    });
  }

  // The place of the first text equal to the next one of this hash, taken in the batch's order
  // (the tables' texts).
  std::uint32_t NextFirst(std::size_t hash) {
    const std::size_t share = ShareOf(hash);
    return firsts_[share][next_[share]++];
  }

  // The same for source k's texts, in their order, taken through a cursor of its own, so that
  // sources can be taken at once.
  class Cursor {
   public:
    Cursor(const SameTexts& same, std::size_t k) : same_(same), next_(kShares) {
      for (std::size_t share = 0; share < next_.size(); ++share) next_[share] = same.starts_[share][k];
    }
    std::uint32_t NextFirst(std::size_t hash) {
      const std::size_t share = same_.ShareOf(hash);
      return same_.firsts_[share][next_[share]++];
    }

   private:
    const SameTexts& same_;
    std::vector<std::size_t> next_;
  };

 private:
  // By the hash's high bits (the low ones choose an index's slots), scaled to the shares.
  static std::size_t ShareOf(std::size_t hash) {
    return static_cast<std::size_t>(((static_cast<std::uint64_t>(hash) >> 32) * kShares) >> 32);
  }

  std::vector<std::vector<std::uint32_t>> firsts_;  // by share, in the batch's order
  std::vector<std::vector<std::uint32_t>> starts_;  // by share: where each source's begin in firsts_
  std::vector<std::size_t> next_;
};

// The number each text takes (by the place of its first occurrence), and the holders of the
// numbers.
class Planner {
 public:
  Planner(NumberPlan& plan, std::size_t texts, std::size_t held) : plan_(plan), numbers_(texts) {
    holders_.reserve(held);
  }

  // Takes number for the text at holder's place unless another text holds it: then the
  // conflict's warning (at file, holder's line, column) names the first holder, and the result
  // is true.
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
  std::vector<TextNumber> numbers_;  // by text
  std::unordered_map<std::int32_t, Holder> holders_;
};

}  // namespace

void KeepStatements(const std::string& path, const TStringList& lines, const XstrBlocks& blocks,
                    TextConversion& conversion, int codePage, SourceStatements& kept) {
  kept.path = path;
  kept.statements.clear();
  kept.texts.clear();
  kept.textEnds.clear();
  kept.hashes.clear();
  kept.tableProblems.clear();
  kept.digits.clear();
  // Grown once: a source's kept memory is fresh, and each growth would touch it again.
  std::vector<std::string_view> statementTexts;
  statementTexts.reserve(blocks.statements.size());
  std::size_t textBytes = 0;
  for (const XstrStatement& s : blocks.statements) {
    statementTexts.push_back(s.hasText && s.textClosed ? StatementText(lines, s) : std::string_view());
    textBytes += statementTexts.back().size();
  }
  kept.statements.reserve(blocks.statements.size());
  kept.textEnds.reserve(blocks.statements.size());
  kept.hashes.reserve(blocks.statements.size());
  kept.tableProblems.reserve(blocks.statements.size());
  kept.digits.reserve(blocks.statements.size() * 3);
  kept.texts.reserve(textBytes + textBytes / 2 + 64);  // most of code page 932's take 3 bytes for 2
  std::string decoded;
  const std::string_view bytes = lines.Text();
  for (std::size_t n = 0; n < blocks.statements.size(); ++n) {
    const XstrStatement& s = blocks.statements[n];
    KeptStatement statement{s.xstr, s.numberBegin, s.numberEnd, s.number, kNoText, 0, 0};
    if (s.HasNumber()) {
      statement.digits = static_cast<std::uint32_t>(kept.digits.size());
      statement.numberAt = static_cast<std::uint32_t>(OffsetOf(lines, s.numberBegin));
      kept.digits.append(bytes.substr(statement.numberAt, s.numberEnd - s.numberBegin.offset));
    }
    const std::string_view text = statementTexts[n];
    if (!text.empty()) {
      std::size_t bad = 0;
      TbmTextProblem problem = TbmTextProblem::None;
      if (!DecodeText(conversion, codePage, text, decoded, bad)) {
        decoded.assign(1, SourceStatements::kRawMark);
        decoded += text;
      } else {
        problem = CheckDecodedTbmText(decoded);
      }
      // The texts' offsets are 32 bits: a source whose texts outgrow them is out of memory.
      if (kept.texts.size() + decoded.size() >= kNoText) throw std::bad_alloc();
      statement.text = static_cast<std::uint32_t>(kept.textEnds.size());
      kept.texts += decoded;
      kept.textEnds.push_back(static_cast<std::uint32_t>(kept.texts.size()));
      kept.hashes.push_back(TextIndex::Hash(decoded));
      kept.tableProblems.push_back(problem);
    }
    kept.statements.push_back(statement);
  }
}

NumberPlan PlanNumbers(std::span<const SourceStatements> sources,
                       std::span<const NumberingTable> tables, const NumberingRules& rules,
                       int threads) {
  NumberPlan plan;
  plan.sources.resize(sources.size());

  // Every number in use, of any statement or any table entry, is never given.
  std::vector<std::int32_t> used;
  std::size_t texts = 0;
  for (const NumberingTable& table : tables) {
    used.insert(used.end(), table.numbers->numbers.begin(), table.numbers->numbers.end());
    texts += table.numbers->defaults.size();
  }
  const auto tableCount = static_cast<std::uint32_t>(texts);
  for (const SourceStatements& source : sources) texts += source.textEnds.size();
  if (texts >= kNoText) throw std::bad_alloc();

  // The tables' #default texts that hold a number, with their places among the texts.
  std::vector<std::pair<std::string_view, std::uint32_t>> tableTexts;
  std::vector<std::size_t> tableHashes;
  {
    std::uint32_t place = 0;
    for (const NumberingTable& table : tables) {
      for (const TableEntry& entry : table.numbers->defaults) {
        if (entry.number >= 0 && !entry.text.empty()) {
          tableTexts.emplace_back(entry.text, place);
          tableHashes.push_back(TextIndex::Hash(entry.text));
        }
        ++place;
      }
    }
  }
  SameTexts same(tableTexts, tableHashes, sources, tableCount, threads);

  // Each source's numbers in use, and its statements with a text, on the threads: those to
  // number (number -1 and the like) apart from the others, whose numbers are held in the
  // batch's order below.
  struct WithText {
    std::uint32_t statement;
    std::uint32_t text;
  };
  struct Gathered {
    std::vector<std::int32_t> used;
    std::vector<WithText> toNumber;
    std::vector<WithText> others;
  };
  std::vector<Gathered> gathered(sources.size());
  ParallelFor(sources.size(), threads, [&](std::size_t k, int) {
    const SourceStatements& source = sources[k];
    SameTexts::Cursor firsts(same, k);
    Gathered& g = gathered[k];
    g.toNumber.reserve(source.textEnds.size());
    for (std::uint32_t n = 0; n < source.statements.size(); ++n) {
      const KeptStatement& s = source.statements[n];
      if (s.HasNumber() && s.number >= 0) g.used.push_back(s.number);
      if (s.text == kNoText) continue;
      const WithText item{n, firsts.NextFirst(source.hashes[s.text])};
      (s.HasNumber() && s.number < 0 ? g.toNumber : g.others).push_back(item);
    }
  });
  for (const Gathered& g : gathered) used.insert(used.end(), g.used.begin(), g.used.end());
  Planner planner(plan, texts, used.size());
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());

  // The holders, in their order: the tables' #default entries, then the statements. The
  // statements to number are gathered in the order of the sources, with their texts.
  {
    std::size_t k = 0;
    for (const NumberingTable& table : tables) {
      for (const TableEntry& entry : table.numbers->defaults) {
        if (entry.number < 0 || entry.text.empty()) continue;
        planner.Hold(entry.number, {same.NextFirst(tableHashes[k++]), table.path, entry.line},
                     table.path, 0, false);
      }
    }
  }
  for (std::size_t k = 0; k < sources.size(); ++k) {
    const SourceStatements& source = sources[k];
    plan.sources[k].statements = static_cast<int>(source.statements.size());
    plan.statements += static_cast<int>(source.statements.size());
    std::vector<WithText> renumbered;
    for (const WithText& item : gathered[k].others) {
      const KeptStatement& s = source.statements[item.statement];
      if (!s.HasNumber()) {
        // XSTR("Text"), XSTR("Text", 0x10): nothing to put a number in the place of.
        plan.problems.push_back({Severity::Warning, source.path, s.xstr.line + 1,
                                 static_cast<int>(s.xstr.offset) + 1,
                                 std::string(Display(texts::IdsNoPlainNumber))});
      } else if (planner.Hold(s.number, {item.text, source.path, LineOf(s)}, source.path,
                              ColumnOf(s), rules.renumber) &&
                 rules.renumber) {
        renumbered.push_back(item);
      }
    }
    std::vector<WithText>& toNumber = gathered[k].toNumber;
    if (!renumbered.empty()) {
      std::vector<WithText> both(toNumber.size() + renumbered.size());
      std::merge(toNumber.begin(), toNumber.end(), renumbered.begin(), renumbered.end(), both.begin(),
                 [](const WithText& a, const WithText& b) { return a.statement < b.statement; });
      toNumber = std::move(both);
    }
    plan.sources[k].changes.reserve(toNumber.size());
  }

  // The numbers given: a text's own, else the next free one.
  std::int64_t next = rules.firstId ? *rules.firstId : used.empty() ? 0 : std::int64_t{used.back()} + 1;
  std::size_t passed = 0;  // the numbers in use below next
  for (std::size_t k = 0; k < sources.size() && plan.errors == 0; ++k) {
    for (const WithText& item : gathered[k].toNumber) {
      const SourceStatements& source = sources[k];
      const KeptStatement& s = source.statements[item.statement];
      TextNumber& taken = planner.NumberOf(item.text);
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
        taken.number = static_cast<std::int32_t>(next++);
        if (plan.fresh++ == 0) plan.lowest = taken.number;
        plan.highest = taken.number;
      }
      const std::int32_t number = taken.number;
      SourceNumbering& numbering = plan.sources[k];
      numbering.changes.push_back({item.statement, number});
      ++plan.given;
      if (held) {
        ++plan.reused;
        ++numbering.reused;
      }
      if (rules.listChanges) {
        plan.notes.push_back({Severity::Note, source.path, LineOf(s), ColumnOf(s),
                              Fill(Display(texts::NumberChange),
                                   {source.Digits(item.statement), Decimal(number)})});
      }
    }
  }
  plan.warnings = static_cast<int>(plan.problems.size()) - plan.errors;
  return plan;
}

void Renumbered(std::string_view bytes, const SourceStatements& kept,
                std::span<const NumberChange> changes, ByteBuffer& out) {
  out.clear();
  out.reserve(bytes.size() + changes.size() * 8);
  // In the order of the bytes: the sexp statements follow the blocks' in the statements' order,
  // wherever they stand in the source.
  std::vector<const NumberChange*> inOrder;
  inOrder.reserve(changes.size());
  for (const NumberChange& change : changes) inOrder.push_back(&change);
  const auto before = [&](const NumberChange* a, const NumberChange* b) {
    return kept.statements[a->statement].numberAt < kept.statements[b->statement].numberAt;
  };
  // A source without sexp statements has them in order already.
  if (!std::is_sorted(inOrder.begin(), inOrder.end(), before)) std::sort(inOrder.begin(), inOrder.end(), before);
  std::size_t from = 0;
  for (const NumberChange* next : inOrder) {
    const NumberChange& change = *next;
    const KeptStatement& s = kept.statements[change.statement];
    const std::size_t begin = s.numberAt;
    out.append(bytes.substr(from, begin - from));
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, change.number).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
    from = begin + (s.numberEnd - s.numberBegin.offset);
  }
  out.append(bytes.substr(from));
}

std::vector<std::vector<NumberChange>> DefaultTableStatements(
    std::span<const SourceStatements> sources, const NumberPlan& plan) {
  std::vector<std::vector<NumberChange>> listed(sources.size());
  NumberSet numbers;
  for (std::size_t k = 0; k < sources.size(); ++k) {
    const SourceStatements& source = sources[k];
    const std::vector<NumberChange>& changes = plan.sources[k].changes;
    listed[k].reserve(source.textEnds.size());
    std::size_t change = 0;
    for (std::size_t n = 0; n < source.statements.size(); ++n) {
      const KeptStatement& s = source.statements[n];
      std::int32_t number = s.number;
      if (change < changes.size() && changes[change].statement == n) {
        number = changes[change++].number;
      } else if (!s.HasNumber() || s.number < 0) {
        continue;
      }
      if (s.text == kNoText || !numbers.Insert(number)) continue;
      listed[k].push_back({static_cast<std::uint32_t>(n), number});
    }
  }
  return listed;
}

void DefaultTableSourceOf(const SourceStatements& source, std::string_view name,
                          std::span<const NumberChange> statements, DefaultTableSource& table,
                          std::vector<Diagnostic>& warnings) {
  table.name = name;
  table.entries.clear();
  table.entries.reserve(statements.size());
  for (const NumberChange& listed : statements) {
    const KeptStatement& s = source.statements[listed.statement];
    const std::string_view id = source.Text(s.text);
    if (id.front() == SourceStatements::kRawMark) {
      warnings.push_back({Severity::Warning, source.path, s.xstr.line + 1, 0,
                          std::string(Display(texts::TextDoesNotDecode))});
      continue;
    }
    // What a table cannot hold (a text of 4096 bytes or more, a '"') is left out, as the
    // tables' writer leaves it out of a pack.
    if (const TbmTextProblem problem = source.tableProblems[s.text]; problem != TbmTextProblem::None) {
      warnings.push_back({Severity::Warning, source.path, s.xstr.line + 1, 0,
                          TbmTextProblemMessage(problem, id)});
      continue;
    }
    table.entries.emplace_back(listed.number, id);
  }
}

}  // namespace tarnex
