// Fuzz target of the translation catalogs: a catalog of any bytes, or one that WritePoCatalog
// wrote for a random source and that was then damaged, never crashes the reader or the
// write-back, and a catalog with errors (or a write-back that refuses) writes nothing. For
// random translations of a random source, the merged file is the source with each translated
// text in place of its own, as this target builds it itself, and its catalog has the
// translations for msgids; untranslated entries and translations equal to their msgid give the
// source byte for byte. Any difference aborts the run.
//
// Input: one byte of settings, then the bytes that drive the choices (a pseudo-random stream
// seeded from the input takes over where they end).
//   bits 0-1  0: the rest is the catalog, for the source that the settings byte seeds;
//             1: translations written back and the merged file exported again;
//             2, 3: as 1, the catalog then damaged one to three times
//   bit 2     one catalog for the batch (--catalog) instead of the source's own
//   bit 3     fuzzy translations taken (--use-fuzzy)
// With CATALOG_FUZZ_SEED set, an input of mode 0 prints its source's catalog with random
// translations instead, for the seed corpus.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/forms/po_form.h"
#include "core/catalog/catalog_export.h"
#include "core/catalog/po_header.h"
#include "core/catalog/po_reader.h"
#include "core/catalog/po_writer.h"
#include "core/platform/text_conversion.h"
#include "core/text/errors.h"
#include "core/write_back/write_back_batch.h"
#include "core/xstr/xstr_blocks.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/input_stream.h"
#include "fuzz/memory_platform.h"
#include "fuzz/silent_ui.h"

namespace {

using tarnex::CodePage;
using tarnex::fuzz::Check;

constexpr const char* kSource = "/src/m.fs2";
constexpr const char* kOwnCatalog = "/out/m.fs2.po";
constexpr const char* kBatchCatalog = "/out/all.po";
constexpr const char* kMerged = "/merged/m.fs2";

// A draw below a bound over 256 takes two bytes.
struct Stream : tarnex::fuzz::InputStream {
  Stream(const std::uint8_t* data, std::size_t size) : InputStream(data, size, 2) {}
};

// A character of code page 932: its bytes and its UTF-8 form.
struct Char {
  std::string cp932;
  std::string utf8;
};

// The characters sources are made of (every form code page 932 has, both forms of the NEC and
// IBM characters included) and those translations are made of (each in the one form that its
// UTF-8 encodes into).
struct Characters {
  std::vector<Char> source;
  std::vector<Char> translation;
  Characters() {
    tarnex::TextConversion& conversion = tarnex::NativePlatform().Conversion();
    for (int c = 0x20; c < 0x7F; ++c) {
      if (c == '"') continue;
      const std::string one(1, static_cast<char>(c));
      source.push_back({one, one});
      translation.push_back({one, one});
    }
    std::set<std::string> seen;
    const auto add = [&](const std::string& bytes) {
      std::string utf8;
      std::string back;
      std::string again;
      std::size_t bad = 0;
      if (!conversion.ToUtf8(tarnex::kCodePageCp932, bytes, utf8, bad)) return;
      source.push_back({bytes, utf8});
      if (!conversion.FromUtf8(tarnex::kCodePageCp932, utf8, back, bad)) return;
      if (!conversion.ToUtf8(tarnex::kCodePageCp932, back, again, bad) || again != utf8) return;
      if (seen.insert(utf8).second) translation.push_back({back, utf8});
    };
    for (int c = 0xA1; c <= 0xDF; ++c) add(std::string(1, static_cast<char>(c)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (lead > 0x9F && lead < 0xE0) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        add(std::string{static_cast<char>(lead), static_cast<char>(trail)});
      }
    }
  }
};

const Characters& Table() {
  static const Characters table;
  return table;
}

// A character: ASCII half the time, else any of the table.
const Char& Pick(const std::vector<Char>& from, Stream& stream) {
  constexpr std::size_t kAscii = 0x7F - 0x20 - 1;
  if (stream.OneIn(2)) return from[stream.Below(kAscii)];
  return from[stream.Below(from.size())];
}

// Text as lines: line k, then breaks[k] before line k + 1.
struct Lines {
  std::vector<Char> lines;  // each line's bytes and UTF-8 (joined characters)
  std::vector<std::string> breaks;
  std::string Utf8() const {
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (k > 0) out += '\n';
      out += lines[k].utf8;
    }
    return out;
  }
};

Lines RandomLines(const std::vector<Char>& from, Stream& stream, std::size_t maxLines,
                  const std::string& lineBreak) {
  Lines text;
  const std::size_t count = 1 + (stream.OneIn(2) ? 0 : stream.Below(maxLines));
  for (std::size_t k = 0; k < count; ++k) {
    Char line;
    for (std::size_t n = stream.OneIn(5) ? 0 : stream.Below(8); n > 0; --n) {
      const Char& c = Pick(from, stream);
      line.cp932 += c.cp932;
      line.utf8 += c.utf8;
    }
    text.lines.push_back(std::move(line));
    if (k + 1 < count) text.breaks.push_back(stream.OneIn(6) ? (lineBreak == "\n" ? "\r\n" : "\n") : lineBreak);
  }
  return text;
}

// A statement of the source: where its text stands and what it is.
struct Statement {
  std::size_t begin = 0;  // offsets in the source
  std::size_t end = 0;
  Lines text;
};

struct Source {
  std::string bytes;
  std::vector<Statement> statements;
  std::string firstBreak;  // the source's first line break; empty when it has none
};

Source RandomSource(Stream& stream) {
  static constexpr const char* kFillers[] = {"#Messages", "$Formula: ( true )", "+Team: Friendly",
                                             ";; a comment", "", "$Priority: High"};
  const std::string lineBreak = stream.OneIn(4) ? "\n" : "\r\n";
  Source source;
  const auto addBreak = [&](const std::string& bytes) {
    if (source.firstBreak.empty()) source.firstBreak = bytes;
    source.bytes += bytes;
  };
  std::vector<Lines> used;
  for (std::size_t line = stream.Below(7) + 1; line > 0; --line) {
    if (stream.OneIn(3)) {
      source.bytes += kFillers[stream.Below(std::size(kFillers))];
    } else {
      for (std::size_t n = stream.OneIn(4) ? 2 : 1; n > 0; --n) {
        source.bytes += n == 1 && stream.OneIn(3) ? "XSTR(\"" : "$Name: XSTR(\"";
        Statement statement;
        if (!used.empty() && stream.OneIn(4)) {
          statement.text = used[stream.Below(used.size())];
        } else {
          statement.text = RandomLines(Table().source, stream, 4, lineBreak);
          used.push_back(statement.text);
        }
        statement.begin = source.bytes.size();
        for (std::size_t k = 0; k < statement.text.lines.size(); ++k) {
          if (k > 0) addBreak(statement.text.breaks[k - 1]);
          source.bytes += statement.text.lines[k].cp932;
        }
        statement.end = source.bytes.size();
        source.bytes += "\", " + std::to_string(stream.Below(3000)) + ")";
        if (n == 2) source.bytes += " ";
        source.statements.push_back(std::move(statement));
      }
    }
    if (line > 1 || !stream.OneIn(3)) addBreak(lineBreak);
  }
  return source;
}

// The distinct non-empty texts of statements, in the order of their first occurrence.
std::vector<std::string> DistinctIds(const std::vector<std::string>& texts) {
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const std::string& text : texts) {
    if (!text.empty() && seen.insert(text).second) ids.push_back(text);
  }
  return ids;
}

tarnex::PoHeaderFields Header() {
  tarnex::PoHeaderFields header;
  header.projectIdVersion = "m.fs2";
  header.revisionDate = "2026-01-01 00:00+0000";
  header.language = "ja";
  header.pluralForms = tarnex::PluralFormsFor("ja");
  header.generator = "catalog_fuzz";
  return header;
}

std::vector<tarnex::PoMessage> CatalogOf(const std::string& bytes) {
  tarnex::TStringList lines;
  tarnex::ByteBuffer buffer;
  buffer.reserve(bytes.size() + 1);
  buffer.append(bytes);
  lines.AssignText(std::move(buffer));
  tarnex::XstrBlocks blocks;
  tarnex::FindXstrBlocks(lines, CodePage::Cp932(), blocks);
  tarnex::CatalogBuilder builder(tarnex::kCodePageCp932, tarnex::CurrentPlatform().Conversion());
  builder.AddSource(kSource, "m.fs2", lines, blocks);
  Check(builder.Warnings().empty(), "a text of the source does not decode", builder.Warnings().size());
  std::vector<tarnex::PoMessage> messages = builder.Messages();
  std::string written;
  tarnex::AppendBuiltCatalog(written, Header(), builder, true);
  Check(written == tarnex::WritePoCatalog(Header(), messages),
        "the builder writes its entries otherwise than the catalog writer", written.size());
  return messages;
}

std::vector<std::string> IdsOf(const std::vector<tarnex::PoMessage>& messages) {
  std::vector<std::string> ids;
  for (const auto& message : messages) ids.push_back(message.id);
  return ids;
}

// A translation for each entry, or none: empty, the msgid itself, or random characters of code
// page 932 and line breaks; some fuzzy. translations[k] is the text entry k gives its
// statements (its msgid when it leaves them as they are), in lines of code page 932 bytes.
void Translate(std::vector<tarnex::PoMessage>& messages, bool useFuzzy, Stream& stream,
               std::vector<Lines>& translations) {
  for (auto& message : messages) {
    Lines translation;
    bool applies = false;
    switch (stream.Below(5)) {
      case 0:
        break;
      case 1:
        message.str[0] = message.id;
        break;
      default: {
        translation = RandomLines(Table().translation, stream, 5, "\n");
        message.str[0] = translation.Utf8();
        if (stream.OneIn(4)) message.flags.emplace_back("fuzzy");
        applies = !message.str[0].empty() && message.str[0] != message.id &&
                  (useFuzzy || !message.Fuzzy());
      }
    }
    if (!applies) translation.lines.clear();
    translations.push_back(std::move(translation));
  }
}

// The source with each translated text in place of its own: the k-th line break of a new text
// takes the bytes of the k-th one of the text it replaces, those beyond take its last one or,
// for a one-line text, the source's first line break (CR LF when it has none).
std::string Merged(const Source& source, const std::vector<std::string>& ids,
                   const std::vector<Lines>& translations, std::vector<std::string>& texts) {
  std::string out;
  std::size_t at = 0;
  texts.clear();
  for (const Statement& statement : source.statements) {
    out.append(source.bytes, at, statement.begin - at);
    at = statement.end;
    const std::string id = statement.text.Utf8();
    const auto found = std::find(ids.begin(), ids.end(), id);
    const Lines* translation =
        found == ids.end() ? nullptr : &translations[static_cast<std::size_t>(found - ids.begin())];
    if (translation == nullptr || translation->lines.empty()) {
      out.append(source.bytes, statement.begin, statement.end - statement.begin);
      texts.push_back(id);
      continue;
    }
    const auto& old = statement.text.breaks;
    for (std::size_t k = 0; k < translation->lines.size(); ++k) {
      if (k > 0) {
        out += k - 1 < old.size()          ? old[k - 1]
               : !old.empty()              ? old.back()
               : !source.firstBreak.empty() ? source.firstBreak
                                            : std::string("\r\n");
      }
      out += translation->lines[k].cp932;
    }
    texts.push_back(translation->Utf8());
  }
  out.append(source.bytes, at, std::string::npos);
  return out;
}

// Damage a written catalog as translators' tools and hands do; benign stays true for the
// forms that must read as the catalog did.
void Damage(std::string& catalog, Stream& stream, bool& benign) {
  const auto lineStarts = [&catalog] {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < catalog.size(); ++i) {
      if (catalog[i] == '\n' && i + 1 < catalog.size()) starts.push_back(i + 1);
    }
    return starts;
  };
  const auto lineAt = [&](std::size_t start) {
    const std::size_t end = catalog.find('\n', start);
    return end == std::string::npos ? catalog.size() : end;
  };
  const std::vector<std::size_t> starts = lineStarts();
  const std::size_t start = starts[stream.Below(starts.size())];
  const std::size_t end = lineAt(start);
  switch (stream.Below(10)) {
    case 0:  // a string cut: its closing '"' lost
      if (end > start && catalog[end - 1] == '"') {
        catalog.erase(end - 1 - stream.Below(std::min<std::size_t>(end - start, 4)), 1);
        benign = false;
      }
      break;
    case 1: {  // an escape PO does not have
      const std::size_t quote = catalog.find('"', start);
      if (quote < end) {
        catalog.insert(quote + 1, std::string("\\") + "qz8XU%"[stream.Below(6)]);
        benign = false;
      }
      break;
    }
    case 2:  // a keyword PO does not have
      catalog.insert(start, stream.OneIn(2) ? "msgfoo \"x\"\n" : "msgstr_x \"\"\n");
      benign = false;
      break;
    case 3: {  // an entry twice
      const std::size_t from = catalog.rfind("\n\n", start);
      const std::size_t begin = from == std::string::npos ? 0 : from + 2;
      const std::size_t to = catalog.find("\n\n", begin);
      std::string entry = catalog.substr(begin, to == std::string::npos ? std::string::npos : to - begin);
      if (!entry.empty() && entry.back() != '\n') entry += '\n';
      catalog += "\n" + entry;
      benign = false;
      break;
    }
    case 4:  // a stray '"' anywhere
      catalog.insert(start + stream.Below(end - start + 1), 1, '"');
      benign = false;
      break;
    case 5: {  // CR LF line ends
      std::string crlf;
      for (const char c : catalog) {
        if (c == '\n') crlf += '\r';
        crlf += c;
      }
      catalog = std::move(crlf);
      break;
    }
    case 6:  // a byte-order mark
      if (!catalog.starts_with("\xEF\xBB\xBF")) catalog.insert(0, "\xEF\xBB\xBF");
      break;
    case 7: {  // Shift-JIS: the header says so, and the catalog is converted or not
      const std::size_t charset = catalog.find("charset=UTF-8");
      if (charset == std::string::npos) break;
      catalog.replace(charset, 13, stream.OneIn(2) ? "charset=Shift_JIS" : "charset=CP932");
      std::string converted;
      std::size_t bad = 0;
      if (!stream.OneIn(4) &&
          tarnex::NativePlatform().Conversion().FromUtf8(tarnex::kCodePageCp932, catalog, converted, bad)) {
        catalog = std::move(converted);
      } else {
        benign = false;
      }
      break;
    }
    case 8:  // a byte changed
      if (!catalog.empty()) {
        catalog[stream.Below(catalog.size())] = static_cast<char>(stream.Byte());
        benign = false;
      }
      break;
    default:  // a line lost
      catalog.erase(start, end - start + (end < catalog.size() ? 1 : 0));
      benign = false;
  }
}

struct Harness {
  Harness() : platform(CodePage::Cp932()), scoped(platform) { Table(); }
  tarnex::fuzz::MemoryPlatform platform;
  tarnex::ScopedPlatform scoped;
  tarnex::fuzz::SilentUi ui;
};

// Writes source back with catalog; checks that a refused write-back (and a catalog with errors)
// wrote nothing and left nothing behind.
tarnex::WriteBackResult WriteBack(Harness& h, const std::string& source, const std::string& catalog,
                                  bool batch, bool useFuzzy) {
  const char* catalogPath = batch ? kBatchCatalog : kOwnCatalog;
  h.platform.files.clear();
  h.platform.folder = "/merged";
  h.platform.files[kSource] = source;
  h.platform.files[catalogPath] = catalog;
  tarnex::WriteBackRequest request;
  request.sources = {kSource};
  tarnex::EditedFiles where;
  where.folder = "/out";
  if (batch) where.file = kBatchCatalog;
  where.useFuzzy = useFuzzy;
  request.edited = tarnex::EditedIn(*tarnex::FindTextForm("po"), where);
  request.outputFolder = "/merged";
  tarnex::WriteBackResult result;
  try {
    result = tarnex::WriteBack(request, h.ui);
  } catch (const tarnex::Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    tarnex::fuzz::Mismatch("the write-back threw", 0);
  }
  const bool written = h.platform.files.count(kMerged) != 0;
  Check(h.platform.files.size() == (written ? 3U : 2U), "files left behind", h.platform.files.size());
  Check(h.platform.files[kSource] == source && h.platform.files[catalogPath] == catalog,
        "the source or the catalog changed");
  if (result.errors == 0) {
    Check(tarnex::ReadPoCatalog(catalog, h.platform.Conversion()).errors.empty(),
          "a catalog with errors taken");
  }
  const int lines = static_cast<int>(std::count(catalog.begin(), catalog.end(), '\n')) + 1;
  for (const auto& problem : result.problems) {
    if (problem.file != catalogPath) continue;
    Check(problem.line >= 0 && problem.line <= lines, "a problem's line",
          static_cast<std::size_t>(problem.line));
  }
  if (result.errors > 0) {
    Check(result.outcome == tarnex::WriteBackOutcome::Refused, "errors but not refused");
    Check(!written, "written after an error");
  } else {
    Check(result.outcome == tarnex::WriteBackOutcome::Written, "no errors but not written");
    Check(written, "nothing written");
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static Harness h;
  const unsigned settings = data[0];
  const unsigned mode = settings & 3U;

  if (mode == 0) {
    // Any bytes as the catalog of a source seeded by the settings.
    const std::uint8_t seed[] = {static_cast<std::uint8_t>(settings)};
    Stream stream(seed, 1);
    const Source source = RandomSource(stream);
    if (std::getenv("CATALOG_FUZZ_SEED") != nullptr) {
      // The catalog of that source with random translations, for the seed corpus.
      std::vector<tarnex::PoMessage> messages = CatalogOf(source.bytes);
      std::vector<Lines> translations;
      Translate(messages, false, stream, translations);
      const std::string catalog = tarnex::WritePoCatalog(Header(), messages);
      std::fwrite(catalog.data(), 1, catalog.size(), stdout);
      return 0;
    }
    const std::string catalog(reinterpret_cast<const char*>(data) + 1, size - 1);
    WriteBack(h, source.bytes, catalog, (settings & 4U) != 0, (settings & 8U) != 0);
    return 0;
  }

  Stream stream(data + 1, size - 1);
  const bool batch = (settings & 4U) != 0;
  const bool useFuzzy = (settings & 8U) != 0;
  const Source source = RandomSource(stream);

  // The export: one entry per distinct text, its msgid the text in UTF-8.
  std::vector<std::string> texts;
  for (const Statement& statement : source.statements) texts.push_back(statement.text.Utf8());
  std::vector<tarnex::PoMessage> messages = CatalogOf(source.bytes);
  const std::vector<std::string> ids = IdsOf(messages);
  Check(ids == DistinctIds(texts), "the catalog's msgids are not the source's texts", ids.size());

  std::vector<Lines> translations;
  Translate(messages, useFuzzy, stream, translations);
  std::string catalog = tarnex::WritePoCatalog(Header(), messages);
  bool benign = true;
  if (mode >= 2) {
    for (std::size_t n = 1 + stream.Below(3); n > 0; --n) Damage(catalog, stream, benign);
  }
  const tarnex::WriteBackResult result = WriteBack(h, source.bytes, catalog, batch, useFuzzy);
  if (!benign) return 0;

  if (std::getenv("CATALOG_FUZZ_DEBUG") != nullptr && result.errors != 0) {
    std::fprintf(stderr, "source:\n%s\n--- catalog:\n%s\n", source.bytes.c_str(), catalog.c_str());
    for (const auto& p : result.problems) {
      std::fprintf(stderr, "%d:%d: %s\n", p.line, p.column, p.message.c_str());
    }
  }
  Check(result.errors == 0, "a sound catalog refused", static_cast<std::size_t>(result.errors));
  std::vector<std::string> newTexts;
  const std::string want = Merged(source, ids, translations, newTexts);
  const std::string& merged = h.platform.files[kMerged];
  if (std::getenv("CATALOG_FUZZ_DEBUG") != nullptr && merged != want) {
    std::fprintf(stderr, "source:\n%s\n--- catalog:\n%s\n--- merged:\n%s\n--- want:\n%s\n",
                 source.bytes.c_str(), catalog.c_str(), merged.c_str(), want.c_str());
  }
  Check(merged == want, "merged bytes", merged.size());
  const bool anyApplies = std::any_of(translations.begin(), translations.end(),
                                      [](const Lines& t) { return !t.lines.empty(); });
  if (!anyApplies) Check(merged == source.bytes, "an untranslated catalog changed the source");
  Check(result.textsChanged <= result.texts, "more texts changed than there are");
  // The merged file's catalog: the translations for msgids.
  Check(IdsOf(CatalogOf(merged)) == DistinctIds(newTexts), "the merged file's msgids",
        newTexts.size());
  if (std::getenv("CATALOG_FUZZ_DEBUG") != nullptr) {
    std::fprintf(stderr, "checked: %d texts, %d changed, %zu entries\n", result.texts,
                 result.textsChanged, ids.size());
  }
  return 0;
}
