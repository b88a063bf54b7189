#include "ui/dialogs.h"

#include "ui/app.h"
#include "ui/i18n.h"

namespace ui::dialogs {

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
    constexpr SaveAnswer kAnswers[] = {SaveAnswer::Save, SaveAnswer::DontSave, SaveAnswer::Cancel};
    (void)app.answer_save_prompt(kAnswers[std::min<std::size_t>(*clicked, 2)]);
    return;
  }
  auto& password = std::get<PasswordDialog>(app.dialog->kind);
  toolkit::Modal modal;
  modal.title = i18n::tr("Password");
  modal.lines = {i18n::fill(i18n::tr("{name} is protected with a password."), {{"name", password.file_name}})};
  if (!password.message.empty()) modal.lines.push_back(password.message);
  modal.masked_text = &password.password;
  modal.masked_label = i18n::tr("Password:");
  modal.buttons = {i18n::tr("OK"), i18n::tr("Cancel")};
  const std::optional<std::size_t> clicked = ctx.modal(modal);
  if (!clicked) return;
  if (*clicked != 0) {
    app.dialog.reset();
    return;
  }
  PasswordDialog taken = std::move(password);
  app.dialog.reset();
  base::Json params = taken.open_params.is_object() ? taken.open_params : base::Json::object();
  params["password"] = taken.password;
  const UiResult opened = app.run_command("file.open", std::move(params));
  if (!opened && !app.dialog) {
    // A wrong password: ask again with the reason.
    taken.password.clear();
    taken.message = opened.error().text;
    app.dialog = Dialog{std::move(taken)};
  }
}

}  // namespace ui::dialogs
