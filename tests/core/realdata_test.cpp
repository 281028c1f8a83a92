// Runs the report builder over a folder of real third-party sources, when one is at hand
// (TARNEX_REALDATA), and checks every report, its blocks and the sexp statements against the
// reference model.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/xstr/sexp_statements.h"
#include "core/xstr/xstr_report.h"
#include "tests/support/model_blocks.h"
#include "tests/support/real_sources.h"
#include "tests/support/reference_model.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

// Each real source is read, its report is built with CP932, and the report text, the unclosed
// statement line and the blocks are compared with the reference model. The counts are printed, and
// both must be above zero, so a folder with no sources or no blocks fails instead of passing.
TEST(RealDataTest, EveryReportAgreesWithTheReferenceModel) {
  const auto paths = test::RealSources();
  if (!paths) GTEST_SKIP() << "no folder of real sources (TARNEX_REALDATA)";
  int files = 0;
  int blocks = 0;
  for (const std::string& path : *paths) {
    SCOPED_TRACE(path);
    TStringList source;
    LoadFromFile(source, path);
    TStringList report;
    // The report is named from the file name through the platform's conversion, and the reference
    // gets the same name.
    const std::string name = CurrentPlatform().Conversion().FileNameForReport(ExtractFileName(path));
    XstrBlocks found;
    BuildXstrReport(source, name, report, CodePage::Cp932(), found);

    const auto lines = test::RefSplit(test::ReadFile(path));
    // The line counts must agree first, or the report diffs that follow would mislead.
    ASSERT_EQ(source.Count(), static_cast<int>(lines.size()));
    const test::RefReport ref = test::RefBuildReport(lines, name, {true});
    EXPECT_EQ(std::string(report.Text()), test::RefJoin(ref.lines));
    EXPECT_EQ(found.unclosedStatementLine, ref.unclosedLine);
    EXPECT_EQ(test::BlocksDiffer(found, test::RefFindBlocks(lines, {true})), "");
    ++files;
    blocks += static_cast<int>(found.blocks.size());
  }
  std::printf("%d real sources checked, %d blocks\n", files, blocks);
  EXPECT_GT(files, 0);
  EXPECT_GT(blocks, 0);
}

// Compares the sexp statements found in each source with the reference model's, and prints how
// often each operator occurs.
TEST(RealDataTest, EverySourcesSexpStatementsAgreeWithTheReferenceModel) {
  const auto paths = test::RealSources();
  if (!paths) GTEST_SKIP() << "no folder of real sources (TARNEX_REALDATA)";
  std::map<std::string, int> kinds;
  for (const std::string& path : *paths) {
    SCOPED_TRACE(path);
    TStringList source;
    LoadFromFile(source, path);
    XstrBlocks found;
    FindXstrBlocks(source, CodePage::Cp932(), found);
    const std::string bytes = test::ReadFile(path);
    const test::RefBlocks blocks = test::RefFindBlocks(test::RefSplit(bytes), {true});
    EXPECT_EQ(test::SexpsDiffer(found, test::RefFindSexps(bytes, blocks)), "");
    // Counting starts at found.firstSexp, so statements before it are left out of the tally.
    for (std::size_t k = found.firstSexp; k < found.statements.size(); ++k) {
      ++kinds[std::string(SexpOperator(found.statements[k].kind))];
    }
  }
  // The map prints the operators sorted by name, each after its count.
  for (const auto& [kind, count] : kinds) std::printf("%d %s\n", count, kind.c_str());
}

}  // namespace
}  // namespace tarnex
