// The ribbon's tab strip: the tab names, and at the right end Share, the editing-mode button
// and the Comments button.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/key_tips.h"
#include "ui/ribbon/ribbon.h"
#include "ui/shell/app.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"

namespace ui::chrome {
namespace {

using theme::InterfacePalette;
using theme::interface_palette;

// Tested against the tab's own id, not its translated name, so the answer is the same in every
// language. The trailing space in "Table " and the leading one in " Format" are part of the match:
// a tab called plain "Table" would not count.
bool is_contextual(std::string_view tab) {
  return tab.starts_with("Table ") || tab.ends_with(" Format") || tab == "Equation" || tab == "Header & Footer";
}

}  // namespace

void tab_strip(App& app, toolkit::Context& ctx, const Rect& rect) {
  const InterfacePalette palette = interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const float cy = (rect.top + rect.bottom) / 2;

  // The tabs share the strip with the actions at its right end and never run under them. When
  // they do not fit, the Comments and Editing buttons first show their icons only, then the
  // tabs close up, and then the tabs that still do not fit move into a "»" menu after the
  // last one shown; the active tab stays in the strip.
  const std::vector<std::string> tabs = ribbon::visible_tabs(app.session);
  // Both lists run parallel to `tabs`. From here on tabs are handled as indexes valid in all
  // three, so in_strip and overflow hold positions and not names.
  std::vector<std::string> names;
  std::vector<float> text_widths;
  for (const std::string& tab : tabs) {
    names.push_back(i18n::tr(tab));
    text_widths.push_back(painter.text_width(names.back(), 12.5F, FontFamily::Medium));
  }
  // Each tab counts 2 for the gap after it, the last one included: texts 40 and 60 wide with
  // padding 18 take 40 + 18 + 2 + 60 + 18 + 2 = 140.
  const auto tabs_width = [&](const std::vector<std::size_t>& which, float padding) {
    float width = 0;
    for (std::size_t i : which) width += text_widths[i] + padding + 2;
    return width;
  };
  const auto holds = [](const std::vector<std::size_t>& list, std::size_t i) {
    return std::ranges::find(list, i) != list.end();
  };
  std::vector<std::size_t> in_strip(tabs.size());
  for (std::size_t i = 0; i < tabs.size(); ++i) in_strip[i] = i;

  const std::string share = i18n::tr("Share");
  // The 36 is the 26 before the label, where the icon sits, and 10 after it. A short translation
  // still gets a button 74 wide.
  const float share_width = std::max(74.0F, painter.text_width(share, 12, FontFamily::Medium) + 36);
  const bool tracking = app.session.doc.settings.trackChanges;
  const std::string mode = i18n::tr(tracking ? "Reviewing" : "Editing") + " \u25BE";
  const std::string comments = i18n::tr("Comments");
  constexpr float kGapBeforeActions = 8, kIconButton = 22, kOverflowWidth = 24;
  const float full_actions = share_width + 6 + widgets::icon_text_button_width(painter, mode, 12) + 4 +
                             widgets::icon_text_button_width(painter, comments, 12);
  // Decided at the full padding of 18, so the buttons give up their labels before any tab is
  // squeezed. The room for the tabs is worked out afterwards, from the narrower buttons.
  const bool icons_only = tabs_width(in_strip, 18) > rect.width() - full_actions - kGapBeforeActions;
  const float actions = icons_only
                            ? share_width + 6 + widgets::icon_text_button_width(painter, "\u25BE", 12) + 4 + kIconButton
                            : full_actions;
  const float room = rect.width() - actions - kGapBeforeActions;
  float padding = 18;
  if (const float excess = tabs_width(in_strip, padding) - room; excess > 0 && !tabs.empty()) {
    // The excess is shared equally among the tabs, down to a padding of 8. With 10 tabs and an
    // excess of 40 each gives up 4 and keeps 14; with an excess of 200 the result would be -2, so
    // 8 is used and the strip still overflows.
    padding = std::max(8.0F, padding - excess / static_cast<float>(tabs.size()));
  }
  std::vector<std::size_t> overflow;
  if (tabs_width(in_strip, padding) > room) {
    // While the backstage is open no tab is drawn as active, so none has a place reserved for it.
    const auto active = std::ranges::find(tabs, app.ui.tab);
    const std::optional<std::size_t> active_index = active != tabs.end() && !app.ui.backstage
                                                        ? std::optional(static_cast<std::size_t>(active - tabs.begin()))
                                                        : std::nullopt;
    std::vector<std::size_t> kept;
    for (std::size_t i : in_strip) {
      std::vector<std::size_t> trial = kept;
      trial.push_back(i);
      // The active tab is measured along with every trial until it is kept itself, so adding it
      // after the loop does not exceed the room. With six tabs, tab 4 active and room for three
      // beside the menu button, 0 and 1 are kept, {0, 1, 2, 4} is too wide and ends the loop, 4 is
      // added, and 2, 3 and 5 go to the menu.
      if (active_index && i != *active_index && !holds(kept, *active_index)) trial.push_back(*active_index);
      if (tabs_width(trial, padding) + kOverflowWidth > room) break;
      kept.push_back(i);
    }
    // Also reached when not even the first trial fitted: the active tab is then shown alone,
    // whatever its width. It comes after all the kept indexes, so the strip stays in tab order.
    if (active_index && !holds(kept, *active_index)) kept.push_back(*active_index);
    for (std::size_t i : in_strip) {
      if (!holds(kept, i)) overflow.push_back(i);
    }
    in_strip = std::move(kept);
  }

  // The tabs, left to right, 2 apart.
  float x = rect.left;
  // Clicks are only noted while drawing, because running a command here could change the session
  // and the selected tab halfway through the strip.
  std::optional<std::string> clicked;
  bool collapse = false;
  for (std::size_t i : in_strip) {
    const std::string& tab = tabs[i];
    const std::string& shown = names[i];
    const float width = text_widths[i] + padding;
    const Rect r{x, cy - 15, x + width, cy + 15};
    // The id comes from the untranslated tab name, so it stays with the tab when the tab moves or
    // the language changes. Mixing in "tab" keeps it apart from an id made from the same word
    // alone.
    const widgets::Response response = widgets::interact(ctx, r, toolkit::memory_id("tab") ^ toolkit::memory_id(tab));
    const bool active = tab == app.ui.tab && !app.ui.backstage;
    if (response.hovered && !active) painter.rounded_rect(Rect{r.left, r.top + 4, r.right, r.bottom - 4}, 4, palette.hover, {});
    painter.text(Point{(r.left + r.right) / 2, cy}, Align::Center, Align::Center, shown, 12.5F,
                 active ? FontFamily::Semibold : FontFamily::Medium,
                 active || is_contextual(tab) ? palette.accent_text : palette.text);
    if (active) {
      painter.rounded_rect(Rect{r.left + 8, r.bottom - 5, r.right - 8, r.bottom - 2}, 2, palette.accent, {});
    }
    widgets::record(ctx, "tab", shown, r, "", true, active);
    // Badges are pushed for the tabs in the strip only; those in the overflow menu get none here.
    if (app.ui.keytip_mode == 1) keytips::push_tab_badge(r, tab, app.keytip_frame.tab_badges);
    if (response.clicked) clicked = tab;
    if (response.double_clicked && tab != "File") collapse = true;
    x = r.right + 2;
  }
  if (!overflow.empty()) {
    // Starts where the next tab would have stood. Its width was already counted in each trial
    // above.
    const Rect r{x, cy - 15, x + kOverflowWidth, cy + 15};
    const std::uint64_t menu_id = toolkit::memory_id("chrome.moreTabs");
    const widgets::Response response = widgets::interact(ctx, r, menu_id);
    if (response.hovered) painter.rounded_rect(Rect{r.left, r.top + 4, r.right, r.bottom - 4}, 4, palette.hover, {});
    painter.text(Point{(r.left + r.right) / 2, cy}, Align::Center, Align::Center, "\u00BB", 12.5F, FontFamily::Medium,
                 palette.text);
    const std::string label = i18n::tr("More tabs");
    widgets::hover_text(ctx, response, {label});
    widgets::record(ctx, "dropdown", label, r, label, true, widgets::popup_open(ctx, menu_id));
    if (response.clicked) widgets::toggle_popup(ctx, menu_id);
    // The menu is drawn at the end of the frame: it keeps its own copy of its entries.
    std::vector<std::pair<std::string, std::string>> entries;  // tab, shown name
    float width = 0;
    for (std::size_t i : overflow) {
      entries.emplace_back(tabs[i], names[i]);
      // The menu is as wide as its widest name plus 24.
      width = std::max(width, text_widths[i] + 24);
    }
    const auto menu = [&app, entries = std::move(entries), width](toolkit::Context& c, Point origin) {
      float y = origin.y;
      for (const auto& [tab, name] : entries) {
        if (widgets::menu_entry(c, Point{origin.x, y}, width, name, "", true, false)) {
          (void)app.run_command("ui.tab", base::Json{{"tab", tab}});
          widgets::close_innermost(c);
        }
        y += 22;
      }
      // The size used, for the popup around it: three entries of 22 give a height of 66.
      return Point{width, y - origin.y};
    };
    widgets::show_popup(ctx, menu_id, r, label, menu);
  }

  // The actions, right to left.
  const Rect share_rect{rect.right - share_width, cy - 12, rect.right, cy + 12};
  const widgets::Response share_r = widgets::interact(ctx, share_rect, toolkit::memory_id("chrome.share"));
  painter.rounded_rect(share_rect, 4, share_r.hovered ? palette.accent_text : palette.accent, {});
  icons::paint_icon(painter, Rect{share_rect.left + 7, cy - 7, share_rect.left + 21, cy + 7}, "share", palette.on_accent,
                    palette.on_accent);
  painter.text(Point{share_rect.left + 26, cy}, Align::Min, Align::Center, share, 12, FontFamily::Medium, palette.on_accent);
  const std::string share_tip = i18n::tr("Export a copy to share (PDF, Word document)");
  widgets::hover_text(ctx, share_r, {share_tip});
  widgets::record(ctx, "button", share, share_rect, share_tip);

  const std::string mode_shown = icons_only ? std::string("\u25BE") : mode;
  // The gaps of 6 and 4 between the three buttons are the ones added up in `actions`. Changing
  // them in one place only would let the tabs run under the buttons or leave a hole.
  const float mode_x = share_rect.left - 6 - widgets::icon_text_button_width(painter, mode_shown, 12);
  const widgets::Response mode_r = widgets::icon_text_button(ctx, Point{mode_x, cy}, "pencil", mode_shown, 12);
  // With the label gone, the tooltip is what names the current mode; the record below carries the
  // full text in both layouts.
  if (icons_only) widgets::hover_text(ctx, mode_r, {mode});
  const std::uint64_t menu_id = toolkit::memory_id("chrome.editingMode");
  widgets::record(ctx, "dropdown", mode, mode_r.rect, "", true, widgets::popup_open(ctx, menu_id));
  if (mode_r.clicked) widgets::toggle_popup(ctx, menu_id);
  widgets::show_popup(ctx, menu_id, mode_r.rect, mode,
                      [&app](toolkit::Context& c, Point origin) { return editing_mode_menu(c, app, origin); });

  widgets::Response comments_r;
  if (icons_only) {
    comments_r =
        widgets::icon_button(ctx, Point{mode_r.rect.left - 4 - kIconButton, cy - kIconButton / 2}, "comment", comments);
  } else {
    const float comments_x = mode_r.rect.left - 4 - widgets::icon_text_button_width(painter, comments, 12);
    comments_r = widgets::icon_text_button(ctx, Point{comments_x, cy}, "comment", comments, 12);
    widgets::record(ctx, "button", comments, comments_r.rect);
  }

  // Commands run after the strip is drawn, so the frame shows one consistent state.
  if (clicked) (void)app.run_command("ui.tab", base::Json{{"tab", *clicked}});
  // Comes after the tab switch, so when both are set the ribbon collapses with the new tab already
  // chosen.
  if (collapse) (void)app.run_command("ui.collapseRibbon", base::Json::object());
  if (share_r.clicked) (void)app.run_command("ui.backstage", base::Json{{"value", true}, {"page", "export"}});
  if (comments_r.clicked) (void)app.run_command("view.commentsPane", base::Json::object());
}

// Draws two rows of 22 at `at` and returns the size they took. Runs inside the popup that
// tab_strip shows, so it also closes that popup once a mode is picked.
Point editing_mode_menu(toolkit::Context& ctx, App& app, Point at) {
  const bool tracking = app.session.doc.settings.trackChanges;
  const std::string editing = i18n::tr("Editing \u2014 edit the document directly");
  const std::string reviewing = i18n::tr("Reviewing \u2014 edits become suggestions");
  const float width = std::max(ctx.painter().text_width(editing, 12.5F, FontFamily::Proportional),
                               ctx.painter().text_width(reviewing, 12.5F, FontFamily::Proportional)) + 12;
  // Empty means that neither row was clicked, which has to differ from false, the choice of direct
  // editing.
  std::optional<bool> chosen;
  if (widgets::menu_entry(ctx, at, width, editing, "", true, !tracking)) chosen = false;
  if (widgets::menu_entry(ctx, Point{at.x, at.y + 22}, width, reviewing, "", true, tracking)) chosen = true;
  if (chosen) {
    (void)app.run_command("review.trackChanges", base::Json{{"value", *chosen}});
    widgets::close_innermost(ctx);
  }
  return Point{width, 44};
}

}  // namespace ui::chrome
