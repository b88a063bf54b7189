// The open modal dialog of the interface: at most one at a time, held in the `App`'s dialog
// slot. `Dialog` is a tagged union of the 34 dialog kinds, each with its state record; it is
// opened by name or by a command's reply, reported to the control channel as JSON and drawn
// each frame by the host in ui/dialogs/dialogs.h. Interface thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/failure.h"
#include "base/json.h"
#include "doc/para_props.h"
#include "doc/styles.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/bookmark.h"
#include "ui/dialogs/borders.h"
#include "ui/dialogs/check_errors.h"
#include "ui/dialogs/define_list.h"
#include "ui/dialogs/dialog_forms.h"
#include "ui/dialogs/encrypt_password.h"
#include "ui/dialogs/find.h"
#include "ui/dialogs/find_recipient.h"
#include "ui/dialogs/font.h"
#include "ui/dialogs/go_to.h"
#include "ui/dialogs/hyperlink.h"
#include "ui/dialogs/insert.h"
#include "ui/dialogs/insert_merge_field.h"
#include "ui/dialogs/insert_table.h"
#include "ui/dialogs/manage_styles.h"
#include "ui/dialogs/match_fields.h"
#include "ui/dialogs/merge_rule.h"
#include "ui/dialogs/modify_style.h"
#include "ui/dialogs/new_style.h"
#include "ui/dialogs/page_setup.h"
#include "ui/dialogs/paragraph.h"
#include "ui/dialogs/password.h"
#include "ui/dialogs/paste_special.h"
#include "ui/dialogs/recipient_list.h"
#include "ui/dialogs/save_changes.h"
#include "ui/dialogs/search_commands.h"
#include "ui/dialogs/sort.h"
#include "ui/dialogs/table_properties.h"
#include "ui/dialogs/table_style.h"
#include "ui/dialogs/tabs.h"
#include "ui/dialogs/track_options.h"
#include "ui/dialogs/watermark.h"
#include "ui/dialogs/word_count.h"
#include "ui/dialogs/zoom.h"
#include "ui/shell/command_rows.h"

namespace ui {

class App;

// The kinds in their fixed order; `Dialog::kind.index()` is the kind's number.
using DialogKind =
    std::variant<FontDialog, ParagraphDialog, TabsDialog, BordersDialog, FindDialog, GotoDialog, InsertTableDialog,
                 PageSetupDialog, LinkDialog, BookmarkDialog, WordCountDialog, ZoomDialog, WatermarkDialog,
                 NewStyleDialog, ModifyStyleDialog, ManageStylesDialog, TableStyleDialog, CommandsDialog, InsertDialog,
                 PasteSpecialDialog, AboutDialog, SaveChangesDialog, RecipientListDialog, InsertMergeFieldDialog,
                 FindRecipientDialog, MergeRuleDialog, MatchFieldsDialog, CheckErrorsDialog, TablePropertiesDialog,
                 PasswordDialog, EncryptPasswordDialog, DefineListDialog, TrackOptionsDialog, SortDialog>;
inline constexpr std::size_t kDialogKinds = std::variant_size_v<DialogKind>;

// The mail-merge reports that show a command's reply.
enum class MergeReport : std::uint8_t { MatchFields, CheckErrors };

struct Dialog {
  DialogKind kind;

  // The initial state of the dialog called `name`, filled from the App's document; none for a
  // name no dialog answers to and for a document that gives no state for it. Runs queries
  // through the session; changes nothing.
  static std::optional<Dialog> open(std::string_view name, App& app);
  // The mail-merge report of a command's reply ("mailings.matchFields" gives Match Fields,
  // "mailings.checkErrors" Check for Errors).
  static Dialog open_merge_dialog(MergeReport report, const base::Json& reply);
  // Modify Style for the style `style_id` (exact identifier), as a style's context menu opens
  // it; none when there is no such style.
  static std::optional<Dialog> modify_style_for(App& app, std::string_view style_id);

  // The kind's tag ("font", "paragraph" ... "trackOptions", "sort").
  std::string_view tag() const;
  // The word "ui.dialog" answers: the tag, except "replace" for Find in replace mode,
  // "newTableStyle"/"modifyTableStyle", "columns"/"symbol"/"field", "ruleIf"/"ruleSkipIf" and
  // "trackChangesOptions".
  std::string_view name() const;
  // The window title, English source text; `brand_name` and `about_title` come from the
  // branding record.
  std::string title(std::string_view brand_name = "Halcyon Dovud",
                    std::string_view about_title = "About Halcyon Dovud") const;
  // The dialog's form for the control channel: {"dialog": tag, ...its members}, members sorted
  // by key, floats widened exactly. Passwords, opening copies and held-back parameters are
  // never part of it. Fails on a member the JSON writer refuses (text that is not UTF-8).
  base::Result<base::Json> to_json() const;
};

namespace dialogs {

// The text without white space (space, tab, line breaks, vertical tab, form feed) at either end.
std::string_view trimmed(std::string_view text);

// ---- Prefill readers and parameter builders shared by several dialogs ----
// The selection's plain text without its single final line break.
std::string selected_fragment(const engine::session::Session& session);
// A number as the shortest decimal text that reads back the same ("11", "10.5"); empty when
// it is not finite.
std::string number_text(double value);

// The rows of the commands that open a dialog to collect their parameters when they are given
// none, and of the mail-merge checks whose reports open in a dialog (dialog_rows.cpp).
std::vector<CommandRow> opening_rows();

}  // namespace dialogs

}  // namespace ui
