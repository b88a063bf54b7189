/*
 * Supplies two command lists and a few helpers for captions and cross-references. The lists come
 * from constant tables whose rows bind an id to a handler, and specs_of turns them into
 * CommandSpec values. The helpers only read what they are given: cross-reference code uses
 * find_heading_by_prefix as its last attempt to find a target, and has_ref_bookmark_end to decide
 * whether a paragraph's existing bookmark can be reused.
 */
#include "commands/references/references.h"

#include <algorithm>

#include "doc/para.h"
#include "commands/references/references_handlers.h"

namespace commands::references {

namespace {

// Titles are not unique across the two tables: "Update Table" names both references.updateToc and
// references.updateFigures, so only the id tells such commands apart. An empty fourth value means
// the row has no shortcut.
constexpr CommandRow kReferencesRows[] = {
    {"references.toc", "Table of Contents", "References › Table of Contents", "",
     R"({"levels"?: 1-9, "title"?: string})", nullptr, toc, true},
    {"references.updateToc", "Update Table", "References › Table of Contents", "",
     "{}", nullptr, update_toc_command, true},
    {"references.removeToc", "Remove Table of Contents", "References › Table of Contents", "",
     "{}", nullptr, remove_toc, true},
    {"references.addText", "Add Text", "References › Table of Contents", "",
     R"({"level": 0 (do not show) | 1-9})", nullptr, add_text, true},
    {"references.footnote", "Insert Footnote", "References › Footnotes", "Mod+Alt+F",
     R"({"text"?: string})", nullptr, footnote, true},
    {"references.endnote", "Insert Endnote", "References › Footnotes", "Mod+Alt+D",
     R"({"text"?: string})", nullptr, endnote, true},
    {"references.nextFootnote", "Next Footnote", "References › Footnotes", "", "{}", nullptr, next_footnote,
     false},
    {"references.notes", "Show Notes", "References › Footnotes", "", "{}", nullptr, notes, false},
    {"references.caption", "Insert Caption", "References › Captions", "",
     R"({"label"?: "Figure|Table|Equation", "text"?: string})", nullptr, caption, true},
    {"references.updateFields", "Update Field", "References", "F9", "{}", nullptr, update_fields_command, true},
};

// The citation, bibliography, index, table-of-authorities, cross-reference and note-option
// commands.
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

// Covers the first table only; a caller that wants the citation commands too must also take
// citation_commands().
std::vector<CommandSpec> commands() { return specs_of(kReferencesRows); }

std::vector<CommandSpec> citation_commands() { return specs_of(kCitationsRows); }

// Returns the first target in list order that starts with the text, so "Intro" finds
// "Introduction" if that comes before "Intro". Case matters, and an empty text matches the first
// target. The pointer refers into the caller's own storage and is valid only as long as that is;
// it is null when nothing matches.
const TargetEntry* find_heading_by_prefix(std::span<const TargetEntry> targets, std::string_view text) {
  const auto it = std::find_if(targets.begin(), targets.end(),
                               [&](const TargetEntry& t) { return t.text.starts_with(text); });
  return it != targets.end() ? &*it : nullptr;
}

// Tells whether a bookmark called `name` ends exactly where a cross-reference needs it to.
// `offsets` are the byte positions of object placeholders in the paragraph text. A false result
// makes mark_target insert a new pair of bookmark marks.
bool has_ref_bookmark_end(const doc::Paragraph& p, std::span<const std::size_t> offsets,
                          std::string_view name, bool colon) {
  constexpr std::size_t kPlaceholderBytes = doc::kObjectPlaceholder.size();
  for (const std::size_t off : offsets) {
    const doc::InlineObject* o = p.object_at(off);
    const auto* end = o != nullptr ? o->get_if<doc::InlineObject::BookmarkEnd>() : nullptr;
    if (end == nullptr || end->name != name) continue;
    const std::size_t after = off + kPlaceholderBytes;
    // With `colon` the end mark must stand directly before a ":", as for the "Figure 2" part of
    // "Figure 2: Sales"; otherwise it must be the last thing in the text. The size test comes
    // first because the mark may itself close the paragraph, leaving no character to read.
    if (colon ? (after < p.text.size() && p.text[after] == ':') : after == p.text.size()) return true;
  }
  return false;
}

// Counts the captions with this label that stand before `path`, for example 2 when "Figure 1" and
// "Figure 2" precede it and a "Table 1" lies between them. The label is compared as a
// case-sensitive prefix, and the numbers written in the captions are not read.
std::size_t count_earlier_captions(const doc::Document& d, doc::StoryRef story,
                                   std::span<const doc::Path> paths, doc::PathView path,
                                   std::string_view label) {
  std::size_t count = 0;
  for (const doc::Path& other : paths) {
    // Empty and malformed paths are dropped before compare_paths sees them. The test is strict, so
    // a caption at `path` itself is not counted.
    if (other.empty() || !doc::path_shape_ok(other) || doc::compare_paths(other, path) >= 0) continue;
    const doc::Paragraph* p = d.para_at(story, other);
    // The text as shown: a bookmark placed on the caption does not hide its label.
    if (p != nullptr && p->props.style == "Caption" && p->plain_text().starts_with(label)) ++count;
  }
  return count;
}

// Joins text and page with a tab, so "Figure 2: Sales" on page 7 gives "Figure 2: Sales", a tab
// and "7". The second value is false for every line.
std::pair<std::string, bool> figure_table_line(std::string_view text, std::uint32_t page) {
  std::string line(text);
  line.push_back('\t');
  line.append(std::to_string(page));
  return {std::move(line), false};
}

}  // namespace commands::references
