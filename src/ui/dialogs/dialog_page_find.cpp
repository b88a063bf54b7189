// The Find and Replace, Go To and Bookmark pages.
#include <cstdint>
#include <string>

#include "base/json_text.h"
#include "ui/dialogs/dialog_pages.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::dialogs {

namespace {

// A reply member written as JSON text, "null" when missing.
std::string member_text(const base::Json& reply, const char* key) {
  // The key is checked before it is read, since a const reply can't gain a missing member. A count
  // of 12 comes back as `12`; a string would keep its JSON quotes.
  if (!reply.is_object() || !reply.contains(key)) return "null";
  return base::to_compact(reply[key]);
}

}  // namespace

// Draws both modes of the search dialog over one `FindDialog`, so the query and options survive a
// switch between Find and Replace. Returns true only for Close or Escape; searching and replacing
// leave the dialog open for the next step.
bool draw_page(App& app, toolkit::Ui& ui, FindDialog& find) {
  toolkit::Context& ctx = ui.context();
  if (ui.selectable(i18n::tr("Find"), !find.replace_mode, 60)) find.replace_mode = false;
  ui.same_line();
  if (ui.selectable(i18n::tr("Replace"), find.replace_mode, 60)) find.replace_mode = true;

  ui.label(i18n::tr("Find what:"));
  ui.same_line();
  (void)ui.text_field("query", find.query, 240);
  if (find.replace_mode) {
    ui.label(i18n::tr("Replace with:"));
    ui.same_line();
    (void)ui.text_field("replace", find.replace, 228);
  }
  (void)ui.checkbox(i18n::tr("Match case"), find.match_case);
  ui.same_line();
  (void)ui.checkbox(i18n::tr("Whole words"), find.whole_word);
  ui.same_line();
  (void)ui.checkbox(i18n::tr("Wildcards (regex)"), find.regex);
  // Offered in Find mode only. The row shows the session's flag rather than a copy in the dialog,
  // so it follows changes made elsewhere.
  if (!find.replace_mode && ui.selectable(i18n::tr("Reading Highlight"), app.session.find.highlight, 0)) {
    toggle_highlight(app, find);
  }
  // Drawn above the buttons, so what a button writes into `message` appears in the next frame,
  // while the highlight row above it shows its outcome at once.
  if (!find.message.empty()) ui.label(find.message, 0, toolkit::FontFamily::Proportional, true);

  ui.add_space(4);
  bool first = true;
  // Joins each button to the one before it, except the first, so the row starts on a new line
  // whether or not the replace buttons are drawn.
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
  // Enter searches in Replace mode too; replacing takes a click.
  if (find_clicked || ui_input::enter_pressed(ctx)) find_next(app, find);
  return close_clicked || ui_input::escape_pressed(ctx);
}

bool draw_page(App& app, toolkit::Ui& ui, GotoDialog& go) {
  ui.label(i18n::tr("Enter page number:"));
  ui.same_line();
  (void)ui.text_field("page", go.page);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Go To"));
  if (!answer.ok) return answer.cancel;
  // Without usable parameters no command runs, yet the page still closes, as it does when the
  // command fails.
  if (const std::optional<base::Json> params = goto_params(go)) (void)app.run_command("edit.goto", *params);
  return true;
}

bool draw_page(App& app, toolkit::Ui& ui, BookmarkDialog& mark) {
  ui.label(i18n::tr("Bookmark name:"));
  (void)ui.text_field("name", mark.name);
  // Read from the document every frame; a click visits the bookmark and keeps the dialog.
  std::optional<std::string> visit;
  for (const auto& [name, where] : app.session.doc.bookmarks()) {
    if (ui.selectable(name, false, ui.available_width())) visit = name;
  }
  // Run after the loop, so the command can't change the bookmarks while they are being walked.
  if (visit) (void)app.run_command("edit.goto", base::Json{{"bookmark", *visit}});
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Add"));
  if (!answer.ok) return answer.cancel;
  (void)app.run_command("insert.bookmark", bookmark_params(mark));
  return true;
}

// Searches in two steps: `edit.find` hands the current query and options to the session, then
// `edit.findNext` moves to a match. Only the second reply reaches the message.
void find_next(App& app, FindDialog& dialog) {
  (void)app.session.execute("edit.find", search_params(dialog));
  const UiResult found = app.run_command("edit.findNext", base::Json::object());
  if (!found) {
    dialog.message = found.error().text;
    return;
  }
  // The reply's index counts from zero and is shown from one: index 4 with count 12 gives "Match 5
  // of 12". A missing, negative or non-integer index leaves the number at 1.
  std::uint64_t number = 1;
  if (found->is_object() && found->contains("index") && (*found)["index"].is_number_unsigned()) {
    number = (*found)["index"].get<std::uint64_t>() + 1;
  } else if (found->is_object() && found->contains("index") && (*found)["index"].is_number_integer() &&
             (*found)["index"].get<std::int64_t>() >= 0) {
    number = static_cast<std::uint64_t>((*found)["index"].get<std::int64_t>()) + 1;
  }
  dialog.message = "Match " + std::to_string(number) + " of " + member_text(*found, "count");
}

// The result is dropped, so the message keeps whatever the last action wrote.
void replace_one(App& app, const FindDialog& dialog) { (void)app.run_command("edit.replace", search_params(dialog)); }

void replace_all(App& app, FindDialog& dialog) {
  const UiResult replaced = app.run_command("edit.replaceAll", search_params(dialog));
  dialog.message = replaced ? "All done. We made " + member_text(*replaced, "replaced") + " replacements."
                            : replaced.error().text;
}

void toggle_highlight(App& app, FindDialog& dialog) {
  // Read before the command runs, because the command may change this flag and the messages below
  // depend on the state before the click.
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
