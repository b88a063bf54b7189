// Inline objects that mark places and ranges: complex fields, bookmarks, comment ranges and
// note references, and the dispatch of every object kind.
#include <string>

#include "base/ascii.h"
#include "base/white_space.h"
#include "doc/document.h"
#include "docx/read/values.h"
#include "docx/write/blocks.h"
#include "docx/write/drawing.h"
#include "docx/write/equations.h"
#include "docx/write/props.h"
#include "docx/write/revisions.h"
#include "docx/xml_strict.h"

namespace docx::write {
namespace {

// Writes one field mark in a run of its own, for "separate" and "end". The "begin" mark is written
// by write_field_begin, because it may carry the lock attribute.
void field_char(std::string& out, const doc::CharProps& props, std::string_view type) {
  xml::open_tag(out, "w:r");
  write_rpr(out, props);
  xml::empty_tag(out, "w:fldChar", {{"w:fldCharType", type}});
  xml::close_tag(out, "w:r");
}

// The result as one run: TAB, LF and CR become w:tab and w:br, other control characters and
// object placeholders are dropped.
void field_result(std::string& out, std::string_view result, const doc::CharProps& props,
                  bool deleted) {
  // Text inside a tracked deletion has to be w:delText; w:t is for text that still stands.
  const std::string_view text_element = deleted ? "w:delText" : "w:t";
  xml::open_tag(out, "w:r");
  write_rpr(out, props);
  std::string text;
  // Writes the text gathered so far. It must run before each tab or break and once after the loop,
  // or text would move behind the break or be lost: "a\tb" gives w:t "a", w:tab, w:t "b".
  const auto flush = [&] {
    if (text.empty()) return;
    xml::text_element(out, text_element, {{"xml:space", "preserve"}}, text);
    text.clear();
  };
  for (std::size_t i = 0; i < result.size();) {
    const auto c = static_cast<unsigned char>(result[i]);
    if (c == '\t' || c == '\n' || c == '\r') {
      flush();
      xml::empty_tag(out, c == '\t' ? "w:tab" : "w:br");
      ++i;
    } else if (c < 0x20) {
      // XML 1.0 does not allow these characters even in escaped form, so keeping one would spoil
      // the whole part.
      ++i;
    } else if (result.substr(i).starts_with(doc::kObjectPlaceholder)) {
      // The placeholder is skipped as a whole. Other bytes are copied one at a time, which leaves
      // multi-byte UTF-8 characters intact.
      i += doc::kObjectPlaceholder.size();
    } else {
      text.push_back(result[i]);
      ++i;
    }
  }
  flush();
  xml::close_tag(out, "w:r");
}

void write_field(WriteContext& ctx, std::string& out, const doc::InlineObject::Field& f,
                 const doc::CharProps& props) {
  if (ctx.in_toc && doc::is_toc_instruction(f.instr)) {
    // Cleared at the first contents field, so a later field with such an instruction is written
    // like any other.
    ctx.in_toc = false;
    if (ctx.toc_field_in_entry) {
      // It begins here, in the first entry, and ends after the last.
      open_run_revisions(ctx, out, props);
      write_field_begin(ctx.document, out, f.instr, f.locked, props);
      close_run_revisions(ctx, out, props);
      // Only the opening part has been written. The flag records that the "end" mark is still
      // owed.
      ctx.toc_field_open = true;
      return;
    }
    // Nothing goes to the output in this case; the field waits in ctx with the properties it needs
    // to be written later.
    ctx.pending_toc_field = HeldTocField{f.instr, f.locked, props};
    return;
  }
  open_run_revisions(ctx, out, props);
  write_field_begin(ctx.document, out, f.instr, f.locked, props);
  // With an empty result the "separate" mark is followed directly by "end", which is still a
  // complete field.
  if (!f.result.empty()) field_result(out, f.result, props, deletion_written(ctx.document, props));
  field_char(out, props, "end");
  close_run_revisions(ctx, out, props);
}

// A copy of the properties with superscript unless a character style or vertical alignment
// is already set.
doc::CharProps note_props(const doc::CharProps& props) {
  doc::CharProps copy = props;
  // The copy is used for the run properties alone; callers pass the unchanged props to the
  // revision calls.
  if (!copy.style && !copy.vertAlign) copy.vertAlign = doc::VertAlign::Superscript;
  return copy;
}

void write_note_ref(WriteContext& ctx, std::string& out, const doc::InlineObject::NoteRef& n,
                    const doc::CharProps& props) {
  const bool footnote = n.kind == doc::NoteKind::Footnote;
  // True when the reference stands inside the very note it names, where it means that note's mark
  // and not a new reference. The kind is compared as well as the id because footnotes and endnotes
  // are numbered through separate tables.
  const bool own_mark = ctx.note_in_progress && ctx.note_in_progress->kind == n.kind &&
                        ctx.note_in_progress->part_id == n.id;
  if (own_mark) {
    // The mark has already been written for this note, so a further reference to itself adds
    // nothing.
    if (!ctx.pending_note_mark) return;
    const std::string_view mark = *ctx.pending_note_mark;
    // Cleared so that the mark is written once, either here or in write_pending_note_mark.
    ctx.pending_note_mark.reset();
    open_run_revisions(ctx, out, props);
    xml::open_tag(out, "w:r");
    write_rpr_with_change(ctx, out, note_props(props));
    xml::empty_tag(out, mark);
    xml::close_tag(out, "w:r");
    close_run_revisions(ctx, out, props);
    return;
  }
  const std::uint32_t number =
      footnote ? ctx.footnote_ids.number_of(n.id) : ctx.endnote_ids.number_of(n.id);
  const std::string id = std::to_string(number);
  const std::string_view element = footnote ? "w:footnoteReference" : "w:endnoteReference";
  open_run_revisions(ctx, out, props);
  xml::open_tag(out, "w:r");
  write_rpr_with_change(ctx, out, note_props(props));
  // A custom mark is plain text in the same run, right after the reference. The attribute tells
  // the reader to show that text in place of an automatic number.
  if (!n.custom.empty()) {
    xml::empty_tag(out, element, {{"w:customMarkFollows", "1"}, {"w:id", id}});
    xml::text_element(out, "w:t", {{"xml:space", "preserve"}}, n.custom);
  } else {
    xml::empty_tag(out, element, {{"w:id", id}});
  }
  xml::close_tag(out, "w:r");
  close_run_revisions(ctx, out, props);
}

// The start, the end and the reference are tied together by the same w:id. The end also writes the
// run with w:commentReference, which anchors the comment in the text, so a start alone is not
// enough.
void write_one_comment_mark(WriteContext& ctx, std::string& out, std::uint32_t comment, bool end) {
  const std::string id = comment_number(ctx, comment);
  if (!end) {
    xml::empty_tag(out, "w:commentRangeStart", {{"w:id", id}});
    return;
  }
  xml::empty_tag(out, "w:commentRangeEnd", {{"w:id", id}});
  out.append(R"(<w:r><w:rPr><w:rStyle w:val="CommentReference"/></w:rPr>)");
  ctx.wrote_comment_reference = true;
  xml::empty_tag(out, "w:commentReference", {{"w:id", id}});
  xml::close_tag(out, "w:r");
}

// A reply that has no marks of its own is marked with the comment it answers.
void write_comment_mark(WriteContext& ctx, std::string& out, std::uint32_t comment, bool end) {
  // Marks for a comment the document does not hold are dropped, as their id would lead to no
  // comment.
  if (!ctx.document.comments.contains(comment)) return;
  write_one_comment_mark(ctx, out, comment, end);
  if (const auto it = ctx.unmarked_replies.find(comment); it != ctx.unmarked_replies.end()) {
    // The replies take the same kind of mark at the same place, so their ranges match that of the
    // comment. Each reply goes to write_one_comment_mark, so the replies of a reply are not looked
    // up here.
    for (const std::uint32_t reply : it->second) write_one_comment_mark(ctx, out, reply, end);
  }
}

// Kept markup goes back verbatim only when it passes the strict check; otherwise its text
// stands in for it.
void write_opaque(WriteContext& ctx, std::string& out, const doc::InlineObject::Opaque& o,
                  const doc::CharProps& props) {
  if (o.format == "docx" && xml::is_strict_well_formed(o.xml, xml::document_bindings())) {
    // The markup goes out as it is, without the given properties or a revision wrapper; only the
    // text form below gets those.
    out.append(o.xml);
    return;
  }
  if (o.text.empty()) return;
  open_run_revisions(ctx, out, props);
  xml::open_tag(out, "w:r");
  write_rpr_with_change(ctx, out, props);
  xml::text_element(out, "w:t", {{"xml:space", "preserve"}}, o.text);
  xml::close_tag(out, "w:r");
  close_run_revisions(ctx, out, props);
}

}  // namespace

// Writes three runs: the "begin" mark, the instruction and the "separate" mark. The caller adds
// the result and the "end" mark, and opens and closes the revision wrapper around the call.
void write_field_begin(const doc::Document& doc, std::string& out, std::string_view instr,
                       bool locked, const doc::CharProps& props) {
  xml::open_tag(out, "w:r");
  write_rpr(out, props);
  if (locked)
    xml::empty_tag(out, "w:fldChar", {{"w:fldCharType", "begin"}, {"w:fldLock", "1"}});
  else
    xml::empty_tag(out, "w:fldChar", {{"w:fldCharType", "begin"}});
  xml::close_tag(out, "w:r");

  // The instruction is set between single spaces whatever space it came with: "PAGE  " becomes "
  // PAGE ".
  std::string text = " ";
  text.append(base::trim_white_space(instr));
  text.push_back(' ');
  xml::open_tag(out, "w:r");
  write_rpr(out, props);
  // Like deleted text, a deleted instruction has an element name of its own.
  xml::text_element(out, deletion_written(doc, props) ? "w:delInstrText" : "w:instrText",
                    {{"xml:space", "preserve"}}, text);
  xml::close_tag(out, "w:r");

  field_char(out, props, "separate");
}

std::string bookmark_id(WriteContext& ctx, std::string_view name) {
  const auto [it, added] =
      ctx.bookmark_ids.try_emplace(std::string(name), static_cast<std::uint32_t>(ctx.bookmark_ids.size()));
  return std::to_string(it->second);
}

void write_rpr_with_change(WriteContext& ctx, std::string& out, const doc::CharProps& props) {
  if (!props.fmtChange) {
    write_rpr(out, props);
    return;
  }
  xml::open_tag(out, "w:rPr");
  run_props(out, props);
  // The record of the earlier formatting must be the last child of w:rPr, so the element is opened
  // here and the current properties are written first.
  write_rpr_change(ctx, out, *props.fmtChange);
  xml::close_tag(out, "w:rPr");
}

// Gives a note its mark when the paragraph has no reference object to carry it. Since the pending
// mark is cleared, a later reference to the same note writes nothing.
void write_pending_note_mark(WriteContext& ctx, std::string& out, const doc::Paragraph& para) {
  if (!ctx.note_in_progress || !ctx.pending_note_mark) return;
  for (const doc::InlineObject& o : para.objects) {
    const auto* n = o.get_if<doc::InlineObject::NoteRef>();
    if (n && n->kind == ctx.note_in_progress->kind && n->id == ctx.note_in_progress->part_id)
      return;  // the reference object writes the mark where it stands
  }
  const std::string_view mark = *ctx.pending_note_mark;
  ctx.pending_note_mark.reset();
  out.append(R"(<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr>)");
  xml::empty_tag(out, mark);
  xml::close_tag(out, "w:r");
}

void write_object(WriteContext& ctx, std::string& out, const doc::InlineObject& object,
                  const doc::CharProps& props, Relationships& rels, std::uint32_t depth) {
  using O = doc::InlineObject;
  // A Field is written whole, with its result. A FieldStart writes up to the "separate" mark, the
  // objects and text after it form the result, and a FieldEnd closes it.
  if (const auto* f = object.get_if<O::Field>()) {
    write_field(ctx, out, *f, props);
  } else if (const auto* s = object.get_if<O::FieldStart>()) {
    open_run_revisions(ctx, out, props);
    write_field_begin(ctx.document, out, s->instr, s->locked, props);
    close_run_revisions(ctx, out, props);
  } else if (object.is<O::FieldEnd>()) {
    open_run_revisions(ctx, out, props);
    field_char(out, props, "end");
    close_run_revisions(ctx, out, props);
  } else if (const auto* n = object.get_if<O::NoteRef>()) {
    write_note_ref(ctx, out, *n, props);
  } else if (const auto* b = object.get_if<O::BookmarkStart>()) {
    const std::string id = bookmark_id(ctx, b->name);
    // Bookmark and comment range marks stand between runs, so they take neither run properties nor
    // a revision wrapper.
    xml::empty_tag(out, "w:bookmarkStart", {{"w:id", id}, {"w:name", b->name}});
  } else if (const auto* e = object.get_if<O::BookmarkEnd>()) {
    xml::empty_tag(out, "w:bookmarkEnd", {{"w:id", bookmark_id(ctx, e->name)}});
  } else if (const auto* cs = object.get_if<O::CommentStart>()) {
    write_comment_mark(ctx, out, cs->id, false);
  } else if (const auto* ce = object.get_if<O::CommentEnd>()) {
    write_comment_mark(ctx, out, ce->id, true);
  } else if (const auto* o = object.get_if<O::Opaque>()) {
    write_opaque(ctx, out, *o, props);
  } else if (const auto* eq = object.get_if<O::Equation>()) {
    write_equation(ctx, out, *eq);
  } else {
    // Kinds not handled above are passed on as drawings, so a new kind that is not a drawing needs
    // a branch before this one.
    write_drawing_object(ctx, out, object, props, rels, depth);
  }
}

}  // namespace docx::write
