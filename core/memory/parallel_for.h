#pragma once
// Work on the items of a batch, on a few threads at once.

#include <cstddef>
#include <functional>

namespace tarnex {

// Calls work(k, worker) once for every k below count, on up to `threads` threads (this one
// among them); worker, below threads, names the thread, so that each can keep buffers of its own.
// When a call throws, no call for a later k starts, and once every thread has stopped the
// exception of the lowest k is rethrown: what a run in order would have raised.
void ParallelFor(std::size_t count, int threads,
                 const std::function<void(std::size_t k, int worker)>& work);

}  // namespace tarnex
