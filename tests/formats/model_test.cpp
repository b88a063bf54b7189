/*
 * Checks the interchange model's helpers on small inputs: decoding and parsing of strings, merging
 * and trimming of inlines, list markers, row spans and cell text. Short builders turn strings into
 * inlines, paragraphs and cells, which the tests hand to a helper that either edits them in place
 * or returns a result. The first list marker checks share one state object, so the order of those
 * lines decides what each expects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formats/model.h"
#include "formats/text.h"

namespace {

using namespace formats::model;
using formats::text::ListMarkerState;
using formats::text::list_marker;

std::string decoded(std::string_view text) {
  // The string is built from the byte range, so zero bytes survive.
  const auto bytes = percent_decode(text);
  return {bytes.begin(), bytes.end()};
}

ModelInline text(std::string t, SpanStyle s = {}) { return ModelInline::Text{std::move(t), std::move(s)}; }

ModelParagraph para(std::string t) {
  ModelParagraph p;
  // Going through push_text means an empty string leaves the paragraph without inlines.
  push_text(p.inlines, t, {});
  return p;
}

ModelCell cell(std::string t, std::uint32_t colspan = 1, std::uint32_t rowspan = 1) {
  ModelCell c;
  c.blocks.push_back(para(std::move(t)));
  c.colspan = colspan;
  c.rowspan = rowspan;
  return c;
}

// Marks a placeholder with "+", so a row's layout can be checked by name.
std::string cell_name(const ModelCell& c) { return c.continuation ? "+" : cell_plain_text(c); }

TEST(PercentDecode, EscapesAndLiteralPercents) {
  EXPECT_EQ(decoded("a%20b"), "a b");
  EXPECT_EQ(decoded("100%"), "100%");
  // A percent sign without two hex digits after it is kept as it stands, also when the text ends
  // too soon.
  EXPECT_EQ(decoded("%zz%2"), "%zz%2");
  EXPECT_EQ(decoded("%e2%82%AC"), "\xE2\x82\xAC");
  // The length is given because the expected string starts with a zero byte.
  EXPECT_EQ(decoded("%00%ff"), std::string("\0\xFF", 2));
  // The first percent is literal and reading resumes at the very next character, so "%41" still
  // decodes to A.
  EXPECT_EQ(decoded("%%41"), "%A");
}

TEST(PushText, MergesEqualStylesOnly) {
  Inlines list;
  push_text(list, "a", {});
  push_text(list, "b", {});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].get_if<ModelInline::Text>()->text, "ab");
  SpanStyle sized;
  sized.size = 12;
  push_text(list, "c", sized);
  // Empty text is ignored even though its style differs from the last run's, so the list stays at
  // two.
  push_text(list, "", {});
  EXPECT_EQ(list.size(), 2u);
  SpanStyle nan_size;
  nan_size.size = NAN;
  push_text(list, "d", nan_size);
  push_text(list, "e", nan_size);  // a NaN size equals nothing, so no merge
  EXPECT_EQ(list.size(), 4u);
}

TEST(CoalesceInlines, EquationsBecomeTextAndPlainListsAreBorrowed) {
  // The equation turns into text of the same style as its neighbours, so all three merge into one
  // run.
  Inlines list{text("x = "), ModelInline::Equation{"a+b", true}, text(" ok")};
  const CoalescedInlines c = coalesce_inlines(list);
  EXPECT_TRUE(c.rebuilt());
  ASSERT_EQ(c->size(), 1u);
  EXPECT_EQ(c->front().get_if<ModelInline::Text>()->text, "x = a+b ok");

  Inlines plain{text("a"), ModelInline::Anchor{"x"}};
  const CoalescedInlines same = coalesce_inlines(plain);
  EXPECT_FALSE(same.rebuilt());
  // With nothing to rewrite, the result refers to the caller's own list, which must therefore
  // outlive it.
  EXPECT_EQ(&same.get(), &plain);
}

TEST(TrimInlines, StopsAtObjectsAndKeepsNoBreakSpace) {
  const auto picture = ModelInline::Anchor{"p"};
  // The blank run before the anchor goes, but the space before "a" stays: trimming from the front
  // stops at the anchor, and the back loses just its trailing space.
  Inlines list{text("  "), picture, text(" a ")};
  trim_inlines(list);
  EXPECT_EQ(list, (Inlines{picture, text(" a")}));

  Inlines blank{text(" \t\r\n ")};
  trim_inlines(blank);
  EXPECT_TRUE(blank.empty());

  // The two bytes are a no-break space in UTF-8, which does not count as white space to trim.
  Inlines nbsp{text("\xC2\xA0x ")};
  trim_inlines(nbsp);
  EXPECT_EQ(nbsp, (Inlines{text("\xC2\xA0x")}));
}

TEST(ParseColor, Table) {
  struct Case {
    std::string_view text;
    std::optional<Rgb> want;
  };
  // Three digits are doubled, so #f80 is FF 88 00; four or two digits give no colour. Half of 255
  // is 127.5 and rounds up to 0x80, while 300 and -5 are clamped to 255 and 0. The alpha value is
  // ignored, but a missing or unreadable channel rejects the whole colour.
  const Case cases[] = {
      {"  #ABC ", Rgb{0xAA, 0xBB, 0xCC}},
      {"#aabbcc", Rgb{0xAA, 0xBB, 0xCC}},
      {"##aabbcc", Rgb{0xAA, 0xBB, 0xCC}},
      {"#f80", Rgb{0xFF, 0x88, 0x00}},
      {"#abcd", std::nullopt},
      {"#ab", std::nullopt},
      {"rgb(255, 0, 0)", Rgb{0xFF, 0, 0}},
      {"rgb(50%,100%,0%)", Rgb{0x80, 0xFF, 0x00}},
      {"rgba(0,0,255,0.5)", Rgb{0, 0, 0xFF}},
      {"rgb(1,2)", std::nullopt},
      {"rgb(1,x,2)", std::nullopt},
      {"rgb(300,-5,12.4)", Rgb{0xFF, 0x00, 0x0C}},
      {"RGB(1,2,3))", Rgb{1, 2, 3}},
      {"Grey", Rgb{0x80, 0x80, 0x80}},
      {"fuchsia", Rgb{0xFF, 0, 0xFF}},
      {"orange", Rgb{0xFF, 0xA5, 0}},
      {"transparent", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_color(c.text), c.want) << c.text;
}

TEST(MonospaceFamily, Names) {
  for (const char* yes : {"Courier New", "Source Code Pro", "JetBrains Mono", "Consolas", "Menlo", "Monaco"}) {
    EXPECT_TRUE(is_monospace_family(yes)) << yes;
  }
  // "Monaco" passes as a full name, but a longer name that starts with it does not.
  for (const char* no : {"Monaco Sans", "Arial", ""}) EXPECT_FALSE(is_monospace_family(no)) << no;
}

TEST(ListMarker, CountersKindsAndStyles) {
  ListMarkerState s;
  const auto o = ModelListKind::ordered;
  const auto b = ModelListKind::bullet;
  EXPECT_EQ(list_marker(s, o, 0), "1.");
  EXPECT_EQ(list_marker(s, o, 0), "2.");
  EXPECT_EQ(list_marker(s, o, 0), "3.");
  EXPECT_EQ(list_marker(s, o, 1), "a.");
  EXPECT_EQ(list_marker(s, o, 0), "4.");
  // The return to level 0 in between reset the deeper level, so this is "a." again and not "b.".
  EXPECT_EQ(list_marker(s, o, 1), "a.");
  EXPECT_EQ(list_marker(s, b, 0), "\u2022");
  // The bullet at this level broke the numbered list, so counting restarts at 1.
  EXPECT_EQ(list_marker(s, o, 0), "1.");
  EXPECT_EQ(list_marker(s, b, 1), "\u25E6");
  EXPECT_EQ(list_marker(s, b, 11), "\u25AA");  // counts as level 8

  struct Case {
    std::uint8_t level;
    std::uint32_t counter;
    std::string want;
  };
  // Letters repeat after z: 28 is one past a full round of 26 and the second letter, hence "bb".
  // The repeats stop at 30, so 5000 gives the same marker as 780. Numbers, letters and Roman
  // numerals take turns by level, which is why level 3 shows "12." and level 5 "ix.".
  const Case cases[] = {
      {1, 27, "aa."}, {1, 28, "bb."}, {1, 52, "zz."}, {1, 53, "aaa."}, {1, 5000, std::string(30, 'z') + "."},
      {2, 4, "iv."},  {2, 1994, "mcmxciv."}, {5, 9, "ix."},  {3, 12, "12."},
  };
  for (const Case& c : cases) {
    ListMarkerState state;
    // The kind has to match the one asked for, or the call would start a new list and lose the
    // preset count.
    state.kinds[c.level] = o;
    // One less, because list_marker counts up before it writes.
    state.counters[c.level] = c.counter - 1;
    EXPECT_EQ(list_marker(state, o, c.level), c.want) << int(c.level) << " " << c.counter;
  }
  ListMarkerState big;
  big.kinds[2] = o;
  big.counters[2] = 60000;
  // 60000 would need sixty m's; the numeral stops at fifty.
  EXPECT_EQ(list_marker(big, o, 2), std::string(50, 'm') + ".");
}

TEST(ExpandRowSpans, PlaceholdersUnderSpanningCells) {
  std::vector<ModelRow> rows{{cell("A", 1, 2), cell("B")}, {cell("C")}};
  expand_row_spans(rows);
  ASSERT_EQ(rows[1].size(), 2u);
  EXPECT_EQ(cell_name(rows[1][0]), "+");
  EXPECT_EQ(cell_name(rows[1][1]), "C");

  // A covers two columns and three rows. Each lower row gets one placeholder that is two columns
  // wide, so it has two cells and not three.
  std::vector<ModelRow> wide{{cell("A", 2, 3), cell("B")}, {cell("C")}, {cell("D")}};
  expand_row_spans(wide);
  for (std::size_t r : {1, 2}) {
    ASSERT_EQ(wide[r].size(), 2u);
    EXPECT_TRUE(wide[r][0].continuation);
    EXPECT_EQ(wide[r][0].colspan, 2u);
    EXPECT_FALSE(wide[r][0].header);
  }

  // A span in the second column lands after the first cell; spans never run past the rows.
  std::vector<ModelRow> middle{{cell("A"), cell("B", 1, 5)}, {cell("C"), cell("D")}};
  // C fills the first column, so the placeholder goes in after it and D moves along. The span of
  // five adds no rows.
  expand_row_spans(middle);
  ASSERT_EQ(middle[1].size(), 3u);
  EXPECT_EQ(cell_name(middle[1][0]), "C");
  EXPECT_EQ(cell_name(middle[1][1]), "+");
  EXPECT_EQ(middle.size(), 2u);

  // A row already holding 64 cells gets no placeholder; the row below still does.
  ModelRow full(64, cell("x"));
  // A spans all three rows, so a full middle row must not end the span for the last one.
  std::vector<ModelRow> crowded{{cell("A", 1, 3)}, full, {cell("z")}};
  expand_row_spans(crowded);
  EXPECT_EQ(crowded[1].size(), 64u);
  EXPECT_EQ(crowded[2].size(), 2u);
}

TEST(CellPlainText, ParagraphsAndNestedTables) {
  ModelCell c;
  c.blocks.push_back(para("a"));
  c.blocks.push_back(para("b"));
  ModelTable nested;
  nested.rows.push_back({cell("c"), cell("d")});
  c.blocks.push_back(nested);
  // Blocks are joined by line breaks, the cells of a nested row by a space.
  EXPECT_EQ(cell_plain_text(c), "a\nb\nc d");
  EXPECT_EQ(cell_plain_text(ModelCell{}), "");
}

TEST(HeaderCellBlocks, BoldOnlyInHeaderCells) {
  ModelCell c = cell("h");
  ModelTable nested;
  nested.rows.push_back({cell("n")});
  c.blocks.push_back(nested);
  c.header = true;
  const auto blocks = header_cell_blocks(c);
  EXPECT_TRUE(blocks[0].para()->inlines[0].get_if<ModelInline::Text>()->style.bold);
  // The nested cell has its own header flag, which is unset, so the outer header does not make it
  // bold.
  EXPECT_FALSE(blocks[1].table()->rows[0][0].blocks[0].para()->inlines[0].get_if<ModelInline::Text>()->style.bold);
  c.header = false;
  // The same cell is used again, so this also shows that the first call left the cell's own text
  // unbolded.
  EXPECT_FALSE(header_cell_blocks(c)[0].para()->inlines[0].get_if<ModelInline::Text>()->style.bold);
}

}  // namespace
