#pragma once
// Memory for the files of one load, cut from a few large blocks. The system can back such
// blocks with huge pages, which makes reading the files into them and scanning them far
// cheaper than with a mapping of small pages per file. The blocks are given back when the
// last buffer cut from them is gone.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace tarnex {

class PageArena {
 public:
  // Blocks grow from firstBlock (32 KiB unless given) by a factor of four up to 64 MiB.
  PageArena() = default;
  explicit PageArena(std::size_t firstBlock) : firstBlock_(firstBlock) {}
  ~PageArena();
  PageArena(const PageArena&) = delete;
  PageArena& operator=(const PageArena&) = delete;

  // size bytes from the arena, not zero-filled; they live as long as the arena.
  char* Allocate(std::size_t size);

  // Has the system back up to step more bytes of the last block, at most window bytes past what
  // was handed out, so that the next files are read into memory that is ready. A second thread
  // calls it while the first reads; false when there was nothing left to do.
  bool PrefaultAhead(std::size_t step, std::size_t window);

 private:
  struct Block {
    char* data;
    std::size_t size;
  };
  std::mutex mutex_;
  std::vector<Block> blocks_;
  std::size_t firstBlock_ = 32 * 1024;
  std::size_t nextBlock_ = 0;   // the size of the last block that was not a file's own
  std::size_t used_ = 0;        // bytes taken from the last block
  std::size_t prefaulted_ = 0;  // bytes of the last block asked to be backed
};

}  // namespace tarnex
