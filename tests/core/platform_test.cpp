#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "core/text/errors.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/platform/text_conversion.h"
#include "core/text/string_list.h"
#include "tests/support/temp_dir.h"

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
      {"only a near form", "\xC2\xA5\xE3\x80\x9C.fs2", "??.fs2"},  // ¥ is no "\\", 〜
      {"already Shift-JIS", "\x83\x7E\x83\x62.fs2", "\x83\x7E\x83\x62.fs2"},
      {"stray byte", "a\xFF.fs2", "a\xFF.fs2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform.Conversion().FileNameForReport(c.utf8), c.cp932);
  }
}

// A name that is not UTF-8 is taken for Shift-JIS, with "?" for each byte that begins no
// character; a UTF-8 name stays.
TEST(PosixPlatformTest, FileNamesInUtf8) {
  Platform& platform = NativePlatform();
  const struct {
    const char* name;
    const char* given;
    const char* utf8;
  } cases[] = {
      {"plain", "Mission1.fs2", "Mission1.fs2"},
      {"UTF-8 already", "\xE3\x83\x9F.fs2", "\xE3\x83\x9F.fs2"},
      {"Shift-JIS", "\x83\x7E\x83\x56.fs2", "\xE3\x83\x9F\xE3\x82\xB7.fs2"},  // ミシ
      {"undefined bytes", "\x80\xA0\x83\x7E\xFD.fs2", "??\xE3\x83\x9F?.fs2"},
      {"lead byte without its trail", "\x83\x7E\x81\x7F.fs2", "\xE3\x83\x9F?\x7F.fs2"},
      {"lead byte at the end", "a.fs2\x83", "a.fs2?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform.Conversion().FileNameInUtf8(c.given), c.utf8);
  }
}

// The POSIX platform may be called from several threads; its conversions keep state between
// calls, which must not leak from one thread's text into another's.
TEST(PosixPlatformTest, ConversionsFromSeveralThreads) {
  TextConversion& conversion = NativePlatform().Conversion();
  ASSERT_GT(NativePlatform().Threads(), 1);
  const std::string sjis = "\x83\x7E\x83\x62\x83\x56\x83\x87\x83\x93 XSTR \x87\x40";
  std::string utf8;
  std::size_t bad = 0;
  ASSERT_TRUE(conversion.ToUtf8(932, sjis, utf8, bad));
  std::atomic<int> wrong = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < NativePlatform().Threads(); ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        std::string there;
        std::string back;
        std::size_t at = 0;
        if (!conversion.ToUtf8(932, sjis, there, at) || there != utf8 ||
            !conversion.FromUtf8(932, utf8, back, at) || back != sjis) {
          ++wrong;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

// Each conversion object owns the descriptors it opens and closes them when it goes (the
// sanitizer build's leak check sees one left open).
TEST(PosixPlatformTest, ConversionObjectsOfTheirOwn) {
  for (int i = 0; i < 50; ++i) {
    const auto conversion = NewNativeConversion();
    std::string sjis;
    std::string utf8;
    std::size_t bad = 0;
    ASSERT_TRUE(conversion->FromUtf8(932, "\xE3\x81\x82", sjis, bad));
    ASSERT_EQ(sjis, "\x82\xA0");
    ASSERT_TRUE(conversion->ToUtf8(1252, "\xE9", utf8, bad));
    ASSERT_EQ(utf8, "\xC3\xA9");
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

// The exit status of job run as an ordinary user: in a child process that gives up root when
// the tests run as root (root may write any file, so a refusal would never show), else here.
int AsOrdinaryUser(const std::function<int()>& job) {
  if (::geteuid() != 0) return job();
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    ::_exit(job());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(PosixPlatformTest, AReadOnlyReportIsNotReplaced) {
  test::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);  // the ordinary user may write beside it
  const std::string report = dir.Write("a.fs2_XSTR.txt", "edited by hand\r\n");
  ASSERT_EQ(::chmod(report.c_str(), 0444), 0);
  const int status = AsOrdinaryUser([&report] {
    TStringList list;
    list.Add("new report");
    try {
      SaveToFile(list, report);
    } catch (const EFCreateError&) {
      return 0;
    } catch (...) {
      return 2;
    }
    return 1;
  });
  EXPECT_EQ(status, 0) << "1: replaced, 2: another error, 100: could not drop root";
  EXPECT_EQ(test::ReadFile(report), "edited by hand\r\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a.fs2_XSTR.txt"}) << "no temporary file left";
}

}  // namespace
}  // namespace tarnex
