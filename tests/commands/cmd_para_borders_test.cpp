// Paragraph borders by kind and by sides, tab stops against inherited ones, and sorting
// paragraphs by their text, through the session.
#include <gtest/gtest.h>

#include <vector>

#include "base/json_text.h"
#include "doc/document.h"
#include "commands/format/para.h"
#include "commands/format/para_handlers.h"
#include "commands/command_kit_borders.h"
#include "para_cmd_util.h"
#include "program_services.h"

namespace {

using namespace para_test;
using doc::Border;
using doc::BorderStyle;
using doc::Borders;
using doc::TabAlign;
using doc::TabStop;

// A border set of the given sides, the ones left out off.
doc::Borders sides(std::optional<doc::Border> top, std::optional<doc::Border> left = {},
                   std::optional<doc::Border> bottom = {}, std::optional<doc::Border> right = {},
                   std::optional<doc::Border> between = {}, std::optional<doc::Border> inside_v = {}) {
  // Argument order here differs from the field order of a quick reading: top, left, bottom, right,
  // between, inside_v. A call that only wants a bottom line must therefore pass `std::nullopt`
  // twice first, as the horizontalLine case does.
  return doc::Borders{top, left, bottom, right, between, inside_v};
}

// The colour stays `std::nullopt`, so an expected border built here also asserts that the command
// stored no colour.
Border line(float width, float space, BorderStyle style = BorderStyle::Single) {
  return Border{style, width, std::nullopt, space};
}

// Each case puts `before` on one paragraph, runs para.borders once and compares the whole record.
// `after` isn't optional, so even a case that ends with no visible side expects an empty `Borders`
// to be stored, not an absent one.
TEST(ParaBorders, KindsSetToggleAndClampTheirSides) {
  struct Case {
    Json params;
    std::optional<Borders> before;
    Borders after;
  };
  // This is what the command draws when neither width nor style is given: single, 0.5 wide, space
  // 1. On its own, the left side takes space 4 instead, while the kind "all" gives every side
  // space 1.
  const Border bottom = line(0.5f, 1);
  Borders between;
  between.between = line(2, 1, BorderStyle::Double);
  Borders visible_bottom;
  visible_bottom.bottom = bottom;
  const Border all = line(0.5f, 1);
  Borders outside_kept = sides(all, all, all, all, between.between);
  // A side with style None isn't the same as a side left out. The record keeps it as an explicit
  // entry as long as another side is visible.
  Borders top_none_beside_bottom = visible_bottom;
  top_none_beside_bottom.top = line(0.5f, 1, BorderStyle::None);
  // Without a kind the bottom side is meant, and asking again for the same line takes it off.
  // Widths are held within 0.25 to 6, so 10 becomes 6 and 0.1 becomes 0.25. "outside" leaves an
  // existing between line alone, but horizontalLine drops it and gives a 1.5 bottom line for a
  // width of 3. An unknown kind adds no side. Style "none" for the top is kept beside a visible
  // bottom, doesn't toggle off when repeated, and collapses to an empty record when nothing else
  // is set.
  const Case cases[] = {
      {Json::object(), std::nullopt, visible_bottom},
      {Json::object(), visible_bottom, Borders{}},
      {{{"kind", "left"}, {"width", 10}}, std::nullopt, sides(std::nullopt, line(6, 4))},
      {{{"kind", "left"}, {"width", 0.1}}, std::nullopt, sides(std::nullopt, line(0.25f, 4))},
      {{{"kind", "all"}}, std::nullopt, Borders{all, all, all, all, all, all}},
      {{{"kind", "outside"}}, between, outside_kept},
      {{{"kind", "inside"}, {"style", "double"}, {"width", 2}}, std::nullopt, between},
      {{{"kind", "diagonal"}}, std::nullopt, Borders{}},
      {{{"kind", "none"}}, visible_bottom, Borders{}},
      {{{"kind", "top"}, {"style", "none"}}, visible_bottom, top_none_beside_bottom},
      {{{"kind", "top"}, {"style", "none"}}, top_none_beside_bottom, top_none_beside_bottom},
      {{{"kind", "top"}, {"style", "none"}}, std::nullopt, Borders{}},
      {{{"kind", "horizontalLine"}, {"width", 3}}, between, sides(std::nullopt, std::nullopt, line(1.5f, 1))},
  };
  for (const Case& c : cases) {
    // The parameters are the only label a case has, so they are attached to a failure raised in
    // the loop body.
    SCOPED_TRACE(base::to_compact(c.params));
    Session s = session_of({"a"});
    para_mut(s, 0).props.borders = c.before;
    run(s, "para.borders", c.params);
    EXPECT_EQ(props(s, 0).borders, c.after);
  }

  Session s = session_of({"a"});
  // Colour and style come from the parameters while width and space fall back to 0.5 and 1.
  run(s, "para.borders", {{"kind", "bottom"}, {"color", "#ff0000"}, {"style", "dotDash"}});
  EXPECT_EQ(props(s, 0).borders->bottom,
            (Border{BorderStyle::DotDash, 0.5f, doc::Rgb{255, 0, 0}, 1}));
}

// `sides` replaces the whole set instead of adding to it: the old left line goes because it isn't
// named, null turns the bottom off, and an empty object means a default line. The kind "all" sent
// along has no effect.
TEST(ParaBorders, SidesGiveExactlyTheNamedSides) {
  Session s = session_of({"a"});
  para_mut(s, 0).props.borders = sides(line(1, 1), line(1, 4));
  run(s, "para.borders", {{"sides", {{"top", Json::object()}, {"bottom", nullptr}, {"right", {{"width", 2}}}}},
                          {"kind", "all"}});
  // The right side had no space given and gets 4, where the top gets 1. Its width of 2 replaces
  // the default of 0.5.
  EXPECT_EQ(props(s, 0).borders, sides(line(0.5f, 1), std::nullopt, std::nullopt, line(2, 4)));
  EXPECT_EQ(error_of(s, "para.borders", {{"sides", Json::array()}}), "bad parameters: `sides` is an object");

  // Called directly to pass spacing defaults of its own. The 2 turns up as the space of the
  // between line; the 3 doesn't show, since no left or right side is named. The key `inside_v`
  // isn't taken as a side, so it adds nothing and raises no error.
  const engine::session::CommandResult<Borders> direct =
      commands::border_param(Json{{"between", {{"style", "thick"}}}, {"inside_v", Json::object()}}, 2, 3);
  ASSERT_TRUE(direct.has_value());
  EXPECT_EQ(*direct, sides(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           line(0.5f, 2, BorderStyle::Thick)));
}

// A paragraph whose style sets stops at 36 and 144.
Session with_styled_stops(std::vector<TabStop> direct) {
  Session s = session_of({"a"});
  // Dereferencing into a value makes a copy, so the edits below don't touch Normal itself, and the
  // new style starts with everything Normal sets.
  doc::Style style = *s.doc.styles.get("Normal");
  style.id = "Stops";
  style.name = "Stops";
  style.builtin = false;
  style.para.tabs = std::vector<TabStop>{TabStop{36}, TabStop{144, TabAlign::Right}};
  s.doc.styles.set_style(style);
  para_mut(s, 0).props.style = "Stops";
  // An empty list would still count as a direct setting. Skipping it leaves the paragraph's own
  // tabs absent, as in a paragraph that only inherits.
  if (!direct.empty()) para_mut(s, 0).props.tabs = std::move(direct);
  return s;
}

// Removing an inherited stop can't be done by leaving it out of the direct list, since the style
// would still supply it. The command stores a Clear stop at that position instead.
TEST(ParaTabs, EditsDirectStopsAgainstInheritedOnes) {
  const TabStop clear36{36, TabAlign::Clear};
  const TabStop clear144{144, TabAlign::Clear};
  struct Case {
    Json params;
    bool styled;
    std::vector<TabStop> direct;
    std::vector<TabStop> after;
  };
  // Positions match with a small tolerance: setting 72 replaces a stop at 72.3 along with its
  // alignment, but 72.5 stays as a stop of its own. Clearing 36 writes a Clear stop only when the
  // style has one there. With styled stops, clearAll drops the direct 36.1 and 200 and leaves
  // Clear stops at 36 and 144. `tabs` replaces the list and sorts it by position, negative ones
  // included.
  const Case cases[] = {
      {{{"set", {{{"pos", 72}}}}}, false, {TabStop{72.3f, TabAlign::Center}}, {TabStop{72}}},
      {{{"set", {{{"pos", 72}}}}}, false, {TabStop{72.5f}}, {TabStop{72}, TabStop{72.5f}}},
      {{{"clear", {36}}}, true, {}, {clear36}},
      {{{"clear", {36}}}, false, {}, {}},
      {{{"clear", {36.2}}}, false, {TabStop{36}}, {}},
      {{{"clearAll", true}}, false, {TabStop{10}}, {}},
      {{{"clearAll", true}}, true, {TabStop{36.1f}, TabStop{200}}, {clear36, clear144}},
      {{{"tabs", {{{"pos", 300}}, {{"pos", -100}, {"align", "decimal"}, {"leader", "dot"}}}}}, false, {TabStop{5}},
       {TabStop{-100, TabAlign::Decimal, doc::TabLeader::Dot}, TabStop{300}}},
      {{{"tabs", Json::array()}}, false, {TabStop{5}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::to_compact(c.params));
    Session s = c.styled ? with_styled_stops(c.direct) : session_of({"a"});
    if (!c.styled && !c.direct.empty()) para_mut(s, 0).props.tabs = c.direct;
    run(s, "para.tabs", c.params);
    // The list must be present even where it ends up empty, as after clearAll on a paragraph
    // without styled stops.
    ASSERT_TRUE(props(s, 0).tabs.has_value());
    EXPECT_EQ(*props(s, 0).tabs, c.after);
  }
}

// The 64 stops run from 0 to 630 in steps of 10. Adding 5 makes 65, and the one furthest right,
// 630, is dropped, so the last is 620 and the new stop sits second.
TEST(ParaTabs, KeepsAtMost64StopsAndSetsTheDefaultInterval) {
  Session s = session_of({"a"});
  std::vector<TabStop> many;
  for (int i = 0; i < 64; ++i) many.push_back(TabStop{static_cast<float>(i * 10)});
  para_mut(s, 0).props.tabs = many;
  run(s, "para.tabs", {{"set", {{{"pos", 5}}}}});
  ASSERT_EQ(props(s, 0).tabs->size(), 64u);
  EXPECT_EQ(props(s, 0).tabs->at(1).pos, 5.0f);
  EXPECT_EQ(props(s, 0).tabs->back().pos, 620.0f);

  // The default interval belongs to the document settings and is held within 1 to 1584, so 0
  // becomes 1 and 2000 becomes 1584.
  const std::pair<Json, float> defaults[] = {{{{"default", 0}}, 1.0f}, {{{"default", 2000}}, 1584.0f},
                                             {{{"default", 48}}, 48.0f}};
  for (const auto& [params, want] : defaults) {
    Session t = session_of({"a"});
    run(t, "para.tabs", params);
    EXPECT_EQ(t.doc.settings.defaultTab, want);
    EXPECT_FALSE(props(t, 0).tabs.has_value()) << "no paragraph changes";
  }
}

TEST(ParaTabs, RejectsBadListsWithTheirMessages) {
  Json many = Json::array();
  for (int i = 0; i < 65; ++i) many.push_back({{"pos", i}});
  // Positions 0 to 64 are all within range, so only the count of 65 can cause the failure.
  Json far_clear = Json::array();
  for (int i = 0; i < 65; ++i) far_clear.push_back(i);
  const std::pair<Json, std::string> cases[] = {
      {{{"set", many}}, "bad parameters: at most 64 tab stops"},
      {{{"tabs", many}}, "bad parameters: at most 64 tab stops"},
      {{{"set", {{{"pos", 1585}}}}}, "bad parameters: tab positions are points within ±1584"},
      {{{"clear", far_clear}}, "bad parameters: `clear` is at most 64 positions in points"},
      {{{"clear", "36"}}, "bad parameters: `clear`: invalid type: string \"36\", expected a sequence"},
      {{{"tabs", 5}}, "bad parameters: `tabs`: invalid type: integer `5`, expected a sequence"},
      {{{"set", {{{"pos", "x"}}}}}, "bad parameters: `set`: invalid type: string \"x\", expected f32"},
  };
  for (const auto& [params, want] : cases) {
    Session s = session_of({"a"});
    EXPECT_EQ(error_of(s, "para.tabs", params), want);
    // A rejected list must leave no trace, not even an empty direct list.
    EXPECT_FALSE(props(s, 0).tabs.has_value());
  }
}

std::vector<std::string> texts(const Session& s) {
  std::vector<std::string> out;
  // Tables get a fixed marker so that their place among the paragraphs can be compared too.
  for (const doc::BlockPtr& b : s.doc.body) out.push_back(b->para() != nullptr ? b->para()->text : "<table>");
  return out;
}

// As text "10 b" would come before "9 a"; as numbers 9 comes first. Raw bytes would put "Banana"
// before "apple", since capitals have lower codes, but lower-casing reverses that. Paragraphs with
// a leading number come before the others when ascending.
TEST(ParaSort, LeadingNumbersAsNumbersTheRestByLowerCasedBytes) {
  Session s = session_of({"10 b", "9 a", "apple", "Banana"});
  select_blocks(s, 0, 3);
  Json reply = run(s, "para.sort");
  EXPECT_EQ(texts(s), (std::vector<std::string>{"9 a", "10 b", "apple", "Banana"}));
  EXPECT_EQ(s.selection.anchor, at({0}, 0));
  // No new selection is made here: the one left by the first sort must still cover the four
  // paragraphs.
  run(s, "para.sort", {{"descending", true}});
  EXPECT_EQ(texts(s), (std::vector<std::string>{"Banana", "apple", "10 b", "9 a"}));

  // Equal keys keep their order in both directions.
  Session t = session_of({"b", "A", "a", "B"});
  select_blocks(t, 0, 3);
  run(t, "para.sort");
  EXPECT_EQ(texts(t), (std::vector<std::string>{"A", "a", "b", "B"}));
  // Descending isn't the ascending result read backwards, which would give B, b, a, A. The keys
  // swap places, but "b" stays ahead of "B" and "A" ahead of "a".
  run(t, "para.sort", {{"descending", true}});
  EXPECT_EQ(texts(t), (std::vector<std::string>{"b", "B", "A", "a"}));
}

// A single paragraph has nothing to be sorted against, so the texts stay put. The selection still
// grows from a caret to the range from the paragraph's start to the old caret.
TEST(ParaSort, ACaretOnlyMovesTheAnchorToItsParagraphStart) {
  Session s = session_of({"b", "a"});
  s.selection = Selection::caret(at({1}, 1));
  run(s, "para.sort");
  EXPECT_EQ(texts(s), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(s.selection, (Selection{at({1}, 0), at({1}, 1)}));
}

TEST(ParaSort, FailsAcrossPlacesOverTablesAndChangesNothing) {
  doc::Document d = doc_of({"z", "y"});
  doc::Table t = doc::Table::create(1, 1, 100);
  t.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(para("cell"))};
  d.body.insert(d.body.begin() + 1, doc::share_block(std::move(t)));
  Session s(std::move(d), program_services());
  // The focus lies in the table's cell, a different block list from the anchor's, so there is no
  // one list to reorder.
  s.selection = Selection{at({0}, 0), at({1, 0, 0, 0}, 2)};
  EXPECT_EQ(error_of(s, "para.sort"), "select paragraphs in one place to sort");
  // Both ends are body paragraphs now, but the range between them takes in the table at index 1.
  s.selection = Selection{at({0}, 0), at({2}, 1)};
  EXPECT_EQ(error_of(s, "para.sort"), "sorting tables isn't supported here; use Table › Sort");
  EXPECT_EQ(texts(s), (std::vector<std::string>{"z", "<table>", "y"}));
  EXPECT_TRUE(s.history.undo_stack.empty());

  // A sort reached directly with an end past its block list.
  s.selection = Selection{at({0}, 0), at({7}, 0)};
  // The body holds three blocks, so an end at block 7 must be caught by the range check before it
  // is used as an index.
  const engine::session::Reply past = commands::para::sort(s, Json::object());
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().fmt(), "bad range");
}

}  // namespace
