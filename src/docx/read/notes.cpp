/*
 * Makes a document part for each normal note of a footnotes or endnotes part and maps the note's
 * id to that part's index. While a note is read, note_kind and current_part in the context tell
 * the block reader where it is; both are reset before the next one. Notes past the part limit are
 * counted and reported once at the end.
 */
#include "docx/read/notes.h"

#include <utility>
#include <vector>

#include "base/read_budget.h"
#include "doc/document.h"
#include "doc/part.h"
#include "docx/read/body.h"
#include "docx/read/values.h"

namespace docx::read {

std::string left_out_note(std::size_t count, std::string_view one, std::string_view what) {
  static_assert(kMaxStoryParts == 200'000, "the note names the limit");
  std::string number = std::to_string(count);
  // Commas go in from the right, so positions still to come stay valid: 1234567 gets one at 4,
  // then at 1, giving 1,234,567.
  for (std::size_t at = number.size(); at > 3; at -= 3) number.insert(at - 3, ",");
  return number + " " + std::string(count == 1 ? one : what) +
         " past the 200,000 parts a document keeps (notes, comments, headers, footers and text boxes) were left "
         "out, with their marks in the text";
}

DocxResult<void> read_notes(ReadContext& ctx, std::string_view part_name, doc::NoteKind kind) {
  if (!ctx.package) return {};
  auto parsed = xml_part(ctx, part_name);
  if (!parsed) return {};
  if (!*parsed) return docx_fail(std::move(parsed->error()));
  const std::vector<Relationship> rels = relationships(ctx, part_name);
  const bool footnote = kind == doc::NoteKind::Footnote;
  const std::string_view element = footnote ? "w:footnote" : "w:endnote";
  auto& ids = footnote ? ctx.footnote_ids : ctx.endnote_ids;
  std::size_t left_out = 0;

  for (const XmlNode& n : (*parsed)->root().children) {
    const XmlElement* note = n.element();
    if (!note || note->name != element) continue;
    if (const auto type = note->attr("w:type"); type && *type != "normal") continue;
    const auto id_text = note->attr("w:id");
    const auto id = id_text ? parse_int(*id_text) : std::nullopt;
    if (!id) continue;
    if (ctx.doc.parts.size() >= kMaxStoryParts) {
      ++left_out;
      continue;
    }
    const auto part = ctx.doc.add_part(footnote ? doc::PartKind::Footnote : doc::PartKind::Endnote,
                                       doc::Blocks{});
    if (!part) {
      ++left_out;
      continue;
    }

    ctx.note_kind = kind;
    // The part is added empty first, so that its index is known while the content is read.
    ctx.current_part = *part;
    StoryState state;
    doc::Blocks blocks;
    read_blocks(ctx, state, *note, rels, blocks, 0);
    flush_pending_marks(state, blocks);
    ctx.note_kind.reset();
    ctx.current_part = 0;

    // The part is looked up by index again after the read, which holds even if the list of parts
    // grew meanwhile.
    if (!blocks.empty()) ctx.doc.parts[*part].blocks = std::move(blocks);
    // With a repeated id the later note takes over the references.
    ids.insert_or_assign(*id, *part);
  }
  if (left_out > 0) {
    base::note_read_change(footnote ? left_out_note(left_out, "footnote", "footnotes")
                                    : left_out_note(left_out, "endnote", "endnotes"));
  }
  return {};
}

}  // namespace docx::read
