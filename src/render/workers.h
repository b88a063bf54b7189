// The rasteriser's worker pool: one fewer thread than the processors, 1..8 (2 when the count
// is unknown), and no more than the program lets the thread pool use besides the caller's
// (none under a limit of one); shared by every page render and PNG encode of the process.
#pragma once

#include <cstddef>
#include <functional>

namespace render {

unsigned rasteriser_workers();

// Runs task(0) … task(count − 1) on the pool, the calling thread taking part, and returns when
// all have run. A task answers false when it could not finish; such tasks, and any the pool
// could not run, are run again on the calling thread. Answers whether every task finished.
bool run_tasks(std::size_t count, const std::function<bool(std::size_t)>& task);

}  // namespace render
