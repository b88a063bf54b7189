/*
 * Checks where text and objects go while fields are open: into the paragraph being built, into the
 * collected items of a field, or nowhere. The stack of open fields is searched from the innermost
 * outwards, and the state flags of the first field that is not started settle it. Without such a
 * field the content reaches the ParagraphBuilder, where neighbouring runs of equal properties are
 * joined.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/read/story.h"

namespace docx::read {
namespace {

doc::CharProps bold() {
  doc::CharProps p;
  p.bold = true;
  return p;
}

// Separated means that the field's instruction is over and its result has begun.
OpenField field(bool separated, bool flushed = false, bool started = false) {
  OpenField f;
  f.separated = separated;
  f.flushed = flushed;
  f.started = started;
  return f;
}

TEST(DocxReadEmit, WithoutFieldsContentGoesToTheParagraph) {
  FieldStack none;
  ParagraphBuilder b;
  emit_text(none, b, "ab", {});
  emit_text(none, b, "", bold());  // empty text makes no run
  emit_text(none, b, "c", {});
  emit_object(none, b, doc::InlineObject::BookmarkStart{"m"}, bold());
  emit_text(none, b, "d", bold());
  // An object takes up a placeholder in the text, so text positions and runs cover it too.
  EXPECT_EQ(b.text, "abc" + std::string(doc::kObjectPlaceholder) + "d");
  ASSERT_EQ(b.runs.size(), 2u);
  EXPECT_EQ(b.runs[0].len, 3u);
  // Lengths count bytes: the placeholder has 3 and the d has 1. Both are bold, so they share one
  // run.
  EXPECT_EQ(b.runs[1].len, 4u);
  EXPECT_EQ(b.runs[1].props, bold());
  EXPECT_EQ(b.objects, std::vector<doc::InlineObject>{doc::InlineObject::BookmarkStart{"m"}});
}

// The properties differ only in the revision of their tracked change, which is enough to keep the
// runs apart. The first two join to 2 + 2 = 4, and a length of 0 adds no run.
TEST(DocxReadEmit, RunsDifferingInTrackingStayApart) {
  ParagraphBuilder b;
  doc::CharProps a;
  a.fmtChange = doc::PropChange<doc::CharProps>{1, bold()};
  doc::CharProps c = a;
  c.fmtChange->rev = 2;
  append_run(b, 2, a);
  append_run(b, 2, a);
  append_run(b, 2, c);
  append_run(b, 0, bold());
  ASSERT_EQ(b.runs.size(), 2u);
  EXPECT_EQ(b.runs[0].len, 4u);
  EXPECT_EQ(b.runs[1].props, c);
}

TEST(DocxReadEmit, TheInnermostFieldThatIsNotStartedDecides) {
  struct Case {
    std::string_view name;
    FieldStack stack;
    bool to_paragraph;
    int collector;  // index of the collecting field, -1 for none
  } cases[] = {
      {"separated collects", {field(true)}, false, 0},
      {"instruction drops", {field(false)}, false, -1},
      {"flushed passes", {field(true, true)}, true, -1},
      {"started alone passes", {field(true, false, true)}, true, -1},
      {"started is passed over", {field(true), field(true, false, true)}, false, 0},
      {"inner instruction drops", {field(true), field(false)}, false, -1},
      {"inner flushed passes", {field(false), field(true, true)}, true, -1},
  };
  // Not const, because emitting adds items to the fields of the stack.
  for (Case& c : cases) {
    ParagraphBuilder b;
    emit_text(c.stack, b, "t", bold());
    emit_object(c.stack, b, doc::InlineObject::FieldEnd{}, {});
    EXPECT_EQ(b.text.empty(), !c.to_paragraph) << c.name;
    EXPECT_EQ(b.objects.size(), c.to_paragraph ? 1u : 0u) << c.name;
    // Looks at every field, so that content landing in the wrong one is noticed as well.
    for (std::size_t i = 0; i < c.stack.size(); ++i) {
      const auto& items = c.stack[i].items;
      if (static_cast<int>(i) != c.collector) {
        EXPECT_TRUE(items.empty()) << c.name;
        continue;
      }
      // Text and object are kept in one list, in the order they were emitted, each with its
      // properties.
      ASSERT_EQ(items.size(), 2u) << c.name;
      EXPECT_EQ(std::get<std::string>(items[0].item), "t");
      EXPECT_EQ(items[0].props, bold());
      EXPECT_EQ(std::get<doc::InlineObject>(items[1].item), doc::InlineObject(doc::InlineObject::FieldEnd{}));
    }
  }
}

TEST(DocxReadEmit, AFullResultDropsFurtherItems) {
  FieldStack stack{field(true)};
  // Fills the result to its limit. What comes after is dropped and must not spill into the
  // paragraph instead.
  stack[0].items.resize(OpenField::kMaxItems);
  ParagraphBuilder b;
  emit_text(stack, b, "t", {});
  emit_object(stack, b, doc::InlineObject::FieldEnd{}, {});
  EXPECT_EQ(stack[0].items.size(), OpenField::kMaxItems);
  EXPECT_TRUE(b.text.empty());
}

}  // namespace
}  // namespace docx::read
