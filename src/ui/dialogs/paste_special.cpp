/*
 * Works out which forms the clipboard can be pasted as, shows them as radios and sends the chosen
 * one. paste_special_state gathers the content from the opening parameters and the system
 * clipboard, and open_paste_special keeps the forms that have any. The list holds format keys, and
 * the choice is an index into it; kPasteFormats turns a key into its label and description. On OK
 * the picture takes its own road, while a text form goes out as "edit.pasteSpecial" with its key
 * under "as".
 */
#include "ui/dialogs/paste_special.h"

#include <algorithm>
#include <array>

#include "commands/text/paste.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/paste_picture.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

namespace {

using base::Json;

struct PasteFormat {
  std::string_view key;
  std::string_view label;
  std::string_view description;
};
// The picture form stands first when the system clipboard holds a picture; the engine's text
// forms follow in their order.
constexpr std::string_view kPictureForm = "picture";
constexpr std::array<PasteFormat, 5> kPasteFormats{{
    {"picture", "Picture", "Inserts the clipboard's picture."},
    {"formatted", "Formatted Text", "Keeps the fonts and formatting of the copied text."},
    {"rtf", "Rich Text Format (RTF)", "Reads the clipboard's rich text and keeps its formatting."},
    {"html", "HTML Format", "Reads the clipboard's web content and keeps its formatting."},
    {"text", "Unformatted Text", "Drops all formatting and pastes plain text."},
}};

// The pointer leads into the constant table, so it stays valid; an unknown key gives null, which
// both callers handle.
const PasteFormat* paste_format(std::string_view key) {
  const auto* it = std::find_if(kPasteFormats.begin(), kPasteFormats.end(), [&](const auto& f) { return f.key == key; });
  return it == kPasteFormats.end() ? nullptr : it;
}

}  // namespace

PasteSpecialDialog open_paste_special(const engine::session::Session& session, const Json& opening, bool picture) {
  PasteSpecialDialog dialog;
  if (opening.is_object()) {
    // Only these three keys are carried over, and only when they hold strings; anything else in
    // the opening parameters is dropped.
    for (const char* key : {"text", "html", "rtf"}) {
      const auto it = opening.find(key);
      if (it != opening.end() && it->is_string()) dialog.params[key] = *it;
    }
  }
  if (picture) dialog.formats.emplace_back(kPictureForm);
  for (const PasteFormat& format : kPasteFormats) {
    if (format.key == kPictureForm) continue;
    // A text form is offered only when content_for finds something for it. With a picture, HTML
    // and plain text at hand the list could be "picture", "html", "text", and choice 0 is then the
    // picture.
    if (commands::paste::content_for(session, dialog.params, format.key)) dialog.formats.emplace_back(format.key);
  }
  return dialog;
}

std::string_view paste_format_label(std::string_view key) {
  const PasteFormat* format = paste_format(key);
  return format != nullptr ? format->label : key;
}

std::string_view paste_format_description(std::string_view key) {
  const PasteFormat* format = paste_format(key);
  // An unknown key borrows the plain text description. The "text" row must therefore stay in the
  // table, or this would dereference null.
  return format != nullptr ? format->description : paste_format("text")->description;
}

std::optional<Json> paste_special_params(const PasteSpecialDialog& dialog) {
  // The range check comes first, as it also covers an empty list, where choice 0 is already out of
  // range.
  if (dialog.choice >= dialog.formats.size() || dialog.formats[dialog.choice] == kPictureForm) return std::nullopt;
  Json params = dialog.params.is_object() ? dialog.params : Json::object();
  params["as"] = dialog.formats[dialog.choice];
  return params;
}

bool draw_page(App& app, toolkit::Ui& ui, PasteSpecialDialog& paste) {
  section_heading(ui, "Paste as:");
  if (paste.formats.empty()) {
    ui.label(i18n::tr("The clipboard is empty."), 0, toolkit::FontFamily::Proportional, true);
  }
  for (std::size_t i = 0; i < paste.formats.size(); ++i) {
    if (ui.radio(i18n::tr(paste_format_label(paste.formats[i])), paste.choice == i)) paste.choice = i;
  }
  if (paste.choice < paste.formats.size()) {
    ui.add_space(6);
    section_heading(ui, "Result");
    ui.wrapped_label(i18n::tr(paste_format_description(paste.formats[paste.choice])), true);
  }
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  // With neither button pressed this returns false and the dialog stays; Cancel returns true and
  // closes it.
  if (!answer.ok) return answer.cancel;
  // The picture is tested first because paste_special_params gives nothing for it. With no forms
  // at all both branches are skipped and OK just closes.
  if (paste.choice < paste.formats.size() && paste.formats[paste.choice] == kPictureForm) {
    (void)paste_picture::paste_clipboard_picture(app);
  } else if (std::optional<base::Json> params = paste_special_params(paste)) {
    (void)app.run_command("edit.pasteSpecial", std::move(*params));
  }
  return true;
}

std::optional<Dialog> paste_special_state(App& app, const base::Json& params) {
  // Another program's rich text is on offer beside what the opening brought.
  const ClipboardContent held = paste_picture::clipboard_content(app);
  Json opening = params.is_object() ? params : Json::object();
  if (const auto* markup = std::get_if<ClipboardMarkup>(&held)) {
    const Json offered = paste_picture::markup_params(*markup);
    for (const auto& [key, value] : offered.items()) {
      // What the opening brought wins: if it already has "text", the clipboard's "text" is ignored
      // and only missing keys are filled in.
      if (!opening.contains(key)) opening[key] = value;
    }
  }
  return Dialog{open_paste_special(app.session, opening, paste_picture::holds_picture(held))};
}

}  // namespace ui::dialogs
