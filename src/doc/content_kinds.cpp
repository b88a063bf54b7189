/*
 * Reduces a document to a set of flags, one for each kind of content found. content_kinds walks
 * the body's blocks, going down into table cells, then looks at the comment list, the headers and
 * footers, and last the sections in order. The walkers share one ContentKinds passed by reference
 * and only add to it, so the order of the steps does not change the answer. Headers and footers
 * are judged by a separate walk that stops at the first thing a reader would see.
 */
#include "doc/content_kinds.h"

#include <algorithm>
#include <vector>

#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/block.h"
#include "doc/document.h"

namespace doc {
namespace {

bool tracked(const CharProps& props) { return props.ins || props.del || props.fmtChange; }

// What a section sets besides its page size, margins and alignment; `later` for every section
// but the first, whose start is the document's.
bool sets_more_than_its_page(const SectionProps& s, bool later) {
  const bool odd_or_even = s.start == SectionStart::EvenPage || s.start == SectionStart::OddPage;
  return s.columns.count > 1 || s.lineNumbers || s.pageBorders || (later && odd_or_even);
}

// Compares size and margins only. Two sections that differ just in columns or borders still have
// the same page here; sets_more_than_its_page reports those.
bool same_page(const SectionProps& a, const SectionProps& b) {
  return a.pageW == b.pageW && a.pageH == b.pageH && a.marginTop == b.marginTop &&
         a.marginBottom == b.marginBottom && a.marginLeft == b.marginLeft && a.marginRight == b.marginRight;
}

// Kinds without a branch add nothing: a bookmark, or a field's end, whose start has already
// counted. Either end of a comment's range is enough.
void add_object_kind(const InlineObject& object, ContentKinds& out) {
  using IO = InlineObject;
  if (object.is<IO::NoteRef>()) {
    out.add(ContentKind::Notes);
  } else if (object.is<IO::CommentStart>() || object.is<IO::CommentEnd>()) {
    out.add(ContentKind::Comments);
  } else if (object.is<IO::Shape>() || object.is<IO::Group>() || object.is<IO::Graphic>()) {
    out.add(ContentKind::Drawings);
  } else if (object.is<IO::Image>()) {
    out.add(ContentKind::Pictures);
  } else if (object.is<IO::Field>() || object.is<IO::FieldStart>()) {
    out.add(ContentKind::Fields);
  } else if (object.is<IO::Rule>()) {
    out.add(ContentKind::Rules);
  }
}

void add_paragraph_kinds(const Paragraph& p, ContentKinds& out) {
  for (const InlineObject& object : p.objects) add_object_kind(object, out);
  // The set is shared by the whole walk, so after the first tracked change no later paragraph has
  // its runs scanned. Objects must be handled above this return, or their kinds would be lost.
  if (out.has(ContentKind::TrackedChanges)) return;
  const bool changed = p.props.fmtChange || tracked(p.mark) || (p.section && p.section->fmtChange) ||
                       std::ranges::any_of(p.runs, [](const Run& run) { return tracked(run.props); });
  if (changed) out.add(ContentKind::TrackedChanges);
}

void add_block_kinds(const Blocks& blocks, ContentKinds& out) {
  for (const BlockPtr& block : blocks) {
    if (!block) continue;
    if (const Paragraph* p = block->para()) {
      add_paragraph_kinds(*p, out);
    } else if (const Table* t = block->table()) {
      if (t->props.fmtChange) out.add(ContentKind::TrackedChanges);
      for (const Row& row : t->rows) {
        if (row.props.fmtChange) out.add(ContentKind::TrackedChanges);
        for (const Cell& cell : row.cells) {
          if (cell.props.fmtChange) out.add(ContentKind::TrackedChanges);
          add_block_kinds(cell.blocks, out);
        }
      }
    }
  }
}

// An object that shows on the page by itself: every kind but the marks around a range (a
// bookmark's or a comment's ends, a field's end, which show nothing).
bool shows_something(const InlineObject& object) {
  using IO = InlineObject;
  return !(object.is<IO::BookmarkStart>() || object.is<IO::BookmarkEnd>() || object.is<IO::CommentStart>() ||
           object.is<IO::CommentEnd>() || object.is<IO::FieldEnd>());
}

// Text other than white space and object placeholders.
bool has_visible_text(std::string_view text) {
  // U+FFFC stands where an object sits, and objects are judged by shows_something instead. A space
  // followed by U+FFFC is four bytes, read at 0 and 1, and gives false.
  std::size_t at = 0;
  while (at < text.size()) {
    const base::utf8::Decoded decoded = base::utf8::decode_lossy(text, at);
    if (decoded.scalar != 0xFFFC && !base::is_white_space(decoded.scalar)) return true;
    at += decoded.length;
  }
  return false;
}

// The blocks hold something a reader would see: text, a picture, a field, a drawing.
bool holds_something(const Blocks& blocks) {
  for (const BlockPtr& block : blocks) {
    if (!block) continue;
    if (const Paragraph* p = block->para()) {
      if (has_visible_text(p->text) || std::ranges::any_of(p->objects, shows_something)) return true;
    } else if (const Table* t = block->table()) {
      // A table counts only through its cells, so a grid of empty cells holds nothing.
      for (const Row& row : t->rows) {
        for (const Cell& cell : row.cells) {
          if (holds_something(cell.blocks)) return true;
        }
      }
    }
  }
  return false;
}

// A header or footer that holds something: one of only empty paragraphs is no loss.
bool has_header_or_footer_content(const Document& document) {
  return std::ranges::any_of(document.parts, [](const auto& entry) {
    const Part& part = entry.second;
    return (part.kind == PartKind::Header || part.kind == PartKind::Footer) && holds_something(part.blocks);
  });
}

}  // namespace

ContentKinds content_kinds(const Document& document) {
  ContentKinds out;
  // Every document has its styles, formatting and page.
  out.add(ContentKind::Formatting);
  add_block_kinds(document.body, out);
  // A stored comment counts even when no mark in the body refers to it.
  if (!document.comments.empty()) out.add(ContentKind::Comments);
  if (has_header_or_footer_content(document)) out.add(ContentKind::HeadersFooters);
  // The last section hangs on no paragraph, so the walk above has not seen its change.
  if (document.lastSection.fmtChange) out.add(ContentKind::TrackedChanges);

  // Sections in document order: one for each top-level paragraph that carries section properties,
  // then the last. Two such paragraphs make three sections. The pointers lead into `document`,
  // which stays unchanged here.
  std::vector<const SectionProps*> sections;
  for (const BlockPtr& block : document.body) {
    const Paragraph* p = block ? block->para() : nullptr;
    if (p && p->section) sections.push_back(&*p->section);
  }
  sections.push_back(&document.lastSection);
  if (sections.size() > 1) out.add(ContentKind::PageLayouts);
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const SectionProps& s = *sections[k];
    if (sets_more_than_its_page(s, k > 0)) {
      out.add(ContentKind::PageLayouts);
      out.add(ContentKind::SectionSettings);
    }
    if (s.valign != VAlign::Top) {
      out.add(ContentKind::PageLayouts);
      out.add(ContentKind::PageAlignment);
    }
    // `k > 0` must be tested first, since the previous section is read at k - 1. A second section
    // with the first one's page and an odd-page start gets SectionSettings and SectionBreaks both.
    if (k > 0 && s.start != SectionStart::Continuous && same_page(s, *sections[k - 1]))
      out.add(ContentKind::SectionBreaks);
  }
  return out;
}

}  // namespace doc
