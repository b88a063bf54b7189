// The read-out entry of a control in a dialog's body, as both dialog bodies (the interactive
// one and the headless one) list it for the frame. Interface thread.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "ui/toolkit/toolkit.h"

namespace ui::toolkit {

// A control of the "dialog" area in `group`: its state is `state`, or "enabled"/"disabled"
// when none is given.
inline Widget dialog_widget(std::string kind, std::string label, std::optional<std::string> value, bool enabled,
                            bool selected, std::string state, const Rect& rect, std::string group) {
  Widget w;
  w.kind = std::move(kind);
  w.label = std::move(label);
  w.state = state.empty() ? (enabled ? "enabled" : "disabled") : std::move(state);
  w.rect = rect;
  w.value = std::move(value);
  w.enabled = enabled;
  w.selected = selected;
  w.area = "dialog";
  w.group = std::move(group);
  return w;
}

}  // namespace ui::toolkit
