/*
 * Hands indexed tasks to TBB with a grain of 1, and tells callers where to cut their lists.
 * OnePiece objects are counted rather than flagged, so they may overlap.
 */
#include "formats/parallel.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <atomic>
#include <limits>

namespace formats::parallel {
namespace {

std::atomic<int> one_piece{0};

}  // namespace

std::size_t piece_blocks() {
  // Twice this size still fits in size_t, so a two-piece comparison cannot overflow.
  return one_piece.load(std::memory_order_relaxed) > 0 ? std::numeric_limits<std::size_t>::max() / 4 : kPieceBlocks;
}

OnePiece::OnePiece() { one_piece.fetch_add(1); }
OnePiece::~OnePiece() { one_piece.fetch_sub(1); }

void run(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (count <= 1) {
    for (std::size_t k = 0; k < count; ++k) task(k);
    return;
  }
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t k = r.begin(); k != r.end(); ++k) task(k);
  });
}

}  // namespace formats::parallel
