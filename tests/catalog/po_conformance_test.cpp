// The PO catalogs against GNU gettext itself: what WritePoCatalog writes, msgfmt --check takes
// without a word and libgettextpo reads back to exactly the messages written; what msgcat,
// msgattrib, msgmerge and msgconv make of it, ReadPoCatalog reads back to the same ids and
// translations. Linux only; this test alone is linked with libgettextpo.

#include <gettext-po.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/catalog/po_header.h"
#include "core/catalog/po_reader.h"
#include "core/catalog/po_writer.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "tests/support/temp_dir.h"

// libgettextpo keeps a few small allocations of its own (its error texts) until the process
// ends; the leak check of the sanitizer build leaves them alone and checks everything else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgettextpo\n"; }

namespace tarnex {
namespace {

// A message of the table: id, translation, and what goes with it.
PoMessage Message(std::string id, std::string str, std::vector<std::string> references = {},
                  std::vector<std::string> flags = {}) {
  PoMessage message;
  message.id = std::move(id);
  message.str.push_back(std::move(str));
  message.references = std::move(references);
  message.flags = std::move(flags);
  return message;
}

// Messages that the PO format has to escape, split or quote.
std::vector<PoMessage> TrickyMessages() {
  std::vector<PoMessage> messages;
  messages.push_back(Message("He said \"go\"", "彼は\"行け\"と言った", {"a.fs2:4"}));
  messages.push_back(Message("C:\\missions\\a.fs2 and \\n as text", "C:\\任務\\a.fs2 と文字の \\n",
                             {"a.fs2:12"}));
  messages.push_back(Message("tab\there", "タブ\tここ", {"a.fs2:13"}));
  messages.push_back(Message("carriage\r\nreturn", "改行\r\nです", {"a.fs2:14"}));
  messages.push_back(Message("\nleading", "\n先頭", {"a.fs2:20"}));
  messages.push_back(Message("trailing\n", "末尾\n", {"a.fs2:21"}));
  messages.push_back(Message("\n", "\n", {"a.fs2:22"}));
  messages.push_back(Message("\n\nboth ends\n\n", "\n\n両端\n\n", {"a.fs2:23"}));
  messages.push_back(
      Message("first line\nsecond line\nthird line", "一行目\n二行目\n三行目", {"a.fs2:30"}));
  messages.push_back(Message("最初の任務", "The first mission", {"b.fs2:1"}));
  messages.push_back(Message("ソ表示\"ソ\\ソn能", "ソ表示\"ソ\\ソn能 (0x5C seconds)",
                             {"b.fs2:2"}));
  messages.push_back(Message("Ends in ソ", "最後がソ", {"b.fs2:5"}));
  messages.push_back(Message("In a folder with spaces", "空白のある名前",
                             {"my missions/a b.fs2:7", "c.fs2:9"}));
  messages.push_back(Message("Not translated yet", "", {"b.fs2:3"}));
  messages.push_back(Message("Maybe right", "たぶん正しい", {"b.fs2:4"}, {"fuzzy"}));
  messages.push_back(Message(
      "A long line that runs well beyond the seventy-nine columns at which msgcat wraps its "
      "output, with words to break at",
      "msgcat が出力を折り返す七十九桁をはるかに越えて続く長い行で、日本語の文字の間でも折り返"
      "されることがあるかもしれない。",
      {"c.fs2:1"}));
  messages.push_back(Message("100% $quote sure, bell\a and form feed\f", "百%\a\f", {"c.fs2:2"}));
  PoMessage commented = Message("With comments", "コメント付き", {"c.fs2:3", "c.fs2:5"});
  commented.translatorComments = {"a translator's note", "second line"};
  commented.extractedComments = {"$Name: XSTR 1", "$Message: XSTR 2"};
  messages.push_back(commented);
  PoMessage context = Message("With comments", "文脈付き", {"c.fs2:8"});
  context.context = "menu";
  messages.push_back(context);
  return messages;
}

PoHeaderFields Header(std::string language = "ja") {
  PoHeaderFields header;
  header.projectIdVersion = "TARNEX test catalog";
  header.revisionDate = "2026-12-17 09:30+0900";
  header.language = std::move(language);
  if (auto plural = PluralFormsFor(header.language)) header.pluralForms = *plural;
  header.generator = "TARNEX";
  return header;
}

// Runs a command line; its exit status and everything it wrote on both streams.
std::pair<int, std::string> RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = pclose(pipe);
  return {status, output};
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Runs a tool, which must succeed; its output is returned.
std::string Tool(const std::string& command) {
  const auto [status, output] = RunCommand(command);
  EXPECT_EQ(status, 0) << command << "\n" << output;
  return output;
}

// What the checks compare: per (msgctxt, msgid) the translation and the rest.
struct Seen {
  std::string str;
  bool fuzzy = false;
  std::vector<std::string> references;
  std::vector<std::string> translatorComments;
  std::vector<std::string> extractedComments;
  bool obsolete = false;
};
using Key = std::pair<std::string, std::string>;  // context ("\4" + context, or ""), id

Key KeyOf(const std::optional<std::string>& context, const std::string& id) {
  return {context ? "\4" + *context : std::string(), id};
}

std::map<Key, Seen> Expected(const std::vector<PoMessage>& messages) {
  std::map<Key, Seen> seen;
  for (const PoMessage& message : messages) {
    Seen& entry = seen[KeyOf(message.context, message.id)];
    entry.str = message.str.front();
    entry.fuzzy = message.Fuzzy();
    entry.references = message.references;
    entry.translatorComments = message.translatorComments;
    entry.extractedComments = message.extractedComments;
    entry.obsolete = message.obsolete;
  }
  return seen;
}

// A catalog as ReadPoCatalog reads it, without its header; no errors.
std::map<Key, Seen> ReadByUs(const std::string& bytes, std::string_view charset = "UTF-8") {
  const PoCatalog catalog = ReadPoCatalog(bytes, CurrentPlatform().Conversion());
  for (const Diagnostic& error : catalog.errors) {
    ADD_FAILURE() << error.line << ":" << error.column << ": " << error.message;
  }
  EXPECT_EQ(catalog.charset, charset);
  std::vector<PoMessage> messages;
  for (const PoMessage& message : catalog.messages) {
    if (message.id.empty() && !message.context) continue;
    messages.push_back(message);
  }
  return Expected(messages);
}

// Splits libgettextpo's comment text, one line per comment, each ending in '\n'.
std::vector<std::string> CommentLines(const char* text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
    if (*c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += *c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// libgettextpo's errors become test failures.
void Xerror(int severity, po_message_t, const char* filename, size_t line, size_t column, int,
            const char* text) {
  ADD_FAILURE() << "libgettextpo (" << severity << "): " << (filename ? filename : "") << ":"
                << line << ":" << column << ": " << text;
  if (severity == PO_SEVERITY_FATAL_ERROR) std::abort();
}
void Xerror2(int severity, po_message_t, const char* filename1, size_t line1, size_t, int,
             const char* text1, po_message_t, const char*, size_t, size_t, int,
             const char* text2) {
  ADD_FAILURE() << "libgettextpo (" << severity << "): " << (filename1 ? filename1 : "") << ":"
                << line1 << ": " << text1 << " / " << text2;
  if (severity == PO_SEVERITY_FATAL_ERROR) std::abort();
}

// A catalog as libgettextpo reads it, without its header.
std::map<Key, Seen> ReadByGettext(const std::string& path) {
  po_xerror_handler handler{Xerror, Xerror2};
  po_file_t file = po_file_read(path.c_str(), &handler);
  std::map<Key, Seen> seen;
  if (file == nullptr) {
    ADD_FAILURE() << "po_file_read failed: " << path;
    return seen;
  }
  po_message_iterator_t iterator = po_message_iterator(file, nullptr);
  while (po_message_t message = po_next_message(iterator)) {
    const char* context = po_message_msgctxt(message);
    const std::string id = po_message_msgid(message);
    if (id.empty() && context == nullptr) continue;
    Seen& entry = seen[KeyOf(context ? std::optional<std::string>(context) : std::nullopt, id)];
    entry.str = po_message_msgstr(message);
    entry.fuzzy = po_message_is_fuzzy(message) != 0;
    entry.obsolete = po_message_is_obsolete(message) != 0;
    entry.translatorComments = CommentLines(po_message_comments(message));
    entry.extractedComments = CommentLines(po_message_extracted_comments(message));
    for (int k = 0; po_filepos_t position = po_message_filepos(message, k); ++k) {
      entry.references.push_back(std::string(po_filepos_file(position)) + ":" +
                                 std::to_string(po_filepos_start_line(position)));
    }
  }
  po_message_iterator_free(iterator);
  po_file_free(file);
  return seen;
}

// The same messages with the same translations (and flags, references and comments when
// full).
void ExpectSame(const std::map<Key, Seen>& got, const std::map<Key, Seen>& expected, bool full) {
  ASSERT_EQ(got.size(), expected.size());
  for (const auto& [key, want] : expected) {
    SCOPED_TRACE("msgid: " + key.second);
    const auto it = got.find(key);
    ASSERT_NE(it, got.end());
    EXPECT_EQ(it->second.str, want.str);
    EXPECT_EQ(it->second.fuzzy, want.fuzzy);
    EXPECT_EQ(it->second.obsolete, want.obsolete);
    if (!full) continue;
    EXPECT_EQ(it->second.references, want.references);
    EXPECT_EQ(it->second.translatorComments, want.translatorComments);
    EXPECT_EQ(it->second.extractedComments, want.extractedComments);
  }
}

class PoConformanceTest : public ::testing::Test {
 protected:
  std::string WriteCatalog(const std::string& name, const PoHeaderFields& header,
                           const std::vector<PoMessage>& messages) {
    return dir_.Write(name, WritePoCatalog(header, messages));
  }
  std::string Path(const std::string& name) const { return dir_ / name; }

  test::TempDir dir_;
};

TEST_F(PoConformanceTest, MsgfmtChecksOurCatalogsWithoutAWord) {
  const std::vector<PoMessage> messages = TrickyMessages();
  // A translation, a template (no language, no translations) and one of a language without
  // Plural-Forms.
  std::vector<PoMessage> untranslated = messages;
  for (PoMessage& message : untranslated) {
    message.str = {""};
    message.flags.clear();
  }
  const std::vector<std::pair<std::string, std::string>> catalogs = {
      {"ja.po", WritePoCatalog(Header("ja"), messages)},
      {"template.pot", WritePoCatalog(Header(""), untranslated)},
      {"de_DE.po", WritePoCatalog(Header("de_DE"), messages)},
      {"empty.po", WritePoCatalog(Header("ja_JP"), {})},
  };
  for (const auto& [name, bytes] : catalogs) {
    SCOPED_TRACE(name);
    const std::string path = dir_.Write(name, bytes);
    const auto [status, output] =
        RunCommand(std::string(TARNEX_MSGFMT) + " --check -o /dev/null " + Quoted(path));
    EXPECT_EQ(status, 0);
    // A template is not for msgfmt: the one thing it says of ours is the empty Language, as
    // of any template.
    EXPECT_EQ(output, name != "template.pot"
                          ? ""
                          : path + ":2: warning: header field 'Language' still has the initial "
                                   "default value\n");
  }
}

TEST_F(PoConformanceTest, LibgettextpoReadsBackExactlyOurMessages) {
  const std::vector<PoMessage> messages = TrickyMessages();
  const std::string path = WriteCatalog("ja.po", Header(), messages);
  std::map<Key, Seen> expected = Expected(messages);
  std::map<Key, Seen> got = ReadByGettext(path);
  // GNU gettext 0.21 does not know the isolates around a name with spaces: it splits
  // the reference at the space. Take that one reference as such a version reads it.
  auto& seen = got[KeyOf(std::nullopt, "In a folder with spaces")].references;
  if (seen.size() == 4) {
    // "\u2068my", "missions/a", "b.fs2\u2069:7": the isolates kept, cut at each space.
    EXPECT_EQ(seen[0].substr(0, 5), "\xE2\x81\xA8my");
    EXPECT_EQ(seen[1].substr(0, 10), "missions/a");
    EXPECT_EQ(seen[2], "b.fs2\xE2\x81\xA9:7");
    seen.erase(seen.begin(), seen.begin() + 2);
    seen[0] = "my missions/a b.fs2:7";
  }
  ExpectSame(got, expected, true);
  // And our own reader reads what we wrote to the same, the name with spaces included.
  ExpectSame(ReadByUs(WritePoCatalog(Header(), messages)), Expected(messages), true);
}

TEST_F(PoConformanceTest, WhatGettextsToolsWriteReadsBackToTheSameTexts) {
  const std::vector<PoMessage> messages = TrickyMessages();
  const std::string po = WriteCatalog("ja.po", Header(), messages);
  std::vector<PoMessage> untranslated = messages;
  for (PoMessage& message : untranslated) {
    message.str = {""};
    message.flags.clear();
    message.translatorComments.clear();
  }
  const std::string pot = WriteCatalog("ja.pot", Header(""), untranslated);
  const std::string out = Path("out.po");
  const std::map<Key, Seen> expected = Expected(messages);
  // The tools warn about the \r of one message on standard error; only their status counts.
  const std::vector<std::pair<std::string, std::string>> runs = {
      {"msgcat (wraps at 79)", std::string(TARNEX_MSGCAT) + " -o " + Quoted(out) + " " + Quoted(po)},
      {"msgcat --no-wrap",
       std::string(TARNEX_MSGCAT) + " --no-wrap -o " + Quoted(out) + " " + Quoted(po)},
      {"msgcat --sort-output (reordered)",
       std::string(TARNEX_MSGCAT) + " --sort-output -o " + Quoted(out) + " " + Quoted(po)},
      {"msgcat --width=20", std::string(TARNEX_MSGCAT) + " --width=20 -o " + Quoted(out) + " " +
                                Quoted(po)},
      {"msgattrib", std::string(TARNEX_MSGATTRIB) + " -o " + Quoted(out) + " " + Quoted(po)},
      {"msgmerge", std::string(TARNEX_MSGMERGE) + " --quiet -o " + Quoted(out) + " " + Quoted(po) +
                       " " + Quoted(pot)},
  };
  for (const auto& [name, command] : runs) {
    SCOPED_TRACE(name);
    Tool(command);
    const std::string bytes = test::ReadFile(out);
    // The long line comes back wrapped, but with --no-wrap.
    const bool wrapped = bytes.find("msgid \"\"\n\"A long line") != std::string::npos;
    EXPECT_EQ(wrapped, name != "msgcat --no-wrap") << bytes;
    // gettext before 0.22 writes the references of an entry on one "#:" line, so a name with
    // spaces comes back split; the texts are what counts here.
    ExpectSame(ReadByUs(bytes), expected, false);
    // The same as an editor on Windows might save it: CR LF and a byte-order mark.
    std::string windows = "\xEF\xBB\xBF";
    for (const char c : bytes) {
      if (c == '\n') windows += '\r';
      windows += c;
    }
    ExpectSame(ReadByUs(windows), expected, false);
  }
}

TEST_F(PoConformanceTest, MsgmergeObsoleteAndPreviousEntriesReadBack) {
  // The template drops one message and changes another a little: msgmerge keeps the dropped
  // one as an obsolete "#~" entry and matches the changed one fuzzily, with its previous msgid
  // in "#|" lines (--previous).
  const std::vector<PoMessage> messages = TrickyMessages();
  const std::string po = WriteCatalog("ja.po", Header(), messages);
  std::vector<PoMessage> changed;
  for (const PoMessage& message : messages) {
    if (message.id == "最初の任務") continue;
    PoMessage entry = message;
    entry.str = {""};
    entry.flags.clear();
    if (entry.id == "first line\nsecond line\nthird line") {
      entry.id = "first line\nsecond line\nthird lines";
    }
    changed.push_back(entry);
  }
  const std::string pot = WriteCatalog("new.pot", Header(""), changed);
  const std::string out = Path("merged.po");
  Tool(std::string(TARNEX_MSGMERGE) + " --quiet --previous -o " + Quoted(out) + " " +
       Quoted(po) + " " + Quoted(pot));
  const std::string bytes = test::ReadFile(out);
  ASSERT_NE(bytes.find("#~ msgid \"最初の任務\""), std::string::npos) << bytes;
  ASSERT_NE(bytes.find("#| msgid \"\"\n#| \"first line\\n\""), std::string::npos) << bytes;

  std::map<Key, Seen> expected = Expected(messages);
  expected[KeyOf(std::nullopt, "最初の任務")].obsolete = true;
  expected[KeyOf(std::nullopt, "最初の任務")].references.clear();
  Seen moved = expected[KeyOf(std::nullopt, "first line\nsecond line\nthird line")];
  expected.erase(KeyOf(std::nullopt, "first line\nsecond line\nthird line"));
  moved.fuzzy = true;
  expected[KeyOf(std::nullopt, "first line\nsecond line\nthird lines")] = moved;
  ExpectSame(ReadByUs(bytes), expected, false);
  // What we read, written again (the obsolete entry as "#~" lines): msgfmt takes it without a
  // word, and libgettextpo reads the same.
  const std::string again =
      WriteCatalog("again.po", Header(),
                   ReadPoCatalog(bytes, CurrentPlatform().Conversion()).messages);
  const auto [status, output] =
      RunCommand(std::string(TARNEX_MSGFMT) + " --check -o /dev/null " + Quoted(again));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output, "");
  ExpectSame(ReadByGettext(again), expected, false);
  // Obsolete entries do not count as a second definition.
  std::string twice = bytes + "\nmsgid \"最初の任務\"\nmsgstr \"again\"\n";
  EXPECT_TRUE(ReadPoCatalog(twice, CurrentPlatform().Conversion()).errors.empty());
}

TEST_F(PoConformanceTest, ShiftJisCatalogsOfMsgconvReadBack) {
  // Code page 932 has characters whose second byte is 0x5C ("\"), as in ソ and 表: decoded
  // before the escapes are read, they are characters.
  const std::vector<PoMessage> messages = TrickyMessages();
  const std::string po = WriteCatalog("ja.po", Header(), messages);
  const std::string out = Path("sjis.po");
  for (const std::string& code : {std::string("CP932"), std::string("SHIFT_JIS")}) {
    SCOPED_TRACE(code);
    if (code == "SHIFT_JIS") {
      // Shift_JIS proper has no form for some characters of code page 932 and maps 0x5C to
      // the yen sign; the table's texts in it are those without a backslash.
      std::vector<PoMessage> plain;
      for (const PoMessage& message : messages) {
        if (message.id.find('\\') == std::string::npos &&
            message.str.front().find('\\') == std::string::npos) {
          plain.push_back(message);
        }
      }
      const std::string path = WriteCatalog("plain.po", Header(), plain);
      Tool(std::string(TARNEX_MSGCONV) + " --to-code=" + code + " -o " + Quoted(out) + " " +
           Quoted(path));
      const std::string bytes = test::ReadFile(out);
      ASSERT_NE(bytes.find("charset=SHIFT_JIS"), std::string::npos);
      ExpectSame(ReadByUs(bytes, "SHIFT_JIS"), Expected(plain), false);
      continue;
    }
    Tool(std::string(TARNEX_MSGCONV) + " --to-code=" + code + " -o " + Quoted(out) + " " +
         Quoted(po));
    const std::string bytes = test::ReadFile(out);
    ASSERT_NE(bytes.find("\x83\x5C\""), std::string::npos);  // ソ before a '"'
    ExpectSame(ReadByUs(bytes, code), Expected(messages), false);
  }
}

TEST_F(PoConformanceTest, MsgcatConflictMarksAreRefused) {
  std::vector<PoMessage> one = {Message("Escort the convoy", "輸送船団を護衛せよ", {"a.fs2:1"})};
  std::vector<PoMessage> other = {Message("Escort the convoy", "船団を守れ", {"a.fs2:1"})};
  const std::string a = WriteCatalog("a.po", Header(), one);
  const std::string b = WriteCatalog("b.po", Header(), other);
  const std::string out = Path("both.po");
  Tool(std::string(TARNEX_MSGCAT) + " -o " + Quoted(out) + " " + Quoted(a) + " " + Quoted(b));
  const std::string bytes = test::ReadFile(out);
  ASSERT_NE(bytes.find("#-#-#-#-#"), std::string::npos) << bytes;
  const PoCatalog catalog = ReadPoCatalog(bytes, CurrentPlatform().Conversion());
  bool marked = false;
  for (const Diagnostic& error : catalog.errors) {
    marked = marked || error.message == Display(texts::PoConflictMarks);
  }
  EXPECT_TRUE(marked) << bytes;
}

}  // namespace
}  // namespace tarnex
