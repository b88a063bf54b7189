// Paragraphs: properties, the paragraph mark, the section break, runs cut into pieces at
// tabs, breaks and special hyphens, hyperlinks around linked runs, and objects at their
// placeholders.
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.h"
#include "docx/write/blocks.h"
#include "docx/write/props.h"
#include "docx/write/revisions.h"
#include "docx/write/section.h"

namespace docx::write {
namespace {

// Apart from literals, a piece only points into the paragraph it was cut from, so that paragraph
// must stay alive and unchanged until its pieces are written.
struct Piece {
  enum Kind : std::uint8_t { Text, Tab, Break, NoBreakHyphen, SoftHyphen, Symbol, Object };
  Kind kind = Text;
  // Text: a slice of the paragraph text; Break: the type or empty; Symbol: the character
  std::string_view text;
  const doc::InlineObject* object = nullptr;
  const doc::CharProps* props = nullptr;
};

// The length of the special character at `i`, and its piece, or 0. In a run with a font of
// its own, a character of the private-use block U+F000 to U+F0FF is a symbol of that font.
std::size_t special_at(std::string_view t, std::size_t i, Piece& piece, bool font) {
  // Without the cast, bytes from 0x80 up are negative where char is signed, and the cases 0xC2,
  // 0xE2 and 0xEF would not match.
  const auto c = static_cast<unsigned char>(t[i]);
  switch (c) {
    case '\t': piece.kind = Piece::Tab; return 1;
    case '\n': piece.kind = Piece::Break; piece.text = {}; return 1;
    case 0x0C: piece.kind = Piece::Break; piece.text = "page"; return 1;
    case 0x0E: piece.kind = Piece::Break; piece.text = "column"; return 1;
    case 0xC2:
      if (i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0xAD) {
        piece.kind = Piece::SoftHyphen;
        return 2;
      }
      return 0;
    case 0xE2:
      // E2 80 91 is U+2011. substr clips at the end of the text, so a shorter remainder simply
      // compares unequal.
      if (t.substr(i, 3) == "\xE2\x80\x91") {
        piece.kind = Piece::NoBreakHyphen;
        return 3;
      }
      return 0;
    case 0xEF:
      if (t.substr(i, 3) == doc::kObjectPlaceholder) {
        piece.kind = Piece::Object;
        return 3;
      }
      // EF 80 80 to EF 83 BF encode U+F000 to U+F0FF. Without a font the character stays in the
      // ordinary text, because w:sym has to name one.
      if (font && i + 2 < t.size() && static_cast<unsigned char>(t[i + 1]) >= 0x80 &&
          static_cast<unsigned char>(t[i + 1]) <= 0x83) {
        piece.kind = Piece::Symbol;
        piece.text = t.substr(i, 3);
        return 3;
      }
      return 0;
    default: return 0;
  }
}

// Counts the placeholders that start in [from, to). The search runs over the whole text, so the
// first hit at or past `to` ends it.
std::size_t count_placeholders(std::string_view t, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t at = t.find(doc::kObjectPlaceholder, from); at != std::string_view::npos && at < to;
       at = t.find(doc::kObjectPlaceholder, at + doc::kObjectPlaceholder.size()))
    ++n;
  return n;
}

// Cuts the runs into pieces. A run that reaches past the text or starts or ends inside a
// character is skipped. The k-th placeholder of the text takes the k-th object.
std::vector<Piece> cut_runs(const doc::Paragraph& para) {
  std::vector<Piece> pieces;
  const std::string_view t = para.text;
  constexpr std::size_t kBeyond = std::numeric_limits<std::size_t>::max();
  std::size_t start = 0;
  std::size_t counted_to = 0;  // placeholders before this offset are counted
  std::size_t object_index = 0;
  for (const doc::Run& run : para.runs) {
    // Comparing with the space left avoids an overflow of start + len. With 10 bytes of text and
    // start 8, a length of 2 ends at 10 and a length of 3 gives kBeyond.
    const std::size_t end =
        start <= t.size() && run.len <= t.size() - start ? start + static_cast<std::size_t>(run.len) : kBeyond;
    const std::size_t run_start = start;
    // Advanced before the run can be skipped, so later runs keep their offsets. Once start is
    // kBeyond, every later run fails the test above and is skipped too.
    start = end;
    if (end == kBeyond || !base::utf8::is_char_boundary(t, run_start) ||
        !base::utf8::is_char_boundary(t, end))
      continue;
    // Placeholders in skipped runs still use up objects: if a skipped first run held one, the next
    // placeholder takes objects[1].
    if (run_start > counted_to) {
      object_index += count_placeholders(t, counted_to, run_start);
      counted_to = run_start;
    }
    std::size_t collected = run_start;
    const bool font = run.props.font && !run.props.font->empty();
    for (std::size_t i = run_start; i < end;) {
      Piece special;
      const std::size_t len = special_at(t, i, special, font);
      if (len == 0) {
        // One byte at a time is enough, since UTF-8 continuation bytes (0x80 to 0xBF) match no
        // case of special_at.
        ++i;
        continue;
      }
      // Flushes the plain text before the special character: "a\tb" becomes Text "a", Tab, Text
      // "b". Two special characters in a row get no empty piece between them.
      if (i > collected) pieces.push_back({Piece::Text, t.substr(collected, i - collected), nullptr, &run.props});
      special.props = &run.props;
      if (special.kind == Piece::Object) {
        if (object_index < para.objects.size()) {
          special.object = &para.objects[object_index];
        } else {
          special.kind = Piece::Text;  // no object: an empty text piece
          special.text = {};
        }
        ++object_index;
      }
      pieces.push_back(special);
      i += len;
      collected = i;
    }
    if (end > collected) pieces.push_back({Piece::Text, t.substr(collected, end - collected), nullptr, &run.props});
    counted_to = end;
  }
  return pieces;
}

void write_piece(std::string& out, const Piece& piece, bool deleted) {
  switch (piece.kind) {
    case Piece::Text:
      // Empty text stands for a placeholder without an object; its run is still written, but
      // without a text element.
      if (!piece.text.empty())
        xml::text_element(out, deleted ? "w:delText" : "w:t", {{"xml:space", "preserve"}}, piece.text);
      break;
    case Piece::Tab: xml::empty_tag(out, "w:tab"); break;
    case Piece::Break:
      if (piece.text.empty())
        xml::empty_tag(out, "w:br");
      else
        xml::empty_tag(out, "w:br", {{"w:type", piece.text}});
      break;
    case Piece::NoBreakHyphen: xml::empty_tag(out, "w:noBreakHyphen"); break;
    case Piece::SoftHyphen: xml::empty_tag(out, "w:softHyphen"); break;
    case Piece::Symbol: {
      // Three bytes EF 80..83 xx: the code point F000 plus the low ten bits.
      const unsigned code = 0xF000u | ((static_cast<unsigned char>(piece.text[1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(piece.text[2]) & 0x3Fu);
      xml::empty_tag(out, "w:sym", {{"w:font", *piece.props->font}, {"w:char", fmt::format("{:04X}", code)}});
      break;
    }
    case Piece::Object: break;
  }
}

// The address test settles pieces of one run; the value test lets neighbouring runs with equal
// properties share one "w:r".
bool same_props(const doc::CharProps* a, const doc::CharProps* b) { return a == b || *a == *b; }

std::string_view link_of(const doc::CharProps& p) {
  return p.link ? std::string_view(*p.link) : std::string_view();
}

// Writes the pieces with hyperlinks around linked ones; answers whether a hyperlink is open.
bool write_pieces(WriteContext& ctx, std::string& out, const std::vector<Piece>& pieces,
                  Relationships& rels, std::uint32_t depth) {
  bool link_open = false;
  std::string_view open_link;
  for (std::size_t i = 0; i < pieces.size();) {
    const doc::CharProps& p = *pieces[i].props;
    const std::string_view link = link_of(p);
    // Neighbours with the same link share one hyperlink even when their formatting differs. A
    // different link, or none, closes it first, so hyperlinks never nest here.
    if (link_open && link != open_link) {
      xml::close_tag(out, "w:hyperlink");
      link_open = false;
    }
    if (!link.empty() && !link_open) {
      // "#intro" becomes the anchor "intro" inside the document and needs no relationship; any
      // other link is stored as an external target.
      if (link.front() == '#') {
        xml::open_tag(out, "w:hyperlink", {{"w:anchor", link.substr(1)}, {"w:history", "1"}});
      } else {
        const std::string rid = add_relationship(rels, rel_type::kHyperlink, link, true);
        xml::open_tag(out, "w:hyperlink", {{"r:id", rid}, {"w:history", "1"}});
      }
      link_open = true;
      open_link = link;
    }
    if (pieces[i].kind == Piece::Object) {
      write_object(ctx, out, *pieces[i].object, p, rels, depth);
      ++i;
      continue;
    }
    std::size_t last = i + 1;
    // Extends the group while the properties stay equal, so text, tabs and breaks land in one
    // "w:r". An object ends the group, because write_object is called outside the run element.
    while (last < pieces.size() && pieces[last].kind != Piece::Object &&
           same_props(pieces[last].props, &p))
      ++last;
    const bool deleted = deletion_written(ctx.document, p);
    // The revision elements sit inside the hyperlink and around the run. They are closed again for
    // each group, so each group gets change ids of its own.
    open_run_revisions(ctx, out, p);
    xml::open_tag(out, "w:r");
    write_rpr_with_change(ctx, out, p);
    for (std::size_t k = i; k < last; ++k) write_piece(out, pieces[k], deleted);
    xml::close_tag(out, "w:r");
    close_run_revisions(ctx, out, p);
    i = last;
  }
  return link_open;
}

// The paragraph properties would write nothing (a drop cap counts only with its frame).
bool para_props_empty(const doc::ParaProps& props, bool drop_cap_frame) {
  if (props.is_default()) return true;
  if (drop_cap_frame || !props.dropCap) return false;
  // A drop cap that will not be written must not cause an empty "w:pPr", so the record is compared
  // with one that sets nothing else.
  doc::ParaProps only_drop_cap;
  only_drop_cap.dropCap = props.dropCap;
  return props == only_drop_cap;
}

}  // namespace

void write_p(WriteContext& ctx, std::string& out, const doc::Paragraph& para, Relationships& rels,
             bool top_level, std::uint32_t depth, bool drop_cap_frame) {
  const CommentParagraph* ends_comment = nullptr;
  if (ctx.comment_in_progress) {
    // The comment's paragraph is recognised by address, not by content, so only that very object
    // gets the paraId.
    const auto it = ctx.comment_para_ids.find(*ctx.comment_in_progress);
    if (it != ctx.comment_para_ids.end() && it->second.paragraph == &para) ends_comment = &it->second;
  }
  if (ends_comment)
    xml::open_tag(out, "w:p", {{"w14:paraId", ends_comment->para_id}, {"w14:textId", "77777777"}});
  else
    xml::open_tag(out, "w:p");

  const doc::ParaProps& props = para.props;
  const std::vector<MarkRevision> mark_revs = mark_revisions(ctx.document, para.mark);
  // The mark's link alone does not count here, and neither does a tracked insertion or deletion
  // that mark_revisions leaves out.
  const bool mark_rpr = !no_char_format(para.mark) || !mark_revs.empty() || para.mark.fmtChange;
  const bool section = top_level && para.section;
  if (section || mark_rpr || !para_props_empty(props, drop_cap_frame)) {
    xml::open_tag(out, "w:pPr");
    // Tracked inserted numbering is written even without a list; any other numbering change needs
    // props.numbering. In both cases `change` has to outlive the para_props call that uses its
    // attributes.
    if (props.numChange && numbering_inserted(ctx.document, *props.numChange)) {
      const ChangeAttrs change = change_attrs(ctx, props.numChange->rev);
      para_props(out, props, drop_cap_frame, change.attrs(), NumPrChange::Inserted);
    } else if (props.numChange && props.numbering) {
      const ChangeAttrs change = numbering_change_attrs(ctx, *props.numChange);
      para_props(out, props, drop_cap_frame, change.attrs());
    } else {
      para_props(out, props, drop_cap_frame);
    }
    if (mark_rpr) {
      // The schema fixes the order: in "w:rPr" the insertion and deletion marks come first and the
      // format change last; in "w:pPr" the mark's properties, the section and the paragraph change
      // follow the other properties.
      xml::open_tag(out, "w:rPr");
      write_mark_revisions(ctx, out, mark_revs);
      run_props(out, para.mark);
      if (para.mark.fmtChange) write_rpr_change(ctx, out, *para.mark.fmtChange);
      xml::close_tag(out, "w:rPr");
    }
    if (section) write_sectpr(ctx, out, *para.section, rels);
    if (props.fmtChange) write_ppr_change(ctx, out, *props.fmtChange);
    xml::close_tag(out, "w:pPr");
  }

  write_pending_note_mark(ctx, out, para);
  if (ctx.toc_field_begin) {
    // The flag is cleared even when no field is held. The field is moved out and the holder reset
    // before writing, so it is written once, ahead of the paragraph's own runs.
    ctx.toc_field_begin = false;
    if (ctx.pending_toc_field) {
      const HeldTocField held = std::move(*ctx.pending_toc_field);
      ctx.pending_toc_field.reset();
      open_run_revisions(ctx, out, held.props);
      write_field_begin(ctx.document, out, held.instr, held.locked, held.props);
      close_run_revisions(ctx, out, held.props);
    }
  }
  // write_pieces leaves the last hyperlink open. Closing it here keeps the field end below outside
  // the link.
  if (write_pieces(ctx, out, cut_runs(para), rels, depth)) xml::close_tag(out, "w:hyperlink");
  if (ctx.toc_field_end) {
    ctx.toc_field_end = false;
    out.append(R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)");
  }
  xml::close_tag(out, "w:p");
}

void write_paragraph(WriteContext& ctx, std::string& out, const doc::Paragraph& para,
                     Relationships& rels, bool top_level, std::uint32_t depth) {
  const std::string_view t = para.text;
  bool split = para.props.dropCap && *para.props.dropCap != 0 && !t.empty();
  std::size_t first_len = 0;
  if (split) {
    // The length is in bytes: a first letter "É" gives 2. A first character that is a tab, break
    // or object is not split off, nor is one with no text after it.
    first_len = base::utf8::next_boundary(t, 0);
    const std::string_view first = t.substr(0, first_len);
    split = first != "\t" && first != "\n" && first != "\x0C" && first != "\x0E" &&
            first != doc::kObjectPlaceholder && t.size() > first_len;
  }
  if (split) {
    doc::Paragraph head = para;
    auto tail = head.split_off(first_len);
    if (tail) {
      // The table-of-contents field end belongs after the whole paragraph.
      const bool field_end = ctx.toc_field_end;
      ctx.toc_field_end = false;
      // The head takes the drop-cap frame but no section break, as it is not passed as top level;
      // the tail gets the caller's top_level. A pending field begin stays set and so opens in the
      // head.
      write_p(ctx, out, head, rels, false, depth, true);
      ctx.toc_field_end = field_end;
      write_p(ctx, out, *tail, rels, top_level, depth, false);
      return;
    }
  }
  write_p(ctx, out, para, rels, top_level, depth, false);
}

}  // namespace docx::write
