// UTF-8 validation, the form of code page 932, and the native conversions between the two: the
// same cases run on every system, so the POSIX and the Win32 conversions are held to one table.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/platform/platform.h"
#include "core/platform/text_conversion.h"
#include "core/text/errors.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Bytes as hex, so that a failure shows what the bytes were.
std::string Hex(std::string_view bytes) {
  std::string out;
  char piece[4];
  for (const char c : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", static_cast<unsigned char>(c));
    out += piece;
  }
  return out;
}

struct OffsetCase {
  const char* name;
  std::string_view text;
  std::size_t first;  // the offset expected, kNone for none
};

TEST(Utf8Test, FirstInvalidUtf8) {
  const OffsetCase cases[] = {
      {"empty", "", kNone},
      {"ASCII", "XSTR(\"a\", 1)", kNone},
      {"two bytes", "\xC3\xA9", kNone},                 // U+00E9
      {"lowest two-byte form", "\xC2\x80", kNone},      // U+0080
      {"three bytes", "\xE3\x81\x82", kNone},           // U+3042
      {"below the surrogates", "\xED\x9F\xBF", kNone},  // U+D7FF
      {"above the surrogates", "\xEE\x80\x80", kNone},  // U+E000
      {"highest three-byte form", "\xEF\xBF\xBF", kNone},
      {"lowest four-byte form", "\xF0\x90\x80\x80", kNone},  // U+10000
      {"emoji", "a\xF0\x9F\x98\x80" "b", kNone},
      {"highest character", "\xF4\x8F\xBF\xBF", kNone},  // U+10FFFF
      {"overlong slash in two", "\xC0\xAF", 0},
      {"overlong in two, C1", "a\xC1\xBF", 1},
      {"overlong in three", "ab\xE0\x80\xAF", 2},
      {"overlong in three, highest", "\xE0\x9F\xBF", 0},
      {"overlong in four", "\xF0\x8F\xBF\xBF", 0},
      {"overlong in four, lowest", "\xF0\x80\x80\x80", 0},
      {"first surrogate", "\xED\xA0\x80", 0},
      {"last surrogate", "x\xED\xBF\xBF", 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"lead F5", "\xF5\x80\x80\x80", 0},
      {"byte FE", "a\xFE", 1},
      {"byte FF", "\xFF", 0},
      {"lone continuation", "\x80", 0},
      {"continuation after ASCII", "ab\xBF", 2},
      {"two bytes cut at the end", "\xC3", 0},
      {"three bytes cut at the end", "a\xE3\x81", 1},
      {"four bytes cut at the end", "\xF0\x9F\x98", 0},
      {"three bytes cut by ASCII", "\xE3\x81" "a", 0},
      {"second byte no continuation", "\xE3" "a\x82", 0},
      {"after valid characters", "\xE3\x81\x82\xC3\xA9\xE3\x81", 5},
      {"two bytes, second bad", "\xC3\xA9\xC3\x28", 2},
      {"four bytes, last bad", "\xF0\x9F\x98\x28", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FirstInvalidUtf8(c.text), c.first) << Hex(c.text);
    EXPECT_EQ(IsValidUtf8(c.text), c.first == kNone);
  }
}

TEST(Utf8Test, FirstInvalidCp932) {
  const OffsetCase cases[] = {
      {"empty", "", kNone},
      {"ASCII with backslash and tilde", "a\\b~", kNone},
      {"half-width katakana", "\xA1\xB1\xDF", kNone},
      {"double-byte", "\x82\xA0\x83\x7E", kNone},  // あミ
      {"lowest and highest trail", "\x81\x40\x9F\xFC\xE0\x80\xFC\x7E", kNone},
      {"a lead byte as trail", "\x81\x81" "@", kNone},
      {"0x80", "a\x80", 1},
      {"0xA0", "\xA0", 0},
      {"0xFD", "ab\xFD", 2},
      {"0xFE", "\xFE", 0},
      {"0xFF", "\x82\xA0\xFF", 2},
      {"lead byte at the end", "\x82\xA0\x82", 2},
      {"trail 0x7F", "\x81\x7F", 0},
      {"trail below 0x40", "a\x81\x3F", 1},
      {"trail 0xFD", "\x81\xFD", 0},
      {"ASCII after a lead", "\x88\x0A", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FirstInvalidCp932(c.text), c.first) << Hex(c.text);
  }
}

struct ConversionCase {
  const char* name;
  std::string_view from;
  std::string_view to;  // all of it, or what comes before the byte that fails
  std::size_t bad;      // kNone: converts
};

// Runs a table of one direction; convert is ToUtf8 or FromUtf8 of the native conversion.
template <typename Convert>
void CheckConversions(const ConversionCase* begin, const ConversionCase* end, Convert convert) {
  for (const ConversionCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    std::string out = "left over";
    std::size_t bad = 12345;
    const bool done = convert(c->from, out, bad);
    EXPECT_EQ(done, c->bad == kNone) << Hex(c->from);
    if (!done) {
      EXPECT_EQ(bad, c->bad) << Hex(c->from);
    }
    EXPECT_EQ(Hex(out), Hex(c->to));
  }
}

TEST(TextConversionTest, Cp932IntoUtf8) {
  TextConversion& conversion = NativePlatform().Conversion();
  const ConversionCase cases[] = {
      {"empty", "", "", kNone},
      {"ASCII with backslash and tilde", "a\\b~", "a\\b~", kNone},
      {"kana", "\x82\xA0\x83\x7E", "\xE3\x81\x82\xE3\x83\x9F", kNone},  // あミ
      {"half-width katakana", "\xB1", "\xEF\xBD\xB1", kNone},
      {"horizontal bar", "\x81\x5C", "\xE2\x80\x95", kNone},       // U+2015
      {"full-width tilde", "\x81\x60", "\xEF\xBD\x9E", kNone},     // U+FF5E
      {"full-width minus", "\x81\x7C", "\xEF\xBC\x8D", kNone},     // U+FF0D
      {"circled one", "\x87\x40", "\xE2\x91\xA0", kNone},          // NEC row 13
      {"NEC-selected IBM extension", "\xED\x40", "\xE7\xBA\x8A", kNone},
      {"IBM extension", "\xFA\x40", "\xE2\x85\xB0", kNone},
      {"0x80", "a\x80", "a", 1},
      {"0xA0", "\xA0", "", 0},
      {"0xFD", "\x82\xA0\xFD", "\xE3\x81\x82", 2},
      {"0xFE", "\xFE", "", 0},
      {"0xFF", "ab\xFF" "c", "ab", 2},
      {"lead byte at the end", "a\x82", "a", 1},
      {"lead byte before a line end", "\x82\r\n", "", 0},
      {"trail 0x7F", "\x81\x7F", "", 0},
      {"a pair the code page leaves empty", "x\x85\x40", "x", 1},
      {"the first fault counts", "\xEB\x40\x80", "", 0},
  };
  CheckConversions(std::begin(cases), std::end(cases),
                   [&](std::string_view text, std::string& out, std::size_t& bad) {
                     return conversion.ToUtf8(kCodePageCp932, text, out, bad);
                   });
}

TEST(TextConversionTest, Utf8IntoCp932) {
  TextConversion& conversion = NativePlatform().Conversion();
  const ConversionCase cases[] = {
      {"empty", "", "", kNone},
      {"ASCII", "a\\b~", "a\\b~", kNone},
      {"kana", "\xE3\x81\x82\xE3\x83\x9F", "\x82\xA0\x83\x7E", kNone},
      {"half-width katakana", "\xEF\xBD\xB1", "\xB1", kNone},
      {"horizontal bar", "\xE2\x80\x95", "\x81\x5C", kNone},
      {"full-width tilde", "\xEF\xBD\x9E", "\x81\x60", kNone},
      {"circled one", "\xE2\x91\xA0", "\x87\x40", kNone},
      {"a character of two codes takes the first", "\xE2\x89\x92", "\x81\xE0", kNone},  // U+2252
      {"e acute", "a\xC3\xA9", "a", 1},
      {"yen sign", "\xC2\xA5", "", 0},                                // not "\"
      {"overline", "x\xE2\x80\xBE", "x", 1},                          // not "~"
      {"wave dash", "\xE3\x81\x82\xE3\x80\x9C", "\x82\xA0", 3},      // not U+FF5E's form
      {"em dash", "\xE2\x80\x94", "", 0},                             // not U+2015's form
      {"minus sign", "1\xE2\x88\x92" "2", "1", 1},                    // not U+FF0D's form
      {"U+0080", "\xC2\x80", "", 0},
      {"private character at 0xA0", "\xEF\xA3\xB0", "", 0},          // U+F8F0
      {"emoji", "ab\xF0\x9F\x98\x80", "ab", 2},
      {"invalid UTF-8", "\xE3\x81\x82\xFF", "\x82\xA0", 3},
      {"cut UTF-8", "\xE3\x81\x82\xE3\x81", "\x82\xA0", 3},
      {"a surrogate", "a\xED\xA0\x80", "a", 1},
  };
  CheckConversions(std::begin(cases), std::end(cases),
                   [&](std::string_view text, std::string& out, std::size_t& bad) {
                     return conversion.FromUtf8(kCodePageCp932, text, out, bad);
                   });
  // The older spelling is the same conversion.
  std::string out;
  std::size_t bad = 0;
  EXPECT_FALSE(NativePlatform().Conversion().Utf8ToCp932("ab\xC2\xA5", out, bad));
  EXPECT_EQ(bad, 2u);
  EXPECT_EQ(out, "ab");
}

// Every character of code page 932, alone and all in one text, decodes, and its UTF-8 encodes
// to a form that decodes to it again (a character of two codes comes back as its first).
TEST(TextConversionTest, EveryCp932CharacterRoundTrips) {
  TextConversion& conversion = NativePlatform().Conversion();
  std::string all;
  std::string allUtf8;
  int characters = 0;
  const auto check = [&](const std::string& bytes) {
    std::string utf8;
    std::size_t bad = 0;
    if (!conversion.ToUtf8(kCodePageCp932, bytes, utf8, bad)) return;  // an empty pair
    ++characters;
    all += bytes;
    allUtf8 += utf8;
    std::string encoded;
    std::string again;
    ASSERT_TRUE(conversion.FromUtf8(kCodePageCp932, utf8, encoded, bad)) << Hex(bytes);
    ASSERT_TRUE(conversion.ToUtf8(kCodePageCp932, encoded, again, bad)) << Hex(bytes);
    ASSERT_EQ(Hex(again), Hex(utf8)) << Hex(bytes);
  };
  for (int byte = 0; byte < 0x100; ++byte) {
    if (byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF)) check(std::string(1, static_cast<char>(byte)));
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      check({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  // Far more than the JIS X 0208 set with the extensions of the code page; the system's table
  // decides the exact number.
  EXPECT_GT(characters, 7000);
  std::string utf8;
  std::size_t bad = 0;
  ASSERT_TRUE(conversion.ToUtf8(kCodePageCp932, all, utf8, bad)) << "at " << bad;
  EXPECT_TRUE(utf8 == allUtf8) << "the whole text decodes as its characters do alone";
}

// Code page 932 goes through tables filled from the system's conversion; they give what the
// system's own calls give for every pair of bytes and every character of the BMP, after a
// prefix so that the offset of a fault counts.
TEST(TextConversionTest, TheCp932TablesAgreeWithTheSystem) {
  TextConversion& conversion = NativePlatform().Conversion();
  ASSERT_TRUE(conversion.HasCp932Table());
  std::string ours;
  std::string system;
  const auto agree = [&](const std::string& text, bool encode) {
    std::size_t ourBad = 0;
    std::size_t systemBad = 0;
    const bool ok = encode ? conversion.FromUtf8(kCodePageCp932, text, ours, ourBad)
                           : conversion.ToUtf8(kCodePageCp932, text, ours, ourBad);
    const bool systemOk = encode ? conversion.SystemFromUtf8(kCodePageCp932, text, system, systemBad)
                                 : conversion.SystemToUtf8(kCodePageCp932, text, system, systemBad);
    ASSERT_EQ(ok, systemOk) << Hex(text);
    ASSERT_EQ(Hex(ours), Hex(system)) << Hex(text);
    if (!ok) {
      ASSERT_EQ(ourBad, systemBad) << Hex(text);
    }
  };
  for (int lead = 0; lead < 0x100; ++lead) {
    for (int trail = 0; trail < 0x100; ++trail) {
      agree({'a', static_cast<char>(lead), static_cast<char>(trail), 'z'}, false);
    }
  }
  for (std::uint32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;  // surrogates are no UTF-8
    std::string text = "a";
    AppendUtf8(text, c);
    agree(text + "z", true);
  }
}

TEST(TextConversionTest, Utf8AsACodePageAndCodePagesWithoutConversion) {
  TextConversion& conversion = NativePlatform().Conversion();
  std::string out;
  std::size_t bad = 0;
  EXPECT_FALSE(conversion.ToUtf8(kCodePageUtf8, "a\xC3\xA9\xFF", out, bad));
  EXPECT_EQ(bad, 3u);
  EXPECT_EQ(out, "a\xC3\xA9");
  EXPECT_TRUE(conversion.FromUtf8(kCodePageUtf8, "\xE3\x81\x82", out, bad));
  EXPECT_EQ(out, "\xE3\x81\x82");
  EXPECT_THROW(conversion.ToUtf8(4242, "a", out, bad), Exception);
  EXPECT_THROW(conversion.FromUtf8(4242, "a", out, bad), Exception);
}

}  // namespace
}  // namespace tarnex
