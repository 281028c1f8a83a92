/*
 * Checks that ErrorText turns each kind of exception held in an exception_ptr into the user's
 * text, compared in UTF-8. The first test walks a table from the core's own errors down to a
 * non-class exception and a null pointer. The second puts a FaultPlatform in force and checks that
 * the line list's error is rendered through that platform.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/platform/error_text.h"
#include "core/platform/platform.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "tests/support/cp932_text.h"
#include "tests/support/fault_platform.h"

namespace tarnex {
namespace {

TEST(ErrorTextTest, EveryKindOfErrorHasItsText) {
  // The expected text embeds noThread.what(), whose wording comes from the standard library, so it
  // is built from it rather than written out.
  const std::system_error noThread(std::make_error_code(std::errc::resource_unavailable_try_again),
                                   "thread");
  const struct {
    const char* name;
    std::exception_ptr error;
    std::string shown;  // in UTF-8
  } cases[] = {
      {"the core's error, a runtime_error too", std::make_exception_ptr(EFOpenError("its message")),
       "its message"},
      {"the line list's error, from its index", std::make_exception_ptr(IndexError(3)),
       "リストのインデックスが範囲を超えています (3)"},
      {"an allocation", std::make_exception_ptr(std::bad_alloc()), "メモリが不足しています"},
      {"an array too long to allocate", std::make_exception_ptr(std::bad_array_new_length()),
       "メモリが不足しています"},
      {"the system's refusal", std::make_exception_ptr(noThread),
       std::string("システムのエラーのため、作業を続けられませんでした（") + noThread.what() + "）。"},
      {"another library error", std::make_exception_ptr(std::out_of_range("vector")),
       "予期しないエラーのため、作業を続けられませんでした（vector）。"},
      {"no exception class", std::make_exception_ptr(42),
       "原因の分からないエラーのため、作業を続けられませんでした。"},
      {"no error", nullptr, "原因の分からないエラーのため、作業を続けられませんでした。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ShownAsUtf8 converts the shown text so every expectation can be written in UTF-8.
    EXPECT_EQ(test::ShownAsUtf8(ErrorText(c.error)), c.shown);
  }
}

// The line list raises its error below the platform, in the native form; what is shown is in the
// form of the platform in force.
TEST(ErrorTextTest, TheLineListsErrorIsShownInTheFormOfThePlatformInForce) {
  const EStringListError error = IndexError(7);
  EXPECT_EQ(error.Index(), 7);
  test::FaultPlatform platform;
  platform.ShowTheOtherForm();
  // The scoped platform stays in force to the test's end, so ErrorText below renders through it.
  const ScopedPlatform scoped(platform);
  const std::string shown = ErrorText(std::make_exception_ptr(error));
  EXPECT_EQ(shown, Fill(platform.Display(texts::IndexError), {"7"}));
  // Proves the shown text was rebuilt, not copied from what(), which holds the native form.
  EXPECT_NE(shown, error.what());
}

}  // namespace
}  // namespace tarnex
