/*
 * Draws the open dialog and carries out the button that was clicked. show_dialog is the entry: the
 * Save Changes and password prompts are drawn while they stay in app.dialog, whereas other kinds
 * are moved out, handed to draw_page and put back unless the page asks to close. Modal fields
 * point at the dialog's own strings or at locals, so typed text is there to read as soon as the
 * modal call returns. Commands report failure through the dialog's message line where it has one,
 * and the dialog then stays open.
 */
#include "ui/dialogs.h"

#include <charconv>

#include "base/json_text.h"
#include "ui/app.h"
#include "ui/i18n.h"

namespace ui::dialogs {

namespace {

// A reply member written as JSON text, "null" when missing.
std::string member_text(const base::Json& reply, const char* key) {
  // The key must be tested first, because operator[] on a const JSON object requires that the key
  // exists.
  if (!reply.is_object() || !reply.contains(key)) return "null";
  return base::to_compact(reply[key]);
}

// A dialog that stays open goes back into the slot, in place of anything a command it ran
// stored there meanwhile.
void finish(App& app, Dialog drawn, bool close) {
  // When closing, the slot is left untouched, so a dialog opened by the command that just ran
  // stays open.
  if (!close) app.dialog = std::move(drawn);
}

// Returns the index of the clicked button, or none while no button has been clicked. The order of
// `buttons` is therefore what the callers' index tests rely on, and the strings behind `fields`
// must outlive the call.
std::optional<std::size_t> show(toolkit::Context& ctx, const Dialog& dialog, std::vector<std::string> lines,
                                std::vector<toolkit::ModalField> fields, std::vector<std::string> buttons) {
  toolkit::Modal modal;
  modal.title = i18n::tr(std::string(dialog.title()));
  modal.lines = std::move(lines);
  modal.fields = std::move(fields);
  modal.buttons = std::move(buttons);
  return ctx.modal(modal);
}

// An unsigned number typed into a box; none when it is not one.
std::optional<std::uint32_t> typed_count(const std::string& text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for 32 bits becomes the largest count instead of none, so the later clamp
  // turns 99999999999 rows into 1000. Text such as "12a", "-5" or an empty box gives none.
  if (error == std::errc::result_out_of_range) return std::numeric_limits<std::uint32_t>::max();
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The dialog is edited inside app.dialog, because confirm_password looks for it there.
void show_password(App& app, toolkit::Context& ctx, PasswordDialog& password) {
  toolkit::Modal modal;
  modal.title = i18n::tr("Password");
  modal.lines = {i18n::fill(i18n::tr("{name} is protected with a password."), {{"name", password.file_name}})};
  if (!password.message.empty()) modal.lines.push_back(password.message);
  modal.fields = {{i18n::tr("Password:"), &password.password, true}};
  modal.buttons = {i18n::tr("OK"), i18n::tr("Cancel")};
  const std::optional<std::size_t> clicked = ctx.modal(modal);
  if (!clicked) return;
  if (*clicked != 0) {
    // This destroys the dialog that `password` refers to, so nothing may read it afterwards.
    app.dialog.reset();
    return;
  }
  (void)confirm_password(app);
}

// The pages built on the toolkit's modal: Enter answers the first button, Escape the last.
// Returns true when the dialog is to close.
bool draw_page(App& app, toolkit::Context& ctx, Dialog& dialog) {
  if (auto* encrypt = std::get_if<EncryptPasswordDialog>(&dialog.kind)) {
    std::vector<std::string> lines = {
        i18n::tr("Anyone who opens the document will need this password."),
        i18n::tr("Keep the password somewhere safe: without it nobody, Scrivano included, can open the document. "
                 "Leave both boxes empty to remove the password.")};
    if (!encrypt->message.empty()) lines.push_back(encrypt->message);
    const auto clicked = show(ctx, dialog, std::move(lines),
                              {{i18n::tr("Password:"), &encrypt->password, true},
                               {i18n::tr("Confirm password:"), &encrypt->confirm, true}},
                              {i18n::tr("OK"), i18n::tr("Cancel")});
    if (!clicked) return false;
    // Cancel closes without calling confirm_encrypt; OK closes only when confirm_encrypt succeeds,
    // otherwise the page stays with its message.
    return *clicked != 0 || confirm_encrypt(app, *encrypt);
  }
  if (auto* go = std::get_if<GotoDialog>(&dialog.kind)) {
    const auto clicked = show(ctx, dialog, {}, {{i18n::tr("Enter page number:"), &go->page}},
                              {i18n::tr("Go To"), i18n::tr("Cancel")});
    if (!clicked) return false;
    if (*clicked == 0) {
      // Text that is no page number runs no command, and the dialog closes all the same.
      if (const std::optional<base::Json> params = goto_params(*go)) (void)app.run_command("edit.goto", *params);
    }
    return true;
  }
  if (auto* mark = std::get_if<BookmarkDialog>(&dialog.kind)) {
    std::vector<std::string> lines;
    // The names of the existing bookmarks are listed above the box; only the typed name is sent.
    for (const auto& [name, where] : app.session.doc.bookmarks()) lines.push_back(name);
    const auto clicked = show(ctx, dialog, std::move(lines), {{i18n::tr("Bookmark name:"), &mark->name}},
                              {i18n::tr("Add"), i18n::tr("Cancel")});
    if (!clicked) return false;
    if (*clicked == 0) (void)app.run_command("insert.bookmark", bookmark_params(*mark));
    return true;
  }
  if (auto* link = std::get_if<LinkDialog>(&dialog.kind)) {
    const auto clicked = show(ctx, dialog, {},
                              {{i18n::tr("Text to display:"), &link->text}, {i18n::tr("Address:"), &link->url}},
                              {i18n::tr("OK"), i18n::tr("Cancel")});
    if (!clicked) return false;
    if (*clicked == 0) (void)app.run_command("insert.link", link_params(*link));
    return true;
  }
  if (auto* table = std::get_if<InsertTableDialog>(&dialog.kind)) {
    std::string cols = std::to_string(table->cols);
    std::string rows = std::to_string(table->rows);
    const auto clicked = show(ctx, dialog, {},
                              {{i18n::tr("Number of columns:"), &cols}, {i18n::tr("Number of rows:"), &rows}},
                              {i18n::tr("OK"), i18n::tr("Cancel")});
    // The boxes edit local strings, so the numbers are copied back before the click is tested;
    // otherwise typing would be lost at the next draw. Text that is no number leaves the earlier
    // count in place.
    if (const auto typed = typed_count(cols)) table->cols = *typed;
    if (const auto typed = typed_count(rows)) table->rows = *typed;
    *table = clamp_table_size(*table);
    if (!clicked) return false;
    if (*clicked == 0) (void)app.run_command("insert.table", insert_table_params(*table));
    return true;
  }
  if (auto* find = std::get_if<FindDialog>(&dialog.kind)) {
    std::vector<toolkit::ModalField> fields = {{i18n::tr("Find what:"), &find->query}};
    std::vector<std::string> buttons = {i18n::tr("Find Next")};
    if (find->replace_mode) {
      fields.push_back({i18n::tr("Replace with:"), &find->replace});
      buttons.push_back(i18n::tr("Replace"));
      buttons.push_back(i18n::tr("Replace All"));
    } else {
      buttons.push_back(i18n::tr("Reading Highlight"));
    }
    buttons.push_back(i18n::tr("Close"));
    std::vector<std::string> lines;
    if (!find->message.empty()) lines.push_back(find->message);
    const auto clicked = show(ctx, dialog, std::move(lines), std::move(fields), buttons);
    if (!clicked) return false;
    // Close is the last button in both modes: index 2 of three when finding, index 3 of four when
    // replacing. `buttons` is passed to show by copy so that its size can still be read here.
    if (*clicked + 1 >= buttons.size()) return true;
    if (*clicked == 0) {
      find_next(app, *find);
    } else if (!find->replace_mode) {
      toggle_highlight(app, *find);
    } else if (*clicked == 1) {
      // The replacement runs first, so the search then moves on and its result becomes the status
      // message; replace_one reports nothing itself.
      replace_one(app, *find);
      find_next(app, *find);
    } else {
      replace_all(app, *find);
    }
    return false;
  }
  return true;  // a kind without a page here closes rather than stay unseen
}

}  // namespace

// Returns true when this password prompt is finished, either because the file opened or because
// another dialog took its place. False means that nothing was run or that the prompt is back with
// a message.
bool confirm_password(App& app) {
  auto* open = app.dialog ? std::get_if<PasswordDialog>(&app.dialog->kind) : nullptr;
  if (open == nullptr) return false;
  if (open->password.empty()) return false;  // nothing typed: nothing happens
  PasswordDialog taken = std::move(*open);
  // Moving out of the dialog leaves the optional filled, so it has to be emptied. A dialog found
  // in the slot after the command must then have been put there by the command.
  app.dialog.reset();
  // The password goes into a copy, so the open_params kept for another try do not carry it.
  base::Json params = taken.open_params;
  if (params.is_object()) params["password"] = taken.password;
  UiResult opened = app.run_app_command("file.open", params);
  // get_ref reaches the string held inside the JSON; get would return a copy and wipe only that.
  // This runs before the result is examined, so it covers success and failure alike.
  if (params.is_object()) wipe(params["password"].get_ref<std::string&>());
  if (opened) {
    app.ui.backstage = false;
    return true;
  }
  if (app.dialog) return true;  // the failed open showed another dialog
  // The wrong-password case is recognised by the error's wording, so this text must stay in step
  // with the command's message. Only that case empties the box; after another error the typed
  // password is kept for the next try.
  if (opened.error().text.find("the password is incorrect") != std::string::npos) {
    taken.message = i18n::tr("That password isn't right. Check it (passwords are case-sensitive) and try again.");
    wipe(taken.password);
  } else {
    taken.message = opened.error().text;
  }
  app.dialog = Dialog{std::move(taken)};
  return false;
}

bool confirm_encrypt(App& app, EncryptPasswordDialog& dialog) {
  if (dialog.password != dialog.confirm) {
    dialog.message = i18n::tr("The passwords don't match.");
    // Only the confirmation is emptied, so the first box need not be typed again.
    wipe(dialog.confirm);
    return false;
  }
  // Two empty boxes match and mean removal, which is sent as a JSON null.
  const bool removing = dialog.password.empty();
  base::Json params{{"password", removing ? base::Json(nullptr) : base::Json(dialog.password)}};
  const UiResult result = app.run_command("file.encrypt", params);
  // A null holds no string, and get_ref would throw on it, hence the test.
  if (!removing) wipe(params["password"].get_ref<std::string&>());
  if (!result) {
    dialog.message = result.error().text;
    return false;
  }
  app.set_notice(removing ? i18n::tr("The password is removed. Save the document to keep the change.")
                          : i18n::tr("The document will be saved with a password. Save it to protect it."));
  return true;
}

// "edit.findNext" is run without parameters, so the query and its options have to be handed over
// through "edit.find" first.
void find_next(App& app, FindDialog& dialog) {
  (void)app.session.execute("edit.find", search_params(dialog));
  const UiResult found = app.run_command("edit.findNext", base::Json::object());
  if (!found) {
    dialog.message = found.error().text;
    return;
  }
  std::uint64_t number = 1;
  // The index counts from zero and is shown from one: index 2 with count 7 reads "Match 3 of 7".
  // JSON integers may be stored as unsigned or signed, so both are accepted; a missing or negative
  // index leaves the number at 1.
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
  // A reply of {"replaced": 4} reads "All done. We made 4 replacements."
  dialog.message = replaced ? "All done. We made " + member_text(*replaced, "replaced") + " replacements."
                            : replaced.error().text;
}

void toggle_highlight(App& app, FindDialog& dialog) {
  // Read before the command runs, because the command may change it and the message below depends
  // on the earlier state.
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

void show_dialog(App& app, toolkit::Context& ctx) {
  if (!app.dialog) return;
  if (auto* save = std::get_if<SaveChangesDialog>(&app.dialog->kind)) {
    toolkit::Modal modal;
    modal.title = std::string(app.host.product.name);
    modal.lines = {i18n::fill(i18n::tr("Do you want to save changes to {name}?"), {{"name", save->document_name}}),
                   i18n::tr("Your changes will be lost if you don't save them.")};
    modal.buttons = {i18n::tr("Save"), i18n::tr("Don't Save"), i18n::tr("Cancel")};
    const std::optional<std::size_t> clicked = ctx.modal(modal);
    if (!clicked) return;
    // The order must match the buttons above, as the clicked index picks the answer; an index past
    // the end counts as Cancel.
    constexpr SaveAnswer kAnswers[] = {SaveAnswer::Save, SaveAnswer::DontSave, SaveAnswer::Cancel};
    (void)app.answer_save_prompt(kAnswers[std::min<std::size_t>(*clicked, 2)]);
    return;
  }
  if (auto* password = std::get_if<PasswordDialog>(&app.dialog->kind)) {
    show_password(app, ctx, *password);
    return;
  }
  // The dialog is taken out of the slot while its page runs commands.
  Dialog drawn = std::move(*app.dialog);
  // The moved-from optional still counts as filled, so without this the page's commands would find
  // a dialog apparently open.
  app.dialog.reset();
  const bool close = draw_page(app, ctx, drawn);
  finish(app, std::move(drawn), close);
}

}  // namespace ui::dialogs
