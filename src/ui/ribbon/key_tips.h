// Key tips: driving the ribbon from the keyboard. A tap of Alt (or F10 alone) puts a letter
// badge on every tab; typing a tab's letter opens it and badges its controls; typing a
// control's letter runs what the control runs. The phase and the Alt chord flag live in the
// App; each frame hands the phase, the active tab and its tips to the ribbon through the
// toolkit's per-id memory. A tab's entries are its ribbon controls that have a key tip
// (ribbon_tables.cpp) and those of the groups drawn in code (key_tip_tables.cpp), in order.
// Interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "ui/toolkit/toolkit.h"

namespace engine::session {
struct CommandRegistry;
}

namespace ui {
class App;
}

namespace ui::keytips {

struct KeyTipCommand {
  std::string id;
  base::Json params;
};
struct KeyTipTab {
  std::string name;
};
struct KeyTipDialog {
  std::string name;
};
using KeyTipAction = std::variant<KeyTipCommand, KeyTipTab, KeyTipDialog>;

struct KeyTipEntry {
  KeyTipAction action;
  std::string label;
};

// (label, what it runs): the command's identifier, "ui.tab" or "ui.dialog"; in order.
std::vector<std::pair<std::string, std::string>> entry_targets(std::vector<KeyTipEntry> entries);

enum class KeyTipPhase : std::uint8_t { Off = 0, Tabs = 1, Commands = 2 };

// A badge: where its control or tab is and its tip text.
using Badge = std::pair<toolkit::Rect, std::string>;

inline const std::uint64_t kPhaseId = toolkit::memory_id("sc_keytips_phase");
inline const std::uint64_t kTabId = toolkit::memory_id("sc_keytips_tab");
inline const std::uint64_t kLettersId = toolkit::memory_id("sc_keytips_letters");
inline const std::uint64_t kRectsId = toolkit::memory_id("sc_keytips_rects");

// ---- Tables ----

// The entries of a tab's key tips, built afresh from constant data in the order of its
// controls; empty for a tab whose controls have none ("File", "Zotero", the picture, shape and
// equation tabs, unknown names).
std::vector<KeyTipEntry> tab_entries(std::string_view tab);
// The entries as (label, command identifier) pairs for matching ribbon controls.
std::vector<std::pair<std::string, std::string>> tab_targets(std::string_view tab);
// A tab's own tip ("H" for Home); empty for a tab without one.
std::string_view tab_letter(std::string_view tab);

// ---- Letters ----

// The letter a command's shortcut reserves: the first alternative without "Mod+", "Ctrl+" or
// "Shift+" whose key, after its last "+", is one ASCII letter or digit; upper-cased.
std::optional<char> shortcut_letter(const engine::session::CommandRegistry& registry, std::string_view command);
// The first candidate in neither list.
std::optional<char> next_candidate(std::span<const char> candidates, std::span<const char> used,
                                   std::span<const char> reserved);
// One tip per entry of the tab, in entry order: shortcut letters first, then the letters of
// the label, then any free letter, then two-letter tips, then "?" and a count.
std::vector<std::string> build_tips(const engine::session::CommandRegistry& registry, std::string_view tab);
std::vector<std::string> build_tips(const App& app, std::string_view tab);

// ---- The mode ----

// Whether the tips may show this frame: no file view, no dialog and no widget other than the
// page view holding the keyboard.
bool gate_open(const App& app, toolkit::Context& ctx);
// Run first in each frame's drawing: moves the phase by this frame's keys and pointer
// presses, hands typed keys to `handle_key`, publishes the state and empties the tab badges.
void handle_alt_key(App& app, toolkit::Context& ctx);
// One key press (a toolkit key name) while the phase is not Off; whether key tips were
// showing.
bool handle_key(App& app, std::string_view key);
// Writes the phase, the active tab and, while the controls are badged, the tips and an empty
// badge list to the per-id memory; removes the badge list otherwise.
void publish_state(toolkit::Context& ctx, App& app);
// Adds a tab's badge when the tab has a tip.
void push_tab_badge(const toolkit::Rect& rect, std::string_view tab, std::vector<Badge>& badges);
// Run last in each frame's drawing: paints the tab badges, then the controls' badges; only
// one-character tips get one.
void paint_badges(App& app, toolkit::Context& ctx);

// ---- Reading the published state ----
std::optional<std::vector<Badge>> rects(const toolkit::Memory& memory);
std::optional<std::vector<std::string>> letters(const toolkit::Memory& memory);
std::optional<std::string> active_tab(const toolkit::Memory& memory);
std::optional<KeyTipPhase> phase(const toolkit::Memory& memory);

}  // namespace ui::keytips
