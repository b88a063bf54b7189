// The desktop program's own commands, which no session runs: the interface's queries and
// settings, its template gallery and Zotero requests, and the control channel's methods. Here
// is what the command listings show of each (identifier, label, place, parameter text), as data
// that both programs' listings read; the desktop interface gives each its handler in the rows
// of the code that owns it. Constants; any thread.
#pragma once

#include <span>
#include <string_view>

namespace engine::interface_commands {

// One command as the listings show it; the interface's commands have no shortcut.
struct InterfaceCommand {
  std::string_view id;
  std::string_view label;
  std::string_view place;   // "Interface", "My Templates", "Zotero" or "Control channel"
  std::string_view params;  // one-line description of the JSON parameters
};

// The interface's queries and settings.
inline constexpr std::string_view kInterface = "Interface";
inline constexpr InterfaceCommand kTab{"ui.tab", "Show Tab", kInterface,
                                       R"({"tab"?: string (default "Home"; "File" opens the File view)})"};
inline constexpr InterfaceCommand kBackstage{"ui.backstage", "File View", kInterface,
                                             R"({"value"?: bool (none: toggles), "page"?: string})"};
inline constexpr InterfaceCommand kCollapseRibbon{"ui.collapseRibbon", "Collapse the Ribbon", kInterface, "{}"};
inline constexpr InterfaceCommand kDark{"ui.dark", "Dark Theme", kInterface, R"({"value"?: bool (none: toggles)})"};
inline constexpr InterfaceCommand kTheme{"ui.theme", "Theme", kInterface,
                                         R"({"value"?: "light|dark|system|frost-day|frost-night"})"};
inline constexpr InterfaceCommand kCrystal{"ui.crystal", "Visual Effects", kInterface,
                                           R"({"reduceTransparency"?: bool, "reduceMotion"?: bool})"};
inline constexpr InterfaceCommand kLanguage{"ui.language", "Interface Language", kInterface,
                                            R"({"value"?: "auto" | language code})"};
inline constexpr InterfaceCommand kInterfaceSize{"ui.interfaceSize", "Interface Size", kInterface,
                                                 R"({"percent"?: n (80–200), "value"?: n})"};
inline constexpr InterfaceCommand kDialog{"ui.dialog", "Open Dialog", kInterface,
                                          R"({"name"?: string (none or unknown: closes the open dialog)})"};
inline constexpr InterfaceCommand kCloseDialog{"ui.closeDialog", "Close Dialog", kInterface, "{}"};
inline constexpr InterfaceCommand kSaveChanges{"ui.saveChanges", "Answer Save Changes", kInterface,
                                               R"({"answer": "save|dontSave|cancel"})"};
inline constexpr InterfaceCommand kPrint{"ui.print", "Print", kInterface, "{}"};
inline constexpr InterfaceCommand kPrintPreview{"ui.printPreview", "Print Preview", kInterface,
                                                R"({"page"?: n, "zoom"?: n, "fit"?: "page|width"})"};
inline constexpr InterfaceCommand kOpenFileDialog{"ui.openFileDialog", "Open File Dialog", kInterface, "{}"};
inline constexpr InterfaceCommand kChangePicture{"ui.changePicture", "Change Picture", kInterface, "{}"};
inline constexpr InterfaceCommand kOpenRecipientList{"ui.openRecipientList", "Use an Existing List", kInterface,
                                                     "{}"};

// The template gallery.
inline constexpr std::string_view kMyTemplates = "My Templates";
inline constexpr InterfaceCommand kTemplatesList{"ui.templates.list", "List My Templates", kMyTemplates, "{}"};
inline constexpr InterfaceCommand kTemplatesUse{"ui.templates.use", "Use Template", kMyTemplates,
                                                R"({"id": string})"};
inline constexpr InterfaceCommand kTemplatesAdd{"ui.templates.add", "Add Template", kMyTemplates,
                                                R"({"path": string})"};
inline constexpr InterfaceCommand kTemplatesRename{"ui.templates.rename", "Rename Template", kMyTemplates,
                                                   R"({"id": string, "name": string})"};
inline constexpr InterfaceCommand kTemplatesRemove{"ui.templates.remove", "Remove Template", kMyTemplates,
                                                   R"({"id": string})"};
inline constexpr InterfaceCommand kTemplatesRefresh{"ui.templates.refresh", "Refresh My Templates", kMyTemplates,
                                                    "{}"};
inline constexpr InterfaceCommand kAddTemplateDialog{"ui.addTemplateDialog", "Add Template Dialog", kMyTemplates,
                                                     "{}"};

// Zotero's requests: "ui.zotero." and a Zotero command name (in any letter case), besides its
// status and the answer to its question.
inline constexpr std::string_view kZotero = "Zotero";
inline constexpr InterfaceCommand kZoteroCommands[] = {
    {"ui.zotero.addEditCitation", "Add/Edit Citation", kZotero, "{}"},
    {"ui.zotero.addEditBibliography", "Add/Edit Bibliography", kZotero, "{}"},
    {"ui.zotero.addNote", "Add Note", kZotero, "{}"},
    {"ui.zotero.refresh", "Refresh", kZotero, "{}"},
    {"ui.zotero.removeCodes", "Unlink Citations", kZotero, "{}"},
    {"ui.zotero.setDocPrefs", "Document Preferences", kZotero, "{}"},
    {"ui.zotero.status", "Zotero Status", kZotero, "{}"},
    {"ui.zotero.answer", "Answer Zotero", kZotero, R"({"button": n (Zotero's number for it)})"},
};

// The control channel's methods. Modifiers: "ctrl" (or "cmd", "command"), "alt", "shift".
inline constexpr std::string_view kChannel = "Control channel";
inline constexpr InterfaceCommand kKey{"ui.key", "Press Key", kChannel, R"({"key": string, modifiers?: bool})"};
inline constexpr InterfaceCommand kText{"ui.text", "Type Text", kChannel, R"({"text": string})"};
inline constexpr InterfaceCommand kMove{"ui.move", "Move Pointer", kChannel, R"({"x": px, "y": px})"};
inline constexpr InterfaceCommand kPress{"ui.press", "Press Button", kChannel,
                                         R"({"x": px, "y": px, modifiers?: bool})"};
inline constexpr InterfaceCommand kRelease{"ui.release", "Release Button", kChannel,
                                           R"({"x": px, "y": px, modifiers?: bool})"};
inline constexpr InterfaceCommand kClick{"ui.click", "Click", kChannel,
                                         R"({"x": px, "y": px, "button"?: "right", "count"?: n, modifiers?: bool})"};
inline constexpr InterfaceCommand kDrag{"ui.drag", "Drag", kChannel,
                                        R"({"x": px, "y": px, "toX": px, "toY": px, "steps"?: n, modifiers?: bool})"};
inline constexpr InterfaceCommand kClickText{"ui.clickText", "Click on Page", kChannel,
                                             R"({"page"?: n, "x": pt, "y": pt, "count"?: n, modifiers?: bool})"};
inline constexpr InterfaceCommand kFocus{"ui.focus", "Focus Window", kChannel, "{}"};
inline constexpr InterfaceCommand kResize{"ui.resize", "Resize Window", kChannel, R"({"width": px, "height": px})"};
inline constexpr InterfaceCommand kQuit{"app.quit", "Quit", kChannel, "{}"};
inline constexpr InterfaceCommand kRender{"ui.render", "Page Picture", kChannel,
                                          R"({"path"?: string, "page"?: n, "scale"?: n, "inline"?: bool})"};
inline constexpr InterfaceCommand kScreenshot{"ui.screenshot", "Screenshot", kChannel,
                                              R"({"path"?: string, "inline"?: bool})"};
inline constexpr InterfaceCommand kInspect{"ui.inspect", "Inspect Interface", kChannel, "{}"};
inline constexpr InterfaceCommand kParity{"ui.parity", "Feature Parity", kChannel, "{}"};
inline constexpr InterfaceCommand kCommands{"engine.commands", "Command List", kChannel, "{}"};
inline constexpr InterfaceCommand kWidgets{"ui.widgets", "Widgets", kChannel, "{}"};
// The session's own "document.inspect", run without the interface's steps after a command;
// listed with the registry's commands.
inline constexpr InterfaceCommand kInspectDocument{"document.inspect", "Inspect Document", kChannel, "{}"};
inline constexpr InterfaceCommand kTypeParagraphs{"engine.typeParagraphs", "Type Paragraphs", kChannel,
                                                  R"({"text": string (a line feed starts a paragraph)})"};
inline constexpr InterfaceCommand kExecute{"engine.execute", "Run Command", kChannel,
                                           R"({"command" (or "id"): string, "params"?: object})"};
inline constexpr InterfaceCommand kCommand{"command", "Run Command", kChannel,
                                           R"({"command" (or "id"): string, "params"?: object})"};

// Every one but kInspectDocument, in listing order: the interface's, the template gallery's,
// Zotero's, the channel's.
std::span<const InterfaceCommand> listing();

}  // namespace engine::interface_commands
