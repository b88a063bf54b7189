/*
 * Builds the list of character formatting commands that commands() returns. The table is constant
 * data in which a row ties a command id to its label, ribbon place, shortcut, parameter shape and
 * handler, and no formatting logic runs here. specs_of turns the rows into CommandSpec values,
 * then with_column_rule is given the Formats rule for the whole list, while the change-case and
 * clear rows carry the per-row rule themselves. When a command runs, control goes from its row
 * straight to the handler, which takes the session and the JSON parameters and returns a Reply.
 * The plain on/off commands share one template handler, instantiated once for each ToggleKind.
 */
#include "commands/format/format.h"

namespace commands::format {

namespace {

// Clearing and changing case go row by row over a column selection.
constexpr session::CommandFacts kPerRow{.over_columns = session::ColumnRule::PerRow};

// A toggle row names its ToggleKind as a template argument, so rows can be moved without touching
// that enum; what a move does change is the order of the list callers get. The parameter shapes
// are raw strings so that their JSON quotes need no escaping. The flag after the handler is true
// on the rows whose handlers edit and false on the last two, which only ask for a dialog or report
// the formatting. A row that stops at that flag takes the default command facts. Double and
// words-only underline have wrapper handlers because they fix the style and ignore the parameters
// they receive.
constexpr CommandRow kFormatRows[] = {
    {"format.bold", "Bold", "Home › Font", "Mod+B", R"({"value"?: bool})", nullptr, &toggle_handler<ToggleKind::Bold>, true},
    {"format.italic", "Italic", "Home › Font", "Mod+I", R"({"value"?: bool})", nullptr, &toggle_handler<ToggleKind::Italic>, true},
    {"format.underline", "Underline", "Home › Font", "Mod+U",
     R"({"value"?: bool, "style"?: "single|double|thick|dotted|dash|dotDash|dotDotDash|wave|words"})",
     nullptr, &underline, true},
    {"format.doubleUnderline", "Double Underline", "Home › Font › Underline", "Mod+Shift+D",
     "{}", nullptr, &double_underline, true},
    {"format.wordUnderline", "Underline Words Only", "Home › Font › Underline", "Mod+Shift+W",
     "{}", nullptr, &word_underline, true},
    {"format.strikethrough", "Strikethrough", "Home › Font", "",
     R"({"value"?: bool})", nullptr, &toggle_handler<ToggleKind::Strike>, true},
    {"format.border", "Character Border", "Home › Font", "", R"({"value"?: bool})", nullptr, &toggle_handler<ToggleKind::Border>, true},
    {"format.doubleStrikethrough", "Double Strikethrough", "Home › Font › Font", "",
     "{}", nullptr, &toggle_handler<ToggleKind::DoubleStrike>, true},
    {"format.subscript", "Subscript", "Home › Font", "Mod+=", "{}", nullptr, &toggle_handler<ToggleKind::Subscript>, true},
    {"format.superscript", "Superscript", "Home › Font", "Mod+Shift+=", "{}", nullptr, &toggle_handler<ToggleKind::Superscript>, true},
    {"format.allCaps", "All Caps", "Home › Font › Font", "Mod+Shift+A", "{}", nullptr, &toggle_handler<ToggleKind::Caps>, true},
    {"format.smallCaps", "Small Caps", "Home › Font › Font", "Mod+Shift+K", "{}", nullptr, &toggle_handler<ToggleKind::SmallCaps>, true},
    {"format.hidden", "Hidden", "Home › Font › Font", "Mod+Shift+H", "{}", nullptr, &toggle_handler<ToggleKind::Hidden>, true},
    {"format.outline", "Outline", "Home › Font › Text Effects", "", "{}", nullptr, &toggle_handler<ToggleKind::Outline>, true},
    {"format.shadow", "Shadow", "Home › Font › Text Effects", "", "{}", nullptr, &toggle_handler<ToggleKind::Shadow>, true},
    {"format.emboss", "Emboss", "Home › Font › Font", "", "{}", nullptr, &toggle_handler<ToggleKind::Emboss>, true},
    {"format.engrave", "Engrave", "Home › Font › Font", "", "{}", nullptr, &toggle_handler<ToggleKind::Engrave>, true},
    {"format.font", "Font", "Home › Font", "Mod+Shift+F", R"({"name": string})", nullptr, &font, true},
    {"format.size", "Font Size", "Home › Font", "Mod+Shift+P", R"({"size": number})", nullptr, &size, true},
    {"format.growFont", "Increase Font Size", "Home › Font", "Mod+Shift+. / Mod+Shift+>",
     "{}", nullptr, &grow_font, true},
    {"format.shrinkFont", "Decrease Font Size", "Home › Font", "Mod+Shift+, / Mod+Shift+<",
     "{}", nullptr, &shrink_font, true},
    {"format.growFont1", "Grow Font 1 Point", "Home › Font", "Mod+]", "{}", nullptr, &grow_font1, true},
    {"format.shrinkFont1", "Shrink Font 1 Point", "Home › Font", "Mod+[", "{}", nullptr, &shrink_font1, true},
    {"format.color", "Font Color", "Home › Font", "",
     R"({"color": "RRGGBB" | "auto"})", nullptr, &color, true},
    {"format.highlight", "Text Highlight Color", "Home › Font", "",
     R"({"color": "yellow|brightGreen|turquoise|pink|blue|red|darkBlue|teal|green|violet|darkRed|darkYellow|gray50|gray25|black|none"})",
     nullptr, &highlight, true},
    {"format.shading", "Character Shading", "Home › Font", "",
     R"({"color": "RRGGBB" | null})", nullptr, &shading, true},
    {"format.changeCase", "Change Case", "Home › Font", "Shift+F3",
     R"({"mode"?: "sentence|lower|upper|title|toggle"})", nullptr, &change_case, true, kPerRow},
    {"format.clear", "Clear All Formatting", "Home › Font", "Mod+Space", "{}", nullptr, &clear, true, kPerRow},
    {"format.spacing", "Character Spacing", "Home › Font › Font › Advanced", "",
     R"({"points": number})", nullptr, &spacing, true},
    {"format.scale", "Character Scale", "Home › Font › Font › Advanced", "",
     R"({"percent": number})", nullptr, &scale, true},
    {"format.position", "Character Position", "Home › Font › Font › Advanced", "",
     R"({"points": number})", nullptr, &position, true},
    {"format.charStyle", "Apply Character Style", "Home › Styles", "",
     R"({"style": string})", nullptr, &char_style, true},
    {"format.set", "Set Character Formatting", "Home › Font › Font", "",
     R"({"props": CharProps})", nullptr, &set, true},
    {"format.fontDialog", "Font Dialog", "Home › Font", "Mod+D", "{}", nullptr, &font_dialog, false},
    {"format.state", "Formatting at Selection", "Home › Font", "", "{}", nullptr, &state, false},
};

}  // namespace

// Formatting over a column selection works on the block as it stands.
std::vector<CommandSpec> commands() { return with_column_rule(specs_of(kFormatRows), session::ColumnRule::Formats); }

}  // namespace commands::format
