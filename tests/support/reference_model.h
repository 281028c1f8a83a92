#pragma once
// A slow, obviously correct model of the line splitting, the double-byte search and the report,
// written byte by byte from the rules and independently of the core, to check the core against.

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

std::vector<std::string> RefSplit(std::string_view bytes);
int RefAnsiPos(std::string_view sub, std::string_view line, RefCodePage cp);

struct RefReport {
  std::vector<std::string> lines;
  int unclosedLine = 0;
};
RefReport RefBuildReport(const std::vector<std::string>& source, std::string_view cp932Name,
                         RefCodePage cp);

// Every line followed by CR LF.
std::string RefJoin(const std::vector<std::string>& lines);

}  // namespace tarnex::test
