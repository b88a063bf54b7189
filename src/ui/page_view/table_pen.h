// The table pen and the table eraser of the page view. "table.draw" and "table.eraser" without
// page coordinates switch the tools; while one is on, a drag on the pages draws a table or
// splits cells and a click merges the two cells beside a border, each sent on release as the
// same command with page coordinates. The tool and the drag live in the App; interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/json.h"
#include "layout/result.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/toolkit.h"
#include "ui/shell/command_rows.h"

namespace ui {
class App;
}

namespace ui::table_pen {

inline constexpr float kClickTravel = 2;  // page points a pen drag must travel on an axis
inline constexpr toolkit::Color kBorderHighlight{209, 59, 59, 255};
inline constexpr float kIconSize = 16;

enum class TableTool : std::uint8_t { Pen = 0, Eraser = 1, Off = 2 };

// A pen or eraser drag in page points of `page`.
struct TablePenDrag {
  bool active = false;
  std::size_t page = 0;
  toolkit::Point start;
  toolkit::Point current;
};

// The tool after a command for `tool` (the pen's "table.draw", the eraser's "table.eraser")
// with `params`: {"on": bool} sets it, anything else toggles it, another tool giving way.
TableTool next_tool(TableTool current, TableTool tool, const base::Json& params);

// Switches `tool` for its command `id` without a "page", replying {"tool": id} when a tool is
// on after it and {"tool": null} when none is; none with a "page", which goes on to the engine.
std::optional<base::Json> toggle(App& app, std::string_view id, TableTool tool, const base::Json& params);

// The pointer step of a frame; false while both tools are off. `pressed_over` tells whether
// the primary button went down over the page view.
bool handle_input(App& app, toolkit::Context& ctx, bool pressed_over);

// What the stroke under way would do, or the border the eraser would remove, and the tool's
// icon beside the pointer.
void paint_preview(App& app, toolkit::Painter& painter, const theme::InterfacePalette& palette,
                   const layout::DocumentLayout& layout, std::span<const toolkit::Rect> page_rects);

// The rows of "table.draw" and "table.eraser": without a "page" they switch the tools.
std::vector<CommandRow> command_rows();

}  // namespace ui::table_pen
