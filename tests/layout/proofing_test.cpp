/*
 * Checks how a paragraph is prepared for a proofing engine and how the engine's issues become
 * marks. Text that is not to be proofed is replaced byte for byte, so the offsets of an issue also
 * hold in the paragraph. Issues that touch a run exempt from proofing are then dropped, and the
 * rest come out spelling first.
 */
#include "layout/inline/proofing_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout_fixture.h"

namespace {

using layout::ProofIssue;
using layout::ProofMark;
using layout::ProofMarkKind;
using layout_test::font;
using layout_test::para;

TEST(ProofingText, ObjectsAndDeletionsBecomeSeparatorsOfTheSameLength) {
  auto p = para("ab");
  ASSERT_TRUE(p.insert_object(1, doc::InlineObject::BookmarkStart{"x"}, font()).has_value());
  EXPECT_EQ(layout::proofing_text(p), std::string("a\x01\x01\x01" "b"));

  auto deleted = font();
  deleted.del = 2;
  const auto q = para({{"one ", font()}, {"t\xC3\xA9", deleted}, {" two", font()}});
  const std::string text = layout::proofing_text(q);
  EXPECT_EQ(text.size(), q.text.size());
  EXPECT_EQ(text, std::string("one \x01\x01\x01 two"));
  EXPECT_EQ(layout::proofing_text(para("")), "");
}

TEST(ProofingText, TextBeyondTheRunsTakesTheMarksProperties) {
  auto p = para("abc");
  // The run now covers one byte, and the other two fall under the mark, which is deleted.
  p.runs[0].len = 1;
  p.mark.del = 0;
  EXPECT_EQ(layout::proofing_text(p), std::string("a\x01\x01"));
}

TEST(ProofMarks, RunsThatOptOutSuppressOverlappingIssues) {
  auto no_proof = font();
  no_proof.noProof = true;
  auto hidden = font();
  hidden.hidden = true;
  auto link = font();
  link.link = "https://example.org";
  auto styled = font();
  styled.style = "NoProofing";  // a style's noProof does not count
  const auto p = para({{"wrnog ", font()}, {"wrnog ", no_proof}, {"wrnog ", hidden}, {"wrnog ", link},
                       {"wrnog ", styled}});
  const std::vector<ProofIssue> spelling{{0, 5}, {6, 11}, {12, 17}, {18, 23}, {24, 29}};
  // The issue from 3 to 8 starts in plain text but reaches into the noProof run at 6, so it is
  // dropped whole, not cut.
  const std::vector<ProofIssue> grammar{{3, 8}, {26, 28}};
  const auto marks = layout::proof_marks(p, spelling, grammar);
  EXPECT_EQ(marks, (std::vector<ProofMark>{{0, 5, ProofMarkKind::Spelling},
                                           {24, 29, ProofMarkKind::Spelling},
                                           {26, 28, ProofMarkKind::Grammar}}));
}

TEST(ProofMarks, NothingWithoutProofingOrForBlankText) {
  EXPECT_TRUE(layout::paragraph_proof_marks(para("wrnog"), false).empty());
  EXPECT_TRUE(layout::paragraph_proof_marks(para(" \t "), true).empty());
}

}  // namespace
