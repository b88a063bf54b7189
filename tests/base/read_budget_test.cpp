// The budget of one read: one per document however many readers open it, each limit with
// its message, nothing counted while none is open.
#include "base/read_budget.h"

#include <gtest/gtest.h>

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

}  // namespace
