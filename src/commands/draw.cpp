/*
 * Draws and erases ink, which lives in the document as freeform shapes held by placeholder
 * characters in a paragraph's text. Drawing checks the page, cleans the points, turns them into a
 * box with points relative to it, and hands the shape to anchor_stroke, which inserts and
 * positions it. Erasing goes the other way, from a page point through the layout's object frames
 * to a text position, and deletes the placeholder there. Both then move the selection by the
 * placeholder's size, because the text offsets after it have changed. The tool commands only
 * change view settings, which later strokes take as defaults.
 */
#include "commands/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "doc/char_props.h"
#include "commands/objects/objects.h"
#include "engine/json/doc_drawings.h"
#include "engine/session_state_json.h"
#include "engine/json/pos.h"
#include "layout/query/page_objects.h"

namespace commands::draw {

namespace {

using session::DrawMode;
using session::PenStyle;

// Widths outside these limits are pulled in, not refused: 0 becomes 0.25 and 100 becomes 72.
constexpr float kMinPenWidth = 0.25F;
constexpr float kMaxPenWidth = 72;
constexpr std::size_t kMaxStrokePoints = 5000;
// Counted on the laid-out page before a stroke is added, so a page holding 2000 refuses the next.
constexpr std::size_t kMaxStrokesPerPage = 2000;
// Caps the height that points are clamped to; on a taller page, points below this are pulled up to
// it.
constexpr float kMaxPageHeight = 100000;
// The length an object takes up in its paragraph's text. Inserting or deleting a stroke shifts
// later offsets by this much.
constexpr std::uint64_t kPlaceholderBytes = doc::kObjectPlaceholder.size();

// The last flag is true for stroke and erase, which edit the document, and false for commands that
// set view state.
constexpr CommandRow kDrawRows[] = {
    {"draw.select", "Select", "Draw › Drawing Tools", "", "{}", nullptr, &select, false},
    {"draw.eraser", "Eraser", "Draw › Drawing Tools", "",
     R"({"page"?: n, "x"?: pt, "y"?: pt}  (no point: use the eraser; a point: delete the ink stroke there))", nullptr,
     &eraser, false},
    {"draw.pen", "Pen", "Draw › Drawing Tools", "", R"({"color"?: "RRGGBB", "width"?: pt})", nullptr, &pen, false},
    {"draw.pencil", "Pencil", "Draw › Drawing Tools", "", R"({"color"?: "RRGGBB", "width"?: pt})", nullptr, &pencil,
     false},
    {"draw.highlighter", "Highlighter", "Draw › Drawing Tools", "", R"({"color"?: "RRGGBB", "width"?: pt})", nullptr,
     &highlighter, false},
    {"draw.stroke", "Draw Ink", "Draw › Pens", "",
     R"({"page": n, "points": [[x, y], …] (page points, at most 5000), "tool"?: "pen|pencil|highlighter", "color"?: "RRGGBB", "width"?: pt})",
     nullptr, &stroke, true},
    {"draw.erase", "Erase Ink", "Draw › Tools", "", R"({"page": n, "x": pt, "y": pt})", nullptr, &erase, true},
    {"review.hideInk", "Hide Ink", "Review › Ink", "", R"({"value"?: bool})", nullptr, &hide_ink, false},
};

// Reads the tool's style from the parameters, then chooses the tool. A colour that does not
// read fails before anything changes.
Reply set_pen(Session& s, const base::Json& params, DrawMode mode, PenStyle session::DrawSettings::*style) {
  std::optional<doc::Rgb> color;
  if (const base::Json* given = param(params, "color"); given != nullptr && given->is_string()) {
    color = doc::parse_hex_color(given->get<std::string>());
    if (!color) return fail(CommandError::bad_params("`color` is RRGGBB"));
  }
  // The member pointer picks which of the three stored styles to change, so pen, pencil and
  // highlighter each remember their own colour and width. A parameter left out keeps the stored
  // value.
  PenStyle& target = s.view.draw.*style;
  if (color) target.color = *color;
  if (const std::optional<float> width = optional_f32(params, "width")) {
    target.width = std::clamp(*width, kMinPenWidth, kMaxPenWidth);
  }
  s.view.draw.mode = mode;
  return state_reply(s);
}

// Returns a reference into the settings; stroke copies it so that its own "color" and "width"
// apply to that stroke alone.
const PenStyle& style_of(const session::DrawSettings& draw, doc::InkTool tool) {
  switch (tool) {
    case doc::InkTool::Pen: return draw.pen;
    case doc::InkTool::Pencil: return draw.pencil;
    case doc::InkTool::Highlighter: return draw.highlighter;
  }
  return draw.pen;
}

// The tool of the current mode when it is a pen, else the pen.
doc::InkTool tool_of_mode(DrawMode mode) {
  switch (mode) {
    case DrawMode::Pencil: return doc::InkTool::Pencil;
    case DrawMode::Highlighter: return doc::InkTool::Highlighter;
    // Select and Eraser have no ink of their own, so a stroke drawn in those modes uses the pen.
    default: return doc::InkTool::Pen;
  }
}

doc::Wrap wrap_of(doc::InkTool tool) {
  // Highlighter ink goes behind the text so that it doesn't cover the words it marks.
  return tool == doc::InkTool::Highlighter ? doc::Wrap::BehindText : doc::Wrap::InFrontOfText;
}

// JSON has no way to write infinity or NaN.
base::Json number_or_null(float v) { return std::isfinite(v) ? base::Json(v) : base::Json(); }

// The usable points of "points": the first 5000 elements that are arrays starting with two
// numbers finite in single precision, clamped into the page.
CommandResult<std::vector<doc::FreePoint>> stroke_points(const base::Json& params, float width, float height) {
  const base::Json* points = param(params, "points");
  if (points == nullptr || !points->is_array()) {
    return fail(CommandError::bad_params("`points` ([[x, y], …]) is required"));
  }
  std::vector<doc::FreePoint> out;
  // The limit counts elements as given, before unusable ones are skipped: with 10 bad points among
  // the first 5000, 4990 are kept and the 5001st still isn't read.
  const std::size_t count = std::min(points->size(), kMaxStrokePoints);
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const base::Json& point = (*points)[i];
    if (!point.is_array() || point.size() < 2 || !point[0].is_number() || !point[1].is_number()) continue;
    const auto x = static_cast<float>(point[0].get<double>());
    const auto y = static_cast<float>(point[1].get<double>());
    // Tested after the narrowing to float, since a double such as 1e39 is finite but has no finite
    // float.
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    // On a page of 612 by 792, (-5, 900) becomes (0, 792). The clamp needs limits that aren't
    // negative, which the caller ensures by passing at least 1 for both.
    out.push_back(doc::FreePoint{std::clamp(x, 0.0F, width), std::clamp(y, 0.0F, height)});
  }
  // Success therefore means at least one point, and stroke relies on that when it reads front().
  if (out.empty()) return fail(CommandError::bad_params("`points` has no usable point"));
  return out;
}

// Moves each end of the selection that lies in the paragraph of `at` after its offset.
template <class Shift>
void shift_selection(Session& s, const doc::Pos& at, Shift shift) {
  for (doc::Pos* end : {&s.selection.anchor, &s.selection.focus}) {
    // The comparison is strict, so an end exactly at the offset stays put, in front of the object.
    // Ends in other paragraphs don't move, as offsets count within one paragraph.
    if (end->story == at.story && end->path == at.path && end->off > at.off) end->off = shift(end->off);
  }
}

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kDrawRows); }

base::Json state_reply(const Session& s) { return json::to_value_draw_settings(s.view.draw); }

Reply select(Session& s, const base::Json&) {
  s.view.draw.mode = DrawMode::Select;
  return state_reply(s);
}

Reply eraser(Session& s, const base::Json& params) {
  // Any one of the three keys makes this an erase; if the others are missing, that command reports
  // it. Going through s.execute runs it as "draw.erase" under its own table row, which is marked
  // as an edit where this one isn't.
  if (params.is_object() && (params.contains("page") || params.contains("x") || params.contains("y"))) {
    return s.execute("draw.erase", params);
  }
  s.view.draw.mode = DrawMode::Eraser;
  return state_reply(s);
}

Reply pen(Session& s, const base::Json& params) {
  return set_pen(s, params, DrawMode::Pen, &session::DrawSettings::pen);
}

Reply pencil(Session& s, const base::Json& params) {
  return set_pen(s, params, DrawMode::Pencil, &session::DrawSettings::pencil);
}

Reply highlighter(Session& s, const base::Json& params) {
  return set_pen(s, params, DrawMode::Highlighter, &session::DrawSettings::highlighter);
}

Reply hide_ink(Session& s, const base::Json& params) {
  const std::optional<bool> value = optional_bool(params, "value");
  // Without "value" the setting flips. While ink is hidden, hit_test finds nothing, so hidden
  // strokes can't be erased.
  s.view.hideInk = value.value_or(!s.view.hideInk);
  base::Json reply = base::Json::object();
  reply["value"] = s.view.hideInk;
  return reply;
}

CommandResult<std::pair<std::size_t, session::SharedLayout>> page_param(Session& s, const base::Json& params) {
  const std::optional<std::uint64_t> given = optional_count(params, "page");
  if (!given) return fail(CommandError::bad_params("`page` (0-based) is required"));
  session::SharedLayout laid_out = s.layout();
  // Where size_t is narrower than 64 bits, a plain cast could wrap a huge number round to a page
  // that exists; the cap keeps it out of range.
  const std::size_t page = static_cast<std::size_t>(std::min<std::uint64_t>(*given, SIZE_MAX));
  if (!laid_out || !layout::page_size(*laid_out, page)) {
    return fail(CommandError::bad_params("no page " + std::to_string(*given)));
  }
  // The layout goes back with the page it was checked against, so stroke can read that page's size
  // without testing again.
  return std::pair{page, std::move(laid_out)};
}

// Goes from the layout's frames back to the document to tell ink from other objects. A frame whose
// position doesn't lead to a shape with an ink freeform is skipped. The result keeps the frames'
// order, on which hit_test depends.
std::vector<InkStroke> page_ink_strokes(const Session& s, const layout::DocumentLayout& laid_out, std::size_t page) {
  std::vector<InkStroke> out;
  for (const layout::PageObjectFrame& frame : layout::page_object_frames(laid_out, page)) {
    const doc::Paragraph* p = s.doc.para_at(frame.pos.story, frame.pos.path);
    const doc::InlineObject* object = p != nullptr ? p->object_at(static_cast<std::size_t>(frame.pos.off)) : nullptr;
    const auto* shape = object != nullptr ? object->get_if<doc::InlineObject::Shape>() : nullptr;
    if (shape == nullptr || !shape->freeform || !shape->freeform->ink) continue;
    out.push_back(InkStroke{frame, shape->freeform, shape->stroke_width});
  }
  return out;
}

std::optional<doc::Pos> hit_test(Session& s, std::size_t page, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y) || s.view.hideInk) return std::nullopt;
  const session::SharedLayout laid_out = s.layout();
  if (!laid_out) return std::nullopt;
  const std::vector<InkStroke> strokes = page_ink_strokes(s, *laid_out, page);
  // Walks from the end, so where strokes overlap the later one in the page's frame order is found
  // first.
  for (auto it = strokes.rbegin(); it != strokes.rend(); ++it) {
    const layout::PageObjectFrame& ink = it->frame;
    const float angle = doc::normalize_rotation(ink.rot) * (std::numbers::pi_v<float> / 180.0F);
    const float sx = ink.flipH ? -1.0F : 1.0F;
    const float sy = ink.flipV ? -1.0F : 1.0F;
    // Half the line's width plus 3 points of leeway, so thin lines can still be hit: a width of 2
    // accepts up to 4 points away. A width that isn't finite gets 3.5, the same as a width of 1.
    const float tolerance =
        std::isfinite(it->stroke_width) ? std::clamp(it->stroke_width, 0.0F, kMaxPenWidth) / 2 + 3 : 3.5F;
    const float cx = ink.x + ink.w / 2;
    const float cy = ink.y + ink.h / 2;
    const float dx = x - cx;
    const float dy = y - cy;
    const float c = std::cos(angle);
    const float sn = std::sin(angle);
    // Turns the point back by the shape's rotation about the centre of its frame, then undoes the
    // flips, so it can be compared with the unrotated points. At 90 degrees, a point 10 to the
    // right of the centre (dx 10, dy 0) maps to 10 above it (uy = cy - 10).
    const float ux = cx + sx * (c * dx + sn * dy);
    const float uy = cy + sy * (c * dy - sn * dx);
    const std::optional<float> distance = it->freeform->distance_to(ink.x, ink.y, ink.w, ink.h, ux, uy);
    if (distance && *distance <= tolerance) return ink.pos;
  }
  return std::nullopt;
}

CommandResult<doc::Pos> anchor_stroke(Session& s, const layout::DocumentLayout& laid_out, doc::InlineObject stroke,
                                      std::size_t page, float left, float top, float first_y) {
  // The height of the stroke's first point chooses the anchor, not the top of its box.
  const std::optional<layout::PageAnchor> anchor = layout::page_anchor(laid_out, page, first_y);
  if (!anchor) return fail(CommandError::bad_params("no text on that page to anchor to"));
  // With no paragraph to measure from, the stroke is placed from the page's corner, where left and
  // top can be used as they are. This has to be set before the shape is moved into the document.
  if (!anchor->paragraph) {
    doc::Float& f = *stroke.placement();
    f.hRel = doc::RelativeTo::Page;
    f.vRel = doc::RelativeTo::Page;
    f.x = left;
    f.y = top;
  }
  const doc::Pos at = anchor->pos;
  if (auto inserted = s.doc.insert_object(at, std::move(stroke), {}); !inserted) {
    return edit_failed(inserted.error());
  }
  // Runs only after the insertion succeeded, with the offset the object was put at, so a caret
  // further on in the paragraph stays by the same text.
  shift_selection(s, at, [](std::uint64_t off) { return off + kPlaceholderBytes; });
  if (anchor->paragraph) {
    // Marks the document as changed before asking for the layout again, because the step below
    // needs a frame that already includes the new stroke.
    ++s.revision;
    s.dirty = true;
    const session::SharedLayout fresh = s.layout();
    std::optional<layout::ObjectPlacement> frame;
    if (fresh) frame = layout::object_placement(*fresh, at, page);
    if (!frame) return fail(CommandError::failed("the stroke isn't laid out"));
    // The stroke is stored relative to its anchor, while left and top are page positions. The
    // anchor's own place is known only from the fresh layout, so the offset is set in this second
    // step.
    CommandResult<doc::InlineObject> placed =
        objects::set_object_offset(s, at, left, frame->anchor_x, top, frame->anchor_y);
    if (!placed) return fail(std::move(placed.error()));
    return at;
  }
  doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(at.story, at.path);
  if (!p) return edit_failed(p.error());
  (*p)->touch();
  return at;
}

Reply stroke(Session& s, const base::Json& params) {
  CommandResult<std::pair<std::size_t, session::SharedLayout>> target = page_param(s, params);
  if (!target) return fail(std::move(target.error()));
  const auto& [page, laid_out] = *target;
  // The mode gives the default tool and "tool" overrides it for this stroke; the mode itself isn't
  // changed.
  doc::InkTool tool = tool_of_mode(s.view.draw.mode);
  if (const std::optional<std::string> name = optional_str(params, "tool")) {
    const std::optional<doc::InkTool> named = doc::parse_ink_tool(*name);
    if (!named) return fail(CommandError::bad_params("`tool` is pen, pencil or highlighter"));
    tool = *named;
  }
  PenStyle style = style_of(s.view.draw, tool);
  if (const std::optional<std::string> text = optional_str(params, "color")) {
    const std::optional<doc::Rgb> color = doc::parse_hex_color(*text);
    if (!color) return fail(CommandError::bad_params("`color` is RRGGBB"));
    style.color = *color;
  }
  if (const std::optional<float> width = optional_f32(params, "width")) style.width = *width;
  // page_param has already found this page in the same layout, so the size is present.
  const std::pair<float, float> size = *layout::page_size(*laid_out, page);
  // At least 1 in both directions keeps the clamp limits in order even for an empty page size.
  const float usable_w = std::max(size.first, 1.0F);
  const float usable_h = std::clamp(size.second, 1.0F, kMaxPageHeight);
  CommandResult<std::vector<doc::FreePoint>> points = stroke_points(params, usable_w, usable_h);
  if (!points) return fail(std::move(points.error()));
  const std::size_t count = page_ink_strokes(s, *laid_out, page).size();
  if (count >= kMaxStrokesPerPage) {
    return fail(CommandError::failed("page " + std::to_string(page) + " already has " + std::to_string(count) +
                                     " ink strokes"));
  }
  // The "width" parameter isn't limited when read, so the clamp is here and covers the stored
  // width as well.
  const float u = std::clamp(style.width, kMinPenWidth, kMaxPenWidth);
  float min_x = points->front().x, max_x = min_x, min_y = points->front().y, max_y = min_y;
  for (const doc::FreePoint& p : *points) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  // The box is widened by half the line on each side so that the ink's thickness fits. Points
  // (100, 200) and (150, 200) at width 2 give left 99, top 199, width 52 and height 2. At the
  // page's edge left or top can be negative: x = 0 gives -1.
  const float left = min_x - u / 2;
  const float top = min_y - u / 2;
  // At least 1, so a single dot with a thin pen doesn't make a box thinner than a point.
  const float width = std::max(max_x - min_x + u, 1.0F);
  const float height = std::max(max_y - min_y + u, 1.0F);
  // Kept as a page position before the loop below makes the points relative to the box;
  // anchor_stroke needs the height on the page.
  const float first_y = points->front().y;
  for (doc::FreePoint& p : *points) {
    // In the example above, the two points become (1, 1) and (51, 1).
    p.x -= left;
    p.y -= top;
  }
  doc::InlineObject::Shape shape;
  shape.kind = doc::ShapeKind::Freeform;
  shape.w = width;
  shape.h = height;
  shape.stroke = style.color;
  shape.stroke_width = u;
  shape.freeform = doc::Freeform::create(tool, width, height, std::move(*points));
  shape.float_.wrap = wrap_of(tool);
  // The usual case, an offset from the anchor that anchor_stroke fills in; it switches to the page
  // when there is no paragraph.
  shape.float_.hRel = doc::RelativeTo::Column;
  shape.float_.vRel = doc::RelativeTo::Column;
  CommandResult<doc::Pos> at = anchor_stroke(s, *laid_out, doc::InlineObject(std::move(shape)), page, left, top, first_y);
  if (!at) return fail(std::move(at.error()));
  base::Json reply = base::Json::object();
  reply["pos"] = json::to_value_pos(*at);
  reply["page"] = page;
  // Left, top, width and height of the box on the page, line thickness included.
  reply["rect"] = base::Json::array({number_or_null(left), number_or_null(top), number_or_null(width), number_or_null(height)});
  return reply;
}

Reply erase(Session& s, const base::Json& params) {
  CommandResult<std::pair<std::size_t, session::SharedLayout>> target = page_param(s, params);
  if (!target) return fail(std::move(target.error()));
  CommandResult<float> x = require_f32(params, "x");
  if (!x) return fail(std::move(x.error()));
  CommandResult<float> y = require_f32(params, "y");
  if (!y) return fail(std::move(y.error()));
  const std::optional<doc::Pos> hit = hit_test(s, target->first, *x, *y);
  if (!hit) return fail(CommandError::failed("no ink stroke there"));
  // The range covers exactly the stroke's placeholder, so the text on either side is untouched.
  doc::Pos end = *hit;
  end.off += kPlaceholderBytes;
  if (auto deleted = s.doc.delete_range(*hit, end); !deleted) return edit_failed(deleted.error());
  const std::uint64_t floor = hit->off;
  // An end that lay inside the placeholder lands at the stroke's old position rather than before
  // it. The test against kPlaceholderBytes prevents the unsigned subtraction from wrapping round.
  // An end 10 bytes past the placeholder finishes 10 bytes past the old position.
  shift_selection(s, *hit, [floor](std::uint64_t off) { return std::max(off >= kPlaceholderBytes ? off - kPlaceholderBytes : 0, floor); });
  base::Json reply = base::Json::object();
  reply["erased"] = json::to_value_pos(*hit);
  return reply;
}

}  // namespace commands::draw
