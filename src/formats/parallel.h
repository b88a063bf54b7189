// Long block lists are converted and written in pieces on the shared thread pool. Each piece
// has its own output, and the outputs are joined in order, so the result never depends on
// the number of threads. Callers cut pieces only where no state carries from one block to the
// next.
#pragma once

#include <cstddef>
#include <functional>

namespace formats::parallel {

// Blocks per piece; lists shorter than two pieces are handled on the calling thread.
inline constexpr std::size_t kPieceBlocks = 256;

// kPieceBlocks, or a size no list reaches while a OnePiece lives.
std::size_t piece_blocks();

// While one lives, every list is handled in one piece on the calling thread: tests compare
// the pieced result with it. Not for use while other threads convert or write.
class OnePiece {
 public:
  OnePiece();
  ~OnePiece();
  OnePiece(const OnePiece&) = delete;
  OnePiece& operator=(const OnePiece&) = delete;
};

// Runs `task(k)` for every k in [0, count), on several threads when count > 1. An exception
// thrown by a task reaches the caller.
void run(std::size_t count, const std::function<void(std::size_t)>& task);

}  // namespace formats::parallel
