#include "ui/page_view/keys.h"

#include <array>
#include <span>
#include <utility>

#include "engine/json/pos.h"
#include "ui/page_view/comment_boxes.h"
#include "ui/page_view/copy_out.h"
#include "ui/page_view/objects.h"
#include "ui/page_view/paste_picture.h"
#include "ui/shell/app.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::keys {
namespace {

using base::Json;
namespace ev = toolkit::event;

// Toolkit key names and their names in shortcut texts. Keys not listed (Insert, Q, the digits
// 4, 6 and 7, F1, F2, F6, F10, F11, punctuation other than these) have none.
struct KeyRow {
  std::string_view key;
  std::string_view name;
};
constexpr KeyRow kKeyNames[] = {
    {"ArrowDown", "Down"},   {"ArrowLeft", "Left"},   {"ArrowRight", "Right"},   {"ArrowUp", "Up"},
    {"Escape", "Escape"},    {"Tab", "Tab"},          {"Backspace", "Backspace"}, {"Enter", "Enter"},
    {"Space", "Space"},      {"Delete", "Delete"},    {"Home", "Home"},          {"End", "End"},
    {"PageUp", "PageUp"},    {"PageDown", "PageDown"}, {"Comma", ","},           {"Period", "."},
    {"Minus", "-"},          {"OpenBracket", "["},    {"CloseBracket", "]"},     {"Equals", "="},
    {"Plus", "="},           {"0", "0"},              {"1", "1"},                {"2", "2"},
    {"3", "3"},              {"5", "5"},              {"8", "8"},                {"9", "9"},
    {"A", "A"},              {"B", "B"},              {"C", "C"},                {"D", "D"},
    {"E", "E"},              {"F", "F"},              {"G", "G"},                {"H", "H"},
    {"I", "I"},              {"J", "J"},              {"K", "K"},                {"L", "L"},
    {"M", "M"},              {"N", "N"},              {"O", "O"},                {"P", "P"},
    {"R", "R"},              {"S", "S"},              {"T", "T"},                {"U", "U"},
    {"V", "V"},              {"W", "W"},              {"X", "X"},                {"Y", "Y"},
    {"Z", "Z"},              {"F3", "F3"},            {"F4", "F4"},              {"F5", "F5"},
    {"F7", "F7"},            {"F8", "F8"},            {"F9", "F9"},              {"F12", "F12"},
};

// The equation-editing keys: shortcut name, command, parameters.
struct EquationKey {
  std::string_view name;
  std::string_view command;
  std::string_view dir;  // empty: no parameters
};
constexpr EquationKey kEquationKeys[] = {
    {"Down", "equation.move", "down"},  {"Left", "equation.move", "left"}, {"Right", "equation.move", "right"},
    {"Up", "equation.move", "up"},      {"Home", "equation.move", "home"}, {"End", "equation.move", "end"},
    {"Tab", "equation.move", "next"},   {"Escape", "equation.exit", ""},   {"Backspace", "equation.backspace", ""},
    {"Enter", "equation.enter", ""},    {"Delete", "equation.delete", ""},
};

bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < text.size()) {
      const unsigned char next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

bool command_held(const toolkit::Modifiers& m) { return m.ctrl || m.command; }

void type_text(App& app, const std::string& text) {
  if (app.session.equation_edit) {
    (void)app.run_command("equation.type", Json{{"text", text}});
  } else {
    // A floating text box selected as an object takes the caret first: that comes with the
    // object handles of a later stage.
    (void)app.run_command("text.insert", Json{{"text", text}});
  }
}

void paste_event(App& app, const std::string& text, const toolkit::Modifiers& mods) {
  app.canvas.paste_seen = true;
  if (!app.session.equation_edit && !mods.alt && paste_picture::text_names_pictures(text)) {
    if (paste_picture::paste_clipboard_picture(app)) return;
  }
  if (app.session.equation_edit) {
    (void)app.run_command("equation.type", Json{{"text", text}});
  } else if (mods.alt && mods.shift) {
    (void)app.run_command("edit.pasteText", Json{{"text", text}});
  } else if (mods.alt) {
    (void)app.run_command("edit.pasteSpecial", Json{{"text", text}});
  } else {
    (void)app.run_command("edit.paste", Json{{"text", text}});
  }
}

// Escape: the format painter, then a Draw tool, then the table pen or eraser.
bool escape_tools(App& app) {
  if (app.session.format_painter) {
    app.session.format_painter.reset();
    return true;
  }
  if (app.session.view.draw.mode != engine::session::DrawMode::Select) {
    (void)app.run_command("draw.select", Json::object());
    return true;
  }
  if (app.canvas.table_tool != table_pen::TableTool::Off) {
    app.canvas.table_tool = table_pen::TableTool::Off;
    app.canvas.table_drag.active = false;
    return true;
  }
  return false;
}

// Escape in a part story: out of a text box to its anchor, out of a footnote or endnote to
// just after its reference, out of any other part to the body.
bool escape_part(App& app) {
  const engine::session::Selection& sel = app.session.selection;
  if (!sel.is_collapsed() || !sel.focus.story.part) return false;
  const std::uint32_t id = *sel.focus.story.part;
  const auto part = app.session.doc.parts.find(id);
  std::optional<doc::Pos> anchor;
  if (part != app.session.doc.parts.end()) {
    const doc::PartKind kind = part->second.kind;
    if (kind == doc::PartKind::TextBox) anchor = app.session.doc.textbox_anchor(id);
    if (kind == doc::PartKind::Footnote || kind == doc::PartKind::Endnote) anchor = app.session.doc.note_anchor(id);
  }
  if (anchor) {
    (void)app.run_command("caret.set", Json{{"pos", json::to_value_pos(*anchor)}});
    return true;
  }
  (void)app.run_command("insert.closeHeader", Json::object());
  return true;
}

bool equation_key(App& app, const ev::Key& key) {
  if (key.modifiers.alt || command_held(key.modifiers)) return false;
  const std::optional<std::string_view> name = key_name(key.name);
  if (!name) return false;
  for (const EquationKey& row : kEquationKeys) {
    if (row.name != *name) continue;
    if (row.dir.empty()) {
      (void)app.run_command(row.command, Json::object());
    } else {
      const std::string_view dir = row.name == "Tab" && key.modifiers.shift ? "prev" : row.dir;
      (void)app.run_command(row.command, Json{{"dir", std::string(dir)}});
    }
    return true;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> key_name(std::string_view key) {
  for (const KeyRow& row : kKeyNames) {
    if (row.key == key) return row.name;
  }
  return std::nullopt;
}

std::string shortcut_text(const toolkit::Modifiers& modifiers, std::string_view name, bool with_shift) {
  std::string text;
  if (modifiers.command) {
    text += "Mod+";
  } else if (modifiers.ctrl) {
    text += "Ctrl+";
  }
  if (modifiers.alt) text += "Alt+";
  if (modifiers.shift && with_shift) text += "Shift+";
  text += name;
  return text;
}

bool run_shortcut(App& app, std::string_view key, const toolkit::Modifiers& modifiers) {
  const std::optional<std::string_view> name = key_name(key);
  if (!name) return false;
  if (const engine::session::CommandSpec* spec = app.session.registry().find_by_shortcut(shortcut_text(modifiers, *name, true))) {
    (void)app.run_command(spec->id, Json::object());
    return true;
  }
  if (!modifiers.shift) return false;
  const engine::session::CommandSpec* spec = app.session.registry().find_by_shortcut(shortcut_text(modifiers, *name, false));
  if (spec == nullptr || !std::string_view(spec->id).starts_with("caret.")) return false;
  (void)app.run_command(spec->id, Json{{"extend", true}});
  return true;
}

namespace {

// Hands the text typed in `rest` to the dialog that has just opened (the toolkit keeps it,
// with what is typed while the dialog comes up, for its first text box) or to the search box.
void hand_over_typing(App& app, toolkit::Context& ctx, std::span<const toolkit::Event> rest) {
  std::string typed;
  for (const toolkit::Event& e : rest) {
    if (const auto* text = std::get_if<ev::Text>(&e); text != nullptr && !has_control_character(text->text)) {
      typed += text->text;
    } else if (const auto* commit = std::get_if<ev::ImeCommit>(&e)) {
      typed += commit->text;
    }
  }
  if (app.dialog) {
    ctx.hold_typing(std::move(typed));
  } else {
    app.typed_ahead += typed;
  }
}

// Page Down and Page Up move the caret a page and scroll the view with it, so the caret keeps
// its place in the view; on the last (first) page, where a page motion cannot move it, the
// caret goes to the end (start) of the story, so pressing on always reaches it.
void page_motion(App& app, bool down, bool extend) {
  const Json params = extend ? Json{{"extend", true}} : Json::object();
  const std::optional<float> keep = app.canvas.caret_view_top;
  const doc::Pos before = app.session.selection.focus;
  (void)app.run_command(down ? "caret.pageDown" : "caret.pageUp", params);
  if (app.session.selection.focus == before) (void)app.run_command(down ? "caret.docEnd" : "caret.docStart", params);
  if (keep) app.canvas.keep_caret_at = keep;
}

}  // namespace

void handle_canvas_keys(App& app, toolkit::Context& ctx) {
  // The key tips of the ribbon take the keys while they show, an open menu (a context menu too)
  // while it is open.
  CanvasState& canvas = app.canvas;
  std::vector<toolkit::Event> events = ctx.input().events;
  if (app.keytip_frame.took_keys || widgets::popup_takes_keys(ctx) || canvas.context_menu_at) {
    std::erase_if(events, [](const toolkit::Event& e) {
      return std::holds_alternative<ev::Key>(e) || std::holds_alternative<ev::Text>(e);
    });
  }
  toolkit::Modifiers current = canvas.modifiers;
  const bool had_dialog = app.dialog.has_value();
  for (std::size_t i = 0; i < events.size(); ++i) {
    const toolkit::Event& e = events[i];
    // A key that opened a dialog or gave the search box or a new comment the keyboard ends the
    // page's share of the frame: the text typed after it goes to the new owner.
    if ((app.dialog && !had_dialog) || app.search_focus_request || app.comment_focus_request) {
      hand_over_typing(app, ctx, std::span(events).subspan(i));
      break;
    }
    if (const auto* key = std::get_if<ev::Key>(&e)) current = key->modifiers;
    if (const auto* button = std::get_if<ev::PointerButton>(&e)) current = button->modifiers;

    if (const auto* paste = std::get_if<ev::Paste>(&e)) {
      paste_event(app, paste->text, current);
    } else if (std::holds_alternative<ev::Copy>(e)) {
      copy_out::copy_or_cut(app, ctx, "edit.copy");
    } else if (std::holds_alternative<ev::Cut>(e)) {
      copy_out::copy_or_cut(app, ctx, "edit.cut");
    } else if (const auto* text = std::get_if<ev::Text>(&e)) {
      if (std::exchange(canvas.alt_shortcut_key, std::nullopt)) continue;
      if (command_held(current) || text->text.empty() || has_control_character(text->text)) continue;
      // Typing over a selected text box types into it.
      (void)objects::enter_selected_textbox(app);
      type_text(app, text->text);
    } else if (const auto* preedit = std::get_if<ev::ImePreedit>(&e)) {
      canvas.ime_preedit = preedit->text;
    } else if (const auto* commit = std::get_if<ev::ImeCommit>(&e)) {
      canvas.ime_preedit.clear();
      if (!commit->text.empty()) type_text(app, commit->text);
    } else if (const auto* key = std::get_if<ev::Key>(&e)) {
      if (!key->pressed) {
        if (canvas.alt_shortcut_key == key->name) canvas.alt_shortcut_key.reset();
        if (key->name == "V") {
          // The release pastes with the command key held, or after a press that held it: a
          // hand (or a tool) may let go of Ctrl before V.
          const bool chord = command_held(key->modifiers) || canvas.paste_key_down;
          if (!key->modifiers.alt && !key->modifiers.shift && chord && !canvas.paste_seen && !app.session.equation_edit) {
            (void)app.run_command("edit.paste", Json::object());
          }
          canvas.paste_seen = false;
          canvas.paste_key_down = false;
        }
        continue;
      }
      // Ctrl+C, Ctrl+X and Ctrl+V are the clipboard's: a window delivers them as copy, cut
      // and paste events (and V's release pastes when no paste event came); keys that arrive
      // as presses, as injected ones do, copy and cut the same way.
      const toolkit::Modifiers& m = key->modifiers;
      if (command_held(m) && !m.alt && !m.shift && (key->name == "C" || key->name == "X" || key->name == "V")) {
        if (key->name == "V") {
          canvas.paste_key_down = true;
        } else {
          copy_out::copy_or_cut(app, ctx, key->name == "C" ? "edit.copy" : "edit.cut");
        }
        continue;
      }
      if (app.session.equation_edit && equation_key(app, *key)) continue;
      const bool escape = key->name == "Escape";
      if (escape && std::exchange(canvas.object_drag_cancelled, false)) continue;
      if (escape && escape_tools(app)) continue;
      // A selected floating object takes the arrows and Enter first.
      if (!escape && objects::nudge(app, key->name, key->modifiers)) continue;
      if (escape && escape_part(app)) continue;
      if ((key->name == "PageDown" || key->name == "PageUp") && !command_held(m) && !m.alt) {
        page_motion(app, key->name == "PageDown", m.shift);
        continue;
      }
      if (run_shortcut(app, key->name, key->modifiers) && m.alt && !command_held(m)) {
        canvas.alt_shortcut_key = key->name;
      }
    }
  }
  canvas.modifiers = current;
}

void handle_global_shortcuts(App& app, toolkit::Context& ctx) {
  // A modal prompt holds the keys too: nothing behind it changes while it asks.
  if (app.canvas.canvas_focused || ctx.widget_has_keyboard() || app.dialog || app.keytip_frame.took_keys) return;
  // A comment's box is part of the document: the file's own shortcuts (Save, Save As, Print…)
  // still reach the window while it holds the keys; the other fields keep every key.
  const bool field = widgets::own_field_has_keyboard(ctx);
  const bool in_comment = field && panes::comment_box_focused(ctx);
  if (field && !in_comment) return;
  const std::vector<toolkit::Event>& events = ctx.input().events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto* key = std::get_if<ev::Key>(&events[i]);
    if (key == nullptr || !key->pressed) continue;
    const std::string& k = key->name;
    if (command_held(key->modifiers) || k == "F3" || k == "F5" || k == "F7" || k == "F9" || k == "F12") {
      if (in_comment) {
        const std::optional<std::string_view> name = key_name(k);
        const engine::session::CommandSpec* spec =
            name ? app.session.registry().find_by_shortcut(shortcut_text(key->modifiers, *name, true)) : nullptr;
        if (spec == nullptr || !std::string_view(spec->id).starts_with("file.")) continue;
      }
      (void)run_shortcut(app, k, key->modifiers);
      // A shortcut that opened a dialog: what was typed after it goes to the dialog.
      if (app.dialog) {
        hand_over_typing(app, ctx, std::span(events).subspan(i + 1));
        return;
      }
    }
  }
}

}  // namespace ui::keys
