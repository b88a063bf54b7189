/*
 * Counts what reads on a thread build against fixed limits, through one thread-local pointer to
 * the counters now open. A `ReadBudget` or `SpendingRecorder` sets that pointer, the spending
 * functions below work through it, and the destructors put it back, so these objects must end in
 * the reverse order of their making. The first limit reached is kept as a detail text, and from
 * then on an ordinary budget refuses even spends that would fit.
 */
#include "base/read_budget.h"

#include <algorithm>

namespace base {
namespace {

// The budget that the reads on this thread spend from; null when none is open.
thread_local ReadBudget::Spent* open_budget = nullptr;

bool spend(std::uint64_t ReadBudget::Spent::*counter, std::uint64_t count, std::uint64_t limit, const char* detail) {
  ReadBudget::Spent* b = open_budget;
  if (b == nullptr) return true;
  // A recorder's counter may stand one past the limit, hence the `std::min` below, which keeps the
  // unsigned subtraction from wrapping. With 300,000 of 500,000 blocks recorded, a spend of
  // 400,000 is refused and leaves 500,001.
  if (b->recording) {
    // No read can spend past the limit itself: the record keeps one past it, so that
    // spending the record fails too, and the work stops here as it would in its turn.
    if (count > limit - std::min(b->*counter, limit)) {
      b->*counter = limit + 1;
      b->limit = detail;
      return false;
    }
    b->*counter += count;
    return true;
  }
  if (b->limit != nullptr) return false;
  // Comparing with the room left, not with the sum, cannot overflow for a huge count; the counter
  // never passes the limit here.
  if (count > limit - b->*counter) {
    b->limit = detail;
    return false;
  }
  b->*counter += count;
  return true;
}

}  // namespace

ReadBudget::ReadBudget() : spent_(open_budget != nullptr ? open_budget : &own_), joined_(open_budget != nullptr) {
  open_budget = spent_;
}

ReadBudget::~ReadBudget() {
  // A joined budget leaves the pointer alone, since the outer one is still counting.
  if (!joined_) open_budget = nullptr;
}

std::optional<std::string> ReadBudget::exceeded() const {
  if (spent_->limit == nullptr) return std::nullopt;
  return std::string("limit exceeded: ") + spent_->limit;
}

bool spend_blocks(std::uint64_t count) {
  return spend(&ReadBudget::Spent::blocks, count, kMaxReadBlocks, "too many paragraphs");
}

bool spend_blocks_as(std::uint64_t count, const char* detail) {
  return spend(&ReadBudget::Spent::blocks, count, kMaxReadBlocks, detail);
}

bool spend_runs(std::uint64_t count) {
  return spend(&ReadBudget::Spent::runs, count, kMaxReadRuns, "too many runs of text");
}

bool spend_run(std::uint64_t in_paragraph) {
  if (in_paragraph >= kMaxParagraphRuns) {
    exceed_budget("too many runs of text in a paragraph");
    // `exceed_budget` does nothing during a recording, so the answer there is true and the run
    // goes uncounted.
    return open_budget == nullptr || open_budget->recording;
  }
  return spend_runs(1);
}

bool spend_text(std::uint64_t bytes) {
  return spend(&ReadBudget::Spent::text, bytes, kMaxReadTextBytes, "too much text");
}

bool budget_spent() { return open_budget != nullptr && open_budget->limit != nullptr; }

bool budget_has_room(std::uint64_t text, std::uint64_t runs) {
  const ReadBudget::Spent* b = open_budget;
  if (b == nullptr) return true;
  if (b->limit != nullptr || b->text > kMaxReadTextBytes || b->runs > kMaxReadRuns) return false;
  return text <= kMaxReadTextBytes - b->text && runs <= kMaxReadRuns - b->runs;
}

void exceed_budget(const char* detail) {
  if (open_budget != nullptr && !open_budget->recording && open_budget->limit == nullptr) open_budget->limit = detail;
}

const char* spent_limit() { return open_budget != nullptr ? open_budget->limit : nullptr; }

void note_read_change(std::string_view text) {
  ReadBudget::Spent* b = open_budget;
  if (b == nullptr) return;
  for (const std::string& noted : b->changes) {
    if (noted == text) return;
  }
  b->changes.emplace_back(text);
  // Kept index for index with `changes`, which `spending` relies on to pair them.
  if (b->recording) b->change_blocks.push_back(b->blocks);
}

SpendingRecorder::SpendingRecorder() : previous_(open_budget) {
  own_.recording = true;
  open_budget = &own_;
}

SpendingRecorder::~SpendingRecorder() { open_budget = previous_; }

Spending SpendingRecorder::spending() const {
  Spending out;
  out.blocks = own_.blocks;
  for (std::size_t k = 0; k < own_.changes.size(); ++k)
    out.changes.emplace_back(own_.change_blocks[k], own_.changes[k]);
  return out;
}

// Replays the record in steps: with changes at 3 and 5 blocks and 9 in all, it spends 3, notes,
// spends 2, notes, then spends 4. A change past the point of refusal is never noted.
bool spend_recorded(const Spending& spending) {
  std::uint64_t spent = 0;
  auto spend_up_to = [&](std::uint64_t blocks) {
    // Nothing to spend costs nothing, even from a spent budget.
    if (blocks == spent) return true;
    const bool ok = spend_blocks(blocks - spent);
    spent = blocks;
    return ok;
  };
  for (const auto& [blocks, text] : spending.changes) {
    if (!spend_up_to(blocks)) return false;
    note_read_change(text);
  }
  return spend_up_to(spending.blocks);
}

std::string budget_limit_message() {
  if (!budget_spent()) return {};
  return std::string("limit exceeded: ") + open_budget->limit;
}

}  // namespace base
