#pragma once
// The engine's sexps that carry a text and its number as arguments of their own, found as
// statements beside the XSTR statements of the blocks:
//   ( modify-variable-xstr "@var[default]" "Text" 12 )  the second argument and the third
//   ( hud-set-xstr "Gauge" "Text" 12 )                  the same
//   ( tech-add-intel-xstr "Name" 12 ["Name2" 13 ...] )  each name and the number after it
//   ( tech-remove-intel-xstr "Name" 12 [...] )          the same
// The engine makes each an XSTR("Text", 12) of its own: a negative number is never translated
// (the text is shown as it is), and it is the statement's number all the same, as in XSTR.
//
// A source is read as the engine reads a mission (parselo's comments, then get_sexp's tokens):
// - Comments: outside quotes, ";" runs to the end of its line, "/*" to "*/" and "!*" to "*!"
//   over lines; a version tag (";;FSO 3.7.1;;": ";;FSO ", a number, up to the next ";;" on
//   the line) is left out and the rest of its line is read, as an engine of that version or a
//   later one does. A '"' turns quoting on or off wherever it stands but in a ";" comment, so
//   that one inside a block comment hides the comment's end, as in the engine. Line breaks are
//   always read.
// - Tokens, over what the comments leave, from the source's first byte on: blanks (space, tab,
//   line breaks) part them; "(" and ")" are tokens; a '"' that begins a token begins a string,
//   which the next '"' ends, over lines (one that the source's end leaves open is no token);
//   any other byte begins an atom, which runs to a blank or a ")".
// - A list whose first token is an atom that spells one of the four operators is a sexp; its
//   arguments are its other tokens and lists, up to its ")" (closed) or the source's end.
// - A text is a string at a text's place, a number an atom at the number's place that is a
//   plain decimal within 32 bits: an optional sign and digits ("12", "-1", "+5"). Another atom
//   ("0x10", "@n[5]"), a string or a list there is no number. A token that a comment cuts (its
//   bytes not one run of the source) is none of them, and no operator.
// - A sexp with a line of an XSTR block (from its "(" to its ")", or to the source's last
//   line) gives no statements: the block's statements have those lines.
// The lines are the source's (a lone CR ends one; the engine drops it instead).
//
// Each statement: xstr at the operator's first byte, the text between its quotes (hasText and
// textClosed), closed when the sexp's ")" was found, its number when it has one, no key.

#include <string_view>

#include "core/text/string_list.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

// The operator of a sexp kind ("modify-variable-xstr"); empty for StatementKind::Xstr.
std::string_view SexpOperator(StatementKind kind);

// Appends the sexp statements of source to found.statements, in the order of their texts in
// the source, and sets found.firstSexp to where they begin; found holds source's blocks and
// their statements already (FindXstrBlocks calls it).
void FindSexpStatements(const TStringList& source, XstrBlocks& found);

// True when bytes hold "-xstr", which every operator's name has: FindSexpStatements reads
// nothing of a source without it.
bool HoldsSexpMark(std::string_view bytes);

}  // namespace tarnex
