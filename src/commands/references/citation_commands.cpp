// The citation and bibliography commands and the refresh of citation results and generated
// lists (bibliography, index, table of authorities, table of figures).
#include <algorithm>
#include <map>

#include <unicode/uchar.h>

#include "base/json_text.h"
#include "base/utf8.h"
#include "doc/walk.h"
#include "commands/references/citations.h"
#include "commands/references/field_results.h"
#include "commands/references/references_handlers.h"
#include "commands/references/references_pages.h"
#include "engine/json/doc_document.h"
#include "engine/json/pos.h"

namespace commands::references {

namespace {

// The id of the style that marks generated paragraphs. refresh_fields recognises old entries by
// it, so entry_paragraph has to set it, or a refresh would add new entries behind the old ones.
constexpr std::string_view kListEntry = "ListEntry";

// The source's tag when it has one, else the first author's family name (or "Source")
// reduced to its letters and digits, followed by the year.
std::string generated_tag(const doc::Source& source) {
  // add_source calls this for a source without a tag. Family name "O'Brien" and year "2019" give
  // "OBrien2019".
  const std::vector<PersonName> names = parse_names(source.author);
  const std::string_view base = names.empty() ? std::string_view("Source") : std::string_view(names[0].family);
  std::string tag;
  // Walks whole UTF-8 characters and lets ICU classify them, so a letter such as "ü" is kept with
  // its full bytes.
  for (std::size_t i = 0; i < base.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(base, i);
    const auto c = static_cast<UChar32>(d.scalar);
    if (u_isalpha(c) || u_isdigit(c)) tag.append(base.substr(i, d.length));
    i += d.length;
  }
  return tag + source.year;
}

std::optional<std::size_t> first_source_with_tag(const doc::Document& d, std::string_view tag) {
  const auto it =
      std::find_if(d.sources.begin(), d.sources.end(), [&](const doc::Source& src) { return src.tag == tag; });
  if (it == d.sources.end()) return std::nullopt;
  return static_cast<std::size_t>(it - d.sources.begin());
}

// Counts from 1: in the order 2, 0, 1 source 0 has number 2. A source that is not in the order
// gets the number after the last, here 4.
std::uint64_t citation_number(std::span<const std::size_t> order, std::size_t source) {
  const auto it = std::find(order.begin(), order.end(), source);
  return static_cast<std::uint64_t>(it - order.begin()) + 1;
}

// Decodes first, so a bad source changes nothing. A source with the same tag is replaced, and the
// new one goes to the end of the list, where citation() picks it up.
CommandResult<void> add_source(Session& s, const base::Json& value) {
  json::Result<doc::Source> read = json::from_value_source(value);
  if (!read) return std::unexpected(CommandError::bad_params(read.error().display()));
  doc::Source source = std::move(*read);
  if (source.tag.empty()) source.tag = generated_tag(source);
  std::erase_if(s.doc.sources, [&](const doc::Source& other) { return other.tag == source.tag; });
  s.doc.sources.push_back(std::move(source));
  ++s.revision;
  s.dirty = true;
  return {};
}

// ---- Generated lists ----

enum class ListKind : std::uint8_t { Bibliography, Index, Figures, Authorities };

// Moves the start past the white space but keeps the end of the original text. This works because
// the trimmed view points into the same characters.
std::string_view skip_leading_white(std::string_view text) {
  const std::string_view trimmed = doc::trim_white_space(text);
  return text.substr(static_cast<std::size_t>(trimmed.data() - text.data()));
}

// Compares the start of the instruction, so switches after the name do not matter. A TOC counts as
// a list here when "\c" follows directly, as table_of_figures writes it.
std::optional<ListKind> list_kind_of(std::string_view instr) {
  const std::string_view t = skip_leading_white(instr);
  if (t.starts_with("BIBLIOGRAPHY")) return ListKind::Bibliography;
  if (t.starts_with("INDEX")) return ListKind::Index;
  if (t.starts_with("TOC \\c")) return ListKind::Figures;
  if (t.starts_with("TOA")) return ListKind::Authorities;
  return std::nullopt;
}

// The list field of a top-level paragraph: the first field object whose instruction names a
// list decides.
std::optional<std::pair<ListKind, std::string>> list_field_of(const doc::Block& block) {
  const doc::Paragraph* p = block.para();
  if (p == nullptr) return std::nullopt;
  for (const doc::InlineObject& o : p->objects) {
    const auto* field = o.get_if<doc::InlineObject::Field>();
    if (field == nullptr) continue;
    // The instruction is copied, because refresh_fields changes the body while it still needs the
    // text.
    if (auto kind = list_kind_of(field->instr)) return std::pair{*kind, field->instr};
  }
  return std::nullopt;
}

// The text between the first and second double quote (to the end without a second one).
std::optional<std::string_view> quoted_text(std::string_view instr) {
  // `TOC \c "Table"` gives Table. The result is a view into `instr` and lives no longer than that
  // text.
  const std::size_t open = instr.find('"');
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = instr.find('"', open + 1);
  return instr.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
}

// One line of a generated list. A tab in the text asks entry_paragraph for a right-aligned tab
// stop, and `hanging` for a hanging indent.
struct Entry {
  std::string text;
  bool hanging = false;
};

void ensure_list_entry_style(doc::Document& d) {
  // An existing style is left alone, so changes made to it survive a refresh.
  if (d.styles.get(kListEntry) != nullptr) return;
  doc::Style style;
  style.id = std::string(kListEntry);
  style.name = "List Entry";
  style.kind = doc::StyleKind::Paragraph;
  style.basedOn = "Normal";
  style.para.spaceAfter = 4.0F;
  d.styles.set_style(std::move(style));
}

// Keeps the selection on its content while top-level body blocks are inserted or removed at
// `index`: positions in later blocks move with them, and a position inside a removed block
// goes to the start of the block that takes its place.
void shift_selection(Session& s, std::size_t index, bool inserted) {
  // Call it once per block, right after the edit. Removing block 3 moves a caret from block 5 to 4
  // and one in block 3 to the start of the new block 3; block 2 stays.
  for (doc::Pos* pos : {&s.selection.anchor, &s.selection.focus}) {
    if (!pos->story.is_body() || pos->path.empty() || pos->path[0] < index) continue;
    if (inserted) {
      ++pos->path[0];
    } else if (pos->path[0] > index) {
      --pos->path[0];
    } else {
      *pos = doc::Pos{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(index)}, 0};
    }
  }
}

// Every body paragraph (table cells included) in document order with its path.
template <class F>
void for_each_body_paragraph(const doc::Document& d, F&& fn) {
  // The paths are gathered before the first call, so `fn` must not insert or remove blocks, or the
  // remaining paths would lead to other paragraphs.
  std::vector<doc::Path> paths;
  doc::Path prefix;
  doc::collect_para_paths(d.body, prefix, paths, 0);
  for (doc::Path& path : paths) {
    if (const doc::Paragraph* p = d.para_at(doc::StoryRef::body(), path)) fn(*p, path);
  }
}

// Uses the same order as citation() and refresh_citations, so the number k + 1 of an entry agrees
// with the number citation_number gives its source.
std::vector<Entry> bibliography_entries(const Session& s) {
  const CitationStyle& style = style_or_default(s.citation_style);
  const std::vector<std::size_t> order = bibliography_order(s.doc, style.order);
  std::vector<Entry> out;
  out.reserve(order.size());
  const bool hanging = style.citation.kind != CitationKind::Numeric;
  for (std::size_t k = 0; k < order.size(); ++k) {
    out.push_back({render_bibliography_entry(s.doc.sources[order[k]], s.citation_style, k + 1), hanging});
  }
  return out;
}

// Picks paragraphs in the "Caption" style whose text begins with the label. A caption "Figure 1
// Cats" on page 4 becomes "Figure 1 Cats", a tab and 4.
std::vector<Entry> figure_entries(const Session& s, std::string_view instr, references::PageFinder& pages) {
  const std::string_view label = quoted_text(instr).value_or("Figure");
  std::vector<Entry> out;
  for_each_body_paragraph(s.doc, [&](const doc::Paragraph& p, const doc::Path& path) {
    if (p.props.style != "Caption") return;
    std::string text = p.plain_text();
    if (!text.starts_with(label)) return;
    const std::uint32_t page = pages.page_of(doc::Pos{doc::StoryRef::body(), path, 0});
    text.push_back('\t');
    text += std::to_string(page);
    out.push_back({std::move(text), false});
  });
  return out;
}

// Gathers the marker fields that mark() writes and groups their pages by term. The map puts the
// terms in byte order, and a page found twice for a term is listed once.
std::vector<Entry> term_entries(const Session& s, ListKind kind, references::PageFinder& pages) {
  const std::string_view prefix = kind == ListKind::Index ? "XE" : "TA";
  std::map<std::string, std::vector<std::uint32_t>> terms;
  for_each_body_paragraph(s.doc, [&](const doc::Paragraph& p, const doc::Path& path) {
    std::size_t k = 0;
    const std::string_view text = p.text;
    // The k-th placeholder in the text stands for the k-th object, so both advance together, also
    // past objects that are skipped. `at` is then the field's own position, which the page lookup
    // needs.
    for (std::size_t at = text.find(doc::kObjectPlaceholder); at != std::string_view::npos && k < p.objects.size();
         at = text.find(doc::kObjectPlaceholder, at + doc::kObjectPlaceholder.size()), ++k) {
      const auto* field = p.objects[k].get_if<doc::InlineObject::Field>();
      if (field == nullptr || !skip_leading_white(field->instr).starts_with(prefix)) continue;
      std::vector<std::uint32_t>& found = terms[std::string(quoted_text(field->instr).value_or(""))];
      const std::uint32_t page = pages.page_of(doc::Pos{doc::StoryRef::body(), path, at});
      if (std::find(found.begin(), found.end(), page) == found.end()) found.push_back(page);
    }
  });
  std::vector<Entry> out;
  std::optional<std::string> heading;
  for (const auto& [term, found] : terms) {
    std::string list;
    for (const std::uint32_t page : found) {
      if (!list.empty()) list += ", ";
      list += std::to_string(page);
    }
    // Authorities get one line per term with a tab before the pages, and no letter headings.
    if (kind == ListKind::Authorities) {
      out.push_back({term + "\t" + list, false});
      continue;
    }
    if (term.empty()) {
      heading.reset();
    } else {
      // The heading is the first whole UTF-8 character, with a to z raised to capitals. "bear" on
      // pages 2 and 5 gives the heading "B" and then "bear, 2, 5".
      std::string first = term.substr(0, base::utf8::next_boundary(term, 0));
      if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'z') first[0] = static_cast<char>(first[0] - 'a' + 'A');
      // An empty `heading` differs from every string, so the first term gets its heading too.
      if (heading != first) out.push_back({first, false});
      heading = std::move(first);
    }
    out.push_back({term + ", " + list, true});
  }
  return out;
}

doc::Paragraph entry_paragraph(const Entry& entry, float tab_pos) {
  doc::Paragraph p = doc::Paragraph::from_text(entry.text, doc::CharProps{});
  p.props.style = std::string(kListEntry);
  // The two indents cancel on the first line: it starts at 0 and the following lines at 36 points.
  if (entry.hanging) {
    p.props.indentLeft = 36.0F;
    p.props.indentFirst = -36.0F;
  }
  if (entry.text.find('\t') != std::string::npos) {
    p.props.tabs = std::vector<doc::TabStop>{doc::TabStop{tab_pos, doc::TabAlign::Right, doc::TabLeader::Dot}};
  }
  return p;
}

// Where an entry's tab stands: the text width of the caret's section, at least 18 pt, less
// half a point.
float entry_tab_position(const Session& s) {
  // On a Letter page with side margins of 72 and no gutter this is 612 - 72 - 72 = 468, less half
  // a point, 467.5.
  const doc::SectionProps section = commands::page_layout::section_at_caret(s);
  const float width = section.pageW - section.marginLeft - section.marginRight - section.gutter;
  return std::max(width, 18.0F) - 0.5F;
}

}  // namespace

// Computes the new text of the citation fields in the body, by paragraph path and object index.
// The results are collected during the walk and written after it, so the document does not change
// while it is being read.
CommandResult<void> refresh_citations(Session& s) {
  const CitationStyle& style = style_or_default(s.citation_style);
  const std::vector<std::size_t> order = bibliography_order(s.doc, style.order);
  std::vector<references::FieldResults> changes;
  for_each_body_paragraph(s.doc, [&](const doc::Paragraph& p, const doc::Path& path) {
    std::vector<std::pair<std::size_t, std::string>> results;
    const CitationContext context{s.doc.sources, s.citation_style, order};
    for (std::size_t k = 0; k < p.objects.size(); ++k) {
      if (auto result = citation_field_result(context, k, p.objects[k])) results.push_back(std::move(*result));
    }
    if (!results.empty()) changes.push_back({path, std::move(results)});
  });
  return references::write_field_results(s, std::move(changes));
}

// Rebuilds the generated lists in place: for a paragraph with a list field it removes the old
// entries behind it, gathers new ones and inserts them there. Block edits are followed by
// shift_selection, and the page finder is told of changes before it is asked again.
CommandResult<void> refresh_fields(Session& s) {
  ensure_list_entry_style(s.doc);
  references::PageFinder pages(s);
  const float tab_pos = entry_tab_position(s);
  // The size is read anew on each turn, because entries come and go behind k.
  for (std::size_t k = 0; k < s.doc.body.size(); ++k) {
    const doc::BlockPtr& block = s.doc.body[k];
    if (!block) continue;
    // `list` owns its data. `block` refers into the body, so it must not be used once blocks are
    // removed or inserted below.
    const auto list = list_field_of(*block);
    if (!list) continue;
    // The next entry slides into k + 1 after a removal, so the index stays. The run ends at the
    // first block that is not a paragraph in the entry style.
    while (k + 1 < s.doc.body.size()) {
      const doc::Paragraph* next = s.doc.body[k + 1] ? s.doc.body[k + 1]->para() : nullptr;
      if (next == nullptr || next->props.style != kListEntry) break;
      doc::EditResult<doc::Block> removed = s.doc.remove_block(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(k + 1)});
      if (!removed) return edit_failed(removed.error());
      shift_selection(s, k + 1, false);
      pages.document_changed();
    }
    std::vector<Entry> entries;
    switch (list->first) {
      case ListKind::Bibliography: entries = bibliography_entries(s); break;
      case ListKind::Figures: entries = figure_entries(s, list->second, pages); break;
      case ListKind::Index:
      case ListKind::Authorities: entries = term_entries(s, list->first, pages); break;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      doc::EditStatus done = s.doc.insert_block(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(k + 1 + i)},
                                                doc::Block(entry_paragraph(entries[i], tab_pos)));
      if (!done) return edit_failed(done.error());
      shift_selection(s, k + 1 + i, true);
    }
    // Once is enough for the whole batch, since no page is looked up between the inserts.
    if (!entries.empty()) pages.document_changed();
  }
  ++s.revision;
  s.dirty = true;
  return {};
}

// Replaces the selection with a paragraph that holds the title and, behind it, the list field,
// then lets refresh_fields fill in the entries. An empty title leaves the paragraph without the
// heading style.
CommandResult<void> insert_list_field(Session& s, std::string_view instr, std::string_view title) {
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return std::unexpected(std::move(at.error()));
  if (!at->story.is_body() || at->path.size() != 1) {
    return std::unexpected(CommandError::failed("lists go in the main text"));
  }
  doc::Paragraph list = doc::Paragraph::from_text(title, doc::CharProps{});
  if (!title.empty()) {
    list.props.style = "Heading1";
    s.doc.styles.ensure_builtin("Heading1");
  }
  if (doc::EditStatus done = list.insert_object(list.text.size(), doc::obj::Field{std::string(instr), "", false},
                                                doc::CharProps{});
      !done) {
    return edit_failed(done.error());
  }
  const doc::Paragraph* here = s.doc.para_at(doc::StoryRef::body(), at->path);
  if (here == nullptr) return std::unexpected(CommandError::failed("lists go in the main text"));
  std::size_t index = at->path[0];
  // In a paragraph with text the list goes between its halves: splitting block 4 gives 4 and 5,
  // the list becomes 5 and the second half 6. An empty paragraph is not split, and the list goes
  // in front of it.
  if (!here->text.empty()) {
    doc::EditResult<doc::Pos> second = s.doc.split_paragraph(*at);
    if (!second) return edit_failed(second.error());
    index = second->path[0];
  }
  // The caret stays at the start of the paragraph after the list: the empty paragraph or the
  // second half.
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(index)}, 0});
  if (doc::EditStatus done = s.doc.insert_block(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(index)}, doc::Block(std::move(list)));
      !done) {
    return edit_failed(done.error());
  }
  // The caret was set to the index the list now occupies, so it has to move on by one to stay with
  // the paragraph after the list.
  shift_selection(s, index, true);
  return refresh_fields(s);
}

// Adds first, then removes, so one call can do both; without parameters it just lists the sources.
// Removing a tag that no source has does not mark the document as changed.
Reply sources(Session& s, const base::Json& params) {
  if (const base::Json* add = param(params, "add")) {
    if (CommandResult<void> done = add_source(s, *add); !done) return fail(std::move(done.error()));
  }
  if (const std::optional<std::string> remove = optional_str(params, "remove")) {
    const std::size_t removed =
        std::erase_if(s.doc.sources, [&](const doc::Source& src) { return src.tag == *remove; });
    if (removed > 0) {
      ++s.revision;
      s.dirty = true;
    }
  }
  return json::to_value_vec_source(s.doc.sources);
}

// Adds the given source if there is one, then inserts a field that cites a source by tag. An
// explicit "tag" wins over the tag of the source just added.
Reply citation(Session& s, const base::Json& params) {
  const base::Json* given = param(params, "source");
  if (given != nullptr) {
    if (CommandResult<void> done = add_source(s, *given); !done) return fail(std::move(done.error()));
  }
  std::string tag;
  if (std::optional<std::string> t = optional_str(params, "tag")) {
    tag = std::move(*t);
  } else if (given != nullptr) {
    // add_source puts the new source last, with its generated tag if it had none.
    tag = s.doc.sources.back().tag;
  } else {
    return fail(CommandError::bad_params("give `tag` or `source`"));
  }
  // Looked up before the selection is deleted, so an unknown tag leaves the text as it was.
  const std::optional<std::size_t> source = first_source_with_tag(s.doc, tag);
  if (!source) return fail(CommandError::bad_params("no source `" + tag + "`"));
  const std::string pages = optional_str(params, "pages").value_or(std::string());
  const CitationStyle& style = style_or_default(s.citation_style);
  const std::vector<std::size_t> order = bibliography_order(s.doc, style.order);
  const std::uint64_t n = citation_number(order, *source);

  // Taken before the delete, so the field gets the character properties the caret had while the
  // selection still stood.
  const doc::CharProps props = s.caret_char_props();
  base::Json replaced = selection_contents(s);
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(std::move(at.error()));
  // Tag "OBrien2019" with pages "12" gives `CITATION OBrien2019 \p 12`.
  std::string instr = "CITATION " + tag;
  if (!pages.empty()) instr += " \\p " + pages;
  doc::obj::Field field{std::move(instr), render_entry(s.doc.sources[*source], s.citation_style, n, pages), false};
  doc::EditResult<doc::Pos> after = s.doc.insert_object(*at, std::move(field), props);
  if (!after) return edit_failed(after.error());
  s.selection = Selection::caret(*after);
  // A new citation can shift the numbers of others, and its own was computed before it stood in
  // the text, so the fields are recomputed.
  if (style.citation.kind == CitationKind::Numeric) {
    if (CommandResult<void> done = refresh_citations(s); !done) return fail(std::move(done.error()));
  }
  return noting_replaced(base::Json{{"tag", tag}}, std::move(replaced));
}

Reply citation_style(Session& s, const base::Json& params) {
  const std::string name = optional_str(params, "style").value_or("APA");
  const CitationStyle* style = find_style(name);
  if (style == nullptr) {
    std::string list;
    for (const CitationStyle& row : styles()) {
      if (!list.empty()) list += ", ";
      base::append_json_string(list, row.name);
    }
    return fail(CommandError::bad_params("style must be one of [" + list + "]"));
  }
  // The table's spelling of the name is stored, before the refreshes that read it. Citations come
  // first, because their new length can move the pages that the lists quote.
  s.citation_style = std::string(style->name);
  if (CommandResult<void> done = refresh_citations(s); !done) return fail(std::move(done.error()));
  if (CommandResult<void> done = refresh_fields(s); !done) return fail(std::move(done.error()));
  return base::Json{{"style", s.citation_style}};
}

Reply bibliography(Session& s, const base::Json& params) {
  // Without "title" the heading of the current citation style is used.
  const std::string title =
      optional_str(params, "title").value_or(std::string(style_or_default(s.citation_style).heading));
  if (CommandResult<void> done = insert_list_field(s, "BIBLIOGRAPHY", title); !done) {
    return fail(std::move(done.error()));
  }
  return selection_reply(s);
}

// Sets a status message and reports the feature as unavailable; the document stays unchanged.
Reply researcher(Session& s, const base::Json&) {
  s.status = "Researcher needs an online service; Scrivano keeps your documents offline.";
  return base::Json{{"available", false}};
}

}  // namespace commands::references

namespace commands::references {

namespace {

// Writes a hidden marker field `{keyword}"{entry}"` (double quotes of the entry removed) at the
// end of the selection; the entry is the "entry" parameter or the trimmed selected text.
Reply mark(Session& s, const base::Json& params, std::string_view keyword, std::string_view missing) {
  std::string entry;
  if (std::optional<std::string> given = optional_str(params, "entry")) {
    entry = std::move(*given);
  } else {
    entry = std::string(doc::trim_white_space(s.selected_text()));
  }
  if (entry.empty()) return fail(CommandError::bad_params(std::string(missing)));
  // quoted_text stops at the second quote, so quotes inside the entry would cut it short: `the
  // "Act"` is stored as `XE "the Act"`. The reply still carries the entry with its quotes.
  std::string term = entry;
  std::erase(term, '"');
  doc::CharProps hidden;
  hidden.hidden = true;
  // The marker goes behind the selected text, which stays in place.
  const doc::Pos end = s.selection.ordered().second;
  doc::obj::Field field{std::string(keyword) + "\"" + term + "\"", "", false};
  if (doc::EditResult<doc::Pos> done = s.doc.insert_object(end, std::move(field), hidden); !done) {
    return edit_failed(done.error());
  }
  return base::Json{{"entry", entry}};
}

Reply list_reply(Session& s, std::string_view instr, std::string_view title) {
  if (CommandResult<void> done = insert_list_field(s, instr, title); !done) return fail(std::move(done.error()));
  return selection_reply(s);
}

}  // namespace

Reply mark_entry(Session& s, const base::Json& params) {
  return mark(s, params, "XE ", "select a word or give `entry`");
}

// The quoted entry comes after the switch, and term_entries reads it from between the quotes, as
// it does for "XE".
Reply mark_citation(Session& s, const base::Json& params) {
  return mark(s, params, "TA \\l ", "select a citation or give `entry`");
}

Reply index(Session& s, const base::Json&) { return list_reply(s, "INDEX", "Index"); }

Reply table_of_authorities(Session& s, const base::Json&) { return list_reply(s, "TOA", "Table of Authorities"); }

// The label travels inside the instruction in quotes, where figure_entries reads it back at each
// refresh.
Reply table_of_figures(Session& s, const base::Json& params) {
  const std::string label = optional_str(params, "label").value_or("Figure");
  return list_reply(s, "TOC \\c \"" + label + "\"", "");
}

// Rebuilds the generated lists but does not recompute the citation fields in the text.
Reply update_lists(Session& s, const base::Json&) {
  if (CommandResult<void> done = refresh_fields(s); !done) return fail(std::move(done.error()));
  return selection_reply(s);
}

}  // namespace commands::references
