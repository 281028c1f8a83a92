#include "tests/support/reference_model.h"

namespace tarnex::test {

std::vector<std::string> RefSplit(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < bytes.size() && bytes[p] != '\0') {
    std::string line;
    while (p < bytes.size() && bytes[p] != '\r' && bytes[p] != '\n' && bytes[p] != '\0') {
      line += bytes[p++];
    }
    lines.push_back(line);
    if (p < bytes.size() && bytes[p] == '\r') ++p;
    if (p < bytes.size() && bytes[p] == '\n') ++p;
  }
  return lines;
}

static bool RefIsTrail(std::string_view line, std::size_t pos, RefCodePage cp) {
  std::size_t run = 0;
  for (std::size_t k = pos; k > 0 && cp.IsLead(static_cast<unsigned char>(line[k - 1])); --k) ++run;
  return run % 2 == 1;
}

int RefAnsiPos(std::string_view sub, std::string_view line, RefCodePage cp) {
  if (sub.empty() || line.empty()) return 0;
  for (std::size_t start = 0; start + sub.size() <= line.size(); ++start) {
    if (line.substr(start, sub.size()) == sub && !RefIsTrail(line, start, cp)) {
      return static_cast<int>(start) + 1;
    }
  }
  return 0;
}

RefBlocks RefFindBlocks(const std::vector<std::string>& source, RefCodePage cp) {
  RefBlocks found;
  enum { Outside, OutsideQuoted, Statement, StatementQuoted } state = Outside;
  int opened = 0;
  RefBlock* block = nullptr;
  auto feed = [&](const std::string& line, int index) {
    for (std::size_t p = 0; p < line.size(); ++p) {
      const char c = line[p];
      RefStatement* s = block->statements.empty() ? nullptr : &block->statements.back();
      switch (state) {
        case Outside:
          if (c == '"') {
            state = OutsideQuoted;
          } else if (line.compare(p, 4, "XSTR") == 0 && !RefIsTrail(line, p, cp)) {
            state = Statement;
            opened = index;
            RefStatement fresh;
            fresh.xstrLine = index;
            fresh.xstrOffset = p;
            block->statements.push_back(fresh);
            p += 3;
          }
          break;
        case OutsideQuoted:
          if (c == '"') state = Outside;
          break;
        case Statement:
          if (c == '"') {
            state = StatementQuoted;
            if (!s->hasText) {
              s->hasText = true;
              s->textBeginLine = index;
              s->textBeginOffset = p + 1;
            }
          }
          if (c == ')') {
            state = Outside;
            s->closed = true;
          }
          break;
        case StatementQuoted:
          if (c == '"') {
            state = Statement;
            if (!s->textClosed) {
              s->textClosed = true;
              s->textEndLine = index;
              s->textEndOffset = p;
            }
          }
          break;
      }
    }
  };
  const std::size_t n = source.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (RefAnsiPos("XSTR", source[i], cp) == 0) continue;
    found.blocks.emplace_back();
    block = &found.blocks.back();
    block->firstLine = static_cast<int>(i);
    state = Outside;
    feed(source[i], static_cast<int>(i));
    while (state == Statement || state == StatementQuoted) {
      if (i + 1 == n) {
        found.unclosedLine = opened + 1;
        break;
      }
      ++i;
      feed(source[i], static_cast<int>(i));
    }
    block->lineCount = static_cast<int>(i) - block->firstLine + 1;
  }
  return found;
}

RefReport RefBuildReport(const std::vector<std::string>& source, std::string_view cp932Name,
                         RefCodePage cp) {
  RefReport report;
  auto& out = report.lines;
  out.push_back("\x88\xC8\x89\xBA\x82\xCCXSTR\x95\xB6\x82\xCD\x81u" + std::string(cp932Name) +
                "\x81v\x82\xA9\x82\xE7\x92\x8A\x8Fo\x82\xB3\x82\xEA\x82\xBD\x82\xE0\x82\xCC"
                "\x82\xC5\x82\xB7\x81\x42");
  out.push_back(
      "XSTR\x95\xB6\x92\x86\x82\xCC\x89\xFC\x8Ds\x82\xCD\x88\xD3\x96\xA1\x82\xF0\x8E\x9D\x82\xBF"
      "\x82\xDC\x82\xB7\x82\xCC\x82\xC5\x95\xCF\x8DX\x82\xB5\x82\xC8\x82\xA2\x82\xC5\x82\xAD\x82"
      "\xBE\x82\xB3\x82\xA2\x81\x42");
  const std::string separator(70, '-');
  const RefBlocks found = RefFindBlocks(source, cp);
  for (const RefBlock& block : found.blocks) {
    out.push_back(separator);
    out.push_back("-----" + std::to_string(block.firstLine + 1) + "\x8Ds\x96\xDA" +
                  std::string(20, '-'));
    for (int k = 0; k < block.lineCount; ++k) {
      out.push_back(source[static_cast<std::size_t>(block.firstLine + k)]);
    }
  }
  report.unclosedLine = found.unclosedLine;
  out.push_back(separator);
  out.push_back("\x83t\x83@\x83\x43\x83\x8B\x82\xCC\x8FI\x82\xED\x82\xE8");
  out.push_back("");
  return report;
}

std::string RefJoin(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace tarnex::test
