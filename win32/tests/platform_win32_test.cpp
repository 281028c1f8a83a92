// The Win32 platform layer against the system itself: the code page and its lead bytes, the
// system's error texts, the sharing of an open source and the replacing of reports.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/text/errors.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/text/string_list.h"
#include "core/text/texts.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

using ::testing::ElementsAre;

// The system's text for an error, as FormatMessage gives it, without its line break.
std::string SystemText(DWORD code) {
  // FormatMessageA returns the number of characters written, or 0 on failure, so an unknown code
  // gives an empty string rather than garbage.
  char buffer[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, buffer, sizeof buffer, nullptr);
  while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n')) --length;
  return std::string(buffer, length);
}

// A test folder spelled the Windows way.
std::string In(const test::TempDir& dir, const std::string& name) {
  // FullPath makes the temporary folder absolute, and a backslash separates it from name.
  return NativePlatform().FullPath(dir.path()) + "\\" + name;
}

// OPEN_EXISTING makes this fail with INVALID_HANDLE_VALUE when the file is absent; share decides
// which other opens may run alongside this one.
HANDLE OpenForWriting(const std::string& path, DWORD share) {
  return CreateFileA(path.c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Win32PlatformTest, CodePageAndLeadBytesAreTheSystems) {
  // The test script names the code page that its locale is to bring.
  if (const char* expected = std::getenv("TARNEX_EXPECTED_ACP")) {
    // std::atoi gives 0 for text that is not a number, which would then fail this check.
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
  }
  const CodePage& codePage = NativePlatform().ActiveCodePage();
  EXPECT_EQ(codePage.Number(), static_cast<int>(GetACP()));
  bool any = false;
  // Each of the 256 byte values is compared with the system's answer, and a failing byte is
  // printed.
  for (int byte = 0; byte < 256; ++byte) {
    const bool lead = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(byte)) != 0;
    EXPECT_EQ(codePage.IsLeadByte(static_cast<unsigned char>(byte)), lead) << byte;
    any = any || lead;
  }
  // For a single-byte code page such as 1252 no byte is a lead byte, so HasLeadBytes must then be
  // false.
  EXPECT_EQ(codePage.HasLeadBytes(), any);
  // On 932, the ends of the two lead-byte ranges, 0x81 to 0x9F and 0xE0 to 0xFC, are checked,
  // along with the bytes just outside them.
  if (GetACP() == 932) {
    EXPECT_TRUE(codePage.IsLeadByte(0x81) && codePage.IsLeadByte(0x9F));
    EXPECT_TRUE(codePage.IsLeadByte(0xE0) && codePage.IsLeadByte(0xFC));
    EXPECT_FALSE(codePage.IsLeadByte(0x80) || codePage.IsLeadByte(0xA0) ||
                 codePage.IsLeadByte(0xFD));
  }
}

TEST(Win32PlatformTest, WindowsPathsAndNamesAsTheyAre) {
  Platform& platform = NativePlatform();
  EXPECT_EQ(platform.Paths(), PathStyle::Windows);
  EXPECT_EQ(ExtractFileName("C:\\data\\Mission1.fs2"), "Mission1.fs2");
  EXPECT_EQ(ExtractFileDir("C:\\Mission1.fs2"), "C:\\");
  EXPECT_EQ(platform.Conversion().FileNameForReport("\x83\x7E\x83\x56.fs2"), "\x83\x7E\x83\x56.fs2");
  EXPECT_EQ(platform.Display(texts::ExportCompleted), texts::ExportCompleted.cp932);
  // A relative name is resolved against the current folder.
  EXPECT_EQ(platform.FullPath("m1.fs2"), JoinPath(platform.CurrentDir(), "m1.fs2"));
}

TEST(Win32PlatformTest, AMissingSourceNamesTheSystemsReason) {
  test::TempDir dir;
  const std::string path = In(dir, "missing.fs2");
  TStringList list;
  try {
    LoadFromFile(list, path);
    // FAIL returns from the test when LoadFromFile throws nothing.
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(),
              Fill(Display(texts::OpenError), {path, SystemText(ERROR_FILE_NOT_FOUND)}));
  }
  // Guards against the earlier comparison passing only because both sides lack a system text.
  EXPECT_THAT(SystemText(ERROR_FILE_NOT_FOUND), ::testing::Not(::testing::IsEmpty()));
}

TEST(Win32PlatformTest, ASourceIsReadWhileOthersReadItButNotWhileOneWrites) {
  test::TempDir dir;
  const std::string path = In(dir, "a.fs2");
  test::WriteFile(path, "one\r\ntwo\r\n");
  TStringList list;

  // This reader shares with readers only, so the load can succeed only if LoadFromFile asks for
  // read access and lets others read.
  const HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  LoadFromFile(list, path);
  CloseHandle(reader);
  EXPECT_EQ(list.Count(), 2);

  // A writer that shares the file with readers still keeps our read out: we do not let
  // others write while we read.
  const HANDLE writer = OpenForWriting(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  try {
    // A writer is open, so LoadFromFile's open is refused with a sharing violation, since its
    // share mode leaves out writers.
    LoadFromFile(list, path);
    // ADD_FAILURE, unlike FAIL, lets the test go on to close the writer.
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(),
              Fill(Display(texts::OpenError), {path, SystemText(ERROR_SHARING_VIOLATION)}));
  }
  CloseHandle(writer);
  // The failed load leaves the list as the earlier load filled it.
  EXPECT_EQ(list.Count(), 2);
}

TEST(Win32PlatformTest, SavingReplacesAReportButNotAReadOnlyOne) {
  test::TempDir dir;
  const std::string report = In(dir, "a.fs2_XSTR.txt");
  test::WriteFile(report, "old\r\n");
  TStringList list;
  list.Add("new");
  // The saved lines end in CRLF, and the folder listing shows that no other file is left beside
  // the report.
  SaveToFile(list, report);
  EXPECT_EQ(test::ReadFile(report), "new\r\n");
  EXPECT_THAT(dir.List(), ElementsAre("a.fs2_XSTR.txt"));

  // With the read-only attribute set, creating the file fails with access denied, which SaveToFile
  // reports as EFCreateError.
  ASSERT_TRUE(SetFileAttributesA(report.c_str(), FILE_ATTRIBUTE_READONLY));
  list.Add("newer");
  try {
    SaveToFile(list, report);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(),
              Fill(Display(texts::CreateError), {report, SystemText(ERROR_ACCESS_DENIED)}));
  }
  // Clearing the attribute lets the file be read back and the temporary folder be removed; the old
  // contents must still be there.
  SetFileAttributesA(report.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(test::ReadFile(report), "new\r\n");
  EXPECT_THAT(dir.List(), ElementsAre("a.fs2_XSTR.txt"));
}

TEST(Win32PlatformTest, KindsOfPaths) {
  test::TempDir dir;
  Platform& platform = NativePlatform();
  test::WriteFile(In(dir, "file"), "");
  EXPECT_EQ(platform.Kind(In(dir, "file")), FileKind::File);
  EXPECT_EQ(platform.Kind(dir.path()), FileKind::Directory);
  EXPECT_EQ(platform.Kind(In(dir, "none")), FileKind::Missing);
  EXPECT_TRUE(FileExists(In(dir, "file")));
  // FileExists is true only for files, not for folders.
  EXPECT_FALSE(FileExists(dir.path()));
}

}  // namespace
}  // namespace tarnex
