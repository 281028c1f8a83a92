#include "core/app/numbering/numbering_batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/memory/parallel_for.h"
#include "core/memory/pod_buffer.h"
#include "core/platform/file_io.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/platform/text_conversion.h"
#include "core/text/errors.h"
#include "core/text/texts.h"

namespace tarnex {
namespace {

std::string Decimal(long long number) { return std::to_string(number); }

// A fingerprint of a file's bytes, to tell whether a source read twice is the same both times:
// its words mixed into eight lanes that do not wait for each other (as many multiplications
// at once as the processor has room for), quicker than a hash of strings, which it need not
// match.
std::uint64_t Fingerprint(std::string_view bytes) {
  constexpr std::uint64_t kPrime = 0x100000001B3u;
  constexpr std::size_t kLanes = 8;
  std::uint64_t lanes[kLanes] = {0x9E3779B97F4A7C15u ^ bytes.size(), 1, 2, 3, 4, 5, 6, 7};
  std::size_t at = 0;
  for (; at + 8 * kLanes <= bytes.size(); at += 8 * kLanes) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + at + 8 * lane, 8);
      lanes[lane] = (lanes[lane] ^ word) * kPrime;
      lanes[lane] ^= lanes[lane] >> 29;
    }
  }
  std::uint64_t h = 0;
  for (const std::uint64_t lane : lanes) h = (h ^ lane) * kPrime;
  for (; at < bytes.size(); ++at) h = (h ^ static_cast<unsigned char>(bytes[at])) * kPrime;
  return h;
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

namespace {

// The batch's sources as its passes reach them: the lines given, or each read from its file
// into the buffers of the thread that works on it, grown once for the largest. A source read
// twice must be the same both times.
class SourceReader {
 public:
  // loaded: the sources' lines, by source; null: read each from its file.
  SourceReader(const NumberingRequest& request, const TStringList* loaded, int threads)
      : request_(request), loaded_(loaded),
        search_(SearchCodePage(request.encoding, CurrentPlatform().ActiveCodePage())),
        buffers_(static_cast<std::size_t>(threads)), read_(request.sources.size()) {}

  // Calls work(lines, blocks) with source k on the thread worker.
  template <typename Work>
  void WithStatements(std::size_t k, int worker, Work work) {
    Buffers& buffers = buffers_[static_cast<std::size_t>(worker)];
    const TStringList* lines = &buffers.lines;
    if (loaded_ != nullptr) {
      lines = &loaded_[k];
    } else {
      LoadReusing(buffers.lines, request_.sources[k]);
      Check(k, buffers.lines.Bytes());
    }
    FindXstrBlocks(*lines, search_, buffers.blocks);
    work(*lines, buffers.blocks);
  }

  // Calls work(bytes, scratch) with the bytes of source k on the thread worker, scratch a
  // buffer of that thread's.
  template <typename Work>
  void WithBytes(std::size_t k, int worker, Work work) {
    Buffers& buffers = buffers_[static_cast<std::size_t>(worker)];
    if (loaded_ != nullptr) {
      work(loaded_[k].Bytes(), buffers.scratch);
      return;
    }
    ReadWholeFileReusing(request_.sources[k], buffers.bytes);
    Check(k, buffers.bytes.view());
    work(buffers.bytes.view(), buffers.scratch);
  }

 private:
  struct Buffers {
    TStringList lines;
    XstrBlocks blocks;
    ByteBuffer bytes;
    ByteBuffer scratch;
  };
  struct Read {
    std::size_t size;
    std::uint64_t fingerprint;
  };

  // The first reading of source k is remembered; a later one must find the same bytes.
  void Check(std::size_t k, std::string_view bytes) {
    const Read read{bytes.size(), Fingerprint(bytes)};
    if (!read_[k]) {
      read_[k] = read;
    } else if (read_[k]->size != read.size || read_[k]->fingerprint != read.fingerprint) {
      throw Exception(Fill(Display(texts::IdsSourceChanged), {request_.sources[k]}));
    }
  }

  const NumberingRequest& request_;
  const TStringList* loaded_;
  CodePage search_;
  std::vector<Buffers> buffers_;
  std::vector<std::optional<Read>> read_;
};

NumberingResult Numbered(const NumberingRequest& request, const TStringList* loaded,
                         UserInterface& ui) {
  CheckSourceBatch(request);
  Platform& platform = CurrentPlatform();
  const std::size_t count = request.sources.size();
  NumberingRules rules;
  rules.firstId = request.firstId;
  rules.renumber = request.renumber;
  rules.listChanges = request.listChanges;
  const int codePage = SourceCodePage(request.encoding);

  NumberingResult result;
  const std::vector<TableNumbers> tables = ReadTables(request, codePage, result.problems);
  result.errors = static_cast<int>(result.problems.size());
  if (result.errors > 0) return result;

  // What the plan needs of each source, kept while the sources come and go one by one.
  const int threads = BatchThreads();
  SourceReader reader(request, loaded, threads);
  std::vector<SourceStatements> kept(count);
  ParallelFor(count, threads, [&](std::size_t k, int worker) {
    reader.WithStatements(k, worker, [&](const TStringList& lines, const XstrBlocks& blocks) {
      KeepStatements(request.sources[k], lines, blocks, platform.Conversion(), codePage, kept[k]);
    });
  });
  std::vector<NumberingTable> read(tables.size());
  for (std::size_t k = 0; k < tables.size(); ++k) read[k] = {request.tables[k], &tables[k]};

  NumberPlan plan = PlanNumbers(kept, read, rules, threads);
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

  // The #default table, its warnings after the plan's: each source's entries made on the
  // threads, in pieces joined in the sources' order, and its warnings in that order.
  const bool withTable = !request.defaultTable.empty();
  std::vector<std::string> tablePieces;
  std::vector<std::vector<Diagnostic>> tableWarnings;
  if (withTable) {
    const std::vector<std::vector<NumberChange>> statements = DefaultTableStatements(kept, plan);
    tablePieces.resize(count + 2);
    tableWarnings.resize(count);
    std::vector<DefaultTableSource> entries(static_cast<std::size_t>(threads));
    ParallelFor(count, threads, [&](std::size_t k, int worker) {
      DefaultTableSource& source = entries[static_cast<std::size_t>(worker)];
      const std::string name =
          request.checkOnly ? std::string()
                            : platform.Conversion().FileNameInUtf8(ExtractFileName(request.sources[k]));
      DefaultTableSourceOf(kept[k], name, statements[k], source, tableWarnings[k]);
      if (request.checkOnly) return;
      std::size_t bytes = name.size() + 8;
      for (const auto& entry : source.entries) bytes += entry.second.size() + 16;
      tablePieces[k + 1].reserve(bytes);
      AppendDefaultTableSource(tablePieces[k + 1], source);
    });
    AppendDefaultTableStart(tablePieces.front());
    AppendDefaultTableEnd(tablePieces.back());
  }
  const auto takeTableWarnings = [&] {
    for (std::vector<Diagnostic>& warnings : tableWarnings) {
      for (Diagnostic& warning : warnings) result.problems.push_back(std::move(warning));
    }
    tableWarnings.clear();
  };
  const auto withWarnings = [&](WriteBackOutcome outcome) {
    takeTableWarnings();
    return done(outcome);
  };
  if (request.checkOnly) return withWarnings(WriteBackOutcome::Checked);

  // Every file beside its place while its bytes are at hand, the table's (item 0) while the
  // first sources are: nothing is put in place before all are written and the question is
  // answered.
  std::vector<std::vector<PendingFile>> files(count + 1);
  const std::size_t first = withTable ? 1 : 0;
  ParallelFor(count + first, threads, [&](std::size_t item, int worker) {
    if (item < first) {
      const std::vector<std::string_view> pieces(tablePieces.begin(), tablePieces.end());
      files[count].emplace_back(request.defaultTable, pieces);
      return;
    }
    const std::size_t k = item - first;
    reader.WithBytes(k, worker, [&](std::string_view old, ByteBuffer& renumbered) {
      const std::vector<NumberChange>& changes = plan.sources[k].changes;
      if (!changes.empty()) Renumbered(old, kept[k], changes, renumbered);
      AddSourceFiles(request, request.sources[k], old, changes.empty() ? old : renumbered.view(),
                     files[k]);
    });
  });
  std::vector<std::string> others;
  if (withTable) others.push_back(request.defaultTable);
  if (!ConfirmReplacing(request, ui, others)) return withWarnings(WriteBackOutcome::Stopped);

  std::vector<PendingFile*> pending;
  for (std::vector<PendingFile>& source : files) {
    for (PendingFile& file : source) pending.push_back(&file);
  }
  takeTableWarnings();
  for (Diagnostic& left : PutInPlace(pending)) result.problems.push_back(std::move(left));
  return done(WriteBackOutcome::Written);
}

}  // namespace

NumberingResult GiveNumbers(const NumberingRequest& request, UserInterface& ui) {
  return Numbered(request, nullptr, ui);
}

NumberingResult GiveNumbers(const NumberingRequest& request, std::span<const TStringList> lines,
                            UserInterface& ui) {
  if (lines.size() != request.sources.size()) throw IndexError(static_cast<long long>(lines.size()));
  return Numbered(request, lines.data(), ui);
}

}  // namespace tarnex
