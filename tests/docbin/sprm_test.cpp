// Walking property lists and what the character and paragraph modifiers do.
#include <gtest/gtest.h>

#include <functional>

#include "doc_builder.h"
#include "docbin/sprm.h"

namespace docbin {
namespace {

using namespace test;
using doc::CharProps;
using doc::ParaProps;

// A modifier whose operand does not fit ends the walk without an error, and those before it are
// still delivered. Only opcodes are compared, so a wrongly sized operand shows as a missing or
// misread modifier after it.
TEST(DocbinSprm, WalkStopsAtTheFirstIncompleteModifier) {
  struct Case {
    const char* what;
    ByteVec list;
    std::vector<std::uint16_t> opcodes;
  };
  // The top three bits of an opcode choose the operand size: 0x0835 takes one byte, 0x4A43 two,
  // 0x6412 four, 0xF000 three, and 0xD605 a count byte and that many more. The 16-bit count of
  // 0xD608 is one more than the bytes after it, so a count of 3 is followed by two.
  const std::vector<Case> cases = {
      {"one byte", {0x35}, {}},
      {"cut operand", cat({sprm(0x0835, {1}), sprm(0x4A43, {0x18})}), {0x0835}},
      {"variable size as the last two bytes", cat({sprm(0x0835, {1}), sprm(0xD605)}), {0x0835}},
      {"variable size", cat({sprm(0xD605, {2, 9, 9}), sprm(0x0836, {0})}), {0xD605, 0x0836}},
      {"cell boundaries take a 16-bit size", cat({sprm(0xD608, {3, 0, 1, 2}), sprm(0x2403, {1})}), {0xD608, 0x2403}},
      {"sizes by code", cat({sprm(0x6412, {1, 2, 3, 4}), sprm(0xD62B, {2, 0, 0}), sprm(0xF000, {1, 2, 3})}),
       {0x6412, 0xD62B, 0xF000}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint16_t> seen;
    for (const Sprm& s : sprms(c.list)) seen.push_back(s.opcode);
    EXPECT_EQ(seen, c.opcodes) << c.what;
  }
}

TEST(DocbinSprm, CharacterModifiers) {
  const FontNames fonts = {"Times New Roman", "Arial"};
  struct Case {
    const char* what;
    ByteVec list;
    CharProps before;
    // Edits a copy of the starting record into the wanted one, so an empty body states that the
    // list changes nothing.
    std::function<void(CharProps&)> expect;
  };
  CharProps bold_on;
  bold_on.bold = true;
  // Carries only a colour, so that index 0 can be seen to replace it and index 17 to leave it.
  CharProps red_italic;
  red_italic.color = doc::TextColor::of({0xFF, 0, 0});
  // Toggles invert against the record as it stood before the list: {1} then {0x81} over unset bold
  // gives true, where inverting the running value would give false. Sizes are half points, so 24
  // is 12, and results are held between 1 and 1638. The script position is signed: 0xFFFA is -6,
  // hence subscript.
  const std::vector<Case> cases = {
      {"0x81 over unset", sprm(0x0835, {0x81}), {}, [](CharProps& c) { c.bold = true; }},
      {"0x81 over true", sprm(0x0835, {0x81}), bold_on, [](CharProps& c) { c.bold = false; }},
      {"0x80 keeps", sprm(0x0835, {0x80}), bold_on, [](CharProps&) {}},
      {"0x80 keeps unset", sprm(0x0836, {0x80}), {}, [](CharProps&) {}},
      {"toggle base is the record before the list", cat({sprm(0x0835, {1}), sprm(0x0835, {0x81})}), {},
       [](CharProps& c) { c.bold = true; }},
      {"other value sets", sprm(0x083B, {7}), {}, [](CharProps& c) { c.caps = true; }},
      {"size 0", sprm16(0x4A43, 0), {}, [](CharProps& c) { c.size = 1.0f; }},
      {"size 4000", sprm16(0x4A43, 4000), {}, [](CharProps& c) { c.size = 1638.0f; }},
      {"size 24", sprm16(0x4A43, 24), {}, [](CharProps& c) { c.size = 12.0f; }},
      {"subscript", sprm16(0x4845, 0xFFFA), {}, [](CharProps& c) { c.vertAlign = doc::VertAlign::Subscript; }},
      {"superscript", sprm16(0x4845, 6), {}, [](CharProps& c) { c.vertAlign = doc::VertAlign::Superscript; }},
      {"colour auto", sprm(0x2A42, {0}), red_italic, [](CharProps& c) { c.color = doc::TextColor::automatic(); }},
      {"colour 7", sprm(0x2A42, {7}), {}, [](CharProps& c) { c.color = doc::TextColor::of({0xFF, 0xFF, 0}); }},
      {"colour 17", sprm(0x2A42, {17}), red_italic, [](CharProps&) {}},
      {"highlight 7", sprm(0x2A0C, {7}), {}, [](CharProps& c) { c.highlight = doc::Highlight::Yellow; }},
      {"highlight 0", sprm(0x2A0C, {0}), {}, [](CharProps& c) { c.highlight = doc::Highlight::None; }},
      {"rgb", sprm(0x6870, {0x12, 0x34, 0x56, 0xFF}), {}, [](CharProps& c) { c.color = doc::TextColor::of({0x12, 0x34, 0x56}); }},
      {"font", sprm16(0x4A4F, 1), {}, [](CharProps& c) { c.font = "Arial"; }},
      {"font beyond the list", sprm16(0x4A4F, 2), {}, [](CharProps&) {}},
      {"underline double", sprm(0x2A3E, {3}), {}, [](CharProps& c) { c.underline = doc::Underline::Double; }},
      {"underline 27", sprm(0x2A3E, {27}), {}, [](CharProps& c) { c.underline = doc::Underline::DoubleWave; }},
      {"underline 40", sprm(0x2A3E, {40}), {}, [](CharProps& c) { c.underline = doc::Underline::Single; }},
      {"group 1 skipped", sprm(0x2403, {1}), {}, [](CharProps&) {}},
      {"a toggle cut before its operand", sprm(0x0837), bold_on, [](CharProps&) {}},
  };
  for (const Case& c : cases) {
    CharProps got = c.before;
    apply_char_sprms(got, c.list, fonts);
    CharProps want = c.before;
    c.expect(want);
    // Comparing whole records also catches a modifier that touches some other property.
    EXPECT_EQ(got, want) << c.what;
  }
  // An operand of no bytes sets false (a modifier only met inside longer lists).
  CharProps p = bold_on;
  // Base and target are both bold, so false cannot come from keeping the old value.
  apply_char_sprm(Sprm{0x0835, {}}, p, p, fonts);
  EXPECT_EQ(p.bold, false);
}

TEST(DocbinSprm, ParagraphModifiers) {
  // Builds the four-byte operand: a signed line value, then a flag, 1 for 240ths of a line and 0
  // for 20ths of a point. The cast keeps the bit pattern, so -240 is stored as 0xFF10.
  auto spacing = [](std::int16_t line, std::uint16_t mult) {
    ByteVec b = sprm16(0x6412, static_cast<std::uint16_t>(line));
    add16(b, mult);
    return b;
  };
  struct Case {
    const char* what;
    ByteVec list;
    std::function<void(ParaProps&)> expect;
  };
  // With the flag at 0 the sign picks the rule: 240 is at least 12 points, -240 exactly 12.
  // Lengths are 20ths of a point, so -30000 would be -1500 and is held at -1000. Alignment 9 falls
  // back to Left and outline level 12 is held at 8.
  const std::vector<Case> cases = {
      {"multiple", spacing(240, 1), [](ParaProps& p) { p.lineSpacing = doc::LineSpacing::multiple(1.0f); }},
      {"at least", spacing(240, 0), [](ParaProps& p) { p.lineSpacing = doc::LineSpacing::at_least(12.0f); }},
      {"exactly", spacing(-240, 0), [](ParaProps& p) { p.lineSpacing = doc::LineSpacing::exactly(12.0f); }},
      {"tiny multiple", spacing(1, 1), [](ParaProps& p) { p.lineSpacing = doc::LineSpacing::multiple(0.1f); }},
      {"short spacing operand", sprm16(0x6412, 240), [](ParaProps&) {}},
      {"left indent clamped", sprm16(0x840F, static_cast<std::uint16_t>(-30000)), [](ParaProps& p) { p.indentLeft = -1000.0f; }},
      {"first line", sprm16(0x8460, static_cast<std::uint16_t>(-360)), [](ParaProps& p) { p.indentFirst = -18.0f; }},
      {"right indent", sprm16(0x845D, 720), [](ParaProps& p) { p.indentRight = 36.0f; }},
      {"space before negative", sprm16(0xA413, static_cast<std::uint16_t>(-20)), [](ParaProps& p) { p.spaceBefore = 0.0f; }},
      {"space after", sprm16(0xA414, 240), [](ParaProps& p) { p.spaceAfter = 12.0f; }},
      {"keep lines 0 stays unset", sprm(0x2405, {0}), [](ParaProps&) {}},
      {"keep next", sprm(0x2406, {1}), [](ParaProps& p) { p.keepNext = true; }},
      {"page break before 0x81 unset", sprm(0x2407, {0x81}), [](ParaProps&) {}},
      {"align right", sprm(0x2461, {2}), [](ParaProps& p) { p.align = doc::Align::Right; }},
      {"align out of range", sprm(0x2403, {9}), [](ParaProps& p) { p.align = doc::Align::Left; }},
      {"outline level", sprm(0x2640, {12}), [](ParaProps& p) { p.outlineLevel = 8; }},
      {"group 2 skipped", sprm(0x0835, {1}), [](ParaProps&) {}},
  };
  for (const Case& c : cases) {
    ParaProps got;
    apply_para_sprms(got, c.list);
    ParaProps want;
    c.expect(want);
    EXPECT_EQ(got, want) << c.what;
  }
}

}  // namespace
}  // namespace docbin
