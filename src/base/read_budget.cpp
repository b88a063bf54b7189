#include "base/read_budget.h"

namespace base {
namespace {

// The budget that the reads on this thread spend from; null when none is open.
thread_local ReadBudget::Spent* open_budget = nullptr;

bool spend(std::uint64_t ReadBudget::Spent::*counter, std::uint64_t count, std::uint64_t limit, const char* detail) {
  ReadBudget::Spent* b = open_budget;
  if (b == nullptr) return true;
  if (b->limit != nullptr) return false;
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
  if (!joined_) open_budget = nullptr;
}

std::optional<std::string> ReadBudget::exceeded() const {
  if (spent_->limit == nullptr) return std::nullopt;
  return std::string("limit exceeded: ") + spent_->limit;
}

bool spend_blocks(std::uint64_t count) {
  return spend(&ReadBudget::Spent::blocks, count, kMaxReadBlocks, "too many paragraphs");
}

bool spend_runs(std::uint64_t count) {
  return spend(&ReadBudget::Spent::runs, count, kMaxReadRuns, "too many runs of text");
}

bool spend_run(std::uint64_t in_paragraph) {
  if (in_paragraph >= kMaxParagraphRuns) {
    exceed_budget("too many runs of text in a paragraph");
    return open_budget == nullptr;
  }
  return spend_runs(1);
}

bool spend_text(std::uint64_t bytes) {
  return spend(&ReadBudget::Spent::text, bytes, kMaxReadTextBytes, "too much text");
}

bool budget_spent() { return open_budget != nullptr && open_budget->limit != nullptr; }

void exceed_budget(const char* detail) {
  if (open_budget != nullptr && open_budget->limit == nullptr) open_budget->limit = detail;
}

const char* spent_limit() { return open_budget != nullptr ? open_budget->limit : nullptr; }

void note_read_change(std::string_view text) {
  ReadBudget::Spent* b = open_budget;
  if (b == nullptr) return;
  for (const std::string& noted : b->changes) {
    if (noted == text) return;
  }
  b->changes.emplace_back(text);
}

std::string budget_limit_message() {
  if (!budget_spent()) return {};
  return std::string("limit exceeded: ") + open_budget->limit;
}

}  // namespace base
