// The Track Changes Options dialog: its mark and balloon choices, the "review.trackingOptions"
// parameters and its page with the colour choosers. The form is owned by the open dialog;
// interface thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "ui/dialogs/dialog_forms.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui {

class App;

struct TrackOptionsDialog {
  TrackOptionsForm form;
};

}  // namespace ui

namespace ui::dialogs {

using dialogs::Choice;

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

// Six upper-case hexadecimal digits for a colour text, empty for anything that is not one.
std::string hex_colour(std::string_view text);
// The parameters of "review.trackingOptions".
base::Json track_options_params(const TrackOptionsForm& form);
// The translated label of the entry whose value is `value`; empty when no entry has it.
std::string mark_label(std::span<const Choice> table, std::string_view value);

// Draws the page for a frame, edits the form in place, runs "review.trackingOptions" on OK (an
// error becomes the application's notice) and returns true when the dialog is to close.
bool track_options_page(App& app, toolkit::Ui& ui, TrackOptionsForm& form);
// A 150-wide drop-down over a mark table.
void mark_combo(toolkit::Ui& ui, std::string_view id, std::string& value, std::span<const Choice> table);
// A colour swatch and a menu button: "By author" or "Automatic" (`empty_label`) empties the
// value, the theme grid sets "RRGGBB". The empty value shows `default_swatch`, or three stripes.
void colour_choice(toolkit::Ui& ui, std::string_view id, const std::vector<widgets::Rgb>& theme_colours,
                   std::string& value, std::string_view empty_label, std::optional<toolkit::Color> default_swatch);

}  // namespace ui::dialogs

namespace ui::dialogs {

bool draw_page(App& app, toolkit::Ui& ui, TrackOptionsDialog& dialog);

}  // namespace ui::dialogs
