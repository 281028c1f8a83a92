/*
 * Builds the replacements that a translation catalog gives one source's statements, along with the
 * problems and counts that go with them. CatalogIndex maps each usable entry's msgid to its index.
 * The CatalogReader constructor walks the statements in source order, looks each decoded text up,
 * and hands the first statement of each translated entry to Translate, which checks the
 * translation, encodes it and cuts it into one replacement. Later statements of the same entry
 * repeat that replacement, and entryOf_ grows beside the replacements so that ProblemIn can map an
 * encoded byte back to its catalog place. CountMatched and UnusedEntries work from the matched
 * marks alone.
 */
#include "core/write_back/catalog_reader.h"

#include <algorithm>
#include <unordered_map>

#include "core/catalog/catalog_export.h"
#include "core/platform/platform.h"
#include "core/platform/text_conversion.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

// Tab and newline are allowed in a translation; every other byte below 0x20, and 0x7F, counts as a
// control character.
bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F;
}

// Only these entries are indexed, so an obsolete entry, one with a msgctxt or one with an empty
// msgid never matches a statement.
bool Used(const PoMessage& message) {
  return !message.obsolete && !message.context && !message.id.empty();
}

// The file is left empty, and the line and column come straight from the catalog place.
Diagnostic Problem(bool error, PoPlace place, const SystemText& text) {
  return {error ? Severity::Error : Severity::Warning, {}, place.line, place.column,
          std::string(Display(text))};
}

}  // namespace

CatalogIndex::CatalogIndex(const PoCatalog& catalog) : catalog_(catalog) {
  byId_.Reserve(catalog.messages.size());
  for (std::size_t i = 0; i < catalog.messages.size(); ++i) {
    const std::string& id = catalog.messages[i].id;
    if (!Used(catalog.messages[i])) continue;
    // The predicate compares the full msgid, so entries whose msgids share a hash are told apart.
    byId_.Insert(TextIndex::Hash(id), i, [&](std::size_t k) { return catalog.messages[k].id == id; });
  }
}

const PoMessage* CatalogIndex::Find(std::string_view id) const {
  const std::size_t k =
      byId_.Find(TextIndex::Hash(id), [&](std::size_t i) { return catalog_.messages[i].id == id; });
  return k == TextIndex::kNone ? nullptr : &catalog_.messages[k];
}

struct CatalogReader::Translation {
  // Stays kNone when Translate found an error, so the entry's later statements get no replacement
  // either.
  std::size_t replacement = kNone;
  // The first statement is counted when the Translation is made; each later one adds one.
  std::uint32_t places = 1;
  std::vector<Diagnostic> problems;

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
};

CatalogReader::CatalogReader(const CatalogIndex& index, const TStringList& source,
                             const XstrBlocks& blocks, int codePage, TextConversion& conversion,
                             bool useFuzzy, bool warnUnmatched)
    : codePage_(codePage),
      conversion_(conversion),
      matched_(index.Catalog().messages.size(), false) {
  const PoCatalog& catalog = index.Catalog();
  std::vector<Translation> translations;                      // in the order of first use
  std::unordered_map<std::size_t, std::size_t> translationOf;  // by entry
  // Reused for each statement's decoded text, so its buffer is allocated once.
  std::string id;
  // Every statement whatever its kind, in the order of the source, which the merge takes its
  // replacements in.
  ForEachStatementInOrder(blocks, [&](std::uint32_t s) {
    const XstrStatement& statement = blocks.statements[s];
    if (!statement.hasText) return;
    // Counted before the checks below, so unclosed, empty and unmatched texts still count toward
    // Texts().
    ++texts_;
    if (!statement.textClosed) return;
    const std::string_view text = StatementText(source, statement);
    std::size_t bad = 0;
    // A text that is empty or does not decode from the source's code page keeps its source bytes.
    if (text.empty() || !DecodeText(conversion, codePage, text, id, bad)) return;
    const PoMessage* message = index.Find(id);
    if (message == nullptr) return;
    const auto entry = static_cast<std::size_t>(message - catalog.messages.data());
    // Marked before the translation checks, so an untranslated, fuzzy or unchanged entry still
    // counts as used, and CountMatched sorts it.
    matched_[entry] = true;
    const bool translated = !message->str.empty() && !message->str[0].empty();
    if (!translated || (message->Fuzzy() && !useFuzzy) || message->str[0] == message->id) return;
    // Gives the entry the slot its Translation will take; first is false when an earlier statement
    // already translated it.
    const auto [at, first] = translationOf.try_emplace(entry, translations.size());
    if (first) {
      translations.push_back(Translate(*message, s));
      return;
    }
    Translation& translation = translations[at->second];
    ++translation.places;
    // After a failed first translation, later statements stay unchanged, but they still raise the
    // count that the problems report.
    if (translation.replacement != Translation::kNone) {
      RepeatReplacement(s, translation.replacement);
      // Keeps entryOf_ one to one with the replacements, as ProblemIn indexes it.
      entryOf_.push_back(message);
    }
  });
  // Problems are added only now, when each entry's places is final: with places 3, each message
  // gets the count appended once.
  for (Translation& translation : translations) {
    for (Diagnostic& problem : translation.problems) {
      problem.message = WithPlaces(std::move(problem.message), translation.places);
      Add(std::move(problem));
    }
  }
  counts_ = CountMatched(catalog, matched_);
  if (!warnUnmatched) return;
  // Warns about each entry that no statement matched and each entry that has a msgctxt.
  for (Diagnostic& problem : UnusedEntries(catalog, matched_)) Add(std::move(problem));
}

CatalogReader::Translation CatalogReader::Translate(const PoMessage& message,
                                                    std::uint32_t statement) {
  Translation translation;
  const std::string& str = message.str[0];
  for (std::size_t i = 0; i < str.size(); ++i) {
    // A control character that also appears in the msgid is accepted; the first other one stops
    // the translation with an error at its place.
    if (IsControl(str[i]) && message.id.find(str[i]) == std::string::npos) {
      translation.problems.push_back(Problem(true, PlaceOf(message, i), texts::ControlCharacter));
      return translation;
    }
  }
  // Both front and back have a byte, because the caller skips empty translations and the index
  // holds no empty msgid.
  const bool leading = str.front() == '\n';
  const bool trailing = str.back() == '\n';
  // A translation that adds or drops a leading or trailing line break only draws a warning; it is
  // still applied.
  if (leading != (message.id.front() == '\n') || trailing != (message.id.back() == '\n')) {
    translation.problems.push_back(Problem(false, message.strPlace, texts::NewlineMismatch));
  }
  // The whole translation at once: a line break is the byte 0x0A in every encoding a source
  // can have, never part of another character, so the encoded text is cut at its line breaks.
  // Text that needs no conversion is viewed where it stands in the catalog.
  std::string_view encoded = str;
  if (codePage_ != kCodePageUtf8 && !IsAscii(str)) {
    // A deque keeps earlier converted strings in place as it grows, so the lines that view them
    // stay valid.
    std::string& converted = encoded_.emplace_back();
    std::size_t bad = 0;
    if (!conversion_.FromUtf8(codePage_, str, converted, bad)) {
      translation.problems.push_back(
          Problem(true, PlaceOf(message, bad), texts::CharacterNotInEncoding));
      // Removed again, so encoded_ holds only texts that replacements view.
      encoded_.pop_back();
      return translation;
    }
    encoded = converted;
  }
  const PoPlace place = PlaceOf(message, 0);
  // This is the index that BeginReplacement gives next, and later statements of the entry repeat
  // it.
  translation.replacement = Replacements().size();
  // Catalog places count from 1; replacements count lines and offsets from 0.
  BeginReplacement(statement, place.line - 1, static_cast<std::size_t>(place.column - 1));
  entryOf_.push_back(&message);
  std::size_t start = 0;
  for (;;) {
    // For the last line, find gives npos, which min turns into the text's end; for example,
    // "ab\ncd\n" gives "ab", "cd" and a last empty line.
    const std::size_t end = std::min(encoded.find('\n', start), encoded.size());
    AddLine(encoded.substr(start, end - start));
    if (end == encoded.size()) break;
    start = end + 1;
  }
  return translation;
}

Diagnostic CatalogReader::ProblemIn(bool error, std::size_t replacement, std::uint32_t k,
                                    std::size_t offset, std::string message) const {
  const Replacement& r = Replacements()[replacement];
  const PoMessage& entry = *entryOf_[replacement];
  // The offset in the whole encoded translation: its lines are cut at its line breaks.
  std::size_t encodedOffset = offset;
  // Each earlier line adds its length plus its cut line break; for example, lines "ab" and "cd"
  // with k 1 and offset 1 give 2 + 1 + 1 = 4.
  for (std::uint32_t j = 0; j < k; ++j) encodedOffset += Line(r, j).size() + 1;
  // A converted translation is walked character by character until its encoded form reaches
  // the offset; one viewed as it stands has the catalog string's own offsets.
  const std::string& str = entry.str[0];
  std::size_t strOffset = encodedOffset;
  if (codePage_ != kCodePageUtf8 && !IsAscii(str)) {
    std::string piece;
    std::size_t encodedAt = 0;
    std::size_t bad = 0;
    strOffset = 0;
    // Converts one UTF-8 sequence at a time and adds its encoded size until that reaches the
    // offset. The length is clipped so a truncated sequence at the end stays inside str, and a
    // piece that does not convert ends the walk where it stands.
    while (strOffset < str.size() && encodedAt < encodedOffset) {
      const std::size_t length = std::min(
          Utf8SequenceLength(static_cast<unsigned char>(str[strOffset])), str.size() - strOffset);
      if (!conversion_.FromUtf8(codePage_, std::string_view(str).substr(strOffset, length), piece,
                                bad)) {
        break;
      }
      encodedAt += piece.size();
      strOffset += length;
    }
  }
  PoPlace place = PlaceOf(entry, strOffset);
  // A '"' stands in a catalog's string as \": the column names the '"' itself, the byte that
  // would end the source's text, not its backslash.
  if (strOffset < str.size() && str[strOffset] == '"') ++place.column;
  return {error ? Severity::Error : Severity::Warning, {}, place.line, place.column,
          std::move(message)};
}

// The line is ignored: the column is the byte offset counted from 1.
int CatalogReader::Column(int, std::size_t offset) const { return static_cast<int>(offset) + 1; }

TranslationCounts CountMatched(const PoCatalog& catalog, const std::vector<bool>& matched) {
  TranslationCounts counts;
  for (std::size_t k = 0; k < catalog.messages.size(); ++k) {
    if (!matched[k]) continue;
    const PoMessage& message = catalog.messages[k];
    // A fuzzy entry is counted as fuzzy whatever useFuzzy was, and a translation equal to its
    // msgid counts as translated.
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

std::vector<Diagnostic> UnusedEntries(const PoCatalog& catalog,
                                      const std::vector<bool>& matched) {
  std::vector<Diagnostic> problems;
  for (std::size_t k = 0; k < catalog.messages.size(); ++k) {
    const PoMessage& message = catalog.messages[k];
    if (message.obsolete || message.id.empty()) continue;
    // An entry with a msgctxt is never indexed, so it is warned about even when its msgid appears
    // in the source.
    if (message.context) {
      problems.push_back(Problem(false, message.place, texts::ContextNotUsed));
    } else if (!matched[k]) {
      problems.push_back(Problem(false, message.place, texts::NotInSource));
    }
  }
  return problems;
}

}  // namespace tarnex
