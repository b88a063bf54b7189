// The Tabs dialog: the stops of the paragraph at the caret, the working-list edits of Set,
// Clear and Clear All, and the "para.tabs" parameters OK sends.
#include "ui/dialogs/tabs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "doc/enum_names.h"
#include "engine/json/props_para.h"
#include "engine/json/write.h"
#include "layout/length.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/paragraph.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui {

namespace {

using base::Json;
using base::json_f32;

// Edits a working copy of a paragraph's tab stops and reports how it differs from the state at
// opening. tabs_form_from_document fills the form and keeps a second copy of the stops; set_stop,
// clear_stop and clear_all touch only the form, and tabs_params compares the two once OK is
// pressed. Stops are held in points but the position and default fields in inches, so values cross
// over through kPointsPerInch. The document is left alone until "para.tabs" runs.
Json float_array(const std::vector<float>& values) {
  Json out = Json::array();
  for (const float v : values) out.push_back(json_f32(v));
  return out;
}

}  // namespace

// Units differ between members: "stops" and "cleared" are in points, "pos" and "defaultTab" in
// inches. A missing selection is written as null so that it cannot be mistaken for index 0.
Json TabsForm::to_json() const {
  Json listed = Json::array();
  for (const doc::TabStop& stop : stops) listed.push_back(json::to_value(stop, json::tab_stop_record()));
  return Json{
      {"stops", std::move(listed)},
      {"pos", json_f32(pos)},
      {"align", std::string(doc::enum_name(align))},
      {"leader", std::string(doc::enum_name(leader))},
      {"defaultTab", json_f32(default_tab)},
      {"cleared", float_array(cleared)},
      {"clearAll", clear_all},
      {"selected", selected ? Json(static_cast<std::uint64_t>(*selected)) : Json(nullptr)},
  };
}

}  // namespace ui

namespace ui::dialogs {

namespace {

using base::Json;

constexpr float kPointsPerInch = 72;
constexpr float kTolerance = 0.5F;  // points: stops this close are one place
// Equal to 0.0072 points: enough to absorb float rounding, yet far below the 0.05 inch step of the
// field.
constexpr float kDefaultTabEpsilon = 0.0001F;  // inches
constexpr float kMaxTabInches = 22;

// A NaN on either side compares false, so such a position is near nothing.
bool near(float a, float b) { return std::fabs(a - b) <= kTolerance; }

Json stop_json(const doc::TabStop& stop) {
  return Json{{"pos", base::json_f32(stop.pos)},
              {"align", std::string(doc::enum_name(stop.align))},
              {"leader", std::string(doc::enum_name(stop.leader))}};
}

}  // namespace

std::optional<TabsDialog> tabs_form_from_document(const App& app) {
  const doc::Paragraph* para = caret_paragraph(app);
  if (para == nullptr) return std::nullopt;
  // Reads the resolved format rather than the paragraph's own properties alone, so stops that come
  // from a style are listed too.
  const doc::EffectiveParaFormat f = app.session.doc.styles.resolve_para(para->props);
  TabsDialog d;
  for (const doc::TabStop& stop : f.tabs) {
    // A non-finite position could not be sorted or matched, and the page has no radio button for
    // Clear.
    if (!std::isfinite(stop.pos) || stop.align == doc::TabAlign::Clear) continue;
    if (d.form.stops.size() == kMaxTabStops) break;
    d.form.stops.push_back(stop);
  }
  // Copied after the filtering, so an entry skipped above is not reported later as a stop the user
  // cleared.
  d.opening_stops = d.form.stops;
  if (!d.form.stops.empty()) {
    // Selecting the first stop also keeps tabs_params from taking the position field for a newly
    // typed stop.
    d.form.selected = 0;
    d.form.pos = d.form.stops.front().pos / kPointsPerInch;
    d.form.align = d.form.stops.front().align;
    d.form.leader = d.form.stops.front().leader;
  }
  d.form.default_tab = app.session.doc.settings.defaultTab / kPointsPerInch;
  d.opening_default_tab = d.form.default_tab;
  return d;
}

void set_stop(TabsForm& form) {
  const float p = form.pos * kPointsPerInch;
  if (!std::isfinite(p) || form.stops.size() >= kMaxTabStops) return;
  // Setting a stop replaces any within half a point, which is how an existing stop gets another
  // alignment or leader. A position of 1.5 inches is 108 points and replaces a stop at 107.7.
  std::erase_if(form.stops, [&](const doc::TabStop& s) { return near(s.pos, p); });
  // A place that is set again is no longer waiting to be cleared.
  std::erase_if(form.cleared, [&](float c) { return near(c, p); });
  form.stops.push_back(doc::TabStop{p, form.align, form.leader});
  std::ranges::stable_sort(form.stops, {}, &doc::TabStop::pos);
  // Sorting may have moved the new stop, so its index is looked up. Only the new stop can match,
  // as the others near this place were erased above.
  const auto found = std::ranges::find_if(form.stops, [&](const doc::TabStop& s) { return near(s.pos, p); });
  form.selected = static_cast<std::size_t>(found - form.stops.begin());
}

void clear_stop(TabsForm& form) {
  // A valid selection wins over the position field, which is consulted only when no stop is
  // selected.
  if (form.selected && *form.selected < form.stops.size()) {
    // The position has to be saved before the erase removes the stop.
    form.cleared.push_back(form.stops[*form.selected].pos);
    form.stops.erase(form.stops.begin() + static_cast<std::ptrdiff_t>(*form.selected));
  } else {
    const float p = form.pos * kPointsPerInch;
    const auto found = std::ranges::find_if(form.stops, [&](const doc::TabStop& s) { return near(s.pos, p); });
    if (found != form.stops.end()) {
      form.cleared.push_back(found->pos);
      form.stops.erase(found);
    }
  }
  // The erase shifts the later indexes, so the old selection could point at another stop.
  form.selected.reset();
}

void clear_all(TabsForm& form) {
  for (const doc::TabStop& stop : form.stops) form.cleared.push_back(stop.pos);
  form.stops.clear();
  // The flag stays on when more stops are set afterwards; tabs_params then sends "clearAll"
  // together with the new list.
  form.clear_all = true;
  form.selected.reset();
}

// May change the form as well as read it: a position typed without pressing Set is added as a
// stop. For that reason it is called on OK and not on every draw.
base::Json tabs_params(TabsDialog& dialog) {
  TabsForm& form = dialog.form;
  if (!form.selected && !form.clear_all) {
    const float p = form.pos * kPointsPerInch;
    // After Clear the position field still holds the place just removed, and without this check OK
    // would put the stop back.
    const bool was_cleared = std::ranges::any_of(form.cleared, [&](float c) { return near(c, p); });
    const bool taken = std::ranges::any_of(form.stops, [&](const doc::TabStop& s) { return near(s.pos, p); });
    // The test for a positive value keeps a field left at zero from adding a stop.
    if (std::isfinite(p) && !was_cleared && p > 0 && !taken) set_stop(form);
  }
  Json params = Json::object();
  Json set = Json::array();
  if (form.clear_all) {
    params["clearAll"] = true;
    // Every remaining stop is listed, even one equal to an opening stop, because "clearAll" covers
    // the old ones as well.
    for (const doc::TabStop& stop : form.stops) set.push_back(stop_json(stop));
  } else {
    for (const doc::TabStop& stop : form.stops) {
      // Compares whole stops rather than using near(), so a stop that keeps its place but gets
      // another leader is sent again.
      if (std::ranges::find(dialog.opening_stops, stop) == dialog.opening_stops.end()) set.push_back(stop_json(stop));
    }
    Json clear = Json::array();
    // Works from the opening stops, not from form.cleared, so a stop both set and cleared in this
    // dialog leaves no trace. Opening with 72 and 144, adding 200, then clearing 200 and 144 sends
    // only 144.
    for (const doc::TabStop& opened : dialog.opening_stops) {
      const bool kept = std::ranges::any_of(form.stops, [&](const doc::TabStop& s) { return near(s.pos, opened.pos); });
      if (!kept) clear.push_back(base::json_f32(opened.pos));
    }
    if (!clear.empty()) params["clear"] = std::move(clear);
  }
  if (!set.empty()) params["set"] = std::move(set);
  // Written as a negated "<=" so that a NaN counts as a change instead of slipping through.
  if (!(std::fabs(form.default_tab - dialog.opening_default_tab) <= kDefaultTabEpsilon)) {
    params["default"] = base::json_f64(static_cast<double>(form.default_tab) * kPointsPerInch);
  }
  return params;
}

bool draw_tabs_dialog(App& app, toolkit::Ui& ui, TabsDialog& dialog) {
  TabsForm& form = dialog.form;
  ui.begin_grid("tabs_columns", 2, toolkit::Point{12, 4});
  ui.label(i18n::tr("Tab stop position:"));
  ui.label(i18n::tr("Default tab stops:"));
  ui.end_grid_row();
  constexpr float kFieldWidth = 150;
  (void)ui.drag_float("pos", form.pos, 0.05F, -kMaxTabInches, kMaxTabInches, "\"", 2, kFieldWidth);
  (void)ui.drag_float("defaultTab", form.default_tab, 0.05F, 1.0F / kPointsPerInch, kMaxTabInches, "\"", 2,
                      kFieldWidth);
  ui.end_grid_row();
  ui.end_grid();

  ui.begin_scroll("tab_stops", 150, 96);
  // The click is applied after the loop, so the highlighted row does not change halfway down the
  // list.
  std::optional<std::size_t> clicked;
  for (std::size_t i = 0; i < form.stops.size(); ++i) {
    const std::string text = layout::format_length(0, form.stops[i].pos);
    // The index keeps the strings distinct when two stops format to the same length.
    if (ui.selectable(text + "##stop" + std::to_string(i), form.selected == i, 140)) clicked = i;
  }
  ui.end_scroll();
  // Done before the radio buttons are drawn, so they already show the alignment and leader of the
  // clicked stop.
  if (clicked) {
    form.selected = *clicked;
    form.pos = form.stops[*clicked].pos / kPointsPerInch;
    form.align = form.stops[*clicked].align;
    form.leader = form.stops[*clicked].leader;
  }
  ui.label(i18n::tr("Tab stops to be cleared:"));
  std::string cleared;
  if (form.clear_all) {
    cleared = i18n::tr("All");
  } else {
    for (const float c : form.cleared) {
      if (!cleared.empty()) cleared += ", ";
      cleared += layout::format_length(0, c);
    }
  }
  ui.label(cleared, 0, toolkit::FontFamily::Proportional, true);
  ui.separator();

  dialogs::section_heading(ui, "Alignment");
  constexpr std::array<std::pair<doc::TabAlign, std::string_view>, 5> kAligns = {{{doc::TabAlign::Left, "Left"},
                                                                                  {doc::TabAlign::Center, "Center"},
                                                                                  {doc::TabAlign::Right, "Right"},
                                                                                  {doc::TabAlign::Decimal, "Decimal"},
                                                                                  {doc::TabAlign::Bar, "Bar"}}};
  for (std::size_t i = 0; i < kAligns.size(); ++i) {
    if (i > 0) ui.same_line();
    // Changes only the choice held in the form; a stop already in the list takes it over when Set
    // is pressed.
    if (ui.radio(i18n::tr(kAligns[i].second), form.align == kAligns[i].first)) form.align = kAligns[i].first;
  }
  dialogs::section_heading(ui, "Leader");
  constexpr std::array<std::pair<doc::TabLeader, std::string_view>, 5> kLeaders = {
      {{doc::TabLeader::None, "None"},
       {doc::TabLeader::Dot, "1 \xE2\x80\xA6\xE2\x80\xA6"},
       {doc::TabLeader::Hyphen, "2 ------"},
       {doc::TabLeader::Underscore, "3 ______"},
       {doc::TabLeader::MiddleDot, "4 \xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7"}}};
  for (std::size_t i = 0; i < kLeaders.size(); ++i) {
    if (i > 0) ui.same_line();
    if (ui.radio(i18n::tr(kLeaders[i].second), form.leader == kLeaders[i].first)) form.leader = kLeaders[i].first;
  }
  ui.add_space(4);
  if (ui.button(i18n::tr("Set"))) set_stop(form);
  ui.same_line();
  if (ui.button(i18n::tr("Clear"), !form.stops.empty())) clear_stop(form);
  ui.same_line();
  if (ui.button(i18n::tr("Clear All"), !form.stops.empty())) clear_all(form);

  const dialogs::Confirmation answer = dialogs::ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  const Json params = tabs_params(dialog);
  // With no differences the dialog closes without running a command.
  if (!params.empty()) (void)app.run_command("para.tabs", params);
  return true;
}

}  // namespace ui::dialogs

namespace ui::dialogs {

std::optional<Dialog> tabs_state(App& app) {
  std::optional<TabsDialog> form = dialogs::tabs_form_from_document(app);
  // No paragraph at the caret means no dialog.
  if (!form) return std::nullopt;
  return Dialog{std::move(*form)};
}

bool draw_page(App& app, toolkit::Ui& ui, TabsDialog& dialog) { return dialogs::draw_tabs_dialog(app, ui, dialog); }

}  // namespace ui::dialogs
