// Where the pages of one PDF build come from, in output order: a laid-out document by page
// selection, or a second layout run that hands its pages over a window at a time on a thread
// of its own while the pages before them are written. The builder takes pages a few at a
// time and gives back those it has written: one thread at a time takes pages, and one at a
// time gives them back, maybe at the same time as the other.
#pragma once

#include <oneapi/tbb/task_group.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "layout/result.h"

namespace pdf {

class PageFeed {
 public:
  virtual ~PageFeed() = default;
  // Up to `count` more pages, in output order; none at the end. Each stays valid until it is
  // released.
  virtual std::vector<const layout::PageLayout*> next(std::size_t count) = 0;
  // The `count` pages handed out first of those not released yet are written.
  virtual void release(std::size_t count) = 0;
};

// The pages of a layout by selection. With `drop_written` (the very layout, which the caller
// needs no more, and a selection that names each page once) a written page's body lets go of
// its paragraph layouts; its places stay, which is all that links read of a written page.
class LayoutFeed final : public PageFeed {
 public:
  LayoutFeed(const layout::DocumentLayout& layout, std::span<const std::size_t> selection,
             layout::DocumentLayout* drop_written = nullptr)
      : layout_(layout), selection_(selection), drop_written_(drop_written) {}

  std::vector<const layout::PageLayout*> next(std::size_t count) override;
  void release(std::size_t count) override;

 private:
  const layout::DocumentLayout& layout_;
  std::span<const std::size_t> selection_;
  layout::DocumentLayout* drop_written_;
  std::size_t handed_ = 0;
  std::size_t released_ = 0;
};

// Takes pages [first, first + pages.size()) of a layout run; false stops the run.
using PageWindowTaker = std::function<bool(std::size_t first, std::vector<layout::PageLayout>&& pages)>;

// The pages of a layout run that hands them over in windows (`lay_out` runs it with the
// taker), given the headers and footers of `positions`, the same document's pages from the
// run that settled them. The run goes on on a thread of its own, at most two windows ahead of
// the pages handed out; one that gives other pages than `positions` has (by number, section
// and first block) fails the build. Its failures are thrown again by next(). Without
// `positions` (a document whose pages have no headers or footers) the run's pages are handed
// out as they come.
class WindowFeed final : public PageFeed {
 public:
  using LayOut = std::function<bool(const PageWindowTaker& take)>;

  WindowFeed(const layout::DocumentLayout* positions, LayOut lay_out, std::size_t window);
  // Stops the run and waits for its thread.
  ~WindowFeed() noexcept override;
  WindowFeed(const WindowFeed&) = delete;
  WindowFeed& operator=(const WindowFeed&) = delete;

  std::vector<const layout::PageLayout*> next(std::size_t count) override;
  void release(std::size_t count) override;

 private:
  bool take(std::size_t first, std::vector<layout::PageLayout>&& pages);
  // The next page of the run with its margins, or false at the end.
  bool next_page(layout::PageLayout& page);

  const layout::DocumentLayout* positions_;
  const std::size_t most_queued_;

  // Shared with the run's thread.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<layout::PageLayout>> windows_;
  std::size_t queued_ = 0;  // pages in windows_
  bool stop_ = false;
  bool done_ = false;
  std::exception_ptr failure_;

  // The run's thread's.
  std::size_t taken_ = 0;  // pages taken from the run

  // This side's.
  std::vector<layout::PageLayout> window_;  // the window being handed out
  std::size_t window_at_ = 0;
  std::size_t page_index_ = 0;              // of the next page handed out
  std::mutex handed_mutex_;                 // guards handed_ between next() and release()
  std::deque<layout::PageLayout> handed_;   // handed out, not released
  // Frees released pages. Isolated: release() can first run inside a drawing task whose
  // context ends long before this feed, and a cancellation anywhere walks every context's parents.
  tbb::task_group_context dropping_context_{tbb::task_group_context::isolated};
  tbb::task_group dropping_{dropping_context_};

  std::thread thread_;
};

}  // namespace pdf
