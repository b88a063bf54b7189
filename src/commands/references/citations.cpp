/*
 * Supplies the list of citation, bibliography, index, table-of-authorities, cross-reference and
 * note-option commands. Each command is one row of a constant table that ties an id and its
 * display texts to a handler function, and citation_commands passes the table to specs_of to get
 * the list. The code holds no changing state and does no document work itself; that happens in the
 * handlers the rows point to.
 */
#include "commands/references/citations.h"

#include "commands/references/references_handlers.h"

namespace engine::cmd::references {

namespace {

// The parameter texts are patterns for a reader, not JSON: "?" after a key marks it optional and
// "|" separates choices. They are raw strings, which end at the first closing parenthesis followed
// by a quote, so "ISO 690 (numerical)" can stand in the middle of the style list but not as its
// last choice. Two rows, updateFigures and updateIndex, share the handler update_lists, so a
// change to it reaches both.
constexpr CommandRow kCitationsRows[] = {
    {"references.sources", "Manage Sources", "References › Citations & Bibliography", "",
     R"({"add"?: Source, "remove"?: tag} → list)", nullptr, sources, true},
    {"references.citation", "Insert Citation", "References › Citations & Bibliography", "",
     R"({"tag"?: string, "source"?: Source (added if new), "pages"?: string})", nullptr, citation, true},
    {"references.citationStyle", "Style", "References › Citations & Bibliography", "",
     R"({"style": "APA|Chicago|GB/T 7714|GOST (name sort)|GOST (title sort)|Harvard (Anglia)|IEEE|ISO 690 (author-date)|ISO 690 (numerical)|MLA|SIST02|Turabian" (Word's style names work too)})",
     nullptr, citation_style, true},
    {"references.bibliography", "Bibliography", "References › Citations & Bibliography", "",
     R"({"title"?: string})", nullptr, bibliography, true},
    {"references.tableOfFigures", "Insert Table of Figures", "References › Captions", "",
     R"({"label"?: "Figure|Table|Equation"})", nullptr, table_of_figures, true},
    {"references.updateFigures", "Update Table", "References › Captions", "", "{}", nullptr, update_lists, true},
    {"references.markEntry", "Mark Entry", "References › Index", "",
     R"({"entry"?: string})", nullptr, mark_entry, true},
    {"references.index", "Insert Index", "References › Index", "", "{}", nullptr, index, true},
    {"references.updateIndex", "Update Index", "References › Index", "", "{}", nullptr, update_lists, true},
    {"references.markCitation", "Mark Citation", "References › Table of Authorities", "",
     R"({"entry"?: string})", nullptr, mark_citation, true},
    {"references.tableOfAuthorities", "Insert Table of Authorities", "References › Table of Authorities", "",
     "{}", nullptr, table_of_authorities, true},
    {"insert.crossReference", "Cross-reference", "Insert › Links", "",
     R"({"to": "heading|bookmark|figure|table", "target": string (text / name / number), "show"?: "text|page|number|aboveBelow"} or {} to list targets)",
     nullptr, cross_reference, true},
    {"references.noteOptions", "Footnote and Endnote", "References › Footnotes", "",
     R"({"footnoteFormat"?: "decimal|lowerRoman|upperRoman|lowerLetter|upperLetter", "endnoteFormat"?: …})",
     nullptr, note_options, true},
    {"references.researcher", "Researcher", "References › Research", "", "{}", nullptr, researcher, false},
};

}  // namespace

std::vector<CommandSpec> citation_commands() { return specs_of(kCitationsRows); }

}  // namespace engine::cmd::references
