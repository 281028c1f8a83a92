#pragma once
// The write-back of one source: its edited report matched against the source, and the source
// with the report's texts in place of its own.
//
// The report must hold exactly the blocks the source gives (the two header lines; for every
// block its separator, its number line and as many lines as the block has in the source; the
// separator and the end line), and of a block's lines only the statements' texts may differ:
// the bytes between the '"' after "XSTR" and the next '"'. Every other byte of the merged file
// is the source's own: its line ends, and anything from a NUL on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/xstr/report_encoding.h"
#include "core/text/string_list.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

struct WriteBackProblem {
  bool error = true;    // else a warning: the write still happens
  int line = 0;         // in the report, from 1; 0 when no line applies
  int column = 0;       // in bytes of that report line, from 1; 0 when no column applies
  std::string message;  // in the platform's display form
};

// A source and its report, checked.
class CheckedReport {
 public:
  // source: the source's lines; reportName: the name its header must give (code page 932);
  // shownName: the source's name as messages show it; report: the report's lines. A report of
  // code page 932 may be Shift-JIS (taken as it is) or UTF-8 (converted to code page 932); a
  // UTF-8 report must be valid UTF-8, and its texts are taken as they are.
  CheckedReport(const TStringList& source, const XstrBlocks& blocks, std::string_view reportName,
                std::string_view shownName, TStringList&& report,
                ReportEncoding encoding = ReportEncoding::Cp932);

  const std::vector<WriteBackProblem>& Problems() const { return problems_; }
  int Errors() const { return errors_; }
  int Warnings() const { return static_cast<int>(problems_.size()) - errors_; }
  int Texts() const { return texts_; }
  int TextsChanged() const { return changed_; }

  // The merged file: source's bytes with the report's texts, then the bytes from its first NUL
  // on. Only when there are no errors.
  void Merge(const TStringList& source, std::string& out) const;
  // Hands the report's lines back, as they were read, for their memory; the results stay.
  void ReturnReport(TStringList& report);

 private:
  // A text of the source and what the report has in its place.
  struct Piece {
    std::size_t sourceBegin, sourceEnd;  // offsets in the source's text
    int reportLine;                      // index in lines_
    std::size_t reportBegin, reportEnd;  // offsets in that line
    std::uint32_t statement;             // index in the blocks' statements
  };
  // The part of a source line that a statement's text takes.
  struct Region {
    std::size_t begin, end;  // offsets in the line
    bool closesHere;         // the text's closing '"' is at end
    std::uint32_t statement;
  };

  bool ReadLines(TStringList&& report, ReportEncoding encoding);
  bool ConvertLines();
  bool CheckUtf8Lines();
  void MatchBlocks(const TStringList& source, const XstrBlocks& blocks, std::string_view reportName,
                   std::string_view shownName);
  bool MatchLine(const TStringList& source, int sourceLine, int reportLine,
                 const std::vector<Region>& regions);
  void CheckTexts(const TStringList& source, std::size_t firstPiece);
  void Add(bool error, int lineIndex, std::size_t offset, std::string message);
  int ReportColumn(int lineIndex, std::size_t offset) const;

  TStringList lines_;      // the report's lines, in code page 932
  TStringList original_;   // the report's lines as they were, when they were converted
  ReportEncoding encoding_ = ReportEncoding::Cp932;  // the form of the fixed texts in lines_
  bool converted_ = false;  // lines_ are converted from UTF-8
  bool bom_ = false;        // the report began with a UTF-8 byte-order mark
  std::vector<Piece> pieces_;
  std::vector<WriteBackProblem> problems_;
  int errors_ = 0;
  int texts_ = 0;
  int changed_ = 0;
};

}  // namespace tarnex
