/*
 * Holds back commands that would replace a document with unsaved changes, asks the user, and then
 * runs or drops them. ask_first is hooked in front of the commands in kAskFirst; it stores the
 * command, its parameters and the document's generation in the prompt. draw_page turns a click or
 * key into an answer and sends "ui.saveChanges" with the prompt back in app.dialog, where
 * App::answer_save_prompt expects it. That method takes the command out, saves if asked and runs
 * it only when nothing would be lost or the user chose so.
 */
#include "ui/dialogs/save_changes.h"

#include <array>
#include <optional>
#include <string_view>

#include "base/ascii.h"
#include "commands/command_kit.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::dialogs {

namespace {

// The buttons as they stand, left to right: label, answer and access key.
struct AnswerButton {
  std::string_view label;
  const char* answer;
  // Upper case, since access_key_at raises the label's letters before comparing.
  char key;
};
// The order matters beyond the layout: draw_page gives entry 0 the confirm look and takes entry 2
// as the answer for Escape.
constexpr std::array<AnswerButton, 3> kButtons{{
    {i18n::key("Save"), "save", 'S'},
    {i18n::key("Don't Save"), "dontSave", 'N'},
    {i18n::key("Cancel"), "cancel", 'C'},
}};

// Where a button's access key stands in its translated label, to be underlined: the first
// letter that is the key; none when the label has no such letter (the key works all the same).
std::optional<std::size_t> access_key_at(std::string_view label, char key) {
  // For "Don't Save" and 'N' this gives 2, the "n" of "Don't". The position counts bytes, not
  // characters.
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (base::ascii_upper(label[i]) == key) return i;
  }
  return std::nullopt;
}

// What this frame's keys ask: the button they press, after moving the keyboard between them.
std::optional<std::size_t> keyed_answer(const toolkit::Context& ctx, std::size_t& focus) {
  // Events are handled in order and focus changes at once, so Tab and then Enter in one frame
  // press the newly focused button.
  for (const toolkit::Event& e : ctx.input().events) {
    const auto* key = std::get_if<toolkit::event::Key>(&e);
    if (key == nullptr || !key->pressed) continue;
    const toolkit::Modifiers& m = key->modifiers;
    // Shortcuts with Ctrl or Command are no answers; Shift passes, as Shift+Tab steps back.
    if (m.ctrl || m.command) continue;
    const std::string& name = key->name;
    if (name == "Tab") {
      // Adding the size less one is a step back that can't go below zero: from 0 it is (0 + 2) % 3
      // = 2, the last button.
      focus = (focus + (m.shift ? kButtons.size() - 1 : 1)) % kButtons.size();
    } else if (name == "ArrowRight" || name == "ArrowLeft") {
      focus = (focus + (name == "ArrowLeft" ? kButtons.size() - 1 : 1)) % kButtons.size();
    } else if (key->repeat) {
      continue;
    } else if (name == "Enter" || name == "Space") {
      return focus;
    } else if (name.size() == 1) {
      for (std::size_t i = 0; i < kButtons.size(); ++i) {
        if (name[0] == kButtons[i].key) return i;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

bool draw_page(App& app, toolkit::Ui& ui, SaveChangesDialog& prompt) {
  toolkit::Context& ctx = ui.context();
  ui.label(i18n::fill(i18n::tr("Do you want to save changes to {name}?"), {{"name", prompt.document_name}}), 15,
           toolkit::FontFamily::Semibold);
  ui.wrapped_label(i18n::tr("Your changes will be lost if you don't save them."));
  ui.add_space(8);
  // The keys are read before the buttons are drawn, so the focus mark shows their effect in this
  // same frame.
  const std::optional<std::size_t> keyed = keyed_answer(ctx, prompt.focus);
  // Laid out from the right: Cancel first.
  std::optional<std::size_t> clicked;
  ui.begin_right_to_left_row();
  // Counts down from 2 to 0 with an unsigned index: the test comes before the decrement, so it
  // ends cleanly after 0.
  for (std::size_t i = kButtons.size(); i-- > 0;) {
    const std::string label = i18n::tr(kButtons[i].label);
    toolkit::ButtonLook look = i == 0 ? confirm_look(ctx) : toolkit::ButtonLook{};
    look.focused = prompt.focus == i;
    look.access_key = access_key_at(label, kButtons[i].key);
    // The button call stands first in the condition so that every button is drawn, even after one
    // was clicked.
    if (ui.button(label, true, look) && !clicked) clicked = i;
  }
  ui.end_row();
  // Escape beats a click, and a click beats the keys.
  const std::optional<std::size_t> chosen = ui_input::escape_pressed(ctx) ? std::optional<std::size_t>(2)
                                            : clicked                    ? clicked
                                                                         : keyed;
  if (!chosen) return false;
  // The answer's handler looks for the open prompt.
  app.dialog = Dialog{SaveChangesDialog(prompt)};
  (void)app.run_command("ui.saveChanges", base::Json{{"answer", kButtons[*chosen].answer}});
  return true;
}

}  // namespace ui::dialogs

namespace ui {
namespace {

using commands::param;

// The commands that replace or close the document, which ask about unsaved changes first.
enum class AskRule : std::uint8_t { Always, UnlessStringPath, WithPath };

struct AskRow {
  std::string_view id;
  AskRule rule;
};

constexpr std::array<AskRow, 8> kAskFirst{{
    {"file.new", AskRule::Always},
    {"file.close", AskRule::Always},
    {"mailings.labels", AskRule::Always},
    {"mailings.envelopes", AskRule::Always},
    {"mailings.finish", AskRule::UnlessStringPath},
    {"file.open", AskRule::WithPath},
    {"file.editTemplate", AskRule::WithPath},
    {"file.newFromTemplate", AskRule::WithPath},
}};

// With unsaved changes, the prompt holds the command back until the answer comes.
std::optional<UiResult> ask_first(App& app, std::string_view id, const base::Json& params, std::uint32_t) {
  // An empty result lets the command run as usual; this is the case for a clean document or a
  // command that wouldn't replace it.
  if (!app.session.dirty || !replaces_document(id, params)) return std::nullopt;
  // A document that has a path is named by its file, without the folders; otherwise the title is
  // used.
  std::string name = app.session.path ? app.session.path->filename().string() : app.document_title();
  app.dialog = Dialog{SaveChangesDialog{std::move(name), PendingCommand{std::string(id), params,
                                                                        app.session.doc_generation}}};
  return base::Json{{"pending", "saveChanges"}};
}

}  // namespace

// Looks only at the id and parameters, not at whether there are changes. "file.open" without a
// "path" gives false, while "mailings.finish" gives false only when "path" is a string. Ids not in
// the table replace nothing.
bool replaces_document(std::string_view id, const base::Json& params) {
  for (const AskRow& row : kAskFirst) {
    if (row.id != id) continue;
    switch (row.rule) {
      case AskRule::Always: return true;
      case AskRule::UnlessStringPath: {
        const base::Json* path = param(params, "path");
        return path == nullptr || !path->is_string();
      }
      case AskRule::WithPath: return param(params, "path") != nullptr;
    }
  }
  return false;
}

// Built from the table that replaces_document reads, so a command added there gets the hook too.
std::vector<CommandRow> dialogs::save_changes_rows() {
  std::vector<CommandRow> rows;
  for (const AskRow& row : kAskFirst) rows.push_back({.id = row.id, .road = Road::Asked, .before = &ask_first});
  return rows;
}

UiResult App::answer_save_prompt(SaveAnswer answer) {
  // Another kind of dialog stays open: taking it out would lose its state.
  if (!dialog || !std::holds_alternative<SaveChangesDialog>(dialog->kind)) {
    return base::fail("no Save Changes prompt is open");
  }
  // The command must be moved out before the reset below, which destroys the prompt that holds it.
  PendingCommand pending = std::move(std::get<SaveChangesDialog>(dialog->kind).pending);
  dialog.reset();
  // The answer belongs to the document that was asked about: if it was generation 4 and the
  // session is now at 5, the command is not run.
  if (session.doc_generation != pending.generation) {
    return base::fail("the document the prompt asked about has been replaced");
  }
  // Moves the parameters out, so it may run once at most; each path below calls it once or not at
  // all.
  const auto run_pending = [&]() -> UiResult {
    UiResult ran = run_with_password_prompt(pending.id, std::move(pending.params));
    if (!ran) return ran;
    return base::Json{{"done", true}, {"result", std::move(*ran)}};
  };
  switch (answer) {
    case SaveAnswer::DontSave: return run_pending();
    case SaveAnswer::Cancel: return base::Json{{"done", false}};
    case SaveAnswer::Save: break;
  }
  // A document without a path needs a file name first. The pending command travels with the
  // request, to be run by it, so this method must not touch it afterwards.
  if (!session.path) {
    file_dialogs::RequestOutcome asked =
        file_dialogs::request(*this, file_dialogs::SaveRequest{default_save_name()},
                              file_dialogs::SaveDocument{file_dialogs::RunPending{std::move(pending)}});
    if (std::holds_alternative<file_dialogs::Started>(asked)) return base::Json{{"pending", "saveAs"}};
    // When the request reports Busy, the command is dropped and the answer counts as not done.
    if (std::holds_alternative<file_dialogs::Busy>(asked)) return base::Json{{"done", false}};
    return std::move(std::get<UiResult>(asked));
  }
  UiResult saved = run_app_command("file.save", base::Json::object());
  if (!saved) return base::Json{{"done", false}};
  const base::Json* flag = param(*saved, "saved");
  // Success alone isn't enough: only a "saved" that is really true lets the command go on.
  if (flag != nullptr && flag->is_boolean() && flag->get<bool>()) {
    // Still dirty after a save means that the file lacks something, so the document stays open and
    // the command is given up.
    if (session.dirty) {
      set_notice(i18n::tr("That format doesn't keep everything, so the document is still open. Save it as a Word "
                          "document (.docx) to go on."));
      return base::Json{{"done", false}};
    }
    return run_pending();
  }
  return base::Json{{"done", false}};
}


}  // namespace ui
