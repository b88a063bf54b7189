// The Layout tab's menus: the Page Setup group's Margins, Orientation, Size, Columns, Breaks,
// Line Numbers and Hyphenation, and the Arrange group's Group and Rotate, which the picture and
// shape tabs open too.
#include <cstdio>
#include <string>
#include <utility>

#include "commands/page_layout.h"
#include "commands/references/citations.h"
#include "ui/ribbon/menus_tabs.h"
#include "ui/shell/app.h"

namespace ui::ribbon {
namespace {

using base::Json;
using menus::Entry;

// Each row pairs the label shown in the menu with the string the command receives, so the row
// "Narrow" runs layout.margins with {"preset": "narrow"}. The second column has to stay a name
// that the command knows, whatever the label says.
constexpr Preset kMargins[] = {{"Normal  1\" all", "normal"}, {"Narrow  0.5\" all", "narrow"},
                               {"Moderate", "moderate"},      {"Wide", "wide"},
                               {"Mirrored", "mirrored"},      {"Office 2003 Default", "office2003"}};

// The row order matters: breaks_menu puts the first three rows under "Page Breaks" and the rest
// under "Section Breaks". A row added or moved across that boundary lands under the wrong heading
// unless the split there changes too.
constexpr Preset kBreaks[] = {{"Page", "page"},           {"Column", "column"},     {"Text Wrapping", "textWrapping"},
                              {"Next Page", "nextPage"},  {"Continuous", "continuous"}, {"Even Page", "evenPage"},
                              {"Odd Page", "oddPage"}};

constexpr Preset kLineNumbers[] = {{"None", "none"},
                                   {"Continuous", "continuous"},
                                   {"Restart Each Page", "restartPage"},
                                   {"Restart Each Section", "restartSection"}};

}  // namespace

// The entries keep the order of the rows, and an empty span gives an empty list. Each value is
// copied into a string of its own for the parameters, and the one command and key serve the whole
// table, so a choice that needs another command has to be appended by the caller.
std::vector<Entry> preset_entries(std::span<const Preset> presets, std::string_view command, std::string_view key) {
  std::vector<Entry> entries;
  for (const Preset& p : presets) entries.push_back(menus::command(p.label, command, one_member(key, std::string(p.value))));
  return entries;
}

// There are 72 points to an inch, so 612 points give "8.50" and 792 give "11.00".
std::string inches_text(float points) {
  // The quotient in single precision; printf rounds its exact value, an exact tie to even.
  const float inches = points / 72.0F;
  // Ordinary paper sizes need only a few characters; for a huge value snprintf cuts the text to
  // fit and still terminates it.
  char buffer[32];
  // Widening a float to double is exact, so the cast adds no second rounding. 9 points are exactly
  // 0.125 inch and print as "0.12", while 27 points are 0.375 and print as "0.38".
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(inches));
  return buffer;
}

// Both measures go through inches_text, so a paper of 612 by 792 points reads 8.50" × 11.00" after
// its name.
std::string paper_size_label(const commands::page_layout::Paper& size) {
  return std::string(size.name) + "   " + inches_text(size.width) + "\" \u00D7 " + inches_text(size.height) + "\"";
}

// "Custom Margins…" opens the pageSetup dialog through ui.dialog instead of setting a preset,
// which is why it is appended here and is not a row of kMargins.
Menu margins_menu(const App&, const Json&) {
  std::vector<Entry> entries = preset_entries(kMargins, "layout.margins", "preset");
  entries.push_back(menus::command("Custom Margins…", "ui.dialog", one_member("name", "pageSetup")));
  return menu_of(std::move(entries));
}

Menu orientation_menu(const App&, const Json&) {
  return menu_of({menus::command("Portrait", "layout.orientation", one_member("value", "portrait")),
                     menus::command("Landscape", "layout.orientation", one_member("value", "landscape"))});
}

// The rows follow paper_sizes(), so a paper added there appears here without a change. The label
// shows the dimensions, but the command gets only the name and has to find the paper by it.
Menu size_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  for (const commands::page_layout::Paper& size : commands::page_layout::paper_sizes()) {
    Entry e = menus::command(paper_size_label(size), "layout.size", one_member("name", std::string(size.name)));
    // The label is put together from data at run time, so there is no fixed text to look up in the
    // catalog.
    e.translate = false;  // the paper's name and its size
    entries.push_back(std::move(e));
  }
  return menu_of(std::move(entries));
}

// layout.columns is called with one of two members: a number under "count" for One to Three, or a
// name under "preset" for Left and Right. The last entry opens a dialog instead.
Menu columns_menu(const App&, const Json&) {
  return menu_of({menus::command("One", "layout.columns", one_member("count", 1)),
                     menus::command("Two", "layout.columns", one_member("count", 2)),
                     menus::command("Three", "layout.columns", one_member("count", 3)),
                     menus::command("Left", "layout.columns", one_member("preset", "left")),
                     menus::command("Right", "layout.columns", one_member("preset", "right")), menus::separator(),
                     menus::command("More Columns…", "ui.dialog", one_member("name", "columns"))});
}

// The entries are built in one go from kBreaks and then copied in two ranges, so that a heading
// can stand before each range.
Menu breaks_menu(const App&, const Json&) {
  const std::vector<Entry> kinds = preset_entries(kBreaks, "layout.break", "kind");
  std::vector<Entry> entries = {menus::heading("Page Breaks")};
  // Takes rows 0 to 2: page, column and textWrapping. The 3 here and the 3 in the second insert
  // must stay equal, or a row is lost or shown twice, and kBreaks must hold at least that many
  // rows.
  entries.insert(entries.end(), kinds.begin(), kinds.begin() + 3);
  entries.push_back(menus::heading("Section Breaks"));
  // Takes the remaining four rows, nextPage to oddPage; rows added at the end of kBreaks come in
  // here by themselves.
  entries.insert(entries.end(), kinds.begin() + 3, kinds.end());
  return menu_of(std::move(entries));
}

Menu line_numbers_menu(const App&, const Json&) {
  return menu_of(preset_entries(kLineNumbers, "layout.lineNumbers", "value"));
}

// One of the two entries carries the mark: with autoHyphenation on they read "✓ Automatic" and
// "None", with it off "Automatic" and "✓ None". Both send a JSON boolean, not a text.
Menu hyphenation_menu(const App& app, const Json&) {
  // The check mark is part of each state's catalog text.
  const bool automatic = app.session.doc.settings.autoHyphenation;
  return menu_of({menus::command(automatic ? "\u2713 Automatic" : "Automatic", "layout.hyphenation", one_member("value", true)),
                     menus::command(automatic ? "None" : "\u2713 None", "layout.hyphenation", one_member("value", false))});
}

Menu group_menu(const App&, const Json&) {
  return menus::with_width(menus::kMenuWidth,
                           {menus::command("Group", "arrange.group"), menus::command("Ungroup", "arrange.ungroup")});
}

// Turns and flips share the command arrange.rotate, and the "direction" text alone tells them
// apart.
Menu rotate_menu(const App&, const Json&) {
  return menus::with_width(
      menus::kMenuWidth,
      {menus::command("Rotate Right 90\u00B0", "arrange.rotate", menus::text_param("direction", "right")),
       menus::command("Rotate Left 90\u00B0", "arrange.rotate", menus::text_param("direction", "left")),
       menus::command("Flip Vertical", "arrange.rotate", menus::text_param("direction", "flipVertical")),
       menus::command("Flip Horizontal", "arrange.rotate", menus::text_param("direction", "flipHorizontal"))});
}

}  // namespace ui::ribbon

namespace ui::menus {

// The array is static, so the returned span stays valid after the call; a plain local array would
// leave it dangling. The first column is the id by which a drop-down finds its menu, so renaming
// one here means renaming it where the ribbon names it.
std::span<const MenuDef> layout_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Margins", ribbon::margins_menu},         {"Orientation", ribbon::orientation_menu},
      {"Size", ribbon::size_menu},               {"Columns", ribbon::columns_menu},
      {"Breaks", ribbon::breaks_menu},           {"Line Numbers", ribbon::line_numbers_menu},
      {"Hyphenation", ribbon::hyphenation_menu}, {"Group", ribbon::group_menu},
      {"Rotate", ribbon::rotate_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
