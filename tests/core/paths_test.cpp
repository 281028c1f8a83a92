/*
 * Checks ExtractFileName and ExtractFileDir against tables of paths, each with its expected name
 * and folder, under the Posix and the Windows path styles. Under Posix only "/" separates. Under
 * Windows with CP932, a backslash that is the second byte of a double-byte character stays part of
 * the name, while under code page 1252 every backslash separates.
 */
#include <gtest/gtest.h>

#include "core/platform/paths.h"

namespace tarnex {
namespace {

// One expectation: the path given, the name after its last separator and the folder before it.
struct PathCase {
  const char* path;
  const char* name;
  const char* dir;
};

TEST(PathsTest, PosixRules) {
  // A root separator stays in the folder ("/" and "//"), while other trailing separators are
  // dropped ("/data/" gives name "" and folder "/data").
  const PathCase cases[] = {
      {"/data/missions/Mission1.fs2", "Mission1.fs2", "/data/missions"},
      {"/Mission1.fs2", "Mission1.fs2", "/"},
      {"Mission1.fs2", "Mission1.fs2", ""},
      {"//a.fs2", "a.fs2", "//"},
      {"/data/", "", "/data"},
      // ":" and "\" are ordinary characters, and a UTF-8 folder name hides no "/".
      {"/c:\\x/a:b\\c.tbl", "a:b\\c.tbl", "/c:\\x"},
      {"/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/a.fs2", "a.fs2", "/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF"},
      {"/\x83\x5C/a.fs2", "a.fs2", "/\x83\x5C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFileName(c.path, PathStyle::Posix, CodePage::Cp932()), c.name);
    EXPECT_EQ(ExtractFileDir(c.path, PathStyle::Posix, CodePage::Cp932()), c.dir);
  }
}

TEST(PathsTest, WindowsRules) {
  // "\x83\x5C" is the katakana ソ, whose second byte is a backslash.
  const PathCase cases[] = {
      {"C:\\data\\missions\\Mission1.fs2", "Mission1.fs2", "C:\\data\\missions"},
      {"C:\\Mission1.fs2", "Mission1.fs2", "C:\\"},
      {"C:Mission1.fs2", "Mission1.fs2", "C:"},
      {"\\\\server\\share\\a.fs2", "a.fs2", "\\\\server\\share"},
      {"\\a.fs2", "a.fs2", "\\"},
      {"a.fs2", "a.fs2", ""},
      {"C:\\\x83\x5C\\a.fs2", "a.fs2", "C:\\\x83\x5C"},
      {"C:\\data\\\x83\x5C.fs2", "\x83\x5C.fs2", "C:\\data"},
      {"C:\\x\\\\a.fs2", "a.fs2", "C:\\x\\\\"},
  };
  // The drive root keeps its backslash, "C:" alone stays a drive, a UNC folder ends at the share,
  // and a doubled backslash before the name stays whole in the folder.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFileName(c.path, PathStyle::Windows, CodePage::Cp932()), c.name);
    EXPECT_EQ(ExtractFileDir(c.path, PathStyle::Windows, CodePage::Cp932()), c.dir);
  }
  // Under a single-byte code page every backslash separates.
  EXPECT_EQ(ExtractFileName("C:\\\x83\x5C.fs2", PathStyle::Windows, CodePage::SingleByte(1252)),
            ".fs2");
}

}  // namespace
}  // namespace tarnex
