// The state records of the Tabs, Borders and Shading, Insert (Columns, Symbol, Field), Define
// New Multilevel List and Track Changes Options dialogs, their JSON forms (sorted keys, floats
// that are not finite as null) and the builders that fill the last two from the engine's JSON;
// with them the choice-table entry and the JSON member readers the dialogs' openers share.
// Lengths are in the unit the dialog shows: inches, except tab stop and cleared positions and
// border widths, which are points. A form is owned by the open dialog on the interface thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "doc/char_props.h"
#include "doc/para_props.h"
#include "engine/session.h"
#include "ui/shell/ui_state.h"

namespace ui {

namespace dialogs {

// One entry of a drop-down: the value kept in the form and its English label.
struct Choice {
  std::string_view value;
  std::string_view label;
};

// The readers of JSON members the dialogs fill their states from: the member of an object
// when it is there and of the right kind; none for anything else (a value that is not an
// object too).
const base::Json* json_member(const base::Json& object, std::string_view key);
std::optional<std::string> json_string(const base::Json& object, std::string_view key);
std::optional<bool> json_flag(const base::Json& object, std::string_view key);
std::optional<double> json_number(const base::Json& object, std::string_view key);
// An integer that is not negative; fractions and negative numbers are none.
std::optional<std::uint64_t> json_count(const base::Json& object, std::string_view key);
// A string member of an object; empty when missing or not a string.
std::string json_text(const base::Json& object, std::string_view key);
// The string elements of an array member, in order; elements of other kinds are skipped, and
// a missing member or one that is not an array gives none.
std::vector<std::string> json_strings(const base::Json& object, std::string_view key);

}  // namespace dialogs

struct TabsForm {
  std::vector<doc::TabStop> stops;  // positions in points
  float pos = 0;                    // inches
  doc::TabAlign align = doc::TabAlign::Left;
  doc::TabLeader leader = doc::TabLeader::None;
  float default_tab = 0.5F;    // inches
  std::vector<float> cleared;  // points
  bool clear_all = false;
  std::optional<std::size_t> selected;

  base::Json to_json() const;
};

enum class BorderSetting : std::uint8_t { None, Box, Shadow, ThreeD, Custom };
// "none", "box", "shadow", "threeD", "custom".
std::string_view border_setting_name(BorderSetting setting);

// One set of borders as the Borders and Shading dialog edits it.
struct BorderSetForm {
  BorderSetting setting = BorderSetting::None;
  doc::BorderStyle style = doc::BorderStyle::Single;
  std::string color;            // six hexadecimal digits; any other text means automatic
  float width = 0.5F;           // points
  std::array<bool, 5> sides{};  // top, bottom, left, right, between

  // The set a model record opens as: its preset, the first visible side's line and which
  // sides are on; no record counts as no side.
  static BorderSetForm from_borders(const std::optional<doc::Borders>& borders);
  // The "sides" parameter of the border commands: one member per side that is on.
  base::Json sides_param() const;

  base::Json to_json() const;
  friend bool operator==(const BorderSetForm&, const BorderSetForm&) = default;
};

struct BordersForm {
  std::uint32_t tab = 0;  // 0 Borders, 1 Page Border, 2 Shading
  BorderSetForm para;
  bool to_text = false;
  BorderSetForm page;
  bool whole_doc = true;
  std::string fill;
  bool fill_to_text = false;

  // The commands OK runs, in order, for the parts that differ from `opening`: paragraph or
  // text borders, page borders, shading.
  std::vector<std::pair<std::string, base::Json>> commands(const BordersForm& opening) const;

  base::Json to_json() const;
  friend bool operator==(const BordersForm&, const BordersForm&) = default;
};

enum class ColumnsApply : std::uint8_t { Document, Forward, Section };
// "document", "forward", "section".
std::string_view columns_apply_name(ColumnsApply apply);

struct ColumnsForm {
  std::uint32_t count = 1;
  bool equal = true;
  std::vector<std::array<float, 2>> cols;  // width and spacing after, inches
  bool separator = false;
  ColumnsApply apply = ColumnsApply::Document;
  float text_width = 6.5F;  // inches
  bool sections = false;

  // The columns of the section at the caret.
  static ColumnsForm from_session(const engine::session::Session& session);
  // Makes every column equal with the first pair's spacing, no column under 0.25 inch.
  void distribute();
  // "one", "two", "three", "left" or "right"; any other key counts as "one".
  void apply_preset(std::string_view key);
  // The preset the columns match, if any.
  std::optional<std::string_view> current_preset() const;
  // Settles the other columns after column `index`'s width or spacing was edited.
  void edit_column(std::size_t index);
  // The parameters of "layout.columns" (points).
  base::Json to_params() const;
};

struct SymbolForm {
  std::uint32_t tab = 0;  // 0 Symbols, 1 Special Characters
  std::string font;       // empty: the text font
  std::optional<char32_t> selected;
  std::string code;  // as typed, or the selection's code text
  std::uint32_t special = 0;
  std::string text_font = "Aptos";
  // The effective font's characters, the family they were computed for, and a pending
  // request to scroll the grid to a row; none of them written.
  std::vector<char32_t> chars;
  std::optional<std::string> chars_font;
  std::optional<std::size_t> scroll_to;

  // The form a dialog opens with: the newest recent symbol selected in its font.
  static SymbolForm initial(std::uint32_t tab, std::string text_font, const std::vector<RecentSymbol>& recent);
  const std::string& effective_font() const { return font.empty() ? text_font : font; }
  // Recomputes the characters when the effective font changed; `covered` gives a family's
  // code points, sorted.
  void refresh_chars(const std::function<std::vector<char32_t>(std::string_view)>& covered);
  // Selects the code point typed into the code field; nothing changes unless it is valid and
  // drawn by the font.
  void enter_code(std::string_view text);
  // Selects the first character of the named Unicode block.
  void jump_to_block(std::string_view name);
  // {"char", "font"?} for "insert.symbol"; none without a selection.
  std::optional<base::Json> insert_params() const;
};

struct FieldForm {
  std::string category = "(All)";
  std::string name = "DATE";
  std::string date_format = "M/d/yyyy";
  std::string number_format;
  std::string target;
  bool preserve = true;
  bool codes = false;
  std::string code;
  // The document's bookmark names (sorted, unique) and the recipient list's columns; not written.
  std::vector<std::string> bookmarks;
  std::vector<std::string> merge_fields;

  // Picks a field type: resets the target, the number format and (for dates) the pattern.
  void select_name(std::string_view picked);
  // The instruction the options give.
  std::string instruction() const;
  // {"instr", "result"?} for "insert.field"; none for an empty instruction or one over 4096 bytes.
  std::optional<base::Json> insert_params() const;
};

class App;

// The state of the three Insert dialogs.
struct InsertDialog {
  std::variant<ColumnsForm, SymbolForm, FieldForm> form;

  // The dialog called `name` ("columns", "symbol", "specialCharacters", "field", compared
  // exactly), filled from the document; none for any other name.
  static std::optional<InsertDialog> open(std::string_view name, App& app);

  // Adds the "form" tag ("columns", "symbol" or "field") and the form's fields to an object
  // that already holds the dialog's own tag.
  void add_to_json(base::Json& object) const;
};

struct ListLevelForm {
  std::string text;
  std::string format;
  std::uint32_t start = 1;
  bool restart = true;
  std::uint32_t restart_after = 1;  // 1 to 8
  std::string style;
  std::string align;
  float aligned_at = 0;  // inches
  float indent_at = 0;   // inches
  std::string follow;
  bool tab_on = false;
  float tab_at = 0;  // inches
  std::string font;
  bool bold = false;
  bool italic = false;
  bool legal = false;

  // Reads a level object of the list commands for level `index` (0 to 8); missing or unusable
  // keys give the defaults, and a value that is not an object gives every default.
  static ListLevelForm from_level_json(std::size_t index, const base::Json& level);
  base::Json to_json() const;
};

struct DefineListForm {
  std::array<ListLevelForm, 9> levels;
  std::size_t level = 0;
  // The paragraph styles a level can be linked to, (id, name), sorted by name; not written.
  std::vector<std::pair<std::string, std::string>> linkable_styles;

  // The levels of the list at the selection, else of the default numbered list.
  static DefineListForm from_session(const engine::session::Session& session);
  base::Json to_json() const;
};

struct TrackOptionsForm {
  bool comments = true;
  bool ink = true;
  bool insertions_deletions = true;
  bool formatting = true;
  std::string balloons;
  std::string insert_mark;
  std::string insert_color;  // "RRGGBB", or empty for colour by author
  std::string delete_mark;
  std::string delete_color;
  std::string changed_lines;
  std::string changed_lines_color;  // "RRGGBB", or empty for the automatic colour
  bool track_formatting = true;

  // From the live markup options, through their JSON form.
  static TrackOptionsForm from_markup_json(const engine::session::MarkupOptions& options);
  // From that JSON form itself.
  static TrackOptionsForm from_markup_value(const base::Json& markup);
  base::Json to_json() const;
};

}  // namespace ui
