// The Define New Multilevel List dialog: its number styles, the "list.define" parameters, the
// list preview's labels and its page. The form is owned by the open dialog; interface thread.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/json.h"
#include "ui/dialogs/dialog_forms.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui {
class App;
}

namespace ui::dialogs {

using dialogs::Choice;

// The number styles a level offers, in menu order; the last two labels are translated.
inline constexpr Choice kNumberStyles[] = {
    {"decimal", "1, 2, 3, …"},         {"lowerLetter", "a, b, c, …"},     {"upperLetter", "A, B, C, …"},
    {"lowerRoman", "i, ii, iii, …"},   {"upperRoman", "I, II, III, …"},   {"decimalZero", "01, 02, 03, …"},
    {"ordinal", "1st, 2nd, 3rd, …"},   {"cardinalText", "One, Two, Three, …"}, {"bullet", "Bullet"},
    {"none", "None"},
};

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

// Draws the page for a frame, edits the form in place, runs "list.define" on OK (an error
// becomes the application's notice) and returns true when the dialog is to close.
bool define_list_page(App& app, toolkit::Ui& ui, DefineListForm& form);
// The 300 × 179 preview of the nine levels.
void paint_preview(toolkit::Ui& ui, const DefineListForm& form);
}  // namespace ui::dialogs

namespace ui {

struct DefineListDialog {
  DefineListForm form;
};

}  // namespace ui

namespace ui::dialogs {

bool draw_page(App& app, toolkit::Ui& ui, DefineListDialog& dialog);

}  // namespace ui::dialogs
