#include "core/app/numbering/numbering_batch.h"

#include <algorithm>
#include <thread>

#include "core/memory/parallel_for.h"
#include "core/platform/file_io.h"
#include "core/platform/load.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/text_conversion.h"
#include "core/text/texts.h"

namespace tarnex {
namespace {

std::string Decimal(long long number) { return std::to_string(number); }

// Threads for the work on the sources: as many as the platform allows and the machine has.
int Threads() {
  const auto machine = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, std::min(CurrentPlatform().Threads(), machine));
}

bool IsDataFolder(std::string_view name) {
  if (name.size() != 4) return false;
  for (std::size_t k = 0; k < 4; ++k) {
    if ((name[k] | 0x20) != "data"[k]) return false;
  }
  return true;
}

// The tables given, read; their problems (with their file) into problems.
std::vector<TableNumbers> ReadTables(const NumberingRequest& request, int codePage,
                                     std::vector<Diagnostic>& problems) {
  std::vector<TableNumbers> tables;
  for (const std::string& path : request.tables) {
    ByteBuffer bytes;
    ReadWholeFile(path, bytes);
    std::vector<Diagnostic> found;
    tables.push_back(ReadTableNumbers(bytes.view(), CurrentPlatform().Conversion(), codePage, found));
    for (Diagnostic& problem : found) {
      problem.file = path;
      problems.push_back(std::move(problem));
    }
  }
  return tables;
}

}  // namespace

std::string DefaultTableFileName(const std::vector<std::string>& sources) {
  std::string name;
  if (!sources.empty()) {
    const std::string folder = ExtractFileDir(sources.front());
    name = ExtractFileName(folder);
    const std::string parent = ExtractFileDir(folder);
    if (IsDataFolder(ExtractFileName(parent))) {
      const std::string mod = ExtractFileName(ExtractFileDir(parent));
      if (!mod.empty()) name = mod;
    }
  }
  if (name.empty()) name = "mod";
  return "tstrings_" + name + "-tlc.tbm";
}

NumberingResult GiveNumbers(const NumberingRequest& request, UserInterface& ui) {
  CheckSourceBatch(request);
  std::vector<TStringList> lines(request.sources.size());
  ReadAndSplit(request.sources, lines);
  return GiveNumbers(request, lines, ui);
}

NumberingResult GiveNumbers(const NumberingRequest& request, std::span<const TStringList> lines,
                            UserInterface& ui) {
  CheckSourceBatch(request);
  Platform& platform = CurrentPlatform();
  const std::size_t count = request.sources.size();
  NumberingRules rules;
  rules.firstId = request.firstId;
  rules.renumber = request.renumber;
  rules.listChanges = request.listChanges;
  rules.codePage = request.encoding == ReportEncoding::Utf8 ? kCodePageUtf8
                                                            : platform.ActiveCodePage().Number();

  NumberingResult result;
  const std::vector<TableNumbers> tables = ReadTables(request, rules.codePage, result.problems);
  result.errors = static_cast<int>(result.problems.size());
  if (result.errors > 0) return result;

  const CodePage search = SearchCodePage(request.encoding, platform.ActiveCodePage());
  std::vector<XstrBlocks> blocks(count);
  const int threads = Threads();
  ParallelFor(count, threads, [&](std::size_t k, int) { FindXstrBlocks(lines[k], search, blocks[k]); });
  std::vector<NumberingSource> sources(count);
  for (std::size_t k = 0; k < count; ++k) sources[k] = {request.sources[k], &lines[k], &blocks[k]};
  std::vector<NumberingTable> given(tables.size());
  for (std::size_t k = 0; k < tables.size(); ++k) given[k] = {request.tables[k], &tables[k]};

  NumberPlan plan = PlanNumbers(sources, given, rules, platform.Conversion());
  result.statements = plan.statements;
  result.given = plan.given;
  result.fresh = plan.fresh;
  result.reused = plan.reused;
  result.conflicts = plan.conflicts;
  for (std::size_t k = 0; k < count; ++k) {
    result.sourceLines.push_back(Fill(Display(texts::IdsSourceLine),
                                      {request.sources[k], Decimal(plan.sources[k].statements),
                                       Decimal(static_cast<long long>(plan.sources[k].changes.size()))}));
  }
  const std::string range =
      plan.fresh > 0 ? Fill(Display(texts::IdsRange), {Decimal(plan.lowest), Decimal(plan.highest)})
                     : std::string(Display(texts::IdsNoRange));
  result.summary = Fill(Display(texts::IdsSummary),
                        {Decimal(plan.given), Decimal(plan.statements), Decimal(plan.fresh), range,
                         Decimal(plan.reused), Decimal(plan.conflicts)});
  result.problems = std::move(plan.problems);
  result.notes = std::move(plan.notes);
  result.errors = plan.errors;
  const auto done = [&](WriteBackOutcome outcome) {
    result.warnings = static_cast<int>(result.problems.size()) - result.errors;
    result.outcome = outcome;
    return result;
  };
  if (result.errors > 0) return done(WriteBackOutcome::Refused);

  std::string table;
  if (!request.defaultTable.empty()) {
    std::vector<std::string> names(count);
    for (std::size_t k = 0; k < count; ++k) {
      names[k] = platform.Conversion().FileNameInUtf8(ExtractFileName(request.sources[k]));
    }
    AppendDefaultTable(table, DefaultTableOf(sources, names, plan, result.problems));
  }
  if (request.checkOnly) return done(WriteBackOutcome::Checked);

  // Every file beside its place while its bytes are at hand; nothing is put in place before
  // all are written and the question is answered.
  std::vector<std::vector<PendingFile>> files(count + 1);
  {
    std::vector<std::string> scratch(static_cast<std::size_t>(threads));
    ParallelFor(count, threads, [&](std::size_t k, int worker) {
      const std::string_view old = lines[k].Bytes();
      const std::vector<NumberChange>& changes = plan.sources[k].changes;
      std::string& renumbered = scratch[static_cast<std::size_t>(worker)];
      if (!changes.empty()) Renumbered(lines[k], blocks[k], changes, renumbered);
      AddSourceFiles(request, request.sources[k], old,
                     changes.empty() ? old : std::string_view(renumbered), files[k]);
    });
  }
  std::vector<std::string> others;
  if (!request.defaultTable.empty()) {
    files[count].emplace_back(request.defaultTable, table);
    others.push_back(request.defaultTable);
  }
  if (!ConfirmReplacing(request, ui, others)) return done(WriteBackOutcome::Stopped);

  std::vector<PendingFile*> pending;
  for (std::vector<PendingFile>& source : files) {
    for (PendingFile& file : source) pending.push_back(&file);
  }
  for (Diagnostic& left : PutInPlace(pending)) result.problems.push_back(std::move(left));
  return done(WriteBackOutcome::Written);
}

}  // namespace tarnex
