/*
 * Checks how a style sheet finds styles, follows their basedOn links and folds layers of
 * properties into an effective format. A chain runs from the root to the named style, so nearer
 * styles override their ancestors. Layers apply in the order sheet defaults, table layer, style
 * chain, direct properties. Missing parents, loops and overlong chains end the walk without an
 * error. Further tests cover the indexed lookup, tab merging, table style parts, generated ids and
 * the repair of links when a style is removed.
 */
#include "doc/styles.h"

#include <gtest/gtest.h>

namespace doc {
namespace {

Style make_style(std::string id, StyleKind kind = StyleKind::Paragraph,
                 std::optional<std::string> based_on = std::nullopt) {
  Style s;
  // The id is copied here and moved on the next line; swapping the two would copy from a
  // moved-from string. Name and id start out equal, so tests of name lookup set the name
  // themselves.
  s.id = id;
  s.name = std::move(id);
  s.kind = kind;
  s.basedOn = std::move(based_on);
  return s;
}

std::vector<std::string> ids(const std::vector<const Style*>& chain) {
  std::vector<std::string> out;
  for (const Style* s : chain) out.push_back(s->id);
  return out;
}

// With TabAlign::Clear the stop acts as an instruction: it removes an inherited stop near pos and
// does not appear in the result.
TabStop tab(float pos, TabAlign align = TabAlign::Left) {
  return TabStop{pos, align, TabLeader::None};
}

TEST(StyleChain, RootFirstAndQuietOnBadLinks) {
  StyleSheet sheet;
  sheet.styles = {
      make_style("A", StyleKind::Paragraph, "B"), make_style("B", StyleKind::Paragraph, "A"),
      make_style("C", StyleKind::Paragraph, "Missing"), make_style("D", StyleKind::Paragraph, "C"),
      make_style("Self", StyleKind::Paragraph, "Self")};
  // From A the walk reaches B, whose parent A was already visited, so it stops there; root first,
  // that is B, A. A missing parent simply makes its child the root, as with C.
  EXPECT_EQ(ids(sheet.style_chain("A")), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(ids(sheet.style_chain("D")), (std::vector<std::string>{"C", "D"}));
  EXPECT_EQ(ids(sheet.style_chain("Self")), (std::vector<std::string>{"Self"}));
  EXPECT_TRUE(sheet.style_chain("Nothing").empty());
  EXPECT_TRUE(sheet.style_chain("a").empty());  // ids compare exactly
}

TEST(StyleChain, StopsAt32Styles) {
  StyleSheet sheet;
  // Each style is based on the next one, which makes S0 the leaf and S39 the root. The limit
  // counts from the leaf, so S0 to S31 stay and S32 to S39 are dropped.
  for (int i = 0; i < 40; ++i) {
    sheet.styles.push_back(
        make_style("S" + std::to_string(i), StyleKind::Paragraph,
                   i < 39 ? std::optional("S" + std::to_string(i + 1)) : std::nullopt));
  }
  const auto chain = sheet.style_chain("S0");
  ASSERT_EQ(chain.size(), 32u);
  EXPECT_EQ(chain.front()->id, "S31");
  EXPECT_EQ(chain.back()->id, "S0");

  // A long line of styles still resolves; the ignored ancestors add nothing.
  sheet.styles[39].para.spaceAfter = 99;
  // S31 is the last style within the limit, so its value must arrive, while the one set on S39
  // must not.
  sheet.styles[31].para.spaceBefore = 7;
  ParaProps direct;
  direct.style = "S0";
  const auto e = sheet.resolve_para(direct);
  EXPECT_EQ(e.spaceAfter, 0);
  EXPECT_EQ(e.spaceBefore, 7);
}

TEST(StyleChain, DuplicateIdsSeeOnlyTheFirst) {
  StyleSheet sheet;
  Style first = make_style("X");
  first.para.spaceAfter = 1;
  Style second = make_style("X");
  second.para.spaceAfter = 2;
  sheet.styles = {first, second};
  // Lookup returns a pointer into the styles vector, so the address shows which of the two equal
  // ids was found.
  EXPECT_EQ(sheet.get("X"), &sheet.styles[0]);
  ParaProps direct;
  direct.style = "X";
  EXPECT_EQ(sheet.resolve_para(direct).spaceAfter, 1);
}

// A sheet large enough to be looked up through its id table answers every lookup as a scan
// of it does: cycles, missing parents, duplicate ids (the first wins), the 32-style limit.
TEST(StyleLookup, LargeSheetAnswersAsTheScanDoes) {
  StyleSheet sheet;
  sheet.styles = {make_style("A", StyleKind::Paragraph, "B"), make_style("B", StyleKind::Paragraph, "A"),
                  make_style("C", StyleKind::Paragraph, "Missing"), make_style("Self", StyleKind::Paragraph, "Self")};
  Style first = make_style("X");
  first.para.spaceAfter = 1;
  Style second = make_style("X");
  second.para.spaceAfter = 2;
  sheet.styles.push_back(first);
  sheet.styles.push_back(second);
  for (int i = 0; i < 200; ++i) {
    // Every third style is a character style, so the comparison also covers chains of mixed kinds.
    // Distinct values per style make a wrongly chosen or skipped style show up in the resolved
    // formats.
    Style s = make_style("S" + std::to_string(i), i % 3 == 0 ? StyleKind::Character : StyleKind::Paragraph,
                         i < 199 ? std::optional("S" + std::to_string(i + 1)) : std::nullopt);
    s.para.spaceBefore = static_cast<float>(i);
    s.chr.size = static_cast<float>(i + 1);
    sheet.styles.push_back(std::move(s));
  }
  // A smaller sheet would not go through the id table, and the comparisons below would no longer
  // test it.
  ASSERT_GE(sheet.styles.size(), StyleLookup::kIndexedFrom);
  // Built after the last push_back: lookups yield pointers into sheet.styles, which a reallocation
  // would leave dangling.
  const StyleLookup lookup(sheet);
  for (const char* id : {"A", "B", "C", "Self", "X", "S0", "S1", "S150", "S199", "Missing", "a", ""}) {
    EXPECT_EQ(lookup.get(id), sheet.get(id)) << id;
    EXPECT_EQ(lookup.style_chain(id), sheet.style_chain(id)) << id;
    ParaProps para;
    para.style = id;
    EXPECT_EQ(lookup.resolve_para(para), sheet.resolve_para(para)) << id;
    CharProps chr;
    chr.style = id;
    EXPECT_EQ(lookup.resolve_char(id, nullptr, chr), sheet.resolve_char(id, nullptr, chr)) << id;
  }
  // The first X follows A, B, C and Self, hence index 4.
  EXPECT_EQ(lookup.get("X"), &sheet.styles[4]);
  EXPECT_EQ(lookup.style_chain("S0").size(), StyleSheet::kMaxChain);
}

// Supplies a small sheet in which the layers set different values, so a result tells which layer
// it came from. For instance size is 10 in Normal and 20 in Heading1, and spaceAfter comes only
// from the defaults.
class ResolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet.defaultPara.spaceAfter = 8;
    sheet.defaultChr.font = "Base";
    Style normal = make_style("Normal");
    normal.para.indentLeft = 5;
    normal.chr.size = 10;
    Style heading = make_style("Heading1", StyleKind::Paragraph, "Normal");
    heading.para.keepNext = true;
    heading.chr.bold = true;
    heading.chr.size = 20;
    Style emphasis = make_style("Emphasis", StyleKind::Character);
    emphasis.chr.italic = true;
    emphasis.para.spaceBefore = 50;  // a character style's paragraph properties are ignored
    // A paragraph style whose parent is a character style: the link is followed, but the parent's
    // spaceBefore of 50 must not reach a paragraph.
    Style on_char = make_style("OnChar", StyleKind::Paragraph, "Emphasis");
    on_char.para.align = Align::Right;
    Style table = make_style("Grid", StyleKind::Table);
    table.chr.strike = true;
    sheet.styles = {normal, heading, emphasis, on_char, table};
  }

  StyleSheet sheet;
};

TEST_F(ResolveTest, ParagraphLayers) {
  // Properties that name no style resolve through Normal, on top of the sheet defaults.
  const EffectiveParaFormat plain = sheet.resolve_para(ParaProps{});
  EXPECT_EQ(plain.style, "Normal");
  EXPECT_EQ(plain.indentLeft, 5);
  EXPECT_EQ(plain.spaceAfter, 8);

  ParaProps unknown;
  unknown.style = "Nope";
  unknown.spaceBefore = 3;
  const EffectiveParaFormat u = sheet.resolve_para(unknown);
  // The unknown id is kept in the result although it contributes nothing; only the defaults and
  // the direct properties remain.
  EXPECT_EQ(u.style, "Nope");
  EXPECT_EQ(u.indentLeft, 0);  // no fallback to Normal
  EXPECT_EQ(u.spaceAfter, 8);
  EXPECT_EQ(u.spaceBefore, 3);

  ParaProps heading;
  heading.style = "Heading1";
  heading.indentLeft = 1;
  const EffectiveParaFormat h = sheet.resolve_para(heading);
  EXPECT_TRUE(h.keepNext);
  // The direct 1 beats the 5 that Heading1 inherits from Normal.
  EXPECT_EQ(h.indentLeft, 1);

  ParaProps on_char;
  on_char.style = "OnChar";
  const EffectiveParaFormat c = sheet.resolve_para(on_char);
  EXPECT_EQ(c.align, Align::Right);
  EXPECT_EQ(c.spaceBefore, 0);  // the character style in the chain is skipped
}

TEST_F(ResolveTest, TableLayerSitsBelowStyles) {
  ParaProps table_layer;
  table_layer.style = "Heading1";  // ignored: the direct style decides
  table_layer.indentLeft = 40;
  table_layer.spaceAfter = 0;
  table_layer.align = Align::Center;
  const EffectiveParaFormat e = sheet.resolve_para(ParaProps{}, &table_layer);
  EXPECT_EQ(e.style, "Normal");
  EXPECT_FALSE(e.keepNext);
  EXPECT_EQ(e.indentLeft, 5);  // Normal wins over the table layer
  EXPECT_EQ(e.spaceAfter, 0);  // the table layer wins over the defaults
  EXPECT_EQ(e.align, Align::Center);

  CharProps chr_layer;
  chr_layer.style = "Emphasis";  // ignored: only the run's own style names a style
  chr_layer.size = 30;
  chr_layer.underline = Underline::Double;
  const EffectiveCharFormat c = sheet.resolve_char(std::nullopt, &chr_layer, CharProps{});
  // Without a paragraph style Normal applies, and its 10 beats the 30 of the table layer.
  // Underline is set by no style, so the table layer's value comes through.
  EXPECT_EQ(c.size, 10);
  EXPECT_EQ(c.underline, Underline::Double);
  EXPECT_FALSE(c.italic);
}

TEST_F(ResolveTest, CharacterLayers) {
  const EffectiveCharFormat plain = sheet.resolve_char(std::nullopt, nullptr, CharProps{});
  EXPECT_EQ(plain.font, "Base");
  EXPECT_EQ(plain.size, 10);

  // An unknown paragraph style does not fall back to Normal's 10, and the sheet defaults set only
  // a font, which leaves the built-in size of 11.
  EXPECT_EQ(sheet.resolve_char("Nope", nullptr, CharProps{}).size, 11);

  CharProps run;
  run.style = "Emphasis";
  run.size = 12;
  // The paragraph style is applied first, then the run's character style, then the run itself:
  // bold comes from Heading1, italic from Emphasis, and the run's 12 replaces 20.
  const EffectiveCharFormat e = sheet.resolve_char("Heading1", nullptr, run);
  EXPECT_TRUE(e.bold);
  EXPECT_TRUE(e.italic);
  EXPECT_EQ(e.size, 12);

  CharProps heading_run;
  heading_run.style = "Heading1";  // a paragraph style used as a character style
  const EffectiveCharFormat h = sheet.resolve_char(std::nullopt, nullptr, heading_run);
  EXPECT_TRUE(h.bold);
  EXPECT_EQ(h.size, 20);

  CharProps table_run;
  table_run.style = "Grid";
  // Unlike a paragraph style, a table style named by a run contributes nothing, so strike stays
  // off.
  EXPECT_FALSE(sheet.resolve_char(std::nullopt, nullptr, table_run).strike);

  CharProps unknown_run;
  unknown_run.style = "Missing";
  EXPECT_EQ(sheet.resolve_char(std::nullopt, nullptr, unknown_run), plain);
}

TEST(ResolveTabs, InheritedStopsMergeWithinHalfAPoint) {
  StyleSheet sheet;
  sheet.defaultPara.tabs = std::vector<TabStop>{tab(72), tab(144)};
  struct Case {
    const char* what;
    std::vector<TabStop> style_tabs;
    std::vector<float> effective;
  };
  // An incoming stop replaces an inherited one when they are less than half a point apart: 72.3
  // and 71.6 displace 72, but 72.5 is exactly 0.5 away and both remain. The effective list comes
  // out sorted by position.
  const Case cases[] = {
      {"72.3 replaces 72", {tab(72.3f)}, {72.3f, 144}},
      {"72.5 keeps 72", {tab(72.5f)}, {72, 72.5f, 144}},
      {"71.6 replaces 72", {tab(71.6f)}, {71.6f, 144}},
      {"clear at 72.2 removes 72", {tab(72.2f, TabAlign::Clear)}, {144}},
      {"empty list keeps everything", {}, {72, 144}},
  };
  for (const Case& c : cases) {
    Style s = make_style("Normal");
    s.para.tabs = c.style_tabs;
    sheet.styles = {s};
    std::vector<float> got;
    for (const TabStop& t : sheet.resolve_para(ParaProps{}).tabs) got.push_back(t.pos);
    EXPECT_EQ(got, c.effective) << c.what;
  }

  // The merged list itself is not sorted: kept stops first, then the incoming ones.
  Style s = make_style("Normal");
  s.para.tabs = std::vector<TabStop>{tab(72.3f)};
  sheet.styles = {s};
  ParaProps acc = sheet.defaultPara;
  CharProps chr;
  // apply_para_chain folds the chain into the accumulator passed in, which starts here as the
  // sheet defaults. The 72 is dropped in favour of 72.3, which goes to the end.
  sheet.apply_para_chain("Normal", acc, chr);
  ASSERT_TRUE(acc.tabs);
  EXPECT_EQ(*acc.tabs, (std::vector<TabStop>{tab(144), tab(72.3f)}));

  // Direct tab stops merge the same way.
  ParaProps direct;
  // The clear at 144.4 is 0.4 from 144 and removes it, so the style's 72.3 and the new 200 are
  // left.
  direct.tabs = std::vector<TabStop>{tab(144.4f, TabAlign::Clear), tab(200)};
  std::vector<float> got;
  for (const TabStop& t : sheet.resolve_para(direct).tabs) got.push_back(t.pos);
  EXPECT_EQ(got, (std::vector<float>{72.3f, 200}));
}

TEST(TableStyleParts, OverlayMergesBorderSidesAndCharParts) {
  const Border thin{BorderStyle::Single, 0.5f, std::nullopt, 0};
  const Border thick{BorderStyle::Thick, 3, Rgb{1, 1, 1}, 0};
  TableStyleParts below;
  below.borders = Borders{thin, thin, thin, thin, thin, thin};
  below.headerChr.bold = true;
  below.bandSize = 2;
  below.fill = Rgb{9, 9, 9};

  TableStyleParts top;
  Borders only_top;
  // With only one side set, the overlay must replace that side and leave the other five as they
  // were below.
  only_top.top = thick;
  top.borders = only_top;
  top.headerChr.italic = true;
  top.totalBorders = only_top;
  top.bandSize = 3;
  below.overlay(top);

  EXPECT_EQ(below.borders, (Borders{thick, thin, thin, thin, thin, thin}));
  // The lower layer had no total borders, so the upper ones are taken over as they are, unset
  // sides included.
  EXPECT_EQ(below.totalBorders, only_top);
  EXPECT_EQ(below.headerChr.bold, true);
  EXPECT_EQ(below.headerChr.italic, true);
  // Plain values are replaced when the upper layer sets them, so 3 beats 2; the fill is unset
  // above and survives from below.
  EXPECT_EQ(below.bandSize, 3u);
  EXPECT_EQ(below.fill, (Rgb{9, 9, 9}));
}

TEST(ResolveTableStyle, FoldsTableStylesOnly) {
  StyleSheet sheet;
  Style base = make_style("Base", StyleKind::Table);
  base.para.spaceAfter = 0;
  base.chr.style = "Strong";
  TableStyleParts parts;
  parts.bandSize = 1;
  base.table = parts;
  Style para = make_style("Para", StyleKind::Paragraph, "Base");
  para.para.spaceBefore = 10;
  // The chain of Mine is Base, Para, Mine. Para adds nothing because of its kind, yet the walk
  // continues through it, which is how Base's spacing and band size arrive.
  Style mine = make_style("Mine", StyleKind::Table, "Para");
  mine.chr.bold = true;
  sheet.styles = {base, para, mine, make_style("P2", StyleKind::Paragraph, "Base")};

  const auto r = sheet.resolve_table_style("Mine");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->para.spaceAfter, 0);
  EXPECT_FALSE(r->para.spaceBefore);  // the paragraph style in the chain is skipped
  EXPECT_EQ(r->chr.bold, true);
  // A style reference inside a table style's character properties is dropped, so "Strong" does not
  // come through.
  EXPECT_FALSE(r->chr.style);
  EXPECT_EQ(r->parts.bandSize, 1u);

  // The named style itself must be a table style; P2 gets no result even though its parent is one.
  EXPECT_FALSE(sheet.resolve_table_style("P2"));
  EXPECT_FALSE(sheet.resolve_table_style("Para"));
  EXPECT_FALSE(sheet.resolve_table_style("Unknown"));
}

TEST(UniqueStyleId, Cases) {
  StyleSheet sheet;
  // Letters and numbers are kept and everything else is dropped; if nothing is left, the id
  // becomes "Style".
  EXPECT_EQ(sheet.unique_style_id("My Style!"), "MyStyle");
  EXPECT_EQ(sheet.unique_style_id("?!. -"), "Style");
  EXPECT_EQ(sheet.unique_style_id(""), "Style");
  EXPECT_EQ(sheet.unique_style_id("Café Δέλτα Жук"), "CaféΔέλταЖук");
  EXPECT_EQ(sheet.unique_style_id("Part ½ Ⅻ"), "Part½Ⅻ");  // other and letter numbers
  // The byte 0xFF cannot occur in UTF-8 and is dropped. The literal is split because b would
  // otherwise extend the hex escape.
  EXPECT_EQ(sheet.unique_style_id("a\xff"
                                  "b"),
            "ab");
  sheet.styles = {make_style("MyStyle"), make_style("Style"), make_style("Heading1"),
                  make_style("Heading11")};
  EXPECT_EQ(sheet.unique_style_id("My Style!"), "MyStyle1");
  EXPECT_EQ(sheet.unique_style_id("***"), "Style1");
  // The stripped id Heading1 is taken, so a number is appended to all of it: Heading11 is taken
  // too, and Heading12 is free.
  EXPECT_EQ(sheet.unique_style_id("Heading 1"), "Heading12");
}

TEST(UniqueStyleId, GoesPast9999) {
  StyleSheet sheet;
  sheet.styles.push_back(make_style("X"));
  // Takes X and X1 to X10000, so the search has to go on to a five-digit suffix before it finds a
  // free id.
  for (int i = 1; i <= 10000; ++i) sheet.styles.push_back(make_style("X" + std::to_string(i)));
  EXPECT_EQ(sheet.unique_style_id("X"), "X10001");
}

TEST(StyleSheet, GetFindSetRemove) {
  StyleSheet sheet;
  Style h = make_style("Heading1");
  h.name = "Heading 1";
  Style weird = make_style("Other");
  weird.name = "ÄBC";
  sheet.styles = {make_style("Normal"), h, weird};

  EXPECT_EQ(sheet.find("heading 1"), &sheet.styles[1]);
  // find accepts an exact id or a name that matches without regard to ASCII case. So "heading1"
  // fails: it differs from the id in case and from the name "Heading 1" by the space.
  EXPECT_EQ(sheet.find("Heading1"), &sheet.styles[1]);
  EXPECT_FALSE(sheet.get("heading1"));
  EXPECT_FALSE(sheet.find("heading1"));
  EXPECT_EQ(sheet.find("ÄBC"), &sheet.styles[2]);
  EXPECT_EQ(sheet.find("Äbc"), &sheet.styles[2]);
  EXPECT_FALSE(sheet.find("äbc"));  // only ASCII letters fold

  Style replacement = make_style("Heading1");
  replacement.name = "New";
  // A style with a known id is replaced at its old index, which keeps the order of the list; a new
  // id is appended.
  sheet.set_style(replacement);
  ASSERT_EQ(sheet.styles.size(), 3u);
  EXPECT_EQ(sheet.styles[1].name, "New");
  sheet.set_style(make_style("Extra"));
  EXPECT_EQ(sheet.styles.back().id, "Extra");
}

TEST(StyleSheet, RemoveReparentsDependants) {
  StyleSheet sheet;
  Style a = make_style("A");
  Style b = make_style("B", StyleKind::Paragraph, "A");
  Style c = make_style("C", StyleKind::Paragraph, "B");
  c.next = "B";
  c.linked = "B";
  Style d = make_style("D", StyleKind::Paragraph, "B");
  // Loop and X are based on each other, so removing X would hand Loop its own id as the parent.
  Style loop = make_style("Loop", StyleKind::Paragraph, "X");
  Style x = make_style("X", StyleKind::Paragraph, "Loop");
  sheet.styles = {a, b, c, d, loop, x};

  EXPECT_FALSE(sheet.remove_style("Nope"));
  const auto removed = sheet.remove_style("B");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->id, "B");
  // Children of the removed style move up to its parent, here from B to A, while next and linked
  // references to it are cleared rather than redirected.
  EXPECT_EQ(ids(sheet.style_chain("C")), (std::vector<std::string>{"A", "C"}));
  EXPECT_FALSE(sheet.get("C")->next);
  EXPECT_FALSE(sheet.get("C")->linked);
  EXPECT_EQ(sheet.get("D")->basedOn, "A");

  sheet.remove_style("X");  // Loop would inherit its own id: it becomes a root
  EXPECT_FALSE(sheet.get("Loop")->basedOn);
  sheet.remove_style("A");
  // A had no parent to pass on, so C becomes a root.
  EXPECT_FALSE(sheet.get("C")->basedOn);
  EXPECT_EQ(sheet.styles.size(), 3u);
}

}  // namespace
}  // namespace doc
