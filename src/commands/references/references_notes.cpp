// Footnotes and endnotes: inserting a note at the selection, stepping through the body's note
// references, listing the notes, and the note number formats.
#include <algorithm>

#include "doc/numbering.h"
#include "doc/walk.h"
#include "commands/references/references.h"
#include "commands/references/references_handlers.h"

namespace commands::references {

namespace {

// Keeps the part kind, note kind and style names of one sort of note together, so that they cannot
// be mixed up. The views point at string literals and need no owner.
struct NoteStyles {
  doc::PartKind part;
  doc::NoteKind note;
  std::string_view paragraph_style;
  std::string_view reference_style;
};

NoteStyles note_styles(doc::NoteKind kind) {
  if (kind == doc::NoteKind::Endnote) {
    return {doc::PartKind::Endnote, kind, "EndnoteText", "EndnoteReference"};
  }
  return {doc::PartKind::Footnote, kind, "FootnoteText", "FootnoteReference"};
}

// Where every note reference of the body stands, in document order.
std::vector<doc::Pos> note_reference_positions(const doc::Document& d) {
  // The result must stay in document order, since next_footnote takes the first position past the
  // caret.
  std::vector<doc::Path> paths;
  doc::Path prefix;
  doc::collect_para_paths(d.body, prefix, paths, 0);
  std::vector<doc::Pos> out;
  for (doc::Path& path : paths) {
    const doc::Paragraph* p = d.para_at(doc::StoryRef::body(), path);
    if (p == nullptr) continue;
    std::size_t k = 0;
    const std::string_view text = p->text;
    for (std::size_t at = text.find(doc::kObjectPlaceholder); at != std::string_view::npos && k < p->objects.size();
         at = text.find(doc::kObjectPlaceholder, at + doc::kObjectPlaceholder.size()), ++k) {
      // The path is copied rather than moved because one paragraph can hold several references.
      // `at` is where the mark begins, so the position lies just before it.
      if (p->objects[k].is<doc::InlineObject::NoteRef>()) out.push_back(doc::Pos{doc::StoryRef::body(), path, at});
    }
  }
  return out;
}

// Where a note's mark goes: after the selected text, which stays, as word processors place
// it; a selection that ends at the start of a paragraph ends with the paragraph before.
doc::Pos mark_position(const Session& s) {
  auto [start, end] = s.selection.ordered();
  // A caret, an end inside a paragraph and a selection within one paragraph keep their end. A
  // selection from paragraph 3, offset 4, to paragraph 4, offset 0, puts the mark at the end of
  // paragraph 3, where the selected text stops.
  if (start == end || end.off != 0 || end.path == start.path) return end;
  const std::optional<doc::Path> before = s.doc.prev_para_path(end.story, end.path);
  const doc::Paragraph* p = before ? s.doc.para_at(end.story, *before) : nullptr;
  if (p == nullptr) return end;
  return doc::Pos{end.story, *before, p->text.size()};
}

}  // namespace

// The note is built in two steps because its own mark needs the part's id, which exists only once
// the part is added: an empty paragraph creates the part, then the finished paragraph replaces its
// content. The body gets its mark last.
Reply insert_note(Session& s, const base::Json& params, doc::NoteKind kind) {
  const NoteStyles styles = note_styles(kind);
  const std::string text = optional_str(params, "text").value_or(std::string());

  doc::CharProps mark;
  mark.style = std::string(styles.reference_style);
  doc::Paragraph note = doc::Paragraph::from_text("", doc::CharProps{});
  note.props.style = std::string(styles.paragraph_style);
  doc::Blocks blocks;
  blocks.push_back(doc::share_block(note));
  doc::EditResult<std::uint32_t> id = s.doc.add_part(styles.part, std::move(blocks));
  if (!id) return edit_failed(id.error());
  const doc::obj::NoteRef reference{kind, *id, {}};

  if (doc::EditStatus done = note.insert_object(0, reference, mark); !done) return edit_failed(done.error());
  // Measured rather than assumed to be 1, because the placeholder for an object may take several
  // bytes.
  const std::size_t after_mark = note.text.size();
  // The space is added even when the text is empty, so the caret ends up one space after the mark.
  const std::string rest = " " + text;
  if (doc::EditResult<std::size_t> done = note.insert_text(after_mark, rest, doc::CharProps{}); !done) {
    return edit_failed(done.error());
  }
  doc::Blocks note_blocks;
  note_blocks.push_back(doc::share_block(std::move(note)));
  const doc::StoryRef note_story = doc::StoryRef::of_part(*id);
  if (doc::EditStatus done = s.doc.set_story_blocks(note_story, std::move(note_blocks)); !done) {
    return edit_failed(done.error());
  }

  // Must be read while the selection is still the user's; further down it moves into the note.
  const doc::Pos at = mark_position(s);
  doc::EditResult<doc::Pos> after = s.doc.insert_object(at, reference, mark);
  if (!after) return edit_failed(after.error());
  s.doc.styles.ensure_builtin(styles.paragraph_style);
  s.doc.styles.ensure_builtin(styles.reference_style);
  // The caret goes to the end of the note, so the body positions a caller may need are given in
  // the reply instead.
  s.selection = Selection::caret(s.doc.story_end(note_story));
  // Where the reference stands, and where typing goes on after it in the text.
  return base::Json{{"afterReference", pos_json(*after)}, {"id", *id}, {"reference", pos_json(at)}};
}

Reply footnote(Session& s, const base::Json& params) { return insert_note(s, params, doc::NoteKind::Footnote); }

Reply endnote(Session& s, const base::Json& params) { return insert_note(s, params, doc::NoteKind::Endnote); }

// Steps through footnote and endnote references alike. The comparison is strict, so a caret
// already on a reference moves on: with references at offsets 5 and 12 of the only paragraph, a
// caret at 5 goes to 12, and from there wraps round to 5. Without references the selection stays.
Reply next_footnote(Session& s, const base::Json&) {
  const std::vector<doc::Pos> refs = note_reference_positions(s.doc);
  if (!refs.empty()) {
    const doc::Pos& caret = s.selection.focus;
    const auto next = std::find_if(refs.begin(), refs.end(), [&](const doc::Pos& p) { return p > caret; });
    s.selection = Selection::caret(next != refs.end() ? *next : refs.front());
  }
  return selection_reply(s);
}

Reply notes(Session& s, const base::Json&) {
  base::Json out = base::Json::array();
  for (const auto& [id, part] : s.doc.parts) {
    // The parts hold other kinds of content too, which the list passes over.
    if (part.kind != doc::PartKind::Footnote && part.kind != doc::PartKind::Endnote) continue;
    std::string text;
    doc::write_text(part.blocks, text, 0);
    // Drops only the line end that closes the text; those between a note's paragraphs remain.
    if (text.ends_with('\n')) text.pop_back();
    out.push_back(base::Json{{"id", id},
                             {"kind", part.kind == doc::PartKind::Footnote ? "footnote" : "endnote"},
                             {"text", std::move(text)}});
  }
  return out;
}

}  // namespace commands::references

namespace commands::references {

// A parameter that is absent leaves its format alone, so a call with neither simply reads the
// settings. The reply is taken from the settings after the change, not from the names passed in.
Reply note_options(Session& s, const base::Json& params) {
  if (const std::optional<std::string> name = optional_str(params, "footnoteFormat")) {
    s.doc.settings.footnoteFormat = doc::parse_num_format(*name);
  }
  if (const std::optional<std::string> name = optional_str(params, "endnoteFormat")) {
    s.doc.settings.endnoteFormat = doc::parse_num_format(*name);
  }
  return base::Json{{"endnoteFormat", doc::enum_name(s.doc.settings.endnoteFormat)},
                    {"footnoteFormat", doc::enum_name(s.doc.settings.footnoteFormat)}};
}

}  // namespace commands::references
