// The desktop window's dialog windows, drawn with the immediate-mode widget library. Used by
// the window's toolkit context only. Interface thread.
#pragma once

#include <functional>
#include <vector>

#include "ui/toolkit/dialog_ui.h"

namespace ui::toolkit {

// Shows `window` for this frame with `body` inside. `paint_into_window` points the context's
// painter at the window's draw list (true) or back under every window (false). True when the
// title bar's close button was pressed.
bool imgui_dialog_window(Context& ctx, const DialogWindow& window, const std::function<void(Ui&)>& body,
                         const std::function<void(bool)>& paint_into_window);

// Wipes the widget library's copy of what was typed into a masked box once that box has given up
// the keyboard; called once a frame after drawing.
void forget_password_edits();

// Escape pressed while a drop-down list of a dialog's box is open closes that list alone: the
// list closes and the press is taken out of `events`, so that the dialog under it stays open.
// Called once a frame, after the widget library has begun the frame and before anything reads
// the frame's keys.
void close_drop_down_on_escape(std::vector<Event>& events);

}  // namespace ui::toolkit
