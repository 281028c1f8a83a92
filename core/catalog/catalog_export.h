#pragma once
// The catalog entries of sources: one entry per distinct text, in the order of its first
// occurrence, its id the text decoded into UTF-8 with each line break as "\n", a reference
// "NAME:LINE" for each line on which the text's XSTR stands and an extracted comment for each
// occurrence ("$Name: XSTR 1": what stands before XSTR on its line, and the statement's number).

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/catalog/po_file.h"
#include "core/text/string_list.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

enum class CatalogFormat { Po, Pot };

// The name of a source's catalog: "Mission1.fs2" gives "Mission1.fs2.po" (or ".pot").
std::string CatalogFileName(std::string_view sourceFileName, CatalogFormat format = CatalogFormat::Po);

// A text the catalog leaves out because it does not decode.
struct CatalogWarning {
  std::string source;  // the source's path, as given
  int line = 0;        // from 1
  std::string message;
};

// A translated version of a source, whose texts become the translations of its entries.
struct TranslatedSource {
  std::string path;
  const TStringList& lines;
  const XstrBlocks& blocks;
};

class CatalogBuilder {
 public:
  // codePage: the sources' encoding (kCodePageUtf8, or the code page in force).
  explicit CatalogBuilder(int codePage) : codePage_(codePage) {}

  // Adds the texts of a source, found in blocks; referenceName is its name as the references
  // give it (UTF-8), path its path for warnings. Empty texts, texts that no '"' closes and texts
  // that do not decode are left out, the last with a warning.
  void AddSource(const std::string& path, std::string_view referenceName, const TStringList& source,
                 const XstrBlocks& blocks);
  // The same, with the translations taken from translated, which must have the same
  // statements in the same order and the same bytes outside their texts (else
  // ETranslationMismatch naming both files and lines). A translated text that does not decode
  // gives no translation, with a warning; one equal to its original gives none; a text
  // translated two ways keeps the first translation, with a warning naming both places.
  void AddSource(const std::string& path, std::string_view referenceName, const TStringList& source,
                 const XstrBlocks& blocks, const TranslatedSource& translated);

  const std::vector<PoMessage>& Messages() const { return messages_; }
  std::vector<PoMessage>& Messages() { return messages_; }
  const std::vector<CatalogWarning>& Warnings() const { return warnings_; }

 private:
  int codePage_;
  std::vector<PoMessage> messages_;
  std::unordered_map<std::string, std::size_t> byId_;
  std::vector<CatalogWarning> warnings_;
  struct Translation {
    std::string path;
    int line = 0;
  };
  void Add(const std::string& path, std::string_view referenceName, const TStringList& source,
           const XstrBlocks& blocks, const TranslatedSource* translated);

  std::string decoded_;  // kept from text to text
  std::string translation_;
  std::unordered_map<std::size_t, Translation> translatedAt_;  // by entry: where its translation came from
};

// Throws ETranslationMismatch unless translated pairs with source (see AddSource).
void CheckPairing(const std::string& path, const TStringList& source, const XstrBlocks& blocks,
                  const TranslatedSource& translated);

// The text of a closed statement as it stands in source, with the source's line breaks.
std::string_view StatementText(const TStringList& source, const XstrStatement& statement);

// Decodes text from codePage into UTF-8 with every line break (CR LF, LF, a lone CR) as "\n".
// False, with bad the offset of the first byte that is no character, when it does not decode.
bool DecodeText(int codePage, std::string_view text, std::string& out, std::size_t& bad);

}  // namespace tarnex
