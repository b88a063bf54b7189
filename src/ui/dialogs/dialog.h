// The open modal dialog of the interface: at most one at a time, held in the `App`'s dialog
// slot. `Dialog` is a tagged union of the 33 dialog kinds, each with its state record; it is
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
#include "ui/dialogs/bookmark.h"
#include "ui/dialogs/dialog_forms.h"
#include "ui/dialogs/encrypt_password.h"
#include "ui/dialogs/find.h"
#include "ui/dialogs/font.h"
#include "ui/dialogs/go_to.h"
#include "ui/dialogs/hyperlink.h"
#include "ui/dialogs/insert_table.h"
#include "ui/dialogs/page_setup.h"
#include "ui/dialogs/password.h"
#include "ui/dialogs/paste_special.h"
#include "ui/dialogs/save_changes.h"
#include "ui/dialogs/search_commands.h"
#include "ui/dialogs/watermark.h"
#include "ui/dialogs/word_count.h"
#include "ui/dialogs/zoom.h"

namespace ui {

class App;

// Paragraph: the paragraph at the caret as seen on the page.
struct ParagraphDialog {
  bool rtl = false;
  std::string align = "left";
  float left = 0;   // inches
  float right = 0;  // inches
  float first = 0;  // inches; negative hangs
  float before = 0; // points
  float after = 0;  // points
  float line = 1;   // multiple of single spacing
  bool keep_next = false;
  bool keep_lines = false;
  bool page_break = false;
  bool widow = true;
  std::uint8_t tab = 0;  // 0 Indents and Spacing, 1 Line and Page Breaks, 2 Asian Typography
  // kinsoku, wordWrap, overflowPunct, topLinePunct, autoSpaceDE, autoSpaceDN
  std::array<bool, 6> asian{};
  std::array<bool, 6> asian_opening{};  // as opened; not reported
  bool rtl_opening = false;             // the paragraph's own direction; not reported
};

struct TabsDialog {
  TabsForm form;
  std::vector<doc::TabStop> opening_stops;  // not reported
  float opening_default_tab = 0.5F;         // inches; not reported
};

struct BordersDialog {
  BordersForm form;
  BordersForm opening;  // not reported
};

struct NewStyleDialog {
  std::string name = "Style1";
  std::string based_on = "Normal";
  bool back_to_manage = false;  // not reported
};

struct ModifyStyleDialog {
  std::string id;
  std::string name;
  std::string font;
  float size = 11;  // points
  bool bold = false;
  bool italic = false;
  std::string color = "auto";  // "RRGGBB" or "auto"
  float before = 0;            // points
  float after = 0;             // points
  bool back_to_manage = false;  // not reported
};

struct ManageStylesDialog {
  bool alphabetical = false;
  std::string selected;  // style identifier; empty for none
};

// One region of a table style as the Table Style dialog edits it.
struct RegionForm {
  bool borders = false;
  std::string fill;   // "RRGGBB" or empty
  bool bold = false;
  std::string color;  // "RRGGBB" or empty

  friend bool operator==(const RegionForm&, const RegionForm&) = default;
  base::Json to_json() const;
};

struct TableStyleDialog {
  std::optional<std::string> id;  // none for a new style
  std::string name;
  std::string based_on;
  std::size_t region = 0;  // 0 to 6
  std::array<RegionForm, 7> regions;
  std::array<RegionForm, 7> baseline;  // not reported
};

struct AboutDialog {
  std::uint8_t tab = 0;
};

struct RecipientListDialog {
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> rows;
  std::string message;
};

struct InsertMergeFieldDialog {
  std::vector<std::string> fields;
  std::string field;
};

struct FindRecipientDialog {
  std::string text;
  std::string message;
};

struct MergeRuleDialog {
  std::string rule = "IF";  // "IF" or "SKIPIF"
  std::vector<std::string> fields;
  std::string field;
  std::string value;
  std::string then;
  std::string els;
};

struct MatchFieldsDialog {
  std::vector<std::string> fields;
  base::Json address;  // as the reply gave it
};

struct CheckErrorsDialog {
  std::vector<std::string> unknown;
  std::size_t records = 0;
};

// The table, row and cell at the caret as the Table Properties dialog edits them; lengths in
// inches.
struct TablePropsForm {
  bool width_on = false;
  float width = 0;
  std::string align = "left";
  float indent = 0;
  bool row_height_on = false;
  float row_height = 0;
  bool row_exact = false;
  bool allow_break = true;
  bool header_row = false;
  float column_width = 0;
  bool cell_width_on = false;
  float cell_width = 0;
  std::string valign = "top";

  friend bool operator==(const TablePropsForm&, const TablePropsForm&) = default;
  base::Json to_json() const;
};

struct TablePropertiesDialog {
  TablePropsForm form;
  TablePropsForm baseline;  // not reported
};

struct DefineListDialog {
  DefineListForm form;
};

struct TrackOptionsDialog {
  TrackOptionsForm form;
};

// The kinds in their fixed order; `Dialog::kind.index()` is the kind's number.
using DialogKind =
    std::variant<FontDialog, ParagraphDialog, TabsDialog, BordersDialog, FindDialog, GotoDialog, InsertTableDialog,
                 PageSetupDialog, LinkDialog, BookmarkDialog, WordCountDialog, ZoomDialog, WatermarkDialog,
                 NewStyleDialog, ModifyStyleDialog, ManageStylesDialog, TableStyleDialog, CommandsDialog, InsertDialog,
                 PasteSpecialDialog, AboutDialog, SaveChangesDialog, RecipientListDialog, InsertMergeFieldDialog,
                 FindRecipientDialog, MergeRuleDialog, MatchFieldsDialog, CheckErrorsDialog, TablePropertiesDialog,
                 PasswordDialog, EncryptPasswordDialog, DefineListDialog, TrackOptionsDialog>;
inline constexpr std::size_t kDialogKinds = std::variant_size_v<DialogKind>;

struct Dialog {
  DialogKind kind;

  // The initial state of the dialog called `name`, filled from the App's document; none for a
  // name no dialog answers to, for a document that gives no state for it, and for a kind whose
  // page is not built yet. Runs queries through the session; changes nothing.
  static std::optional<Dialog> open(std::string_view name, App& app);
  // The mail-merge report a command's reply opens ("mailings.matchFields",
  // "mailings.checkErrors"); none for any other command.
  static std::optional<Dialog> open_merge_dialog(std::string_view command, const base::Json& reply);
  // Modify Style for the style `style_id` (exact identifier), as a style's context menu opens
  // it; none when there is no such style.
  static std::optional<Dialog> modify_style_for(App& app, std::string_view style_id);

  // The kind's tag ("font", "paragraph" ... "trackOptions").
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
// The Paragraph dialog on `page` for the paragraph at the caret; none without one.
std::optional<Dialog> paragraph_state(App& app, std::uint8_t page);
// The Tabs dialog for the paragraph at the caret; none without one.
std::optional<Dialog> tabs_state(App& app);
// A string member of an object; empty when missing or not a string.
std::string json_text(const base::Json& value, std::string_view key);
// A number as the shortest decimal text that reads back the same ("11", "10.5"); empty when
// it is not finite.
std::string number_text(double value);
// "Table Style n" for the first n in 1..999 that no style of the sheet has as its identifier or
// its name, in any letter case; none when all are taken.
std::optional<std::string> next_table_style_name(const doc::StyleSheet& styles);
// "mailings.rules" parameters of a merge rule; none when the field name is blank.
std::optional<base::Json> merge_rule_params(const MergeRuleDialog& dialog);
// "mailings.editRecipients" parameters of a recipient list, or the message that refuses it
// (English source text).
base::Result<base::Json> recipient_list_params(const std::vector<std::string>& fields,
                                               const std::vector<std::vector<std::string>>& rows);

}  // namespace dialogs

}  // namespace ui
