// The budget of one read: one per document however many readers open it, each limit with
// its message, nothing counted while none is open.
#include "base/read_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ReadBudget, NestedBudgetsShareOneCount) {
  EXPECT_TRUE(base::spend_blocks(base::kMaxReadBlocks + 1));  // no budget open: nothing counted
  const base::ReadBudget outer;
  ASSERT_TRUE(base::spend_blocks(base::kMaxReadBlocks - 1));
  {
    const base::ReadBudget inner;  // a reader opening its own joins the one open
    EXPECT_TRUE(base::spend_blocks());
    EXPECT_FALSE(base::spend_blocks());
    EXPECT_EQ(inner.exceeded(), "limit exceeded: too many paragraphs");
  }
  EXPECT_TRUE(base::budget_spent());
  EXPECT_EQ(outer.exceeded(), "limit exceeded: too many paragraphs");
  EXPECT_FALSE(base::spend_text(1));  // a spent budget builds nothing more
  EXPECT_EQ(base::budget_limit_message(), "limit exceeded: too many paragraphs");
}

TEST(ReadBudget, EachLimitHasItsMessage) {
  struct Case {
    bool (*spend)();
    const char* message;
  };
  const Case cases[] = {
      {[] { return base::spend_blocks(base::kMaxReadBlocks + 1); }, "limit exceeded: too many paragraphs"},
      {[] { return base::spend_runs(base::kMaxReadRuns + 1); }, "limit exceeded: too many runs of text"},
      {[] { return base::spend_run(base::kMaxParagraphRuns); }, "limit exceeded: too many runs of text in a paragraph"},
      {[] { return base::spend_text(base::kMaxReadTextBytes + 1); }, "limit exceeded: too much text"},
      {[] {
         base::exceed_budget("lists nested more than 64 deep");
         return !base::budget_spent();
       },
       "limit exceeded: lists nested more than 64 deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const base::ReadBudget budget;
    EXPECT_FALSE(budget.exceeded());
    EXPECT_FALSE(c.spend());
    EXPECT_EQ(budget.exceeded(), c.message);
    EXPECT_STREQ(base::spent_limit(), std::string_view(c.message).substr(16).data());
  }
  EXPECT_FALSE(base::budget_spent());  // closed with its reader
  const base::ReadBudget fresh;
  EXPECT_TRUE(base::spend_run(base::kMaxParagraphRuns - 1));
  EXPECT_TRUE(base::spend_runs(base::kMaxReadRuns - 1));
  EXPECT_FALSE(fresh.exceeded());
}

TEST(ReadBudget, ChangesAreNotedOnceForWhoeverOpenedTheBudget) {
  base::note_read_change("dropped without a budget");  // nothing open: nothing kept
  const base::ReadBudget outer;
  EXPECT_TRUE(outer.changes().empty());
  {
    const base::ReadBudget inner;
    base::note_read_change("rows continue in a following table");
    base::note_read_change("cells joined");
    base::note_read_change("rows continue in a following table");
    EXPECT_EQ(inner.changes().size(), 2u);
  }
  EXPECT_EQ(outer.changes(), (std::vector<std::string>{"rows continue in a following table", "cells joined"}));
  EXPECT_FALSE(outer.exceeded());  // a change is no failure
}

// Work done ahead and spent later must leave the read's budget as doing it in its turn does:
// the same limit reached (or none), the same changes in the same order, the same stop.
TEST(ReadBudget, RecordedSpendingActsAsSpendingInTurn) {
  // Spends `before` blocks, notes a change, spends `after`, one block at a time as a parser
  // does, stopping at the first refusal; answers whether it went through.
  struct Work {
    std::uint64_t before;
    std::uint64_t after;
    bool operator()() const {
      for (std::uint64_t k = 0; k < before; ++k)
        if (!base::spend_blocks()) return false;
      base::note_read_change("deep content left out");
      for (std::uint64_t k = 0; k < after; ++k)
        if (!base::spend_blocks()) return false;
      return true;
    }
  };
  struct Case {
    const char* name;
    std::uint64_t room;  // blocks the read may still spend
    bool spent_already;  // the read's budget is spent by another limit first
    Work work;
  };
  const Case cases[] = {
      {"fits", 100, false, {3, 4}},
      {"fits exactly", 7, false, {3, 4}},
      {"runs out after the change", 5, false, {3, 4}},
      {"runs out before the change", 2, false, {3, 4}},
      {"change first, nothing after", 0, false, {0, 0}},
      {"change first on a spent budget", 100, true, {0, 2}},
      {"blocks on a spent budget", 100, true, {1, 0}},
      {"past any budget", 100, false, {2, base::kMaxReadBlocks}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto prepare = [&] {
      base::note_read_change("earlier change");
      ASSERT_TRUE(base::spend_blocks(base::kMaxReadBlocks - c.room));
      if (c.spent_already) base::exceed_budget("too much of something else");
    };
    std::optional<std::string> live_limit;
    std::vector<std::string> live_changes;
    bool live_ok = false;
    {
      const base::ReadBudget budget;
      prepare();
      live_ok = c.work();
      live_limit = budget.exceeded();
      live_changes = budget.changes();
    }
    base::Spending recorded;
    {
      const base::ReadBudget elsewhere;  // whatever is open where the work runs stays untouched
      {
        const base::SpendingRecorder recorder;
        // A recording refuses only what no read could spend.
        EXPECT_EQ(c.work(), c.work.before + c.work.after <= base::kMaxReadBlocks);
        recorded = recorder.spending();
      }
      EXPECT_FALSE(elsewhere.exceeded());
      EXPECT_TRUE(elsewhere.changes().empty());
      EXPECT_TRUE(base::spend_blocks(base::kMaxReadBlocks));
    }
    const base::ReadBudget budget;
    prepare();
    EXPECT_EQ(base::spend_recorded(recorded), live_ok);
    EXPECT_EQ(budget.exceeded(), live_limit);
    EXPECT_EQ(budget.changes(), live_changes);
  }
}

}  // namespace
