/*
 * Checks how the dialog forms are filled from JSON or from a session and how they are written back
 * as JSON. Reading is tolerant: a missing, mistyped or out-of-range value becomes a default or a
 * limit instead of an error, and the tables here fix which one. Writing is strict: a full form
 * lists every key, sorted by name, and uses null for a choice not made or a number that can't be
 * written.
 */
#include "ui/dialogs/dialog_forms.h"
#include "program_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>


namespace {

using base::Json;
using ui::ListLevelForm;

// Returns the keys in the order the object yields them, so comparing the result checks both which
// keys are present and how they are sorted.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> out;
  for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
  return out;
}

TEST(ListLevelForms, ReadFromLevelObjects) {
  struct Case {
    std::size_t index;
    Json level;
    std::uint32_t start;
    bool restart;
    std::uint32_t restart_after;
  };
  // A start is capped at 32767, and a negative or fractional one becomes 1. A restart level of 0
  // turns restarting off; others are capped at 8. Where no usable level is given, it is the one
  // directly above, which equals the index because levels count from 1; index 0 has none above and
  // uses 1.
  const std::vector<Case> cases = {
      {0, Json{{"start", 40000}}, 32767, true, 1},
      {2, Json{{"start", -1}}, 1, true, 2},
      {2, Json{{"start", 1.5}}, 1, true, 2},
      {3, Json{{"start", 7}, {"restartAfter", 0}}, 7, false, 3},
      {0, Json{{"restartAfter", 0}}, 1, false, 1},
      {4, Json{{"restartAfter", 12}}, 1, true, 8},
      {4, Json{{"restartAfter", 2}}, 1, true, 2},
      {5, Json{{"restartAfter", -2}}, 1, true, 5},
      {6, Json{{"restartAfter", nullptr}}, 1, true, 6},
      {7, Json("not an object"), 1, true, 7},
  };
  for (const Case& c : cases) {
    const ListLevelForm form = ListLevelForm::from_level_json(c.index, c.level);
    EXPECT_EQ(form.start, c.start) << c.level.dump();
    EXPECT_EQ(form.restart, c.restart) << c.level.dump();
    EXPECT_EQ(form.restart_after, c.restart_after) << c.level.dump();
  }
}

TEST(ListLevelForms, PositionsInInches) {
  const ListLevelForm indent_only = ListLevelForm::from_level_json(1, Json{{"indentAt", 36}, {"alignedAt", 18.0}});
  // Without a tab position the box stays unticked, but its field is prefilled from the indent: 36
  // points / 72 = 0.5 inch.
  EXPECT_FALSE(indent_only.tab_on);
  EXPECT_FLOAT_EQ(indent_only.tab_at, 0.5F);
  EXPECT_FLOAT_EQ(indent_only.indent_at, 0.5F);
  EXPECT_FLOAT_EQ(indent_only.aligned_at, 0.25F);

  const ListLevelForm with_tab =
      ListLevelForm::from_level_json(1, Json{{"indentAt", 36}, {"tabAt", 54}, {"bold", true}, {"font", "Symbol"}});
  // A usable tab position ticks the box and replaces the prefill: 54 / 72 = 0.75 inch.
  EXPECT_TRUE(with_tab.tab_on);
  EXPECT_FLOAT_EQ(with_tab.tab_at, 0.75F);
  EXPECT_TRUE(with_tab.bold);
  EXPECT_EQ(with_tab.font, "Symbol");

  // Too large for a float once in inches, or not a number at all: unusable.
  const ListLevelForm unusable =
      ListLevelForm::from_level_json(0, Json{{"indentAt", 1e300}, {"tabAt", "54"}, {"alignedAt", true}});
  // A tab position that is present but unusable leaves the box unticked, just like a missing one.
  // Neither the string "54" nor the value true is converted to a number.
  EXPECT_FALSE(unusable.tab_on);
  EXPECT_EQ(unusable.tab_at, 0);
  EXPECT_EQ(unusable.indent_at, 0);
  EXPECT_EQ(unusable.aligned_at, 0);

  // A level that is null still produces the complete set of keys. The restart level is 2 because
  // the index is 2.
  const Json written = ListLevelForm::from_level_json(2, Json(nullptr)).to_json();
  EXPECT_EQ(written, (Json{{"align", ""},      {"alignedAt", 0.0}, {"bold", false},   {"follow", ""},
                           {"font", ""},       {"format", ""},     {"indentAt", 0.0}, {"italic", false},
                           {"legal", false},   {"restart", true},  {"restartAfter", 2}, {"start", 1},
                           {"style", ""},      {"tabAt", 0.0},     {"tabOn", false},  {"text", ""}}));
}

TEST(DefineListForms, FromTheSession) {
  engine::session::Session session(doc::Document::create(), program_services());
  // No list at the caret: the default numbered list.
  ui::DefineListForm plain = ui::DefineListForm::from_session(session);
  EXPECT_EQ(plain.levels[0].text, "%1.");
  EXPECT_EQ(plain.levels[0].format, "decimal");
  EXPECT_FLOAT_EQ(plain.levels[0].indent_at, 0.5F);
  EXPECT_EQ(plain.levels[8].restart_after, 8);
  EXPECT_EQ(plain.level, 0u);
  // An empty list would pass the sorting check below without proving anything.
  ASSERT_FALSE(plain.linkable_styles.empty());
  // The pairs are ordered by their second member, so comparing whole pairs would test the wrong
  // order.
  EXPECT_TRUE(std::is_sorted(plain.linkable_styles.begin(), plain.linkable_styles.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; }));
  EXPECT_EQ(plain.to_json()["levels"].size(), 9u);

  // A bulleted paragraph: its own levels.
  ASSERT_TRUE(session.execute("document.setText", Json{{"text", "item"}}).has_value());
  ASSERT_TRUE(session.execute("para.bullets", Json::object()).has_value());
  const ui::DefineListForm bullets = ui::DefineListForm::from_session(session);
  EXPECT_NE(bullets.levels[0].format, "decimal");
  EXPECT_EQ(bullets.levels[0].format, "bullet");
}

TEST(TrackOptionsForms, FromMarkupJson) {
  // Mixes good values with bad ones. The ink option isn't a boolean and keeps its default of true,
  // and a mark that isn't a string becomes empty.
  const ui::TrackOptionsForm form = ui::TrackOptionsForm::from_markup_value(
      Json{{"comments", false}, {"ink", "yes"}, {"insertColor", "ff0000"}, {"deleteColor", "byAuthor"},
           {"changedLinesColor", "auto"}, {"balloons", "inline"}, {"insertMark", 3}});
  EXPECT_FALSE(form.comments);
  EXPECT_TRUE(form.ink);
  EXPECT_TRUE(form.formatting);
  // A hexadecimal colour is stored in upper case, while the words for colour by author and
  // automatic colour become the empty string.
  EXPECT_EQ(form.insert_color, "FF0000");
  EXPECT_EQ(form.delete_color, "");
  EXPECT_EQ(form.changed_lines_color, "");
  EXPECT_EQ(form.balloons, "inline");
  EXPECT_EQ(form.insert_mark, "");
  // An array has no keys to read, so the options keep their defaults, which are on for the two
  // checked here.
  const ui::TrackOptionsForm nothing = ui::TrackOptionsForm::from_markup_value(Json::array());
  EXPECT_TRUE(nothing.comments && nothing.track_formatting);

  // The live options of a session: colour by author and automatic lines read as empty.
  engine::session::MarkupOptions live;
  const ui::TrackOptionsForm defaults = ui::TrackOptionsForm::from_markup_json(live);
  EXPECT_EQ(defaults.insert_color, "");
  EXPECT_EQ(defaults.changed_lines_color, "");
  // Live options always carry a mark, in contrast to the empty one that an unreadable value left
  // above.
  EXPECT_FALSE(defaults.insert_mark.empty());
  live.insertColor = "#00aa11";
  EXPECT_EQ(ui::TrackOptionsForm::from_markup_json(live).insert_color, "00AA11");
  // Upper-case letters sort before lower-case ones, which puts insertColor and insertMark ahead of
  // insertionsDeletions.
  EXPECT_EQ(keys_of(defaults.to_json()),
            (std::vector<std::string>{"balloons", "changedLines", "changedLinesColor", "comments", "deleteColor",
                                      "deleteMark", "formatting", "ink", "insertColor", "insertMark",
                                      "insertionsDeletions", "trackFormatting"}));
}

TEST(InsertForms, TagsSitAmongTheSortedFields) {
  Json symbol{{"dialog", "insert"}};
  // The form adds its fields to the object it is given and keeps the dialog tag already there. Its
  // own "form" tag tells which kind of insert form was written.
  ui::InsertDialog{ui::SymbolForm{}}.add_to_json(symbol);
  EXPECT_EQ(keys_of(symbol), (std::vector<std::string>{"code", "dialog", "font", "form", "selected", "special", "tab",
                                                       "textFont"}));
  // No symbol is picked yet, so the selection is null rather than an index.
  EXPECT_EQ(symbol["selected"], nullptr);
  EXPECT_EQ(symbol["code"], "");
  EXPECT_EQ(symbol["form"], "symbol");

  Json columns{{"dialog", "insert"}};
  ui::ColumnsForm cols;
  cols.count = 2;
  cols.equal = false;
  // Each pair is a column's width and the space after it; the last column has nothing after it,
  // hence 0. They are written as two-element arrays, not as objects.
  cols.cols = {{3.0F, 0.5F}, {3.0F, 0.0F}};
  ui::InsertDialog{cols}.add_to_json(columns);
  EXPECT_EQ(keys_of(columns), (std::vector<std::string>{"apply", "cols", "count", "dialog", "equal", "form",
                                                        "sections", "separator", "textWidth"}));
  EXPECT_EQ(columns["cols"], (Json::array({Json::array({3.0, 0.5}), Json::array({3.0, 0.0})})));

  Json field{{"dialog", "insert"}};
  ui::InsertDialog{ui::FieldForm{}}.add_to_json(field);
  EXPECT_EQ(keys_of(field), (std::vector<std::string>{"category", "code", "codes", "dateFormat", "dialog", "form", "name",
                                                      "numberFormat", "preserve", "target"}));
  EXPECT_EQ(field["name"], "DATE");
  EXPECT_EQ(field["dateFormat"], "M/d/yyyy");
}

TEST(TabsAndBordersForms, Json) {
  ui::TabsForm tabs;
  tabs.stops = {doc::TabStop{72, doc::TabAlign::Decimal, doc::TabLeader::Dot}};
  // The selection is an index into the stops, while the cleared list holds positions in points.
  tabs.selected = 0;
  tabs.cleared = {144};
  const Json written = tabs.to_json();
  EXPECT_EQ(written["stops"][0], (Json{{"align", "decimal"}, {"leader", "dot"}, {"pos", 72.0}}));
  EXPECT_EQ(written["selected"], 0);
  EXPECT_EQ(written["cleared"], Json::array({144.0}));
  EXPECT_EQ(written["align"], "left");
  // Without a selection the key stays and its value is null, so readers of the JSON can rely on
  // finding it.
  tabs.selected.reset();
  EXPECT_EQ(tabs.to_json()["selected"], nullptr);

  ui::BordersForm borders;
  // JSON has no way to write infinity, so a width that isn't finite has to come out as null.
  borders.para.width = std::numeric_limits<float>::infinity();
  borders.para.setting = ui::BorderSetting::ThreeD;
  // The five flags are uneven on purpose: a reversed order would change the written array and be
  // noticed.
  borders.para.sides = {true, true, false, false, true};
  const Json b = borders.to_json();
  EXPECT_EQ(b["para"]["width"], nullptr);
  EXPECT_EQ(b["para"]["setting"], "threeD");
  EXPECT_EQ(b["para"]["sides"], (Json::array({true, true, false, false, true})));
  EXPECT_EQ(keys_of(b), (std::vector<std::string>{"fill", "fillToText", "page", "para", "tab", "toText", "wholeDoc"}));
}

}  // namespace
