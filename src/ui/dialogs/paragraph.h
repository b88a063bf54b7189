// The Paragraph dialog: its state read from the paragraph at the caret (indents shown as seen
// on the page), the three tabs and the commands OK sends. Interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "ui/toolkit/dialog_ui.h"

namespace doc {
class Paragraph;
}

namespace ui {

class App;
struct Dialog;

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

}  // namespace ui

namespace ui::dialogs {

// The alignments the Paragraph dialog offers: (value, English label).
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kParagraphAlignments = {
    {{"left", "Left"}, {"center", "Center"}, {"right", "Right"}, {"justify", "Justify"}}};
// The paragraph the caret is in; null when it is in none.
const doc::Paragraph* caret_paragraph(const App& app);
// The effective properties of the paragraph at the caret, as seen on the page; none when the
// caret is not in a paragraph.
std::optional<ParagraphDialog> paragraph_form_from_document(const App& app, std::uint8_t page);
// The commands OK sends, in order: direction, alignment, properties and, when an East Asian
// flag changed, "para.asianTypography".
std::vector<std::pair<std::string, base::Json>> paragraph_commands(const ParagraphDialog& dialog);

}  // namespace ui::dialogs

namespace ui::dialogs {

// The Paragraph dialog on `page` for the paragraph at the caret; none without one.
std::optional<Dialog> paragraph_state(App& app, std::uint8_t page);
// The page: the tab row and the tab's fields; OK sends the commands, "Tabs…" sends them and
// opens Tabs.
bool draw_page(App& app, toolkit::Ui& ui, ParagraphDialog& dialog);

}  // namespace ui::dialogs
