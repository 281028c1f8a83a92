#pragma once
// What a reader of an edited form (a report, a catalog) hands the merge: the new texts of a
// source's statements, each with the place in the edited file that messages about it name,
// and the problems the reader found in the form itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/diagnostic.h"

namespace tarnex {

// A statement's new text: the lines Line(replacement, 0 ... lineCount - 1), without line breaks
// (the merge chooses the breaks between them), in the source's encoding.
struct Replacement {
  std::uint32_t statement = 0;  // index in the source's XstrBlocks::statements
  std::uint32_t firstLine = 0;
  std::uint32_t lineCount = 0;
  int line = 0;            // where the text begins in the edited file: the line's index ...
  std::size_t offset = 0;  // ... and the byte offset in the reader's form of that line
  // The statements that get this text of the edited file. A reader may give one text to several
  // statements (a catalog entry whose msgid they share): the first of its replacements counts
  // them all, the others (which repeat its lines and place) 0, so that the merge checks the text
  // once and says each of its problems once, with the count.
  std::uint32_t places = 1;
};

// A message about a text that places statements share: with their count when more than one.
std::string WithPlaces(std::string message, std::uint32_t places);

class EditedTexts {
 public:
  virtual ~EditedTexts() = default;

  // In the order of their statements' texts in the source (which the merge writes them in),
  // each statement at most once.
  const std::vector<Replacement>& Replacements() const { return replacements_; }
  std::string_view Line(const Replacement& replacement, std::uint32_t k) const {
    return lines_[replacement.firstLine + k];
  }
  // Without their file: the batch knows it.
  const std::vector<Diagnostic>& Problems() const { return problems_; }
  int Errors() const { return errors_; }
  // The source's texts that the edited file stands for, changed or not, as the summary counts
  // them: one per replacement unless the reader says otherwise.
  virtual int Texts() const { return static_cast<int>(replacements_.size()); }

  // A problem (an error, else a warning) at a place of the edited file, given as in Replacement.
  Diagnostic ProblemAt(bool error, int line, std::size_t offset, std::string message) const;
  // A problem at byte offset of Line(Replacements()[replacement], k): by default the text's
  // lines stand on lines of the edited file one after another, each after the first from its
  // start.
  virtual Diagnostic ProblemIn(bool error, std::size_t replacement, std::uint32_t k,
                               std::size_t offset, std::string message) const;

 protected:
  // The column (from 1, in bytes of the line as stored) of offset in the reader's form of line.
  virtual int Column(int line, std::size_t offset) const = 0;

  void Add(bool error, int line, std::size_t offset, std::string message);
  void Add(Diagnostic problem);
  // Begins the replacement of statement, whose text begins at offset of line.
  void BeginReplacement(std::uint32_t statement, int line, std::size_t offset);
  // Appends a line to the replacement begun last.
  void AddLine(std::string_view text);
  // Gives statement the text of replacement `of` (its lines and place), which counts one more
  // place. A reader that repeats replacements does not drop any.
  void RepeatReplacement(std::uint32_t statement, std::size_t of);
  // Drops the replacements from index count on, with their lines.
  void DropReplacements(std::size_t count);

 private:
  std::vector<Replacement> replacements_;
  std::vector<std::string_view> lines_;
  std::vector<Diagnostic> problems_;
  int errors_ = 0;
};

}  // namespace tarnex
