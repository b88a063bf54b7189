/*
 * Draws small pictures of styles, style sets, table styles and equations, and the ribbon galleries
 * that show some of them. A gallery builds a short sample, has it rendered under a text key
 * through `cached_texture` with `app.thumbnails`, and paints the texture in the current frame. The
 * key has to name what can change the picture, such as the style id, the styles fingerprint, the
 * size and the pixel density. When no texture comes back the picture is left out, while hovering
 * and clicking go on working. Clicks on a style or a style set run a command on the app; the table
 * style thumbnail hands its response to the caller instead.
 */
#include "ui/ribbon/galleries.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "doc/block.h"
#include "doc/table.h"
#include "engine/session.h"
#include "layout/document_layout.h"
#include "render/page.h"
#include "ui/shell/app.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::previews {

namespace {

// The scale is used as a divisor and as a render factor, so zero, a negative value, infinity or
// NaN is replaced by 1.
float usable_scale(float scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0F; }

// The picture's rectangle from `origin` at its pixel size over the scale, at most max_w × max_h
// points; a larger picture is cut to its top-left part.
void draw_picture(toolkit::Painter& painter, const toolkit::TextureHandle& texture, Point origin, float scale,
                  float max_w, float max_h) {
  const auto [pw, ph] = texture->size();
  // Pixels over scale give points: a texture 300 pixels wide at scale 2 covers 150 points, and
  // with `max_w` 68 only its left 68 points show. The image is painted at full size under a clip,
  // so it is cut and not squeezed.
  const float full_w = static_cast<float>(pw) / scale;
  const float full_h = static_cast<float>(ph) / scale;
  const Rect full{origin.x, origin.y, origin.x + full_w, origin.y + full_h};
  if (full_w <= max_w && full_h <= max_h) {
    painter.image(texture, full);
    return;
  }
  painter.push_clip(Rect{origin.x, origin.y, origin.x + std::min(full_w, max_w), origin.y + std::min(full_h, max_h)});
  painter.image(texture, full);
  painter.pop_clip();
}

// A one-line tooltip next to the pointer.
void tooltip(toolkit::Context& ctx, const theme::InterfacePalette& palette, const std::string& text) {
  // Without a pointer position there is no place to anchor the box, so nothing is drawn.
  const std::optional<Point> at = ui_input::pointer_pos(ctx);
  if (!at) return;
  toolkit::Painter& painter = ctx.painter();
  const float size = 12;
  const float width = painter.text_width(text, size, toolkit::FontFamily::Proportional);
  const Rect box{at->x + 12, at->y + 18, at->x + 12 + width + 12, at->y + 18 + size + 10};
  painter.rounded_rect(box, 4, palette.window, toolkit::Stroke{1, palette.border});
  painter.text(Point{box.left + 6, box.top + 5}, toolkit::Align::Min, toolkit::Align::Min, text, size,
               toolkit::FontFamily::Proportional, palette.text);
}

// `text` cut to at most `width` points, ending in "…" when cut; breaks anywhere.
std::string fit_label(toolkit::Painter& painter, const std::string& text, float size, float width) {
  const auto family = toolkit::FontFamily::Proportional;
  if (painter.text_width(text, size, family) <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    do {
      cut.pop_back();
    } while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
    if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0xC0) cut.pop_back();
    if (painter.text_width(cut + "…", size, family) <= width) break;
  }
  // When not even one character fits beside the ellipsis, `cut` has become empty and the result is
  // "…" alone, whatever `width` is.
  return cut + "…";
}

// `style` is the style's id and not its display name: the callers pass "Heading1" for the style
// shown as "Heading 1".
doc::Paragraph styled_paragraph(std::string_view text, std::string_view style) {
  doc::Paragraph p = doc::Paragraph::from_text(text, doc::CharProps{});
  p.props.style = std::string(style);
  return p;
}

doc::Paragraph sized_paragraph(std::string_view text, float size) {
  doc::CharProps props;
  props.size = size;
  return doc::Paragraph::from_text(text, props);
}

// A table of `rows` × `columns` in a table style, cells holding `cell_text(row, column)`.
template <class CellText>
doc::Table sample_table(std::size_t rows, std::size_t columns, float width, const std::string& style, CellText cell_text) {
  // The blocks of each created cell are replaced by the single paragraph from `cell_text`, which
  // is called row by row with zero-based indices.
  doc::Table table = doc::Table::create(rows, columns, width);
  table.props.style = style;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    for (std::size_t c = 0; c < table.rows[r].cells.size(); ++c) {
      table.rows[r].cells[c].blocks = doc::Blocks{doc::share_block(cell_text(r, c))};
    }
  }
  return table;
}

// The density is part of the cache keys so that a move to a screen with another scale asks for a
// new picture instead of stretching the old one.
std::string key_scale(float ppp) { return number_text(ppp); }

}  // namespace

// Picks the visible quick styles other than table styles and returns (id, name) pairs. They are
// ordered by priority, a missing one counting as 99, then by name; the stable sort keeps sheet
// order for equal pairs. The pointers reach into `styles` only during the call, since the result
// holds copies of the strings.
std::vector<std::pair<std::string, std::string>> gallery_items(const doc::StyleSheet& styles) {
  std::vector<const doc::Style*> picked;
  for (const doc::Style& s : styles.styles) {
    if (s.quick && !s.hidden && s.kind != doc::StyleKind::Table) picked.push_back(&s);
  }
  std::stable_sort(picked.begin(), picked.end(), [](const doc::Style* a, const doc::Style* b) {
    const std::uint32_t pa = a->priority.value_or(99);
    const std::uint32_t pb = b->priority.value_or(99);
    if (pa != pb) return pa < pb;
    return a->name < b->name;
  });
  std::vector<std::pair<std::string, std::string>> items;
  items.reserve(picked.size());
  for (const doc::Style* s : picked) items.emplace_back(s->id, s->name);
  return items;
}

// The index of the first tile shown, counted in items and not in pages; empty as long as nothing
// has been stored. It may lie past the end of the present list, so the reader has to clamp it.
std::optional<std::size_t> gallery_start(toolkit::Context& ctx) {
  return ui_memory::get_index(ctx, toolkit::memory_id("gallery_start"));
}

// Draws one page of style tiles and the three buttons at its right edge, and returns the width
// used. The tile whose id equals the "style" text of `format_state` is marked; without such a text
// "Normal" is marked.
float style_gallery(App& app, toolkit::Context& ctx, const Rect& area, const base::Json& format_state) {
  const std::size_t tiles = style_gallery_tiles(area.width());
  std::string current = "Normal";
  if (format_state.is_object() && format_state.contains("style") && format_state["style"].is_string()) {
    current = format_state["style"].get<std::string>();
  }
  const auto items = gallery_items(app.session.doc.styles);
  const std::uint64_t fingerprint = styles_fingerprint(app.thumbnails, app.session.doc, app.session.revision);
  const float ppp = ctx.pixels_per_point();
  const float scale = usable_scale(ppp);
  const std::size_t last = items.empty() ? 0 : items.size() - 1;
  // The list can shrink after the index was stored: a stored 12 with 8 items becomes 7. With no
  // items both values are 0 and the tile loop does not run.
  const std::size_t first = std::min(gallery_start(ctx).value_or(0), last);

  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const Rect box{area.left, area.top, area.left + style_gallery_width(tiles), area.top + 66};
  painter.rounded_rect(Rect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, 4, palette.field,
                       toolkit::Stroke{1, palette.border});

  for (std::size_t i = 0; i < tiles && first + i < items.size(); ++i) {
    const auto& [id, name] = items[first + i];
    // Tiles are 74 wide with a gap of 2, so tile 2 starts 3 + 152 = 155 points from the left edge
    // of the box.
    const float left = box.left + 3 + 76 * static_cast<float>(i);
    const Rect tile{left, box.top + 3, left + 74, box.bottom - 3};
    const RowResponse r = sense(ctx, tile);
    if (id == current) {
      painter.rounded_rect(tile, 3, palette.accent_soft, toolkit::Stroke{1, palette.accent});
    } else if (r.hovered) {
      painter.rounded_rect(tile, 3, palette.hover, toolkit::Stroke{});
    }
    const std::string key = fmt::format("style:{}:{}:{}", id, fingerprint, key_scale(ppp));
    // `id` is a structured binding, so it is given a name of its own in the capture list. The
    // fingerprint in the key makes changed styles ask for a new picture.
    const auto texture = cached_texture(app.thumbnails, ctx, key, [&, &style_id = id] {
      doc::Paragraph p = doc::Paragraph::from_text("AaBbCcDd", doc::CharProps{});
      doc::ParaProps direct;
      direct.style = style_id;
      float f = app.session.doc.styles.resolve_para(direct).indentFirst;
      if (!std::isfinite(f)) f = 0;
      p.props.style = style_id;
      p.props.spaceBefore = 0;
      p.props.align = doc::Align::Left;
      // A hanging first line would begin left of the picture. A first-line indent of -18 gives a
      // left indent of 18, which puts the text back at 0; a positive or zero indent gives 0. The
      // space before and the borders are cleared too, so that the sample text sits alike in the
      // tiles.
      p.props.indentLeft = std::max(0.0F, -f);
      p.props.borders = doc::Borders{};
      return render_thumbnail(app.session.doc, doc::Blocks{doc::share_block(std::move(p))}, 220, 30, ppp, 1);
    });
    if (texture) draw_picture(painter, *texture, Point{tile.left + 3, tile.top + 4}, scale, 68, 32);
    painter.text(Point{(tile.left + tile.right) / 2, tile.bottom - 9}, toolkit::Align::Center, toolkit::Align::Center,
                 fit_label(painter, name, 10.5F, 68), 10.5F, toolkit::FontFamily::Proportional, palette.text);
    if (r.hovered) tooltip(ctx, palette, name);
    // The command may change the document while the loop is running; `id` and `name` stay valid
    // because `items` holds copies and not references into the style sheet.
    if (r.clicked) (void)app.run_command("para.style", base::Json{{"style", id}});
  }

  constexpr std::array<std::string_view, 3> kIcons{"chevronUp", "chevronDown", "more"};
  // The three buttons share the 62 points left after a margin of 2 above and below, about 20.7
  // each.
  const float cell_h = (66.0F - 4.0F) / 3.0F;
  for (std::size_t c = 0; c < 3; ++c) {
    const float top = box.top + 2 + cell_h * static_cast<float>(c);
    const Rect cell{box.right - 16, top, box.right - 2, top + cell_h};
    const RowResponse r = sense(ctx, cell);
    if (r.hovered) painter.rounded_rect(cell, 2, palette.hover, toolkit::Stroke{});
    icons::paint_icon(painter, Rect{cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2}, kIcons[c], palette.icon,
                      palette.accent);
    widgets::record(ctx, "button", std::string(kIcons[c]), cell);  // listed by its icon: it shows no text
    if (!r.clicked) continue;
    // Paging the tiles leaves the keyboard with the page, as the commands of the ribbon do.
    app.canvas.canvas_focus_request = true;
    const std::uint64_t start_id = toolkit::memory_id("gallery_start");
    // The comparison keeps the unsigned subtraction from wrapping below 0. With 5 tiles and 12
    // items, paging down from 0 gives 5, 10 and then 11, the last index; paging up from 11 gives
    // 6, 1 and then 0. The new index is read on the next call, as `first` is already fixed here.
    if (c == 0) ui_memory::set_index(ctx, start_id, first >= tiles ? first - tiles : 0);
    if (c == 1) ui_memory::set_index(ctx, start_id, std::min(first + tiles, last));
    if (c == 2) (void)app.run_command("view.stylesPane", base::Json{{"value", true}});
  }
  return box.width();
}

// Draws one button of 56 × 66 for each entry of `kStyleSets`, side by side from the left of
// `area`. A click applies the set to the open document.
void style_set_gallery(App& app, toolkit::Context& ctx, const Rect& area) {
  const float ppp = ctx.pixels_per_point();
  const float scale = usable_scale(ppp);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  for (std::size_t i = 0; i < kStyleSets.size(); ++i) {
    const std::string name(kStyleSets[i]);
    const float left = area.left + 56 * static_cast<float>(i);
    const Rect button{left, area.top, left + 56, area.top + 66};
    const RowResponse r = sense(ctx, button);
    if (r.hovered) painter.rounded_rect(button, 3, palette.hover, toolkit::Stroke{});
    // The key needs no styles fingerprint: the sample comes from a new document, so the styles of
    // the open one do not affect it.
    const std::string key = fmt::format("set:{}:{}", name, key_scale(ppp));
    const auto texture = cached_texture(app.thumbnails, ctx, key, [&] {
      // The set is applied in a temporary session with its own document, which leaves the open
      // document unchanged by the preview. It shares the app's services and ends with this
      // callback.
      engine::session::Session temp(doc::Document::create(), app.session.services());
      (void)temp.execute("design.styleSet", base::Json{{"name", name}});
      doc::Blocks blocks{doc::share_block(styled_paragraph("Title", "Title")),
                         doc::share_block(styled_paragraph("Heading 1", "Heading1")),
                         doc::share_block(doc::Paragraph::from_text("Body text in a short paragraph to show spacing.",
                                                                    doc::CharProps{}))};
      // Rendering uses 0.42 of the pixel density but drawing divides by the full density, so the
      // sample appears at 42 percent of its size.
      return render_thumbnail(temp.doc, blocks, 120, 110, 0.42F * ppp, 6);
    });
    if (texture) {
      const auto [pw, ph] = (*texture)->size();
      // The same limits are passed to `draw_picture`, so the frame fits the visible part: 150 ×
      // 180 pixels at scale 2 would be 75 × 90 points and is framed and cut at 50 × 60.
      const float w = std::min(static_cast<float>(pw) / scale, 50.0F);
      const float h = std::min(static_cast<float>(ph) / scale, 60.0F);
      const Rect shown{button.left + 3, button.top + 3, button.left + 3 + w, button.top + 3 + h};
      painter.rounded_rect(Rect{shown.left - 0.5F, shown.top - 0.5F, shown.right + 0.5F, shown.bottom + 0.5F}, 0,
                           toolkit::Color{0, 0, 0, 0}, toolkit::Stroke{1, palette.border});
      draw_picture(painter, *texture, Point{shown.left, shown.top}, scale, 50, 60);
    }
    if (r.hovered) tooltip(ctx, palette, "Style set: " + name);
    if (r.clicked) (void)app.run_command("design.styleSet", base::Json{{"name", name}});
  }
}

// Paints a table style's preview in a cell of 58 × 46 and returns its hover and click state. It
// runs no command itself; applying the style is left to the caller.
RowResponse table_style_thumbnail(App& app, toolkit::Context& ctx, const Rect& area, const std::string& style_id) {
  const float ppp = ctx.pixels_per_point();
  const float scale = usable_scale(ppp);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const Rect button{area.left, area.top, area.left + 58, area.top + 46};
  const RowResponse r = sense(ctx, button);
  if (r.hovered) painter.rounded_rect(button, 3, palette.hover, toolkit::Stroke{});
  const std::uint64_t fingerprint = styles_fingerprint(app.thumbnails, app.session.doc, app.session.revision);
  const std::string key = fmt::format("tstyle:{}:{}:{}", style_id, fingerprint, key_scale(ppp));
  const auto texture = cached_texture(app.thumbnails, ctx, key, [&] {
    // Each cell holds a blank at size 5, so the rows stay low and the picture shows the style's
    // shading and lines rather than text.
    doc::Table table = sample_table(5, 4, 100, style_id, [](std::size_t, std::size_t) { return sized_paragraph(" ", 5); });
    doc::Blocks blocks{doc::share_block(std::move(table)),
                       doc::share_block(doc::Paragraph::from_text("", doc::CharProps{}))};
    return render_thumbnail(app.session.doc, blocks, 104, 70, 0.48F * ppp, 4);
  });
  if (texture) {
    const auto [pw, ph] = (*texture)->size();
    const float w = std::min(static_cast<float>(pw) / scale, 54.0F);
    const float h = std::min(static_cast<float>(ph) / scale, 42.0F);
    // The picture is centred by its cut size: at the full 54 × 42 it leaves 2 points on each side
    // of the button.
    draw_picture(painter, *texture,
                 Point{(button.left + button.right - w) / 2, (button.top + button.bottom - h) / 2}, scale, 54, 42);
  }
  return r;
}

// Builds the sample for a style of the given type: a table for "table", a styled run for
// "character" and a styled paragraph for any other text. The header array has four entries to
// match the table's four columns, so both must change together. Below the header, column 0 reads
// "Row" and the others "1".
doc::Blocks style_dialog_sample(const std::string& style_id, const std::string& type, float text_width) {
  doc::Blocks blocks;
  if (type == "table") {
    static constexpr std::array<std::string_view, 4> kHeader{"", "A", "B", "C"};
    blocks.push_back(doc::share_block(sample_table(3, 4, text_width - 16, style_id, [](std::size_t r, std::size_t c) {
      const std::string_view text = r == 0 ? kHeader[c] : (c == 0 ? "Row" : "1");
      return doc::Paragraph::from_text(text, doc::CharProps{});
    })));
  } else if (type == "character") {
    doc::CharProps props;
    props.style = style_id;
    blocks.push_back(doc::share_block(doc::Paragraph::from_text("AaBbCcYyZz", props)));
  } else {
    blocks.push_back(doc::share_block(styled_paragraph("AaBbCcYyZz", style_id)));
  }
  return blocks;
}

void style_dialog_preview(App& app, toolkit::Context& ctx, const Rect& area, const std::string& style_id,
                          const std::string& type, float width, float height) {
  const float ppp = ctx.pixels_per_point();
  const float scale = usable_scale(ppp);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const Rect box{area.left, area.top, area.left + width, area.top + height};
  // The background is white in every interface theme, as the sample stands for text on a page.
  painter.rounded_rect(Rect{box.left + 0.5F, box.top + 0.5F, box.right - 0.5F, box.bottom - 0.5F}, 3,
                       toolkit::Color{255, 255, 255, 255}, toolkit::Stroke{1, palette.border});
  const float inner_w = width - 12;
  const float inner_h = height - 8;
  const std::uint64_t fingerprint = styles_fingerprint(app.thumbnails, app.session.doc, app.session.revision);
  // Both inner sizes are in the key because they set the layout: the same style shown in a box of
  // another size needs its own picture.
  const std::string key = fmt::format("manage:{}:{}:{}:{}:{}x{}", style_id, type, fingerprint, key_scale(ppp),
                                      number_text(inner_w), number_text(inner_h));
  const auto texture = cached_texture(app.thumbnails, ctx, key, [&] {
    const doc::Blocks blocks = style_dialog_sample(style_id, type, inner_w);
    return render_thumbnail(app.session.doc, blocks, inner_w, inner_h, ppp, 4);
  });
  if (texture) draw_picture(painter, *texture, Point{box.left + 2, box.top + 2}, scale, width - 4, height - 4);
}

// Renders an equation by putting it into a paragraph of a temporary document, laying that out and
// painting its first page, shifted so that the line is centred in `height`. The result is empty
// when the object cannot be inserted or the layout has no page.
std::optional<toolkit::Image> render_equation(const doc::MList& nodes, bool display, float font_size, float width,
                                              float height, float scale) {
  doc::CharProps props;
  props.size = font_size;
  doc::Paragraph para = doc::Paragraph::from_text("", props);
  para.props.align = doc::Align::Center;
  para.props.spaceBefore = 0;
  para.props.spaceAfter = 0;
  // Spacing is set directly on the paragraph so that defaults of the new document add none around
  // the equation, which would shift the centring below.
  para.props.lineSpacing = doc::LineSpacing::multiple(1);
  doc::obj::Equation eq;
  eq.linear = doc::MNode::to_linear(nodes);
  eq.display = display;
  doc::Math math;
  math.nodes = nodes;
  eq.math = std::move(math);
  if (!para.insert_object(0, doc::InlineObject(std::move(eq)), props)) return std::nullopt;

  doc::Document sample = doc::Document::create();
  sample.body = doc::Blocks{doc::share_block(std::move(para))};
  doc::SectionProps& page = sample.lastSection;
  page.pageW = width;
  // The page is far taller than a tile so that a tall equation stays on the first page, the only
  // one painted. The margins are 0, so the full `width` is available.
  page.pageH = 2000;
  page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = 0;
  layout::LayoutCache cache;
  const layout::DocumentLayout laid = layout::layout_document(sample, cache, layout::LayoutOptions{});
  if (laid.pages.empty()) return std::nullopt;

  float offset = 0;
  for (const layout::PageItem& item : laid.pages.front().body) {
    if (const auto* line = std::get_if<layout::PageItem::LineFragment>(&item.value)) {
      const float h = line->paragraph ? line->paragraph->height : 0;
      // The offset is the distance from the top of the page to the top of the visible band. A line
      // at 0 with height 40 in a tile of 60 gives -10, which moves it down by 10; a height of 100
      // gives 20, cutting 20 above and below. Only the first line counts; without one the offset
      // stays 0.
      offset = line->y + h / 2 - height / 2;
      break;
    }
  }
  scale = usable_scale(scale);
  const auto side = [](double points) {
    // The checks come before the cast because converting NaN or an out-of-range value to an
    // unsigned integer is undefined. A width of 60.2 gives 61 pixels, zero or less gives 1, and
    // large values stop at `kMaxPixmapSide`.
    const double v = std::ceil(points);
    if (std::isnan(v) || v <= 0) return std::uint32_t{1};
    return static_cast<std::uint32_t>(std::min<double>(v, render::kMaxPixmapSide));
  };
  layout::PaintOptions options;
  options.interactive = true;
  // The offset is in points and the translation in pixels, hence the factor `scale`; the minus
  // sign moves the page against the offset.
  const render::Transform transform{scale, 0, 0, scale, 0, -static_cast<double>(offset) * scale};
  render::PagePixmap pixmap =
      render::render_page(sample, laid.pages.front(), side(static_cast<double>(width) * scale),
                          side(static_cast<double>(height) * scale), transform, options);
  // The colours are divided by their alpha before the bytes go into the toolkit's image; left
  // premultiplied, the soft edges of the glyphs would come out too dark.
  unpremultiply(pixmap.data);
  assert(pixmap.data.size() == static_cast<std::size_t>(pixmap.width) * pixmap.height * 4);
  return toolkit::Image{pixmap.width, pixmap.height, std::move(pixmap.data)};
}

// Returns the cached picture of an equation, or nothing while there is none. The key holds neither
// the nodes nor `display`, so `structure_id` must differ whenever either of them does; otherwise
// the picture of another equation is returned.
std::optional<toolkit::TextureHandle> equation_thumbnail(App& app, toolkit::Context& ctx, const std::string& structure_id,
                                                         const doc::MList& nodes, bool display, float font_size,
                                                         float width, float height) {
  const float ppp = ctx.pixels_per_point();
  const std::string key = fmt::format("math:{}:{}:{}x{}:{}", structure_id, number_text(font_size), number_text(width),
                                      number_text(height), number_text(ppp));
  return cached_texture(app.thumbnails, ctx, key,
                        [&] { return render_equation(nodes, display, font_size, width, height, ppp); });
}

}  // namespace ui::previews
