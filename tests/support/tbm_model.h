#pragma once
// A slow model of how FreeSpace Open reads one section of a translation table, written from the
// engine's rules (as core/catalog/tbm_reader.h lists them) and independently of the core's
// reader, to check the reader against: character by character, every byte carrying the offset
// it was stored at. Its messages are the system's fixed texts.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarnex::test {

struct RefTbmEntry {
  int number = 0;
  std::string text;  // UTF-8, its line breaks as stored
  int numberLine = 0, numberColumn = 0;
  int textLine = 0, textColumn = 0;
};

struct RefTbmProblem {
  bool error = true;  // false for a warning
  int line = 0, column = 0;
  std::string message;
};

struct RefTbmSection {
  bool found = false;
  int line = 0, column = 0;
  std::vector<RefTbmEntry> entries;
  std::vector<RefTbmProblem> problems;
  std::map<int, std::size_t> used;  // number -> the entry the engine uses
};

// tbl: the first entry of a number counts (a .tbl), else the last (a .tbm); windows1252: a
// table that is not UTF-8 and has no byte-order mark is read as windows-1252.
RefTbmSection RefReadTbmSection(std::string_view bytes, std::string_view section, bool tbl,
                                bool windows1252);

// The section names of a table's lines that begin with "#" (first non-blank), comments left
// in: the sections a test may ask for ("End" aside).
std::vector<std::string> RefTbmSectionNames(std::string_view bytes);

}  // namespace tarnex::test
