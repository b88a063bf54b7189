// The page view: the laid-out pages as a strip (one column or several pages side by side),
// scrolled and zoomed, painted from per-page textures with the editing overlays on top, and
// the pointer gestures that place the caret, select, follow links and enter headers, footers
// and equations. `handle_input` is the one entry the window calls each frame; the rest is
// exposed for tests and for the control channel. Every edit is a command run through the App,
// apart from the direct selection updates of a drag. Interface thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/session_state.h"
#include "layout/display_list.h"
#include "layout/result.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/toolkit.h"
#include "ui/shell/command_rows.h"

namespace ui {
class App;

// One page's picture in the page view: the key of what it shows and its texture. It holds the
// shared layouts the key names by address, so that no other layout can take such an address
// while the key is remembered.
struct PageTexture {
  std::uint64_t key = 0;
  toolkit::TextureHandle texture;
  std::vector<std::shared_ptr<const void>> held;
  // What the picture was drawn from, so that an edit draws again only the rows it changed:
  // the key of everything but the page's content, and the page's display list.
  std::uint64_t view_key = 0;
  layout::DisplayList items;
};
}  // namespace ui

namespace ui::canvas {

inline constexpr float kPageGap = 18;          // points between pages, rows and the content's edges
inline constexpr float kScrollbarRoom = 14;    // points kept free at the right for the scroll bar
inline constexpr float kRulerBand = 22;        // the rulers' band at the left and the top
inline constexpr float kMarkupColumn = 216;    // page points of the balloon column right of a page
inline constexpr float kDefaultScale = 4.0F / 3.0F;  // 100 %
inline constexpr double kBlinkHalfMs = 530;
inline constexpr std::size_t kMaxFindHighlights = 5000;
inline constexpr int kPagesPerFrame = 4;
inline constexpr int kOutdatedPagesPerFrame = 2;
inline constexpr float kVisibleMargin = 200;
// The page pictures kept between frames, in bytes of pixels: past it, the pictures of the
// pages farthest from the view go first (about 28 Letter pages at 100 %).
inline constexpr std::size_t kPagePictureBytes = std::size_t{96} << 20;
inline constexpr std::uint8_t kDarkPageLevel = 51;

// Where every page lands this frame, in content coordinates (origin at the scrolled content's
// top-left corner).
struct StripLayout {
  std::vector<toolkit::Rect> rects;
  float content_width = 0;
  float content_height = 0;
  std::size_t pages_per_row = 1;
  float scale = kDefaultScale;
};

// The strip for pages in a canvas with `available_width` (the canvas width less the scroll
// bar's room) and `available_height`, under the view settings and a markup column of
// `markup_column` page points (0 or kMarkupColumn).
StripLayout strip_layout(std::span<const layout::PageLayout> pages, float available_width, float available_height,
                         const engine::session::ViewState& view, float markup_column);

// The balloon column's width for the session: kMarkupColumn when balloons show beside the
// pages, else 0.
float markup_column_width(const engine::session::ViewState& view, const engine::session::MarkupOptions& markup,
                          bool has_comments, bool has_revisions);

// The page a point belongs to: inside a rectangle (edges included) scores 0, else twice the
// vertical distance plus the horizontal one; the earlier page wins a tie. None for no pages.
std::optional<std::size_t> nearest_page(std::span<const toolkit::Rect> rects, float x, float y);

// The rest of a wheel scroll not applied yet, in points.
struct SmoothScroll {
  float x = 0;
  float y = 0;
  bool is_zero() const { return x == 0 && y == 0; }
};
// The part of the smooth scroll applied in a frame of `dt` seconds; removed from `state`.
toolkit::Point take_smooth_step(SmoothScroll& state, double dt);
// The points one wheel line scrolls at a view scale.
float wheel_line_step(float scale);

// Whether a link target may be opened: its scheme is http, https or mailto (any case).
bool is_followable_link(std::string_view target);

// The window point of a point on a laid-out page (points from its top-left corner); none when
// the page has no rectangle from the last paint.
std::optional<toolkit::Point> page_to_screen(App& app, std::size_t page, float x, float y);
// The page's width on screen over its width in the layout, or the view's scale.
float page_scale(App& app, std::size_t page);
// A window point in the coordinates of the page (also outside it); none when the page has no
// rectangle from the last paint or no usable scale.
std::optional<toolkit::Point> screen_to_page(App& app, std::size_t page, toolkit::Point at);

// The page view of one frame in the central area `area` (window points).
void handle_input(App& app, toolkit::Context& ctx, const toolkit::Rect& area);

// ---- The painter ----

// What the frame hands the painter.
struct PaintInputs {
  const StripLayout* strip = nullptr;
  toolkit::Point origin;  // the content's top-left corner in the window
  toolkit::Rect clip;     // the visible part of the canvas
  const layout::DocumentLayout* layout = nullptr;
  bool editing_header_footer = false;
  const theme::InterfacePalette* palette = nullptr;
  bool dark_page = false;
  toolkit::Color caret_colour;
};

// What decides a page's picture; equal keys show equal pictures.
std::uint64_t page_key(const App& app, const layout::PageLayout& page, float render_scale, bool editing_header_footer);

// Paints the pages and their overlays, refreshing at most four page textures (two while
// outdated ones are shown); records the drawn page rectangles.
void paint_pages(App& app, toolkit::Context& ctx, const PaintInputs& inputs);

// Drops page pictures, those of the pages farthest from `first`..`last` (the pages near the
// view, never dropped) first, until the rest hold at most `budget` bytes.
void keep_pictures_within(std::unordered_map<std::size_t, PageTexture>& pictures, std::size_t first, std::size_t last,
                          std::size_t budget);

// The overlays over the drawn pages: find matches, selection, read-aloud sentence, equation
// box or text caret with the input-method composition.
void paint_overlays(App& app, toolkit::Context& ctx, const layout::DocumentLayout& layout,
                    const theme::InterfacePalette& palette, toolkit::Color caret_colour, bool focused);

// ---- Pointer helpers ----

// The link target of the hyperlink run under the point at the position, if any.
std::optional<std::string> link_at(App& app, const layout::DocumentLayout& layout, std::size_t page, float x, float y,
                                   const doc::Pos& pos);
// The story of the anchor of the text box that holds the caret; none outside text boxes.
std::optional<doc::StoryRef> textbox_anchor_story(App& app, const layout::DocumentLayout& layout);
bool caret_in_textbox(const App& app);

// The pointer stage of a frame; `over` tells whether the pointer is over the canvas.
void handle_pointer(App& app, toolkit::Context& ctx, const layout::DocumentLayout* layout, bool over);

// The rows of the commands after which the page view stays where it is, and of the header and
// footer presets, whose "[Type here]" placeholder is selected for typing to replace.
std::vector<CommandRow> command_rows();

}  // namespace ui::canvas
