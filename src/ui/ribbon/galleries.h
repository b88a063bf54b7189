// The galleries of rendered formatting samples: the Styles strip of the Home tab, the
// style-set buttons of the Design tab, table-style buttons, the style dialogs' sample box and
// the equation structure pictures. All draw through the shared preview cache of the App.
// Interface thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/math.h"
#include "ui/ribbon/previews.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::previews {

// The style sets of the Design tab, in display order.
inline constexpr std::array<std::string_view, 7> kStyleSets{"default", "basic",   "lines",     "shaded",
                                                            "casual",  "centered", "minimalist"};

// The Styles strip: quick, visible, non-table styles as (id, name), by priority (none counts as
// 99) and then name.
std::vector<std::pair<std::string, std::string>> gallery_items(const doc::StyleSheet& styles);

// The first visible item as stored under "gallery_start" (none when nothing is stored).
std::optional<std::size_t> gallery_start(toolkit::Context& ctx);

// The Styles strip, 66 points high, at the top-left of `area`: as many whole 76-point tiles
// (six at most, one at least) as the width of `area` holds beside the three arrows, so six in
// 474 points; its up and down arrows page by that many. Runs "para.style" and
// "view.stylesPane" for its clicks. `format_state` is the reply of "format.state". Returns
// the width it took.
float style_gallery(App& app, toolkit::Context& ctx, const toolkit::Rect& area, const base::Json& format_state);

// The width of the Styles strip that shows `tiles` tiles, and the tiles a width holds.
constexpr float style_gallery_width(std::size_t tiles) { return 18.0F + 76.0F * static_cast<float>(tiles); }
constexpr std::size_t style_gallery_tiles(float width) {
  const float room = width - style_gallery_width(0);
  const std::size_t tiles = room > 0 ? static_cast<std::size_t>(room / 76.0F) : 0;
  return tiles < 1 ? 1 : tiles > 6 ? 6 : tiles;
}

// The seven style-set buttons, 56 × 66 points each, left to right from the top-left of `area`.
void style_set_gallery(App& app, toolkit::Context& ctx, const toolkit::Rect& area);

// One 58 × 46-point table-style button; the caller acts on its click.
RowResponse table_style_thumbnail(App& app, toolkit::Context& ctx, const toolkit::Rect& area, const std::string& style_id);

// The style dialog's sample box of `width` × `height` points for a style of `type`
// ("paragraph", "character", "table" …).
void style_dialog_preview(App& app, toolkit::Context& ctx, const toolkit::Rect& area, const std::string& style_id,
                          const std::string& type, float width, float height);

// The sample of the style dialog's box: the 3 × 4 table for a table style (16 points narrower
// than `text_width`), else "AaBbCcYyZz" in the character or paragraph style.
doc::Blocks style_dialog_sample(const std::string& style_id, const std::string& type, float text_width);

// The picture of an equation structure typeset as in the document, centred vertically on the
// equation, `width` × `height` points; none while the budget is spent or nothing is laid out.
std::optional<toolkit::TextureHandle> equation_thumbnail(App& app, toolkit::Context& ctx, const std::string& structure_id,
                                                         const doc::MList& nodes, bool display, float font_size,
                                                         float width, float height);

// The image behind equation_thumbnail, uncached.
std::optional<toolkit::Image> render_equation(const doc::MList& nodes, bool display, float font_size, float width,
                                              float height, float scale);

}  // namespace ui::previews
