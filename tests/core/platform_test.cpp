#include <gtest/gtest.h>

#include "core/platform.h"

namespace tarnex {
namespace {

TEST(PosixPlatformTest, FileNamesAreWrittenInCodePage932) {
  Platform& platform = NativePlatform();
  const struct {
    const char* name;
    const char* utf8;
    const char* cp932;
  } cases[] = {
      {"plain", "Mission1.fs2", "Mission1.fs2"},
      {"Japanese", "\xE3\x83\x9F\xE3\x83\x83\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3.fs2",  // ミッション
       "\x83\x7E\x83\x62\x83\x56\x83\x87\x83\x93.fs2"},
      {"no CP932 form", "a\xF0\x9F\x98\x80" "b\xC3\xA9.fs2", "a?b?.fs2"},  // an emoji, é
      {"already Shift-JIS", "\x83\x7E\x83\x62.fs2", "\x83\x7E\x83\x62.fs2"},
      {"stray byte", "a\xFF.fs2", "a\xFF.fs2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform.FileNameForReport(c.utf8), c.cp932);
  }
}

TEST(PosixPlatformTest, FullPathsAreAbsoluteAndTidy) {
  Platform& platform = NativePlatform();
  const std::string cwd = platform.CurrentDir();
  EXPECT_EQ(platform.FullPath("a.fs2"), cwd == "/" ? "/a.fs2" : cwd + "/a.fs2");
  EXPECT_EQ(platform.FullPath("/x//y/./z/../a.fs2"), "/x/y/a.fs2");
  EXPECT_EQ(platform.FullPath("/.."), "/");
  EXPECT_EQ(platform.ActiveCodePage().Number(), 932);
  EXPECT_EQ(platform.Paths(), PathStyle::Posix);
}

}  // namespace
}  // namespace tarnex
