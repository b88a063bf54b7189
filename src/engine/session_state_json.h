// The JSON values of the session's view and ink state, as the view and draw commands reply
// them.
#pragma once

#include "base/json.h"
#include "engine/session_state.h"

namespace json {

// "select", "eraser", or {"pen": tool}.
base::Json to_value_draw_mode(engine::session::DrawMode m);
base::Json to_value_pen_style(const engine::session::PenStyle& p);
base::Json to_value_draw_settings(const engine::session::DrawSettings& d);
base::Json to_value_view_mode(engine::session::ViewMode m);
// The whole view record, one key per field ("draw" as its DrawSettings object); a
// non-finite "zoom" or "webWidth" is null.
base::Json to_value_view_state(const engine::session::ViewState& v);

}  // namespace json
