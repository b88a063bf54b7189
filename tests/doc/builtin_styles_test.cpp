/*
 * Checks the style sheet that StyleSheet::builtin() builds: first the raw records, then what they
 * resolve to. Each test builds its own sheet, so nothing is shared between tests and the removal
 * test can change its copies freely. The resolve calls combine document defaults, the basedOn
 * chain and direct properties into effective formats, and the expected numbers show which of these
 * layers supplied a value. Table styles resolve separately, into parts for header, bands and
 * borders beside paragraph and character properties.
 */
#include <gtest/gtest.h>

#include "doc/styles.h"

namespace doc {
namespace {

constexpr Rgb kDarkBlue{0x0F, 0x47, 0x61};

// The comparison covers ids and their order, so adding, dropping or moving a built-in style means
// changing this list too.
TEST(BuiltinStyles, ListInOrder) {
  const StyleSheet sheet = StyleSheet::builtin();
  std::vector<std::string> ids;
  for (const Style& s : sheet.styles) ids.push_back(s.id);
  const std::vector<std::string> expected{"Normal",
                                          "DefaultParagraphFont",
                                          "NoSpacing",
                                          "Heading1",
                                          "Heading2",
                                          "Heading3",
                                          "Heading4",
                                          "Heading5",
                                          "Heading6",
                                          "Heading7",
                                          "Heading8",
                                          "Heading9",
                                          "Title",
                                          "Subtitle",
                                          "SubtleEmphasis",
                                          "Emphasis",
                                          "IntenseEmphasis",
                                          "Strong",
                                          "Quote",
                                          "IntenseQuote",
                                          "SubtleReference",
                                          "IntenseReference",
                                          "BookTitle",
                                          "ListParagraph",
                                          "Hyperlink",
                                          "Caption",
                                          "Header",
                                          "Footer",
                                          "FootnoteText",
                                          "FootnoteReference",
                                          "EndnoteText",
                                          "EndnoteReference",
                                          "TOCHeading",
                                          "TOC1",
                                          "TOC2",
                                          "TOC3",
                                          "TOC4",
                                          "TOC5",
                                          "TOC6",
                                          "TOC7",
                                          "TOC8",
                                          "TOC9",
                                          "TableGrid",
                                          "TableNormal",
                                          "PlainTable1",
                                          "GridTable1Light",
                                          "GridTable4AccentBlue",
                                          "ListTable3AccentBlue",
                                          "GridTable4AccentOrange",
                                          "ListTable3AccentOrange",
                                          "GridTable4AccentGreen",
                                          "ListTable3AccentGreen",
                                          "GridTable4AccentPurple",
                                          "ListTable3AccentPurple"};
  EXPECT_EQ(ids, expected);
  for (const Style& s : sheet.styles) EXPECT_TRUE(s.builtin) << s.id;
  // Headings name linked styles such as "Heading3Char", but the sheet holds no such style. Code
  // that follows a linked id must expect the lookup to find nothing.
  EXPECT_FALSE(sheet.find("Heading1Char"));
  EXPECT_EQ(StyleSheet::builtin(), sheet);  // every call builds the same fresh sheet
}

TEST(BuiltinStyles, InterfaceFlags) {
  const StyleSheet sheet = StyleSheet::builtin();
  // One expected record per style. An empty optional means the field must be unset, which differs
  // from any set value: Normal has priority 0, TableNormal has none.
  struct Row {
    const char* id;
    const char* name;
    StyleKind kind;
    std::optional<std::string> basedOn;
    std::optional<std::string> next;
    std::optional<std::string> linked;
    std::optional<std::uint32_t> priority;
    bool quick;
    bool hidden;
  };
  const std::optional<std::string> none;
  // Heading3 and Heading4 are both listed because the quick flag changes between them, from true
  // at priority 12 to false at 13.
  const Row rows[] = {
      {"Normal", "Normal", StyleKind::Paragraph, none, none, none, 0, true, false},
      {"DefaultParagraphFont", "Default Paragraph Font", StyleKind::Character, none, none, none, 1,
       false, true},
      {"Heading3", "Heading 3", StyleKind::Paragraph, "Normal", "Normal", "Heading3Char", 12, true,
       false},
      {"Heading4", "Heading 4", StyleKind::Paragraph, "Normal", "Normal", "Heading4Char", 13, false,
       false},
      {"Strong", "Strong", StyleKind::Character, "DefaultParagraphFont", none, none, 22, true,
       false},
      {"Hyperlink", "Hyperlink", StyleKind::Character, "DefaultParagraphFont", none, none, 99,
       false, false},
      {"ListParagraph", "List Paragraph", StyleKind::Paragraph, "Normal", none, none, 34, true,
       false},
      {"Caption", "Caption", StyleKind::Paragraph, "Normal", "Normal", none, 35, false, false},
      {"EndnoteReference", "Endnote Reference", StyleKind::Character, "DefaultParagraphFont", none,
       none, 99, false, false},
      {"TOCHeading", "TOC Heading", StyleKind::Paragraph, "Heading1", "Normal", none, 39, false,
       false},
      {"TOC9", "TOC 9", StyleKind::Paragraph, "Normal", "Normal", none, 39, false, false},
      {"TableGrid", "Table Grid", StyleKind::Table, none, none, none, 59, false, false},
      {"TableNormal", "Normal Table", StyleKind::Table, none, none, none, std::nullopt, false,
       true},
      {"ListTable3AccentOrange", "List Table 3 \u2013 Orange", StyleKind::Table, "TableNormal",
       none, none, 60, false, false},
  };
  for (const Row& r : rows) {
    const Style* s = sheet.get(r.id);
    // The checks below dereference the pointer, so a missing style has to end the test here; the
    // rows after it are then not checked.
    ASSERT_TRUE(s) << r.id;
    SCOPED_TRACE(r.id);
    EXPECT_EQ(s->name, r.name);
    EXPECT_EQ(s->kind, r.kind);
    EXPECT_EQ(s->basedOn, r.basedOn);
    EXPECT_EQ(s->next, r.next);
    EXPECT_EQ(s->linked, r.linked);
    EXPECT_EQ(s->priority, r.priority);
    EXPECT_EQ(s->quick, r.quick);
    EXPECT_EQ(s->hidden, r.hidden);
  }
  // Normal sets nothing itself. The spacing, font and size that an unstyled paragraph gets
  // therefore come from the sheet's defaults, not from this style.
  EXPECT_TRUE(sheet.get("Normal")->para.is_default());
  EXPECT_TRUE(sheet.get("Normal")->chr.is_default());
  EXPECT_FALSE(sheet.get("TableNormal")->table);
  EXPECT_EQ(sheet.get("TOC1")->para.indentLeft, 0);  // set, not left unset
  // Three levels below TOC1 the indent is 36, which is 12 for each level: (4 - 1) * 12.
  EXPECT_EQ(sheet.get("TOC4")->para.indentLeft, 36);
}

TEST(BuiltinStyles, UnstyledParagraphResolvesThroughDefaults) {
  const StyleSheet sheet = StyleSheet::builtin();
  const EffectiveParaFormat p = sheet.resolve_para(ParaProps{});
  // A paragraph that names no style is resolved as "Normal", and the result reports that id
  // instead of staying empty.
  EXPECT_EQ(p.style, "Normal");
  EXPECT_EQ(p.spaceBefore, 0);
  EXPECT_EQ(p.spaceAfter, 8);
  EXPECT_EQ(p.lineSpacing, LineSpacing::multiple(1.15f));
  EXPECT_TRUE(p.widowControl);
  const EffectiveCharFormat c = sheet.resolve_char(std::nullopt, nullptr, CharProps{});
  EXPECT_EQ(c.font, "Aptos");
  // The sheet's defaults supply 12; a bare CharProps resolved without a sheet gives size 11.
  EXPECT_EQ(c.size, 12);
  EXPECT_EQ(c.lang, "en-US");
  EXPECT_TRUE(c.color.is_auto());
}

TEST(BuiltinStyles, HeadingAndTocHeading) {
  const StyleSheet sheet = StyleSheet::builtin();
  ParaProps heading;
  heading.style = "Heading1";
  const EffectiveParaFormat p = sheet.resolve_para(heading);
  EXPECT_EQ(p.spaceBefore, 18);
  EXPECT_EQ(p.spaceAfter, 4);
  EXPECT_TRUE(p.keepNext);
  EXPECT_TRUE(p.keepLines);
  // Outline levels count from zero, so Heading1 is level 0 and Heading8, further down, is level 7.
  EXPECT_EQ(p.outlineLevel, 0);
  // The heading changes the space before and after but keeps the 1.15 line spacing of an unstyled
  // paragraph.
  EXPECT_EQ(p.lineSpacing, LineSpacing::multiple(1.15f));
  const EffectiveCharFormat c = sheet.resolve_char("Heading1", nullptr, CharProps{});
  EXPECT_EQ(c.font, "Aptos Display");
  EXPECT_EQ(c.size, 20);
  EXPECT_EQ(c.color, TextColor::of(kDarkBlue));
  EXPECT_FALSE(c.italic);

  ParaProps toc;
  toc.style = "TOCHeading";
  const EffectiveParaFormat t = sheet.resolve_para(toc);
  // TOCHeading is based on Heading1 and replaces its space before of 18 with 12, while the space
  // after stays at Heading1's 4.
  EXPECT_EQ(t.spaceBefore, 12);
  EXPECT_EQ(t.spaceAfter, 4);
  // Without a level of its own the style would inherit level 0 from Heading1, and the title of the
  // contents would count as a heading.
  EXPECT_FALSE(t.outlineLevel);  // outline level 9 is body text
  const EffectiveCharFormat tc = sheet.resolve_char("TOCHeading", nullptr, CharProps{});
  // Font, size and color equal those of Heading1, the style it is based on.
  EXPECT_EQ(tc.font, "Aptos Display");
  EXPECT_EQ(tc.size, 20);
  EXPECT_EQ(tc.color, TextColor::of(kDarkBlue));

  ParaProps h8;
  h8.style = "Heading8";
  EXPECT_EQ(sheet.resolve_para(h8).outlineLevel, 7);
  const EffectiveCharFormat c8 = sheet.resolve_char("Heading8", nullptr, CharProps{});
  EXPECT_TRUE(c8.italic);
  EXPECT_EQ(c8.color, TextColor::of(Rgb{0x27, 0x27, 0x27}));
}

TEST(BuiltinStyles, StrongInsideHeading2) {
  const StyleSheet sheet = StyleSheet::builtin();
  CharProps run;
  run.style = "Strong";
  // The paragraph style applies first and the run's character style on top. Strong must add only
  // what it sets: if it brought the defaults along, Aptos at size 12 would replace the heading's
  // font and its size of 16.
  const EffectiveCharFormat c = sheet.resolve_char("Heading2", nullptr, run);
  EXPECT_EQ(c.font, "Aptos Display");
  EXPECT_EQ(c.size, 16);
  EXPECT_EQ(c.color, TextColor::of(kDarkBlue));
  EXPECT_TRUE(c.bold);
}

TEST(BuiltinStyles, OtherParagraphStyles) {
  const StyleSheet sheet = StyleSheet::builtin();
  ParaProps quote;
  quote.style = "IntenseQuote";
  const EffectiveParaFormat q = sheet.resolve_para(quote);
  EXPECT_EQ(q.align, Align::Center);
  // 43.2 has no exact binary form, so this check allows a few units in the last place. Values such
  // as 0.5 are exact and can use EXPECT_EQ.
  EXPECT_FLOAT_EQ(q.indentLeft, 43.2f);
  ASSERT_TRUE(q.borders);
  const Border b{BorderStyle::Single, 0.5f, kDarkBlue, 10};
  EXPECT_EQ(q.borders->top, b);
  EXPECT_EQ(q.borders->bottom, b);
  // Only the top and bottom edges are drawn; an unset edge is an empty optional, not a border of
  // style None.
  EXPECT_FALSE(q.borders->left);

  ParaProps header;
  header.style = "Header";
  const EffectiveParaFormat h = sheet.resolve_para(header);
  // The center stop lies halfway to the right stop, 468 / 2 = 234, so a change to one needs a
  // change to the other.
  EXPECT_EQ(h.tabs, (std::vector<TabStop>{{234, TabAlign::Center, TabLeader::None},
                                          {468, TabAlign::Right, TabLeader::None}}));
  // Header overrides the defaults of 8 after and 1.15 line spacing with 0 and 1.
  EXPECT_EQ(h.spaceAfter, 0);
  EXPECT_EQ(h.lineSpacing, LineSpacing::multiple(1));

  const EffectiveCharFormat title = sheet.resolve_char("Title", nullptr, CharProps{});
  EXPECT_EQ(title.size, 28);
  EXPECT_EQ(title.spacing, -0.5f);
  // The lambda is called on the spot to build a run whose only set field is its character style.
  const EffectiveCharFormat note = sheet.resolve_char("FootnoteText", nullptr, [] {
    CharProps r;
    r.style = "FootnoteReference";
    return r;
  }());
  // The size comes from the paragraph style and the superscript from the run's character style, so
  // this checks that both layers reach the result.
  EXPECT_EQ(note.size, 10);
  EXPECT_EQ(note.vertAlign, VertAlign::Superscript);
}

TEST(BuiltinStyles, TableStyles) {
  const StyleSheet sheet = StyleSheet::builtin();
  const Rgb green_dark{0x19, 0x6B, 0x24};
  const Rgb green_light{0xC1, 0xF0, 0xC8};

  const auto g = sheet.resolve_table_style("GridTable4AccentGreen");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->parts.headerFill, green_dark);
  EXPECT_EQ(g->parts.bandFill, green_light);
  // White and bold belong to the header part alone; the style's general character properties stay
  // at their default, as checked below.
  EXPECT_EQ(g->parts.headerChr.color, TextColor::of(Rgb{255, 255, 255}));
  EXPECT_EQ(g->parts.headerChr.bold, true);
  EXPECT_EQ(g->parts.firstColChr.bold, true);
  // The borders use the same light green as the band fill, on all six edges.
  const Border light{BorderStyle::Single, 0.5f, green_light, 0};
  EXPECT_EQ(g->parts.borders, (Borders{light, light, light, light, light, light}));
  // The table style sets its own paragraph spacing, because otherwise cell text would take the
  // defaults of 8 after and 1.15 lines.
  EXPECT_EQ(g->para.spaceAfter, 0);
  EXPECT_EQ(g->para.lineSpacing, LineSpacing::multiple(1));
  EXPECT_TRUE(g->chr.is_default());

  const auto grid = sheet.resolve_table_style("TableGrid");
  ASSERT_TRUE(grid);
  // The empty color means that the border names no color of its own.
  const Border plain{BorderStyle::Single, 0.5f, std::nullopt, 0};
  TableStyleParts expected;
  expected.borders = Borders{plain, plain, plain, plain, plain, plain};
  // Comparing the whole parts record also proves that TableGrid sets no fills and no header
  // formatting.
  EXPECT_EQ(grid->parts, expected);

  const auto list = sheet.resolve_table_style("ListTable3AccentPurple");
  ASSERT_TRUE(list);
  const Border dark{BorderStyle::Single, 0.5f, Rgb{0x71, 0x2E, 0x8D}, 0};
  // Unlike the grid styles, this one leaves the last two of the six border slots unset and reuses
  // the dark border above the total row.
  EXPECT_EQ(list->parts.borders, (Borders{dark, dark, dark, dark, std::nullopt, std::nullopt}));
  EXPECT_EQ(list->parts.totalBorderTop, dark);
  EXPECT_FALSE(list->parts.bandFill);

  const auto normal = sheet.resolve_table_style("TableNormal");
  ASSERT_TRUE(normal);
  // Resolving succeeds but yields an empty style, which is a different outcome from the failed
  // lookup below.
  EXPECT_EQ(*normal, ResolvedTableStyle{});
  // The id exists in the sheet but is not a table style, so its kind is what makes this fail.
  EXPECT_FALSE(sheet.resolve_table_style("Heading1"));
}

TEST(BuiltinStyles, RemovingStylesReparents) {
  StyleSheet sheet = StyleSheet::builtin();
  sheet.remove_style("Heading1");
  // A style based on the removed one moves up to that style's own parent: TOCHeading was based on
  // Heading1, which was based on Normal.
  EXPECT_EQ(sheet.get("TOCHeading")->basedOn, "Normal");

  StyleSheet other = StyleSheet::builtin();
  other.remove_style("Normal");
  // Normal has no parent to pass on, so basedOn ends up empty. A next that pointed to Normal must
  // be cleared too, or it would name a style that is gone.
  for (const char* id : {"Heading1", "Title", "NoSpacing", "TOC3", "Caption"}) {
    EXPECT_FALSE(other.get(id)->basedOn) << id;
    EXPECT_FALSE(other.get(id)->next) << id;
  }
  // 54 built-in styles less the removed one: its dependents are changed but not deleted.
  EXPECT_EQ(other.styles.size(), 53u);
}

}  // namespace
}  // namespace doc
