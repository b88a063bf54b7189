/*
 * Declares the edit commands as one constant table and turns it into the specs the dispatcher
 * works from. Each row joins an identifier, its labels, shortcut and parameter description to an
 * optional precondition, a handler, a flag for editing commands and, where the defaults do not
 * fit, a set of facts about history, protection and column selections. A precondition looks at a
 * const session and answers either a reason for refusing or nothing, so it never changes state.
 * The handlers work on the session they are given and are implemented apart from the table.
 */
#include "commands/text/edit.h"
#include "commands/text/edit_find.h"

namespace commands::edit {

namespace {

// Undo and redo run under every protection and are never recorded or remembered.
constexpr session::CommandFacts kHistoryMove{.protection = session::Protection::Exempt,
                                             .history = session::HistoryKind::Replays,
                                             .records_formatting = false};

// Over a column selection: copying and cutting take the rows, pasting replaces their text.
constexpr session::CommandFacts kCopiesRows{.over_columns = session::ColumnRule::CopiesRows};
// Differs from the copying rule because the rows' text also has to leave the document.
constexpr session::CommandFacts kCutsRows{.over_columns = session::ColumnRule::CutsRows};
// Pasting formatting formats a column selection as it stands.
constexpr session::CommandFacts kPastesFormatting{.leaves_equation = true,
                                                  .over_columns = session::ColumnRule::Formats};

// The order of the fields matters: after the parameter text come the precondition, the handler,
// the edits flag and the facts. Copy has no precondition and answers an empty text for a bare
// caret, while cut refuses one. Keep Text Only and Merge Formatting share one handler. Commands
// that touch only the ring, the view or the painter have the flag off, and so does repeat, because
// the command it runs goes through execute again under its own row.
constexpr CommandRow kEditRows[] = {
    {"edit.undo", "Undo", "Quick Access Toolbar", "Mod+Z", "{}", nullptr, &undo, false, kHistoryMove},
    {"edit.redo", "Redo", "Quick Access Toolbar", "Mod+Y / Mod+Shift+Z", "{}", nullptr, &redo, false, kHistoryMove},
    {"edit.cut", "Cut", "Home › Clipboard", "Mod+X", "{}", &need_selection, &cut, true, kCutsRows},
    {"edit.copy", "Copy", "Home › Clipboard", "Mod+C", "{}", nullptr, &copy, false, kCopiesRows},
    {"edit.paste", "Paste", "Home › Clipboard", "Mod+V", R"({"text"?: string})", nullptr, &paste, true,
     kPastes},
    {"edit.pasteText", "Paste: Keep Text Only", "Home › Clipboard › Paste", "Mod+Shift+Alt+V",
     R"({"text"?: string})", nullptr, &paste_text, true, kPastes},
    {"edit.pasteMerge", "Paste: Merge Formatting", "Home › Clipboard › Paste", "",
     R"({"text"?: string})", nullptr, &paste_text, true, kPastes},
    {"edit.clipboardPane", "Clipboard Pane", "Home › Clipboard", "",
     R"({"value"?: bool})", nullptr, &clipboard_pane, false},
    {"edit.clipboardItems", "Clipboard Items", "Home › Clipboard › Clipboard Pane", "",
     "{}", nullptr, &clipboard_items, false},
    {"edit.pasteClipboardItem", "Paste Clipboard Item", "Home › Clipboard › Clipboard Pane", "",
     R"({"index": n (0 = newest)})", &need_clipboard_items, &paste_clipboard_item, true, kPastes},
    {"edit.pasteAllClipboard", "Paste All", "Home › Clipboard › Clipboard Pane", "",
     "{}", &need_clipboard_items, &paste_all_clipboard, true, kPastes},
    {"edit.deleteClipboardItem", "Delete Clipboard Item", "Home › Clipboard › Clipboard Pane", "",
     R"({"index": n (0 = newest)})", &need_clipboard_items, &delete_clipboard_item, false},
    {"edit.clearClipboard", "Clear All", "Home › Clipboard › Clipboard Pane", "",
     "{}", nullptr, &clear_clipboard, false},
    {"edit.find", "Find", "Home › Editing", "Mod+F",
     R"({"text": string, "matchCase"?: bool, "wholeWord"?: bool, "regex"?: bool})", nullptr, &find, false},
    {"edit.advancedFind", "Advanced Find", "Home › Editing › Find", "",
     R"({"text"?: string, "matchCase"?: bool, "wholeWord"?: bool, "regex"?: bool, "in"?: "main|selection", "highlight"?: bool})",
     nullptr, &advanced_find, false},
    {"edit.findNext", "Find Next", "Home › Editing › Find", "Mod+G / F3", "{}", nullptr, &find_next, false},
    {"edit.findPrevious", "Find Previous", "Home › Editing › Find", "Mod+Shift+G",
     "{}", nullptr, &find_previous, false},
    {"edit.replace", "Replace", "Home › Editing", "Mod+H",
     R"({"text": string, "with": string})", nullptr, &replace, true},
    {"edit.replaceAll", "Replace All", "Home › Editing › Replace", "",
     R"({"text": string, "with": string, "matchCase"?: bool, "wholeWord"?: bool, "regex"?: bool})",
     nullptr, &replace_all, true},
    {"edit.goto", "Go To", "Home › Editing › Find", "Mod+Alt+G / F5",
     R"({"page"?: n, "bookmark"?: string, "paragraph"?: n})", nullptr, &go_to, false},
    {"edit.formatPainter", "Format Painter", "Home › Clipboard", "",
     R"({"sticky"?: bool})", nullptr, &format_painter, false},
    {"edit.copyFormat", "Copy Formatting", "Home › Clipboard", "Mod+Shift+C", "{}", nullptr, &copy_format_command, false},
    {"edit.pasteFormat", "Paste Formatting", "Home › Clipboard", "Mod+Shift+V", "{}", nullptr, &paste_format, true,
     kPastesFormatting},
    {"edit.repeat", "Repeat", "Quick Access Toolbar", "F4", "{}", nullptr, &repeat, false, kReplays},
};

}  // namespace

// The whole table passes through the wrapper, so a row added above needs no further step here.
std::vector<CommandSpec> commands() { return noting_removed_comments(specs_of(kEditRows)); }

// An empty optional means the command may run; a string is the reason it may not.
std::optional<std::string> need_selection(const Session& s) {
  if (s.selection.is_collapsed()) return std::string("nothing is selected");
  return std::nullopt;
}

// Looks at the ring and not at the clipboard itself. The two can differ: clearing the ring leaves
// the clipboard filled, and a copy too large for the ring still reaches the clipboard, so plain
// paste can work while this refuses.
std::optional<std::string> need_clipboard_items(const Session& s) {
  if (s.clipboard_ring.empty()) return std::string("the Clipboard pane is empty");
  return std::nullopt;
}

}  // namespace commands::edit
