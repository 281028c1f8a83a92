/*
 * Turns the numbered texts of sources into the entries of one translation-table section.
 * CollectWith decodes each closed, numbered statement of a source into a TbmSourceTexts whose
 * views share one buffer, asking a Translator for a translation when building a pack. Accept then
 * merges that result into the builder, where the first accepted occurrence of a number fixes its
 * text. Collect leaves the builder untouched, but Accept must receive the sources in their order,
 * since that order decides which occurrence comes first. Write emits the groups in acceptance
 * order, and warnings gather in warnings_ until Warnings or TakeWarnings frames them.
 */
#include "core/catalog/tbm_export.h"

#include <array>
#include <functional>
#include <iterator>
#include <utility>

#include "core/platform/decode_text.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "core/xstr/field_limits.h"
#include "core/xstr/mission_info.h"

namespace tarnex {

// Where a statement's translation comes from: the translated source's statement of the same
// index, or the table's entry of its number. Its warnings go into the source's.
struct TbmBuilder::Translator {
  // Returns true with the translation of the statement at index statement, or false when it has
  // none; it may append to the warnings it is given, which are the source's own.
  std::function<bool(std::size_t statement, const XstrStatement&, std::string& translation,
                     std::vector<Diagnostic>& warnings)>
      of;
};

void TbmBuilder::AddSource(const std::string& path, std::string_view name,
                           const TStringList& source, const XstrBlocks& blocks) {
  // With no translator a pack marks nothing translated, so this source's numbers only reach seen_
  // and count as untranslated.
  Accept(CollectWith(path, name, source, blocks, nullptr));
}

void TbmBuilder::AddSource(const std::string& path, std::string_view name,
                           const TStringList& source, const XstrBlocks& blocks,
                           const TranslatedSource& translated) {
  Accept(Collect(path, name, source, blocks, translated));
}

TbmSourceTexts TbmBuilder::Collect(const std::string& path, std::string_view name,
                                   const TStringList& source, const XstrBlocks& blocks,
                                   const TranslatedSource& translated) const {
  // The lambda indexes translated's statements by the source's index k, relying on the pairing
  // checked here.
  CheckPairing(path, source, blocks, translated);
  const Translator translator{[&](std::size_t k, const XstrStatement&, std::string& out,
                                  std::vector<Diagnostic>& warnings) {
    const XstrStatement& other = translated.blocks.statements[k];
    if (!other.textClosed) return false;
    std::size_t bad = 0;
    // An undecodable translation is warned at the translated file's line (xstr.line counts from 0)
    // and is treated as no translation.
    if (!DecodeText(conversion_, codePage_, StatementText(translated.lines, other), out, bad)) {
      warnings.push_back({Severity::Warning, translated.path, other.xstr.line + 1, 0,
                          std::string(Display(texts::TranslationDoesNotDecode))});
      return false;
    }
    return true;
  }};
  return CollectWith(path, name, source, blocks, &translator);
}

TbmSourceTexts TbmBuilder::Collect(const std::string& path, std::string_view name,
                                   const TStringList& source, const XstrBlocks& blocks,
                                   const TranslationOf& translation) const {
  const Translator translator{[&](std::size_t k, const XstrStatement&, std::string& out,
                                  std::vector<Diagnostic>&) { return translation(k, out); }};
  return CollectWith(path, name, source, blocks, &translator);
}

void TbmBuilder::AddSource(const std::string& path, std::string_view name,
                           const TStringList& source, const XstrBlocks& blocks,
                           const TbmSection& table, const std::string&) {
  const Translator translator{[&](std::size_t, const XstrStatement& statement, std::string& out,
                                  std::vector<Diagnostic>&) {
    // Looked up by number, not by index, so the table need not pair with the source; its text gets
    // LF breaks before CollectWith compares it with the decoded text.
    const TbmEntry* entry = table.Find(statement.number);
    if (entry == nullptr) return false;
    out = TbmTextWithLf(entry->text);
    return true;
  }};
  Accept(CollectWith(path, name, source, blocks, &translator));
}

TbmSourceTexts TbmBuilder::CollectWith(const std::string& path, std::string_view name,
                                       const TStringList& source, const XstrBlocks& blocks,
                                       const Translator* translator) const {
  TbmSourceTexts texts;
  texts.path = path;
  texts.name = name;
  const bool pack = texts_ == Texts::Translations;
  // Listed lines are looked for only in a pack's mission file with non-empty defaults; otherwise
  // the span is empty, no item is listed, and Accept never reaches WarnIfNotListed, which
  // dereferences defaults_.
  const LineSpan listed =
      pack && defaults_ != nullptr && !defaults_->entries.empty() && IsMissionFile(path)
          ? MissionInfoLines(source)
          : LineSpan{};
  // The pieces of each item in texts.bytes (its text, translation and field), viewed once all
  // are there. The field is a copy: the source's lines are not kept until Accept.
  struct Piece {
    std::size_t begin = 0, size = 0;
  };
  // Offsets rather than views, parallel to texts.items, because keep may reallocate texts.bytes
  // while items are still being added.
  std::vector<std::array<Piece, 3>> pieces;
  texts.items.reserve(blocks.statements.size());
  pieces.reserve(blocks.statements.size());
  const auto keep = [&texts](std::string_view piece) {
    const Piece at{texts.bytes.size(), piece.size()};
    texts.bytes.insert(texts.bytes.end(), piece.begin(), piece.end());
    return at;
  };
  std::string text;
  std::string translation;
  for (std::size_t k = 0; k < blocks.statements.size(); ++k) {
    const XstrStatement& statement = blocks.statements[k];
    if (!statement.hasText || !statement.textClosed) continue;
    // A missing or out-of-range number is only counted, and AllWarnings reports the total once;
    // the unclosed texts skipped above are not counted.
    if (!statement.HasNumber() || !IsTbmNumber(statement.number)) {
      ++texts.numberless;
      continue;
    }
    TbmSourceTexts::Item item;
    item.number = statement.number;
    item.line = statement.xstr.line + 1;
    item.listed = statement.kind == StatementKind::Xstr && listed.Holds(statement.xstr.line);
    const FieldLimit limit = LimitOf(source, statement);
    item.limit = limit.bytes;
    std::size_t bad = 0;
    // An undecodable text drops the item: it is neither counted as numberless nor seen by a pack.
    if (!DecodeText(conversion_, codePage_, StatementText(source, statement), text, bad)) {
      texts.warnings.push_back({Severity::Warning, path, item.line, 0,
                                std::string(Display(texts::TextDoesNotDecode))});
      continue;
    }
    std::array<Piece, 3> at{keep(text), Piece{}, keep(limit.field)};
    if (pack) {
      // A translation equal to the text counts as none, so it adds no entry and shows up in
      // Untranslated.
      item.translated = translator != nullptr &&
                        translator->of(k, statement, translation, texts.warnings) &&
                        translation != text;
      if (item.translated) at[1] = keep(translation);
    }
    texts.items.push_back(item);
    pieces.push_back(at);
  }
  // All pieces are in place, so the buffer no longer moves; moving texts out keeps the same vector
  // storage, and the views stay valid.
  const char* const bytes = texts.bytes.data();
  for (std::size_t i = 0; i < texts.items.size(); ++i) {
    TbmSourceTexts::Item& item = texts.items[i];
    const auto view = [bytes](Piece piece) {
      return piece.size == 0 ? std::string_view()
                             : std::string_view(bytes + piece.begin, piece.size);
    };
    item.text = view(pieces[i][0]);
    item.translation = view(pieces[i][1]);
    item.field = view(pieces[i][2]);
  }
  return texts;
}

void TbmBuilder::Accept(TbmSourceTexts source) {
  warnings_.insert(warnings_.end(), std::make_move_iterator(source.warnings.begin()),
                   std::make_move_iterator(source.warnings.end()));
  numberless_ += source.numberless;
  TbmGroup group;
  group.name = std::move(source.name);
  const bool pack = texts_ == Texts::Translations;
  for (TbmSourceTexts::Item& item : source.items) {
    const int number = item.number;
    // Checked before untranslated items are skipped, and against the source's text rather than the
    // translation, so every listed text is compared with its default entry.
    if (item.listed) WarnIfNotListed(source.path, item);
    if (pack) {
      // Every numbered item of a pack is recorded here, translated or not; Untranslated subtracts
      // those that reached first_.
      seen_.try_emplace(number);
      if (!item.translated) continue;
    }
    const std::string_view text = pack ? item.translation : item.text;
    const auto found = first_.find(number);
    if (found != first_.end()) {
      // Another occurrence: the same text is the same entry; another one is left out.
      First& first = found->second;
      // An equal text is the same entry and is dropped silently; a different one warns, counts in
      // twoWays_ and is left out.
      if (first.text != text) {
        // The message names the number's first occurrence alone: filled once for all of them.
        if (first.otherText.empty()) {
          first.otherText =
              Fill(Display(pack ? texts::TbmNumberTwoTranslations : texts::TbmNumberTwoTexts),
                   {std::to_string(number), first.path, std::to_string(first.line)});
        }
        warnings_.push_back({Severity::Warning, source.path, item.line, 0, first.otherText});
        ++twoWays_;
      }
      continue;
    }
    const TbmTextProblem problem = CheckTbmText(text);
    // A refused text is not stored in first_, so a later occurrence of the same number can still
    // become its written entry.
    if (problem != TbmTextProblem::None) {
      warnings_.push_back(
          {Severity::Warning, source.path, item.line, 0, TbmTextProblemMessage(problem, text)});
      continue;
    }
    // A pack's translation is read in UTF-8, whose bytes are what the engine counts.
    const std::size_t bytes = EngineBytes(text);
    // Only a warning: the entry is still written. A limit of 0 means none is known, and Sources
    // mode never checks.
    if (pack && item.limit != 0 && bytes > item.limit) {
      warnings_.push_back({Severity::Warning, source.path, item.line, 0,
                           Fill(Display(texts::OverFieldLimit),
                                {item.field, std::to_string(item.limit), std::to_string(bytes)})});
    }
    first_.emplace(number, First{source.path, item.line, std::string(text), {}});
    group.entries.push_back({number, std::string(text)});
  }
  // Kept even when empty; Write skips empty groups, so such a source gets no group heading.
  groups_.push_back(std::move(group));
}

void TbmBuilder::WarnIfNotListed(const std::string& path, const TbmSourceTexts::Item& item) {
  // Reached only for items that CollectWith marked listed, which needs defaults_ set; it must
  // still be set when Accept runs.
  const auto found = defaults_->entries.find(item.number);
  if (found == defaults_->entries.end()) return;
  const TbmDefaults::Entry& entry = found->second;
  if (entry.text == TbmTextWithLf(item.text)) return;
  warnings_.push_back({Severity::Warning, path, item.line, 0,
                       Fill(Display(texts::TbmDefaultDiffers),
                            {std::to_string(item.number), entry.path, std::to_string(entry.line),
                             ExtractFileName(path)})});
}

std::string TbmBuilder::Write(std::string_view section) const {
  std::string out;
  AppendTbmSectionStart(out, section);
  for (const TbmGroup& group : groups_) {
    if (group.entries.empty()) continue;
    AppendTbmGroupStart(out, group.name);
    for (const TbmOutEntry& entry : group.entries) AppendTbmEntry(out, entry.number, entry.text);
  }
  AppendTbmSectionEnd(out);
  return out;
}

std::vector<Diagnostic> TbmBuilder::Warnings() const { return AllWarnings(warnings_); }

std::vector<Diagnostic> TbmBuilder::TakeWarnings() {
  // Cleared after the move so the builder holds a known empty vector; numberless_ is reset so the
  // count is not reported twice.
  std::vector<Diagnostic> all = AllWarnings(std::move(warnings_));
  warnings_.clear();
  numberless_ = 0;
  return all;
}

std::vector<Diagnostic> TbmBuilder::AllWarnings(std::vector<Diagnostic> own) const {
  if (defaults_ != nullptr && !defaults_->warnings.empty()) {
    own.insert(own.begin(), defaults_->warnings.begin(), defaults_->warnings.end());
  }
  if (numberless_ > 0) {
    own.push_back({Severity::Warning, {}, 0, 0,
                   Fill(Display(texts::TbmWithoutNumber), {std::to_string(numberless_)})});
  }
  return own;
}

std::size_t TbmBuilder::EntryCount() const { return first_.size(); }

std::size_t TbmBuilder::Untranslated() const {
  // In a pack every number of first_ went into seen_ first, so this cannot underflow: 10 numbers
  // met and 7 written gives 3.
  return texts_ == Texts::Translations ? seen_.size() - first_.size() : 0;
}

std::string WriteDefaultTable(const std::vector<TbmSource>& sources, int codePage,
                              TextConversion& conversion, std::vector<Diagnostic>& warnings) {
  TbmBuilder builder(TbmBuilder::Texts::Sources, codePage, conversion);
  for (const TbmSource& source : sources) {
    builder.AddSource(source.path, source.name, source.lines, source.blocks);
  }
  warnings = builder.TakeWarnings();
  return builder.Write("default");
}

}  // namespace tarnex
