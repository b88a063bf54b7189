// The page painter: shadow, paper and texture of every page near the visible area, the
// header and footer markers and the gridlines, then the overlays. Page textures are cached
// by page index under a key of what the page shows, refreshed at most four a frame and kept
// within a budget of bytes, the pictures farthest from the view dropped first.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>

#include "base/siphash.h"
#include "layout/inline/paragraph.h"
#include "layout/math/box.h"
#include "layout/paint/page.h"
#include "layout/query/caret.h"
#include "layout/query/page_objects.h"
#include "layout/query/selection_rects.h"
#include "render/page.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/balloons.h"
#include "ui/page_view/canvas.h"
#include "ui/page_view/diagnostic_text.h"
#include "ui/page_view/ink.h"
#include "ui/page_view/objects.h"
#include "ui/page_view/table_pen.h"
#include "ui/shell/app.h"

namespace ui::canvas {
namespace {

// `value` starts as the fallback, so the fallback stands if the parser leaves it untouched. The
// cast goes by number, so the session's enum and the layout's must list their values in the same
// order.
template <class E, class F>
E to_layout(std::string_view name, F fallback) {
  F value = fallback;
  parse_markup_name(name, value);
  return static_cast<E>(value);
}

// The session's markup options in the painter's form.
layout::MarkupOptions layout_markup(const engine::session::MarkupOptions& m) {
  // Every option copied here is also hashed by `write_view`. An option added to one place must be
  // added to the other, or a cached picture would survive a change of that option.
  layout::MarkupOptions out;
  out.comments = m.comments;
  out.ink = m.ink;
  out.insertionsDeletions = m.insertionsDeletions;
  out.formatting = m.formatting;
  out.balloons = to_layout<layout::BalloonMode>(m.balloons, BalloonMode::CommentsAndFormatting);
  out.insertMark = to_layout<layout::InsertMark>(m.insertMark, InsertMark::Underline);
  out.insertColor = doc::parse_hex_color(m.insertColor);
  out.deleteMark = to_layout<layout::DeleteMark>(m.deleteMark, DeleteMark::Strikethrough);
  out.deleteColor = doc::parse_hex_color(m.deleteColor);
  out.changedLines = to_layout<layout::ChangedLines>(m.changedLines, ChangedLines::Outside);
  out.changedLinesColor = doc::parse_hex_color(m.changedLinesColor);
  out.trackFormatting = m.trackFormatting;
  return out;
}

// Exactly one of the two parts is dimmed: the header and footer during normal editing, the body
// while they are edited. The page and accent colours are constants and so need no place in the
// picture's key.
layout::PaintOptions paint_options(const App& app, bool editing_header_footer) {
  const engine::session::ViewState& view = app.session.view;
  layout::PaintOptions options;
  options.show_marks = view.marks;
  options.dim_header_footer = !editing_header_footer;
  options.dim_body = editing_header_footer;
  options.show_markup = view.showMarkup;
  options.interactive = true;
  options.hide_ink = view.hideInk;
  options.markup = layout_markup(app.session.markup);
  options.dark_page = view.darkMode;
  options.page_color = doc::Rgb{255, 255, 255};
  options.accent_color = doc::Rgb{43, 87, 154};
  options.dark_tone = kDarkPageLevel;
  return options;
}

// Hashes the bit pattern, not the value: 0.0 and -0.0 give different keys, which costs at most a
// redraw.
void write_f32(base::SipHasher13& h, float v) { h.write_u32(std::bit_cast<std::uint32_t>(v)); }
void write_u64(base::SipHasher13& h, std::uint64_t v) { h.write_bytes(&v, sizeof v); }
// An address stands for the contents of a shared layout, which spares hashing them. This holds
// only while the layout is kept alive, since a freed address could be given to another one; that
// is why `write_items` fills `held`.
void write_address(base::SipHasher13& h, const void* p) { write_u64(h, reinterpret_cast<std::uintptr_t>(p)); }
void write_transform(base::SipHasher13& h, const layout::ItemTransform& t) { h.write_str(diagnostic::text(t)); }
void write_rgb(base::SipHasher13& h, const std::optional<doc::Rgb>& c) {
  // The presence flag comes first, so that a missing colour and a present one write different
  // data.
  h.write_bool(c.has_value());
  if (c) h.write_str(diagnostic::text(*c));
}

// One item list: its length, then each item by kind. The shared layouts it names by address
// go to `held`.
void write_items(base::SipHasher13& h, std::span<const layout::PageItem> items,
                 std::vector<std::shared_ptr<const void>>* held) {
  // The length marks where one list ends. Without it, two body items and one header item could
  // hash like one body item and two header items.
  write_u64(h, items.size());
  for (const layout::PageItem& item : items) {
    h.write_u8(static_cast<std::uint8_t>(item.value.index()));
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, layout::PageItem::LineFragment>) {
            write_address(h, v.paragraph.get());
            // `held` is null when only the key is wanted, as in `page_key`; a null paragraph needs
            // no holding and hashes as its null address.
            if (held != nullptr && v.paragraph) held->push_back(v.paragraph);
            write_u64(h, v.first_line);
            write_u64(h, v.end_line);
            write_f32(h, v.x);
            write_f32(h, v.y);
            h.write_u8(v.orientation);
          } else if constexpr (std::is_same_v<T, layout::PageItem::Fill>) {
            h.write_str(diagnostic::text(v.rect));
            h.write_str(diagnostic::text(v.color));
          } else if constexpr (std::is_same_v<T, layout::PageItem::Rule>) {
            h.write_str(diagnostic::text(v.border));
            write_f32(h, v.x0);
            write_f32(h, v.y0);
            write_f32(h, v.x1);
            write_f32(h, v.y1);
          } else if constexpr (std::is_same_v<T, layout::PageItem::Picture>) {
            // A picture enters the key by its media name and placement, not by its pixels.
            h.write_str(v.media);
            write_transform(h, v.transform);
            h.write_str(diagnostic::text(v.rect));
            for (const float side : v.crop) write_f32(h, side);
          } else if constexpr (std::is_same_v<T, layout::PageItem::Drawing>) {
            write_transform(h, v.transform);
            h.write_str(diagnostic::text(v.rect));
            write_address(h, v.freeform.get());
            if (held != nullptr && v.freeform) held->push_back(v.freeform);
            h.write_str(diagnostic::text(v.effects));
            write_rgb(h, v.fill);
            write_rgb(h, v.stroke);
            write_f32(h, v.stroke_width);
            h.write_u8(v.shape_kind);
          } else if constexpr (std::is_same_v<T, layout::PageItem::Graphic>) {
            write_transform(h, v.transform);
            h.write_str(diagnostic::text(v.rect));
            write_address(h, v.graphic.get());
            if (held != nullptr && v.graphic) held->push_back(v.graphic);
          }
          // Cell and object frames are never painted.
        },
        item.value);
  }
}

// Everything but the page's items that decides its picture, up to its size.
void write_view(base::SipHasher13& h, const App& app, const layout::PageLayout& page, float render_scale,
                bool header_footer) {
  const engine::session::ViewState& view = app.session.view;
  const engine::session::MarkupOptions& m = app.session.markup;
  // The scale is part of the key, so zooming or moving to a screen of another density makes the
  // page's picture outdated.
  write_f32(h, render_scale);
  h.write_bool(view.marks);
  h.write_bool(view.showMarkup);
  h.write_bool(view.darkMode);
  h.write_u8(kDarkPageLevel);
  h.write_bool(view.hideInk);
  h.write_bool(m.comments);
  h.write_bool(m.ink);
  h.write_bool(m.insertionsDeletions);
  h.write_bool(m.formatting);
  // The names and colours are hashed as the session stores them, before `layout_markup` parses
  // them. Two spellings with the same meaning give different keys, which only causes a redraw.
  for (const std::string* text : {&m.balloons, &m.insertMark, &m.insertColor, &m.deleteMark, &m.deleteColor,
                                  &m.changedLines, &m.changedLinesColor}) {
    h.write_str(*text);
  }
  h.write_bool(m.trackFormatting);
  h.write_bool(header_footer);
  const doc::Settings& settings = app.session.doc.settings;
  h.write_bool(settings.watermark.has_value());
  if (settings.watermark) h.write_str(diagnostic::text(*settings.watermark));
  write_rgb(h, settings.pageColor);
  write_f32(h, page.width);
  write_f32(h, page.height);
}

// Body, header and footer go in a fixed order, each with its own length. The layouts named by
// address are added to `held` when it is given, and the caller must store them with the key.
std::uint64_t compute_key(const App& app, const layout::PageLayout& page, float render_scale, bool header_footer,
                          std::vector<std::shared_ptr<const void>>* held) {
  base::SipHasher13 h(0, 0);
  write_view(h, app, page, render_scale, header_footer);
  write_items(h, page.body.view(), held);
  write_items(h, page.header, held);
  write_items(h, page.footer, held);
  // Items name their media only by string, so the count makes the key change when media are added
  // or removed.
  write_u64(h, app.session.doc.media.size());
  return h.finish();
}

// The key of the page's picture without its items: pictures of equal view keys differ only
// where their display lists do.
std::uint64_t view_key(const App& app, const layout::PageLayout& page, float render_scale, bool header_footer) {
  // Must hash the same things as `compute_key` apart from the items; `refresh_picture` relies on
  // this to decide that the old pixels can be kept where the display lists agree.
  base::SipHasher13 h(0, 0);
  write_view(h, app, page, render_scale, header_footer);
  write_u64(h, app.session.doc.media.size());
  return h.finish();
}

// The render scale of a page: the desired one, kept within the largest texture side.
float render_scale_of(float desired, float max_side, const layout::PageLayout& page) {
  // A minimum that ignores NaN: when one side is NaN the other wins, so a page with a broken width
  // can still be scaled by its height.
  const auto smaller = [](float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); };
  // The divisor is at least 1, so an empty page does not divide by zero. With a largest side of
  // 8192, a page of 612 by 792 points allows 13.4 by width and 10.3 by height, so a desired 2.67
  // passes unchanged.
  float scale = smaller(desired, max_side / std::max(page.width, 1.0F));
  scale = smaller(scale, max_side / std::min(std::max(page.height, 1.0F), 1'000'000.0F));
  // The result is at least 0.05, also when every input was NaN, so the picture's size is not
  // computed from zero or a negative scale.
  scale = std::isnan(scale) ? 0.05F : std::max(scale, 0.05F);
  return scale;
}

// Premultiplied pixels to straight alpha, in place.
void straighten(std::vector<std::uint8_t>& px) {
  // Divides each colour by its alpha with rounding: colour 64 at alpha 128 becomes (64 * 255 + 64)
  // / 128 = 128. Alpha 0 would divide by zero and alpha 255 changes nothing, so both are skipped;
  // the minimum catches a colour larger than its alpha.
  for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    if (a == 0 || a == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) px[i + c] = static_cast<std::uint8_t>(std::min(255U, (px[i + c] * 255U + a / 2) / a));
  }
}

// Draws the page's picture anew into its entry: when the entry shows the page in the same view
// at the same size, only the rows the page's display list changed are drawn and replaced, else
// the whole page.
void refresh_picture(App& app, toolkit::Context& ctx, PageTexture& entry, std::size_t index,
                     const layout::PageLayout& page, float scale, bool header_footer) {
  if (!std::isfinite(scale) || scale <= 0) scale = 1.0F;
  const doc::Document& document = app.session.doc;
  const layout::PaintOptions options = paint_options(app, header_footer);
  // The new display list is both what gets rendered and what the next refresh compares with. It is
  // moved into the entry only after the last use of `content`, which is built from it.
  layout::DisplayList items = layout::paint_page(document, page, options);
  const render::PageContent content{items, page.width, page.height};
  const render::ScaledSize size = render::scaled_size(page.width, page.height, scale);
  const render::Transform transform = render::Transform::scale(scale, scale);
  const std::uint64_t view = view_key(app, page, scale, header_footer);
  const render::PageRows whole{0, size.height};
  // Old rows may be kept only if a texture exists, the view key is equal and the pixel size is the
  // same; otherwise unchanged items could still look different.
  if (entry.texture && entry.view_key == view && entry.texture->size() == std::array{size.width, size.height}) {
    const std::optional<render::PageRows> rows =
        render::changed_rows(entry.items, items, size.width, size.height, transform);
    // No changed rows means the picture already fits, as when a paragraph was laid out again at a
    // new address with the same look. The new list is still stored, and the texture stays.
    if (!rows) {
      entry.items = std::move(items);
      return;
    }
    // When every row changed, the partial path would gain nothing, so the whole page is rendered
    // below.
    if (*rows != whole) {
      render::PagePixmap pixmap =
          render::render_page_rows(document, content, size.width, size.height, transform, options, *rows);
      // A band of an unexpected size is not uploaded; control falls through to the full render,
      // which replaces the whole texture.
      if (pixmap.width == size.width && pixmap.height == rows->bottom - rows->top) {
        straighten(pixmap.data);
        ctx.update_texture_rows(entry.texture, rows->top,
                                toolkit::Image{pixmap.width, pixmap.height, std::move(pixmap.data)});
        entry.items = std::move(items);
        return;
      }
    }
  }
  render::PagePixmap pixmap = render::render_page(document, content, size.width, size.height, transform, options);
  straighten(pixmap.data);
  entry.texture =
      ctx.load_texture("page" + std::to_string(index), toolkit::Image{pixmap.width, pixmap.height, std::move(pixmap.data)});
  // Texture, view key and list are replaced together, since the next comparison assumes they
  // describe the same pixels. The caller sets `key` and `held` afterwards.
  entry.view_key = view;
  entry.items = std::move(items);
}

// A colour faded in linear light: all four premultiplied components scaled by `factor`.
Color fade_linear(Color c, float factor) {
  // Decodes sRGB, scales the light and encodes again, which darkens less than scaling the bytes
  // would: opaque white at factor 0.22 becomes 129 per channel, not 56. Alpha is not gamma-coded,
  // so it is scaled directly to 56.
  const auto to_linear = [](std::uint8_t v) {
    const float s = static_cast<float>(v) / 255.0F;
    return s <= 0.04045F ? s / 12.92F : std::pow((s + 0.055F) / 1.055F, 2.4F);
  };
  const auto to_byte = [](float l) {
    l = std::clamp(l, 0.0F, 1.0F);
    const float s = l <= 0.0031308F ? l * 12.92F : 1.055F * std::pow(l, 1 / 2.4F) - 0.055F;
    return static_cast<std::uint8_t>(std::lround(s * 255));
  };
  return Color{to_byte(to_linear(c.r) * factor), to_byte(to_linear(c.g) * factor), to_byte(to_linear(c.b) * factor),
               static_cast<std::uint8_t>(std::lround(c.a * factor))};
}

// Dashes of 4 points with gaps of 3, the last one cut at the end: from 0 to 10 it draws 0 to 4 and
// 7 to 10.
void dashed_line(toolkit::Painter& painter, float x0, float x1, float y, Color colour) {
  for (float x = x0; x < x1; x += 7) {
    const std::array<Point, 2> dash{Point{x, y}, Point{std::min(x + 4, x1), y}};
    painter.path(dash, false, Color{0, 0, 0, 0}, toolkit::Stroke{1.0F, colour});
  }
}

void header_footer_markers(App& app, toolkit::Painter& painter, const theme::InterfacePalette& palette,
                           const layout::PageLayout& page, const Rect& d, float s) {
  const doc::StoryRef& story = app.session.selection.focus.story;
  // Markers appear only on pages whose own header or footer story holds the focus; a page using a
  // different header stays unmarked. Either story brings up both markers.
  if (!story.part || (story.part != page.header_story && story.part != page.footer_story)) return;
  const float header_y = d.top + s * page.text_area.y - 4;
  const float footer_y = d.top + s * (page.text_area.y + page.text_area.h) + 4;
  for (const bool header : {true, false}) {
    const float y = header ? header_y : footer_y;
    dashed_line(painter, d.left, d.right, y, palette.accent);
    // The header's tab hangs below its line and the footer's stands on top of its line, so both
    // lie on the side of the body text.
    const Rect tab{d.left + 2, header ? y : y - 18, d.left + 54, header ? y + 18 : y};
    painter.rounded_rect(tab, 2, palette.accent_soft, toolkit::Stroke{});
    painter.text(Point{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}, toolkit::Align::Center,
                 toolkit::Align::Center, i18n::tr(header ? "Header" : "Footer"), 11, toolkit::FontFamily::Proportional,
                 palette.accent_text);
  }
}

// Grid positions from `origin` every `spacing` up to `extent`, at most 2000.
std::vector<float> grid_positions(float origin, float extent, float spacing) {
  std::vector<float> out;
  // The negated comparison also rejects a NaN spacing; zero or negative spacing would otherwise
  // never move past the extent.
  if (!(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(origin) || !std::isfinite(extent) || extent < 0) {
    return out;
  }
  for (std::size_t k = 0; k < 2000; ++k) {
    // Each position is multiplied out from the origin instead of added to the last one, so
    // rounding errors do not pile up. The 0.01 tolerance keeps a line that falls on the far edge:
    // origin 72, extent 468 and spacing 9 give 53 positions, from 72 to 540.
    const float v = origin + static_cast<float>(k) * spacing;
    if (v > origin + extent + 0.01F) break;
    out.push_back(v);
  }
  return out;
}

void drawing_gridlines(const App& app, toolkit::Painter& painter, const theme::InterfacePalette& palette,
                       const layout::PageLayout& page, const Rect& d, float s) {
  const engine::session::ViewState& view = app.session.view;
  if (!view.gridlines || view.mode != engine::session::ViewMode::Print || view.readMode) return;
  // A spacing that is not finite and positive becomes 9 points. It is then doubled until lines are
  // at least 4 window points apart: at scale 0.25, 9 gives 2.25 and is doubled to 18, which gives
  // 4.5. The count of 16 bounds the loop for tiny scales.
  const auto spacing = [s](float given) {
    float v = std::isfinite(given) && given > 0 ? given : 9.0F;
    if (std::isfinite(s) && s > 0) {
      for (int i = 0; i < 16 && v * s < 4; ++i) v *= 2;
    }
    return v;
  };
  const doc::Settings& settings = app.session.doc.settings;
  const float h = spacing(settings.gridH);
  const float v = spacing(settings.gridV);
  const layout::ItemRect& area = page.text_area;
  const Color colour = fade_linear(palette.blue, 0.22F);
  const toolkit::Stroke stroke{1.0F, colour};
  // The horizontal spacing places the vertical lines and the vertical spacing the horizontal ones;
  // both start at the corner of the text area, not of the page.
  for (const float x : grid_positions(area.x, area.w, h)) {
    const std::array<Point, 2> line{Point{d.left + s * x, d.top + s * area.y}, Point{d.left + s * x, d.top + s * (area.y + area.h)}};
    painter.path(line, false, Color{0, 0, 0, 0}, stroke);
  }
  for (const float y : grid_positions(area.y, area.h, v)) {
    const std::array<Point, 2> line{Point{d.left + s * area.x, d.top + s * y}, Point{d.left + s * (area.x + area.w), d.top + s * y}};
    painter.path(line, false, Color{0, 0, 0, 0}, stroke);
  }
}

// The page's straight rules along one axis, by position: horizontal ones by their height, each
// with its extent along the other axis; sorted so that the rules on one line are found at once.
struct RuleSpan {
  float at = 0;
  float from = 0;
  float to = 0;
  // `covered` searches by this order, so a list must be sorted with it before it is passed there.
  friend bool operator<(const RuleSpan& a, const RuleSpan& b) { return a.at < b.at || (a.at == b.at && a.from < b.from); }
};

// Whether the spans at `at` (within a quarter point) cover `from`..`to` with no gap wider than
// a point.
bool covered(const std::vector<RuleSpan>& spans, float at, float from, float to) {
  constexpr float kSame = 0.25F, kGap = 1.0F;
  // Starting from minus infinity at the lower bound of the tolerance makes the search include
  // every span at that position, whatever its start.
  auto it = std::lower_bound(spans.begin(), spans.end(), RuleSpan{at - kSame, -INFINITY, 0});
  std::vector<std::pair<float, float>> here;
  for (; it != spans.end() && it->at <= at + kSame; ++it) here.emplace_back(it->from, it->to);
  // Sorted again by start alone, because spans whose positions differ by a hair are grouped by
  // position in the list and the sweep needs them from one end to the other.
  std::sort(here.begin(), here.end());
  float reached = from;
  for (const auto& [a, b] : here) {
    // With 0 to 100 wanted, spans 0 to 50 and 50.5 to 100 join and cover it. If the second began
    // at 52, the sweep would stop at 50 and the edge would count as uncovered.
    if (a > reached + kGap) break;
    reached = std::max(reached, b);
  }
  return reached >= to - kGap;
}

// Gridlines show the edges of the cells that no border draws: each cell's four edges, less those
// lying on a border rule and the edges inside a vertically merged cell.
void table_gridlines(const App& app, toolkit::Painter& painter, const theme::InterfacePalette& palette,
                     const layout::PageLayout& page, const Rect& d, float s) {
  if (!app.session.view.tableGridlines) return;
  std::vector<RuleSpan> across, down;  // horizontal rules by y, vertical ones by x
  bool any_cell = false;
  for (const layout::PageItem& item : page.body) {
    any_cell = any_cell || std::holds_alternative<layout::PageItem::TableCellFrame>(item.value);
    const auto* rule = std::get_if<layout::PageItem::Rule>(&item.value);
    if (rule == nullptr) continue;
    // Only exactly horizontal or vertical rules can hide an edge; slanted ones enter neither list.
    // The ends are put in order because a rule may run in either direction.
    if (rule->y0 == rule->y1) across.push_back({rule->y0, std::min(rule->x0, rule->x1), std::max(rule->x0, rule->x1)});
    if (rule->x0 == rule->x1) down.push_back({rule->x0, std::min(rule->y0, rule->y1), std::max(rule->y0, rule->y1)});
  }
  // Rules alone do not make a table, so a page without cell frames ends here before any sorting.
  if (!any_cell) return;
  // The tops of continuing cells lie inside a merged cell: no line there, from either side.
  std::vector<RuleSpan> merged;
  for (const layout::PageItem& item : page.body) {
    const auto* cell = std::get_if<layout::PageItem::TableCellFrame>(&item.value);
    if (cell == nullptr) continue;
    const doc::Table* table = app.session.doc.table_at(cell->story, cell->path);
    // The frame's indices come from the layout and are checked against the document's table before
    // use; a cell that is not found there is treated as not merged.
    if (table == nullptr || cell->row >= table->rows.size() || cell->cell >= table->rows[cell->row].cells.size()) continue;
    if (table->rows[cell->row].cells[cell->cell].props.vmerge == doc::VMerge::Continue) {
      merged.push_back({cell->rect.y, cell->rect.x, cell->rect.x + cell->rect.w});
    }
  }
  std::sort(across.begin(), across.end());
  std::sort(down.begin(), down.end());
  std::sort(merged.begin(), merged.end());

  const toolkit::Stroke stroke{0.5F, fade_linear(palette.blue, 0.6F)};
  const auto line = [&](float x0, float y0, float x1, float y1) {
    const std::array<Point, 2> ends{Point{d.left + s * x0, d.top + s * y0}, Point{d.left + s * x1, d.top + s * y1}};
    painter.path(ends, false, Color{0, 0, 0, 0}, stroke);
  };
  for (const layout::PageItem& item : page.body) {
    const auto* cell = std::get_if<layout::PageItem::TableCellFrame>(&item.value);
    if (cell == nullptr) continue;
    const float left = cell->rect.x, top = cell->rect.y;
    const float right = left + cell->rect.w, bottom = top + cell->rect.h;
    // For a cell merged over two rows that meet at y = 100, the lower cell's top is in `merged`.
    // That one entry suppresses both the upper cell's bottom edge and the lower cell's top edge,
    // while the left and right edges are tested against border rules only.
    if (!covered(across, top, left, right) && !covered(merged, top, left, right)) line(left, top, right, top);
    if (!covered(across, bottom, left, right) && !covered(merged, bottom, left, right)) line(left, bottom, right, bottom);
    if (!covered(down, left, top, bottom)) line(left, top, left, bottom);
    if (!covered(down, right, top, bottom)) line(right, top, right, bottom);
  }
}

// Touching counts as overlapping, and the margin widens the clip on all four sides.
bool overlaps(const Rect& d, const Rect& clip, float margin) {
  return d.bottom >= clip.top - margin && d.right >= clip.left - margin && d.left <= clip.right + margin &&
         d.top <= clip.bottom + margin;
}

}  // namespace

std::uint64_t page_key(const App& app, const layout::PageLayout& page, float render_scale, bool editing_header_footer) {
  return compute_key(app, page, render_scale, editing_header_footer, nullptr);
}

void keep_pictures_within(std::unordered_map<std::size_t, PageTexture>& pictures, std::size_t first, std::size_t last,
                          std::size_t budget) {
  // Four bytes a pixel: a picture of 816 by 1056 counts 3,446,784 bytes. An entry without a
  // texture counts nothing.
  const auto bytes_of = [](const PageTexture& entry) -> std::size_t {
    if (!entry.texture) return 0;
    const auto [w, h] = entry.texture->size();
    return std::size_t{w} * h * 4;
  };
  std::size_t total = 0;
  std::vector<std::pair<std::size_t, std::size_t>> far;  // (distance from the view, page)
  for (const auto& [page, entry] : pictures) {
    total += bytes_of(entry);
    // Pages within `first`..`last` are counted in the total but not listed, so they stay even if
    // they alone exceed the budget.
    if (page < first) far.emplace_back(first - page, page);
    if (page > last) far.emplace_back(page - last, page);
  }
  if (total <= budget) return;
  // Descending order puts the farthest first, and the higher page number on a tie. With 5..7 near
  // the view, page 2 at distance 3 goes before page 9 at distance 2.
  std::sort(far.begin(), far.end(), std::greater<>());
  for (const auto& [distance, page] : far) {
    if (total <= budget) break;
    const auto it = pictures.find(page);
    // The size is taken off before the erase, which destroys the entry. The lookup succeeds
    // because each listed page came from this map and is listed once.
    total -= bytes_of(it->second);
    pictures.erase(it);
  }
}

void paint_pages(App& app, toolkit::Context& ctx, const PaintInputs& in) {
  CanvasState& canvas = app.canvas;
  const layout::DocumentLayout& layout = *in.layout;
  const theme::InterfacePalette& palette = *in.palette;
  toolkit::Painter& painter = ctx.painter();
  // A pixel density that is zero, negative or not finite would spoil the divisions below, so it is
  // replaced by 1.
  const float ppp = ctx.pixels_per_point() > 0 && std::isfinite(ctx.pixels_per_point()) ? ctx.pixels_per_point() : 1.0F;
  const float max_side = static_cast<float>(ctx.max_texture_side());
  const auto started = std::chrono::steady_clock::now();
  int rendered = 0;
  const Color paper = in.dark_page ? Color{kDarkPageLevel, kDarkPageLevel, kDarkPageLevel, 255} : Color{255, 255, 255, 255};

  std::vector<Rect> drawn;
  drawn.reserve(in.strip->rects.size());
  std::optional<std::pair<std::size_t, std::size_t>> near_range;  // first and last page near the view
  for (std::size_t i = 0; i < in.strip->rects.size(); ++i) {
    if (i >= layout.pages.size()) break;
    const layout::PageLayout& page = layout.pages[i];
    const Rect& strip_rect = in.strip->rects[i];
    const Rect r{strip_rect.left + in.origin.x, strip_rect.top + in.origin.y, strip_rect.right + in.origin.x,
                 strip_rect.bottom + in.origin.y};
    // Texture pixels per page point: the view's 4/3 on a screen with 2 pixels per point gives
    // 2.67, so a page 612 points wide is drawn 1632 pixels wide.
    const float desired = in.strip->scale * ppp;
    const float scale = render_scale_of(desired, max_side, page);
    // Pages far from view need neither a key nor a picture this frame.
    const auto cached = canvas.page_textures.find(i);
    // The margin of 200 points lets pages just outside the view get their pictures before they
    // scroll in.
    const bool near = overlaps(r, in.clip, kVisibleMargin);
    std::vector<std::shared_ptr<const void>> held;
    // Far pages get the placeholder 0, which is not compared with a stored key because `current`
    // tests `near` first.
    const std::uint64_t key = near ? compute_key(app, page, scale, in.editing_header_footer, &held) : 0;
    const bool current = near && cached != canvas.page_textures.end() && cached->second.key == key;
    Rect d = r;
    // A current picture at the full desired scale is snapped to whole pixels and given exactly its
    // texture's size, so that one texel falls on one pixel and text stays sharp. At 2 pixels per
    // point, left 10.3 moves to 10.5. A picture whose scale was limited keeps the strip's
    // rectangle and is stretched to it.
    if (current && cached->second.texture &&
        std::abs(scale - desired) <= std::max(std::abs(desired) * 0.0001F, 0.0001F)) {
      const auto [w, h] = cached->second.texture->size();
      const float left = std::round(r.left * ppp) / ppp;
      const float top = std::round(r.top * ppp) / ppp;
      d = Rect{left, top, left + static_cast<float>(w) / ppp, top + static_cast<float>(h) / ppp};
    }
    // Recorded before the far pages are skipped, so that an index into `page_rects` is the page's
    // index.
    drawn.push_back(d);
    if (!near) continue;
    near_range = near_range ? std::pair{near_range->first, i} : std::pair{i, i};

    // Painted before the paper, which covers all but the rim: 1.5 points out on each side and
    // shifted 2 down.
    Rect shadow{d.left - 1.5F, d.top + 2 - 1.5F, d.right + 1.5F, d.bottom + 2 + 1.5F};
    painter.rounded_rect(shadow, 1, palette.shadow_soft, toolkit::Stroke{});
    painter.fill_rect(d, paper);

    if (!current) {
      const bool has_entry = cached != canvas.page_textures.end();
      bool render_now = false;
      // The first two renders of a frame go to any page that needs one, the next two only to pages
      // without an entry. Of three outdated pages, two are redrawn and the third shows its old
      // picture for now; of five new ones, four are drawn and the fifth shows bare paper.
      if (rendered < kOutdatedPagesPerFrame) {
        render_now = true;
      } else if (!has_entry && rendered < kPagesPerFrame) {
        render_now = true;
      }
      if (render_now) {
        // This may insert into the map and so invalidate `cached`, which is why the entry is
        // looked up again before it is drawn.
        PageTexture& entry = canvas.page_textures[i];
        refresh_picture(app, ctx, entry, i, page, scale, in.editing_header_footer);
        ++canvas.pictures_drawn;
        // Key and held layouts are stored together: the key contains their addresses, and the
        // previous layouts are let go only now that their key is gone.
        entry.key = key;
        entry.held = std::move(held);
        ++rendered;
      } else {
        // Pages beyond the frame's limit need another frame even without input, or they would stay
        // outdated.
        ctx.request_repaint();
      }
    }
    if (const auto it = canvas.page_textures.find(i); it != canvas.page_textures.end() && it->second.texture) {
      painter.image(it->second.texture, d);
    }
    // Taken from the drawn rectangle, not the strip, so that markers and gridlines follow a page
    // that was snapped to pixels.
    const float s = page.width > 0 ? d.width() / page.width : in.strip->scale;
    header_footer_markers(app, painter, palette, page, d, s);
    drawing_gridlines(app, painter, palette, page, d, s);
    table_gridlines(app, painter, palette, page, d, s);
  }
  // A frame that renders nothing leaves the last measured time in place.
  if (rendered > 0) {
    canvas.render_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  }
  // Pages that the document no longer has lose their pictures, whatever the budget.
  std::erase_if(canvas.page_textures, [&](const auto& entry) { return entry.first >= layout.pages.size(); });
  if (near_range) keep_pictures_within(canvas.page_textures, near_range->first, near_range->second, kPagePictureBytes);
  // Must come before the calls below: they are given `page_rects` or, like `paint_overlays`, read
  // it from the canvas, and would otherwise place things by the last frame's rectangles.
  canvas.page_rects = std::move(drawn);

  paint_balloons(app, ctx, in.clip, canvas.page_rects, layout, in.strip->scale);
  objects::paint_handles(app, painter, palette, layout, canvas.page_rects, in.strip->scale);
  ink::paint_stroke(app, painter, canvas.page_rects);
  table_pen::paint_preview(app, painter, palette, layout, canvas.page_rects);
  paint_overlays(app, ctx, layout, palette, in.caret_colour, canvas.canvas_focused);
}

}  // namespace ui::canvas
