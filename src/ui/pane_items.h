// Small bodies the side panes draw inside their own rows and headers: the Styles pane's kind
// glyph and right-click menu, the Clipboard pane's Delete button, every pane's close button
// and the Style Inspector's clear buttons. Interface thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/palette.h"
#include "ui/toolkit.h"
#include "ui/widgets_kit.h"

namespace ui {
class App;
}

namespace ui::panes {

// The glyph of a Styles pane entry, dimmed: "a" for a character style, "¶" for any other.
std::string_view style_kind_glyph_text(bool character_style);
// Draws it at `at` (top-left); returns its width.
float style_kind_glyph(toolkit::Context& ctx, toolkit::Point at, bool character_style);

// The Delete button of the Clipboard pane's item `index` at `at`; a click runs
// "edit.deleteClipboardItem" with the index. Returns the button's rectangle.
toolkit::Rect clipboard_item_delete(toolkit::Context& ctx, App& app, toolkit::Point at, std::size_t index);

// A pane's close button at `at`; a click sets `close_request` (never clears it).
void close_button(toolkit::Context& ctx, toolkit::Point at, bool& close_request);

// One 22 by 20 clear button of the Style Inspector at `at`: true when enabled and clicked.
bool inspector_clear_button(toolkit::Context& ctx, toolkit::Point at, bool disabled,
                            const theme::InterfacePalette& palette, std::string_view tooltip);

// The right-click menu of a Styles pane row: Modify…, Update to Match Selection and Delete for
// the row's style. Every entry closes the menu. Returns its size.
toolkit::Point style_context_menu(toolkit::Context& ctx, App& app, toolkit::Point origin, std::string_view style_id);

}  // namespace ui::panes
