/*
 * Hands out pages in batches and lets go of their memory once they are released, either from a
 * finished layout or from one still running on its own thread. In the second case the layout
 * pushes windows of pages through take into a bounded queue, next draws single pages from it, and
 * release frees the oldest pages handed out. The queue and its flags have one mutex and the
 * handed-out pages another, so releasing pages does not wait for the layout.
 */
#include "pdf/page_feed.h"

#include <oneapi/tbb/task_arena.h>

#include <memory>
#include <stdexcept>

#include "base/thread.h"

namespace pdf {

// ---- A laid-out document ----

std::vector<const layout::PageLayout*> LayoutFeed::next(std::size_t count) {
  std::vector<const layout::PageLayout*> pages;
  for (; pages.size() < count && handed_ < selection_.size(); ++handed_) {
    pages.push_back(&layout_.pages.at(selection_[handed_]));
  }
  return pages;
}

void LayoutFeed::release(std::size_t count) {
  // Only pages handed out are given back: the bound is the selection's, as handed_ is the
  // other thread's.
  for (const std::size_t end = std::min(released_ + count, selection_.size()); released_ < end; ++released_) {
    if (drop_written_ == nullptr) continue;
    layout::PageLayout& page = drop_written_->pages.at(selection_[released_]);
    if (page.body.empty()) continue;
    // A paragraph that goes on to the next page stays in memory through that page's fragment.
    for (layout::PageItem& item : page.body.mut()) {
      // Only the paragraph's layout is let go; the page and its fragments stay in place.
      if (auto* fragment = std::get_if<layout::PageItem::LineFragment>(&item.value)) fragment->paragraph.reset();
    }
  }
}

// ---- A layout run in windows ----

WindowFeed::WindowFeed(const layout::DocumentLayout* positions, LayOut lay_out, std::size_t window)
    : positions_(positions), most_queued_(2 * std::max<std::size_t>(window, 1)) {
  thread_ = base::start_thread("pdf pages", [this, lay_out = std::move(lay_out)] {
    std::exception_ptr failure;
    try {
      // The pages' drawing waits for this run: its work goes before the drawing's on the
      // workers.
      tbb::task_arena first(tbb::task_arena::automatic, 1, tbb::task_arena::priority::high);
      first.execute([&] {
        lay_out([this](std::size_t first_page, std::vector<layout::PageLayout>&& pages) {
          return take(first_page, std::move(pages));
        });
      });
    } catch (...) {
      // An exception must not leave the thread function, so it is kept for next_page to rethrow on
      // the caller's thread.
      failure = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    failure_ = failure;
    // Set after success and failure alike; without it a next_page waiting on an empty queue would
    // never wake.
    done_ = true;
    changed_.notify_all();
  });
}

WindowFeed::~WindowFeed() noexcept {
  {
    const std::lock_guard lock(mutex_);
    // Must come before the join: a take blocked on a full queue wakes, returns false and lets the
    // layout end.
    stop_ = true;
    changed_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  try {
    // A TBB task group has to be waited for before it is destroyed.
    dropping_.wait();
  } catch (...) {
    // Nothing is thrown by freeing pages.
  }
}

bool WindowFeed::take(std::size_t first, std::vector<layout::PageLayout>&& pages) {
  // Each window must start where the last one ended: after two windows of 4 pages the next starts
  // at 8.
  if (first != taken_) throw std::runtime_error("the pages laid out again came out of order");
  taken_ += pages.size();
  std::unique_lock lock(mutex_);
  // The limit is tested before a window is added whole, so the queue can pass it: with windows of
  // 4 the limit is 8, and 7 queued pages may become 11.
  changed_.wait(lock, [&] { return stop_ || queued_ < most_queued_; });
  if (stop_) return false;
  queued_ += pages.size();
  windows_.push_back(std::move(pages));
  changed_.notify_all();
  return true;
}

bool WindowFeed::next_page(layout::PageLayout& page) {
  // A loop, because a window may hold no pages and the next one is then needed.
  while (window_at_ >= window_.size()) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !windows_.empty() || done_; });
    // Empty here means the layout has ended. Windows queued before a failure are thus handed out
    // first, and the failure is rethrown only after them.
    if (windows_.empty()) {
      if (failure_) std::rethrow_exception(failure_);
      if (positions_ != nullptr && page_index_ != positions_->pages.size()) {
        throw std::runtime_error("the pages laid out again are fewer than the pages laid out first");
      }
      return false;
    }
    window_ = std::move(windows_.front());
    windows_.pop_front();
    // The window now being read no longer counts towards the limit, so the layout can go on while
    // its pages are used.
    queued_ -= window_.size();
    window_at_ = 0;
    changed_.notify_all();
  }
  page = std::move(window_[window_at_++]);
  if (positions_ == nullptr) {
    ++page_index_;
    return true;
  }
  const std::vector<layout::PageLayout>& first = positions_->pages;
  // Page number, first block and section must match the first run, since headers and footers are
  // then copied over by page index.
  if (page_index_ >= first.size() || first[page_index_].number != page.number ||
      first[page_index_].first_block != page.first_block || first[page_index_].section != page.section) {
    throw std::runtime_error("the pages laid out again differ from the pages laid out first");
  }
  const layout::PageLayout& placed = first[page_index_++];
  page.header = placed.header;
  page.footer = placed.footer;
  page.header_story = placed.header_story;
  page.footer_story = placed.footer_story;
  return true;
}

std::vector<const layout::PageLayout*> WindowFeed::next(std::size_t count) {
  std::vector<const layout::PageLayout*> pages;
  layout::PageLayout page;
  while (pages.size() < count && next_page(page)) {
    // Locked only after next_page has returned, so that release is not held up while this thread
    // waits for the layout.
    const std::lock_guard lock(handed_mutex_);
    handed_.push_back(std::move(page));
    pages.push_back(&handed_.back());
  }
  return pages;
}

void WindowFeed::release(std::size_t count) {
  std::vector<layout::PageLayout> written;
  {
    const std::lock_guard lock(handed_mutex_);
    // A count larger than the number of pages held just empties the list.
    for (; count > 0 && !handed_.empty(); --count) {
      written.push_back(std::move(handed_.front()));
      handed_.pop_front();
    }
  }
  if (written.empty()) return;
  // Their layouts are freed on a worker, one batch at a time, while the writing goes on.
  auto batch = std::make_shared<std::vector<layout::PageLayout>>(std::move(written));
  // The task shares ownership of the batch, which therefore outlives this call; clearing it there
  // keeps the freeing outside the lock and off the calling thread.
  dropping_.run([batch] { batch->clear(); });
}

}  // namespace pdf
