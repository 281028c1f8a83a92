#include <gtest/gtest.h>

#include "core/app/application_title.h"

namespace tarnex {
namespace {

TEST(ApplicationTitleTest, TheNameWithoutItsLastExtensionAndTheRestInLowerCase) {
  const CodePage cp932 = CodePage::Cp932();
  const CodePage cp1252 = CodePage::SingleByte(1252);
  struct Case {
    std::string path;
    PathStyle style;
    std::string cp932, cp1252;
  };
  const Case cases[] = {
      {"C:\\Program Files\\TARNEX\\TARNEX.exe", PathStyle::Windows, "Tarnex", "Tarnex"},
      {"C:\\x\\tarnex.EXE", PathStyle::Windows, "tarnex", "tarnex"},
      {"C:\\x\\tARNEX.exe", PathStyle::Windows, "tarnex", "tarnex"},
      // Only the last extension goes, and dots in folders do not count.
      {"C:\\v1.2\\TarNex.Tool.exe", PathStyle::Windows, "Tarnex.tool", "Tarnex.tool"},
      {"/home/a.b/TarNex.Tool.bin", PathStyle::Posix, "Tarnex.tool", "Tarnex.tool"},
      {"/usr/bin/tarnex", PathStyle::Posix, "tarnex", "tarnex"},
      {"TARNEX", PathStyle::Windows, "Tarnex", "Tarnex"},
      {"C:\\x\\TARNEX.", PathStyle::Windows, "Tarnex", "Tarnex"},
      {"/opt/.TARNEX", PathStyle::Posix, ".tarnex", ".tarnex"},
      // "ア" (0x83 0x41) keeps its second byte, a capital A, under code page 932.
      {"C:\\\x83\x41X\x83\x41.exe", PathStyle::Windows, "\x83\x41x\x83\x41", "\x83" "ax\x83" "a"},
      // "表" (0x95 0x5C) in the folder is no separator under code page 932.
      {"C:\\\x95\x5C" "AB.exe", PathStyle::Windows, "\x95\x5C" "ab", "Ab"},
      // UTF-8 ("Ä" is C3 84): bytes outside ASCII stay as they are (under code page 932,
      // 0x84 leads a double-byte character that takes the "R").
      {"/opt/\xC3\x84RGER.bin", PathStyle::Posix, "\xC3\x84Rger", "\xC3\x84rger"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ApplicationTitle(c.path, c.style, cp932), c.cp932);
    EXPECT_EQ(ApplicationTitle(c.path, c.style, cp1252), c.cp1252);
  }
}

}  // namespace
}  // namespace tarnex
