/*
 * Checks two kinds of tables: each text's CP932 bytes must convert to exactly its UTF-8 form, and
 * each control's rectangle in the layout table must lie inside the client area.
 */
#include "win32/ui_texts.h"

#include <gtest/gtest.h>

#include "tests/support/cp932_text.h"
#include "win32/layout.h"

namespace tarnex::win32 {
namespace {

TEST(UiTextsTest, BothFormsOfEveryTextAgree) {
  for (const SystemText& text : texts::All) {
    EXPECT_EQ(test::Cp932ToUtf8(text.cp932), text.utf8);
  }
}

TEST(UiTextsTest, TheControlTableFitsTheClientArea) {
  for (const layout::Control& control : layout::Controls) {
    // A failure then names the control's id.
    SCOPED_TRACE(control.id);
    // A control may end exactly at the client edge, because the check is less than or equal.
    EXPECT_LE(control.left + control.width, layout::ClientWidth);
    EXPECT_LE(control.top + control.height, layout::ClientHeight);
  }
}

}  // namespace
}  // namespace tarnex::win32
