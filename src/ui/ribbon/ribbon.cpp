/*
 * Draws the ribbon anew for each frame and runs the commands picked in it. draw_ribbon settles the
 * active tab, paints the tab strip and, unless collapsed, passes the body to group_row_scroller,
 * which has tab_groups frame the groups one after another. They share a Row that carries the
 * running x position and the width saved by squeezing. The scroller keeps the measured widths in
 * the context's memory, so the fit of one frame rests on the measurements of the one before. The
 * button functions work out their rectangle, take the pointer's response, paint, record themselves
 * and then run their command.
 */
#include "ui/ribbon/ribbon.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "commands/objects/objects.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/equation_gallery.h"
#include "ui/ribbon/galleries.h"
#include "ui/ribbon/ribbon_fields.h"
#include "ui/ribbon/ribbon_items.h"
#include "ui/shell/app.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"

namespace ui::ribbon {
namespace {

using theme::InterfacePalette;
using theme::interface_palette;

constexpr float kTextSize = 11.5F;
constexpr float kCaptionSize = 11;

// A group's contents come with the group bodies; until then a frame holds no controls.
float empty_content(toolkit::Context&, App&, Point) { return 0; }

// The room on each side of the line between two groups when the row is squeezed.
constexpr float kTightGap = 4;

// The result has at least one element: "" gives {""} and "A\n" gives {"A", ""}. dropdown_button
// relies on this when it appends its arrow to the last line.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    lines.emplace_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string one_line(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Returns the first tooltip line as it stands, with the shortcut still in it: {"Redo (Ctrl+Y)",
// "Edit"} gives "Redo (Ctrl+Y)". An empty list gives an empty string.
std::string without_shortcut(std::vector<std::string> lines) { return lines.empty() ? std::string() : lines.front(); }

void run(App& app, std::string_view command, base::Json params) {
  (void)app.run_command(command, std::move(params));  // a failure leaves no trace here
}

}  // namespace

// Works the tabs out from the selection and editing state on each call and keeps nothing. The
// order of the tests is the order in which visible_tabs appends the tabs.
std::vector<std::string> contextual_tabs(const engine::session::Session& session) {
  std::vector<std::string> tabs;
  if (doc::in_table(session.selection.focus.path)) {
    tabs.emplace_back("Table Design");
    tabs.emplace_back("Table Layout");
  }
  const std::vector<commands::objects::SelectedObject> objects = commands::objects::selected_objects(session, 1);
  // The first selected object alone decides between the picture and shape tabs.
  if (!objects.empty()) {
    if (objects.front().object.is<doc::InlineObject::Image>()) tabs.emplace_back("Picture Format");
    if (objects.front().object.is<doc::InlineObject::Shape>()) tabs.emplace_back("Shape Format");
  }
  // While a header or footer is edited.
  if (const std::optional<std::uint32_t> part = session.selection.focus.story.part) {
    // The selection may name a part the document does not hold; that adds no tab.
    const auto found = session.doc.parts.find(*part);
    if (found != session.doc.parts.end() &&
        (found->second.kind == doc::PartKind::Header || found->second.kind == doc::PartKind::Footer)) {
      tabs.emplace_back("Header & Footer");
    }
  }
  if (session.equation_edit) tabs.emplace_back("Equation");
  return tabs;
}

// Fixed tabs come first, then the contextual ones that are not already listed, so a name appears
// there once at most.
std::vector<std::string> visible_tabs(const engine::session::Session& session) {
  std::vector<std::string> tabs(std::begin(kFixedTabs), std::end(kFixedTabs));
  for (std::string& tab : contextual_tabs(session)) {
    if (std::find(tabs.begin(), tabs.end(), tab) == tabs.end()) tabs.push_back(std::move(tab));
  }
  return tabs;
}

// Moves `app.ui.tab` when header or equation editing starts or ends. `header_tab_from` and
// `saved_tab` hold the tab to go back to, and their being set also means that the switch has been
// made. This lets the user pick another tab during the edit without being pulled back in the next
// frame.
void settle_active_tab(App& app) {
  // Going into a header or footer shows its tab; coming out, the tab it came from.
  const std::vector<std::string> contextual = contextual_tabs(app.session);
  const bool in_header = std::find(contextual.begin(), contextual.end(), "Header & Footer") != contextual.end();
  if (in_header && !app.header_tab_from) {
    app.header_tab_from = app.ui.tab;
    app.ui.tab = "Header & Footer";
  } else if (!in_header && app.header_tab_from) {
    // The exchange clears the marker while taking the value, so the way back is used once. Someone
    // who entered from "Home" and then chose "View" stays on "View", since the tab is restored
    // just when the header tab is still active.
    std::string from = *std::exchange(app.header_tab_from, std::nullopt);
    if (app.ui.tab == "Header & Footer") app.ui.tab = std::move(from);
  }
  const bool editing = app.session.equation_edit.has_value();
  if (!editing && app.saved_tab) {
    std::string saved = *std::exchange(app.saved_tab, std::nullopt);
    if (app.ui.tab == "Equation") app.ui.tab = std::move(saved);
  } else if (editing && !app.saved_tab) {
    // With an equation opened inside a header, the header step above has run first, so the tab
    // saved here can be "Header & Footer" and leaving the equation returns to it.
    app.saved_tab = app.ui.tab;
    app.ui.tab = "Equation";
  }
  const std::vector<std::string> tabs = visible_tabs(app.session);
  // Catches a tab that has gone away. If an equation and its header end in the same frame, the
  // equation step restores "Header & Footer", which is no longer visible, and the choice falls to
  // "Home".
  if (std::find(tabs.begin(), tabs.end(), app.ui.tab) == tabs.end()) app.ui.tab = "Home";
}

// Returns the height used, so the caller can place what comes below: the strip alone when
// collapsed, otherwise the strip plus the group row.
float draw_ribbon(App& app, toolkit::Context& ctx, const Rect& area) {
  const InterfacePalette palette = interface_palette(ctx);
  // This has to run before any drawing, because the groups are chosen by `app.ui.tab`.
  settle_active_tab(app);
  toolkit::Painter& painter = ctx.painter();
  const Rect tabs{area.left, area.top, area.right, area.top + kTabStripHeight};
  painter.fill_rect(tabs, palette.tab_strip);
  {
    const widgets::Scope scope("tabs", "");
    chrome::tab_strip(app, ctx, Rect{tabs.left + 8, tabs.top, tabs.right - 10, tabs.bottom});
  }
  if (app.ui.ribbon_collapsed) return kTabStripHeight;
  const Rect body{area.left, tabs.bottom, area.right, tabs.bottom + kGroupRowHeight};
  painter.fill_rect(body, palette.panel);
  painter.rounded_rect(Rect{body.left + 0.5F, body.top + 0.5F, body.right - 0.5F, body.bottom - 0.5F}, 0,
                       Color{0, 0, 0, 0}, {1, palette.separator});
  const widgets::Scope scope("ribbon", "");
  group_row_scroller(app, ctx, Rect{body.left + 8, body.top + 4, body.right - 8, body.bottom - 4});
  return kTabStripHeight + kGroupRowHeight;
}

// group_frame and tab_groups both measure captions here, so the minimum width a group gets and the
// one used in the savings sum agree.
float group_caption_width(toolkit::Painter& painter, std::string_view title) {
  return painter.text_width(title, kCaptionSize, FontFamily::Proportional);
}

// Draws the contents and returns the group's width, which is never less than the caption needs. A
// caption of 40 with a launcher needs 62, so contents of 50 yield 62; without the launcher the
// minimum is 50.
float group_body(toolkit::Context& ctx, App& app, Point origin, float caption_width, bool has_launcher,
                 const GroupContent& content) {
  const float minimum = caption_width + (has_launcher ? 22.0F : 10.0F);
  const float used = content(ctx, app, origin);
  // The comparison with 0 also turns a NaN minimum into 0.
  return std::max(minimum > 0 ? minimum : 0.0F, used);
}

// Draws one group at `row.x` and moves `row.x` past it and its separator. The contents come first
// because their width sets the right edge, on which the caption's centre and the launcher's place
// depend.
void group_frame(Row& row, std::string_view caption, std::string_view launcher, const GroupContent& content) {
  toolkit::Context& ctx = row.ctx;
  const std::string title = i18n::tr(caption);
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const float caption_width = group_caption_width(painter, title);
  const float left = row.x;
  const float top = row.top;
  float width = 0;
  {
    const widgets::Scope scope(widgets::current_area(), title);
    width = group_body(ctx, row.app, Point{left, top}, caption_width, !launcher.empty(), content);
  }
  const float right = left + width;
  painter.text(Point{(left + right) / 2, top + 74}, Align::Center, Align::Center, title, kCaptionSize,
               FontFamily::Proportional, palette.text_secondary);
  widgets::record(ctx, "group", title, Rect{left, top, right, top + 82});
  if (!launcher.empty()) {
    const Rect square{right - 11.5F, top + 68.5F, right - 0.5F, top + 79.5F};
    // The id uses the caption as passed in, not the title from i18n::tr, so it does not change
    // with the displayed text.
    const widgets::Response r =
        widgets::interact(ctx, square, toolkit::memory_id("launch") ^ toolkit::memory_id(caption));
    // A launcher scrolled out of the row's clip keeps its place, but its real response is replaced
    // by one made from the square alone, so the hover and click are dropped.
    const bool visible = widgets::contains(row.clip, Point{(square.left + square.right) / 2, square.top + 1});
    const widgets::Response seen = visible ? r : widgets::Response{square};
    if (seen.hovered) {
      painter.rounded_rect(Rect{square.left - 2, square.top - 2, square.right + 2, square.bottom + 2}, 2, palette.hover,
                           {});
    }
    icons::paint_icon(painter, square, "launcher", palette.text_secondary, palette.accent);
    const std::string hover = i18n::fill(i18n::tr("{group} settings"), {{"group", title}});
    widgets::hover_text(ctx, seen, {hover});
    {
      const widgets::Scope scope(widgets::current_area(), title);
      widgets::record(ctx, "launcher", hover, square, hover);
    }
    if (seen.clicked) run(row.app, launcher, base::Json::object());
  }
  // The usual gap is `before` ahead of the line and 6 after it. With an item spacing of 8 that is
  // 13 + 6 = 19; a tight row uses 4 + 4 = 8 and books the other 11 in `row.saved`.
  const float before = toolkit::default_style(false).spacing.item_spacing.x + 5;
  row.x = right + (row.tight ? kTightGap : before);
  painter.path(std::vector<Point>{{row.x, top + 4}, {row.x, top + 78}}, false, Color{0, 0, 0, 0},
               {1, palette.separator});
  row.x += row.tight ? kTightGap : 6;
  if (row.tight) row.saved += before + 6 - 2 * kTightGap;
}

// Picks the groups of the active tab, decides how far the row must give way, and draws the groups.
// The width given up is added to `row.saved`, from which the scroller rebuilds the width the row
// would have unsqueezed.
void tab_groups(Row& row) {
  const std::string& tab = row.app.ui.tab;
  std::span<const GroupDef> groups = tab_row(tab);
  // An unknown or empty tab falls back to the Home groups, and so does "Equation" when no equation
  // is being edited.
  if (groups.empty() || (tab == "Equation" && !row.app.session.equation_edit)) groups = tab_row("Home");
  // The Home row's groups read the formatting at the caret once per frame.
  std::optional<base::Json> format_state;
  // Comparing the table's address rather than the tab name also recognises Home when it was
  // reached through the fallback above. `row_tab` below is set in the same way.
  if (groups.data() == tab_row("Home").data()) {
    const engine::session::Reply reply = row.app.session.execute("format.state", base::Json::object());
    // A failed command leaves a JSON null here, which differs from other tabs, where frame_values
    // gets a null pointer.
    format_state = reply ? *reply : base::Json(nullptr);
  }
  const std::string_view row_tab = groups.data() == tab_row("Home").data() ? std::string_view("Home") : tab;
  FrameValues values = frame_values(row.app, row_tab, format_state ? &*format_state : nullptr);
  // A row too wide for its window gives way in steps: the Styles gallery gives up whole
  // tiles; when that is not enough, the small controls of every group drop their labels, the
  // groups close up, and the gallery keeps the tiles that this leaves room for. Only what is
  // still too wide after that scrolls.
  const float full = previews::style_gallery_width(6);
  const float gallery_room = row_tab == "Home" ? full - previews::style_gallery_width(1) : 0;
  // Outside Home the gallery has nothing to give, so any squeeze above 0 makes the row compact at
  // once.
  values.compact = row.squeeze > gallery_room;
  row.tight = values.compact;
  if (row_tab == "Home") {
    // Say six tiles take 400 and one takes 100, so the gallery can give 300. A squeeze of 200
    // leaves it 200 wide. A squeeze of 350 turns the row compact; if that frees 120, the gallery
    // gives up the other 230 and keeps 170.
    const float squeeze = values.compact ? std::max(0.0F, row.squeeze - row.compact_room) : row.squeeze;
    values.styles_width = std::max(previews::style_gallery_width(1), full - squeeze);
    // The saving is taken from the width of the tiles that fit, not from the width offered, which
    // may include part of a tile.
    row.gallery_saved = full - previews::style_gallery_width(previews::style_gallery_tiles(values.styles_width));
    row.saved += row.gallery_saved;
  }
  toolkit::Painter& painter = row.ctx.painter();
  for (const GroupDef& group : groups) {
    const GroupContent content =
        row_tab == "Equation" ? equation_group_content(group.caption) : group_content(row_tab, group.caption, values);
    float used = 0;
    // Cleared ahead of each group's contents, so that the sum below counts the labels of this
    // group alone.
    values.unlabelled = 0;
    const GroupContent body = content ? content : GroupContent(empty_content);
    // The wrapper keeps the contents' own width in `used`, since group_frame returns nothing and
    // widens the group to its caption.
    group_frame(row, group.caption, group.launcher, [&](toolkit::Context& c, App& a, Point origin) {
      used = body(c, a, origin);
      return used;
    });
    // What the labels would have added to the group, beyond the room its caption keeps.
    const float minimum =
        group_caption_width(painter, i18n::tr(group.caption)) + (group.launcher.empty() ? 10.0F : 22.0F);
    // With a minimum of 60, contents of 50 and dropped labels of 30, the group would have been 80
    // and is 60, so 20 is saved and not 30.
    row.saved += std::max(minimum, used + values.unlabelled) - std::max(minimum, used);
  }
}

// Fills its rectangle with the panel colour before the glyph, covering the groups beneath. It
// therefore has to be called after the row is drawn.
bool scroll_button(toolkit::Context& ctx, const Rect& rect, std::string_view glyph, std::string_view tooltip,
                   const InterfacePalette& palette) {
  const widgets::Response r = widgets::interact(ctx, rect, kRowScrollId ^ toolkit::memory_id(glyph));
  toolkit::Painter& painter = ctx.painter();
  painter.fill_rect(rect, palette.panel);
  painter.text(Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, Align::Center, Align::Center, glyph,
               18, FontFamily::Proportional, r.hovered ? palette.text : palette.text_muted);
  widgets::hover_text(ctx, r, {std::string(tooltip)});
  widgets::record(ctx, "button", std::string(glyph), rect, std::string(tooltip));
  return r.clicked;
}

// With a limit of 300, a target of 500 gives 300 and -50 gives 0. The limit is negative when the
// row fits its window; it then counts as 0, so the offset is 0 as well.
float clamp_scroll(float target, float max_offset) { return std::min(std::max(max_offset, 0.0F), std::max(target, 0.0F)); }

// Draws the group row shifted by the stored offset, measures it, and stores the offset and widths
// for the next frame. The scroll buttons are drawn last, outside the clip and on top of the
// groups.
void group_row_scroller(App& app, toolkit::Context& ctx, const Rect& visible) {
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  RowScroll state = ctx.memory().get<RowScroll>(kRowScrollId).value_or(RowScroll{});
  painter.push_clip(visible);
  Row row{ctx, app, visible.left - state.offset, visible.top, visible};
  // How much the row overflowed by the last measurement: a natural width of 1200 in a window of
  // 1000 gives 200. In the first frame nothing is stored and the default state is used.
  row.squeeze = std::max(0.0F, state.natural - visible.width());
  row.compact_room = state.compact_room;
  tab_groups(row);
  painter.pop_clip();
  // Taking away the shifted starting point cancels the scroll offset, so scrolling does not change
  // the measured width.
  const float content_width = row.x - (visible.left - state.offset);
  // The next frame fits the row to what this one measured; draw it soon when that changed.
  const float natural = content_width + row.saved;
  // The room won by dropping labels and closing gaps can be measured just while the row is tight.
  // At other times the last known value is kept, ready for the next squeeze. The gallery's share
  // is left out because tab_groups works it out separately.
  const float compact_room = row.tight ? row.saved - row.gallery_saved : state.compact_room;
  // The tolerance of half a unit keeps tiny rounding differences from asking for one repaint after
  // another.
  if (std::abs(natural - state.natural) > 0.5F || std::abs(compact_room - state.compact_room) > 0.5F) {
    ctx.request_repaint();
  }
  // This is the unsqueezed width, with the savings added back. Storing the squeezed width would
  // make the row seem to fit, open up again in the next frame and then overflow once more.
  state.natural = natural;
  state.compact_room = compact_room;
  // The largest useful offset; it is zero or negative when the contents fit.
  const float m = content_width - visible.width();
  // A narrower row after a tab switch or a wider window pulls the offset back in range.
  const float x = clamp_scroll(state.offset, m);
  std::optional<float> target;
  // The offset is tested first, so at the left end the button is neither drawn nor able to take a
  // click. The right button works the same way with the distance still left.
  if (x > 1 && scroll_button(ctx, Rect{visible.left, visible.top, visible.left + kScrollButtonWidth, visible.bottom},
                             "\u2039", i18n::tr("Scroll ribbon left"), palette)) {
    target = x - kScrollStep;
  }
  if (m - x > 1 &&
      scroll_button(ctx, Rect{visible.right - kScrollButtonWidth, visible.top, visible.right, visible.bottom}, "\u203A",
                    i18n::tr("Scroll ribbon right"), palette)) {
    target = x + kScrollStep;
  }
  // The groups have already been drawn with the old offset, so a click shows its effect in the
  // next frame.
  state.offset = target ? clamp_scroll(*target, m) : x;
  ctx.memory().set(kRowScrollId, state);
}

// ---- Controls ----

bool command_enabled(const App& app, std::string_view command) { return app.is_command_enabled(command); }

namespace {

// A title and the shortcut after it: "Redo (Ctrl+Y)".
std::string with_shortcut(std::string_view title, std::string_view shortcut) {
  return shortcut.empty() ? std::string(title) : std::string(title) + " (" + std::string(shortcut) + ")";
}

}  // namespace

// The title line is always there; the other two depend on the input. "Redo", "Ctrl+Y" and "Edit"
// for an unavailable command give "Redo (Ctrl+Y)", "Edit" and the line about availability.
std::vector<std::string> command_tooltip_body(std::string_view label, std::string_view shortcut,
                                              std::string_view location, bool available) {
  std::vector<std::string> lines;
  lines.push_back(with_shortcut(label, shortcut));
  if (!location.empty()) lines.emplace_back(location);
  if (!available) lines.push_back(i18n::tr("Not available right now"));
  return lines;
}

std::vector<std::string> command_tooltip_lines(const App& app, std::string_view label, std::string_view command) {
  const engine::session::CommandSpec* spec = app.session.registry().find(command);
  const std::string location = spec != nullptr ? i18n::tr_path(spec->group) : std::string();
  // The spec's `available` function returns a value when the command cannot run. A command that is
  // not registered, or that has no such function, counts as available in the tooltip.
  const bool available = spec == nullptr || !spec->available || !spec->available(app.session).has_value();
  return command_tooltip_body(label, app.shortcut_text(command), location, available);
}

void command_tooltip(toolkit::Context& ctx, const widgets::Response& response, const App& app, std::string_view label,
                     std::string_view command) {
  // The registry lookup and the text are skipped while the pointer is elsewhere.
  if (response.hovered) widgets::hover_text(ctx, response, command_tooltip_lines(app, label, command));
}

Color half_accent(Color accent) { return icons::linear_multiply(accent, 0.5F); }

// Paints the background, so it must be called before the icon and label. Held wins over selected
// and selected over hovered; a selected button keeps its outline while held.
void paint_button_state(toolkit::Context& ctx, const widgets::Response& response, bool selected,
                        const InterfacePalette& palette) {
  toolkit::Painter& painter = ctx.painter();
  const Rect& r = response.rect;
  const auto outline = [&] {
    painter.rounded_rect(Rect{r.left + 0.5F, r.top + 0.5F, r.right - 0.5F, r.bottom - 0.5F}, 4, Color{0, 0, 0, 0},
                         {1, half_accent(palette.accent)});
  };
  if (response.held) {
    painter.rounded_rect(r, 4, palette.pressed, {});
    if (selected) outline();
  } else if (selected) {
    painter.rounded_rect(r, 4, palette.accent_soft, {});
    outline();
  } else if (response.hovered) {
    painter.rounded_rect(r, 4, palette.hover, {});
  }
}

// Draws a 66-high button with the icon above the label, whose line breaks are kept. The response
// is returned even when the button is disabled, so a caller that acts on `clicked` must check that
// itself.
widgets::Response large_button(toolkit::Context& ctx, App& app, Point at, std::string_view icon, std::string_view label,
                               std::string_view command, base::Json params, bool selected, std::string_view hover) {
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const std::string text = i18n::tr(label);
  const std::vector<std::string> lines = split_lines(text);
  float widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, painter.text_width(line, kTextSize, FontFamily::Proportional));
  // The widest line plus 12, but at least 44: a line of 50 gives 62 and one of 20 gives 44.
  const Rect rect{at.x, at.y, at.x + std::max(widest + 12, 44.0F), at.y + 66};
  // The id comes from the command and the label as passed in, so two buttons that share both also
  // share one id.
  const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id(command) ^ toolkit::memory_id(label));
  // Tooltips and key tips need a single line, so "Page\nBreak" becomes "Page Break" unless the
  // caller gives a hover text.
  const std::string flat = hover.empty() ? one_line(text) : i18n::tr(hover);
  keytips::register_control(app, rect, command, flat);
  const bool enabled = command_enabled(app, command);
  paint_button_state(ctx, r, selected, palette);
  const float cx = (rect.left + rect.right) / 2;
  icons::paint_icon(painter, Rect{cx - 16, rect.top + 4, cx + 16, rect.top + 36}, icon,
                    enabled ? palette.icon : palette.text_disabled, enabled ? palette.accent : palette.text_disabled);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines are 13 apart from 43 down: the first starts at 43 and the second at 56, which leaves
    // 10 below it in the button.
    painter.text(Point{cx, rect.top + 43 + 13 * static_cast<float>(i)}, Align::Center, Align::Min, lines[i], kTextSize,
                 FontFamily::Proportional, enabled ? palette.text : palette.text_disabled);
  }
  command_tooltip(ctx, r, app, flat, command);
  widgets::record(ctx, "button", text, rect, without_shortcut(command_tooltip_lines(app, flat, command)), enabled,
                  selected);
  // The click is honoured just when the command is enabled. The parameters are moved away here, so
  // nothing after this line may use them.
  if (r.clicked && enabled) run(app, command, std::move(params));
  return r;
}

// Draws a 22-high button with the label beside the icon, or the icon alone when `label` is empty.
// `tooltip_label` must be given in both cases, as it feeds the id, the key tip and the tooltip.
widgets::Response small_button(toolkit::Context& ctx, App& app, Point at, std::string_view icon,
                               std::optional<std::string_view> label, std::string_view tooltip_label,
                               std::string_view command, base::Json params, bool selected) {
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const std::optional<std::string> text = label ? std::optional(i18n::tr(*label)) : std::nullopt;
  const std::string tip = i18n::tr(tooltip_label);
  // The 30 covers the 24 ahead of the text and 6 after it, so a label of 40 makes the button 70
  // wide.
  const float width = text ? painter.text_width(*text, kTextSize, FontFamily::Proportional) + 30 : 24.0F;
  const Rect rect{at.x, at.y, at.x + width, at.y + 22};
  const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id(command) ^ toolkit::memory_id(tooltip_label));
  keytips::register_control(app, rect, command, tip);
  const bool enabled = command_enabled(app, command);
  paint_button_state(ctx, r, selected, palette);
  const float cy = (rect.top + rect.bottom) / 2;
  icons::paint_icon(painter, Rect{rect.left + 3.5F, cy - 8.5F, rect.left + 20.5F, cy + 8.5F}, icon,
                    enabled ? palette.icon : palette.text_disabled, enabled ? palette.accent : palette.text_disabled);
  if (text) {
    painter.text(Point{rect.left + 24, cy}, Align::Min, Align::Center, *text, kTextSize, FontFamily::Proportional,
                 enabled ? palette.text : palette.text_disabled);
  }
  command_tooltip(ctx, r, app, tip, command);
  // An icon-only button is recorded under its tooltip label, so it still has a name.
  widgets::record(ctx, "button", text.value_or(tip), rect, without_shortcut(command_tooltip_lines(app, tip, command)),
                  enabled, selected);
  if (r.clicked && enabled) run(app, command, std::move(params));
  return r;
}

// Measures the label exactly as given, so the caller has to pass the text it will draw. A one-line
// label of 30 needs 52 × 66 when large and 70 × 22 when small; without a label the sizes are 44 ×
// 66 and 34 × 22.
Point dropdown_size(toolkit::Painter& painter, std::optional<std::string_view> label, bool large) {
  if (large) {
    float widest = 0;
    if (label) {
      for (const std::string& line : split_lines(*label)) {
        widest = std::max(widest, painter.text_width(line, kTextSize, FontFamily::Proportional));
      }
    }
    return Point{std::max(widest + 22, 44.0F), 66};
  }
  return Point{label ? painter.text_width(*label, kTextSize, FontFamily::Proportional) + 40 : 34.0F, 22};
}

// Draws a button that opens a popup instead of running a command. There is no disabled state here.
// With `translate` off, the label is shown just as passed, while the hover text goes through
// i18n::tr either way.
widgets::Response dropdown_button(toolkit::Context& ctx, App& app, Point at, std::string_view icon,
                                  std::optional<std::string_view> label, std::string_view hover_text, bool large,
                                  MenuBody content, bool translate, std::string_view shortcut) {
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const std::optional<std::string> text =
      !label ? std::nullopt : std::optional(translate ? i18n::tr(*label) : std::string(*label));
  const std::string hover = with_shortcut(i18n::tr(hover_text), shortcut);
  const Point size = dropdown_size(painter, text, large);
  const Rect rect{at.x, at.y, at.x + size.x, at.y + size.y};
  // The same id serves the button and its popup. The label is not part of it, so a label that
  // changes between frames does not lose the open popup.
  const std::uint64_t id = toolkit::memory_id("menu") ^ toolkit::memory_id(hover_text) ^ toolkit::memory_id(icon);
  const widgets::Response r = widgets::interact(ctx, rect, id);
  // Found by its hover text, or by its label where that names the entry ("Table").
  keytips::register_control(app, rect, "menu", hover, text.value_or(""));
  const bool open = widgets::popup_open(ctx, id);
  if (r.held) painter.rounded_rect(rect, 4, palette.pressed, {});
  else if (open) painter.rounded_rect(rect, 4, palette.accent_soft, {});
  else if (r.hovered) painter.rounded_rect(rect, 4, palette.hover, {});
  std::string shown;
  if (large) {
    const float cx = (rect.left + rect.right) / 2;
    icons::paint_icon(painter, Rect{cx - 16, rect.top + 4, cx + 16, rect.top + 36}, icon, palette.icon, palette.accent);
    std::vector<std::string> lines = text ? split_lines(*text) : std::vector<std::string>{""};
    // The read-out has the label as given; the arrow is only drawn.
    shown = text.value_or(hover);
    // Added after `shown` was taken, so the arrow stays out of the recorded text. The width was
    // measured before it too; the large size allows 22 beyond the widest line.
    lines.back() += " \u25BE";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      painter.text(Point{cx, rect.top + 43 + 13 * static_cast<float>(i)}, Align::Center, Align::Min, lines[i], kTextSize,
                   FontFamily::Proportional, palette.text);
    }
  } else {
    const float cy = (rect.top + rect.bottom) / 2;
    icons::paint_icon(painter, Rect{rect.left + 3.5F, cy - 8.5F, rect.left + 20.5F, cy + 8.5F}, icon, palette.icon,
                      palette.accent);
    if (text) {
      painter.text(Point{rect.left + 24, cy}, Align::Min, Align::Center, *text, kTextSize, FontFamily::Proportional,
                   palette.text);
    }
    icons::paint_icon(painter, Rect{rect.right - 10.5F, cy - 4.5F, rect.right - 1.5F, cy + 4.5F}, "dropdown",
                      palette.icon, palette.accent);
    shown = text.value_or(hover);
  }
  widgets::hover_text(ctx, r, {hover});
  widgets::record(ctx, "dropdown", shown, rect, hover, true, open);
  // `open` was read earlier, so in the frame of the click the background and the recorded state
  // are still the old ones.
  if (r.clicked) widgets::toggle_popup(ctx, id);
  // The popup body owns the moved menu content but holds `app` by reference, so `app` must live as
  // long as the body can be called.
  widgets::show_popup(ctx, id, rect, text.value_or(hover),
                      [&app, body = std::move(content)](toolkit::Context& c, Point origin) { return body(c, app, origin); });
  return r;
}

// Two halves side by side, 24 and 11 wide: the main one runs the command and the arrow opens the
// popup. The pair is returned in that order.
std::pair<widgets::Response, widgets::Response> split_colour_button(toolkit::Context& ctx, App& app, Point at,
                                                                    std::string_view icon, std::string_view label,
                                                                    std::string_view command, base::Json params,
                                                                    bool selected, std::optional<Color> bar,
                                                                    MenuBody content, std::string_view place) {
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const std::string text = i18n::tr(label);
  const Rect main{at.x, at.y, at.x + 24, at.y + 22};
  const Rect arrow{main.right, at.y, main.right + 11, at.y + 22};
  // The main half's id is also the popup's id, and the arrow gets one of its own. `place` keeps
  // apart two buttons with the same command and label, which would otherwise share a popup.
  const std::uint64_t id =
      toolkit::memory_id(command) ^ toolkit::memory_id(label) ^ (place.empty() ? 0 : toolkit::memory_id(place));
  const widgets::Response m = widgets::interact(ctx, main, id);
  const widgets::Response a = widgets::interact(ctx, arrow, id ^ toolkit::memory_id("arrow"));
  keytips::register_control(app, main, command, text);
  const bool enabled = command_enabled(app, command);
  paint_button_state(ctx, m, selected, palette);
  const float cx = (main.left + main.right) / 2;
  const float cy = (main.top + main.bottom) / 2;
  icons::paint_icon(painter, Rect{cx - 8.5F, cy - 8.5F, cx + 8.5F, cy + 8.5F}, icon,
                    enabled ? palette.icon : palette.text_disabled, enabled ? palette.accent : palette.text_disabled);
  // The bar is 16 wide and 3 high. It is painted after the icon and so covers the icon's lower
  // edge where they overlap.
  if (bar) painter.fill_rect(Rect{main.left + 4, main.bottom - 5, main.right - 4, main.bottom - 2}, *bar);
  const bool open = widgets::popup_open(ctx, id);
  if (a.held) painter.rounded_rect(arrow, 4, palette.pressed, {});
  else if (open) painter.rounded_rect(arrow, 4, palette.accent_soft, {});
  else if (a.hovered) painter.rounded_rect(arrow, 4, palette.hover, {});
  const float ax = (arrow.left + arrow.right) / 2;
  icons::paint_icon(painter, Rect{ax - 5, cy - 5, ax + 5, cy + 5}, "dropdown", palette.icon, palette.accent);
  command_tooltip(ctx, m, app, text, command);
  command_tooltip(ctx, a, app, text, command);
  const std::string hover = without_shortcut(command_tooltip_lines(app, text, command));
  widgets::record(ctx, "split", text, main, hover, enabled, selected);
  widgets::record(ctx, "arrow", text, arrow, hover, true, open);
  if (m.clicked && enabled) run(app, command, std::move(params));
  // The arrow does not test `enabled`, so the popup can be opened while the main half's command is
  // disabled.
  if (a.clicked) widgets::toggle_popup(ctx, id);
  widgets::show_popup(ctx, id, arrow, text,
                      [&app, body = std::move(content)](toolkit::Context& c, Point origin) { return body(c, app, origin); });
  return {m, a};
}

// Draws one menu row and returns its height, which the caller adds to place the next. The label is
// used as passed; menu_check_command and context_menu_command put theirs through i18n::tr first.
float menu_command(toolkit::Context& ctx, App& app, Point at, std::string_view label, std::string_view command,
                   base::Json params) {
  const bool enabled = command_enabled(app, command);
  const std::string shortcut = app.shortcut_text(command);
  // Label, shortcut and 36 of padding, but at least 200: 100 + 50 + 36 = 186 becomes 200, while
  // 150 + 50 + 36 = 236 stays.
  const float width = std::max(200.0F, ctx.painter().text_width(label, 12.5F, FontFamily::Proportional) +
                                           ctx.painter().text_width(shortcut, 12.5F, FontFamily::Proportional) + 36);
  if (widgets::menu_entry(ctx, at, width, label, shortcut, enabled, false)) {
    // The command runs before the menu closes, and the menu closes even if the command fails,
    // because run drops the result.
    run(app, command, std::move(params));
    widgets::close_innermost(ctx);
  }
  return 22;
}

// Like menu_command but with a fixed width of 200, no shortcut and a tick. The `checked` state is
// the caller's to supply; choosing the row runs the command and does not change the state here.
float menu_check_command(toolkit::Context& ctx, App& app, Point at, std::string_view label, bool checked,
                         std::string_view command, base::Json params) {
  const bool enabled = command_enabled(app, command);
  const InterfacePalette palette = interface_palette(ctx);
  // The row starts where its neighbours do; the mark leads its label inside it, painted
  // transparent when off, so every label starts at the same x.
  const std::string text = i18n::tr(label);
  // Measured with the trailing space, so the room kept for the mark includes the gap before the
  // label.
  const float mark = ctx.painter().text_width("\u2713 ", 12.5F, FontFamily::Proportional);
  const bool chosen = widgets::menu_entry(ctx, at, 200, text, "", enabled, checked, mark);
  ctx.painter().text(Point{at.x + 6, at.y + 11}, Align::Min, Align::Center, "\u2713", 12.5F, FontFamily::Proportional,
                     checked ? palette.text : Color{0, 0, 0, 0});
  if (chosen) {
    run(app, command, std::move(params));
    widgets::close_innermost(ctx);
  }
  return 22;
}

// 1.5 with "pt" gives "1.5 pt", with the unit passed through i18n::tr, and an empty unit adds no
// space. to_chars ignores the locale, so the decimal sign is a point.
std::string number_label(double value, std::string_view unit) {
  char buffer[64];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);  // the shortest form
  // The shortest form of a double takes far fewer than 64 characters, so the conversion cannot run
  // out of room. It writes no terminating zero, so the end pointer has to be used.
  std::string text(buffer, r.ptr);
  if (!unit.empty()) text += " " + i18n::tr(unit);
  return text;
}

}  // namespace ui::ribbon

namespace ui::canvas {
// The context menu's counterpart of menu_command. The width has no lower limit, so texts of 100
// and 50 give 186 here where menu_command would give 200. The result of the command is ignored and
// the menu closes either way.
float context_menu_command(toolkit::Context& ctx, App& app, toolkit::Point at, std::string_view label,
                           std::string_view command, base::Json params) {
  const std::string text = i18n::tr(label);
  const std::string shortcut = app.shortcut_text(command);
  const float width = ctx.painter().text_width(text, 12.5F, toolkit::FontFamily::Proportional) +
                      ctx.painter().text_width(shortcut, 12.5F, toolkit::FontFamily::Proportional) + 36;
  if (widgets::menu_entry(ctx, at, width, text, shortcut, app.is_command_enabled(command), false)) {
    (void)app.run_command(command, std::move(params));
    widgets::close_innermost(ctx);
  }
  return 22;
}
}  // namespace ui::canvas
