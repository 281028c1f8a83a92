#pragma once
// A slow, obviously correct model of the line splitting, the double-byte search and the report,
// written byte by byte from the rules and independently of the core, to check the core against.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnex::test {

struct RefCodePage {
  bool doubleByte;  // code page 932 when true, a single-byte code page otherwise
  bool IsLead(unsigned char b) const {
    return doubleByte && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
  }
};

// The lines of bytes; starts, when given, receives where each line begins, and counted how
// many bytes the lines take (all, or those before the NUL that ended them).
std::vector<std::string> RefSplit(std::string_view bytes, std::vector<std::size_t>* starts = nullptr,
                                  std::size_t* counted = nullptr);
int RefAnsiPos(std::string_view sub, std::string_view line, RefCodePage cp);

// A statement as the model follows it: lines by index from 0, offsets in bytes.
struct RefStatement {
  int xstrLine = 0;
  std::size_t xstrOffset = 0;
  bool hasText = false, textClosed = false, closed = false;
  int textBeginLine = 0, textEndLine = 0;
  std::size_t textBeginOffset = 0, textEndOffset = 0;
  // The number: the sign and digits at [numberBegin, numberEnd) of numberLine.
  bool hasNumber = false;
  long long number = 0;
  int numberLine = 0;
  std::size_t numberBegin = 0, numberEnd = 0;
  // The key before XSTR at [keyBegin, keyEnd) of xstrLine, (0, 0) when there is none.
  std::size_t keyBegin = 0, keyEnd = 0;
  // A sexp statement's operator ("modify-variable-xstr"), at xstrLine and xstrOffset; empty
  // for an XSTR statement.
  std::string sexp;
};
struct RefBlock {
  int firstLine = 0;  // index from 0
  int lineCount = 0;
  std::vector<RefStatement> statements;
};
struct RefBlocks {
  std::vector<RefBlock> blocks;
  int unclosedLine = 0;  // number from 1, 0 when none
};
RefBlocks RefFindBlocks(const std::vector<std::string>& source, RefCodePage cp);

// The sexp statements of a source's bytes (the rules of core/xstr/sexp_statements.h), in the
// order of their texts; blocks are the source's, whose lines no sexp statement may have.
std::vector<RefStatement> RefFindSexps(std::string_view bytes, const RefBlocks& blocks);

// The pieces of a statement's extracted comment in a catalog, as bytes of text (the bytes the
// lines take, line i from starts[i]): its key and, for a closed statement, what stands between
// the first ',' and the first ')' after its text's closing '"', over line breaks and quotes,
// with the blanks (spaces, tabs) at either end cut; no number when no ',' comes before it. For
// a sexp statement: no key, and the run of bytes after its text and the blanks (line breaks
// too) that no blank or ')' ends, when it holds no '"' or '(' and begins no comment; its sign
// and digits when it has a number.
struct RefCommentPieces {
  std::string key;
  std::optional<std::string> number;
};
RefCommentPieces RefComment(std::string_view text, const std::vector<std::size_t>& starts,
                            const RefStatement& s);

struct RefReport {
  std::vector<std::string> lines;
  int unclosedLine = 0;
};
RefReport RefBuildReport(const std::vector<std::string>& source, std::string_view cp932Name,
                         RefCodePage cp);

// The write-back of a Shift-JIS report into its source, byte by byte: ok when the report holds
// exactly the source's blocks with only the texts changed, and then merged is the source with
// the report's texts. firstErrorLine is the report line (from 1) of the first fault.
struct RefWriteBack {
  bool ok = false;
  int firstErrorLine = 0;
  std::string merged;
};
RefWriteBack RefWriteBackReport(std::string_view source, std::string_view report,
                                std::string_view cp932Name, RefCodePage cp);

// Every line followed by CR LF.
std::string RefJoin(const std::vector<std::string>& lines);

}  // namespace tarnex::test
