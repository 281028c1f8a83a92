#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "core/text/errors.h"
#include "core/platform/platform.h"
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
      list.SaveToFile(report);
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
