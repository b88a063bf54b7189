// The small rules the command modules share: table styles in use, cell numbers, lookups,
// per-run and per-paragraph closures, listings and merge-field matching.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_text.h"
#include "doc/block.h"
#include "doc/document.h"
#include "commands/file/info.h"
#include "commands/format/format.h"
#include "commands/insert/equation.h"
#include "commands/insert/insert.h"
#include "commands/insert/insert_util.h"
#include "commands/mailings/mailings.h"
#include "commands/references/references.h"
#include "commands/review/review.h"
#include "commands/table/table_style.h"
#include "commands/table/table_text.h"
#include "commands/text/paste.h"
#include "commands/tools/tools.h"
#include "engine/json/doc_values.h"
#include "object_doc_util.h"

namespace {

using doc::InlineObject;
namespace cmd = engine::cmd;
using object_doc_test::para_with;

// nested_chain and the tests index rows[0].cells[0] without a check, so this table must have a
// cell. An empty optional leaves the style unset, which is how the outer layers of a chain stay
// unstyled.
doc::Table bare_table(std::optional<std::string> style) {
  doc::Table t = doc::Table::create(1, 1, 100);
  t.props.style = std::move(style);
  return t;
}

// A table whose only cell holds a chain of `depth` nested tables; only the innermost has the
// style.
doc::Table nested_chain(std::size_t depth, const std::string& style) {
  // The chain is built from the inside out: each pass wraps the table made so far in a new
  // unstyled one. Depth 0 returns the styled table itself; depth 2 gives two unstyled tables
  // around it.
  doc::Table inner = bare_table(style);
  for (std::size_t i = 0; i < depth; ++i) {
    doc::Table outer = bare_table(std::nullopt);
    // The nested table goes after whatever blocks the new cell already has, so code that walks
    // down the chain takes the cell's last block. `inner` is moved from here and assigned again on
    // the next line before it is read.
    outer.rows[0].cells[0].blocks.push_back(doc::share_block(std::move(inner)));
    inner = std::move(outer);
  }
  return inner;
}

TEST(TableStyleUse, BuiltInTableStyles) {
  struct Case {
    const char* id;
    const char* name;
    bool flag;
    bool builtin;
  };
  // Id and name are each enough on their own and are compared without regard to case; the flag
  // alone is enough too. The whole text has to match: "Table Grid 2" and "TableGrid1" begin like
  // built-in names and are still custom.
  const Case cases[] = {
      {"tablegrid", "Mine", false, true},      {"TABLENORMAL", "x", false, true},
      {"Custom", "normal table", false, true}, {"Custom", "Table Grid", false, true},
      {"Custom", "Custom", true, true},        {"Custom", "Table Grid 2", false, false},
      {"TableGrid1", "Custom", false, false},
  };
  for (const Case& c : cases) {
    doc::Style s;
    s.id = c.id;
    s.name = c.name;
    s.kind = doc::StyleKind::Table;
    s.builtin = c.flag;
    EXPECT_EQ(cmd::table_style::is_builtin(s), c.builtin) << c.id << " / " << c.name;
  }
}

TEST(TableStyleUse, NestedTablesAreSearchedTo32Levels) {
  // nested_chain(n) puts the styled table n levels below the outer one.
  const std::pair<std::size_t, bool> cases[] = {{0, true}, {1, true}, {5, true}, {32, true}, {33, false}, {40, false}};
  // Levels count from 0 at the outer table, so a chain of 33 tables (depth 32) is searched to its
  // end, while a style at depth 33 is reported as not used.
  for (const auto& [depth, found] : cases) {
    const doc::Table t = nested_chain(depth, "Fancy");
    EXPECT_EQ(cmd::table_style::table_uses_style(t, "Fancy", 0), found) << depth;
    // Style ids are matched with their case here, unlike in the built-in check, so "fancy" finds
    // nothing at the depths where "Fancy" does.
    EXPECT_FALSE(cmd::table_style::table_uses_style(t, "fancy", 0)) << depth;
    // This function looks only at tables inside the rows it gets, not at the table that owns them.
    // Depth 0 has no nested table, so it is left out here and expected to be false after the loop.
    if (depth > 0) { EXPECT_EQ(cmd::table_style::any_nested_uses_style(t.rows, "Fancy", 0), found) << depth; }
  }
  EXPECT_FALSE(cmd::table_style::any_nested_uses_style(nested_chain(0, "Fancy").rows, "Fancy", 0));
}

doc::Cell cell_of(std::vector<std::string_view> texts) {
  doc::Cell c = doc::Cell::create();
  // The blocks a new cell comes with are dropped, so the cell holds exactly the given paragraphs.
  // An empty list therefore gives a cell with no blocks, which cell_number must also take.
  c.blocks.clear();
  for (std::string_view t : texts) c.blocks.push_back(doc::share_block(doc::Paragraph::from_text(t, {})));
  return c;
}

TEST(TableText, CellNumbers) {
  struct Case {
    std::vector<std::string_view> texts;
    std::optional<double> number;
  };
  // Dollar signs, commas and outer spaces are ignored: " -$5 " reads as -5, and "+3e2" as 3 × 100
  // = 300. Trailing words make the cell no number, and so does a second paragraph: "1" and "2"
  // give neither 1 nor 12.
  const Case cases[] = {
      {{"$1,234.50"}, 1234.5}, {{" -$5 "}, -5.0},        {{"+3e2"}, 300.0}, {{"12 apples"}, std::nullopt},
      {{""}, std::nullopt},    {{}, std::nullopt},       {{"1", "2"}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The message guards the cell without paragraphs, where texts[0] would not exist.
    EXPECT_EQ(cmd::table::cell_number(cell_of(c.texts)), c.number) << (c.texts.empty() ? "" : c.texts[0]);
  }
  // Marks are removed wherever they stand, with no check that the commas group thousands.
  EXPECT_EQ(cmd::table::strip_number_marks("$1,2$3,"), "123");
}

TEST(TableText, FieldCountsAndParagraphsByIndex) {
  const std::vector<std::string> lines{"a,b", "c,d,e", "f"};
  // The widest line decides: 2, 3 and 1 fields give 3. The last argument is a floor: split at ';'
  // each line is a single field, so 2 is returned, and an empty list gives the floor of 1.
  EXPECT_EQ(cmd::table::max_field_count(lines, ',', 2), 3u);
  EXPECT_EQ(cmd::table::max_field_count(lines, ';', 2), 2u);
  EXPECT_EQ(cmd::table::max_field_count({}, ',', 1), 1u);

  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("one", {})));
  d.body.push_back(doc::share_block(bare_table(std::nullopt)));
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("three", {})));
  const doc::Path first{0};
  EXPECT_EQ(cmd::table::para_text_at_index(d, doc::StoryRef::body(), first, 2), "three");
  // An index that holds no paragraph gives nullopt rather than an empty string: 1 is the table and
  // 3 is past the end.
  EXPECT_EQ(cmd::table::para_text_at_index(d, doc::StoryRef::body(), first, 1), std::nullopt);
  EXPECT_EQ(cmd::table::para_text_at_index(d, doc::StoryRef::body(), first, 3), std::nullopt);
  // The index takes the place of the path's last number, so the 5 has no say: block 0 of the
  // table's only cell is read. The empty string means that a paragraph is there and has no text.
  EXPECT_EQ(cmd::table::para_text_at_index(d, doc::StoryRef::body(), doc::Path{1, 0, 0, 5}, 0), "");
}

TEST(EditingClosures, LinksDropCapsAndHorizontalLines) {
  doc::CharProps linked;
  cmd::insert::set_link(linked, "https://example.org/");
  EXPECT_EQ(linked.link, "https://example.org/");
  EXPECT_EQ(linked.style, "Hyperlink");
  cmd::insert::clear_link(linked);
  EXPECT_EQ(linked.link, std::nullopt);
  EXPECT_EQ(linked.style, std::nullopt);

  // clear_link removes the character style only when it is the one set_link gives. Another style,
  // such as "Emphasis", outlives the link.
  doc::CharProps emphasised;
  emphasised.link = "#top";
  emphasised.style = "Emphasis";
  cmd::insert::clear_link(emphasised);
  EXPECT_EQ(emphasised.link, std::nullopt);
  EXPECT_EQ(emphasised.style, "Emphasis");

  doc::ParaProps boxed;
  const doc::Border box{doc::BorderStyle::Double, 3, doc::Rgb{255, 0, 0}, 4};
  // All six borders are set beforehand, so the comparison below shows that the line replaces the
  // whole set and is not merged into it.
  boxed.borders = doc::Borders{box, box, box, box, box, box};
  cmd::insert::horizontal_line_borders(boxed);
  ASSERT_TRUE(boxed.borders.has_value());
  doc::Borders line;
  line.bottom = doc::Border{doc::BorderStyle::Single, 1.5F, std::nullopt, 0};
  EXPECT_EQ(*boxed.borders, line);

  cmd::insert::set_drop_cap(boxed, 3);
  EXPECT_EQ(boxed.dropCap, 3);
}

TEST(EditingClosures, BuiltParagraphsAndOwnedBlocks) {
  const std::vector<std::string> texts{"Signed", ""};
  // An empty text still makes a paragraph, so the result has one paragraph for each input at the
  // same index.
  const std::vector<doc::Paragraph> lines = cmd::insert::line_paragraphs(texts);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Signed");
  EXPECT_EQ(lines[1].text, "");
  for (const doc::Paragraph& p : lines) EXPECT_EQ(p.props.style, "NoSpacing");

  const std::vector<doc::BlockPtr> shared{doc::share_block(doc::Paragraph::from_text("p", {})),
                                          doc::share_block(nested_chain(2, "S"))};
  const std::vector<doc::Block> owned = cmd::paste::owned_blocks(shared);
  ASSERT_EQ(owned.size(), 2u);
  // Equality by content comes first; the loop below then shows that the equal blocks are separate
  // objects.
  EXPECT_EQ(owned[0], *shared[0]);
  EXPECT_EQ(owned[1], *shared[1]);
  // No block of the copy, however deep, is the original's.
  const doc::Table* copy = owned[1].table();
  const doc::Table* original = shared[1]->table();
  for (int level = 0; level < 2; ++level) {
    // back() finds the nested table because nested_chain appends it. A copy that took over only
    // the shared pointers would pass the equality checks but fail here, and a change to one tree
    // could then show in the other.
    const doc::BlockPtr& a = copy->rows[0].cells[0].blocks.back();
    const doc::BlockPtr& b = original->rows[0].cells[0].blocks.back();
    EXPECT_NE(a.get(), b.get()) << level;
    copy = a->table();
    original = b->table();
  }
}

TEST(ReferencesLookups, HeadingsBookmarkEndsCaptionsAndFigureLines) {
  using cmd::references::TargetEntry;
  // The three headings share one position, so only their texts and their order can decide a match.
  const doc::Pos here{doc::StoryRef::body(), {0}, 0};
  const std::vector<TargetEntry> headings{{"Summary", here}, {"Introduction to Methods", here}, {"Intro", here}};
  // "Intro" equals the third heading exactly, yet the second is returned: the first heading that
  // starts with the prefix wins. Case counts, and no match gives a null pointer. The result points
  // into `headings`, so it is valid only as long as that vector is unchanged.
  EXPECT_EQ(cmd::references::find_heading_by_prefix(headings, "Intro"), &headings[1]);
  EXPECT_EQ(cmd::references::find_heading_by_prefix(headings, "Summary"), &headings[0]);
  EXPECT_EQ(cmd::references::find_heading_by_prefix(headings, "intro"), nullptr);

  // "Figure" + end of "r1" + ": text" + end of "r2" at the paragraph's end.
  const doc::Paragraph p = para_with("Figure: text", {{6, InlineObject::BookmarkEnd{"r1"}},
                                                      {15, InlineObject::BookmarkEnd{"r2"}}});
  // An object takes three bytes of paragraph text. "Figure" fills 0 to 6, the first mark 6 to 9,
  // ": text" 9 to 15, and the second mark starts at 15.
  const std::vector<std::size_t> offsets{6, 15};
  // In this paragraph `true` finds the end that has text after it (r1 at 6), and `false` the one
  // that closes the paragraph (r2, as 15 + 3 is the text's length).
  EXPECT_TRUE(cmd::references::has_ref_bookmark_end(p, offsets, "r1", true));
  EXPECT_FALSE(cmd::references::has_ref_bookmark_end(p, offsets, "r1", false));
  EXPECT_TRUE(cmd::references::has_ref_bookmark_end(p, offsets, "r2", false));
  EXPECT_FALSE(cmd::references::has_ref_bookmark_end(p, offsets, "r2", true));
  // Only the listed offsets are examined: r1 ends at 6, which is not in this list.
  EXPECT_FALSE(cmd::references::has_ref_bookmark_end(p, std::vector<std::size_t>{15}, "r1", true));

  doc::Document d = doc::Document::create();
  d.body.clear();
  const auto caption = [](std::string_view text, const char* style) {
    doc::Paragraph c = doc::Paragraph::from_text(text, {});
    c.props.style = style;
    return c;
  };
  d.body.push_back(doc::share_block(caption("Figure 1", "Caption")));
  d.body.push_back(doc::share_block(caption("Table 1", "Caption")));
  d.body.push_back(doc::share_block(caption("Figure 2", "caption")));
  d.body.push_back(doc::share_block(caption("Figure 3", "Caption")));
  // The paths {} and {9} name no paragraph in this document and must not add to a count.
  const std::vector<doc::Path> paths{{0}, {1}, {2}, {3}, {}, {9}};
  // Before block 3 only "Figure 1" counts: "Table 1" has another label, and "Figure 2" has the
  // style "caption", which is not "Caption". One block further on, "Figure 3" makes it 2. The
  // caption at the given path is itself left out, hence 0 at block 0.
  EXPECT_EQ(cmd::references::count_earlier_captions(d, doc::StoryRef::body(), paths, doc::Path{3}, "Figure"), 1u);
  EXPECT_EQ(cmd::references::count_earlier_captions(d, doc::StoryRef::body(), paths, doc::Path{4}, "Figure"), 2u);
  EXPECT_EQ(cmd::references::count_earlier_captions(d, doc::StoryRef::body(), paths, doc::Path{3}, "Table"), 1u);
  EXPECT_EQ(cmd::references::count_earlier_captions(d, doc::StoryRef::body(), paths, doc::Path{0}, "Figure"), 0u);

  // The text's own tab is kept, and the page number follows after one more tab.
  EXPECT_EQ(cmd::references::figure_table_line("Figure 1\tPlan", 12),
            (std::pair<std::string, bool>{"Figure 1\tPlan\t12", false}));
}

TEST(ReviewAndEquationLookups, FirstMatchWins) {
  using cmd::review::ProofIssue;
  const auto issue = [](std::uint64_t from, std::uint64_t to) {
    return ProofIssue{{doc::StoryRef::body(), doc::Path{0}, from}, {doc::StoryRef::body(), doc::Path{0}, to}, "m", {}, false};
  };
  const std::vector<ProofIssue> items{issue(0, 4), issue(4, 9), issue(12, 15)};
  // Both ends of an issue belong to it. Offset 4 ends the first issue and starts the second, and
  // the earlier item wins; 5 belongs to the second alone. 10 lies in the gap between 9 and 12 and
  // gives null.
  const std::pair<std::size_t, const ProofIssue*> at[] = {
      {0, &items[0]}, {4, &items[0]}, {5, &items[1]}, {9, &items[1]}, {10, nullptr}, {15, &items[2]}, {16, nullptr}};
  for (const auto& [offset, want] : at) EXPECT_EQ(cmd::review::item_at(items, offset), want) << offset;

  const doc::Paragraph p = para_with("", {{0, InlineObject::CommentStart{1}},
                                          {3, InlineObject::CommentStart{2}},
                                          {6, InlineObject::CommentEnd{2}},
                                          {9, InlineObject::CommentEnd{1}},
                                          {12, InlineObject::BookmarkEnd{"1"}}});
  // The result keeps the order of the offsets passed in. Here they fall, so markers removed in
  // that order would not shift the ones still to come. Offset 1 lies inside the first marker and
  // finds nothing, and the bookmark named "1" is not taken for comment 1.
  const std::vector<std::size_t> offsets{12, 9, 6, 3, 0, 1};
  const std::vector<std::uint32_t> ids{1};
  EXPECT_EQ(cmd::review::comment_marker_offsets(p, offsets, ids), (std::vector<std::size_t>{9, 0}));

  using doc::math_edit::StructureAction;
  // The id "frac.skewed" occurs twice with different second values; the search looks at the id and
  // returns the first. An id that is not in the list gives null.
  const std::vector<StructureAction> actions{{"frac.skewed", 1, "Skewed"}, {"frac.linear", 1, "Linear"},
                                             {"frac.skewed", 0, "Skewed"}};
  EXPECT_EQ(cmd::equation::find_structure(actions, "frac.skewed"), &actions[0]);
  EXPECT_EQ(cmd::equation::find_structure(actions, "frac.remove"), nullptr);
}

TEST(Listings, VersionsMacrosAndFourNumbers) {
  std::deque<engine::session::VersionEntry> versions;
  versions.push_back({"Draft", "2026-01-02T03:04:05Z", doc::Document::create()});
  versions.push_back({"Final", "2026-02-03T04:05:06Z", doc::Document::create()});
  // The index is the entry's place in the deque, counted from 0; the stored document itself stays
  // out of the listing.
  EXPECT_EQ(base::to_compact(cmd::file::version_entries(versions)),
            R"([{"date":"2026-01-02T03:04:05Z","index":0,"label":"Draft"},)"
            R"({"date":"2026-02-03T04:05:06Z","index":1,"label":"Final"}])");

  std::map<std::string, std::vector<engine::session::MacroStep>> macros;
  macros["b"] = {{"format.bold", base::Json::object()}, {"text.insert", base::Json{{"text", "x"}}}};
  // A macro without steps is still listed, with an empty array. std::map orders its keys by byte
  // value, so "A" comes before "b" although it was added later.
  macros["A"] = {};
  const auto listed = cmd::tools::macro_entries(macros);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].first, "A");
  EXPECT_EQ(base::to_compact(listed[0].second), "[]");
  EXPECT_EQ(listed[1].first, "b");
  EXPECT_EQ(base::to_compact(listed[1].second),
            R"([{"command":"format.bold","params":{}},{"command":"text.insert","params":{"text":"x"}}])");

  const float inf = std::numeric_limits<float>::infinity();
  // JSON has no NaN or infinity, so both become null. The whole number 0 keeps its decimal point
  // because the four values are floats.
  EXPECT_EQ(base::to_compact(json::to_value_f32_quad({1.5F, std::nanf(""), -inf, 0})), "[1.5,null,null,0.0]");
}

TEST(MergeFields, MatchingAndTrimming) {
  const std::vector<std::string> columns{"Title", "first_name", "First Name", "Post Code"};
  struct Case {
    std::vector<std::string_view> aliases;
    std::optional<std::string> column;
  };
  // Case, spaces and underscores are ignored, but the whole name has to match: "First" does not
  // find "first_name". "FirstName" fits two columns, and the earlier one is chosen.
  const Case cases[] = {
      {{"FirstName"}, "first_name"},
      {{"Surname", "postcode"}, "Post Code"},
      {{"POSTCODE", "title"}, "Title"},  // columns decide the order, not aliases
      {{"First"}, std::nullopt},
      {{""}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(cmd::mailings::match_field(columns, c.aliases), c.column);
  // With the underscore column gone, the spaced one is found by the same alias.
  const std::vector<std::string> only_spaced{"First Name"};
  const std::string_view alias[] = {"FirstName"};
  EXPECT_EQ(cmd::mailings::match_field(only_spaced, alias), "First Name");

  // Trimming covers Unicode spaces as well, here a no-break space and an em space. Fields are
  // changed in place and empty ones are kept, so their number and positions stay the same.
  std::vector<std::string> fields{"  Ada ", "\u00A0London\u2003", "", "no-trim"};
  cmd::mailings::trim_fields(fields);
  EXPECT_EQ(fields, (std::vector<std::string>{"Ada", "London", "", "no-trim"}));
}

TEST(CommandHelpers, DisplayNamesAndRequestedHighlights) {
  EXPECT_EQ(engine::cmd::display_name(doc::Highlight::Gray50), "Gray50");
  EXPECT_EQ(engine::cmd::display_name(doc::Highlight::BrightGreen), "BrightGreen");
  EXPECT_EQ(engine::cmd::display_name(doc::ShapeKind::TextBox), "TextBox");
  using engine::cmd::format::highlight_from_request;
  // "green" asks for the bright colour; the darker Green is reached through "darkGreen". Case and
  // spaces make no difference.
  for (const char* name : {"BRIGHTGREEN", "brightgreen", "Bright Green", "green"}) {
    EXPECT_EQ(highlight_from_request(name), doc::Highlight::BrightGreen) << name;
  }
  EXPECT_EQ(highlight_from_request("Gray50"), doc::Highlight::Gray50);
  EXPECT_EQ(highlight_from_request("gray 50%"), doc::Highlight::Gray50);
  EXPECT_EQ(highlight_from_request("darkGreen"), doc::Highlight::Green);
  // "No Color" is a successful answer with the value None, while an unknown colour gives no value
  // at all.
  EXPECT_EQ(highlight_from_request("No Color"), doc::Highlight::None);
  EXPECT_FALSE(highlight_from_request("purple").has_value());
}

}  // namespace
