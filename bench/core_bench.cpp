// In-process throughput of the three steps of a batch: load and split, build the report, save.
// Usage: tarnex_bench [--benchmark_filter=...]   (uses a generated source of about 300 KB)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/platform/string_list_files.h"
#include "core/text/line_breaks.h"
#include "core/text/string_list.h"
#include "core/xstr/xstr_report.h"

namespace {

namespace fs = std::filesystem;

// A generated source, written once by make_corpus into a folder of the benchmark's own.
const std::string& SourcePath() {
  // The lambda runs once, on first use, so every benchmark reads the same generated file: the
  // command asks the generator for one source of about 300000 bytes with seed 7, which it writes
  // as gen0000.fs2.
  static const std::string path = [] {
    const fs::path dir = fs::temp_directory_path() / "tarnex-bench";
    fs::create_directories(dir);
    const std::string command = std::string(TARNEX_MAKE_CORPUS) + " " + dir.string() + " 1 300000 7";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "make_corpus failed\n");
    return (dir / "gen0000.fs2").string();
  }();
  return path;
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
  // Bytes per iteration times the iterations run, so the benchmark reports a rate in bytes per
  // second of text.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_LoadAndSplit(benchmark::State& state) {
  tarnex::TStringList list;
  for (auto _ : state) {
    // The same list is loaded into on every iteration; DoNotOptimize keeps the count from being
    // dropped as unused.
    LoadFromFile(list, SourcePath());
    benchmark::DoNotOptimize(list.Count());
  }
  SetBytes(state, list.Text().size());
}
BENCHMARK(BM_LoadAndSplit);

void BM_SplitInMemory(benchmark::State& state) {
  tarnex::TStringList list;
  // Loaded once, outside the timed loop, so only the split is measured; text views the list's
  // text, so the list must outlive it.
  LoadFromFile(list, SourcePath());
  const std::string_view text = list.Text();
  tarnex::LineEnds ends;
  for (auto _ : state) {
    // Emptied each time so that every split starts from no line ends.
    ends.clear();
    benchmark::DoNotOptimize(tarnex::SplitLines(text, ends));
  }
  SetBytes(state, text.size());
}
BENCHMARK(BM_SplitInMemory);

void BM_BuildReport(benchmark::State& state) {
  tarnex::TStringList source;
  LoadFromFile(source, SourcePath());
  tarnex::TStringList report;
  tarnex::XstrBlocks blocks;
  for (auto _ : state) {
    // Cp932 matches the Shift-JIS text the generator writes; the bytes counted are the source's,
    // so the rate is of input read, not of report written.
    tarnex::BuildXstrReport(source, "gen0000.fs2", report, tarnex::CodePage::Cp932(), blocks);
    benchmark::DoNotOptimize(report.Count());
  }
  SetBytes(state, source.Text().size());
}
BENCHMARK(BM_BuildReport);

void BM_SaveReport(benchmark::State& state) {
  tarnex::TStringList source;
  LoadFromFile(source, SourcePath());
  tarnex::TStringList report;
  tarnex::XstrBlocks blocks;
  tarnex::BuildXstrReport(source, "gen0000.fs2", report, tarnex::CodePage::Cp932(), blocks);
  const std::string target = (fs::path(SourcePath()).parent_path() / "report.txt").string();
  // The report is built once above, and each iteration writes it to the same report.txt in the
  // benchmark's folder.
  for (auto _ : state) SaveToFile(report, target);
  SetBytes(state, report.Text().size());
}
BENCHMARK(BM_SaveReport);

}  // namespace

BENCHMARK_MAIN();
