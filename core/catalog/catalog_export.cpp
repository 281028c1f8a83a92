#include "core/catalog/catalog_export.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "core/catalog/tbm_writer.h"
#include "core/platform/decode_text.h"
#include "core/platform/platform.h"
#include "core/platform/text_conversion.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"
#include "core/xstr/field_limits.h"
#include "core/xstr/sexp_statements.h"

namespace tarnex {
namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The number of a sexp statement as the source writes it: its sign and digits, or else the
// bytes after its text's closing '"' and blanks, up to a blank or a ")", when they begin an atom
// (no string, list or comment), so that one that is no XstrStatement::number ("@n[5]", "0x10")
// shows as it is.
std::string_view SexpNumberAsWritten(const TStringList& source, const XstrStatement& statement) {
  if (statement.HasNumber()) {
    return source.Strings(statement.numberBegin.line)
        .substr(statement.numberBegin.offset, statement.numberEnd - statement.numberBegin.offset);
  }
  const std::string_view text = source.Text();
  std::size_t p = OffsetOf(source, statement.textEnd) + 1;
  constexpr std::string_view kBlanks = " \t\r\n";
  while (p < text.size() && kBlanks.find(text[p]) != std::string_view::npos) ++p;
  const std::size_t end = std::min(text.find_first_of(" \t\r\n)", p), text.size());
  const std::string_view token = text.substr(p, end - p);
  if (token.empty() || token.find_first_of("\"(") != std::string_view::npos ||
      token.front() == ';' || token.starts_with("/*") || token.starts_with("!*")) {
    return {};
  }
  return token;
}

// Appends the extracted comment of a statement to out: its key, "XSTR" and its number as the
// source writes it (what stands between the first ',' and the first ")" after the text, blanks
// at either end left out), so that an odd one (", 0x10", one over two lines), which is no
// XstrStatement::number, shows as it is; for a sexp, its operator and its number as written
// ("modify-variable-xstr 12"). scratch is kept from call to call.
void AppendComment(TextConversion& conversion, int codePage, const TStringList& source,
                   const XstrStatement& statement, std::string& out, std::string& scratch) {
  std::size_t bad = 0;
  if (statement.kind != StatementKind::Xstr) {
    out += SexpOperator(statement.kind);
    if (DecodeText(conversion, codePage, SexpNumberAsWritten(source, statement), scratch, bad) &&
        !scratch.empty()) {
      out += ' ';
      out += scratch;
    }
    return;
  }
  if (DecodeText(conversion, codePage, StatementKey(source, statement), scratch, bad) &&
      !scratch.empty()) {
    out += scratch;
    out += ' ';
  }
  out += "XSTR";
  if (!statement.closed) return;
  const std::string_view text = source.Text();
  const std::size_t after = OffsetOf(source, statement.textEnd) + 1;
  const std::size_t close = text.find(')', after);
  const std::size_t comma = text.find(',', after);
  if (close == std::string_view::npos || comma == std::string_view::npos || comma > close) return;
  if (DecodeText(conversion, codePage, Trimmed(text.substr(comma + 1, close - comma - 1)), scratch,
                 bad) &&
      !scratch.empty()) {
    out += ' ';
    out += scratch;
  }
}

// Appends to a statement's extracted comment the limit of its field, so that a translator's tool
// shows it beside the text: " (31 bytes)".
void AppendLimit(const FieldLimit& limit, std::string& out) {
  if (!limit.Known()) return;
  out += " (";
  out += std::to_string(limit.bytes);
  out += " bytes)";
}

}  // namespace

namespace {

// The bytes of a source outside its statements' texts, piece by piece: before the first text,
// between each text and the next in the order of the source, after the last (to the end of the
// file, its tail included).
std::vector<std::pair<std::size_t, std::size_t>> Outside(const TStringList& source,
                                                         const XstrBlocks& blocks) {
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  std::size_t from = 0;
  const std::size_t size = source.Bytes().size();
  ForEachStatementInOrder(blocks, [&](std::uint32_t k) {
    const XstrStatement& s = blocks.statements[k];
    if (!s.hasText) return;
    const TextSpan span = StatementTextSpan(source, s);
    pieces.emplace_back(from, OffsetOf(source, span.begin));
    // An open text has the rest of the lines, the last one's break too.
    from = s.textClosed ? OffsetOf(source, span.end) : source.Text().size();
  });
  pieces.emplace_back(from, size);
  return pieces;
}

int LineOf(const TStringList& lines, std::size_t offset) {
  if (lines.Count() == 0 || offset >= lines.Text().size()) return std::max(lines.Count(), 1);
  return lines.LineAt(offset, 0) + 1;
}

}  // namespace

void CheckPairing(const std::string& path, const TStringList& source, const XstrBlocks& blocks,
                  const TranslatedSource& translated) {
  const auto with = [](const XstrBlocks& b) {
    return std::count_if(b.statements.begin(), b.statements.end(),
                         [](const XstrStatement& s) { return s.hasText; });
  };
  const auto ours = with(blocks);
  const auto theirs = with(translated.blocks);
  // The same statements of each kind, so that the k-th of one pairs with the k-th of the other.
  if (blocks.statements.size() != translated.blocks.statements.size() || ours != theirs ||
      blocks.firstSexp != translated.blocks.firstSexp) {
    throw ETranslationMismatch(Fill(
        Display(texts::HarvestStatementCount),
        {path, translated.path, std::to_string(blocks.statements.size()),
         std::to_string(translated.blocks.statements.size())}));
  }
  const auto a = Outside(source, blocks);
  const auto b = Outside(translated.lines, translated.blocks);
  const std::string_view x = source.Bytes();
  const std::string_view y = translated.lines.Bytes();
  for (std::size_t k = 0; k < a.size(); ++k) {
    const std::string_view p = x.substr(a[k].first, a[k].second - a[k].first);
    const std::string_view q = y.substr(b[k].first, b[k].second - b[k].first);
    if (p == q) continue;
    std::size_t same = 0;
    while (same < p.size() && same < q.size() && p[same] == q[same]) ++same;
    throw ETranslationMismatch(Fill(Display(texts::HarvestMismatch),
                                    {path, std::to_string(LineOf(source, a[k].first + same)),
                                     translated.path,
                                     std::to_string(LineOf(translated.lines, b[k].first + same))}));
  }
}

void CatalogBuilder::Clear() {
  entries_.clear();
  occurrences_.clear();
  ids_.clear();
  translations_.clear();
  comments_.clear();
  names_.clear();
  byId_.Clear();
  warnings_.clear();
  translatedAt_.clear();
}

void CatalogBuilder::AddSource(const std::string& path, std::string_view referenceName,
                               const TStringList& source, const XstrBlocks& blocks) {
  Add(path, referenceName, source, blocks, nullptr);
}

void CatalogBuilder::AddSource(const std::string& path, std::string_view referenceName,
                               const TStringList& source, const XstrBlocks& blocks,
                               const TranslatedSource& translated) {
  CheckPairing(path, source, blocks, translated);
  Add(path, referenceName, source, blocks, &translated);
}

void CatalogBuilder::AddSource(const std::string& path, std::string_view referenceName,
                               const TStringList& source, const XstrBlocks& blocks,
                               const TbmSection& table, const std::string& tablePath) {
  const FromTable from{table, tablePath};
  Add(path, referenceName, source, blocks, nullptr, &from);
}

CatalogBuilder::Piece CatalogBuilder::Append(std::string& text, std::string_view piece) {
  // The pieces' offsets are 32 bits: a batch whose texts outgrow them is out of memory.
  if (text.size() + piece.size() > kNone) throw std::bad_alloc();
  const Piece at{static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(piece.size())};
  text += piece;
  return at;
}

void CatalogBuilder::Add(const std::string& path, std::string_view referenceName,
                         const TStringList& source, const XstrBlocks& blocks,
                         const TranslatedSource* translated, const FromTable* table) {
  // At most one entry and one occurrence per statement: grown once, not statement by statement.
  const auto grow = [](auto& list, std::size_t most) {
    if (list.capacity() < most) list.reserve(std::max(most, list.capacity() * 2));
  };
  grow(entries_, entries_.size() + blocks.statements.size());
  grow(occurrences_, occurrences_.size() + blocks.statements.size());
  byId_.Reserve(entries_.size() + blocks.statements.size());
  const auto name = static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(referenceName);
  // In the order of the source, so that the entries are in the order of their texts' first
  // occurrences whatever their statements' kinds.
  ForEachStatementInOrder(blocks, [&](std::uint32_t k) {
    const XstrStatement& statement = blocks.statements[k];
    if (!statement.hasText || !statement.textClosed) return;
    const std::string_view text = StatementText(source, statement);
    if (text.empty()) return;
    std::size_t bad = 0;
    if (!DecodeText(conversion_, codePage_, text, decoded_, bad)) {
      warnings_.push_back({Severity::Warning, path, statement.xstr.line + 1, 0,
                           std::string(Display(texts::TextDoesNotDecode))});
      return;
    }
    const std::size_t next = entries_.size();
    const std::size_t at = byId_.Insert(TextIndex::Hash(decoded_), next, [this](std::size_t i) {
      return View(ids_, entries_[i].id) == decoded_;
    });
    if (at == next) entries_.push_back(Entry{Append(ids_, decoded_), {}, kNone, kNone});
    Entry& entry = entries_[at];

    Occurrence occurrence;
    occurrence.name = name;
    occurrence.line = static_cast<std::uint32_t>(statement.xstr.line + 1);
    const std::size_t commentBegin = comments_.size();
    AppendComment(conversion_, codePage_, source, statement, comments_, comment_);
    AppendLimit(LimitOf(source, statement), comments_);
    if (comments_.size() > kNone) throw std::bad_alloc();
    occurrence.comment = {static_cast<std::uint32_t>(commentBegin),
                          static_cast<std::uint32_t>(comments_.size() - commentBegin)};
    const auto index = static_cast<std::uint32_t>(occurrences_.size());
    occurrences_.push_back(occurrence);
    if (entry.last == kNone) {
      entry.first = index;
    } else {
      occurrences_[entry.last].next = index;
    }
    entry.last = index;

    const std::string* from = nullptr;
    int line = 0;
    if (table != nullptr) {
      if (!statement.HasNumber() || !IsTbmNumber(statement.number)) return;
      const TbmEntry* found = table->section.Find(statement.number);
      if (found == nullptr) return;
      translation_ = TbmTextWithLf(found->text);
      from = &table->path;
      line = found->textPlace.line;
    } else {
      if (translated == nullptr) return;
      const XstrStatement& other = translated->blocks.statements[k];
      if (!other.textClosed) return;
      from = &translated->path;
      line = other.xstr.line + 1;
      if (!DecodeText(conversion_, codePage_, StatementText(translated->lines, other), translation_,
                      bad)) {
        warnings_.push_back({Severity::Warning, translated->path, line, 0,
                             std::string(Display(texts::TranslationDoesNotDecode))});
        return;
      }
    }
    if (translation_ == View(ids_, entry.id)) return;
    const auto [first, fresh] = translatedAt_.try_emplace(at, Translation{*from, line});
    if (fresh) {
      entry.translation = Append(translations_, translation_);
    } else if (View(translations_, entry.translation) != translation_) {
      warnings_.push_back({Severity::Warning, *from, line, 0,
                           Fill(Display(texts::TranslatedTwoWays),
                                {first->second.path, std::to_string(first->second.line)})});
    }
  });
}

std::vector<PoMessage> CatalogBuilder::Messages() const {
  std::vector<PoMessage> messages(entries_.size());
  std::string reference;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    PoMessage& message = messages[k];
    message.id = View(ids_, entries_[k].id);
    message.str = {std::string(View(translations_, entries_[k].translation))};
    if (Fuzzy(k)) message.flags = {"fuzzy"};
    ForEachOccurrence(entries_[k], reference,
                      [&](const Occurrence& occurrence, std::string_view ref) {
                        message.extractedComments.emplace_back(View(comments_, occurrence.comment));
                        if (!ref.empty()) message.references.emplace_back(ref);
                      });
  }
  return messages;
}

}  // namespace tarnex
