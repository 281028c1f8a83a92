#pragma once
// The #default entries that the game reads beside a pack: those of the tables in the pack's
// folder (tstrings.tbl and every "*-tlc.tbm"; the pack itself is left out, as it is about to be
// replaced). The game checks a mission's listed texts against them (mission_info.h): a number
// whose #default entry has another text hides the mission from the list of single missions.

#include <string>
#include <unordered_map>
#include <vector>

#include "core/text/diagnostic.h"

namespace tarnex {

class TextConversion;

struct TbmDefaults {
  struct Entry {
    std::string text;  // UTF-8, its line breaks as LF (as the game holds it)
    std::string path;  // the table that holds it
    int line = 0;      // of its number, from 1
  };
  std::unordered_map<int, Entry> entries;  // by number: the entry the game uses
  // The tables that could not be read, or whose #default section the game would refuse.
  std::vector<Diagnostic> warnings;
};

// The #default entries of the tables in the folder of pack: tstrings.tbl first (its first entry
// of a number counts), then the "*-tlc.tbm" tables in the order of their names (the last entry
// counts), as the game loads them.
TbmDefaults ReadTbmDefaultsBeside(const std::string& pack, TextConversion& conversion);

}  // namespace tarnex
