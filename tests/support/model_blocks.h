/*
 * Checks the core's XSTR blocks and sexp statements against the reference model's, field by field.
 * StatementsAgree compares one statement. BlocksDiffer walks the blocks in order and finds each
 * block's statements in the core's flat statements array through firstStatement. SexpsDiffer
 * expects the sexp statements to follow every block statement in that same array, starting at
 * firstSexp. Each differ returns a short label for the first mismatch, or an empty string when all
 * agree.
 */
#pragma once
// Compares the core's blocks and sexp statements with the reference model's.

#include <string>

#include "core/xstr/sexp_statements.h"
#include "core/xstr/xstr_blocks.h"
#include "tests/support/reference_model.h"

namespace tarnex::test {

// A core's statement and the model's: the same kind, places, number and key.
inline bool StatementsAgree(const XstrStatement& g, const RefStatement& w) {
  // The core keeps a place as one line and offset pair, while the model keeps them as two separate
  // fields.
  const auto same = [](SourcePlace place, int line, std::size_t offset) {
    return place.line == line && place.offset == offset;
  };
  // The text begin, text end and number places are compared only when the model says they exist,
  // because it leaves them at zero otherwise. The key range is always compared, and (0, 0) on both
  // sides means no key.
  return same(g.xstr, w.xstrLine, w.xstrOffset) && g.hasText == w.hasText &&
         g.textClosed == w.textClosed && g.closed == w.closed &&
         (!w.hasText || same(g.textBegin, w.textBeginLine, w.textBeginOffset)) &&
         (!w.textClosed || same(g.textEnd, w.textEndLine, w.textEndOffset)) &&
         SexpOperator(g.kind) == w.sexp && g.HasNumber() == w.hasNumber &&
         (!w.hasNumber || (g.number == w.number && g.numberEnd == w.numberEnd &&
                           same(g.numberBegin, w.numberLine, w.numberBegin))) &&
         g.keyBegin == w.keyBegin && g.keyEnd == w.keyEnd;
}

// Empty when the two agree, else what differs first.
inline std::string BlocksDiffer(const XstrBlocks& core, const RefBlocks& model) {
  // The unclosed line and the counts are checked first, so the loops below that index both sides
  // by the same position stay in range.
  if (core.unclosedStatementLine != model.unclosedLine) return "unclosed line";
  if (core.blocks.size() != model.blocks.size()) return "block count";
  for (std::size_t b = 0; b < core.blocks.size(); ++b) {
    const XstrBlock& got = core.blocks[b];
    const RefBlock& want = model.blocks[b];
    const std::string where = "block " + std::to_string(b) + ": ";
    if (got.firstLine != want.firstLine || got.lineCount != want.lineCount) return where + "lines";
    if (got.statementCount != want.statements.size()) return where + "statement count";
    for (std::size_t s = 0; s < want.statements.size(); ++s) {
      // A block's statements are a slice of core.statements that begins at firstStatement and is
      // statementCount long, which was checked equal above.
      const XstrStatement& g = core.statements[got.firstStatement + s];
      const RefStatement& w = want.statements[s];
      if (!StatementsAgree(g, w)) return where + "statement " + std::to_string(s);
    }
  }
  return {};
}

// The same for the sexp statements: core's from firstSexp on against the model's.
inline std::string SexpsDiffer(const XstrBlocks& core, const std::vector<RefStatement>& model) {
  // The sexp statements must begin right after the last block statement. For example, blocks of 2
  // and 3 statements put firstSexp at 5.
  std::size_t inBlocks = 0;
  for (const XstrBlock& block : core.blocks) inBlocks += block.statementCount;
  if (core.firstSexp != inBlocks) return "first sexp";
  if (core.statements.size() - core.firstSexp != model.size()) return "sexp statement count";
  for (std::size_t s = 0; s < model.size(); ++s) {
    if (!StatementsAgree(core.statements[core.firstSexp + s], model[s])) {
      return "sexp statement " + std::to_string(s);
    }
  }
  return {};
}

}  // namespace tarnex::test
