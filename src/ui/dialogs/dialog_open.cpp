// Opening a dialog by name, filled from the document, and the small readers and parameter
// builders that several dialogs share.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "base/ascii.h"
#include "ui/dialogs/dialog.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui {

namespace {

using base::Json;

// A query run straight through the session, so that it never opens a dialog itself; a
// failure counts as `otherwise`.
Json query(App& app, std::string_view id, Json otherwise) {
  // The command gets an empty parameter object. The error of a failed one is dropped, so the
  // caller sees just its own fallback: an empty object for "format.state", null for the word count
  // and the merge reports.
  engine::session::Reply reply = app.session.execute(id, Json::object());
  return reply ? std::move(*reply) : std::move(otherwise);
}

// What opening needs besides the name.
struct Opening {
  // Both members are references to things owned by the caller of the builder, so a builder must
  // copy what its dialog keeps.
  App& app;
  const Json& format;  // the "format.state" reply, or an empty object
};

using Builder = std::function<std::optional<Dialog>(Opening&)>;

struct NamedDialog {
  // Matched exactly, upper and lower case included.
  std::string_view name;
  Builder build;
};

// The names `Dialog::open` answers to, with the state each opens.
const std::vector<NamedDialog>& named_dialogs() {
  // Built on the first call and then shared by all later ones. The lambdas capture nothing and
  // reach the document through `Opening`, so the table holds no state of a particular `App`.
  // Several names may open one kind at a different page: "borders", "pageBorders" and "shading"
  // pass 0, 1 and 2 to the same function.
  static const std::vector<NamedDialog> kNamed = {
      {"font", [](Opening& o) { return std::optional<Dialog>(Dialog{dialogs::open_font(o.format)}); }},
      {"paragraph", [](Opening& o) { return dialogs::paragraph_state(o.app, 0); }},
      {"asianTypography", [](Opening& o) { return dialogs::paragraph_state(o.app, 2); }},
      {"tabs", [](Opening& o) { return dialogs::tabs_state(o.app); }},
      {"borders", [](Opening& o) { return dialogs::borders_state(o.app, 0); }},
      {"pageBorders", [](Opening& o) { return dialogs::borders_state(o.app, 1); }},
      {"shading", [](Opening& o) { return dialogs::borders_state(o.app, 2); }},
      {"find", [](Opening& o) { return std::optional<Dialog>(Dialog{dialogs::open_find(o.app.session, false)}); }},
      {"replace", [](Opening& o) { return std::optional<Dialog>(Dialog{dialogs::open_find(o.app.session, true)}); }},
      {"goto", [](Opening&) { return std::optional<Dialog>(Dialog{GotoDialog{}}); }},
      {"insertTable", [](Opening&) { return std::optional<Dialog>(Dialog{InsertTableDialog{}}); }},
      {"link",
       [](Opening& o) {
         // The address starts with its scheme filled in, the text is the selection without its
         // final line break, and there is no message yet.
         return std::optional<Dialog>(Dialog{LinkDialog{"https://", dialogs::selected_fragment(o.app.session), ""}});
       }},
      {"pageSetup", [](Opening& o) { return std::optional<Dialog>(Dialog{dialogs::open_page_setup(o.app.session)}); }},
      {"bookmark", [](Opening&) { return std::optional<Dialog>(Dialog{BookmarkDialog{}}); }},
      {"wordCount",
       [](Opening& o) { return std::optional<Dialog>(Dialog{WordCountDialog{query(o.app, "review.wordCount", nullptr)}}); }},
      {"zoom",
       [](Opening& o) {
         // The view keeps a factor and the dialog a whole percentage: 1.25 becomes 125, and 0.333
         // becomes 33 rather than 33.3.
         return std::optional<Dialog>(Dialog{ZoomDialog{std::round(o.app.session.view.zoom * 100.0F)}});
       }},
      {"watermark", [](Opening&) { return std::optional<Dialog>(Dialog{WatermarkDialog{}}); }},
      {"newStyle", [](Opening&) { return std::optional<Dialog>(Dialog{NewStyleDialog{}}); }},
      {"manageStyles",
       [](Opening& o) {
         // When the format query failed, `o.format` is an empty object and the selected style is
         // simply empty.
         return std::optional<Dialog>(Dialog{ManageStylesDialog{false, dialogs::json_text(o.format, "style")}});
       }},
      {"newTableStyle", [](Opening& o) { return dialogs::table_style_state(o.app, false); }},
      {"modifyTableStyle", [](Opening& o) { return dialogs::table_style_state(o.app, true); }},
      {"commands", [](Opening&) { return std::optional<Dialog>(Dialog{CommandsDialog{}}); }},
      {"pasteSpecial", [](Opening& o) { return dialogs::paste_special_state(o.app, Json::object()); }},
      {"about", [](Opening&) { return std::optional<Dialog>(Dialog{AboutDialog{0}}); }},
      {"contributors", [](Opening&) { return std::optional<Dialog>(Dialog{AboutDialog{1}}); }},
      // Without the upstream branding there is no third tab: the credits tab stands for it.
      {"models",
       [](Opening& o) {
         return std::optional<Dialog>(Dialog{AboutDialog{o.app.host.product.upstream_edition ? std::uint8_t{2} : std::uint8_t{1}}});
       }},
      {"recipientList",
       [](Opening& o) {
         return std::optional<Dialog>(Dialog{dialogs::open_recipient_list(o.app.session.merge, false)});
       }},
      {"newRecipientList",
       [](Opening& o) {
         return std::optional<Dialog>(Dialog{dialogs::open_recipient_list(o.app.session.merge, true)});
       }},
      {"insertMergeField",
       [](Opening& o) {
         return std::optional<Dialog>(Dialog{dialogs::open_insert_merge_field(o.app.session.merge)});
       }},
      {"findRecipient", [](Opening&) { return std::optional<Dialog>(Dialog{FindRecipientDialog{}}); }},
      {"ruleIf",
       [](Opening& o) { return std::optional<Dialog>(Dialog{dialogs::open_merge_rule(o.app.session.merge, "IF")}); }},
      {"ruleSkipIf",
       [](Opening& o) {
         return std::optional<Dialog>(Dialog{dialogs::open_merge_rule(o.app.session.merge, "SKIPIF")});
       }},
      {"matchFields",
       [](Opening& o) {
         // A failed query hands null to the report, so the dialog is still opened and the reply's
         // reader must cope with a value that is not an object.
         return std::optional<Dialog>(
             Dialog::open_merge_dialog(MergeReport::MatchFields, query(o.app, "mailings.matchFields", nullptr)));
       }},
      {"checkErrors",
       [](Opening& o) {
         return std::optional<Dialog>(
             Dialog::open_merge_dialog(MergeReport::CheckErrors, query(o.app, "mailings.checkErrors", nullptr)));
       }},
      {"tableProperties", [](Opening& o) { return dialogs::table_properties_state(o.app); }},
      {"sort",
       [](Opening& o) {
         // Sort may have no state to offer for the document; that none is passed on, and no dialog
         // opens.
         std::optional<SortDialog> sort = dialogs::open_sort(o.app.session);
         return sort ? std::optional<Dialog>(Dialog{std::move(*sort)}) : std::nullopt;
       }},
      {"encryptPassword", [](Opening&) { return std::optional<Dialog>(Dialog{EncryptPasswordDialog{}}); }},
      {"defineList",
       [](Opening& o) {
         return std::optional<Dialog>(Dialog{DefineListDialog{DefineListForm::from_session(o.app.session)}});
       }},
      {"trackChangesOptions",
       [](Opening& o) {
         return std::optional<Dialog>(
             Dialog{TrackOptionsDialog{TrackOptionsForm::from_markup_json(o.app.session.markup)}});
       }},
  };
  return kNamed;
}

}  // namespace

std::optional<Dialog> Dialog::open(std::string_view name, App& app) {
  // The Insert dialogs take their own names first.
  if (std::optional<Dialog> insert = dialogs::insert_state(app, name)) return insert;
  const auto& named = named_dialogs();
  const auto it = std::ranges::find(named, name, &NamedDialog::name);
  // An unknown name ends here, before the format query is run.
  if (it == named.end()) return std::nullopt;
  // Run for each name found in the table, even if its builder ignores the reply. The reply lives
  // in this local until the builder returns, which is as long as `opening` refers to it.
  const Json format = query(app, "format.state", Json::object());
  Opening opening{app, format};
  return it->build(opening);
}

Dialog Dialog::open_merge_dialog(MergeReport report, const base::Json& reply) {
  switch (report) {
    case MergeReport::MatchFields: return Dialog{dialogs::open_match_fields(reply)};
    case MergeReport::CheckErrors: return Dialog{dialogs::open_check_errors(reply)};
  }
  // Reached only by a value outside the enumeration; the function must return a dialog on that
  // path too.
  return Dialog{dialogs::open_check_errors(reply)};
}

namespace dialogs {

std::string selected_fragment(const engine::session::Session& session) {
  std::string text = session.selected_text();
  // Takes off one break only: "word\n" gives "word", while "word\n\n" keeps its first break.
  // Breaks inside the text stay.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string number_text(double value) {
  if (!std::isfinite(value)) return {};
  // Fixed notation writes out every zero, so very small and very large numbers are long: 5e-324,
  // the smallest positive double, takes 326 characters. `to_chars` adds no terminator, hence the
  // string is built from the end it returns.
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return {};
  std::string text(buffer, end);
  // Negative zero is written as "-0"; a field should show plain "0". Other negative numbers keep
  // their sign.
  if (text == "-0") text = "0";
  return text;
}

}  // namespace dialogs

}  // namespace ui
