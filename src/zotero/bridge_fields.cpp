// Citation fields: inserting a new Zotero field and moving one between the running text and
// the notes.
#include <algorithm>

#include "base/utf8.h"
#include "doc/block.h"
#include "zotero/bridge.h"
#include "zotero/walk.h"

namespace zotero::bridge {

namespace {

using engine::session::Selection;
using engine::session::Session;

// Builds a new citation field from a start placeholder, a result and an end placeholder, and moves
// an existing field by copying it, deleting it and pasting the copy elsewhere. Both operations
// record the undo step before their first change and call commit_edit after their last, with the
// note command kept from adding a step of its own. The session's selection is the working channel
// between the steps: it tells the note command where to put a note, and afterwards tells the code
// where to write.
constexpr std::string_view kNotPlaceable = "a citation can't go here (only in the text, a footnote or an endnote)";

// `kind` is filled in for a part that exists, even when the answer is false; for the body or an
// unknown part it keeps the caller's value.
bool is_note(const doc::Document& document, const doc::StoryRef& story, doc::PartKind* kind = nullptr) {
  if (story.is_body()) return false;
  const auto part = document.parts.find(*story.part);
  if (part == document.parts.end()) return false;
  if (kind) *kind = part->second.kind;
  return part->second.kind == doc::PartKind::Footnote || part->second.kind == doc::PartKind::Endnote;
}

// The properties a new field takes: those of the text just before the caret.
doc::CharProps field_props(const doc::Document& document, const doc::Pos& at) {
  const doc::Paragraph* para = document.para_at(at.story, at.path);
  if (!para) return {};
  // The paragraph mark's properties are the fallback for a paragraph without runs, or an offset
  // that no run covers.
  doc::CharProps props = para->mark;
  if (at.off == 0) {
    if (!para->runs.empty()) props = para->runs.front().props;
  } else {
    std::uint64_t begin = 0;
    for (const doc::Run& run : para->runs) {
      const std::uint64_t end = begin + run.len;
      // The start is exclusive and the end inclusive, so a caret on a boundary takes the run
      // before it. With runs of 5 and 4 bytes, offset 5 picks the first and offset 6 the second.
      if (run.len > 0 && at.off > begin && at.off <= end) {
        props = run.props;
        break;
      }
      begin = end;
    }
  }
  // A note's reference-mark style stays out of the citation.
  if (props.style && props.style->size() > 8 && props.style->ends_with("Reference")) props.style.reset();
  return props;
}

// Runs a note command without an undo step of its own.
base::Status run_note_command(Session& session, std::int64_t note_type) {
  session.skip_next_undo = true;
  engine::session::Reply reply =
      session.execute(note_type == 2 ? "references.endnote" : "references.footnote", base::Json::object());
  // Reset before the reply is looked at, so a failed command can't leave the flag set and swallow
  // the undo step of a later edit.
  session.skip_next_undo = false;
  if (!reply) return base::fail(reply.error().fmt());
  return {};
}

}  // namespace

void clear_link(doc::CharProps& props) { props.link.reset(); }

std::optional<doc::Pos> find_note_reference(const doc::Document& document, std::uint32_t part) {
  for (const walk::NoteReference& found : walk::body_note_references(document)) {
    if (found.ref->id == part) return found.pos;
  }
  return std::nullopt;
}

std::optional<doc::Pos> remove_empty_note(Session& session, const doc::StoryRef& story) {
  if (story.is_body()) return std::nullopt;
  const auto part = session.doc.parts.find(*story.part);
  if (part == session.doc.parts.end()) return std::nullopt;
  std::vector<doc::Path> paths;
  doc::Path prefix;
  doc::collect_para_paths(part->second.blocks, prefix, paths, 0);
  // One paragraph with real text is enough to keep the note. The document is still untouched at
  // this point, so the early returns need no clean-up.
  for (const doc::Path& path : paths) {
    const doc::Paragraph* para = session.doc.para_at(story, path);
    if (para && !walk::all_white_space(para->text, 0xFFFC)) return std::nullopt;
  }
  const std::optional<doc::Pos> mark = find_note_reference(session.doc, *story.part);
  if (!mark) return std::nullopt;
  // The mark is one U+FFFC placeholder, three bytes in UTF-8, hence the 3 added to the offset: a
  // mark at 12 occupies 12 up to 15.
  doc::EditResult<doc::Pos> deleted = session.doc.delete_range(*mark, doc::Pos{mark->story, mark->path, mark->off + 3});
  if (!deleted) return std::nullopt;
  // The part goes only after its mark was deleted, so a failed deletion doesn't leave a mark that
  // refers to a note no longer there.
  session.doc.parts.erase(*story.part);
  session.selection = Selection::caret(*mark);
  return *mark;
}

base::Result<InsertedField> insert_citation_field(BridgeState& state, Session& session, std::int64_t note_type,
                                                  const doc::Fragment* content) {
  const doc::Pos start = session.selection.ordered().first;
  // Checked before anything is recorded or changed, so a refusal leaves the document and the undo
  // history as they were.
  if (!start.story.is_body() && !is_note(session.doc, start.story)) return base::fail(std::string(kNotPlaceable));
  // Brings `field_ids` in step with the document before the edit; the size comparison near the end
  // relies on it.
  snapshot_fields(state, session.doc);
  record_undo(state, session);
  // A new note is made only from the body. With the caret already in a footnote or endnote, the
  // citation goes into that note whichever type was asked for.
  if ((note_type == 1 || note_type == 2) && session.selection.focus.story.is_body()) {
    if (base::Status made = run_note_command(session, note_type); !made) {
      return std::unexpected(std::move(made.error()));
    }
  }
  base::Result<doc::Pos> p0 = delete_selection(session);
  if (!p0) return std::unexpected(std::move(p0.error()));
  const doc::CharProps props = field_props(session.doc, *p0);

  // The three pieces; a failure part way removes what was inserted, so no unpaired field
  // start remains.
  doc::Pos reached = *p0;
  // `reached` moves forward after each successful piece, so the range from `*p0` to it covers
  // exactly what was inserted. If the first piece fails the two are equal and nothing is deleted.
  const auto undo_pieces = [&](const doc::EditError& error) -> base::Result<InsertedField> {
    if (reached != *p0) (void)session.doc.delete_range(*p0, reached);
    session.selection = Selection::caret(*p0);
    commit_edit(session);
    return base::fail(error.text());
  };
  doc::EditResult<doc::Pos> p1 =
      session.doc.insert_object(*p0, doc::InlineObject::FieldStart{"ADDIN ZOTERO_", false}, props);
  if (!p1) return undo_pieces(p1.error());
  reached = *p1;
  doc::EditResult<doc::Pos> p2 = content ? session.doc.insert_fragment(*p1, *content)
                                         : session.doc.insert_text(*p1, "{Citation}", props);
  if (!p2) return undo_pieces(p2.error());
  reached = *p2;
  doc::EditResult<doc::Pos> p3 = session.doc.insert_object(*p2, doc::InlineObject::FieldEnd{}, props);
  if (!p3) return undo_pieces(p3.error());
  session.selection = Selection::caret(*p3);
  commit_edit(session);

  const std::vector<ZoteroField> fields = scan_fields(session.doc);
  // The start placeholder was inserted at `*p0`, so the new field is recognised by its start
  // position; its code is still empty and couldn't tell it apart.
  const auto found = std::find_if(fields.begin(), fields.end(), [&](const ZoteroField& f) {
    return f.start.story == p0->story && f.start.path == p0->path && f.start.off == p0->off;
  });
  if (found == fields.end()) return base::fail("the new field was not found");
  const std::size_t index = static_cast<std::size_t>(found - fields.begin());
  const std::uint64_t id = ++state.next_field_id;
  // Exactly one field more than before: the known ids stay valid and the new one is slotted in.
  // Ids 4 and 7 with the new field at index 1 and id 8 become 4, 8, 7.
  if (state.field_ids.size() + 1 == fields.size()) {
    state.field_ids.insert(state.field_ids.begin() + static_cast<std::ptrdiff_t>(index), id);
  } else {
    // The count changed in another way, for instance because the deleted selection held a field,
    // so old ids can't be matched by index. All fields get fresh ids, and the new field's entry is
    // then set to the id that is returned.
    state.field_ids.assign(fields.size(), 0);
    for (std::uint64_t& entry : state.field_ids) entry = ++state.next_field_id;
    state.field_ids[index] = id;
  }
  return InsertedField{id, *found};
}

base::Status convert_field(BridgeState& state, Session& session, std::uint64_t id, std::int64_t note_type) {
  auto found = find_field(state, session.doc, id);
  if (!found) return std::unexpected(std::move(found.error()));
  const ZoteroField field = found->second;
  const bool to_footnote = note_type == 1;
  const bool to_endnote = note_type == 2;
  // Any type other than 1 and 2 means running text.
  const bool to_text = !to_footnote && !to_endnote;
  doc::PartKind kind = doc::PartKind::Header;
  const bool in_body = field.start.story.is_body();
  const bool in_note = is_note(session.doc, field.start.story, &kind);
  bool move = false;
  if (in_body) {
    move = !to_text;
  } else if (in_note) {
    move = kind == doc::PartKind::Footnote ? !to_footnote : !to_endnote;
  }
  // A field already in the right kind of place, or in a story that is neither body nor note,
  // counts as success. Returning here also avoids an undo step for a call that changes nothing.
  if (!move) return {};

  record_undo(state, session);
  // Removing a note and running the note command both overwrite the selection, so the user's own
  // is saved here and restored at the end.
  const Selection kept = session.selection;
  // The copy must be taken before the deletion and runs to after_end(), so both placeholders
  // travel with the result and the field stays paired.
  const doc::Fragment cut = session.doc.copy_range(field.start, field.after_end());
  doc::EditResult<doc::Pos> deleted = session.doc.delete_range(field.start, field.after_end());
  if (!deleted) return base::fail(deleted.error().text());

  // Puts the cut field back where it stood, so that it is never lost, then reports.
  const auto put_back = [&](std::string error, const doc::Pos& at) -> base::Status {
    (void)session.doc.insert_fragment(at, cut);
    session.selection = kept;
    commit_edit(session);
    return base::fail(std::move(error));
  };

  doc::Pos target = field.start;
  if (in_note) {
    if (std::optional<doc::Pos> mark = remove_empty_note(session, field.start.story)) {
      target = *mark;
    } else if (std::optional<doc::Pos> ref = find_note_reference(session.doc, *field.start.story.part)) {
      // The note still has other content and stays, so the field goes just behind its mark: with
      // the mark at 12 the target is 15. A note that was emptied gives 12, where its mark used to
      // be.
      target = doc::Pos{ref->story, ref->path, ref->off + 3};
    } else {
      return put_back("the note's reference mark was not found", *deleted);
    }
  }
  if (to_text) {
    doc::EditResult<doc::Pos> pasted = session.doc.insert_fragment(target, cut);
    if (!pasted) return put_back(pasted.error().text(), *deleted);
  } else {
    // The note command works at the selection, so the caret is first put where the new mark should
    // stand.
    session.selection = Selection::caret(target);
    if (base::Status made = run_note_command(session, note_type); !made) {
      return put_back(made.error().text, target);
    }
    // Relies on the note command having left the focus inside the new note.
    doc::EditResult<doc::Pos> pasted = session.doc.insert_fragment(session.selection.focus, cut);
    if (!pasted) {
      // The field goes back where it was cut from when that story still exists, else to where
      // the new note's mark stands.
      const bool source_left = session.doc.story_blocks(field.start.story) != nullptr;
      return put_back(pasted.error().text(), source_left ? *deleted : target);
    }
  }
  session.selection = kept;
  commit_edit(session);
  return {};
}

}  // namespace zotero::bridge
