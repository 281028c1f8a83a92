#pragma once
// The reader of an edited report: matches it against the blocks of its source and hands the
// statements' texts it holds to the merge.
//
// The report must hold exactly the blocks the source gives (the two header lines; for every
// block its separator, its number line and as many lines as the block has in the source; the
// separator and the end line), and of a block's lines only the statements' texts may differ:
// the bytes between the '"' after "XSTR" and the next '"'. Every text of a matched block is a
// replacement, one line of it per line of the block it spans.

#include <string_view>
#include <vector>

#include "core/text/string_list.h"
#include "core/write_back/edited_texts.h"
#include "core/xstr/report_encoding.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

class ReportReader : public EditedTexts {
 public:
  // source: the source's lines and blocks; reportName: the name its header must give (in the
  // report's encoding); shownName: the source's name as messages show it; report: the
  // report's lines. A report of code page 932 may be Shift-JIS (taken as it is) or UTF-8
  // (converted to the code page in force); a UTF-8 report must be valid UTF-8, and its texts
  // are taken as they are.
  ReportReader(const TStringList& source, const XstrBlocks& blocks, std::string_view reportName,
               std::string_view shownName, TStringList&& report,
               ReportEncoding encoding = ReportEncoding::Cp932);

  // Hands the report's lines back, as they were read, for their memory; the replacements then
  // point nowhere.
  void ReturnReport(TStringList& report);

 protected:
  int Column(int line, std::size_t offset) const override;

 private:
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

  TStringList lines_;      // the report's lines, in the source's encoding
  TStringList original_;   // the report's lines as they were, when they were converted
  ReportEncoding encoding_ = ReportEncoding::Cp932;  // the form of the fixed texts in lines_
  bool converted_ = false;  // lines_ are converted from UTF-8
  bool bom_ = false;        // the report began with a UTF-8 byte-order mark
};

}  // namespace tarnex
