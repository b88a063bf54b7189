/*
 * Exercises the functions that sit between the style dialogs and the engine, without drawing a
 * window. One direction fills a dialog's state from the session's style sheet, the other turns
 * that state into command parameters. The manage list joins them: the selected identifier is
 * matched to a JSON entry, which then supplies the row text, the summary and the starting values
 * of a new style.
 */
#include "ui/dialogs/manage_styles.h"
#include "ui/dialogs/modify_style.h"
#include "ui/dialogs/new_style.h"

#include <gtest/gtest.h>

#include "doc/document.h"
#include "commands/format/para.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::ModifyStyleDialog;

TEST(ModifyStyle, ParamsAlwaysCarryTheFormattingAndOnlyAValidColour) {
  ModifyStyleDialog dialog;
  dialog.id = "Heading1";
  dialog.name = "Heading 1";
  dialog.font = "Aptos Display";
  dialog.color = "#1f4e79";
  dialog.size = 16;
  dialog.before = 12;
  dialog.after = 6;
  dialog.bold = true;
  // The hex pairs become decimal channels: 1f is 31, 4e is 78 and 79 is 121. Italic is sent as
  // false although it was never set, so the command receives the full formatting.
  const Json params = ui::dialogs::modify_style_params(dialog);
  EXPECT_EQ(params, (Json{{"style", "Heading1"},
                          {"name", "Heading 1"},
                          {"chr", {{"font", "Aptos Display"}, {"size", 16.0}, {"bold", true}, {"italic", false},
                                   {"color", {{"Rgb", {31, 78, 121}}}}}},
                          {"para", {{"spaceBefore", 12.0}, {"spaceAfter", 6.0}}}}));
  // Five and seven digits fail just as "auto" and the empty string do. The member is left out
  // altogether, so the other formatting still goes through.
  for (const char* colour : {"auto", "", "1f4e7", "1f4e79a"}) {
    dialog.color = colour;
    EXPECT_FALSE(ui::dialogs::modify_style_params(dialog)["chr"].contains("color")) << colour;
  }
  // JSON has no number for infinity, so the size has to read as null.
  dialog.size = std::numeric_limits<float>::infinity();
  EXPECT_EQ(ui::dialogs::modify_style_params(dialog)["chr"]["size"], nullptr);
}

TEST(ModifyStyle, PrefillFromTheEffectiveFormatting) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  const auto heading = ui::dialogs::modify_style_state(s, "Heading1", true);
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->name, "Heading 1");
  EXPECT_TRUE(heading->back_to_manage);
  // Font and size are compared with the sheet's own resolution, so a change to the built-in
  // heading does not break them; the colour alone is a literal.
  const doc::EffectiveCharFormat chr = s.doc.styles.resolve_char("Heading1", nullptr, {});
  EXPECT_EQ(heading->font, chr.font);
  EXPECT_FLOAT_EQ(heading->size, chr.size);
  ASSERT_TRUE(chr.color.rgb);
  EXPECT_EQ(heading->color, "0F4761");  // upper-case RRGGBB
  // A style without a fixed colour shows "auto", which the parameters leave out, so confirming an
  // untouched dialog sets no colour.
  EXPECT_EQ(ui::dialogs::modify_style_state(s, "Normal", false)->color, "auto");

  // A character style shows Normal overlaid with the style's own formatting.
  doc::Style strong = doc::Style::builtin_character("Mine", "Mine", 1, doc::CharProps{});
  strong.chr.bold = true;
  strong.chr.color = doc::TextColor::of(doc::Rgb{0x1f, 0x4e, 0x79});
  s.doc.styles.styles.push_back(strong);
  const auto mine = ui::dialogs::modify_style_state(s, "Mine", false);
  ASSERT_TRUE(mine);
  EXPECT_TRUE(mine->bold);
  EXPECT_EQ(mine->color, "1F4E79");
  EXPECT_FLOAT_EQ(mine->size, s.doc.styles.resolve_char("Normal", nullptr, {}).size);

  EXPECT_FALSE(ui::dialogs::modify_style_state(s, "heading1", false));  // exact identifiers only
}

TEST(ManageStyles, SelectionSummaryAndHandOver) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  ASSERT_TRUE(s.execute("styles.apply", Json{{"style", "Heading1"}}));
  auto dialog = ui::dialogs::open_manage_styles(s);
  EXPECT_EQ(dialog.selected, "Heading1");
  const Json list = engine::cmd::para::managed_styles(s, false);
  // The result points into the list, so the list must outlive it. The identifier is passed by
  // reference because a stale one gets rewritten.
  const Json* entry = ui::dialogs::repair_selection(list, dialog.selected);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ((*entry)["id"], "Heading1");
  const auto create = ui::dialogs::new_style_from_entry(*entry);
  EXPECT_EQ(create.name, "Style1");
  // The base is handed over by display name, not by identifier.
  EXPECT_EQ(create.based_on, (*entry)["name"].get<std::string>());
  EXPECT_TRUE(create.back_to_manage);
  EXPECT_EQ((*entry)["builtIn"], true);

  // An unknown identifier falls back to the first entry and takes over its id; an empty list gives
  // null and clears the identifier.
  std::string gone = "NoSuchStyle";
  EXPECT_EQ(ui::dialogs::repair_selection(list, gone), &list[0]);
  EXPECT_EQ(gone, list[0]["id"]);
  std::string none = "x";
  EXPECT_EQ(ui::dialogs::repair_selection(Json::array(), none), nullptr);
  EXPECT_EQ(none, "");
}

TEST(ManageStyles, RowsAndSummaries) {
  EXPECT_EQ(ui::dialogs::one_decimal(10.55), "10.6");
  EXPECT_EQ(ui::dialogs::one_decimal(11), "11");
  // -0.25 is an exact tie and goes to -0.3, so ties round away from zero; rounding to even would
  // give -0.2.
  EXPECT_EQ(ui::dialogs::one_decimal(-0.25), "-0.3");
  const Json entry{{"id", "Quote"},
                   {"name", "Quote"},
                   {"type", "linked"},
                   {"builtIn", false},
                   {"basedOn", "Normal"},
                   {"format", {{"font", "Aptos"}, {"size", 10.55}, {"italic", true}, {"color", "404040"},
                               {"spaceBefore", 0}, {"spaceAfter", 8}}}};
  EXPECT_EQ(ui::dialogs::style_row_text(entry), "¶a  Quote");
  EXPECT_EQ(ui::dialogs::style_summary(entry),
            "Linked style (paragraph and character), Font: Aptos, 10.6 pt, Italic, Color: #404040, Space before: 0 pt, "
            "Space after: 8 pt, Based on: Normal");
  // A format that is not an object is passed over, and so is the missing base.
  EXPECT_EQ(ui::dialogs::style_summary(Json{{"type", "table"}, {"builtIn", true}, {"format", 3}}),
            "Table style, Built-in style");
  EXPECT_EQ(ui::dialogs::style_row_text(Json{{"type", "character"}}), "a  ");
}

TEST(CreateStyle, ParamsAndReply) {
  ui::NewStyleDialog dialog;
  EXPECT_EQ(ui::dialogs::new_style_params(dialog), (Json{{"name", "Style1"}, {"basedOn", "Normal"}}));
  // A reply without a string id yields an empty string instead of an exception.
  EXPECT_EQ(ui::dialogs::created_style_id(Json{{"id", "Style1"}}), "Style1");
  EXPECT_EQ(ui::dialogs::created_style_id(Json{{"id", 3}}), "");
  EXPECT_EQ(ui::dialogs::created_style_id(Json(nullptr)), "");
}

}  // namespace
