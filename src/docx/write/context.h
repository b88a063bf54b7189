// The state that the part writers of one package write share. Created once per
// write_docx call after the document is prepared, and dropped when the call returns, so every
// counter starts afresh for each package.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "doc/char_props.h"
#include "doc/document_fwd.h"
#include "doc/fragment.h"
#include "docx/write/embed.h"

namespace docx::write {

// A header or footer story that a section refers to, and the part it is written to.
struct HeaderFooterEntry {
  std::string file_name;  // "header1.xml", "footer2.xml"
  std::uint32_t part_id = 0;
  bool footer = false;
};

// A table-of-contents field taken out of its paragraph, to span the entries instead.
struct HeldTocField {
  std::string instr;
  bool locked = false;
  doc::CharProps props;
};

// The paragraph that ends a comment's text, and the paraId it carries.
struct CommentParagraph {
  const doc::Paragraph* paragraph = nullptr;
  std::string para_id;
};

struct NoteInProgress {
  doc::NoteKind kind = doc::NoteKind::Footnote;
  std::uint32_t part_id = 0;
};

// Note part ids in order of first reference; a reference's number is its 1-based position.
class NoteOrder {
 public:
  // The number of the note, appended when new.
  std::uint32_t number_of(std::uint32_t part_id);
  const std::vector<std::uint32_t>& ids() const { return ids_; }
  bool empty() const { return ids_.empty(); }

 private:
  std::vector<std::uint32_t> ids_;
  std::unordered_map<std::uint32_t, std::uint32_t> numbers_;  // consulted only
};

struct WriteContext {
  explicit WriteContext(const doc::Document& doc) : document(doc), embed(doc) {}

  const doc::Document& document;
  NoteOrder footnote_ids;
  NoteOrder endnote_ids;
  std::vector<HeaderFooterEntry> header_footer_parts;
  // (part id, footer flag) -> index in header_footer_parts; consulted only.
  std::unordered_map<std::uint64_t, std::size_t> header_footer_index;
  std::size_t header_count = 0;
  std::size_t footer_count = 0;
  doc::NestGuard nest_guard;
  EmbedState embed;  // the kept parts of embedded objects
  std::optional<HeldTocField> pending_toc_field;
  std::optional<NoteInProgress> note_in_progress;
  std::optional<std::string_view> pending_note_mark;  // "w:footnoteRef" or "w:endnoteRef"
  std::unordered_map<std::string, std::uint32_t> bookmark_ids;  // consulted only
  // The paragraph (by address) that ends each comment's text, by comment id. It is looked
  // up for the comment being written only: a paragraph block that several stories share
  // carries each comment's paraId in that comment alone, and nowhere else.
  std::unordered_map<std::uint32_t, CommentParagraph> comment_para_ids;
  std::optional<std::uint32_t> comment_in_progress;
  // The replies that have no marks of their own, by the marked comment they answer (directly
  // or through other replies): they are marked where that comment is.
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> unmarked_replies;
  // Added to a comment's id in the package, so that no comment shares its number with a
  // footnote or an endnote: other programs have been seen to lose the notes' texts when one
  // does. It is 0 when the ids are apart already, so a package read back keeps its ids.
  std::uint32_t comment_id_offset = 0;
  std::map<std::string, std::string> media_names;  // stored name -> file name in the package
  std::set<std::string> used_media;
  std::uint32_t equation_number = 0;
  std::uint32_t revision_id = 0;
  std::uint32_t drawing_id = 0;
  std::uint32_t anchor_z = 251658240;
  bool wrote_comment_reference = false;  // a run in the "CommentReference" style was written
  bool in_toc = false;
  // The paragraph holding the table-of-contents field is its first entry.
  bool toc_field_in_entry = false;
  // The table-of-contents field began where it stands, in an entry of its own.
  bool toc_field_open = false;
  bool toc_field_begin = false;
  bool toc_field_end = false;
};

// The w:id a comment is written with.
inline std::string comment_number(const WriteContext& ctx, std::uint32_t comment) {
  return std::to_string(std::uint64_t{comment} + ctx.comment_id_offset);
}

}  // namespace docx::write
