// The file view: the navigation column beside the page area, and its pages (Home, New, Open,
// Info, Save and Export, Print, Options). Here are its tables and rules, the drawing of the
// view and the list bodies its Options and Info pages hold. Interface thread only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/io_codecs.h"
#include "layout/display_list.h"
#include "ui/backstage/backstage_controls.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::backstage {

// A built-in template of the Home and New pages: its English label and the "template" value
// of "file.new".
struct BuiltinTemplate {
  std::string_view label;
  std::string_view id;
};
inline constexpr std::array<BuiltinTemplate, 5> kBuiltinTemplates = {{
    {"Blank document", "blank"},
    {"Studio handbook (sample)", "sample"},
    {"Letter", "letter"},
    {"R\xC3\xA9sum\xC3\xA9", "resume"},
    {"Report", "report"},
}};

// A format of the Export page: its English label and the extension the file gets.
struct ExportFormat {
  std::string_view label;
  std::string_view extension;
};
// The Export page's formats: every format of the program's table that has a label and a
// writer, in the table's order.
std::vector<ExportFormat> export_formats(const engine::io::Codecs& codecs);

// The theme list of the Options page: English label, the "ui.theme" value and the choice.
struct ThemeEntry {
  std::string_view label;
  std::string_view value;
  theme::ThemeChoice choice;
};
inline constexpr std::array<ThemeEntry, 5> kThemeEntries = {{
    {"Use system setting", "system", theme::ThemeChoice::System},
    {"Light", "light", theme::ThemeChoice::Light},
    {"Dark", "dark", theme::ThemeChoice::Dark},
    {"Frost Day", "frost-day", theme::ThemeChoice::FrostDay},
    {"Frost Night", "frost-night", theme::ThemeChoice::FrostNight},
}};

// The interface sizes of the Options page, in percent.
inline constexpr std::array<std::uint16_t, 8> kInterfaceSizes = {80, 90, 100, 110, 125, 150, 175, 200};

// The five document properties of the Info page, in grid order (English names).
inline constexpr std::array<std::string_view, 5> kPropertyNames = {"Title", "Subject", "Author", "Keywords",
                                                                   "Category"};

// The pages of the view, by their "backstagePage" names.
inline constexpr std::array<std::string_view, 7> kPages = {"home", "new", "open", "info", "export", "print",
                                                           "options"};

// The text without Unicode white space at either end, as a string.
std::string trim_white_space(std::string_view text);

// The text without control characters and < > : " / \ | ? *, cut after `limit` kept characters.
std::string sanitize_file_name(std::string_view text, std::size_t limit);

// The Home page's greeting for an engine time text ("2024-05-01T03:00:00Z"): the UTC hour after
// the "T", 9 when it cannot be read.
std::string_view greeting_for(std::string_view iso_time);

// The card grid for an available width: columns and card width.
struct CardGrid {
  std::size_t columns = 1;
  float card_width = 0;
};
inline constexpr float kCardMaxWidth = 150;
inline constexpr float kCardGap = 18;
CardGrid card_grid_for(float width);

// Whether a built-in template passes the New page's search (trimmed and lower-cased here).
bool template_matches(std::string_view search, const BuiltinTemplate& entry);

// How the file view's page pictures (template cards and previews) paint a page: header and
// footer dimmed, markup shown, the page as printed.
layout::PaintOptions preview_paint_options();

// The key of a built-in card's picture: "tpl:{id}:{pixels per point}".
std::string thumbnail_key(std::string_view id, float pixels_per_point);

// ---- List bodies of the Options page: each draws its entries from `origin` at `width`, runs the
// chosen entry's command and returns the height taken.
float theme_choices(toolkit::Context& ctx, App& app, toolkit::Point origin, float width);
float language_choices(toolkit::Context& ctx, App& app, toolkit::Point origin, float width,
                       std::string_view automatic_label);
float interface_size_choices(toolkit::Context& ctx, App& app, std::uint16_t current, toolkit::Point origin,
                             float width);

// ---- The view ----

// Lays `count` cards out in rows by `card_grid_for` from the flow's top: `card` paints card i
// at its top-left corner and card width and returns its height. The flow moves below the
// grid, 18 points after every row.
float card_rows(Flow& flow, std::size_t count, const std::function<float(std::size_t, toolkit::Point, float)>& card);

// Draws the whole file view for one frame: the navigation column and the chosen page.
void draw_nav(App& app, toolkit::Context& ctx);

// The "file.info" reply of the document as it is now: run again only after an edit or for
// another document; null when the command fails.
const base::Json& file_info(App& app);

// What the property grid reported this frame: the field whose text changed, the one holding
// the keyboard and the one that gave it up (English names).
struct PropertyReport {
  std::optional<std::string> changed;
  std::optional<std::string> focused;
  std::optional<std::string> committed;
};
// The five property rows, editing `values` (title, subject, author, keywords, category).
PropertyReport draw_property_rows(toolkit::Context& ctx, Flow& flow, std::array<std::string, 5>& values);
// Sends "file.properties" with all five values after a change; keystrokes in one field that
// keeps the keyboard, with nothing else edited in between, make one undo step.
void apply_property_edit(App& app, const PropertyReport& report, const std::array<std::string, 5>& values);

}  // namespace ui::backstage
