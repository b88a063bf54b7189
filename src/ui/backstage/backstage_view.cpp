// The file view's frame, navigation column and pages: Home, New, Open, Info, Export and
// Options. The Print page is the print preview's own drawing.
#include <algorithm>
#include <cmath>

#include "commands/command_kit.h"
#include "engine/session.h"
#include "engine/session_layout.h"
#include "layout/engine_adapter.h"
#include "layout/result.h"
#include "render/page.h"
#include "ui/backstage/backstage.h"
#include "ui/backstage/backstage_controls.h"
#include "ui/backstage/print_preview.h"
#include "ui/backstage/sidebar_art.h"
#include "ui/backstage/template_gallery.h"
#include "ui/dialogs/credits.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/previews.h"
#include "ui/shell/app.h"
#include "ui/shell/file_dialogs.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::backstage {
namespace {

using base::Json;

// Shared by draw_nav, which sizes the column's rectangle with it, and by draw_nav_column, which
// sizes the click areas of the rows. Both have to use the same value, or rows would stop short of
// the column's edge or reach into the page.
constexpr float kColumnWidth = 200;
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kFrostLabel{0xF0, 0xF5, 0xFA, 0xFF};
constexpr Color kFrostAccent{0x99, 0xD7, 0xFF, 0xFF};
constexpr Color kClassicColumn{0x3B, 0x5B, 0xDB, 0xFF};
// Column fill for the Frost themes. draw_nav picks this one or the night one from palette.dark,
// not from the stored theme choice.
constexpr Color kFrostDayColumn{0x17, 0x2F, 0x48, 0xFF};
constexpr Color kFrostNightColumn{0x0E, 0x1C, 0x2C, 0xFF};

// A navigation entry: id, label, Frost icon.
struct NavEntry {
  // Doubles as the value stored in app.ui.backstage_page when the entry is clicked, so it has to
  // match the names draw_nav compares against. "save" and "saveAs" are the exceptions:
  // draw_nav_column handles them itself and never stores them.
  std::string_view id;
  // English text that serves as the translation key; it goes through i18n::tr on each draw.
  std::string_view label;
  // Painted only in the Frost look. The classic column shows text alone and starts it at 22
  // instead of 50.
  std::string_view icon;
};
// Table order is the order on screen, from top to bottom.
constexpr std::array<NavEntry, 9> kNavEntries = {{
    {"home", "Home", "navHome"},
    {"new", "New", "navNew"},
    {"open", "Open", "navOpen"},
    {"info", "Info", "info"},
    {"save", "Save", "save"},
    {"saveAs", "Save As", "navSaveAs"},
    {"print", "Print", "navPrint"},
    {"export", "Export", "navExport"},
    {"options", "Options", "navOptions"},
}};

// With no stored choice the optional is empty and equals neither value, so the classic look is
// used.
bool frost_chosen(toolkit::Context& ctx) {
  const std::optional<theme::ThemeChoice> choice = ui_memory::theme_choice(ctx);
  return choice == theme::ThemeChoice::FrostDay || choice == theme::ThemeChoice::FrostNight;
}

// Element 0 of the stored pair is the transparency flag. When nothing has been stored yet the
// answer is false, meaning full decoration.
bool reduce_transparency(toolkit::Context& ctx) {
  const std::optional<std::array<bool, 2>> flags = ui_memory::crystal_preferences(ctx);
  return flags && (*flags)[0];
}

// Only flags are changed here; the caller goes on running. draw_nav tests the same backstage flag
// right after the column is drawn and skips the page, while a card or a recent file that closes
// the view lets the current frame finish drawing.
void close_view(App& app) {
  app.ui.backstage = false;
  app.canvas.canvas_focus_request = true;
}

// ---- Scrolling ----

// A vertical scroll area: the offset kept under `id`, moved by the wheel while the pointer is
// over `area` and kept within the content's height.
class Scroller {
 public:
  // Opens the area: restores the offset, applies this frame's wheel events and pushes the clip.
  // Content is then drawn from top() downwards, and finish() must follow on every path, since it
  // pops the clip and stores the offset.
  Scroller(toolkit::Context& ctx, const Rect& area, std::string_view id)
      : ctx_(ctx), area_(area), id_(toolkit::memory_id(id)) {
    offset_ = ui_memory::get_number(ctx, id_).value_or(0);
    // One id is shared by every Scroller, so the last known pointer position carries over between
    // areas and frames. A wheel event often arrives in a frame without a pointer move, and would
    // otherwise have no position to test.
    const std::uint64_t pointer_id = toolkit::memory_id("backstage_pointer");
    std::optional<Point> pointer = ctx.memory().get<Point>(pointer_id);
    // Events are taken in order, so each wheel event is tested against where the pointer was at
    // that moment, not where it ended up at the end of the frame.
    for (const toolkit::Event& e : ctx.input().events) {
      if (const auto* moved = std::get_if<toolkit::event::PointerMoved>(&e)) pointer = moved->pos;
      if (const auto* wheel = std::get_if<toolkit::event::Wheel>(&e)) {
        // A wheel event counts only with a known pointer inside the area. A delta that is infinite
        // or not a number is dropped, so it can't get into the stored offset.
        if (!pointer || !widgets::contains(area, *pointer) || !std::isfinite(wheel->delta.y)) continue;
        // Converts the delta to points: point units pass unchanged, a line is 40, and the
        // remaining unit moves by one full area height. A delta of -2 lines gives offset_ -= -80,
        // so the content moves up by 80.
        const float step = wheel->unit == toolkit::event::WheelUnit::Point  ? 1
                           : wheel->unit == toolkit::event::WheelUnit::Line ? 40
                                                                             : area.height();
        offset_ -= wheel->delta.y * step;
      }
    }
    if (pointer) ctx.memory().set(pointer_id, *pointer);
    // Only the lower bound can be applied here, because the content's height isn't known until it
    // has been drawn. finish() applies the upper one.
    offset_ = std::max(0.0F, offset_);
    ctx.painter().push_clip(area);
  }
  // A copy would hold the same clip and id, and finishing both would pop the clip twice and store
  // the offset twice.
  Scroller(const Scroller&) = delete;
  Scroller& operator=(const Scroller&) = delete;
  // Where the content's first line goes. It lies above the area's own top once the user has
  // scrolled down.
  float top() const { return area_.top - offset_; }
  // Ends the area with the content's bottom edge as drawn.
  void finish(float content_bottom) {
    ctx_.painter().pop_clip();
    // Must be worked out before offset_ is clamped, because the content was drawn with the old
    // offset and top() depends on it. With an area 600 high and content 900 high, the offset is
    // held to 0 to 300; content shorter than the area forces it to 0.
    const float height = content_bottom - top();
    offset_ = std::clamp(offset_, 0.0F, std::max(0.0F, height - area_.height()));
    ui_memory::set_number(ctx_, id_, offset_);
  }

 private:
  toolkit::Context& ctx_;
  Rect area_;
  std::uint64_t id_;
  float offset_ = 0;
};

// ---- Navigation column ----

void draw_nav_column(App& app, toolkit::Context& ctx, const Rect& column) {
  // These two preferences choose between the looks. The painted background and the hairline depend
  // on both, while labels, icons and row highlights depend on the Frost choice alone.
  const bool frost = frost_chosen(ctx);
  const bool reduce = reduce_transparency(ctx);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  (void)sidebar_art::paint(ctx, column, frost, reduce);
  const Rect content{column.left, column.top + 12, column.right, column.bottom - 12};
  if (frost && !reduce) {
    painter.fill_rect(Rect{content.left + 8, content.top + 1, content.right - 8, content.top + 2}, palette.border);
  }

  // The back button; Escape does the same unless a dialog takes it.
  const Rect back{content.left, content.top, content.left + kColumnWidth, content.top + 40};
  const widgets::Response back_r = widgets::interact(ctx, back, toolkit::memory_id("backstage.back"));
  const float cy = (back.top + back.bottom) / 2;
  icons::paint_icon(painter, Rect{back.left + 17, cy - 9, back.left + 35, cy + 9}, "chevronLeft", kWhite, kWhite);
  widgets::record(ctx, "button", i18n::tr("Back"), back);
  // The dialog test comes first, so while a dialog is open the Escape key isn't even queried here
  // and is left for the dialog.
  const bool escape = !app.dialog && ui_input::escape_pressed(ctx);

  const Color label_colour = frost ? kFrostLabel : kWhite;
  // Rows are 38 high with a gap of 3, so each starts 41 below the one before. With the column's
  // top at 0 the back button spans 12 to 52, the first entry starts at 58 and the ninth ends at
  // 424.
  float y = back.bottom + 6;
  // The click is only remembered inside the loop and acted on afterwards, so all the rows of a
  // frame are drawn against the same current page. The view points into the constant table and
  // stays valid.
  std::optional<std::string_view> clicked;
  for (const NavEntry& entry : kNavEntries) {
    const Rect r{content.left, y, content.left + kColumnWidth, y + 38};
    // Combining a fixed prefix with the entry's id keeps these rows apart from other widgets built
    // from the same word, such as a template card with an equal id.
    const widgets::Response response = widgets::interact(ctx, r, toolkit::memory_id("backstage.nav") ^ toolkit::memory_id(entry.id));
    // Save and Save As run commands and have no page: a stored "save" highlights nothing.
    const bool selected = app.ui.backstage_page == entry.id &&
                          std::find(kPages.begin(), kPages.end(), entry.id) != kPages.end();
    // The Frost highlight is a rounded box set in from the row, while the classic one fills the
    // whole row. The clickable area is the full row in both cases.
    const Rect inset{r.left + 8, r.top + 2, r.right - 8, r.bottom - 2};
    if (selected) {
      if (frost) {
        painter.rounded_rect(inset, 7, Color{0x27, 0x4B, 0x6B, 0xFF}, toolkit::Stroke{1, kFrostAccent});
        painter.fill_rect(Rect{r.left + 9, r.top + 10, r.left + 11, r.bottom - 10}, kFrostAccent);
      } else {
        painter.fill_rect(r, Color{46, 46, 46, 46});
      }
    } else if (response.hovered) {
      if (frost) {
        painter.rounded_rect(inset, 7, Color{0x1F, 0x3C, 0x56, 0xFF}, {});
      } else {
        painter.fill_rect(r, Color{26, 26, 26, 26});
      }
    }
    const float mid = (r.top + r.bottom) / 2;
    if (frost) icons::paint_icon(painter, Rect{r.left + 18, mid - 10, r.left + 38, mid + 10}, entry.icon, kFrostLabel, kFrostAccent);
    const std::string shown = i18n::tr(entry.label);
    painter.text(Point{r.left + (frost ? 50.0F : 22.0F), mid}, Align::Min, Align::Center, shown, 14,
                 selected ? FontFamily::Semibold : FontFamily::Medium, label_colour);
    // Records the translated label, the row's rectangle and whether it is selected, next to the
    // drawing, so the recorded entry matches what was painted this frame.
    widgets::record(ctx, "navEntry", shown, r, "", true, selected);
    if (response.clicked) clicked = entry.id;
    y = r.bottom + 3;
  }

  // Placed from the bottom of the column, independent of where the entries above it end.
  draw_about_entry(ctx, Point{content.left, content.bottom - 32}, frost, kFrostLabel, kFrostAccent, app);

  // Leaving wins over a navigation click from the same frame: the return drops `clicked` without
  // running it.
  if (back_r.clicked || escape) {
    close_view(app);
    return;
  }
  if (!clicked) return;
  // These two act on the document and leave backstage_page alone, so the page that was open stays
  // selected. Other ids become the current page, and since draw_nav reads the page name after this
  // call, the new page appears in the same frame.
  if (*clicked == "save") {
    (void)app.run_command("file.save", Json::object());
  } else if (*clicked == "saveAs") {
    file_dialogs::save_as(app);
  } else {
    app.ui.backstage_page = std::string(*clicked);
  }
}

// ---- Shared pieces ----

Color secondary_text(const theme::InterfacePalette& palette) { return palette.text_secondary; }

// A built-in card's picture: made once per template and pixel density; none while the scratch
// layout has no page.
std::optional<toolkit::TextureHandle> builtin_thumbnail(const App& app, toolkit::Context& ctx, std::string_view id) {
  // The pixel density is part of the key, so moving the window to a screen with another density
  // makes a new, sharp picture instead of stretching the kept one.
  const float scale = ctx.pixels_per_point();
  const std::string key = thumbnail_key(id, scale);
  const std::uint64_t memory = toolkit::memory_id(key);
  // Later frames end here. Everything below builds, lays out and renders a whole document, which
  // is far too slow to repeat on each draw.
  if (std::optional<toolkit::TextureHandle> kept = ctx.memory().get<toolkit::TextureHandle>(memory)) return kept;
  // The template is opened in a throwaway session that shares the app's services but has its own
  // document, so the user's document and its undo history aren't touched.
  engine::session::Session scratch(doc::Document::create(), app.session.services());
  (void)scratch.execute("file.new", Json{{"template", std::string(id)}});
  const engine::session::SharedLayout laid = layout::layout_once(scratch.doc);
  // Nothing is stored in this case, so the next frame tries again. builtin_card meanwhile shows
  // just the white card with its border.
  if (!laid || laid->pages.empty()) return std::nullopt;
  const layout::PageLayout& page = laid->pages.front();
  // Gives the bitmap's size in pixels and the matching scale from page units, so the page drawn
  // with that scale fills the bitmap.
  const template_gallery::PreviewSize size = template_gallery::preview_size(page.width, page.height, scale);
  const auto k = static_cast<float>(size.scale);
  render::PagePixmap pixmap =
      render::render_page(scratch.doc, page, size.width, size.height, render::Transform::scale(k, k), preview_paint_options());
  // Has to run before the pixels are moved into the image below, since the pixmap's data is given
  // away there.
  previews::unpremultiply(pixmap.data);
  toolkit::TextureHandle texture = ctx.load_texture(key, toolkit::Image{pixmap.width, pixmap.height, std::move(pixmap.data)});
  ctx.memory().set(memory, texture);
  return texture;
}

// Draws one card at `at` and returns its full height including the caption, which card_rows needs
// to place the next row. A caption that wraps to a second line makes the card taller.
float builtin_card(App& app, toolkit::Context& ctx, Point at, float width, const BuiltinTemplate& entry) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  // Keeps a portrait page shape of 150 to 194 at any width: a card 300 wide gets a picture 388
  // high.
  const Rect picture{at.x, at.y, at.x + width, at.y + width * 194 / 150};
  const widgets::Response response =
      widgets::interact(ctx, picture, toolkit::memory_id("backstage.card") ^ toolkit::memory_id(entry.id));
  painter.rounded_rect(picture, 2, kWhite,
                       response.hovered ? toolkit::Stroke{2, palette.accent} : toolkit::Stroke{1, palette.border});
  if (std::optional<toolkit::TextureHandle> thumbnail = builtin_thumbnail(app, ctx, entry.id)) {
    // Set in by 1 on each side so that the picture doesn't cover the border, which is drawn first
    // and also shows the hover state.
    painter.image(*thumbnail, Rect{picture.left + 1, picture.top + 1, picture.right - 1, picture.bottom - 1});
  }
  const std::string shown = i18n::tr(entry.label);
  widgets::record(ctx, "templateCard", shown, picture);
  Flow caption{ctx, at.x, at.x + width, picture.bottom + 4};
  label(caption, shown, 12.5F, palette.text);
  // The command runs in the middle of drawing, and the view is closed whatever the command
  // replies. The height is still returned so the caller can finish its row.
  if (response.clicked) {
    (void)app.run_command("file.new", Json{{"template", std::string(entry.id)}});
    close_view(app);
  }
  return caption.y - at.y;
}

void draw_recent(App& app, Flow& flow) {
  const theme::InterfacePalette palette = theme::interface_palette(flow.ctx);
  toolkit::Painter& painter = flow.ctx.painter();
  heading(flow, i18n::tr("Recent"), 16, FontFamily::Semibold);
  flow.space(6);
  const std::vector<std::string> recent = app.ui.recent;  // a command below may change the list
  if (recent.empty()) {
    label(flow, i18n::tr("Documents you open will show up here."), 12.5F, secondary_text(palette));
    return;
  }
  // The chosen path is kept until the loop ends, so the command runs once, after all rows are
  // drawn, even though it may change app.ui.recent.
  std::optional<std::string> open;
  for (const std::string& path : recent) {
    // Rows fill the available width up to 700, so on a wide window the hover box doesn't stretch
    // across the whole page.
    const Rect row{flow.left, flow.y, flow.left + std::min(700.0F, flow.width()), flow.y + 40};
    const widgets::Response response =
        widgets::interact(flow.ctx, row, toolkit::memory_id("backstage.recent") ^ toolkit::memory_id(path));
    if (response.hovered) painter.rounded_rect(row, 4, palette.hover, {});
    const float mid = (row.top + row.bottom) / 2;
    icons::paint_icon(painter, Rect{row.left + 7, mid - 11, row.left + 29, mid + 11}, "printLayout", palette.icon, palette.accent);
    const std::filesystem::path p(path);
    // A path that ends in a separator, such as "/docs/", has no file name; the whole path is shown
    // then rather than an empty title.
    const std::string name = p.has_filename() ? p.filename().string() : path;
    painter.text(Point{row.left + 40, row.top + 13}, Align::Min, Align::Center, name, 13, FontFamily::Medium, palette.text);
    painter.text(Point{row.left + 40, row.top + 29}, Align::Min, Align::Center, path, 11, FontFamily::Proportional,
                 secondary_text(palette));
    widgets::record(flow.ctx, "recentDocument", name, row, path);
    if (response.clicked) open = path;
    flow.y = row.bottom + 3;
  }
  if (open) {
    (void)app.run_command("file.open", Json{{"path", *open}});
    close_view(app);
  }
}

// ---- Pages ----

void page_heading(Flow& flow, std::string_view english) {
  // Takes the English text and translates it here, so callers must pass the key and not text that
  // is already translated.
  heading(flow, i18n::tr(english), 26, FontFamily::Semibold);
  flow.space(16);
}

void draw_home(App& app, Flow& flow) {
  const theme::InterfacePalette palette = theme::interface_palette(flow.ctx);
  page_heading(flow, greeting_for(commands::now_iso8601()));
  // The grid is laid out only for a finite, positive width, because card_rows derives its column
  // count and card width from it.
  if (std::isfinite(flow.width()) && flow.width() > 0) {
    card_rows(flow, 4, [&](std::size_t i, Point at, float width) {
      return builtin_card(app, flow.ctx, at, width, kBuiltinTemplates[i]);
    });
  }
  // card_rows already leaves kCardGap below its last row. Subtracting it here makes the visible
  // distance to the link exactly 8.
  flow.space(8 - kCardGap);
  // The arrow is part of the translation key, written as UTF-8 bytes. Changing it means changing
  // the key in the translations as well.
  const std::string more = i18n::tr("More templates \xE2\x86\x92");
  const float width = flow.ctx.painter().text_width(more, 13.5F, FontFamily::Medium);
  const Rect link{flow.left, flow.y, flow.left + width, flow.y + 20};
  const widgets::Response response = widgets::interact(flow.ctx, link, toolkit::memory_id("backstage.moreTemplates"));
  flow.ctx.painter().text(Point{link.left, (link.top + link.bottom) / 2}, Align::Min, Align::Center, more, 13.5F,
                          FontFamily::Medium, palette.accent);
  if (response.hovered) flow.ctx.set_cursor(toolkit::Cursor::Hand);
  widgets::record(flow.ctx, "link", more, link);
  // Takes effect on the next frame; the rest of the Home page is still drawn in this one.
  if (response.clicked) app.ui.backstage_page = "new";
  flow.y = link.bottom + 24;
  draw_recent(app, flow);
}

void draw_open(App& app, Flow& flow) {
  page_heading(flow, "Open");
  // The ellipsis is added after translation, so the key is the bare "Edit Template". The Browse
  // label below is different: there the ellipsis belongs to the key.
  const std::string edit = i18n::tr("Edit Template") + "\xE2\x80\xA6";
  toolkit::Painter& painter = flow.ctx.painter();
  const Rect edit_rect{flow.left, flow.y, flow.left + button_width(painter, edit, 12.5F, FontFamily::Proportional), flow.y + 26};
  if (button(flow.ctx, edit_rect, edit, 12.5F, FontFamily::Proportional).clicked) {
    (void)app.run_command("file.editTemplate", Json::object());
  }
  flow.y = edit_rect.bottom + 6;
  const std::string browse = i18n::tr("Browse\xE2\x80\xA6");
  const Rect browse_rect{flow.left, flow.y, flow.left + button_width(painter, browse, 14, FontFamily::Medium), flow.y + 30};
  if (button(flow.ctx, browse_rect, browse, 14, FontFamily::Medium).clicked) {
    (void)app.run_command("ui.openFileDialog", Json::object());
  }
  flow.y = browse_rect.bottom + 18;
  draw_recent(app, flow);
}

void draw_export(App& app, Flow& flow) {
  const theme::InterfacePalette palette = theme::interface_palette(flow.ctx);
  page_heading(flow, "Export");
  label(flow, i18n::tr("Save a copy in another format. Printing goes through a PDF you can print from any viewer."),
        12.5F, palette.text);
  flow.space(12);
  // The list is built from the codecs the session's services hold, so the buttons follow what is
  // registered there instead of a fixed list.
  for (const ExportFormat& format : export_formats(*app.session.services().codecs)) {
    const std::string shown = i18n::tr(format.label);
    const float width = button_width(flow.ctx.painter(), shown, 13.5F, FontFamily::Medium, 320);
    const Rect r{flow.left, flow.y, flow.left + width, flow.y + 34};
    if (button(flow.ctx, r, shown, 13.5F, FontFamily::Medium).clicked) file_dialogs::export_as(app, format.extension);
    flow.y = r.bottom + 4;
  }
}

}  // namespace

// Lays out `count` cards in rows, calling `card` with the index, the position and the width, and
// returns the y below the last row, which it also leaves in flow.y. With 3 columns, 7 cards give
// rows of 3, 3 and 1. The grid needs at least one column, since the outer loop advances by that
// number.
float card_rows(Flow& flow, std::size_t count, const std::function<float(std::size_t, Point, float)>& card) {
  const CardGrid grid = card_grid_for(flow.width());
  for (std::size_t first = 0; first < count; first += grid.columns) {
    float row_height = 0;
    for (std::size_t i = first; i < std::min(count, first + grid.columns); ++i) {
      const float x = flow.left + static_cast<float>(i - first) * (grid.card_width + kCardGap);
      // The tallest card sets the row's height, so a long caption pushes the next row down instead
      // of running into it.
      row_height = std::max(row_height, card(i, Point{x, flow.y}, grid.card_width));
    }
    flow.y += row_height + kCardGap;
  }
  return flow.y;
}

// ---- Info page ----

const base::Json& file_info(App& app) {
  const auto key = std::pair{app.session.doc_generation, app.session.revision};
  if (!app.info_reply || app.info_reply->first != key) {
    const engine::session::Reply reply = app.session.execute("file.info", Json::object());
    // A failed command is kept as a JSON null under the same key, so it isn't repeated on every
    // frame. Callers must check is_object() before looking up a field.
    app.info_reply = std::pair{key, reply ? *reply : Json(nullptr)};
  }
  return app.info_reply->second;
}

// Draws the five property fields, edits `values` in place and reports which field changed, has
// focus or lost it. It doesn't touch the document; draw_info passes the report and the values to
// apply_property_edit for that.
PropertyReport draw_property_rows(toolkit::Context& ctx, Flow& flow, std::array<std::string, 5>& values) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  PropertyReport report;
  // A first pass measures all the translated names, so the fields line up behind the longest one
  // in any language.
  float label_width = 0;
  for (const std::string_view name : kPropertyNames) {
    label_width = std::max(label_width, ctx.painter().text_width(i18n::tr(name), 12.5F, FontFamily::Proportional));
  }
  for (std::size_t i = 0; i < kPropertyNames.size(); ++i) {
    const std::string shown = i18n::tr(kPropertyNames[i]);
    ctx.painter().text(Point{flow.left, flow.y + 11}, Align::Min, Align::Center, shown, 12.5F, FontFamily::Proportional,
                       palette.text);
    const float field_left = flow.left + label_width + 12;
    // A field is at least 60 wide, even if that takes it past the flow's right edge. With the left
    // edge at 0, a label width of 50 and a right edge at 100, it runs from 62 to 122.
    const Rect field{field_left, flow.y, std::max(field_left + 60, flow.right), flow.y + 22};
    const FieldResponse r =
        text_field(ctx, field, "info-prop:" + std::string(kPropertyNames[i]), values[i], {}, shown);
    if (r.changed) report.changed = std::string(kPropertyNames[i]);
    if (r.focused) report.focused = std::string(kPropertyNames[i]);
    if (r.lost_focus) report.committed = std::string(kPropertyNames[i]);
    flow.y = field.bottom + 6;
  }
  return report;
}

// Sends an edit and groups typing into one undo step. Say the first letter typed in the title
// takes the revision from 7 to 8, and 8 is remembered. The next letter finds the same field and
// revision 8, so it asks for no new undo step. Had another command raised the revision to 9 in
// between, the letter would start a step of its own.
void apply_property_edit(App& app, const PropertyReport& report, const std::array<std::string, 5>& values) {
  if (report.changed) {
    if (app.last_property_field == report.changed && app.last_property_revision == app.session.revision) {
      app.session.skip_next_undo = true;
    }
    // All five values go out together, so the command doesn't depend on which field was reported
    // as changed.
    const UiResult sent = app.run_command("file.properties", Json{{"title", values[0]},
                                                                  {"subject", values[1]},
                                                                  {"author", values[2]},
                                                                  {"keywords", values[3]},
                                                                  {"category", values[4]}});
    // A refused edit must not join the next one.
    app.session.skip_next_undo = false;
    if (sent) {
      app.last_property_field = report.changed;
      // Read after the command, so that it includes the command's own change. The revision from
      // before would never match on the next letter.
      app.last_property_revision = app.session.revision;
    } else {
      app.last_property_field.reset();
    }
  }
  // Leaving the field ends the group, even if nothing else was edited: coming back to the same
  // field and typing starts a new undo step.
  if (app.last_property_field && app.last_property_field != report.focused) app.last_property_field.reset();
}

namespace {

std::string json_text(const Json& value) {
  // Unsigned is tested first because the integer test is also true for unsigned numbers, and a
  // large one wouldn't fit the signed type. Other kinds use their JSON form, so a string would
  // keep its quotes.
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  return value.dump();
}

void draw_info(App& app, toolkit::Context& ctx, Flow& flow) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  page_heading(flow, "Info");
  const Json& info = file_info(app);
  // Two equal columns with a gap of 16: a width of 816 gives 400 each, with the right one starting
  // at 416. Each has its own flow, so they grow independently from the same top.
  const float half = (flow.width() - 16) / 2;
  Flow left{ctx, flow.left, flow.left + half, flow.y};
  Flow right{ctx, flow.left + half + 16, flow.right, flow.y};

  heading(left, i18n::tr("Properties"), 15);
  left.space(6);
  const doc::CoreProps& core = app.session.doc.core;
  // Copied from the document on each draw. Typing changes only this local array until
  // apply_property_edit sends it, so the order of these five must match kPropertyNames and the
  // indices used there.
  std::array<std::string, 5> values = {core.title, core.subject, core.creator, core.keywords, core.category};
  const PropertyReport report = draw_property_rows(ctx, left, values);
  apply_property_edit(app, report, values);

  left.space(18);
  heading(left, i18n::tr("Protect Document"), 15);
  // The reply may be null or lack the field. Each test guards the next, since looking up a missing
  // key in a const JSON object isn't allowed. Without a clear true the document is shown as not
  // encrypted.
  const bool encrypted = info.is_object() && info.contains("encrypted") && info["encrypted"].is_boolean() &&
                         info["encrypted"].get<bool>();
  label(left,
        i18n::tr(encrypted ? "A password is required to open this document."
                           : "Anyone can open this document. Encrypt it with a password to keep it private."),
        12.5F, palette.text);
  left.space(4);
  const std::string protect = i18n::tr(encrypted ? "Change Password\xE2\x80\xA6" : "Encrypt with Password\xE2\x80\xA6");
  const Rect protect_rect{left.left, left.y,
                          left.left + button_width(ctx.painter(), protect, 13.5F, FontFamily::Medium), left.y + 28};
  if (button(ctx, protect_rect, protect, 13.5F, FontFamily::Medium).clicked) {
    (void)app.run_command("file.encrypt", Json::object());
  }
  if (encrypted) {
    const std::string remove = i18n::tr("Remove Password");
    // Sits beside the first button on the same line, so left.y isn't moved until both are drawn.
    const Rect remove_rect{protect_rect.right + 8, left.y,
                           protect_rect.right + 8 + button_width(ctx.painter(), remove, 13.5F, FontFamily::Medium),
                           left.y + 28};
    if (button(ctx, remove_rect, remove, 13.5F, FontFamily::Medium).clicked) {
      (void)app.run_command("file.encrypt", Json{{"password", nullptr}});
    }
  }
  left.y = protect_rect.bottom + 6;

  heading(right, i18n::tr("Statistics"), 15);
  right.space(6);
  constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kStatistics = {
      {{"Pages", "pages"}, {"Words", "words"}, {"Paragraphs", "paragraphs"}, {"Sections", "sections"}, {"Comments", "comments"}}};
  for (const auto& [name, key] : kStatistics) {
    // A value missing from the reply leaves the text after the colon empty; the line itself stays,
    // so the list doesn't jump.
    const std::string value = info.is_object() && info.contains(key) ? json_text(info[std::string(key)]) : "";
    label(right, i18n::tr(name) + ": " + value, 12.5F, palette.text);
  }
  right.space(6);
  const std::string where = info.is_object() && info.contains("path") && info["path"].is_string()
                                ? info["path"].get<std::string>()
                                : i18n::tr("Not saved yet");
  label(right, i18n::fill(i18n::tr("Location: {path}"), {{"path", where}}), 12.5F, palette.text);
  // The taller column decides the page's height, which the Scroller in draw_nav needs for its
  // limit.
  flow.y = std::max(left.y, right.y);
}

// ---- Options page ----

std::string automatic_language_text() {
  return i18n::fill(i18n::tr("Automatic ({language})"), {{"language", i18n::system_language().native_name}});
}

// Draws the label of an options row and returns the x where its control starts. It doesn't move
// flow.y: the caller places a control 24 high on the same line and then steps down by 30.
float row_label(Flow& flow, std::string_view text) {
  const theme::InterfacePalette palette = theme::interface_palette(flow.ctx);
  flow.ctx.painter().text(Point{flow.left, flow.y + 12}, Align::Min, Align::Center, text, 12.5F, FontFamily::Proportional,
                          palette.text);
  widgets::record(flow.ctx, "label", std::string(text), Rect{flow.left, flow.y, flow.left + 150, flow.y + 24});
  return flow.left + 160;
}

void weak_text(Flow& flow, std::string_view text) {
  const theme::InterfacePalette palette = theme::interface_palette(flow.ctx);
  label(flow, text, 11, palette.text_muted);
}

void draw_options(App& app, toolkit::Context& ctx, Flow& flow) {
  app.fonts_force_cjk = true;  // the language list shows every script
  page_heading(flow, "Options");
  heading(flow, i18n::tr("General"), 15);
  flow.space(6);

  const std::string automatic = automatic_language_text();
  std::string shown_language = automatic;
  if (app.ui.language != "auto") {
    // Starts from the system language's name, which stays on show if the stored code isn't in the
    // table. For "auto" the loop is skipped and the "Automatic" text is used.
    shown_language = std::string(i18n::system_language().native_name);
    for (const i18n::LanguageInfo& language : i18n::LANGUAGES) {
      if (language.code == app.ui.language) shown_language = std::string(language.native_name);
    }
  }
  float x = row_label(flow, i18n::tr("Interface language:"));
  // The callback draws the open list and returns its size. It holds the app by reference but its
  // own copy of the text, so it doesn't rely on this function's local string.
  combo_box(ctx, Rect{x, flow.y, x + 220, flow.y + 24}, "interface_language", shown_language,
            [&app, automatic](toolkit::Context& c, Point origin) {
              return Point{220, language_choices(c, app, origin, 220, automatic)};
            });
  flow.y += 30;
  weak_text(flow, i18n::tr("Automatic follows your system's language. Menus and commands change; your documents don't."));

  x = row_label(flow, i18n::tr("User name:"));
  // The field edits a copy, and the session's author is written only when the text changed.
  std::string author = app.session.author;
  if (text_field(ctx, Rect{x, flow.y, x + 220, flow.y + 24}, "options-user-name", author, {}, i18n::tr("User name:"))
          .changed) {
    app.session.author = author;
  }
  flow.y += 30;

  std::string theme_shown;
  for (const ThemeEntry& entry : kThemeEntries) {
    if (entry.choice == app.ui.theme) theme_shown = i18n::tr(entry.label);
  }
  x = row_label(flow, i18n::tr("Interface theme:"));
  combo_box(ctx, Rect{x, flow.y, x + 220, flow.y + 24}, "interface_theme", theme_shown,
            [&app](toolkit::Context& c, Point origin) { return Point{220, theme_choices(c, app, origin, 220)}; });
  flow.y += 30;

  const std::uint16_t size = app.ui.interface_size;
  x = row_label(flow, i18n::tr("Interface size:"));
  combo_box(ctx, Rect{x, flow.y, x + 220, flow.y + 24}, "interface_size", std::to_string(size) + "%",
            [&app, size](toolkit::Context& c, Point origin) {
              return Point{220, interface_size_choices(c, app, size, origin, 220)};
            });
  flow.y += 30;
  weak_text(flow, i18n::tr("Makes the ribbon, menus and dialogs larger or smaller, on top of your system's display "
                           "scaling. Document zoom is separate."));

  // The appearance switches and their notes are shown in English in every language.
  flow.space(10);
  heading(flow, "Crystal accessibility", 15);
  // A working copy. The switches flip it, and the real setting is left to the command below, which
  // always gets both flags so that changing one can't drop the other.
  CrystalPreferences crystal = app.ui.crystal;
  bool crystal_changed = false;
  if (checkbox(ctx, Point{flow.left, flow.y}, "Reduce transparency", crystal.reduce_transparency,
               "Use opaque surfaces and remove decorative reflection edges and soft shadows.")) {
    crystal.reduce_transparency = !crystal.reduce_transparency;
    crystal_changed = true;
  }
  flow.y += 24;
  if (checkbox(ctx, Point{flow.left, flow.y}, "Reduce motion", crystal.reduce_motion,
               "Switch control states immediately, without interface transitions.")) {
    crystal.reduce_motion = !crystal.reduce_motion;
    crystal_changed = true;
  }
  flow.y += 24;
  if (crystal_changed) {
    (void)app.run_command("ui.crystal", Json{{"reduceTransparency", crystal.reduce_transparency},
                                             {"reduceMotion", crystal.reduce_motion}});
  }
  weak_text(flow, "Crystal surfaces are opaque in this release. Native backdrop blur is not enabled.");

  flow.space(10);
  // This program's own label names it in English; the upstream edition's is translated.
  const std::string autosave = app.host.product.upstream_edition
                                   ? i18n::tr("AutoSave documents you have saved in Scrivano")
                                   : "AutoSave documents you have saved in " + std::string(app.host.product.name);
  if (checkbox(ctx, Point{flow.left, flow.y}, autosave, app.autosave_on)) {
    // The app and the session each hold this switch; both are set here so that they agree.
    app.autosave_on = !app.autosave_on;
    app.session.autosave = app.autosave_on;
  }
  flow.y += 24;
  const engine::session::ViewState& view = app.session.view;
  if (checkbox(ctx, Point{flow.left, flow.y}, i18n::tr("Dark page (white text on black)"), view.darkMode,
               i18n::tr("Show documents with their colours inverted, like View \xE2\x80\xBA Switch Modes. Saving, "
                        "printing and PDFs are unchanged."))) {
    (void)app.run_command("view.darkMode", Json{{"value", !view.darkMode}});
  }
  flow.y += 24;

  flow.space(10);
  heading(flow, i18n::tr("Display"), 15);
  if (checkbox(ctx, Point{flow.left, flow.y}, i18n::tr("Show all formatting marks"), app.session.view.marks)) {
    (void)app.run_command("view.marks", Json{{"value", !app.session.view.marks}});
  }
  flow.y += 24;
  if (checkbox(ctx, Point{flow.left, flow.y}, i18n::tr("Show rulers"), app.session.view.ruler)) {
    (void)app.run_command("view.ruler", Json{{"value", !app.session.view.ruler}});
  }
  flow.y += 24;

  flow.space(10);
  heading(flow, i18n::tr("Agents"), 15);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  label(flow,
        i18n::tr("Every command is available to scripts and AI agents: run `scrivano-cli mcp` for an MCP server, or "
                 "start the app with `--control <port>` for the JSON control channel."),
        12.5F, palette.text);
}

// ---- New page ----

void draw_new(App& app, toolkit::Context& ctx, const Rect& area) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  Flow top{ctx, area.left, area.right, area.top};
  page_heading(top, "New");
  const std::uint64_t search_id = toolkit::memory_id("backstage_template_search");
  // The search text lives in the interface memory between frames, because the local string is gone
  // after each draw. It is written back only on a change.
  std::string search = ui_memory::get_string(ctx, search_id).value_or("");
  if (text_field(ctx, Rect{top.left, top.y, top.left + std::min(360.0F, top.width()), top.y + 26}, "backstage_template_search",
                 search, i18n::tr("Search for templates"), i18n::tr("Search for templates"))
          .changed) {
    ui_memory::set_string(ctx, search_id, search);
  }
  // The field's height of 26 plus a gap of 18.
  top.y += 26 + 18;
  template_gallery::draw_my_templates(app, top);

  const Rect gallery{area.left, top.y, area.right, area.bottom};
  Scroller scroll(ctx, gallery, "new_template_gallery");
  Flow flow{ctx, area.left, area.right, scroll.top()};
  template_gallery::draw_user_templates(app, flow, search);
  flow.space(18);
  // The heading is needed only when a template folder is set, to divide the built-in cards from
  // the user's own above.
  if (app.templates.folder) heading(flow, i18n::tr("Built-in Templates"), 18, FontFamily::Proportional);
  // Pointers into the constant template table, so they stay valid. The card callback's index
  // counts the matches, not the table's rows, and therefore has to go through this list.
  std::vector<const BuiltinTemplate*> kept;
  for (const BuiltinTemplate& entry : kBuiltinTemplates) {
    if (template_matches(search, entry)) kept.push_back(&entry);
  }
  if (kept.empty()) {
    label(flow, i18n::tr("No templates match your search."), 12.5F, secondary_text(palette));
  } else {
    card_rows(flow, kept.size(), [&](std::size_t i, Point at, float width) {
      return builtin_card(app, ctx, at, width, *kept[i]);
    });
  }
  scroll.finish(flow.y);
}

}  // namespace

// Draws one frame of the view: both backgrounds, then the column, then the current page. The
// column goes first because it may close the view or switch the page, and the page drawn after it
// must reflect that.
void draw_nav(App& app, toolkit::Context& ctx) {
  const widgets::Scope scope("backstage", "");
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const bool frost = frost_chosen(ctx);
  const Rect screen = ctx.screen_rect();
  const Rect column{screen.left, screen.top, screen.left + kColumnWidth, screen.bottom};
  ctx.painter().fill_rect(column, frost ? (palette.dark ? kFrostNightColumn : kFrostDayColumn) : kClassicColumn);
  const Rect page{column.right, screen.top, screen.right, screen.bottom};
  ctx.painter().fill_rect(page, palette.panel);
  draw_nav_column(app, ctx, column);
  if (!app.ui.backstage) return;  // closed by the column this frame
  const Rect area{page.left + 40, page.top + 30, page.right - 40, page.bottom - 30};
  // A reference, so it changes if a page switches to another while drawing. The comparisons are
  // done by then, and the Scroller has already turned its id into a number, so the offset is still
  // stored for the page that was drawn.
  const std::string& name = app.ui.backstage_page;
  // The preview and the New page lay out their own area, so they return before the common Scroller
  // is made and its clip pushed.
  if (name == "print") {
    print_preview::draw(app, ctx, area);
    return;
  }
  if (name == "new") {
    draw_new(app, ctx, area);
    return;
  }
  // The id includes the page's name, so each page keeps its own scroll position. The area covers
  // the window's full height, while the content starts 30 lower, so scrolled content runs to the
  // window's edge instead of being cut at the margin.
  Scroller scroll(ctx, Rect{area.left, page.top, area.right, page.bottom}, "backstage_page:" + name);
  Flow flow{ctx, area.left, area.right, scroll.top() + 30};
  if (name == "open") {
    draw_open(app, flow);
  } else if (name == "info") {
    draw_info(app, ctx, flow);
  } else if (name == "export") {
    draw_export(app, flow);
  } else if (name == "options") {
    draw_options(app, ctx, flow);
  } else {
    // Home is also the fallback for a stored name that matches no page, such as "save".
    draw_home(app, flow);
  }
  // Adds the bottom margin of 30 to the content, so the last line can be scrolled clear of the
  // window's edge.
  scroll.finish(flow.y + 30);
}

}  // namespace ui::backstage
