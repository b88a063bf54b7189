// The Paragraph and Tabs dialogs: their states read from the paragraph at the caret, the
// working-list edits of Tabs and the commands each confirmation sends. Interface thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialog_ui.h"

namespace ui {
class App;
}

namespace ui::dialogs_para {

// ---- Paragraph ----
// The alignments the Paragraph dialog offers: (value, English label).
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kParagraphAlignments = {
    {{"left", "Left"}, {"center", "Center"}, {"right", "Right"}, {"justify", "Justify"}}};
// The effective properties of the paragraph at the caret, as seen on the page; none when the
// caret is not in a paragraph.
std::optional<ParagraphDialog> paragraph_form_from_document(const App& app, std::uint8_t page);
// The commands OK sends, in order: direction, alignment, properties and, when an East Asian
// flag changed, "para.asianTypography".
std::vector<std::pair<std::string, base::Json>> paragraph_commands(const ParagraphDialog& dialog);

// ---- Tabs ----
inline constexpr std::size_t kMaxTabStops = 64;
// The stops of the paragraph at the caret and the default interval; none without a paragraph.
std::optional<TabsDialog> tabs_form_from_document(const App& app);
// "Set": adds the stop at the typed position, replacing stops within half a point.
void set_stop(TabsForm& form);
// "Clear": the selected stop, else the one at the typed position.
void clear_stop(TabsForm& form);
void clear_all(TabsForm& form);
// What OK sends with "para.tabs" after its implicit Set; an empty object sends nothing.
base::Json tabs_params(TabsDialog& dialog);

bool draw_tabs_dialog(App& app, toolkit::Ui& ui, TabsDialog& dialog);

}  // namespace ui::dialogs_para
