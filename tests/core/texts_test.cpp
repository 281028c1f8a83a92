#include <gtest/gtest.h>

#include "core/texts.h"
#include "tests/support/cp932_text.h"

namespace tarnex {
namespace {

TEST(TextsTest, BothFormsOfEveryTextAgree) {
  const SystemText all[] = {
      texts::ReportHeadPrefix,  texts::ReportHeadSuffix, texts::ReportNotice,
      texts::LineNumberMark,    texts::ReportEnd,        texts::OpenError,
      texts::CreateError,       texts::WriteError,       texts::IndexError,
      texts::OverwriteQuestion, texts::ExportStopped,    texts::ExportCompleted,
      texts::TooManyFiles,      texts::UnclosedStatement, texts::OutOfMemory,
  };
  for (const auto& text : all) EXPECT_EQ(test::Cp932ToUtf8(text.cp932), text.utf8);
  EXPECT_EQ(texts::LineNumberMark.cp932.size(), 4u);
  EXPECT_EQ(SeparatorLine, std::string(70, '-'));
}

TEST(TextsTest, FillTakesArgumentsAsTheyAre) {
  EXPECT_EQ(Fill("a %s b %d c", {"%d", "7"}), "a %d b 7 c");
  EXPECT_EQ(Fill("100%", {}), "100%");
  EXPECT_EQ(Fill("%s and %s", {"one"}), "one and %s");
}

}  // namespace
}  // namespace tarnex
