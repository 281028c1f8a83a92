#include <gtest/gtest.h>

#include "core/app/main_form_layout.h"
#include "core/text/texts.h"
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
      texts::LoadButton,
      texts::ExportButton,      texts::SuffixNote,       texts::ExampleNote,
      texts::QuitButton,        texts::FontFace,         texts::FolderPrompt,
      texts::ConfirmCaption,    texts::YesButton,        texts::NoButton,
      texts::NotAReport,
      texts::HeaderName,
      texts::NumberLine,
      texts::SeparatorMissing,
      texts::BlockTooLong,
      texts::BlockTooShort,
      texts::ReportEndsEarly,
      texts::ExtraBlock,
      texts::FooterMissing,
      texts::LinesAfterFooter,
      texts::ChangedOutsideText,
      texts::QuoteInText,
      texts::EmptiedLineVanishes,
      texts::ShiftJisReport,
      texts::Utf8Menu,
      texts::InvalidUtf8,
      texts::NotInCp932,
      texts::TokenMissing,
      texts::TokenAdded,
      texts::EmptyText,
      texts::WriteBackSummary,
      texts::WriteBackRefused,
      texts::MoreProblems,
      texts::WriteBackCompleted,
      texts::WriteBackStopped,
      texts::BackupIsSource,
      texts::NothingLoaded,
      texts::OutputIsSourceFolder,
      texts::WriteBackMenu,
      texts::ReportFolderPrompt,
      texts::WriteBackFolderPrompt,
  };
  for (const auto& text : all) EXPECT_EQ(test::Cp932ToUtf8(text.cp932), text.utf8);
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
  EXPECT_EQ(Fill("a %s b %d c", {"%d", "7"}), "a %d b 7 c");
  EXPECT_EQ(Fill("100%", {}), "100%");
  EXPECT_EQ(Fill("%s and %s", {"one"}), "one and %s");
}

}  // namespace
}  // namespace tarnex
