#include "ui/dialogs/find.h"

#include <cstdint>
#include <string>

#include "base/json_text.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::dialogs {

namespace {

// A reply member written as JSON text, "null" when missing.
std::string member_text(const base::Json& reply, const char* key) {
  if (!reply.is_object() || !reply.contains(key)) return "null";
  return base::to_compact(reply[key]);
}

}  // namespace

FindDialog open_find(const engine::session::Session& session, bool replace) {
  FindDialog find;
  find.query = session.selection.is_collapsed() ? session.find.find_text : selected_fragment(session);
  find.replace = session.find.replace_text;
  find.match_case = session.find.match_case;
  find.whole_word = session.find.whole_word;
  find.regex = session.find.use_regex;
  find.replace_mode = replace;
  return find;
}

base::Json search_params(const FindDialog& dialog) {
  return base::Json{{"text", dialog.query},
                    {"with", dialog.replace},
                    {"matchCase", dialog.match_case},
                    {"wholeWord", dialog.whole_word},
                    {"regex", dialog.regex}};
}

bool draw_page(App& app, toolkit::Ui& ui, FindDialog& find) {
  toolkit::Context& ctx = ui.context();
  if (ui.selectable(i18n::tr("Find"), !find.replace_mode, 60)) find.replace_mode = false;
  ui.same_line();
  if (ui.selectable(i18n::tr("Replace"), find.replace_mode, 60)) find.replace_mode = true;

  // The labels stand in a column of their own, so that the two boxes start at one x and, as
  // wide as each other, end at one x too.
  ui.begin_grid("find_fields", 2, toolkit::Point{8, 4});
  ui.label(i18n::tr("Find what:"));
  (void)ui.text_field("query", find.query, 240);
  ui.end_grid_row();
  if (find.replace_mode) {
    ui.label(i18n::tr("Replace with:"));
    (void)ui.text_field("replace", find.replace, 240);
    ui.end_grid_row();
  }
  ui.end_grid();
  (void)ui.checkbox(i18n::tr("Match case"), find.match_case);
  ui.same_line();
  (void)ui.checkbox(i18n::tr("Whole words"), find.whole_word);
  ui.same_line();
  (void)ui.checkbox(i18n::tr("Wildcards (regex)"), find.regex);
  if (!find.replace_mode && ui.selectable(i18n::tr("Reading Highlight"), app.session.find.highlight, 0)) {
    toggle_highlight(app, find);
  }
  if (!find.message.empty()) ui.label(find.message, 0, toolkit::FontFamily::Proportional, true);

  ui.add_space(4);
  bool first = true;
  const auto next = [&] {
    if (!first) ui.same_line();
    first = false;
  };
  if (find.replace_mode) {
    next();
    if (ui.button(i18n::tr("Replace All"))) replace_all(app, find);
    next();
    if (ui.button(i18n::tr("Replace"))) replace_one(app, find);
  }
  next();
  const bool find_clicked = ui.button(i18n::tr("Find Next"));
  next();
  const bool close_clicked = ui.button(i18n::tr("Close"));
  if (find_clicked || ui_input::enter_pressed(ctx)) find_next(app, find);
  return close_clicked || ui_input::escape_pressed(ctx);
}

void find_next(App& app, FindDialog& dialog) {
  (void)app.session.execute("edit.find", search_params(dialog));
  const UiResult found = app.run_command("edit.findNext", base::Json::object());
  if (!found) {
    dialog.message = found.error().text;
    return;
  }
  std::uint64_t number = 1;
  if (found->is_object() && found->contains("index") && (*found)["index"].is_number_unsigned()) {
    number = (*found)["index"].get<std::uint64_t>() + 1;
  } else if (found->is_object() && found->contains("index") && (*found)["index"].is_number_integer() &&
             (*found)["index"].get<std::int64_t>() >= 0) {
    number = static_cast<std::uint64_t>((*found)["index"].get<std::int64_t>()) + 1;
  }
  dialog.message = "Match " + std::to_string(number) + " of " + member_text(*found, "count");
}

void replace_one(App& app, const FindDialog& dialog) { (void)app.run_command("edit.replace", search_params(dialog)); }

void replace_all(App& app, FindDialog& dialog) {
  const UiResult replaced = app.run_command("edit.replaceAll", search_params(dialog));
  dialog.message = replaced ? "All done. We made " + member_text(*replaced, "replaced") + " replacements."
                            : replaced.error().text;
}

void toggle_highlight(App& app, FindDialog& dialog) {
  const bool on = app.session.find.highlight;
  base::Json params = search_params(dialog);
  params["highlight"] = !on;
  const UiResult result = app.run_command("edit.advancedFind", std::move(params));
  if (!result) {
    dialog.message = result.error().text;
  } else if (on) {
    dialog.message.clear();
  } else {
    dialog.message = i18n::fill(i18n::tr("{count} items highlighted"), {{"count", member_text(*result, "count")}});
  }
}

}  // namespace ui::dialogs
