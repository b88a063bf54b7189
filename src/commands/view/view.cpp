/*
 * Holds the view and Read Aloud command tables and the handlers that change the session's view
 * record. A table row leads to a handler, which edits `s.view` and answers with a small JSON
 * object or with the selection. The simple flags share flag_reply, the document views go through
 * set_view_mode, and the zoom commands build parameters for zoom(), so that its range check and
 * fit handling apply to them too. What the host must do itself, such as opening a dialog or a
 * window, is queued in `s.ui_requests`. Changes of the document view or the marks also drop the
 * cached layout.
 */
#include "commands/view/view.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/json/doc_drawings.h"
#include "engine/session_state_json.h"

namespace commands::view {

namespace {

using session::ViewMode;
using session::ViewState;

// The zoom factor's limits and the fit modes "view.zoom" accepts.
constexpr float kMinZoom = 0.1F;
constexpr float kMaxZoom = 5.0F;
// Compared exactly, case included. "textWidth" is reached through "view.zoom" itself; the other
// three also have rows of their own in the table.
constexpr std::string_view kFitModes[] = {"pageWidth", "textWidth", "onePage", "multiplePages"};

// The member pointer picks the flag, so one body serves the whole family. The current value goes
// in as the one to invert when the parameters give no bool, and the reply carries the value after
// the change.
Reply flag_reply(bool ViewState::*field, Session& s, const base::Json& params) {
  bool& flag = s.view.*field;
  flag = flag_value(params, flag);
  return base::Json{{"value", flag}};
}

// The handler of a command that shows, hides or toggles one flag of the view.
template <bool ViewState::*Field>
Reply flag_command(Session& s, const base::Json& params) {
  // The field is a template argument because a table row holds a plain function pointer, with no
  // room for a captured field. Flags handled this way leave the cached layout alone; `marks` needs
  // its own handler for that reason.
  return flag_reply(Field, s, params);
}

// Answers the factor, not the percentage: 150% is reported as 1.5. An empty "fit" means that a
// plain factor is in force.
base::Json zoom_reply(const Session& s) {
  return base::Json{{"zoom", base::json_f32(s.view.zoom)}, {"fit", s.view.fit}};
}

// A one-pair object such as {"open": "zoom"}, the form in which the handlers below queue their
// requests to the host.
base::Json request(std::string_view key, std::string_view value) {
  return base::Json{{std::string(key), std::string(value)}};
}

// The percentage for one zoom step from the current factor, in single precision; null when
// it is not finite (which "view.zoom" refuses).
base::Json zoom_step(const Session& s, bool in) {
  // Rounding to the nearest tenth first puts an odd factor back on the grid. For 1.25 the product
  // 12.5 rounds away from zero to 13, so the tenth is 1.3 and the step leads to 1.4 going in or
  // 1.2 going out.
  const float tenth = std::roundf(s.view.zoom * 10.0F) / 10.0F;
  // std::min and std::max keep a NaN factor, which the zoom then refuses.
  const float factor = in ? std::min(tenth + 0.1F, kMaxZoom) : std::max(tenth - 0.1F, kMinZoom);
  // At the limits the step stays where it is: from 5.0 the sum 5.1 is cut to 5.0, giving 500, and
  // from 0.1 the difference 0 is raised to 0.1, giving 10. Both still pass the range check in
  // zoom().
  const float percent = factor * 100.0F;
  if (!std::isfinite(percent)) return base::Json{{"value", nullptr}};
  return base::Json{{"value", static_cast<double>(percent)}};
}

// The rows name handlers defined further down, which works because view.h declares them; the
// flag_command instances have to be defined above the table. The order here is the order of
// commands().
constexpr CommandRow kViewRows[] = {
    {"view.marks", "Show/Hide ¶", "Home › Paragraph", "Mod+Shift+8 / Mod+8", "{}", nullptr, &marks, false},
    {"view.printLayout", "Print Layout", "View › Views", "", "{}", nullptr, &print_layout, false},
    {"view.webLayout", "Web Layout", "View › Views", "", "{}", nullptr, &web_layout, false},
    {"view.draft", "Draft", "View › Views", "", "{}", nullptr, &draft, false},
    {"view.outline", "Outline", "View › Views", "", "{}", nullptr, &outline, false},
    {"view.readMode", "Read Mode", "View › Views", "", "{}", nullptr, &read_mode, false},
    {"view.focus", "Focus", "View › Immersive", "", "{}", nullptr, &flag_command<&ViewState::focusMode>, false},
    {"view.ruler", "Ruler", "View › Show", "", "{}", nullptr, &flag_command<&ViewState::ruler>, false},
    {"view.gridlines", "Gridlines", "View › Show", "",
     R"({"value"?: bool})", nullptr, &flag_command<&ViewState::gridlines>, false},
    {"table.viewGridlines", "View Gridlines", "Table Layout › Table", "",
     R"({"value"?: bool})", nullptr, &flag_command<&ViewState::tableGridlines>, false},
    {"view.navigationPane", "Navigation Pane", "View › Show", "",
     "{}", nullptr, &flag_command<&ViewState::navPane>, false},
    {"view.zoom", "Zoom", "View › Zoom", "",
     R"({"value": percent (10-500) | "pageWidth" | "onePage" | "multiplePages"})", nullptr, &zoom, false},
    {"view.zoom100", "100%", "View › Zoom", "", "{}", nullptr, &zoom_100, false},
    {"view.zoomIn", "Zoom In", "View › Zoom", "", "{}", nullptr, &zoom_in, false},
    {"view.zoomOut", "Zoom Out", "View › Zoom", "", "{}", nullptr, &zoom_out, false},
    {"view.onePage", "One Page", "View › Zoom", "", "{}", nullptr, &one_page, false},
    {"view.multiplePages", "Multiple Pages", "View › Zoom", "", "{}", nullptr, &multiple_pages, false},
    {"view.pageWidth", "Page Width", "View › Zoom", "", "{}", nullptr, &page_width, false},
    {"view.darkMode", "Switch Modes", "View › Dark Mode", "",
     "{}", nullptr, &flag_command<&ViewState::darkMode>, false},
    {"view.stylesPane", "Styles Pane", "Home › Styles", "",
     "{}", nullptr, &flag_command<&ViewState::stylesPane>, false},
    {"view.commentsPane", "Comments Pane", "Review › Comments", "",
     "{}", nullptr, &flag_command<&ViewState::commentsPane>, false},
    {"view.newWindow", "New Window", "View › Window", "", "{}", nullptr, &new_window, false},
    {"view.split", "Split", "View › Window", "", "{}", nullptr, &split, false},
    {"view.state", "View State", "View", "", "{}", nullptr, &state, false},
    {"view.immersive", "Immersive Reader", "View › Immersive", "", "{}", nullptr, &immersive, false},
    {"view.vertical", "Vertical", "View › Page Movement", "", "{}", nullptr, &vertical, false},
    {"view.sideToSide", "Side to Side", "View › Page Movement", "", "{}", nullptr, &side_to_side, false},
};

// Apart from the table itself, these commands live in view_read_aloud.cpp. The citation row stands
// with them although it moves the caret, and it is the one row here marked kCaretMove.
constexpr CommandRow kReadAloudRows[] = {
    {"review.readAloud", "Read Aloud", "Review › Speech", "Mod+Alt+Space",
     R"({"skipCitations"?: bool})", nullptr, &read_aloud, false},
    {"readAloud.playPause", "Play/Pause", "Review › Speech", "", "{}", nullptr, &read_aloud_play_pause, false},
    {"readAloud.next", "Next Sentence", "Review › Speech", "", "{}", nullptr, &read_aloud_next, false},
    {"readAloud.previous", "Previous Sentence", "Review › Speech", "", "{}", nullptr, &read_aloud_previous, false},
    {"readAloud.stop", "Stop Reading", "Review › Speech", "", "{}", nullptr, &read_aloud_stop, false},
    {"readAloud.speed", "Reading Speed", "Review › Speech", "",
     R"({"value": number (0.5…3, 1 = normal)})", nullptr, &read_aloud_speed, false},
    {"readAloud.skipCitations", "Skip Citations and Bibliography", "Review › Speech", "",
     R"({"value"?: bool})", nullptr, &read_aloud_skip_citations, false},
    {"readAloud.status", "Read Aloud Status", "Review › Speech", "", "{}", nullptr, &read_aloud_status, false},
    {"caret.pastCitation", "Move Past Citation", "Zotero › Citations", "", "{}", nullptr, &past_citation,
     false, kCaretMove},
};

}  // namespace

// Both fields are written on each call, so choosing a document view also ends read mode and no
// earlier value lingers. The layout is dropped even when the mode stays the same.
base::Json set_view_mode(Session& s, ViewMode mode, bool read_mode) {
  s.view.mode = mode;
  s.view.readMode = read_mode;
  s.invalidate_layout();
  return base::Json{{"mode", json::to_value_view_mode(mode)}, {"readMode", read_mode}};
}

// The flag has to be stored before the layout is dropped, so that the next layout is built with
// the new value.
Reply marks(Session& s, const base::Json& params) {
  Reply r = flag_reply(&ViewState::marks, s, params);
  s.invalidate_layout();  // the marks are drawn by the layout
  return r;
}

Reply print_layout(Session& s, const base::Json&) { return set_view_mode(s, ViewMode::Print, false); }
Reply web_layout(Session& s, const base::Json&) { return set_view_mode(s, ViewMode::Web, false); }
Reply draft(Session& s, const base::Json&) { return set_view_mode(s, ViewMode::Draft, false); }
Reply read_mode(Session& s, const base::Json&) { return set_view_mode(s, ViewMode::Print, true); }
Reply outline(Session& s, const base::Json&) {
  // The reply of set_view_mode is discarded because this command answers the selection. The
  // navigation pane is opened here but not closed by the other view commands: going back to Print
  // Layout leaves it open.
  set_view_mode(s, ViewMode::Draft, false);
  s.view.navPane = true;
  return selection_reply(s);
}

// Three forms of "value" lead to three paths: missing queues the dialog and changes nothing, a
// number sets a factor, a string picks a fit mode. A value that fits none of them is refused
// before the view is touched.
Reply zoom(Session& s, const base::Json& params) {
  const base::Json* value = param(params, "value");
  if (value == nullptr) {
    s.ui_requests.push_back(request("open", "zoom"));
    return zoom_reply(s);
  }
  if (value->is_number()) {
    const auto percent = static_cast<float>(value->get<double>());
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // as well. The limits themselves are accepted.
    if (!(percent >= 10.0F && percent <= 500.0F)) {
      return fail(CommandError::bad_params("zoom must be 10–500%"));
    }
    // A number ends a fit mode and the multi-page view together, so 125 after "multiplePages"
    // leaves the factor 1.25, an empty fit and one page across.
    s.view.zoom = percent / 100.0F;
    s.view.fit.clear();
    s.view.multiPage = false;
    return zoom_reply(s);
  }
  if (value->is_string()) {
    const auto& name = value->get_ref<const std::string&>();
    for (std::string_view mode : kFitModes) {
      if (name != mode) continue;
      // The factor is left as it was: choosing "onePage" at 1.5 answers zoom 1.5 with fit
      // "onePage".
      s.view.fit = name;
      // Set for one mode and cleared for the other three, which keeps multiPage in step with the
      // fit name.
      s.view.multiPage = name == "multiplePages";
      return zoom_reply(s);
    }
  }
  // Reached by an unknown fit name and by values that are neither number nor string.
  return fail(CommandError::bad_params("zoom percent or fit mode"));
}

Reply zoom_100(Session& s, const base::Json&) { return zoom(s, base::Json{{"value", 100}}); }
// The step is computed from the stored factor even while a fit mode is on, and passing a number to
// zoom() then ends that mode.
Reply zoom_in(Session& s, const base::Json&) { return zoom(s, zoom_step(s, true)); }
Reply zoom_out(Session& s, const base::Json&) { return zoom(s, zoom_step(s, false)); }
Reply one_page(Session& s, const base::Json&) { return zoom(s, base::Json{{"value", "onePage"}}); }
Reply multiple_pages(Session& s, const base::Json&) {
  return zoom(s, base::Json{{"value", "multiplePages"}});
}
Reply page_width(Session& s, const base::Json&) {
  return zoom(s, base::Json{{"value", "pageWidth"}});
}

// Nothing in the session changes besides the queue; the window is the host's to open.
Reply new_window(Session& s, const base::Json&) {
  s.ui_requests.push_back(request("open", "newWindow"));
  return selection_reply(s);
}
Reply split(Session& s, const base::Json&) {
  s.ui_requests.push_back(request("toggle", "split"));
  return selection_reply(s);
}
Reply state(Session& s, const base::Json&) { return json::to_value_view_state(s.view); }

std::vector<CommandSpec> commands() { return specs_of(kViewRows); }

std::vector<CommandSpec> read_aloud_commands() { return specs_of(kReadAloudRows); }

// Focus follows read mode and isn't inverted by itself: with read mode off and focus on, the first
// call turns both on and the second turns both off. The document view in `mode` stays as it is.
Reply immersive(Session& s, const base::Json&) {
  s.view.readMode = !s.view.readMode;
  s.view.focusMode = s.view.readMode;
  return base::Json{{"value", s.view.readMode}};
}

// Leaves any fit mode, "pageWidth" included, and keeps the zoom factor.
Reply vertical(Session& s, const base::Json&) {
  s.view.multiPage = false;
  s.view.fit.clear();
  return base::Json{{"pageMovement", "vertical"}};
}

// Stores the same pair of values as zoom() does for "multiplePages", so the two commands give the
// same view and differ in their answers.
Reply side_to_side(Session& s, const base::Json&) {
  s.view.multiPage = true;
  s.view.fit = "multiplePages";
  return base::Json{{"pageMovement", "sideToSide"}};
}

}  // namespace commands::view
