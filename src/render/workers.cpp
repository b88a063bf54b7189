#include "render/workers.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace render {
namespace {

tbb::task_arena& arena() {
  // The workers plus a slot for the thread that submits the work.
  static tbb::task_arena pool(static_cast<int>(rasteriser_workers()) + 1, 1);
  return pool;
}

bool run_guarded(const std::function<bool(std::size_t)>& task, std::size_t i) {
  try {
    return task(i);
  } catch (...) {
    return false;
  }
}

}  // namespace

unsigned rasteriser_workers() {
  const unsigned n = std::thread::hardware_concurrency();
  const unsigned workers = n == 0 ? 2 : std::clamp(n - 1, 1u, 8u);
  // Within the threads the program lets the pool use (one is the caller's).
  const std::size_t allowed = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
  return static_cast<unsigned>(std::min<std::size_t>(workers, allowed > 0 ? allowed - 1 : workers));
}

bool run_tasks(std::size_t count, const std::function<bool(std::size_t)>& task) {
  std::vector<std::uint8_t> done(count, 0);
  if (count > 1) {
    try {
      arena().execute([&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1), [&](const tbb::blocked_range<std::size_t>& r) {
          for (std::size_t i = r.begin(); i != r.end(); ++i) done[i] = run_guarded(task, i) ? 1 : 0;
        });
      });
    } catch (...) {  // the pool could not run: what is left runs here
    }
  }
  bool all = true;
  for (std::size_t i = 0; i < count; ++i) {
    if (!done[i]) all = run_guarded(task, i) && all;
  }
  return all;
}

}  // namespace render
