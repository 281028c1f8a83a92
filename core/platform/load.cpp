#include "core/platform/load.h"

#include <memory>
#include <utility>

#include "core/memory/beside_thread.h"
#include "core/platform/file_io.h"

namespace tarnex {
namespace {

// Smaller files are split at once: handing them over would cost more than it saves.
constexpr std::size_t kSplitBesideFrom = 64 * 1024;
// Backing fresh memory costs about as much as reading a file into it, so the split thread,
// when idle, backs the memory ahead of the reading: in steps of kPrefaultStep, up to
// kPrefaultWindow past the last file read (which bounds what a load backs and never uses).
constexpr std::size_t kPrefaultStep = 2 * 1024 * 1024;
constexpr std::size_t kPrefaultWindow = 8 * 1024 * 1024;

}  // namespace

void ReadAndSplit(const std::vector<std::string>& files, std::vector<TStringList>& lists) {
  const auto arena = std::make_shared<PageArena>();
  LineEnds scratch;        // for the files split here
  LineEnds besideScratch;  // for the files split beside
  BesideThread beside([&arena] { return arena->PrefaultAhead(kPrefaultStep, kPrefaultWindow); });
  for (std::size_t k = 0; k < files.size(); ++k) {
    ByteBuffer bytes;
    ReadWholeFile(files[k], bytes, arena);
    if (bytes.size() < kSplitBesideFrom) {
      lists[k].AssignText(std::move(bytes), scratch, arena);
      continue;
    }
    auto held = std::make_shared<ByteBuffer>(std::move(bytes));
    beside.Post([&list = lists[k], held, &besideScratch, &arena] {
      list.AssignText(std::move(*held), besideScratch, arena);
    });
  }
  beside.Finish();
}


}  // namespace tarnex
