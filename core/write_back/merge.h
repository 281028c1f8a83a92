#pragma once
// The merge of one source with the new texts that a reader found in an edited form: the checks
// that every form shares, and the merged file. Among them are the game's limits
// (core/xstr/field_limits.h): a new text longer than its field keeps, or ending in a blank where
// its text does not, is a warning.

#include <string>
#include <vector>

#include "core/text/string_list.h"
#include "core/write_back/edited_texts.h"
#include "core/xstr/report_encoding.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

class SourceMerge {
 public:
  // Compares every replacement of texts with its statement's text in source and checks the
  // changed ones: a '"' in a new text is an error (it would end the text); an emptied text and
  // "$" tokens lost or gained are warnings; in a UTF-8 source a new text must be UTF-8. The
  // '"' and the invalid byte are named at their places, the others at the text's start; a text
  // that several statements share (Replacement::places) is checked once, and its problems say
  // how many. The problems are the reader's and these, in the order of the edited file's lines.
  SourceMerge(const TStringList& source, const XstrBlocks& blocks, const EditedTexts& texts,
              ReportEncoding encoding);

  const std::vector<Diagnostic>& Problems() const { return problems_; }
  int Errors() const { return errors_; }
  int Warnings() const { return static_cast<int>(problems_.size()) - errors_; }
  int Texts() const { return texts_.Texts(); }
  int TextsChanged() const { return static_cast<int>(changed_.size()); }

  // The merged file: the source's bytes with each changed text in place of its own, then the
  // bytes from the source's first NUL on. The k-th line break of a new text takes the bytes
  // of the k-th line break of the text it replaces; breaks beyond those take its last one or,
  // for a one-line text, the source's first line break (CR LF in a source without one). Only
  // when there are no errors.
  void Merge(std::string& out) const;

 private:
  // Where a statement's text is in the source, line by line.
  struct Span {
    int firstLine, lastLine;
    std::size_t begin;  // offset in firstLine
    std::size_t end;    // offset in lastLine
  };
  Span SpanOf(std::uint32_t statement) const;
  bool Same(const Replacement& replacement, const Span& span) const;
  void Check(std::size_t index, const Span& span, ReportEncoding encoding);

  const TStringList& source_;
  const XstrBlocks& blocks_;
  const EditedTexts& texts_;
  std::vector<std::size_t> changed_;  // indices of the replacements that differ
  std::vector<Diagnostic> problems_;
  int errors_ = 0;
};

}  // namespace tarnex
