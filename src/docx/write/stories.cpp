// The parts that hold stories outside the body: headers, footers, footnotes, endnotes and
// comments. A story that does not exist is written as an empty block list (one empty
// paragraph), so every such element holds a paragraph.
#include "doc/document.h"
#include "docx/write/blocks.h"
#include "docx/write/parts.h"

namespace docx::write {
namespace {

constexpr std::string_view kW15Ns = "http://schemas.microsoft.com/office/word/2012/wordml";
constexpr std::string_view kMcNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// The result refers into ctx.document.parts, or to a static empty list that outlives the call, so
// an unknown id copies nothing and adds no entry to the map.
const doc::Blocks& story_blocks(const WriteContext& ctx, std::uint32_t part_id) {
  static const doc::Blocks kNone;
  const auto it = ctx.document.parts.find(part_id);
  return it == ctx.document.parts.end() ? kNone : it->second.blocks;
}

// Writes one of the two fixed notes that come before the real ones. The paragraph has no space
// after it and single line spacing (240 with the rule "auto"), and its one run holds just the
// empty element named by mark.
void separator_note(std::string& out, std::string_view element, std::string_view type,
                    std::string_view id, std::string_view mark) {
  xml::open_tag(out, element, {{"w:type", type}, {"w:id", id}});
  out.append(R"(<w:p><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr><w:r>)");
  xml::empty_tag(out, mark);
  out.append("</w:r></w:p>");
  xml::close_tag(out, element);
}

// Writes the footnotes or the endnotes part, the kind choosing the id list and all names. The part
// collects relationships of its own in rels, since links inside a note are resolved against that
// part; document_rels only receives the link from the main document to the part.
void notes_part(WriteContext& ctx, PackageLists& lists, Relationships& document_rels,
                doc::NoteKind kind) {
  const bool footnote = kind == doc::NoteKind::Footnote;
  const NoteOrder& order = footnote ? ctx.footnote_ids : ctx.endnote_ids;
  // Without notes neither the part nor its relationship is added, so the separators never stand
  // alone.
  if (order.empty()) return;
  const std::string_view root = footnote ? "w:footnotes" : "w:endnotes";
  const std::string_view element = footnote ? "w:footnote" : "w:endnote";
  std::string out(xml::XML_DECLARATION);
  Relationships rels;
  xml::open_tag(out, root, root_attrs());
  separator_note(out, element, "separator", "-1", "w:separator");
  separator_note(out, element, "continuationSeparator", "0", "w:continuationSeparator");
  // Notes referenced from notes join the list while it is written; index, not iterators.
  for (std::size_t k = 0; k < order.ids().size(); ++k) {
    // Copied by value, because write_blocks below may grow the list and a reference into it might
    // not survive that.
    const std::uint32_t part_id = order.ids()[k];
    // The position in the list gives the id: index 0 becomes "1", index 1 becomes "2". Starting at
    // 1 keeps clear of -1 and 0, which the separators above have taken.
    xml::open_tag(out, element, {{"w:id", std::to_string(k + 1)}});
    // Both fields describe this note only while its blocks are written. The resets after
    // write_blocks keep them from reaching the next note or another part, whether or not the
    // pending mark was used.
    ctx.note_in_progress = NoteInProgress{kind, part_id};
    ctx.pending_note_mark = footnote ? "w:footnoteRef" : "w:endnoteRef";
    write_blocks(ctx, out, story_blocks(ctx, part_id), rels, false, 0);
    ctx.note_in_progress.reset();
    ctx.pending_note_mark.reset();
    xml::close_tag(out, element);
  }
  xml::close_tag(out, root);
  // The relationship target is relative to the folder of the main document, while add_part takes
  // the full path in the package, hence "footnotes.xml" here and "word/footnotes.xml" below.
  add_relationship(document_rels, footnote ? rel_type::kFootnotes : rel_type::kEndnotes,
                   footnote ? "footnotes.xml" : "endnotes.xml");
  add_part(lists, footnote ? "word/footnotes.xml" : "word/endnotes.xml", std::move(out),
           wordprocessing_type(footnote ? "footnotes" : "endnotes"), rels);
}

}  // namespace

// The vector is built on the first call and then shared by the root elements of these parts. It is
// static so that a result which merely views it stays valid after the return.
xml::WriteAttrs root_attrs() {
  static const std::vector<xml::WriteAttr> kAttrs = [] {
    std::vector<xml::WriteAttr> attrs;
    for (const XmlAttr& a : xml::root_namespace_attrs()) attrs.emplace_back(a.name, a.value);
    return attrs;
  }();
  return kAttrs;
}

// Writes one part per entry, under the file name the entry already carries. No document
// relationships are passed in: this function adds the parts and leaves linking them to its
// callers' side.
void header_footer_parts(WriteContext& ctx, PackageLists& lists) {
  // Sections inside headers are not written, so the list does not grow while it is walked.
  for (std::size_t i = 0; i < ctx.header_footer_parts.size(); ++i) {
    const HeaderFooterEntry entry = ctx.header_footer_parts[i];
    const std::string_view root = entry.footer ? "w:ftr" : "w:hdr";
    std::string out(xml::XML_DECLARATION);
    Relationships rels;
    xml::open_tag(out, root, root_attrs());
    write_blocks(ctx, out, story_blocks(ctx, entry.part_id), rels, false, 0);
    xml::close_tag(out, root);
    add_part(lists, "word/" + entry.file_name, std::move(out),
             wordprocessing_type(entry.footer ? "footer" : "header"), rels);
  }
}

// The endnote list is read only after the footnotes are written, so ids that join it during the
// first pass still get their note.
void notes_parts(WriteContext& ctx, PackageLists& lists, Relationships& document_rels) {
  notes_part(ctx, lists, document_rels, doc::NoteKind::Footnote);
  notes_part(ctx, lists, document_rels, doc::NoteKind::Endnote);
}

// Writes two parts: the comments with their text, then an extension part that holds the reply
// links and the resolved state. The second part names comments by paraId, not by w:id, so para_ids
// must pair comment ids with the paraIds in use.
void comments_parts(WriteContext& ctx, PackageLists& lists, Relationships& document_rels,
                    const CommentParaIds& para_ids) {
  if (ctx.document.comments.empty()) return;
  std::string out(xml::XML_DECLARATION);
  Relationships rels;
  xml::open_tag(out, "w:comments", root_attrs());
  for (const auto& [id, comment] : ctx.document.comments) {
    const std::string number = comment_number(ctx, id);
    // The schema requires w:author, so an empty author gets a substitute, while an empty date or
    // empty initials are simply left out.
    std::vector<xml::WriteAttr> attrs{{"w:id", number},
                                      {"w:author", comment.author.empty() ? std::string_view("Unknown")
                                                                    : std::string_view(comment.author)}};
    if (!comment.date.empty()) attrs.emplace_back("w:date", comment.date);
    if (!comment.initials.empty()) attrs.emplace_back("w:initials", comment.initials);
    xml::open_tag(out, "w:comment", attrs);
    // Set only around the blocks of this comment, like the note fields in notes_part, so that no
    // later story is written as part of it.
    ctx.comment_in_progress = id;
    write_blocks(ctx, out, story_blocks(ctx, comment.part), rels, false, 0);
    ctx.comment_in_progress.reset();
    xml::close_tag(out, "w:comment");
  }
  xml::close_tag(out, "w:comments");
  add_relationship(document_rels, rel_type::kComments, "comments.xml");
  add_part(lists, "word/comments.xml", std::move(out), wordprocessing_type("comments"), rels);

  // The paraIds of the comments, to find a reply's parent.
  std::map<std::uint32_t, std::string_view> para_id_of;
  // The views in the map point at the strings behind para_ids, which outlives it. emplace keeps
  // the first paraId if an id comes twice.
  for (const auto& [id, para_id] : para_ids) para_id_of.emplace(id, para_id);
  std::string ext(xml::XML_DECLARATION);
  xml::open_tag(ext, "w15:commentsEx", {{"xmlns:w15", kW15Ns}, {"xmlns:mc", kMcNs}});
  for (const auto& [id, para_id] : para_ids) {
    // at() throws for an id the document has no comment for, so para_ids may hold only ids from
    // ctx.document.comments.
    const doc::Comment& comment = ctx.document.comments.at(id);
    std::vector<xml::WriteAttr> attrs{{"w15:paraId", para_id}};
    // With paraId A for comment 3 and B for comment 5, whose parent is 3, the entry of 5 gets
    // paraId B and paraIdParent A. A reply whose parent has no paraId is written without the link,
    // as a comment of its own.
    if (comment.parent) {
      if (const auto it = para_id_of.find(*comment.parent); it != para_id_of.end())
        attrs.emplace_back("w15:paraIdParent", it->second);
    }
    attrs.emplace_back("w15:done", comment.resolved ? "1" : "0");
    xml::empty_tag(ext, "w15:commentEx", attrs);
  }
  xml::close_tag(ext, "w15:commentsEx");
  add_relationship(document_rels, rel_type::kCommentsExtended, "commentsExtended.xml");
  add_part(lists, "word/commentsExtended.xml", std::move(ext),
           wordprocessing_type("commentsExtended"), {});
}

}  // namespace docx::write
