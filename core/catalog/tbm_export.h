#pragma once
// The translation table of sources (tbm_writer.h): the #default table, an entry per number of
// the texts as the sources have them, the mod's template; or a language's section, an entry per
// number whose text has a translation (from translated versions of the sources or from a table
// of the language), the language pack.
//
// Numbers are keys: a statement counts when it has a number from 0 to kTbmMaxNumber, of any
// kind (an XSTR or a sexp). The first occurrence of a number decides its place and its text;
// the entries come in that order, after a "; NAME" comment for each source. What cannot be in
// the table is a warning: a text that does not decode or that CheckTbmText refuses (left
// out), a number that stands for two texts (or, in a pack, two translations: the first is
// written), and, once for the batch, the statements without such a number.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/catalog/catalog_export.h"
#include "core/catalog/tbm_defaults.h"
#include "core/catalog/tbm_reader.h"
#include "core/catalog/tbm_writer.h"
#include "core/platform/text_conversion.h"
#include "core/text/diagnostic.h"
#include "core/text/string_list.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

// A source's numbered texts as a TbmBuilder collects them, before they meet the batch's others.
// The items' texts are views into bytes, which the whole collects (one buffer for a source's
// hundreds of texts, not a string each): it moves, and is not copied.
struct TbmSourceTexts {
  struct Item {
    int number = 0;
    int line = 0;                  // of its statement, from 1
    std::string_view text;         // the source's text, decoded
    bool translated = false;       // (a pack) it has a translation other than its text ...
    std::string_view translation;  // ... this one (empty when not translated)
    std::string_view field;        // the field the engine reads the text into, and ...
    std::uint32_t limit = 0;       // ... the bytes it keeps of it (0: no limit is known)
    bool listed = false;           // a mission's listed text (mission_info.h)
  };
  std::string path;
  std::string name;
  std::vector<Item> items;
  std::vector<Diagnostic> warnings;  // the texts that do not decode
  std::size_t numberless = 0;
  std::vector<char> bytes;  // what the items view

  TbmSourceTexts() = default;
  TbmSourceTexts(TbmSourceTexts&&) = default;
  TbmSourceTexts& operator=(TbmSourceTexts&&) = default;
  TbmSourceTexts(const TbmSourceTexts&) = delete;
  TbmSourceTexts& operator=(const TbmSourceTexts&) = delete;
};

class TbmBuilder {
 public:
  enum class Texts {
    Sources,       // the #default table: each number's text
    Translations,  // a language's section: each number's translation, untranslated left out
  };

  // codePage: the sources' encoding (kCodePageUtf8 or the code page in force), which
  // conversion decodes.
  TbmBuilder(Texts texts, int codePage, TextConversion& conversion)
      : texts_(texts), codePage_(codePage), conversion_(conversion) {}

  // Adds a source's numbered statements, found in blocks; name is its name as the comment
  // gives it (UTF-8), path its path for warnings. Without translations a pack gets nothing
  // from it.
  void AddSource(const std::string& path, std::string_view name, const TStringList& source,
                 const XstrBlocks& blocks);
  // The same, the translations being the texts of translated, which must pair with source
  // (CheckPairing).
  void AddSource(const std::string& path, std::string_view name, const TStringList& source,
                 const XstrBlocks& blocks, const TranslatedSource& translated);
  // The same, each statement's translation being the entry of its number in table (read from
  // tablePath) when that differs from its text.
  void AddSource(const std::string& path, std::string_view name, const TStringList& source,
                 const XstrBlocks& blocks, const TbmSection& table, const std::string& tablePath);

  // The two steps of AddSource with a translated source, for a batch that collects its sources
  // on several threads (Collect is const) and adds them in their order.
  TbmSourceTexts Collect(const std::string& path, std::string_view name, const TStringList& source,
                         const XstrBlocks& blocks, const TranslatedSource& translated) const;
  // The same, for a batch that holds each statement's new text rather than a translated
  // source: translation(k, out) sets out to the k-th statement's translation as DecodeText gives
  // it, or returns false when the statement keeps its text.
  using TranslationOf = std::function<bool(std::size_t statement, std::string& out)>;
  TbmSourceTexts Collect(const std::string& path, std::string_view name, const TStringList& source,
                         const XstrBlocks& blocks, const TranslationOf& translation) const;
  void Accept(TbmSourceTexts texts);

  // For a pack: the #default entries that the game reads beside it. A mission's listed text
  // whose number has another text there is a warning, at the text, naming the mission; defaults
  // must outlive the builder's Accept calls.
  void CheckListedTexts(const TbmDefaults* defaults) { defaults_ = defaults; }

  // The table of section ("default", "Japanese"), which must pass IsTbmSectionName.
  std::string Write(std::string_view section) const;
  // The warnings so far (those of the #default tables read beside a pack first), and the one
  // that counts the statements without a number last.
  std::vector<Diagnostic> Warnings() const;
  // The same, moved out of the builder rather than copied (a batch of many sources warns
  // hundreds of thousands of times; the #default tables' warnings are copied), for a caller
  // that asks once: the builder holds none after.
  std::vector<Diagnostic> TakeWarnings();

  std::size_t EntryCount() const;      // entries the table holds
  std::size_t Untranslated() const;  // numbers of a pack left out (no translation, or refused)
  std::size_t TwoWays() const { return twoWays_; }  // occurrences left out for another text

 private:
  struct First {
    std::string path;
    int line = 0;
    std::string text;  // the text written: the source's, decoded, or its translation
    std::string otherText;  // the warning of an occurrence with another text, once made
  };
  // The translation of the k-th statement (false: none).
  struct Translator;
  void WarnIfNotListed(const std::string& path, const TbmSourceTexts::Item& item);
  // own, after the warnings of the #default tables read beside a pack and before the one that
  // counts the statements without a number.
  std::vector<Diagnostic> AllWarnings(std::vector<Diagnostic> own) const;
  TbmSourceTexts CollectWith(const std::string& path, std::string_view name,
                             const TStringList& source, const XstrBlocks& blocks,
                             const Translator* translator) const;

  Texts texts_;
  int codePage_;
  TextConversion& conversion_;
  std::vector<TbmGroup> groups_;
  std::unordered_map<int, First> first_;  // by number: its first occurrence that was written
  std::unordered_map<int, bool> seen_;    // the numbers a pack met
  std::vector<Diagnostic> warnings_;
  const TbmDefaults* defaults_ = nullptr;
  std::size_t numberless_ = 0;
  std::size_t twoWays_ = 0;
};

// The #default table of the sources: their entries as TbmBuilder(Texts::Sources) gives them,
// the bytes to write, its warnings into warnings.
struct TbmSource {
  std::string path;   // for warnings
  std::string name;   // for the "; NAME" comment, UTF-8
  const TStringList& lines;
  const XstrBlocks& blocks;
};
std::string WriteDefaultTable(const std::vector<TbmSource>& sources, int codePage,
                              TextConversion& conversion, std::vector<Diagnostic>& warnings);

}  // namespace tarnex
