/*
 * Holds the command rows of the Design tab as a constant table and turns them into command specs
 * on request. Both pointer fields are null in every row, so the table supplies no function of its
 * own; each row carries its id, its captions and a description of its parameters.
 */
#include "engine/cmd/design.h"

namespace engine::cmd::design {

namespace {

// Raw strings keep the quotes of the parameter descriptions readable. Such a string ends at the
// first closing parenthesis directly followed by a double quote, so a description must not contain
// that pair.
constexpr CommandRow kDesignRows[] = {
    {"design.theme", "Themes", "Design › Document Formatting", "",
     R"({"name": string})", nullptr, nullptr, true},
    {"design.themeFonts", "Fonts", "Design › Document Formatting", "",
     R"({"heading": string, "body"?: string})", nullptr, nullptr, true},
    {"design.themeColors", "Colors", "Design › Document Formatting", "", "{}", nullptr, nullptr, true},
    {"design.styleSet", "Style Set", "Design › Document Formatting", "",
     R"({"name": "default|basic|lines|shaded|casual|centered|minimalist|title"})", nullptr, nullptr, true},
    {"design.paragraphSpacing", "Paragraph Spacing", "Design › Document Formatting", "",
     R"({"value": "default|none|compact|tight|open|relaxed|double"})", nullptr, nullptr, true},
    {"design.watermark", "Watermark", "Design › Page Background", "",
     R"({"text"?: string, "remove"?: bool, "diagonal"?: bool, "color"?: "RRGGBB"})",
     nullptr, nullptr, true},
    {"design.pageColor", "Page Color", "Design › Page Background", "",
     R"({"color": "RRGGBB" | null})", nullptr, nullptr, true},
    {"design.pageBorders", "Page Borders", "Design › Page Background", "",
     R"({"kind"?: "box|none", "width"?: pt, "color"?: "RRGGBB", "style"?: "single|double|dotted|dashed|thick|triple|dotDash|wave", "sides"?: {"top"|"left"|"bottom"|"right": {"style"?, "width"?: pt, "color"?: "RRGGBB"} | null} (exactly these sides, instead of `kind`), "applyTo"?: "section|document"})",
     nullptr, nullptr, true},
    {"design.setDefault", "Set as Default", "Design › Document Formatting", "",
     "{}", nullptr, nullptr, false},
    {"design.themes", "Theme List", "Design › Document Formatting", "", "{}", nullptr, nullptr, false},
};

}  // namespace

// Each call returns a new vector in row order, which the caller owns.
std::vector<CommandSpec> commands() { return specs_of(kDesignRows); }

}  // namespace engine::cmd::design
