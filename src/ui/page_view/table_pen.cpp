// The table pen's and eraser's switch, pointer step and preview.
#include "ui/page_view/table_pen.h"

#include <array>
#include <cmath>
#include <variant>

#include "commands/table/table_draw.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/canvas.h"
#include "ui/page_view/objects.h"
#include "ui/shell/app.h"
#include "ui/toolkit/icons.h"

namespace ui::table_pen {
namespace {

using base::Json;
using toolkit::Stroke;
namespace ev = toolkit::event;
namespace draw = commands::table_draw;

// The pen and the eraser are a mode of the canvas, held in canvas.table_tool, with the stroke in
// canvas.table_drag. A command without a "page" goes through switch_tool to toggle, which changes
// the mode; while it is on, handle_input follows the pointer and, on release, runs the same
// command with a page and coordinates, which toggle lets through. paint_preview reads the same
// state and draws what the stroke or the hovered border would affect. Strokes are kept in page
// coordinates and turned into screen points just for painting.
constexpr toolkit::Color kNone{0, 0, 0, 0};

// JSON has no form for NaN or infinity, so they are sent as null.
Json number(float v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

bool inside(const Rect& r, Point p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

void switch_off(App& app) {
  app.canvas.table_tool = TableTool::Off;
  // The stroke is dropped with the tool, so switching on again can't continue it.
  app.canvas.table_drag.active = false;
}

// Every command sent here carries "page"; without it toggle would take the command for a switch of
// the tool. The eraser sends the release point alone, while the pen sends both ends of the stroke.
void finish(App& app, const TablePenDrag& drag, TableTool tool) {
  const Json page = drag.page;
  if (tool == TableTool::Eraser) {
    (void)app.run_command("table.eraser",
                          Json{{"page", page}, {"x", number(drag.current.x)}, {"y", number(drag.current.y)}});
    return;
  }
  // Both directions must be short for a click, so a level stroke with no height still draws. The
  // distances are in page coordinates, so the travel needed on screen grows with the zoom.
  if (std::abs(drag.current.x - drag.start.x) < kClickTravel && std::abs(drag.current.y - drag.start.y) < kClickTravel) {
    return;  // a click draws nothing
  }
  (void)app.run_command("table.draw", Json{{"page", page},
                                           {"x0", number(drag.start.x)},
                                           {"y0", number(drag.start.y)},
                                           {"x1", number(drag.current.x)},
                                           {"y1", number(drag.current.y)}});
}

void segment(toolkit::Painter& painter, Point a, Point b, float width, toolkit::Color colour) {
  const std::array<Point, 2> points{a, b};
  painter.path(points, false, kNone, Stroke{width, colour});
}

void icon_by_pointer(App& app, toolkit::Painter& painter, const theme::InterfacePalette& palette,
                     std::span<const Rect> page_rects, std::string_view icon) {
  const std::optional<Point> pointer = app.canvas.pointer;
  if (!pointer) return;
  // The first page that contains the pointer is enough; over the space between pages no icon is
  // drawn.
  for (const Rect& r : page_rects) {
    if (!inside(r, *pointer)) continue;
    const Rect square{pointer->x + 8, pointer->y + 6, pointer->x + 8 + kIconSize, pointer->y + 6 + kIconSize};
    icons::paint_icon(painter, square, icon, palette.icon, palette.accent);
    return;
  }
}

}  // namespace

TableTool next_tool(TableTool current, TableTool tool, const Json& params) {
  if (params.is_object()) {
    // A boolean "on" decides whatever the current tool is, so {"on": false} for the eraser also
    // switches the pen off. With anything else the command toggles: the active tool goes off, and
    // the other one replaces it directly.
    if (const auto on = params.find("on"); on != params.end() && on->is_boolean()) {
      return on->get<bool>() ? tool : TableTool::Off;
    }
  }
  return current == tool ? TableTool::Off : tool;
}

std::optional<Json> toggle(App& app, std::string_view id, TableTool tool, const Json& params) {
  // A "page" marks a stroke to carry out, not a switch. The empty result leaves tool and drag as
  // they are.
  if (params.is_object() && params.contains("page")) return std::nullopt;
  const TableTool next = next_tool(app.canvas.table_tool, tool, params);
  app.canvas.table_tool = next;
  // Cleared on every switch, so a stroke begun with one tool can't be finished by the other.
  app.canvas.table_drag.active = false;
  if (next == TableTool::Off) return Json{{"tool", nullptr}};
  app.canvas.canvas_focus_request = true;
  app.set_notice(next == TableTool::Pen
                     ? i18n::tr("Drag a rectangle to draw a table, or a line across cells to split them. Esc stops.")
                     : i18n::tr("Click a border between two cells to merge them. Esc stops."));
  return Json{{"tool", std::string(id)}};
}

bool handle_input(App& app, toolkit::Context& ctx, bool pressed_over) {
  CanvasState& canvas = app.canvas;
  const TableTool tool = canvas.table_tool;
  if (tool == TableTool::Off) return false;
  // Escape is handled here just while the canvas lacks the focus. It ends the mode and drops the
  // stroke without running a command.
  if (!canvas.canvas_focused) {
    for (const toolkit::Event& e : ctx.input().events) {
      const auto* key = std::get_if<ev::Key>(&e);
      if (key != nullptr && key->pressed && key->name == "Escape") {
        switch_off(app);
        return true;
      }
    }
  }
  TablePenDrag& drag = canvas.table_drag;
  // A press starts a stroke on the nearest page, even from just outside it. Release is checked in
  // the other branch, so a press and release within one frame finish on the next.
  if (pressed_over && canvas.pointer) {
    const std::optional<std::size_t> page = canvas::nearest_page(canvas.page_rects, canvas.pointer->x, canvas.pointer->y);
    const std::optional<Point> p = page ? canvas::screen_to_page(app, *page, *canvas.pointer) : std::nullopt;
    if (p) drag = TablePenDrag{true, *page, *p, *p};
  } else if (drag.active) {
    if (canvas.pointer) {
      // Always converted against the page of the press, so a stroke that wanders over another page
      // keeps one coordinate system. Without a pointer the last point stands and is used on
      // release.
      if (const std::optional<Point> p = canvas::screen_to_page(app, drag.page, *canvas.pointer)) drag.current = *p;
    }
    if (!canvas.primary_down) {
      // Copied and marked inactive before the command runs, so whatever the command does meets no
      // active stroke.
      const TablePenDrag ended = drag;
      drag.active = false;
      finish(app, ended, tool);
    }
  }
  // True for as long as a tool is on, even when nothing happened in this frame.
  return true;
}

void paint_preview(App& app, toolkit::Painter& painter, const theme::InterfacePalette& palette,
                   const layout::DocumentLayout& layout, std::span<const Rect> page_rects) {
  const CanvasState& canvas = app.canvas;
  if (canvas.table_tool == TableTool::Off) return;
  // Indexes page_rects without a check, so callers pass just pages they found in it or have
  // compared with its size.
  const auto to_screen = [&](std::size_t page, float x, float y) {
    const float s = canvas::page_scale(app, page);
    return Point{page_rects[page].left + x * s, page_rects[page].top + y * s};
  };
  // The eraser needs no press for its preview: the border under the pointer lights up while
  // hovering.
  if (canvas.table_tool == TableTool::Eraser) {
    if (canvas.pointer) {
      const std::optional<std::size_t> page = canvas::nearest_page(page_rects, canvas.pointer->x, canvas.pointer->y);
      const std::optional<Point> p = page ? canvas::screen_to_page(app, *page, *canvas.pointer) : std::nullopt;
      if (p && *page < layout.pages.size()) {
        if (const std::optional<draw::BorderHit> hit = draw::border_at(layout, *page, p->x, p->y)) {
          segment(painter, to_screen(*page, hit->x0, hit->y0), to_screen(*page, hit->x1, hit->y1), 3,
                  kBorderHighlight);
        }
      }
    }
    icon_by_pointer(app, painter, palette, page_rects, "eraser");
    return;
  }
  const TablePenDrag& drag = canvas.table_drag;
  // The page was recorded at the press, and the layout may have fewer pages by now.
  if (drag.active && drag.page < page_rects.size() && drag.page < layout.pages.size()) {
    const std::optional<draw::StrokeTarget> target =
        draw::stroke_target(layout, drag.page, drag.start.x, drag.start.y, drag.current.x, drag.current.y);
    // A stroke with no target yet shows the dashed rectangle of the raw drag; otherwise the shape
    // found by stroke_target is drawn, which can differ from the pointer's path.
    if (!target) {
      const Point a = to_screen(drag.page, drag.start.x, drag.start.y);
      const Point b = to_screen(drag.page, drag.current.x, drag.current.y);
      const std::array<Point, 4> loop{a, Point{b.x, a.y}, b, Point{a.x, b.y}};
      objects::paint_dashed_loop(painter, loop, palette.text_secondary, 5, 3, 1);
    } else if (const auto* box = std::get_if<draw::Rectangle>(&*target)) {
      const Point a = to_screen(drag.page, box->x, box->y);
      const Point b = to_screen(drag.page, box->x + box->w, box->y + box->h);
      const std::array<Point, 4> loop{a, Point{b.x, a.y}, b, Point{a.x, b.y}};
      painter.path(loop, true, kNone, Stroke{1.5F, palette.accent});
    } else if (const auto* vertical = std::get_if<draw::VerticalLine>(&*target)) {
      segment(painter, to_screen(drag.page, vertical->x, vertical->y0), to_screen(drag.page, vertical->x, vertical->y1),
              1.5F, palette.accent);
    } else if (const auto* horizontal = std::get_if<draw::HorizontalLine>(&*target)) {
      segment(painter, to_screen(drag.page, horizontal->x0, horizontal->y),
              to_screen(drag.page, horizontal->x1, horizontal->y), 1.5F, palette.accent);
    }
  }
  icon_by_pointer(app, painter, palette, page_rects, "pencil");
}

namespace {

std::optional<UiResult> switch_tool(App& app, std::string_view id, const Json& params, std::uint32_t tool) {
  // `tool` is the row's datum, made by datum_of from a TableTool, so the cast restores it. An
  // empty reply from toggle is passed on as it is.
  if (std::optional<Json> reply = toggle(app, id, static_cast<TableTool>(tool), params)) return UiResult(std::move(*reply));
  return std::nullopt;
}

constexpr std::uint32_t datum_of(TableTool tool) { return static_cast<std::uint32_t>(tool); }

}  // namespace

std::vector<CommandRow> command_rows() {
  return {
      {.id = "table.draw", .road = Road::Every, .before = &switch_tool, .datum = datum_of(TableTool::Pen)},
      {.id = "table.eraser", .road = Road::Every, .before = &switch_tool, .datum = datum_of(TableTool::Eraser)},
  };
}

}  // namespace ui::table_pen
