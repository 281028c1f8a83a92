// Writes N generated sources that look like real missions and tables: header sections, ship
// entries full of numbers and sexp lines, and XSTR statements (about one in 15 to 40 lines),
// on one line or spread over several, with Shift-JIS text in their strings and CR LF line
// ends. The same seed always gives the same bytes.
//
// Usage: make_corpus DIR COUNT BYTES [SEED]   (writes DIR/gen0000.fs2 ...)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class Random {
 public:
  // An xorshift generator: the seed is multiplied and 1 added, so seed 0 starts from state 1
  // instead of 0, where xorshift would stay forever.
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  std::uint64_t Next() {
    // The 13, 7, 17 shifts of a 64-bit xorshift step; each call advances state_ and returns the
    // new value.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // The next value modulo n, so n must be positive. Between is inclusive: Between(15, 40) gives
  // one of 26 values, 15 to 40.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }

 private:
  std::uint64_t state_;
};

const char* const kWords[] = {"Alpha", "Beta", "Gamma", "wing", "cargo", "depot", "jump",
                              "node", "escort", "convoy", "fighter", "bomber", "cruiser",
                              "destroyer", "the", "to", "and", "of", "is", "all"};

// A run of Shift-JIS characters: hiragana, katakana and kanji of the first level.
void AppendJapanese(std::string& out, Random& random, int characters) {
  for (int i = 0; i < characters; ++i) {
    // Each character is two bytes, a lead and a trail byte, from one of three equally likely
    // ranges.
    switch (random.Below(3)) {
      case 0:  // hiragana
        out += '\x82';
        out += static_cast<char>(random.Between(0x9F, 0xF1));
        break;
      case 1:  // katakana, whose second bytes include "X" (0x58) and "\" (0x5C)
        out += '\x83';
        {
          const int second = random.Between(0x40, 0x96);
          // 0x7F is not a Shift-JIS trail byte, so it becomes 0x80, which keeps every pair
          // decodable.
          out += static_cast<char>(second == 0x7F ? 0x80 : second);
        }
        break;
      default:  // kanji
        out += static_cast<char>(random.Between(0x88, 0x97));
        out += static_cast<char>(random.Between(0x9F, 0xFC));
        break;
    }
  }
}

void AppendText(std::string& out, Random& random) {
  // Half the texts are 4 to 18 Japanese characters (8 to 36 bytes), the others 2 to 7 words from
  // kWords with single blanks between them.
  if (random.Below(2) == 0) {
    AppendJapanese(out, random, random.Between(4, 18));
  } else {
    const int words = random.Between(2, 7);
    for (int w = 0; w < words; ++w) {
      if (w) out += ' ';
      // 20 is the number of entries in kWords; the two must change together.
      out += kWords[random.Below(20)];
    }
  }
  // One text in eight gets the trailing " (GTA)".
  if (random.Below(8) == 0) out += " (GTA)";
}

void AppendStatement(std::string& out, Random& random, int& id) {
  static const char* const kKeys[] = {"$Name: ", "$Message: ", "+Tech Title: ", "$Mission Desc: "};
  out += kKeys[random.Below(4)];
  out += "XSTR(\"";
  // One statement in four spreads its string over 2 to 5 lines, joined by CR LF inside the quotes.
  const int lines = random.Below(4) == 0 ? random.Between(2, 5) : 1;
  for (int l = 0; l < lines; ++l) {
    if (l) out += "\r\n";
    AppendText(out, random);
  }
  // id is raised before use, so the numbers in a source rise by one from the random start
  // MakeSource picks.
  out += "\", " + std::to_string(++id) + ")\r\n";
}

void AppendFiller(std::string& out, Random& random) {
  // 96 bytes holds the longest line formatted here: a position line with three values of -5000 is
  // 53 bytes.
  char number[96];
  // Six kinds of line other than statements, equally likely, each ending in CR LF.
  switch (random.Below(6)) {
    case 0:
      std::snprintf(number, sizeof number, "$Position: %d.000000, %d.000000, %d.000000\r\n",
                    random.Between(-5000, 5000), random.Between(-5000, 5000), random.Between(-5000, 5000));
      out += number;
      break;
    case 1:
      std::snprintf(number, sizeof number, "\t%d.%06d, %d.%06d, %d.%06d,\r\n", random.Below(2),
                    random.Below(1000000), random.Below(2), random.Below(1000000), random.Below(2),
                    random.Below(1000000));
      out += number;
      break;
    case 2:
      out += "( when ( is-destroyed-delay 0 \"Alpha " + std::to_string(random.Between(1, 4)) + "\" ) )\r\n";
      break;
    case 3:
      out += "+Flags: ( \"cargo-known\" )\r\n";
      break;
    case 4:
      out += "$Class: GTF Ulysses\r\n";
      break;
    default:
      out += "$Team: " + std::to_string(random.Between(1, 3)) + "\r\n";
      break;
  }
}

std::string MakeSource(std::size_t bytes, Random& random) {
  std::string out = "#Mission Info\r\n\r\n$Version: 0.10\r\n";
  int id = random.Below(9000);
  int untilStatement = random.Between(15, 40);
  // The loop stops once the size reaches bytes, so a source is longer by up to its last piece plus
  // the closing "#End" line. Each pass adds one piece, and untilStatement counts passes, so a
  // statement comes every 15 to 40 of them.
  while (out.size() < bytes) {
    if (--untilStatement == 0) {
      AppendStatement(out, random, id);
      untilStatement = random.Between(15, 40);
    } else if (random.Below(60) == 0) {
      out += "\r\n#Objects\r\n";
    } else {
      AppendFiller(out, random);
    }
  }
  out += "#End\r\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_corpus DIR COUNT BYTES [SEED]\n");
    // 64 for wrong usage, 2 below for a file that cannot be written.
    return 64;
  }
  const std::string dir = argv[1];
  // Text that is not a number gives 0, so a COUNT of 0 or of junk writes nothing and exits 0.
  const long count = std::strtol(argv[2], nullptr, 10);
  const auto bytes = static_cast<std::size_t>(std::strtoull(argv[3], nullptr, 10));
  // One generator serves all files, so each file depends on those before it; for a given seed,
  // gen0000 is the same whatever COUNT is.
  Random random(argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1);
  for (long i = 0; i < count; ++i) {
    char name[32];
    // The name starts with '/', which joins it to DIR.
    std::snprintf(name, sizeof name, "/gen%04ld.fs2", i);
    std::ofstream file(dir + name, std::ios::binary);
    const std::string text = MakeSource(bytes, random);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Checked after the write, so a file that could not be opened is caught here too.
    if (!file) {
      std::fprintf(stderr, "make_corpus: cannot write %s%s\n", dir.c_str(), name);
      return 2;
    }
  }
  return 0;
}
