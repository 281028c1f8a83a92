/*
 * Turns catalog entries into PO text by appending to a caller's string. AppendPoCatalog writes the
 * header entry through AppendPoHeader, then each message through AppendMessage. AppendMessage
 * writes comments, references and flags, then each keyword through AppendPoString. Every quoted
 * string goes through AppendPoQuoted for its escapes. The output string is the only state these
 * functions share, and they only append to it.
 */
#include "core/catalog/po_writer.h"

#include <algorithm>

namespace tarnex {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits text after each line break: "a\nb" into "a\n" and "b"; "a\n" stays whole.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    // When find gives npos, min turns it into size-1, so the last piece ends at the text's end.
    // For "a\nb" the pieces end at 2 and then 3, giving "a\n" and "b".
    const std::size_t end = std::min(text.find('\n', begin), text.size() - 1) + 1;
    lines.push_back(text.substr(begin, end - begin));
    begin = end;
  }
  return lines;
}

void AppendComments(std::string& out, std::string_view mark,
                    const std::vector<std::string>& comments) {
  for (const std::string& comment : comments) AppendPoComment(out, mark, comment);
}

void AppendMessage(std::string& out, const PoMessage& message) {
  AppendComments(out, "#", message.translatorComments);
  AppendComments(out, "#.", message.extractedComments);
  for (const std::string& reference : message.references) AppendPoReference(out, reference);
  if (!message.flags.empty()) {
    out += "#,";
    for (std::size_t k = 0; k < message.flags.size(); ++k) {
      out += k == 0 ? " " : ", ";
      out += message.flags[k];
    }
    out += '\n';
  }
  const std::string_view prefix = message.obsolete ? "#~ " : "";
  if (message.context) AppendPoString(out, prefix, "msgctxt", *message.context);
  AppendPoString(out, prefix, "msgid", message.id);
  if (message.idPlural) {
    AppendPoString(out, prefix, "msgid_plural", *message.idPlural);
    // A plural entry with no translations still gets one line: forms = max(0, 1) = 1 writes
    // msgstr[0] "".
    const std::size_t forms = std::max<std::size_t>(message.str.size(), 1);
    for (std::size_t k = 0; k < forms; ++k) {
      AppendPoString(out, prefix, "msgstr[" + std::to_string(k) + "]",
                   k < message.str.size() ? std::string_view(message.str[k]) : "");
    }
  } else {
    // An entry with no translation is written with an empty msgstr. Only the first form of a
    // non-plural entry is written.
    AppendPoString(out, prefix, "msgstr", message.str.empty() ? "" : message.str.front());
  }
}

}  // namespace

void AppendPoString(std::string& out, std::string_view prefix, std::string_view keyword,
                    std::string_view text) {
  out += prefix;
  out += keyword;
  out += ' ';
  const std::size_t lineBreak = text.find('\n');
  // A single line break at the very end keeps the string on one line. "a\n" has its break at 1 ==
  // size-1; "a\nb" is written as "" and then two quoted lines.
  if (lineBreak == std::string_view::npos || lineBreak + 1 == text.size()) {
    AppendPoQuoted(out, text);
    out += '\n';
    return;
  }
  out += "\"\"\n";
  // One quoted line per line, each with its line break.
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = std::min(text.find('\n', begin), text.size() - 1) + 1;
    // Each continuation line repeats the prefix, so an obsolete string keeps "#~ " on every line.
    out += prefix;
    AppendPoQuoted(out, text.substr(begin, end - begin));
    out += '\n';
    begin = end;
  }
}

void AppendPoComment(std::string& out, std::string_view mark, std::string_view comment) {
  std::size_t begin = 0;
  for (;;) {
    // An empty comment or an empty line still gives a bare mark line. For example, "a\n\nb" with
    // mark "#" gives "# a", "#" and "# b".
    const std::size_t end = std::min(comment.find('\n', begin), comment.size());
    out += mark;
    if (end > begin) {
      out += ' ';
      out.append(comment, begin, end - begin);
    }
    out += '\n';
    if (end == comment.size()) break;
    begin = end + 1;
  }
}

void AppendPoReference(std::string& out, std::string_view reference) {
  out += "#: ";
  // A reference without blanks or tabs is written as it is. Otherwise its name part is wrapped in
  // the isolate marks.
  if (reference.find_first_of(" \t") == std::string_view::npos) {
    out += reference;
    out += '\n';
    return;
  }
  std::size_t nameEnd = reference.size();
  const std::size_t colon = reference.rfind(':');
  // A final run of ":digits" counts as the line number and stays outside the marks. "my file.c:12"
  // gives the marks around "my file.c", then ":12". With "a b:" nothing follows the colon, so the
  // whole reference is wrapped.
  if (colon != std::string_view::npos && colon + 1 < reference.size() &&
      std::all_of(reference.begin() + static_cast<std::ptrdiff_t>(colon) + 1, reference.end(),
                  IsDigit)) {
    nameEnd = colon;
  }
  out += kPoIsolateBegin;
  out += reference.substr(0, nameEnd);
  out += kPoIsolateEnd;
  out += reference.substr(nameEnd);
  out += '\n';
}

std::string PoQuoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendPoQuoted(out, text);
  return out;
}

void AppendPoQuoted(std::string& out, std::string_view text) {
  out += '"';
  const auto plain = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as plain, so UTF-8 multibyte characters pass through unchanged.
    return byte >= 0x20 && byte != 0x7F && c != '\\' && c != '"';
  };
  std::size_t i = 0;
  while (i < text.size()) {
    // The bytes that need no escape go in as one run.
    std::size_t run = i;
    while (run < text.size() && plain(text[run])) ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    const char c = text[run];
    i = run + 1;
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\v': out += "\\v"; break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        // Other control bytes become three octal digits. For example, 0x1B gives 0 from >>6, 3
        // from (>>3)&7 and 3 from &7, so it is written as \033.
        if (byte < 0x20 || byte == 0x7F) {
          out += '\\';
          out += static_cast<char>('0' + (byte >> 6));
          out += static_cast<char>('0' + ((byte >> 3) & 7));
          out += static_cast<char>('0' + (byte & 7));
        }
      }
    }
  }
  out += '"';
}

std::string WritePoCatalog(const PoHeaderFields& header, const std::vector<PoMessage>& messages) {
  std::string out;
  AppendPoCatalog(out, header, messages);
  return out;
}

void AppendPoHeader(std::string& out, const PoHeaderFields& header) {
  std::string fields;
  const auto field = [&fields](std::string_view name, std::string_view value) {
    fields += name;
    fields += ": ";
    // A field is one line: a line break in a value would begin another field.
    for (const char c : value) fields += c == '\n' || c == '\r' ? ' ' : c;
    fields += '\n';
  };
  field("Project-Id-Version", header.projectIdVersion);
  field("PO-Revision-Date", header.revisionDate);
  field("Last-Translator", header.lastTranslator);
  field("Language-Team", header.languageTeam);
  field("Language", header.language);
  field("MIME-Version", "1.0");
  // The charset is always written as UTF-8 because message texts are written exactly as given.
  field("Content-Type", "text/plain; charset=UTF-8");
  field("Content-Transfer-Encoding", "8bit");
  if (header.pluralForms) field("Plural-Forms", *header.pluralForms);
  field("X-Generator", header.generator);

  // The header entry's msgstr starts empty. Each field follows as its own quoted line, ending in
  // an escaped \n, because LinesOf keeps the breaks.
  out += "msgid \"\"\nmsgstr \"\"\n";
  for (const std::string_view line : LinesOf(fields)) {
    AppendPoQuoted(out, line);
    out += '\n';
  }
}

void AppendPoCatalog(std::string& out, const PoHeaderFields& header,
                     const std::vector<PoMessage>& messages) {
  AppendPoHeader(out, header);
  for (const PoMessage& message : messages) {
    // Messages with an empty msgid and no context are skipped, because the header entry has
    // already been written above.
    if (message.id.empty() && !message.context) continue;  // a header read from a catalog
    // The empty line goes before each entry, separating it from the previous one.
    out += '\n';
    AppendMessage(out, message);
  }
}

}  // namespace tarnex
