// The budget of one read: what reading one document from outside bytes may build, far above
// any real document (the largest run to a few thousand pages): blocks (paragraphs, tables and
// table cells), runs (pieces of text of one formatting, and objects in the text) and bytes of
// text, counted over every part of the document (body, headers, footers, notes, comments,
// text boxes) and every nesting. Nesting itself is bounded by each reader's depth limits.
//
// `within_read_budget` runs a read (one answering a base::Result) with a budget open and answers
// the limit's message once it is spent, whatever the read answered.
//
// A `ReadBudget` opens a budget for the readers on its thread while it lives; one opened while
// another lives joins it, so a reader that opens its own budget counts against its caller's.
// The readers spend from it as they build and stop building once it is spent; whoever opened
// it answers the limit as a failure. Without an open budget nothing is counted. Thread-local:
// a read that hands work to other threads spends on the thread that opened the budget.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/failure.h"

namespace base {

inline constexpr std::uint64_t kMaxReadBlocks = 500'000;
inline constexpr std::uint64_t kMaxReadRuns = 1'000'000;
inline constexpr std::uint64_t kMaxParagraphRuns = 100'000;  // of one paragraph
inline constexpr std::uint64_t kMaxReadTextBytes = 134'217'728;  // 128 MiB

class ReadBudget {
 public:
  ReadBudget();
  ~ReadBudget();
  ReadBudget(const ReadBudget&) = delete;
  ReadBudget& operator=(const ReadBudget&) = delete;

  // "limit exceeded: too many paragraphs" ("too many runs of text", "... in a paragraph",
  // "too much text" or a reader's own detail) once the budget this one opened or joined is spent; none before.
  std::optional<std::string> exceeded() const;
  // The changes noted in the budget this one opened or joined, each once, in the order first
  // noted.
  const std::vector<std::string>& changes() const { return spent_->changes; }

  struct Spent {
    std::uint64_t blocks = 0;
    std::uint64_t runs = 0;
    std::uint64_t text = 0;
    const char* limit = nullptr;  // the detail of the limit reached
    std::vector<std::string> changes;
    // A recording (SpendingRecorder) refuses only what no read could spend, and keeps for
    // each change the blocks spent before it was noted.
    bool recording = false;
    std::vector<std::uint64_t> change_blocks;
  };

 private:
  Spent own_;
  Spent* spent_;   // own_, or the budget this one joined
  bool joined_;
};

// What a piece of a read done ahead of its turn spent: the blocks, and each change noted with
// the blocks spent before it. Only blocks and changes are kept (what the XML parser spends).
struct Spending {
  std::uint64_t blocks = 0;
  std::vector<std::pair<std::uint64_t, std::string>> changes;
};

// Records what the current thread spends while it lives, whatever budget is open there,
// refusing only what passes a limit by itself (no read could spend it: the work stops there as
// it would in its turn); the thread's open budget is restored when it ends. For work a read hands to
// another thread (or runs early on its own): the read spends the record at the point where the
// work would have run (`spend_recorded`), which gives the same limits and changes as doing it
// there.
class SpendingRecorder {
 public:
  SpendingRecorder();
  ~SpendingRecorder();
  SpendingRecorder(const SpendingRecorder&) = delete;
  SpendingRecorder& operator=(const SpendingRecorder&) = delete;

  Spending spending() const;

 private:
  ReadBudget::Spent own_;
  ReadBudget::Spent* previous_;
};

// Spends a record from the thread's open budget, in the order it was spent; false once the
// budget is spent (the work it records would have stopped there).
bool spend_recorded(const Spending& spending);

template <class Read>
std::invoke_result_t<Read&&> within_read_budget(Read&& read) {
  const ReadBudget budget;
  std::invoke_result_t<Read&&> result = std::forward<Read>(read)();
  if (std::optional<std::string> limit = budget.exceeded()) return fail(std::move(*limit));
  return result;
}

// Spend from the thread's open budget; false once it is spent (then nothing more is built).
bool spend_blocks(std::uint64_t count = 1);
// The same for blocks of another kind, whose `detail` names the limit when they reach it.
bool spend_blocks_as(std::uint64_t count, const char* detail);
bool spend_runs(std::uint64_t count);
bool spend_text(std::uint64_t bytes);
// One more run for a paragraph that holds `in_paragraph` runs already: also false when the
// paragraph would pass kMaxParagraphRuns ("too many runs of text in a paragraph").
bool spend_run(std::uint64_t in_paragraph);
// True when the thread's open budget is spent: a reader stops reading.
bool budget_spent();
// True when the thread's open budget can spend that much text and that many runs (in any
// order) without reaching a limit; always without an open budget.
bool budget_has_room(std::uint64_t text, std::uint64_t runs);
// Spends the thread's open budget at once, for a limit of the reader's own.
void exceed_budget(const char* detail);
// The detail of the limit the thread's open budget reached ("too many paragraphs"); null while
// it is not spent.
const char* spent_limit();
// "limit exceeded: {detail}" of the thread's spent budget; empty while none is spent.
std::string budget_limit_message();
// Notes a change the read made to fit the model's limits in the thread's open budget (a text
// already noted is not noted again); without an open budget nothing is kept.
void note_read_change(std::string_view text);

}  // namespace base
