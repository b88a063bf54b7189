// Typed access to the toolkit's per-id memory, one family per value type, and the queries of
// the current frame's input. Each accessor locks the memory for its one read or write.
// Interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/theme.h"
#include "ui/toolkit/toolkit.h"

namespace ui::ui_memory {

std::optional<bool> get_bool(toolkit::Context& ctx, std::uint64_t id);
void set_bool(toolkit::Context& ctx, std::uint64_t id, bool value);
void remove_bool(toolkit::Context& ctx, std::uint64_t id);

std::optional<std::string> get_string(toolkit::Context& ctx, std::uint64_t id);
void set_string(toolkit::Context& ctx, std::uint64_t id, std::string value);
void remove_string(toolkit::Context& ctx, std::uint64_t id);

std::optional<std::size_t> get_index(toolkit::Context& ctx, std::uint64_t id);
void set_index(toolkit::Context& ctx, std::uint64_t id, std::size_t value);

std::optional<float> get_number(toolkit::Context& ctx, std::uint64_t id);
void set_number(toolkit::Context& ctx, std::uint64_t id, float value);
void remove_number(toolkit::Context& ctx, std::uint64_t id);

std::optional<std::pair<std::uint32_t, std::uint32_t>> get_counts(toolkit::Context& ctx, std::uint64_t id);
void set_counts(toolkit::Context& ctx, std::uint64_t id, std::pair<std::uint32_t, std::uint32_t> value);

std::optional<std::int32_t> get_view(toolkit::Context& ctx, std::uint64_t id);
void set_view(toolkit::Context& ctx, std::uint64_t id, std::int32_t value);

// The theme choice under "interface_palette"; none before the first theme is applied.
std::optional<theme::ThemeChoice> theme_choice(toolkit::Context& ctx);
void set_theme_choice(toolkit::Context& ctx, theme::ThemeChoice choice);

// Reduce transparency and reduce motion under "crystal_preferences".
std::optional<std::array<bool, 2>> crystal_preferences(toolkit::Context& ctx);
void set_crystal_preferences(toolkit::Context& ctx, std::array<bool, 2> flags);

}  // namespace ui::ui_memory

namespace ui::ui_input {

bool escape_pressed(const toolkit::Context& ctx);
bool enter_pressed(const toolkit::Context& ctx);
bool escape_or_tab_pressed(const toolkit::Context& ctx);
// The index moved by this frame's ArrowDown (+1) and ArrowUp (-1) presses.
std::ptrdiff_t arrow_steps(const toolkit::Context& ctx, std::ptrdiff_t index);
// The button went down this frame with at least one, exactly two or exactly three clicks.
bool clicked(const toolkit::Context& ctx, toolkit::event::Button button);
bool double_clicked(const toolkit::Context& ctx, toolkit::event::Button button);
bool triple_clicked(const toolkit::Context& ctx, toolkit::event::Button button);
bool primary_pressed(const toolkit::Context& ctx);
// The latest pointer position among this frame's events.
std::optional<toolkit::Point> pointer_pos(const toolkit::Context& ctx);
bool window_maximized(const toolkit::Context& ctx);
float pixels_per_point(const toolkit::Context& ctx);
std::vector<std::filesystem::path> dropped_files(const toolkit::Context& ctx);
std::vector<toolkit::Event> events(const toolkit::Context& ctx);

}  // namespace ui::ui_input
