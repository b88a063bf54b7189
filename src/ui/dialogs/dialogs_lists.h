// The Define New Multilevel List and Track Changes Options dialogs: their option tables, the
// parameters their confirmation sends, the list preview's labels and the pages the dialog host
// draws. The forms themselves are owned by the open dialog; interface thread.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/json.h"
#include "ui/dialogs/dialog_forms.h"
#include "ui/dialogs/dialog_ui.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui {
class App;
}

namespace ui::dialogs_lists {

// One entry of a drop-down: the value kept in the form and its English label.
struct Choice {
  std::string_view value;
  std::string_view label;
};

// The number styles a level offers, in menu order; the last two labels are translated.
inline constexpr Choice kNumberStyles[] = {
    {"decimal", "1, 2, 3, …"},         {"lowerLetter", "a, b, c, …"},     {"upperLetter", "A, B, C, …"},
    {"lowerRoman", "i, ii, iii, …"},   {"upperRoman", "I, II, III, …"},   {"decimalZero", "01, 02, 03, …"},
    {"ordinal", "1st, 2nd, 3rd, …"},   {"cardinalText", "One, Two, Three, …"}, {"bullet", "Bullet"},
    {"none", "None"},
};

// The marks of the Track Changes Options drop-downs.
inline constexpr Choice kInsertMarks[] = {
    {"underline", "Underline"}, {"doubleUnderline", "Double Underline"}, {"bold", "Bold"},
    {"italic", "Italic"},       {"strikethrough", "Strikethrough"},     {"colorOnly", "Color only"},
    {"none", "None"},
};
inline constexpr Choice kDeleteMarks[] = {
    {"strikethrough", "Strikethrough"}, {"doubleStrikethrough", "Double Strikethrough"}, {"hidden", "Hidden"},
    {"caret", "^"},                     {"hash", "#"},                                   {"underline", "Underline"},
    {"colorOnly", "Color only"},
};
inline constexpr Choice kChangedLineMarks[] = {
    {"outside", "Outside border"}, {"left", "Left border"}, {"right", "Right border"}, {"none", "None"}};

// The balloon choices, in the order of their radio buttons.
inline constexpr Choice kBalloonChoices[] = {
    {"revisions", "Show revisions in balloons"},
    {"inline", "Show all revisions inline"},
    {"commentsAndFormatting", "Show only comments and formatting in balloons"},
};

// ---- Define New Multilevel List ----

// The label of a number style as the closed drop-down shows it (translated where the table
// says so); "None" for a format the table does not hold.
std::string number_style_label(std::string_view format);

// One level as "list.define" takes it; `index` is the level's 0-based position.
base::Json level_params(const ListLevelForm& level, std::size_t index);
// {"levels": the nine levels}.
base::Json define_list_params(const DefineListForm& form);

// Picks a number style for a level: a bullet gets the text "•"; a level that was a bullet or
// whose text refers to no level gets "%n." for its own number n (1-based); then the format.
void choose_number_style(ListLevelForm& level, std::size_t index, std::string_view format);
// Appends a reference to level n (1-based) to the level's text.
void include_level(ListLevelForm& level, std::size_t n);
// "Nothing", "Space" or "Tab character".
std::string_view follow_label(std::string_view follow);

// The label the preview shows for level `index`, with "%d" replaced by level d's number.
std::string preview_label(const DefineListForm& form, std::size_t index);

// ---- Track Changes Options ----

// Six upper-case hexadecimal digits for a colour text, empty for anything that is not one.
std::string hex_colour(std::string_view text);
// The parameters of "review.trackingOptions".
base::Json track_options_params(const TrackOptionsForm& form);
// The translated label of the entry whose value is `value`; empty when no entry has it.
std::string mark_label(std::span<const Choice> table, std::string_view value);

// ---- Pages ----

// Each draws its page for a frame, edits the form in place, runs the command on OK (an error
// becomes the application's notice) and returns true when the dialog is to close.
bool define_list_page(App& app, toolkit::Ui& ui, DefineListForm& form);
bool track_options_page(App& app, toolkit::Ui& ui, TrackOptionsForm& form);
// The 300 × 179 preview of the nine levels.
void paint_preview(toolkit::Ui& ui, const DefineListForm& form);
// A 150-wide drop-down over a mark table.
void mark_combo(toolkit::Ui& ui, std::string_view id, std::string& value, std::span<const Choice> table);
// A colour swatch and a menu button: "By author" or "Automatic" (`empty_label`) empties the
// value, the theme grid sets "RRGGBB". The empty value shows `default_swatch`, or three stripes.
void colour_choice(toolkit::Ui& ui, std::string_view id, const std::vector<widgets::Rgb>& theme_colours,
                   std::string& value, std::string_view empty_label, std::optional<toolkit::Color> default_swatch);

}  // namespace ui::dialogs_lists
