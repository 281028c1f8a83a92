#include <gtest/gtest.h>
#include <iconv.h>

#include "core/texts.h"

namespace tarnex {
namespace {

std::string Cp932ToUtf8(std::string_view bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in(bytes);
  std::string out(in.size() * 3 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  EXPECT_TRUE(ok) << "not valid CP932";
  out.resize(out.size() - outLeft);
  return out;
}

TEST(TextsTest, BothFormsOfEveryTextAgree) {
  const SystemText all[] = {
      texts::ReportHeadPrefix,  texts::ReportHeadSuffix, texts::ReportNotice,
      texts::LineNumberMark,    texts::ReportEnd,        texts::OpenError,
      texts::CreateError,       texts::WriteError,       texts::IndexError,
      texts::OverwriteQuestion, texts::ExportStopped,    texts::ExportCompleted,
      texts::TooManyFiles,      texts::UnclosedStatement,
  };
  for (const auto& text : all) EXPECT_EQ(Cp932ToUtf8(text.cp932), text.utf8);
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
