/*
 * Holds the replacements, their lines and the problems that an edited-form reader collects, and
 * maps a problem inside a replacement to a place in the edited file. A reader begins a
 * replacement, appends its lines, and may repeat it for further statements; all lines live in one
 * vector that each replacement indexes by firstLine and lineCount.
 */
#include "core/write_back/edited_texts.h"

#include "core/platform/platform.h"
#include "core/text/texts.h"

namespace tarnex {

std::string WithPlaces(std::string message, std::uint32_t places) {
  // For example, places 3 appends the EntryPlaces text filled with "3", while places 1 leaves the
  // message unchanged.
  if (places > 1) message += Fill(Display(texts::EntryPlaces), {std::to_string(places)});
  return message;
}

Diagnostic EditedTexts::ProblemAt(bool error, int line, std::size_t offset,
                                  std::string message) const {
  Diagnostic problem;
  problem.severity = error ? Severity::Error : Severity::Warning;
  // Lines are held from 0 and shown from 1; an npos offset gives column 0, meaning no column.
  problem.line = line + 1;
  problem.column = offset == std::string_view::npos ? 0 : Column(line, offset);
  problem.message = std::move(message);
  return problem;
}

Diagnostic EditedTexts::ProblemIn(bool error, std::size_t replacement, std::uint32_t k,
                                  std::size_t offset, std::string message) const {
  const Replacement& r = replacements_[replacement];
  // Only the text's first line starts at r.offset; each later line starts at the beginning of its
  // line.
  return ProblemAt(error, r.line + static_cast<int>(k), (k == 0 ? r.offset : 0) + offset,
                   std::move(message));
}

void EditedTexts::Add(bool error, int line, std::size_t offset, std::string message) {
  Add(ProblemAt(error, line, offset, std::move(message)));
}

void EditedTexts::Add(Diagnostic problem) {
  // Errors are counted as they are added, so Errors() needs no scan.
  if (problem.IsError()) ++errors_;
  problems_.push_back(std::move(problem));
}

void EditedTexts::BeginReplacement(std::uint32_t statement, int line, std::size_t offset) {
  Replacement replacement;
  replacement.statement = statement;
  // The replacement's lines start at the current end of lines_, and lineCount grows with each
  // AddLine.
  replacement.firstLine = static_cast<std::uint32_t>(lines_.size());
  replacement.line = line;
  replacement.offset = offset;
  replacements_.push_back(replacement);
}

void EditedTexts::AddLine(std::string_view text) {
  lines_.push_back(text);
  // BeginReplacement must come first, since the line goes to the replacement begun last.
  ++replacements_.back().lineCount;
}

void EditedTexts::RepeatReplacement(std::uint32_t statement, std::size_t of) {
  // A copy is taken before push_back, which may move the vector's elements; the copy shares the
  // original's lines and adds none.
  Replacement repeat = replacements_[of];
  ++replacements_[of].places;
  repeat.statement = statement;
  repeat.places = 0;
  replacements_.push_back(repeat);
}

void EditedTexts::DropReplacements(std::size_t count) {
  // Cuts lines_ back to where the first dropped replacement's lines begin; a count at or past the
  // end drops nothing.
  if (count >= replacements_.size()) return;
  lines_.resize(replacements_[count].firstLine);
  replacements_.resize(count);
}

}  // namespace tarnex
