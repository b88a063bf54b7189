/*
 * Declares the references commands as a constant table and turns it into command specs on request.
 * The rows carry no handler pointers, so this table only describes the commands: id, title, group,
 * shortcut and a text describing the parameters.
 */
#include "engine/cmd/references.h"

namespace engine::cmd::references {

namespace {

// Row order is the order callers receive. In the parameter texts a "?" after a key marks it
// optional, and "{}" means no parameters. The last flag is false only for Next Footnote and Show
// Notes, the two rows that move or display rather than edit.
constexpr CommandRow kReferencesRows[] = {
    {"references.toc", "Table of Contents", "References › Table of Contents", "",
     R"({"levels"?: 1-9, "title"?: string})", nullptr, nullptr, true},
    {"references.updateToc", "Update Table", "References › Table of Contents", "",
     "{}", nullptr, nullptr, true},
    {"references.removeToc", "Remove Table of Contents", "References › Table of Contents", "",
     "{}", nullptr, nullptr, true},
    {"references.addText", "Add Text", "References › Table of Contents", "",
     R"({"level": 0 (do not show) | 1-9})", nullptr, nullptr, true},
    {"references.footnote", "Insert Footnote", "References › Footnotes", "Mod+Alt+F",
     R"({"text"?: string})", nullptr, nullptr, true},
    {"references.endnote", "Insert Endnote", "References › Footnotes", "Mod+Alt+D",
     R"({"text"?: string})", nullptr, nullptr, true},
    {"references.nextFootnote", "Next Footnote", "References › Footnotes", "", "{}", nullptr, nullptr, false},
    {"references.notes", "Show Notes", "References › Footnotes", "", "{}", nullptr, nullptr, false},
    {"references.caption", "Insert Caption", "References › Captions", "",
     R"({"label"?: "Figure|Table|Equation", "text"?: string})", nullptr, nullptr, true},
    {"references.updateFields", "Update Field", "References", "F9", "{}", nullptr, nullptr, true},
};

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kReferencesRows); }

}  // namespace engine::cmd::references
