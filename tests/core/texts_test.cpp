/*
 * Checks the program's fixed texts and window layout: the code page 932 bytes of each named text
 * must decode to its UTF-8 form, every control in the layout table must lie inside the client
 * area, and Fill must substitute its arguments literally.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "core/app/main_form_layout.h"
#include "core/text/texts.h"
#include "tests/support/cp932_text.h"

namespace tarnex {
namespace {

TEST(TextsTest, BothFormsOfEveryTextAgree) {
  // texts::kAll is built from the same list as the constants, so every text is checked.
  EXPECT_GE(std::size(texts::kAll), 56u);
  for (const texts::NamedText& entry : texts::kAll) {
    SCOPED_TRACE(entry.name);
    EXPECT_FALSE(entry.text.utf8.empty());
    EXPECT_EQ(test::Cp932ToUtf8(entry.text.cp932), entry.text.utf8);
  }
  EXPECT_EQ(texts::LineNumberMark.cp932.size(), 4u);
  EXPECT_EQ(SeparatorLine, std::string(70, '-'));
}

TEST(TextsTest, TheControlTableFitsTheClientArea) {
  for (const layout::Control& control : layout::Controls) {
    SCOPED_TRACE(control.id);
    EXPECT_LE(control.left + control.width, layout::ClientWidth);
    EXPECT_LE(control.top + control.height, layout::ClientHeight);
  }
}

TEST(TextsTest, FillTakesArgumentsAsTheyAre) {
  // The "%d" inserted for the first %s is not expanded again, so "7" goes only to the template's
  // own %d.
  EXPECT_EQ(Fill("a %s b %d c", {"%d", "7"}), "a %d b 7 c");
  EXPECT_EQ(Fill("100%", {}), "100%");
  // A placeholder with no argument left stays as written.
  EXPECT_EQ(Fill("%s and %s", {"one"}), "one and %s");
}

}  // namespace
}  // namespace tarnex
