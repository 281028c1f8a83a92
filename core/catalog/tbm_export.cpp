#include "core/catalog/tbm_export.h"

#include <functional>
#include <iterator>
#include <utility>

#include "core/platform/decode_text.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "core/xstr/field_limits.h"

namespace tarnex {

// Where a statement's translation comes from: the translated source's statement of the same
// index, or the table's entry of its number. Its warnings go into the source's.
struct TbmBuilder::Translator {
  std::function<bool(std::size_t statement, const XstrStatement&, std::string& translation,
                     std::vector<Diagnostic>& warnings)>
      of;
};

void TbmBuilder::AddSource(const std::string& path, std::string_view name,
                           const TStringList& source, const XstrBlocks& blocks) {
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
  CheckPairing(path, source, blocks, translated);
  const Translator translator{[&](std::size_t k, const XstrStatement&, std::string& out,
                                  std::vector<Diagnostic>& warnings) {
    const XstrStatement& other = translated.blocks.statements[k];
    if (!other.textClosed) return false;
    std::size_t bad = 0;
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
  for (std::size_t k = 0; k < blocks.statements.size(); ++k) {
    const XstrStatement& statement = blocks.statements[k];
    if (!statement.hasText || !statement.textClosed) continue;
    if (!statement.HasNumber() || !IsTbmNumber(statement.number)) {
      ++texts.numberless;
      continue;
    }
    TbmSourceTexts::Item item;
    item.number = statement.number;
    item.line = statement.xstr.line + 1;
    const FieldLimit limit = LimitOf(source, statement);
    item.field = limit.field;  // a copy: the source's lines are not kept until Accept
    item.limit = limit.bytes;
    std::size_t bad = 0;
    if (!DecodeText(conversion_, codePage_, StatementText(source, statement), item.text, bad)) {
      texts.warnings.push_back({Severity::Warning, path, item.line, 0,
                                std::string(Display(texts::TextDoesNotDecode))});
      continue;
    }
    if (pack) {
      item.translated = translator != nullptr &&
                        translator->of(k, statement, item.translation, texts.warnings) &&
                        item.translation != item.text;
    }
    texts.items.push_back(std::move(item));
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
    if (pack) {
      seen_.try_emplace(number);
      if (!item.translated) continue;
    }
    std::string& text = pack ? item.translation : item.text;
    const auto found = first_.find(number);
    if (found != first_.end()) {
      // Another occurrence: the same text is the same entry; another one is left out.
      const First& first = found->second;
      if (first.text != text) {
        warnings_.push_back(
            {Severity::Warning, source.path, item.line, 0,
             Fill(Display(pack ? texts::TbmNumberTwoTranslations : texts::TbmNumberTwoTexts),
                  {std::to_string(number), first.path, std::to_string(first.line)})});
        ++twoWays_;
      }
      continue;
    }
    const TbmTextProblem problem = CheckTbmText(text);
    if (problem != TbmTextProblem::None) {
      warnings_.push_back(
          {Severity::Warning, source.path, item.line, 0, TbmTextProblemMessage(problem, text)});
      continue;
    }
    // A pack's translation is read in UTF-8, whose bytes are what the engine counts.
    const std::size_t bytes = EngineBytes(text);
    if (pack && item.limit != 0 && bytes > item.limit) {
      warnings_.push_back({Severity::Warning, source.path, item.line, 0,
                           Fill(Display(texts::OverFieldLimit),
                                {item.field, std::to_string(item.limit), std::to_string(bytes)})});
    }
    first_.emplace(number, First{source.path, item.line, text});
    group.entries.push_back({number, std::move(text)});
  }
  groups_.push_back(std::move(group));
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

std::vector<Diagnostic> TbmBuilder::Warnings() const {
  std::vector<Diagnostic> all = warnings_;
  if (numberless_ > 0) {
    all.push_back({Severity::Warning, {}, 0, 0,
                   Fill(Display(texts::TbmWithoutNumber), {std::to_string(numberless_)})});
  }
  return all;
}

std::size_t TbmBuilder::EntryCount() const { return first_.size(); }

std::size_t TbmBuilder::Untranslated() const {
  return texts_ == Texts::Translations ? seen_.size() - first_.size() : 0;
}

std::string WriteDefaultTable(const std::vector<TbmSource>& sources, int codePage,
                              TextConversion& conversion, std::vector<Diagnostic>& warnings) {
  TbmBuilder builder(TbmBuilder::Texts::Sources, codePage, conversion);
  for (const TbmSource& source : sources) {
    builder.AddSource(source.path, source.name, source.lines, source.blocks);
  }
  warnings = builder.Warnings();
  return builder.Write("default");
}

}  // namespace tarnex
