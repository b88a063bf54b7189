// The commands that open a dialog to collect their parameters unless the parameters already
// hold what the dialog would ask for, and the mail-merge checks whose reports show in a dialog:
// their rows, one per command.
#include <algorithm>
#include <array>
#include <cstdint>

#include "base/ascii.h"
#include "commands/command_kit.h"
#include "ui/dialogs/dialog.h"
#include "ui/shell/app.h"

namespace ui::dialogs {
namespace {

using commands::param;

// When a command runs as it is instead of opening its dialog.
enum class DialogRule : std::uint8_t {
  AnyMember,      // the parameters are an object with a member
  HasMember,      // the member is there, whatever its value
  NotNullMember,  // the member is there and not null
  AnyNotNullOf,   // one of "csv", "path" and "rows" is there and not null
  MergeRule,      // "field" is there and not null, or "rule" names no dialog
};

struct DialogRow {
  std::string_view id;
  std::string_view dialog;
  DialogRule rule;
  std::string_view member;
};

constexpr std::array<DialogRow, 18> kDialogCommands{{
    {"para.tabs", "tabs", DialogRule::AnyMember, ""},
    {"para.borders", "borders", DialogRule::AnyMember, ""},
    {"table.properties", "tableProperties", DialogRule::AnyMember, ""},
    {"table.sort", "sort", DialogRule::AnyMember, ""},
    {"design.pageBorders", "pageBorders", DialogRule::AnyMember, ""},
    {"review.trackingOptions", "trackChangesOptions", DialogRule::AnyMember, ""},
    {"list.define", "defineList", DialogRule::HasMember, "levels"},
    {"file.encrypt", "encryptPassword", DialogRule::HasMember, "password"},
    {"insert.field", "field", DialogRule::NotNullMember, "instr"},
    {"insert.symbol", "symbol", DialogRule::NotNullMember, "char"},
    {"mailings.insertField", "insertMergeField", DialogRule::NotNullMember, "field"},
    {"mailings.findRecipient", "findRecipient", DialogRule::NotNullMember, "text"},
    {"mailings.editRecipients", "recipientList", DialogRule::NotNullMember, "rows"},
    {"mailings.recipients", "recipientList", DialogRule::AnyNotNullOf, ""},
    {"mailings.rules", "ruleIf", DialogRule::MergeRule, "field"},
    // Editing commands that only open their dialog without parameters: opened here, they take
    // no undo step and leave the document as it was.
    {"edit.replace", "replace", DialogRule::NotNullMember, "text"},
    {"layout.pageSetup", "pageSetup", DialogRule::HasMember, "section"},
    {"insert.link", "link", DialogRule::NotNullMember, "url"},
}};

bool not_null_member(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  return v != nullptr && !v->is_null();
}

// The dialog the row's command opens with these parameters, or none when it runs as a command.
std::optional<std::string_view> dialog_for(const DialogRow& row, const base::Json& params) {
  switch (row.rule) {
    case DialogRule::AnyMember:
      if (params.is_object() && !params.empty()) return std::nullopt;
      return row.dialog;
    case DialogRule::HasMember:
      if (param(params, row.member) != nullptr) return std::nullopt;
      return row.dialog;
    case DialogRule::NotNullMember:
      if (not_null_member(params, row.member)) return std::nullopt;
      return row.dialog;
    case DialogRule::AnyNotNullOf:
      if (not_null_member(params, "csv") || not_null_member(params, "path") || not_null_member(params, "rows")) {
        return std::nullopt;
      }
      return row.dialog;
    case DialogRule::MergeRule: {
      if (not_null_member(params, row.member)) return std::nullopt;
      const base::Json* rule = param(params, "rule");
      if (rule == nullptr || !rule->is_string()) return std::string_view("ruleIf");
      const std::string upper = base::ascii_uppered(rule->get<std::string>());
      if (upper == "IF") return std::string_view("ruleIf");
      if (upper == "SKIPIF") return std::string_view("ruleSkipIf");
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The dialog collects the parameters, while the command can run; a name that gives no dialog
// closes the open one.
std::optional<UiResult> open_dialog(App& app, std::string_view id, const base::Json& params, std::uint32_t place) {
  const std::optional<std::string_view> name = dialog_for(kDialogCommands[place], params);
  if (!name || !app.is_command_enabled(id)) return std::nullopt;
  app.dialog = Dialog::open(*name, app);
  return base::Json{{"pending", *name}};
}

// The mail-merge checks show their report in a dialog; the reply goes back unchanged.
void show_merge_report(App& app, Ran& ran) {
  if (ran.result) app.dialog = Dialog::open_merge_dialog(static_cast<MergeReport>(ran.datum), *ran.result);
}

constexpr std::uint32_t datum_of(MergeReport report) { return static_cast<std::uint32_t>(report); }

}  // namespace

std::vector<CommandRow> opening_rows() {
  std::vector<CommandRow> rows;
  for (std::uint32_t place = 0; place < kDialogCommands.size(); ++place) {
    rows.push_back({.id = kDialogCommands[place].id, .road = Road::Asked, .before = &open_dialog, .datum = place});
  }
  rows.push_back({.id = "mailings.matchFields", .road = Road::Asked, .after = &show_merge_report,
                  .datum = datum_of(MergeReport::MatchFields)});
  rows.push_back({.id = "mailings.checkErrors", .road = Road::Asked, .after = &show_merge_report,
                  .datum = datum_of(MergeReport::CheckErrors)});
  return rows;
}

}  // namespace ui::dialogs
