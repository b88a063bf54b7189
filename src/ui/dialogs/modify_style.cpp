// The Modify Style dialog: the prefill from a style's effective formatting, the "styles.modify"
// parameters and its page, which hands back to Manage Styles when it came from there.
#include "ui/dialogs/modify_style.h"

#include <cmath>

#include "doc/styles.h"
#include "commands/format/para_handlers.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/manage_styles.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui {

// Opened by this route the dialog did not come from Manage Styles, hence the false: closing it
// does not lead back there. An unknown identifier gives no dialog at all.
std::optional<Dialog> Dialog::modify_style_for(App& app, std::string_view style_id) {
  std::optional<ModifyStyleDialog> state = dialogs::modify_style_state(app.session, style_id, false);
  if (!state) return std::nullopt;
  return Dialog{std::move(*state)};
}

}  // namespace ui

namespace ui::dialogs {

namespace {

using base::Json;

// JSON has no form for infinity or NaN, so such a value becomes null rather than a number.
Json finite_or_null(float value) { return std::isfinite(value) ? base::json_f32(value) : Json(nullptr); }

}  // namespace

// The fields are filled with resolved values, so what the style inherits appears next to what it
// sets itself. The strings are copied into the state, which therefore does not depend on the style
// sheet once it is built.
std::optional<ModifyStyleDialog> modify_style_state(const engine::session::Session& session, std::string_view id,
                                                    bool back_to_manage) {
  const doc::StyleSheet& sheet = session.doc.styles;
  const doc::Style* style = sheet.get(id);
  if (style == nullptr) return std::nullopt;
  doc::CharProps direct;
  std::optional<std::string_view> para_style;
  // The style enters the character resolution by the slot that fits its kind: a paragraph style as
  // the paragraph's style, a character style as direct formatting. For any other kind both slots
  // stay empty, and the character values come from the sheet without this style.
  if (style->kind == doc::StyleKind::Paragraph) para_style = style->id;
  if (style->kind == doc::StyleKind::Character) direct.style = style->id;
  const doc::EffectiveCharFormat chr = sheet.resolve_char(para_style, nullptr, direct);
  doc::ParaProps para_direct;
  para_direct.style = style->id;
  const doc::EffectiveParaFormat para = sheet.resolve_para(para_direct);
  ModifyStyleDialog dialog;
  dialog.id = style->id;
  dialog.name = style->name;
  dialog.font = chr.font;
  dialog.size = chr.size;
  dialog.bold = chr.bold;
  dialog.italic = chr.italic;
  // A colour without an RGB value is written as "auto", the word the text field shows for it.
  dialog.color = chr.color.rgb ? doc::hex_color(*chr.color.rgb) : std::string("auto");
  dialog.before = para.spaceBefore;
  dialog.after = para.spaceAfter;
  dialog.back_to_manage = back_to_manage;
  return dialog;
}

Json modify_style_params(const ModifyStyleDialog& dialog) {
  Json chr{{"font", dialog.font}, {"size", finite_or_null(dialog.size)}, {"bold", dialog.bold}, {"italic", dialog.italic}};
  // Text that does not parse as a hex colour, "auto" among it, leaves the "color" key out
  // altogether. "FF0000" gives {"Rgb": [255, 0, 0]}. This has to happen before `chr` is moved into
  // the result below.
  if (const std::optional<doc::Rgb> rgb = doc::parse_hex_color(dialog.color)) {
    chr["color"] = Json{{"Rgb", Json::array({rgb->r, rgb->g, rgb->b})}};
  }
  return Json{{"style", dialog.id},
              {"name", dialog.name},
              {"chr", std::move(chr)},
              {"para", Json{{"spaceBefore", finite_or_null(dialog.before)}, {"spaceAfter", finite_or_null(dialog.after)}}}};
}

// The widgets write straight into `dialog`, so edits last from one drawing to the next, and the
// document is untouched until OK. The colour is free text that is first interpreted when the
// parameters are built.
bool draw_page(App& app, toolkit::Ui& ui, ModifyStyleDialog& dialog) {
  ui.begin_grid("ms", 2, toolkit::Point{8, 4});
  ui.label(i18n::tr("Name:"));
  (void)ui.text_field("name", dialog.name);
  ui.end_grid_row();
  ui.label(i18n::tr("Font:"));
  (void)ui.text_field("font", dialog.font);
  ui.end_grid_row();
  ui.label(i18n::tr("Size:"));
  (void)ui.drag_float("size", dialog.size, 0.5F, 1, 1638, "", 1);
  ui.end_grid_row();
  ui.label(i18n::tr("Color:"));
  (void)ui.text_field("color", dialog.color);
  ui.end_grid_row();
  ui.label(i18n::tr("Space before/after:"));
  (void)ui.drag_float("before", dialog.before, 1, 0, 1584, "", 1, 60);
  ui.same_line();
  (void)ui.drag_float("after", dialog.after, 1, 0, 1584, "", 1, 60);
  ui.end_grid_row();
  ui.end_grid();
  (void)ui.checkbox(i18n::tr("Bold"), dialog.bold);
  ui.same_line();
  (void)ui.checkbox(i18n::tr("Italic"), dialog.italic);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  // With neither button pressed the page stays open; everything below runs once, when the dialog
  // ends.
  if (!answer.ok && !answer.cancel) return false;
  if (answer.ok) (void)app.run_command("styles.modify", modify_style_params(dialog));
  // Cancel hands back as well, so Manage Styles reopens on the same style either way. The command
  // runs first, so that Manage Styles is handed back to after the change. Its result is not looked
  // at: a failed command closes the dialog too.
  hand_back(app, dialog.back_to_manage, dialog.id);
  return true;
}

}  // namespace ui::dialogs
