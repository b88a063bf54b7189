// The Borders and Shading dialog: its form built from the document, the rule that turns a
// model border record into a preset, the commands OK sends for the parts that changed, and the
// sample that shows a border set and toggles a side on a click near it. Interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/session.h"
#include "ui/dialogs/dialog_forms.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/toolkit/toolkit.h"

namespace ui {

class App;
struct Dialog;

struct BordersDialog {
  BordersForm form;
  BordersForm opening;  // not reported
};

}  // namespace ui

namespace ui::dialogs {

// The form for the paragraph at the caret, opened on `tab` (at most 2); none when the caret
// is not in a paragraph.
std::optional<BordersDialog> borders_form_from_document(const engine::session::Session& session, std::uint32_t tab);

// The sides in the form's order.
enum class Side : std::uint8_t { Top, Bottom, Left, Right, Between };

// How the sample shows its content: a paragraph (with a between line), a run of text, a page.
enum class SampleMode : std::uint8_t { Paragraph, Text, Page };

inline constexpr float kSampleWidth = 180;
inline constexpr float kSampleHeight = 120;
// A click nearer to a side's line than this toggles it.
inline constexpr float kSampleHitDistance = 14;

// The content box of the sample laid in `area`.
toolkit::Rect sample_box(const toolkit::Rect& area, SampleMode mode);
// The side whose line lies nearest to `point` within the hit distance; none when none does.
std::optional<Side> sample_hit(const toolkit::Rect& area, SampleMode mode, toolkit::Point point);

// Paints the sample of `set` in `area` (the fill when given) and reports the side a primary
// click toggles.
std::optional<Side> draw_border_preview(toolkit::Context& ctx, const toolkit::Rect& area, const BorderSetForm& set,
                                        std::optional<doc::Rgb> fill, SampleMode mode);

// A setting picked from the Setting column: the sides and preset it gives.
void pick_setting(BorderSetForm& set, BorderSetting setting);
// A side toggled by its button or the sample; the setting follows (custom or none).
void toggle_side(BorderSetForm& set, Side side);

// The stroke width of a side: the set's width held to 0.25..6, doubled for the shadow's and
// the 3-D's heavy sides (at most 6).
float side_width(const BorderSetForm& set, Side side);

// Draws the page; true when the dialog is to close. OK runs the form's commands.
bool draw_borders_dialog(App& app, toolkit::Ui& ui, BordersDialog& dialog);

}  // namespace ui::dialogs

namespace ui::dialogs {

// Borders and Shading on page 0 (borders), 1 (pageBorders) or 2 (shading); none when the caret
// is not in a paragraph.
std::optional<Dialog> borders_state(App& app, std::uint8_t page);
bool draw_page(App& app, toolkit::Ui& ui, BordersDialog& dialog);

}  // namespace ui::dialogs
