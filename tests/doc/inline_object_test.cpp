/*
 * Checks paragraphs whose text holds placeholders for inline objects, where the order of the
 * placeholders decides which entry of the object list each one stands for. The insertion tests
 * edit a paragraph through insert_object and then read back its text, runs and objects, partly
 * through name_at, which turns a lookup into a short string. The later tests build objects
 * directly to check equality, copying and type names, and pass margins, rotations and field
 * instructions to free functions.
 */
#include "doc/inline_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "doc/para.h"

namespace doc {
namespace {

// Offsets and run lengths count UTF-8 bytes and the placeholder takes three, so three objects in a
// row sit at 0, 3 and 6.
const std::string kObj(kObjectPlaceholder);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

InlineObject bookmark(std::string name) { return InlineObject::BookmarkStart{std::move(name)}; }

// Gives "-" when no object is found and "?" when the object is no bookmark start, so a single
// string comparison tells a missing object from a wrong one.
std::string name_at(const Paragraph& p, std::size_t off) {
  const InlineObject* o = p.object_at(off);
  if (!o) return "-";
  const auto* b = o->get_if<InlineObject::BookmarkStart>();
  return b ? b->name : "?";
}

TEST(InsertObject, AtTheStartBecomesTheFirstObject) {
  Paragraph p;
  ASSERT_TRUE(p.insert_object(0, bookmark("b"), {}));
  ASSERT_TRUE(p.insert_object(3, bookmark("c"), {}));
  const auto stamp = p.stamp;
  // Inserting at 0 moves b from 0 to 3 and c from 3 to 6. The object list has to shift along with
  // the text, or the names would not read "abc".
  ASSERT_TRUE(p.insert_object(0, bookmark("a"), {}));
  // A successful edit must raise the stamp, not merely change it.
  EXPECT_GT(p.stamp, stamp);
  EXPECT_EQ(p.text, kObj + kObj + kObj);
  EXPECT_EQ(name_at(p, 0) + name_at(p, 3) + name_at(p, 6), "abc");
}

TEST(InsertObject, InsideABoldRunWithBoldPropsLengthensIt) {
  CharProps bold;
  bold.bold = true;
  Paragraph p = Paragraph::from_text("abcd", bold);
  ASSERT_TRUE(p.insert_object(2, bookmark("x"), bold));
  // Equal props keep the text in one run: 4 bytes of letters plus 3 of placeholder give a length
  // of 7.
  ASSERT_EQ(p.runs.size(), 1u);
  EXPECT_EQ(p.runs[0].len, 7u);
  EXPECT_EQ(p.text, "ab" + kObj + "cd");
}

TEST(InsertObject, PlaceholderGetsTheCallersProps) {
  CharProps italic;
  italic.italic = true;
  Paragraph p = Paragraph::from_text("ab", CharProps{});
  ASSERT_TRUE(p.insert_object(1, bookmark("x"), italic));
  // Different props split the run around the insertion point, which leaves runs of 1, 3 and 1
  // bytes.
  ASSERT_EQ(p.runs.size(), 3u);
  EXPECT_EQ(p.runs[1], (doc::Run{3, italic}));
}

TEST(InsertObject, BadOffsetDropsTheObject) {
  Paragraph p = Paragraph::from_text("é", CharProps{});
  const Paragraph before = p;
  // The letter takes two bytes, so offset 1 falls inside a character and offset 5 lies past the
  // end at 2. Both fail with the offset in the error and leave the paragraph equal to its copy.
  EXPECT_EQ(p.insert_object(1, bookmark("x"), {}).error(), EditError::bad_offset(1));
  EXPECT_EQ(p.insert_object(5, bookmark("x"), {}).error(), EditError::bad_offset(5));
  EXPECT_EQ(p, before);
}

TEST(InsertObject, ShortObjectListAppends) {
  Paragraph p;
  p.text = kObj + kObj;  // two placeholders, no objects
  // Two placeholders stand before offset 6, which would make this entry 2 of an empty list. The
  // position is limited to the end of the list, so the object becomes entry 0.
  ASSERT_TRUE(p.insert_object(6, bookmark("x"), {}));
  ASSERT_EQ(p.objects.size(), 1u);
  // The new object is entry 0, so it sits behind the first placeholder.
  EXPECT_EQ(name_at(p, 0), "x");
  EXPECT_EQ(name_at(p, 6), "-");
}

TEST(ObjectAt, FindsOnlyWholePlaceholdersWithAnObject) {
  Paragraph p = Paragraph::from_text("a", CharProps{});
  ASSERT_TRUE(p.insert_object(1, bookmark("x"), {}));
  ASSERT_TRUE(p.insert_object(4, bookmark("y"), {}));
  EXPECT_EQ(name_at(p, 1), "x");
  EXPECT_EQ(name_at(p, 4), "y");
  // Offset 0 is the letter, 2 and 3 are inside the first placeholder, 7 is the end of the text and
  // 100 lies beyond it.
  for (std::size_t off : {0u, 2u, 3u, 7u, 100u}) EXPECT_EQ(p.object_at(off), nullptr) << off;

  p.objects.pop_back();  // two placeholders, one object
  EXPECT_EQ(name_at(p, 1), "x");
  EXPECT_EQ(p.object_at(4), nullptr);
  EXPECT_EQ(p.object_at_mut(4), nullptr);
}

TEST(InlineObject, EqualityComparesEveryFieldAndSharedRecordsByValue) {
  InlineObject::Image img;
  img.media = "image1.png";
  img.float_.effect = {1, 2, 3, 4};
  const InlineObject a = img;
  InlineObject b = img;
  EXPECT_EQ(a, b);
  // Changes one number deep inside the image's float settings, which equality must still notice.
  b.get_if<InlineObject::Image>()->float_.effect[3] = 5;
  EXPECT_NE(a, b);

  // Shared records are compared by what they hold, not by pointer.
  InlineObject::Equation e1{"x", false, Math{}};
  InlineObject::Equation e2{"x", false, Math{}};
  EXPECT_EQ(InlineObject(e1), InlineObject(e2));
  Math m;
  m.omml = "<m/>";
  e2.math = m;
  EXPECT_NE(InlineObject(e1), InlineObject(e2));
  // A record that is unset also differs from one that is set.
  e1.math.reset();
  EXPECT_NE(InlineObject(e1), InlineObject(e2));

  // Same fields in different variants are different objects.
  EXPECT_NE(InlineObject(InlineObject::CommentStart{1}), InlineObject(InlineObject::CommentEnd{1}));
  // A NaN equals nothing, not even itself.
  InlineObject::Shape s;
  s.stroke_width = kNaN;
  EXPECT_NE(InlineObject(s), InlineObject(s));
}

TEST(InlineObject, CloneOfAGroupIsDeepAndSharesRecords) {
  InlineObject::Shape shape;
  shape.freeform = Freeform{};
  InlineObject::Group inner;
  inner.children.push_back({1, 2, shape});
  InlineObject::Group outer;
  outer.children.push_back({3, 4, inner});
  const InlineObject a = outer;
  InlineObject b = a;
  EXPECT_EQ(a, b);
  auto& b_inner = *b.get_if<InlineObject::Group>()->children[0].obj.get_if<InlineObject::Group>();
  const auto& a_inner = *a.get_if<InlineObject::Group>()->children[0].obj.get_if<InlineObject::Group>();
  // Equal addresses show that the copy points at the same freeform record, although the groups
  // around it were copied.
  EXPECT_EQ(b_inner.children[0].obj.get_if<InlineObject::Shape>()->freeform.get(),
            a_inner.children[0].obj.get_if<InlineObject::Shape>()->freeform.get());
  // The write goes two groups down, so a copy that was deep only at the first level would change a
  // as well.
  b_inner.children[0].x = 9;
  EXPECT_NE(a, b);
  EXPECT_EQ(a_inner.children[0].x, 1);
}

TEST(InlineObject, TypeNamesAndPlacement) {
  EXPECT_EQ(InlineObject(InlineObject::FieldEnd{}).type_name(), "fieldEnd");
  EXPECT_EQ(InlineObject(InlineObject::Opaque{}).type_name(), "opaque");
  EXPECT_EQ(enum_name(RelativeTo::OutsideMargin), "outsideMargin");
  EXPECT_EQ(enum_from_name<Wrap>("topAndBottom"), Wrap::TopAndBottom);
  InlineObject g = InlineObject::Group{};
  ASSERT_NE(g.placement(), nullptr);
  EXPECT_EQ(InlineObject(InlineObject::Field{}).placement(), nullptr);
}

TEST(Geometry, ClampMargins) {
  Float f;
  f.effect = {2000, -5, kNaN, 12};
  // Each side is limited to 0 through 1584, and a side that is not finite becomes 0, so positive
  // infinity does not end up at the upper limit.
  EXPECT_EQ(clamp_margins(f), (Sides{1584, 0, 0, 12}));
  f.effect = {kInf, -kInf, 0, 1584};
  EXPECT_EQ(clamp_margins(f), (Sides{0, 0, 0, 1584}));
}

TEST(Geometry, RotationExtents) {
  struct Case {
    float rot, w, h, dx, dy;
  };
  const double s30 = 0.5, c30 = std::sqrt(3.0) / 2;
  // Half the growth of the rotated bounding box: for 100 by 50 at 30 degrees the width gives (86.6
  // + 25 - 100) / 2, about 5.8, and the height (50 + 43.3 - 50) / 2, about 21.7. At 90 degrees the
  // sides swap, which gives -25 and 25.
  const auto dx30 = static_cast<float>((100 * c30 + 50 * s30 - 100) / 2);
  const auto dy30 = static_cast<float>((100 * s30 + 50 * c30 - 50) / 2);
  const Case cases[] = {
      {90, 100, 50, -25, 25},
      {0, 100, 50, 0, 0},
      {-330, 100, 50, dx30, dy30},  // taken as 30
      {-30, 100, 50, dx30, dy30},   // taken as 330: the same extents as 30
      {390, 100, 50, dx30, dy30},
      {kInf, 100, 50, 0, 0},
      {kNaN, 100, 50, 0, 0},
      {90, 5000, 0, -2000, 2000},   // width clamped to 4000
      {90, kNaN, 50, 25, -25},      // width counts as 0
  };
  for (const Case& c : cases) {
    Float f;
    f.rot = c.rot;
    const auto [dx, dy] = rotation_extents(f, c.w, c.h);
    EXPECT_NEAR(dx, c.dx, 1e-3) << c.rot << " " << c.w;
    EXPECT_NEAR(dy, c.dy, 1e-3) << c.rot << " " << c.w;
  }
}

TEST(FieldInstruction, TableOfContentsAndCaptionSwitch) {
  struct Case {
    std::string_view instruction;
    bool toc;
    bool captions;
  };
  const Case cases[] = {
      {"TOC \\o \"1-3\" \\h", true, false},
      {" \u00A0toc \\h", true, false},  // leading Unicode white space
      {"Toc", true, false},
      {"TO C", false, false},
      {"PAGE", false, false},
      {"", false, false},
      {"TOC \\c \"Figure\"", true, true},
      {"TOC\t\\C", true, true},
      {"TOC \\cx", true, false},    // a longer word is another switch
      {"TOC \\h\\c", true, false},  // not a word of its own
      {"TOA \\c 1", false, true},
  };
  for (const Case& c : cases) {
    // Both questions are put to each instruction because they are independent: the "TOA" case has
    // the caption switch without being a table of contents.
    EXPECT_EQ(is_toc_instruction(c.instruction), c.toc) << c.instruction;
    EXPECT_EQ(has_caption_switch(c.instruction), c.captions) << c.instruction;
  }
}

}  // namespace
}  // namespace doc
