#pragma once
// Writing a catalog as msgfmt takes it without a warning: whole, or in pieces for writers of
// their own entries.

#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/po_file.h"
#include "core/catalog/po_header.h"

namespace tarnex {

// A whole catalog in UTF-8 with LF line ends and no byte-order mark: the header entry, then
// each message (translator comments, extracted comments, one reference per "#:" line with a
// name that holds white space between U+2068 and U+2069, flags, msgctxt, msgid, msgid_plural,
// msgstr; obsolete ones as "#~" lines), an empty line between entries. A string that holds a
// line break before its end is written as "" and one quoted line per line; any other string
// stays on one line however long it is. The texts are written as they are: UTF-8 in, UTF-8 out.
std::string WritePoCatalog(const PoHeaderFields& header, const std::vector<PoMessage>& messages);
// The same, appended to out (whose memory a batch reuses from catalog to catalog).
void AppendPoCatalog(std::string& out, const PoHeaderFields& header,
                     const std::vector<PoMessage>& messages);

// The pieces of a catalog as AppendPoCatalog writes them, for writers of their own entries:
// the header entry; "#. " comment lines, one per line of comment (mark "#." or "#"); a "#: "
// line of one reference "NAME:LINE"; a keyword and its string ("msgid \"...\"\n"), each line
// behind prefix ("#~ " for an obsolete entry).
void AppendPoHeader(std::string& out, const PoHeaderFields& header);
void AppendPoComment(std::string& out, std::string_view mark, std::string_view comment);
void AppendPoReference(std::string& out, std::string_view reference);
void AppendPoString(std::string& out, std::string_view prefix, std::string_view keyword,
                    std::string_view text);

// A string as a PO quoted string, '"' included, with \\ \" \t \n \r \a \b \f \v and other
// control characters (octal, three digits) escaped.
std::string PoQuoted(std::string_view text);
// The same, appended to out.
void AppendPoQuoted(std::string& out, std::string_view text);

}  // namespace tarnex
