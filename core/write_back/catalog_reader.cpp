#include "core/write_back/catalog_reader.h"

#include <algorithm>

#include "core/catalog/catalog_export.h"
#include "core/platform/platform.h"
#include "core/platform/text_conversion.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F;
}

bool Used(const PoMessage& message) {
  return !message.obsolete && !message.context && !message.id.empty();
}

WriteBackProblem Problem(bool error, PoPlace place, const SystemText& text) {
  WriteBackProblem problem;
  problem.error = error;
  problem.line = place.line;
  problem.column = place.column;
  problem.message = std::string(Display(text));
  return problem;
}

}  // namespace

CatalogIndex::CatalogIndex(const PoCatalog& catalog) : catalog_(catalog) {
  for (std::size_t i = 0; i < catalog.messages.size(); ++i) {
    if (Used(catalog.messages[i])) byId_.try_emplace(catalog.messages[i].id, i);
  }
}

const PoMessage* CatalogIndex::Find(const std::string& id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : &catalog_.messages[it->second];
}

CatalogReader::CatalogReader(const CatalogIndex& index, const TStringList& source,
                             const XstrBlocks& blocks, int codePage, bool useFuzzy,
                             bool warnUnmatched)
    : matched_(index.Catalog().messages.size(), false) {
  const PoCatalog& catalog = index.Catalog();
  std::string id;
  for (std::uint32_t s = 0; s < blocks.statements.size(); ++s) {
    const XstrStatement& statement = blocks.statements[s];
    if (!statement.hasText || !statement.textClosed) continue;
    const std::string_view text = StatementText(source, statement);
    std::size_t bad = 0;
    if (text.empty() || !DecodeText(codePage, text, id, bad)) continue;
    const PoMessage* message = index.Find(id);
    if (message == nullptr) continue;
    matched_[static_cast<std::size_t>(message - catalog.messages.data())] = true;
    const bool translated = !message->str.empty() && !message->str[0].empty();
    if (!translated || (message->Fuzzy() && !useFuzzy) || message->str[0] == message->id) continue;
    Translate(*message, s, codePage);
  }
  counts_ = CountMatched(catalog, matched_);
  if (!warnUnmatched) return;
  for (WriteBackProblem& problem : UnusedEntries(catalog, matched_)) Add(std::move(problem));
}

void CatalogReader::Translate(const PoMessage& message, std::uint32_t statement, int codePage) {
  const std::string& str = message.str[0];
  for (std::size_t i = 0; i < str.size(); ++i) {
    if (IsControl(str[i]) && message.id.find(str[i]) == std::string::npos) {
      Add(Problem(true, PlaceOf(message, i), texts::ControlCharacter));
      return;
    }
  }
  const bool leading = str.front() == '\n';
  const bool trailing = str.back() == '\n';
  if (leading != (message.id.front() == '\n') || trailing != (message.id.back() == '\n')) {
    Add(Problem(false, message.strPlace, texts::NewlineMismatch));
  }
  // Encode line by line; the replacement begins where the translation does in the catalog.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(str.find('\n', start), str.size());
    const std::string_view line = std::string_view(str).substr(start, end - start);
    std::string& encoded = encoded_.emplace_back();
    std::size_t bad = 0;
    if (IsAscii(line) || codePage == kCodePageUtf8) {
      encoded.assign(line);
    } else if (!CurrentPlatform().Conversion().FromUtf8(codePage, line, encoded, bad)) {
      Add(Problem(true, PlaceOf(message, start + bad), texts::CharacterNotInEncoding));
      return;
    }
    lines.push_back(encoded);
    if (end == str.size()) break;
    start = end + 1;
  }
  const PoPlace place = PlaceOf(message, 0);
  BeginReplacement(statement, place.line - 1, static_cast<std::size_t>(place.column - 1));
  for (const std::string_view line : lines) AddLine(line);
}

int CatalogReader::Column(int, std::size_t offset) const { return static_cast<int>(offset) + 1; }

CatalogCounts CountMatched(const PoCatalog& catalog, const std::vector<bool>& matched) {
  CatalogCounts counts;
  for (std::size_t k = 0; k < catalog.messages.size(); ++k) {
    if (!matched[k]) continue;
    const PoMessage& message = catalog.messages[k];
    if (message.str.empty() || message.str[0].empty()) {
      ++counts.untranslated;
    } else if (message.Fuzzy()) {
      ++counts.fuzzy;
    } else {
      ++counts.translated;
    }
  }
  return counts;
}

std::vector<WriteBackProblem> UnusedEntries(const PoCatalog& catalog,
                                            const std::vector<bool>& matched) {
  std::vector<WriteBackProblem> problems;
  for (std::size_t k = 0; k < catalog.messages.size(); ++k) {
    const PoMessage& message = catalog.messages[k];
    if (message.obsolete || message.id.empty()) continue;
    if (message.context) {
      problems.push_back(Problem(false, message.place, texts::ContextNotUsed));
    } else if (!matched[k]) {
      problems.push_back(Problem(false, message.place, texts::NotInSource));
    }
  }
  return problems;
}

}  // namespace tarnex
