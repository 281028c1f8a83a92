#include "core/catalog/tbm_export.h"

#include <functional>

#include "core/platform/decode_text.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"

namespace tarnex {

// Where a statement's translation comes from: the translated source's statement of the same
// index, or the table's entry of its number.
struct TbmBuilder::Translator {
  std::function<bool(std::size_t statement, const XstrStatement&, std::string& translation)> of;
};

void TbmBuilder::AddSource(const std::string& path, std::string_view name,
                           const TStringList& source, const XstrBlocks& blocks) {
  Add(path, name, source, blocks, nullptr);
}

void TbmBuilder::AddSource(const std::string& path, std::string_view name,
                           const TStringList& source, const XstrBlocks& blocks,
                           const TranslatedSource& translated) {
  CheckPairing(path, source, blocks, translated);
  const Translator translator{[&](std::size_t k, const XstrStatement&, std::string& out) {
    const XstrStatement& other = translated.blocks.statements[k];
    if (!other.textClosed) return false;
    std::size_t bad = 0;
    if (!DecodeText(conversion_, codePage_, StatementText(translated.lines, other), out, bad)) {
      warnings_.push_back({Severity::Warning, translated.path, other.xstr.line + 1, 0,
                           std::string(Display(texts::TranslationDoesNotDecode))});
      return false;
    }
    return true;
  }};
  Add(path, name, source, blocks, &translator);
}

void TbmBuilder::AddSource(const std::string& path, std::string_view name,
                           const TStringList& source, const XstrBlocks& blocks,
                           const TbmSection& table, const std::string&) {
  const Translator translator{[&](std::size_t, const XstrStatement& statement, std::string& out) {
    const TbmEntry* entry = table.Find(statement.number);
    if (entry == nullptr) return false;
    out = TbmTextWithLf(entry->text);
    return true;
  }};
  Add(path, name, source, blocks, &translator);
}

void TbmBuilder::Add(const std::string& path, std::string_view name, const TStringList& source,
                     const XstrBlocks& blocks, const Translator* translator) {
  TbmGroup group;
  group.name = name;
  const bool pack = texts_ == Texts::Translations;
  for (std::size_t k = 0; k < blocks.statements.size(); ++k) {
    const XstrStatement& statement = blocks.statements[k];
    if (!statement.hasText || !statement.textClosed) continue;
    if (!statement.HasNumber() || !IsTbmNumber(statement.number)) {
      ++numberless_;
      continue;
    }
    const int line = statement.xstr.line + 1;
    std::size_t bad = 0;
    if (!DecodeText(conversion_, codePage_, StatementText(source, statement), decoded_, bad)) {
      warnings_.push_back({Severity::Warning, path, line, 0,
                           std::string(Display(texts::TextDoesNotDecode))});
      continue;
    }
    const int number = statement.number;
    if (pack) {
      seen_.try_emplace(number);
      const bool translated = translator != nullptr && translator->of(k, statement, translation_) &&
                              translation_ != decoded_;
      if (!translated) continue;
    }
    const std::string& text = pack ? translation_ : decoded_;
    const auto found = first_.find(number);
    if (found != first_.end()) {
      // Another occurrence: the same text is the same entry; another one is left out.
      const First& first = found->second;
      if (first.text != text) {
        warnings_.push_back(
            {Severity::Warning, path, line, 0,
             Fill(Display(pack ? texts::TbmNumberTwoTranslations : texts::TbmNumberTwoTexts),
                  {std::to_string(number), first.path, std::to_string(first.line)})});
        ++twoWays_;
      }
      continue;
    }
    const TbmTextProblem problem = CheckTbmText(text);
    if (problem != TbmTextProblem::None) {
      warnings_.push_back({Severity::Warning, path, line, 0, TbmTextProblemMessage(problem, text)});
      continue;
    }
    first_.emplace(number, First{path, line, text});
    group.entries.push_back({number, text});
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
