// The window chrome around the page view: the title bar with the quick access toolbar, the
// command search box and the account badge, and the status bar with the zoom and view
// controls. Both are drawn every frame while the file view is closed. Interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/toolkit/toolkit.h"

namespace engine::session {
class Session;
}
namespace ui {
class App;
}

namespace ui::chrome {

inline constexpr float kTitleBarHeight = 38;
inline constexpr float kStatusBarHeight = 26;

// Draws the title bar across the top of `area`; returns the height it took.
float title_bar(App& app, toolkit::Context& ctx, const toolkit::Rect& area);
// Draws the status bar across the bottom of `area`; returns the height it took.
float status_bar(App& app, toolkit::Context& ctx, const toolkit::Rect& area);

// The document title and its save state: "report — Saved", "Document1 — Edited".
std::string title_text(const App& app);
// The first character of each of the first two words of a user name, case kept.
std::string initials(std::string_view name);
// Whether a title spanning [left, right] leaves more than 10 points on both sides between the
// toolbar's end and the search box's start.
bool title_fits(float left, float right, float left_edge, float right_edge);
// The Undo button's label: "Undo", or "Undo {action}" with the newest step's label.
std::string undo_label(const engine::session::Session& session);

// The status bar's word count: "{words} words", or "{selected} of {words} words" while text
// is selected. The total comes from the App's cache, recounted only when the document's
// revision or the counting setting changed.
std::string words_text(App& app);
std::size_t cached_word_count(App& app);
// "Page {page} of {pages}" for the caret.
std::string page_text(App& app);
// Whether the caret is in a header or footer.
bool editing_header_footer(const engine::session::Session& session);
// The zoom slider's position (0 to 1) for a scale fraction in [0.1, 5] and back; logarithmic.
float zoom_slider_position(double fraction);
double zoom_slider_fraction(float position);

}  // namespace ui::chrome
