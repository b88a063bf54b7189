/*
 * Writes the session's view and ink settings as JSON by pairing key names with member pointers in
 * constant tables. Each public function at the end hands its value and the matching table to the
 * shared `to_value` writer. The tables nest: the view record refers to the draw record, which
 * refers to the pen record and the mode enumeration. They refer to each other through accessor
 * functions, and each accessor builds its table on the first call and returns the same object
 * afterwards. The tables never change once built, so callers share no mutable state.
 */
#include "engine/session_state_json.h"

#include <array>
#include <cstddef>

#include "engine/json/doc_drawings.h"
#include "engine/json/write.h"

namespace json {

namespace {

// Serves all three tools of `DrawSettings`, so a key added here appears under "pen", "pencil" and
// "highlighter" alike.
const Record<engine::session::PenStyle>& pen_style_record() {
  using P = engine::session::PenStyle;
  static const Record<P> r{"PenStyle",
                           {
                               {"color", &P::color, rgb},
                               {"width", &P::width, f32},
                           }};
  return r;
}

// Select and Eraser are bare names, while the three drawing modes share the one key "pen" and
// differ in the tool it carries. The two lambdas of that entry convert between tool and mode.
const Enum<engine::session::DrawMode>& draw_mode_enum() {
  using M = engine::session::DrawMode;
  // The tools in the order of the modes that draw with them.
  static constexpr std::array<doc::InkTool, 3> kTools{doc::InkTool::Pen, doc::InkTool::Pencil,
                                                      doc::InkTool::Highlighter};
  static const Enum<M> e{
      {"select", M::Select},
      {"eraser", M::Eraser},
      {"pen", named<doc::InkTool>(),
       [](doc::InkTool t) {
         // Adds the tool's number to that of `Pen`, so the tools must be numbered from 0 in the
         // order of the modes: tool 1 gives 2 + 1 = 3, Pencil.
         return static_cast<M>(static_cast<int>(M::Pen) + static_cast<int>(t));
       },
       [](const M& m) -> const doc::InkTool* {
         const int i = static_cast<int>(m) - static_cast<int>(M::Pen);
         // A null result means the mode has no tool: Select gives 0 - 2 = -2 and is refused,
         // Highlighter gives 4 - 2 = 2 and finds the last entry. The pointer stays valid after the
         // return because `kTools` is static.
         return i >= 0 && i < 3 ? &kTools[static_cast<std::size_t>(i)] : nullptr;
       }},
  };
  return e;
}

const Record<engine::session::DrawSettings>& draw_settings_record() {
  using D = engine::session::DrawSettings;
  static const Record<D> r{"DrawSettings",
                           {
                               {"mode", &D::mode, enumeration(draw_mode_enum)},
                               {"pen", &D::pen, record(pen_style_record)},
                               {"pencil", &D::pencil, record(pen_style_record)},
                               {"highlighter", &D::highlighter, record(pen_style_record)},
                           }};
  return r;
}

const Enum<engine::session::ViewMode>& view_mode_enum() {
  using V = engine::session::ViewMode;
  // The same three names stand in `doc::EnumNames<ViewMode>` in session_state.h, so a mode added
  // or renamed must change in both places.
  static const Enum<V> e{{"print", V::Print}, {"web", V::Web}, {"draft", V::Draft}};
  return e;
}

// Every field in declaration order; replies only, so a non-finite zoom or width stays null.
const Record<engine::session::ViewState>& view_state_record() {
  using V = engine::session::ViewState;
  static const Record<V> r{"ViewState",
                           {
                               {"zoom", &V::zoom, f32},
                               {"mode", &V::mode, enumeration(view_mode_enum)},
                               {"readMode", &V::readMode, boolean},
                               {"focusMode", &V::focusMode, boolean},
                               {"marks", &V::marks, boolean},
                               {"ruler", &V::ruler, boolean},
                               {"gridlines", &V::gridlines, boolean},
                               {"tableGridlines", &V::tableGridlines, boolean},
                               {"navPane", &V::navPane, boolean},
                               {"stylesPane", &V::stylesPane, boolean},
                               {"styleInspector", &V::styleInspector, boolean},
                               {"commentsPane", &V::commentsPane, boolean},
                               {"clipboardPane", &V::clipboardPane, boolean},
                               {"multiPage", &V::multiPage, boolean},
                               {"fit", &V::fit, text},
                               {"webWidth", &V::webWidth, f32},
                               {"darkMode", &V::darkMode, boolean},
                               {"showMarkup", &V::showMarkup, boolean},
                               {"trackChangesPane", &V::trackChangesPane, boolean},
                               {"proofing", &V::proofing, boolean},
                               {"hideInk", &V::hideInk, boolean},
                               {"draw", &V::draw, record(draw_settings_record)},
                           }};
  return r;
}

}  // namespace

// The tables are private to this translation unit, so these functions are the way for other
// modules to use them.
base::Json to_value_draw_mode(engine::session::DrawMode m) { return to_value(m, draw_mode_enum()); }
base::Json to_value_pen_style(const engine::session::PenStyle& p) {
  return to_value(p, pen_style_record());
}
base::Json to_value_draw_settings(const engine::session::DrawSettings& d) {
  return to_value(d, draw_settings_record());
}
base::Json to_value_view_mode(engine::session::ViewMode m) { return to_value(m, view_mode_enum()); }
base::Json to_value_view_state(const engine::session::ViewState& v) {
  return to_value(v, view_state_record());
}

}  // namespace json
