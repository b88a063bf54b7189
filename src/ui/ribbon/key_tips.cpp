// The key-tip mode: its phase moved by Alt taps, F10 and typed letters, the letters handed
// out per tab, the hand-over through the per-id memory and the badges.

#include "ui/ribbon/key_tips.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"
#include "engine/registry.h"
#include "ui/page_view/keys.h"
#include "ui/ribbon/ribbon.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::keytips {
namespace {

namespace ev = toolkit::event;

// Covers ASCII alone, so a byte of a multi-byte character, such as those of the "¶" in "Show/Hide
// ¶", is rejected whatever the locale or the signedness of char.
bool is_letter_or_digit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool contains(std::span<const char> list, char c) { return std::find(list.begin(), list.end(), c) != list.end(); }

// The letter a shortcut offers as a key tip, in upper case: "Alt+H" and a bare "h" both give 'H',
// while "Alt+F10" gives none because its key is longer than one character. An empty shortcut also
// gives none.
std::optional<char> letter_of_shortcut(std::string_view shortcut) {
  // Just the first alternative counts. "Ctrl+M / Alt+X" is cut to "Ctrl+M" and gives no letter,
  // although the second part would have given 'X'.
  const std::size_t alternative = shortcut.find(" / ");
  if (alternative != std::string_view::npos) shortcut = shortcut.substr(0, alternative);
  if (shortcut.find("Mod+") != std::string_view::npos || shortcut.find("Ctrl+") != std::string_view::npos ||
      shortcut.find("Shift+") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t plus = shortcut.rfind('+');
  const std::string_view key = plus == std::string_view::npos ? shortcut : shortcut.substr(plus + 1);
  if (key.size() != 1 || !is_letter_or_digit(key[0])) return std::nullopt;
  return base::ascii_upper(key[0]);
}

// The identifier an entry's letter is looked up under.
std::string_view entry_command(const KeyTipEntry& entry) {
  // Entries that open tabs share one id, and so do those that open dialogs. If such an id has a
  // letter, build_tips gives it to the first of these entries, and the others fall back to their
  // labels.
  if (const auto* command = std::get_if<KeyTipCommand>(&entry.action)) return command->id;
  return std::holds_alternative<KeyTipTab>(entry.action) ? "ui.tab" : "ui.dialog";
}

// The candidates of an entry's label: every letter or digit of the first word, then the first
// character of each further word; words that do not start with one are skipped.
std::vector<char> label_candidates(std::string_view label) {
  std::vector<char> out;
  bool first_word = true;
  std::size_t i = 0;
  while (i < label.size()) {
    while (i < label.size() && (label[i] == ' ' || label[i] == '\t' || label[i] == '\n')) ++i;
    const std::size_t start = i;
    while (i < label.size() && label[i] != ' ' && label[i] != '\t' && label[i] != '\n') ++i;
    const std::string_view word = label.substr(start, i - start);
    // Skipping a word here leaves first_word set, so the first word that starts with a letter or
    // digit is the one spelled out in full. An empty word comes from trailing blanks, and the loop
    // then ends.
    if (word.empty() || !is_letter_or_digit(word[0])) continue;
    if (first_word) {
      for (const char c : word) {
        // "Text Highlight Color" yields T, E, X, T, H, C. Repeats are harmless, since
        // next_candidate passes over letters already used.
        if (is_letter_or_digit(c)) out.push_back(base::ascii_upper(c));
      }
      first_word = false;
    } else {
      out.push_back(base::ascii_upper(word[0]));
    }
  }
  return out;
}

KeyTipPhase current_phase(const App& app) { return static_cast<KeyTipPhase>(app.ui.keytip_mode); }
void set_phase(App& app, KeyTipPhase phase) { app.ui.keytip_mode = static_cast<std::uint8_t>(phase); }

bool any_modifier(const toolkit::Modifiers& m) { return m.alt || m.ctrl || m.shift || m.command; }
bool is_alt(std::string_view key) { return key == "AltLeft" || key == "AltRight"; }

// What an entry sends. The font colour and shading entries send what their split button's
// main part sends, the remembered colour: with no colour the first would be refused and the
// shading ones would take the shading away.
base::Json entry_params(const App& app, const KeyTipCommand& command) {
  // Parameters that are already filled in, or are not an object, go out unchanged. Just the empty
  // object, which tab_entries gives its command entries, is open to the remembered colours below.
  if (!command.params.is_object() || !command.params.empty()) return command.params;
  if (command.id == "format.color") return base::Json{{"color", app.canvas.font_color}};
  if (command.id == "para.shading" || command.id == "table.shading") {
    return base::Json{{"color", app.canvas.shading_color}};
  }
  return command.params;
}

void run_entry(App& app, const KeyTipEntry& entry) {
  if (const auto* command = std::get_if<KeyTipCommand>(&entry.action)) {
    (void)app.run_command(command->id, entry_params(app, *command));
  } else if (const auto* tab = std::get_if<KeyTipTab>(&entry.action)) {
    (void)app.run_command("ui.tab", base::Json{{"tab", tab->name}});
  } else if (const auto* dialog = std::get_if<KeyTipDialog>(&entry.action)) {
    (void)app.run_command("ui.dialog", base::Json{{"name", dialog->name}});
  }
}

// The tabs a tab tip may open: the fixed ones, then the table tabs while the caret is in a
// table.
std::vector<std::string> typeable_tabs(const App& app) {
  // The order matters to handle_key, which opens the first tab whose tip matches. A contextual tab
  // other than the two named below cannot be opened by a letter.
  std::vector<std::string> tabs(std::begin(ribbon::kFixedTabs), std::end(ribbon::kFixedTabs));
  const std::vector<std::string> contextual = ribbon::contextual_tabs(app.session);
  for (const std::string_view table_tab : {"Table Design", "Table Layout"}) {
    if (std::find(contextual.begin(), contextual.end(), table_tab) != contextual.end()) tabs.emplace_back(table_tab);
  }
  return tabs;
}

void paint_badge(toolkit::Context& ctx, const theme::InterfacePalette& palette, const Badge& badge) {
  if (badge.second.size() != 1) return;  // longer tips are neither painted nor typeable
  // A 15 × 15-point square set 2 points right of and 1 point below the control's top-left corner,
  // whatever the control's size.
  const Rect square{badge.first.left + 2, badge.first.top + 1, badge.first.left + 17, badge.first.top + 16};
  ctx.painter().rounded_rect(square, 3, palette.accent, toolkit::Stroke{1, palette.window});
  ctx.painter().text(Point{(square.left + square.right) / 2, (square.top + square.bottom) / 2}, toolkit::Align::Center,
                     toolkit::Align::Center, badge.second, 10, toolkit::FontFamily::Semibold, palette.on_accent);
  widgets::record(ctx, "keytip", badge.second, square);
}

}  // namespace

std::optional<char> shortcut_letter(const engine::session::CommandRegistry& registry, std::string_view command) {
  const engine::session::CommandSpec* spec = registry.find(command);
  if (spec == nullptr) return std::nullopt;
  return letter_of_shortcut(spec->shortcut);
}

// The order of `candidates` is the order of preference. For "Bold" with B used and O reserved the
// result is L; none means that the caller must widen its choice.
std::optional<char> next_candidate(std::span<const char> candidates, std::span<const char> used,
                                   std::span<const char> reserved) {
  for (const char c : candidates) {
    if (!contains(used, c) && !contains(reserved, c)) return c;
  }
  return std::nullopt;
}

// Tips are parallel to tab_entries(tab): tips[i] belongs to entry i, which handle_key and
// register_control rely on. Letters are dealt in two passes, first the entries' own shortcut
// letters and then substitutes for the rest, so a substitute cannot take a letter that a later
// entry owns.
std::vector<std::string> build_tips(const engine::session::CommandRegistry& registry, std::string_view tab) {
  const std::vector<KeyTipEntry> entries = tab_entries(tab);
  // Collected from the whole registry and not just this tab, so a substitute tip does not reuse
  // the shortcut letter of a command that sits elsewhere.
  std::vector<char> reserved;
  for (const engine::session::CommandSpec& spec : registry.specs) {
    if (const std::optional<char> letter = letter_of_shortcut(spec.shortcut); letter && !contains(reserved, *letter)) {
      reserved.push_back(*letter);
    }
  }
  std::vector<std::optional<char>> own(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) own[i] = shortcut_letter(registry, entry_command(entries[i]));

  std::vector<std::string> tips(entries.size());
  std::vector<char> used;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Own letters are not checked against `reserved`, which contains them by construction. When
    // two entries share one, the earlier entry keeps it and the later one goes through the second
    // pass.
    if (own[i] && !contains(used, *own[i])) {
      tips[i] = std::string(1, *own[i]);
      used.push_back(*own[i]);
    }
  }
  // Counts the tips dealt so far and rises by one with each further tip, so the number in a "?"
  // tip below differs for every entry that gets one.
  std::size_t given = static_cast<std::size_t>(std::count_if(tips.begin(), tips.end(), [](const std::string& t) {
    return !t.empty();
  }));
  static constexpr std::array<char, 26> kAlphabet = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
                                                     'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!tips[i].empty()) continue;
    std::vector<char> candidates;
    if (own[i]) candidates.push_back(*own[i]);
    const std::vector<char> from_label = label_candidates(entries[i].label);
    candidates.insert(candidates.end(), from_label.begin(), from_label.end());
    std::optional<char> letter = next_candidate(candidates, used, reserved);
    // The label had nothing free, so the first free letter of the alphabet is taken, even if it
    // does not occur in the label.
    if (!letter) letter = next_candidate(kAlphabet, used, reserved);
    std::string tip;
    if (letter) {
      tip = std::string(1, *letter);
    } else {
      // Reached when every letter from A to Z is used or reserved. Pairs avoid reserved letters
      // but may reuse used ones, and may double a letter: with A reserved and B and C not, the
      // first pair is "BB" and the next "BC".
      for (const char a : kAlphabet) {
        for (const char b : kAlphabet) {
          const std::string pair{a, b};
          if (contains(reserved, a) || contains(reserved, b)) continue;
          if (std::find(tips.begin(), tips.end(), pair) != tips.end()) continue;
          tip = pair;
          break;
        }
        if (!tip.empty()) break;
      }
      if (tip.empty()) tip = "?" + std::to_string(given);
    }
    for (const char c : tip) {
      if (!contains(used, c)) used.push_back(c);
    }
    tips[i] = std::move(tip);
    ++given;
  }
  return tips;
}

std::vector<std::string> build_tips(const App& app, std::string_view tab) {
  return build_tips(app.session.registry(), tab);
}

// Key tips give way to the backstage, an open dialog and any field that has the keyboard, so
// letters typed there stay text. It is asked twice a frame, before the keys are handled and before
// the badges are painted.
bool gate_open(const App& app, toolkit::Context& ctx) {
  return !app.ui.backstage && !app.dialog && !ctx.widget_has_keyboard() && !widgets::own_field_has_keyboard(ctx);
}

// Returns whether the key was consumed. While the mode is on that holds for any key, including one
// that matches nothing: it ends the mode instead of passing through.
bool handle_key(App& app, std::string_view key) {
  const KeyTipPhase phase = current_phase(app);
  if (phase == KeyTipPhase::Off) return false;
  if (key == "Escape") {
    set_phase(app, KeyTipPhase::Off);
    return true;
  }
  std::string typed;
  if (key.size() == 1 && is_letter_or_digit(key[0])) {
    typed = std::string(1, base::ascii_upper(key[0]));
  } else if (const std::optional<std::string_view> name = keys::key_name(key)) {
    for (const char c : *name) typed.push_back(base::ascii_upper(c));
  } else {
    set_phase(app, KeyTipPhase::Off);
    return true;
  }
  if (phase == KeyTipPhase::Tabs) {
    for (const std::string& tab : typeable_tabs(app)) {
      const std::string_view tip = tab_letter(tab);
      // Tabs without a letter, such as "File" and "Help", are passed over, so their empty tip is
      // not compared with what was typed.
      if (tip.empty() || tip != typed) continue;
      (void)app.run_command("ui.tab", base::Json{{"tab", tab}});
      set_phase(app, KeyTipPhase::Commands);
      return true;
    }
    set_phase(app, KeyTipPhase::Off);
    return true;
  }
  const std::string tab = app.ui.tab;
  // Worked out afresh rather than read from keytip_frame.letters, which publish_state fills after
  // the frame's keys have been handled. A tab letter and a command letter arriving in the same
  // frame would otherwise be matched against an outdated list.
  const std::vector<std::string> tips = build_tips(app, tab);
  const std::vector<KeyTipEntry> entries = tab_entries(tab);
  // The mode ends before the entry runs, so the command starts with key tips off and any change it
  // makes to the phase is not overwritten. A letter without a match ends the mode too.
  set_phase(app, KeyTipPhase::Off);
  for (std::size_t i = 0; i < entries.size() && i < tips.size(); ++i) {
    if (tips[i] != typed) continue;
    run_entry(app, entries[i]);
    break;
  }
  return true;
}

// Copies the mode into the toolkit's memory, where rects, letters, active_tab and phase read it
// back without the App. It must run after the frame's keys are handled and before controls
// register, because register_control takes its letters from keytip_frame.
void publish_state(toolkit::Context& ctx, App& app) {
  toolkit::Memory& memory = ctx.memory();
  const KeyTipPhase phase = current_phase(app);
  memory.set<std::uint8_t>(kPhaseId, static_cast<std::uint8_t>(phase));
  memory.set<std::string>(kTabId, app.ui.tab);
  if (phase == KeyTipPhase::Commands) {
    app.keytip_frame.letters = build_tips(app, app.ui.tab);
    memory.set<std::vector<std::string>>(kLettersId, app.keytip_frame.letters);
    // Starts as an empty list that paint_badges replaces once the controls have been drawn. In the
    // other phases the entry is removed, so rects returns none rather than an empty list.
    memory.set<std::vector<Badge>>(kRectsId, {});
  } else {
    app.keytip_frame.letters.clear();
    memory.remove<std::vector<Badge>>(kRectsId);
  }
}

// Runs once a frame before the ribbon is drawn: it settles the phase and empties the badge lists,
// which push_tab_badge and register_control then fill and paint_badges uses up.
void handle_alt_key(App& app, toolkit::Context& ctx) {
  App::KeyTipFrame& frame = app.keytip_frame;
  frame.control_badges.clear();
  frame.took_keys = false;
  const KeyTipPhase before = current_phase(app);
  if (!gate_open(app, ctx)) {
    set_phase(app, KeyTipPhase::Off);
    publish_state(ctx, app);
    frame.tab_badges.clear();
    return;
  }
  const std::vector<toolkit::Event>& events = ctx.input().events;
  // keytip_alt_used outlives the frame, because Alt often goes down in one frame and up in a later
  // one. It records that another key or a pointer button was pressed in between, which makes the
  // release part of a combination and not a tap.
  bool running = app.ui.keytip_alt_used;
  // `busy` covers this frame alone. It also rules out a tap when Alt goes down and up and another
  // key follows within the same batch of events, a case where `running` is still false at the
  // release.
  bool busy = events.empty();
  bool alt_tap = false;
  bool show = false;
  for (const toolkit::Event& e : events) {
    if (const auto* key = std::get_if<ev::Key>(&e)) {
      if (is_alt(key->name)) {
        if (key->pressed) {
          // A held Alt may repeat its press. Clearing the flag on a repeat would forget a key
          // pressed meanwhile, and the release after Alt+X would count as a tap.
          if (!key->repeat) {
            app.ui.keytip_alt_used = false;
            running = false;
          }
          if (any_modifier(key->modifiers)) busy = true;
        } else if (!any_modifier(key->modifiers)) {
          app.ui.keytip_alt_used = false;
          if (!running) alt_tap = true;
          running = false;
        }
      } else if (key->pressed) {
        app.ui.keytip_alt_used = true;
        running = true;
        busy = true;
        const toolkit::Modifiers& m = key->modifiers;
        if (key->name == "F10" && !m.alt && !m.ctrl && !m.shift && !m.command) show = true;
      }
    } else if (const auto* button = std::get_if<ev::PointerButton>(&e); button != nullptr && button->pressed) {
      // Alt held during a click is not a tap either.
      app.ui.keytip_alt_used = true;
      running = true;
      busy = true;
    }
  }
  // Keys go to the phase that was on when the frame began, before a tap or F10 changes it below.
  // The phase is checked again for each event, so keys after the one that ends the mode are left
  // alone.
  for (const toolkit::Event& e : events) {
    if (current_phase(app) == KeyTipPhase::Off) break;
    const auto* key = std::get_if<ev::Key>(&e);
    if (key == nullptr || !key->pressed) continue;
    // Alt and plain F10 switch the mode and are not typed into it. If the press of Alt reached
    // handle_key it would end the mode, and the release would then open it again instead of
    // closing it.
    if (is_alt(key->name) || (key->name == "F10" && !any_modifier(key->modifiers))) continue;
    (void)handle_key(app, key->name);
  }
  const KeyTipPhase phase = current_phase(app);
  if (!busy && alt_tap) {
    // A tap opens the tab tips from Off, goes back to them from Commands and closes them from
    // Tabs. F10 has an effect from Off alone.
    set_phase(app, phase == KeyTipPhase::Tabs ? KeyTipPhase::Off : KeyTipPhase::Tabs);
  } else if (show && phase == KeyTipPhase::Off) {
    set_phase(app, KeyTipPhase::Tabs);
  }
  // Still true in the frame where the mode ends, because the key that ended it, such as Escape,
  // was consumed here.
  frame.took_keys = before != KeyTipPhase::Off || current_phase(app) != KeyTipPhase::Off;
  publish_state(ctx, app);
  frame.tab_badges.clear();
}

void push_tab_badge(const Rect& rect, std::string_view tab, std::vector<Badge>& badges) {
  const std::string_view tip = tab_letter(tab);
  if (!tip.empty()) badges.emplace_back(rect, std::string(tip));
}

void paint_badges(App& app, toolkit::Context& ctx) {
  App::KeyTipFrame& frame = app.keytip_frame;
  // Taken out before the early returns below, so badges that are not painted in this frame do not
  // linger into the next.
  std::vector<Badge> tab_badges = std::exchange(frame.tab_badges, {});
  if (current_phase(app) == KeyTipPhase::Commands) ctx.memory().set<std::vector<Badge>>(kRectsId, frame.control_badges);
  // The gate is asked again because a dialog or the backstage may have opened since handle_alt_key
  // ran in this frame.
  if (!gate_open(app, ctx) || current_phase(app) == KeyTipPhase::Off) return;
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  {
    // The block ends this scope before the "ribbon" one begins. Tab badges are painted in both the
    // Tabs and the Commands phase, control badges in Commands alone.
    const widgets::Scope scope("tabs", "");
    for (const Badge& badge : tab_badges) paint_badge(ctx, palette, badge);
  }
  if (current_phase(app) != KeyTipPhase::Commands) return;
  const widgets::Scope scope("ribbon", "");
  for (const Badge& badge : frame.control_badges) paint_badge(ctx, palette, badge);
}

// Finds the tab entry that a drawn control stands for and queues that entry's letter as a badge at
// `rect`. The loops run from the most to the least exact match, the first hit wins, and a control
// without a match gets no badge.
void register_control(App& app, const Rect& rect, std::string_view command, std::string_view label,
                      std::string_view shown) {
  if (current_phase(app) != KeyTipPhase::Commands) return;
  const std::vector<std::pair<std::string, std::string>> targets = tab_targets(app.ui.tab);
  std::optional<std::size_t> index;
  // All dialog entries share the target "ui.dialog", so matching by command would give every
  // dialog control the first one's letter. They are told apart by label.
  if (command != "ui.dialog") {
    for (std::size_t i = 0; i < targets.size() && !index; ++i) {
      if (targets[i].second == command) index = i;
    }
  }
  for (std::size_t i = 0; i < targets.size() && !index; ++i) {
    if (targets[i].first == label) index = i;
  }
  for (std::size_t i = 0; i < targets.size() && !index && !shown.empty(); ++i) {
    if (targets[i].first == shown) index = i;
  }
  for (std::size_t i = 0; i < targets.size() && !index; ++i) {
    // Catches labels that carry an addition: "Bold (Ctrl+B)" matches the entry "Bold". It comes
    // last because a short entry label could otherwise win over an exact match further down the
    // list.
    if (label.starts_with(targets[i].first)) index = i;
  }
  // The letters were built at the start of the frame and the targets just now. If the tab changed
  // in between, the lists can differ in length, and the check keeps the index within range.
  if (!index || *index >= app.keytip_frame.letters.size()) return;
  app.keytip_frame.control_badges.emplace_back(rect, app.keytip_frame.letters[*index]);
}

std::optional<std::vector<Badge>> rects(const toolkit::Memory& memory) {
  return memory.get<std::vector<Badge>>(kRectsId);
}
std::optional<std::vector<std::string>> letters(const toolkit::Memory& memory) {
  return memory.get<std::vector<std::string>>(kLettersId);
}
std::optional<std::string> active_tab(const toolkit::Memory& memory) { return memory.get<std::string>(kTabId); }
std::optional<KeyTipPhase> phase(const toolkit::Memory& memory) {
  const std::optional<std::uint8_t> byte = memory.get<std::uint8_t>(kPhaseId);
  // A missing byte and one above 2 both read as none, so the cast does not produce a phase from a
  // stray value.
  if (!byte || *byte > 2) return std::nullopt;
  return static_cast<KeyTipPhase>(*byte);
}

// Takes the entries by value so that their strings can be moved out. The order is kept, so an
// index into the result is also an index into the tips of build_tips for the same tab.
std::vector<std::pair<std::string, std::string>> entry_targets(std::vector<KeyTipEntry> entries) {
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(entries.size());
  for (KeyTipEntry& e : entries) {
    std::string target;
    if (auto* command = std::get_if<KeyTipCommand>(&e.action)) target = std::move(command->id);
    else if (std::holds_alternative<KeyTipTab>(e.action)) target = "ui.tab";
    else target = "ui.dialog";
    out.emplace_back(std::move(e.label), std::move(target));
  }
  return out;
}

}  // namespace ui::keytips
