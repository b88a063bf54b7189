#include "doc/content_kinds.h"

#include <algorithm>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"

namespace doc {
namespace {

bool tracked(const CharProps& props) { return props.ins || props.del || props.fmtChange; }

// What a section sets besides its page size and margins; `later` for every section but the
// first, whose start is the document's.
bool sets_more_than_its_page(const SectionProps& s, bool later) {
  const bool odd_or_even = s.start == SectionStart::EvenPage || s.start == SectionStart::OddPage;
  return s.columns.count > 1 || s.lineNumbers || s.pageBorders || s.valign != VAlign::Top || (later && odd_or_even);
}

bool same_page(const SectionProps& a, const SectionProps& b) {
  return a.pageW == b.pageW && a.pageH == b.pageH && a.marginTop == b.marginTop &&
         a.marginBottom == b.marginBottom && a.marginLeft == b.marginLeft && a.marginRight == b.marginRight;
}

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

}  // namespace

ContentKinds content_kinds(const Document& document) {
  ContentKinds out;
  add_block_kinds(document.body, out);
  if (!document.comments.empty()) out.add(ContentKind::Comments);
  if (document.has_header_or_footer()) out.add(ContentKind::HeadersFooters);
  if (document.lastSection.fmtChange) out.add(ContentKind::TrackedChanges);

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
    if (k > 0 && s.start != SectionStart::Continuous && same_page(s, *sections[k - 1]))
      out.add(ContentKind::SectionBreaks);
  }
  return out;
}

}  // namespace doc
