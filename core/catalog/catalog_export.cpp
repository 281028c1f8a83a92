#include "core/catalog/catalog_export.h"

#include <algorithm>

#include "core/platform/platform.h"
#include "core/platform/text_conversion.h"
#include "core/text/texts.h"

namespace tarnex {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The extracted comment of a statement: the text before XSTR on its line, "XSTR" and the
// statement's number (what stands between the comma after the text and the ")").
std::string Comment(int codePage, const TStringList& source, const XstrStatement& statement) {
  std::string comment;
  std::size_t bad = 0;
  const std::string_view line = source.Strings(statement.xstr.line);
  if (!DecodeText(codePage, Trimmed(line.substr(0, statement.xstr.offset)), comment, bad)) {
    comment.clear();
  }
  if (!comment.empty()) comment += ' ';
  comment += "XSTR";
  if (!statement.closed) return comment;
  const std::string_view text = source.Text();
  const std::size_t after = source.LineStart(statement.textEnd.line) + statement.textEnd.offset + 1;
  const std::size_t close = text.find(')', after);
  const std::size_t comma = text.find(',', after);
  if (close == std::string_view::npos || comma == std::string_view::npos || comma > close) {
    return comment;
  }
  std::string number;
  if (DecodeText(codePage, Trimmed(text.substr(comma + 1, close - comma - 1)), number, bad) &&
      !number.empty()) {
    comment += ' ';
    comment += number;
  }
  return comment;
}

}  // namespace

std::string_view StatementText(const TStringList& source, const XstrStatement& statement) {
  const std::size_t begin = source.LineStart(statement.textBegin.line) + statement.textBegin.offset;
  const std::size_t end = source.LineStart(statement.textEnd.line) + statement.textEnd.offset;
  return source.Text().substr(begin, end - begin);
}

bool DecodeText(int codePage, std::string_view text, std::string& out, std::size_t& bad) {
  std::string decoded;
  if (IsAscii(text)) {
    decoded.assign(text);
  } else if (!CurrentPlatform().Conversion().ToUtf8(codePage, text, decoded, bad)) {
    return false;
  }
  out.clear();
  out.reserve(decoded.size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    if (decoded[i] == '\r') {
      out += '\n';
      if (i + 1 < decoded.size() && decoded[i + 1] == '\n') ++i;
    } else {
      out += decoded[i];
    }
  }
  return true;
}

void CatalogBuilder::AddSource(const std::string& path, std::string_view referenceName,
                               const TStringList& source, const XstrBlocks& blocks) {
  for (const XstrStatement& statement : blocks.statements) {
    if (!statement.hasText || !statement.textClosed) continue;
    const std::string_view text = StatementText(source, statement);
    if (text.empty()) continue;
    std::size_t bad = 0;
    if (!DecodeText(codePage_, text, decoded_, bad)) {
      warnings_.push_back({path, statement.xstr.line + 1,
                           std::string(Display(texts::TextDoesNotDecode))});
      continue;
    }
    const auto [at, added] = byId_.try_emplace(decoded_, messages_.size());
    if (added) {
      messages_.emplace_back();
      messages_.back().id = decoded_;
      messages_.back().str.emplace_back();
    }
    PoMessage& message = messages_[at->second];
    std::string reference(referenceName);
    reference += ':';
    reference += std::to_string(statement.xstr.line + 1);
    if (message.references.empty() || message.references.back() != reference) {
      message.references.push_back(std::move(reference));
    }
    message.extractedComments.push_back(Comment(codePage_, source, statement));
  }
}

}  // namespace tarnex
