/*
 * Checks the logic behind the dialog that defines a multilevel list: the label previews, the
 * parameters built for the engine and the rewriting of a level's text when its number style
 * changes. The form holds nine levels, and most tests set up one of them and follow it through a
 * single function. Levels are indexed from 0 in the code, while the placeholders in a level's text
 * count from 1, so %3 stands for the number of the level at index 2.
 */
#include "ui/dialogs/define_list.h"

#include <gtest/gtest.h>

#include "codecs/codecs.h"
#include "commands/review/review.h"
#include "ui/shell/app.h"
#include "program_services.h"

namespace {

using base::Json;

// Builds a form whose first three levels number as I, a and 1, so a preview shows at a glance
// which level each number came from. Only the third level's text is up to the caller.
ui::DefineListForm numbered(std::string text3) {
  ui::DefineListForm form;
  const char* formats[] = {"upperRoman", "lowerLetter", "decimal"};
  for (std::size_t i = 0; i < form.levels.size(); ++i) {
    form.levels[i].format = i < 3 ? formats[i] : "decimal";
    form.levels[i].text = "%" + std::to_string(i + 1) + ".";
  }
  form.levels[2].text = std::move(text3);
  return form;
}

TEST(DefineListDialog, PreviewLabelsSubstituteLevelNumbers) {
  struct Case {
    std::string text;
    bool legal;
    std::size_t level;
    std::string format;
    std::string expected;
  };
  // All cases preview the third level. Legal numbering turns the numbers of the higher levels into
  // decimals too, I.a.1. becoming 1.1.1., and the format "none" drops the whole text, its full
  // stop included.
  const Case cases[] = {
      {"%1.%2.%3.", false, 2, "decimal", "I.a.1."},
      {"%1.%2.%3.", true, 2, "decimal", "1.1.1."},
      {"(%3)", false, 2, "lowerRoman", "(i)"},
      {"%0-%3", false, 2, "decimal", "I-1"},     // %0 is level 1's number
      {"50% %", false, 2, "decimal", "50% %"},   // a percent sign not before a digit stays
      {"%x%3", false, 2, "decimal", "%x1"},
      {"•", false, 2, "bullet", "•"},            // bullets show their text as it stands
      {"%3.", false, 2, "none", ""},
      {"%3.", false, 2, "ordinalText", "First."},
      {"%3.", false, 2, "unknownFormat", "1."},  // an unknown name formats as decimal
  };
  for (const Case& c : cases) {
    ui::DefineListForm form = numbered(c.text);
    form.levels[2].legal = c.legal;
    form.levels[2].format = c.format;
    EXPECT_EQ(ui::dialogs::preview_label(form, c.level), c.expected) << c.text << " " << c.format;
  }
  ui::DefineListForm form = numbered("%3.");
  form.levels[2].start = 0;  // a start of 0 counts from 1
  // The preview uses each level's start value, so 4 in upper-case Roman gives IV.
  form.levels[0].start = 4;
  form.levels[2].text = "%1.%3";
  EXPECT_EQ(ui::dialogs::preview_label(form, 2), "IV.1");
  // The nine levels end at index 8; an index beyond them gives an empty label instead of reading
  // past the end.
  EXPECT_EQ(ui::dialogs::preview_label(form, 9), "");
}

TEST(DefineListDialog, LevelParamsFollowTheRestartTabAndNullRules) {
  ui::ListLevelForm level;
  level.format = "decimal";
  level.text = "%4.";
  level.align = "left";
  level.follow = "tab";
  level.aligned_at = 0.25F;
  level.indent_at = 0.5F;
  level.tab_at = 0.75F;
  level.font = "  Courier New ";

  struct Case {
    bool restart;
    std::uint32_t after;
    std::size_t index;
    Json expected;
  };
  // The index counts from 0 and the restart level from 1, so at index 3 the value 3 names the
  // level directly above. That case is sent as null, and so is the first level, which has nothing
  // above it.
  const Case restarts[] = {
      {false, 1, 3, 0},         // unchecked: 0
      {true, 3, 3, nullptr},    // the level directly above: the engine's default
      {true, 1, 3, 1},          // a higher level: its number
      {true, 1, 1, nullptr},    // level 2 offers only level 1
      {true, 1, 0, nullptr},
  };
  for (const Case& c : restarts) {
    level.restart = c.restart;
    level.restart_after = c.after;
    EXPECT_EQ(ui::dialogs::level_params(level, c.index)["restartAfter"], c.expected) << c.after << " at " << c.index;
  }

  Json params = ui::dialogs::level_params(level, 3);
  // Positions are held in inches and sent in points, 72 to the inch: 0.25 becomes 18 and 0.5
  // becomes 36.
  EXPECT_EQ(params["alignedAt"], 18);
  EXPECT_EQ(params["indentAt"], 36);
  EXPECT_EQ(params["font"], "Courier New");
  EXPECT_EQ(params["style"], nullptr);
  EXPECT_EQ(params["tabAt"], nullptr) << "no tab stop while the box is unchecked";
  level.tab_on = true;
  // A tab stop needs both the ticked box and a tab as the following character: 0.75 inch gives 54,
  // and choosing a space below drops it again.
  EXPECT_EQ(ui::dialogs::level_params(level, 3)["tabAt"], 54);
  level.follow = "space";
  EXPECT_EQ(ui::dialogs::level_params(level, 3)["tabAt"], nullptr);
  // A font of blanks only counts as no font, and a position that isn't finite is sent as null.
  level.font = "   ";
  level.style = "Heading1";
  level.aligned_at = std::numeric_limits<float>::infinity();
  params = ui::dialogs::level_params(level, 3);
  EXPECT_EQ(params["font"], nullptr);
  EXPECT_EQ(params["style"], "Heading1");
  EXPECT_EQ(params["alignedAt"], nullptr);

  const Json all = ui::dialogs::define_list_params(ui::DefineListForm{});
  ASSERT_EQ(all["levels"].size(), 9u);
  EXPECT_EQ(all.size(), 1u);
}

TEST(DefineListDialog, NumberStyleChoicesRewriteTheText) {
  ui::ListLevelForm level;
  level.format = "decimal";
  level.text = "%3.";
  ui::dialogs::choose_number_style(level, 2, "bullet");
  EXPECT_EQ(level.text, "•");
  // The bullet text holds no placeholder for this level, so going back to a number style rebuilds
  // it as "%3.". The custom "(%3)" below already has one and is kept.
  ui::dialogs::choose_number_style(level, 2, "decimal");
  EXPECT_EQ(level.text, "%3.");
  level.text = "(%3)";
  ui::dialogs::choose_number_style(level, 2, "lowerRoman");
  EXPECT_EQ(level.text, "(%3)");
  EXPECT_EQ(level.format, "lowerRoman");
  level.text = "Chapter";
  ui::dialogs::choose_number_style(level, 0, "upperLetter");
  EXPECT_EQ(level.text, "%1.");
  // This argument is the level's number counted from 1, unlike the index that choose_number_style
  // takes, so 2 appends %2.
  ui::dialogs::include_level(level, 2);
  EXPECT_EQ(level.text, "%1.%2");

  EXPECT_EQ(ui::dialogs::number_style_label("upperRoman"), "I, II, III, …");
  EXPECT_EQ(ui::dialogs::number_style_label("bullet"), "• Bullet");
  // preview_label can format this style, but it has no label of its own here and shows as "None".
  EXPECT_EQ(ui::dialogs::number_style_label("ordinalText"), "None");
  EXPECT_EQ(ui::dialogs::follow_label("space"), "Space");
  EXPECT_EQ(ui::dialogs::follow_label("whatever"), "Tab character");
}

TEST(DefineListDialog, OpensOnANewNumberedListOutsideAnyList) {
  ui::App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
  const ui::DefineListForm form = ui::DefineListForm::from_session(app.session);
  EXPECT_EQ(form.level, 0u);
  EXPECT_EQ(form.levels[0].format, "decimal");
  EXPECT_EQ(form.levels[0].text, "%1.");
  EXPECT_EQ(ui::dialogs::preview_label(form, 0), "1.");
}


}  // namespace
