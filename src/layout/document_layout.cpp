#include "layout/document_layout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/walk.h"
#include "layout/engine_adapter.h"
#include "layout/flow/block_flow.h"
#include "layout/flow/body_flow.h"
#include "layout/flow/headers_footers.h"
#include "layout/flow/layout_ahead.h"
#include "layout/flow/page_start.h"
#include "layout/flow/pagination_record.h"
#include "layout/inline/fields.h"
#include "layout/tables/flow.h"

namespace layout {

namespace {

constexpr std::size_t kMaxNotePages = 10000;
constexpr std::uint32_t kMaxPageNumber = 4000000000u;

// The one section of web and draft view, made from the first section.
doc::SectionProps web_section(const doc::SectionProps& first, float width) {
  doc::SectionProps s = first;
  s.pageW = std::isfinite(width) ? std::max(width, 144.0f) : 144.0f;
  s.marginTop = 18;
  s.marginLeft = 18;
  s.marginRight = 18;
  s.gutter = 0;
  s.columns = doc::Columns{1, 36, false, {}};
  return s;
}

// Page geometry that is not a number counts as 0.
void make_finite(doc::SectionProps& s) {
  for (float* v : {&s.pageW, &s.pageH, &s.marginTop, &s.marginBottom, &s.marginLeft, &s.marginRight, &s.header,
                   &s.footer, &s.gutter}) {
    if (!std::isfinite(*v)) *v = 0;
  }
}

bool has_note_ref(const doc::Paragraph& p) {
  return std::ranges::any_of(p.objects, [](const doc::InlineObject& o) { return o.get_if<doc::obj::NoteRef>() != nullptr; });
}

// Numbers the body's notes; `note_refs` tells whether the body holds a note reference at all,
// visible or not.
NoteNumbers number_notes(const doc::Document& d, bool no_markup, bool& note_refs) {
  NoteNumbers numbers;
  NoteNumberVisitor visit(d, no_markup, numbers);
  note_refs = false;
  for (const doc::BlockPtr& b : d.body) {
    if (!b) continue;
    doc::visit_paragraphs(*b, 0, [&](const doc::Paragraph& p) {
      if (p.objects.empty() || !has_note_ref(p)) return;
      note_refs = true;
      for (std::size_t k = 0; k < p.objects.size(); ++k) visit(p, k);
    });
  }
  return numbers;
}

// Whether the blocks that differ from the recorded body (by identity, between the common
// start and the common end) hold a note reference.
bool note_ref_in_changes(const std::vector<doc::BlockPtr>& body, const std::vector<doc::BlockPtr>& recorded) {
  const std::size_t common = std::min(body.size(), recorded.size());
  std::size_t prefix = 0;
  while (prefix < common && body[prefix] == recorded[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < common - prefix && body[body.size() - 1 - suffix] == recorded[recorded.size() - 1 - suffix]) ++suffix;
  bool found = false;
  for (std::size_t i = prefix; i < body.size() - suffix && !found; ++i) {
    if (body[i]) doc::visit_paragraphs(*body[i], 0, [&](const doc::Paragraph& p) { found = found || has_note_ref(p); });
  }
  return found;
}

float web_page_height(const PageLayout& page) {
  float lowest = 0;
  bool any = false;
  for (const PageItem& item : page.body) {
    const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
    if (f == nullptr || !f->paragraph || f->end_line == 0 || f->end_line > f->paragraph->lines.size() ||
        f->first_line >= f->end_line) {
      continue;
    }
    const auto& lines = f->paragraph->lines;
    const float bottom = f->y + lines[f->end_line - 1].top + lines[f->end_line - 1].height - lines[f->first_line].top;
    lowest = any ? std::max(lowest, bottom) : bottom;
    any = true;
  }
  return (any ? lowest : 0.0f) + 36;
}


constexpr std::size_t kNoPage = static_cast<std::size_t>(-1);

bool has_endnotes(const doc::Document& d) {
  return std::any_of(d.parts.begin(), d.parts.end(),
                     [](const auto& part) { return part.second.kind == doc::PartKind::Endnote; });
}

// Everything besides the body blocks and sections that a run reads, as far as the layout key
// does not cover it.
bool same_inputs(const PaginationRecord& a, const PaginationRecord& b) {
  return a.options == b.options && a.key == b.key && a.notes_digest == b.notes_digest && a.parts == b.parts &&
         a.media == b.media && a.settings == b.settings && a.title == b.title && a.author == b.author;
}

// Where the body changed since the recorded run.
struct Changes {
  bool resume = false;
  std::size_t limit = 0;     // the run may resume at a page start of this block or an earlier one
  std::size_t tail = 0;      // from this block on the body is the recorded one, moved by `shift`
  std::ptrdiff_t shift = 0;  // blocks added (or, negative, removed)
};

std::size_t section_start(const std::vector<doc::SectionEntry>& entries, std::size_t s) {
  return s == 0 || entries.empty() ? 0 : entries[std::min(s, entries.size()) - 1].block + 1;
}

Changes find_changes(const doc::Document& d, const PaginationRecord& old, const std::vector<doc::SectionEntry>& entries,
                     const doc::SectionProps& last_section) {
  Changes c;
  if (!(last_section == old.last_section) && entries.empty()) return c;
  const std::size_t n_old = old.body.size();
  const std::size_t n_new = d.body.size();
  const std::size_t common = std::min(n_old, n_new);
  std::size_t prefix = 0;
  while (prefix < common && old.body[prefix] == d.body[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < common - prefix && old.body[n_old - 1 - suffix] == d.body[n_new - 1 - suffix]) ++suffix;
  c.tail = n_new - suffix;
  c.shift = static_cast<std::ptrdiff_t>(n_new) - static_cast<std::ptrdiff_t>(n_old);

  // A paragraph kept with the next one measured the changed block's first line.
  std::size_t limit = prefix;
  while (limit > 0) {
    const doc::Block* b = d.body[limit - 1].get();
    const doc::Paragraph* p = b != nullptr ? b->para() : nullptr;
    if (p == nullptr || !d.styles.resolve_para(p->props).keepNext) break;
    --limit;
  }

  // A section whose properties or extent changed is laid out again from before its start.
  const std::size_t sections = std::max(entries.size(), old.sections.size());
  for (std::size_t s = 0; s < sections; ++s) {
    bool same = s < entries.size() && s < old.sections.size() && entries[s].props == old.sections[s].props;
    if (same) {
      const std::size_t end_old = old.sections[s].block;
      const std::size_t end_new = entries[s].block;
      same = end_old < prefix ? end_new == end_old
                              : static_cast<std::ptrdiff_t>(end_new) == static_cast<std::ptrdiff_t>(end_old) + c.shift;
    }
    if (!same) {
      const std::size_t start = section_start(entries, s);
      if (start == 0) return c;
      limit = std::min(limit, start - 1);
      break;
    }
  }
  c.resume = true;
  c.limit = limit;
  return c;
}

// The last recorded page start at or before the limit whose page kept its items in place.
const PageStart* resume_point(const PaginationRecord& old, const DocumentLayout& previous, std::size_t limit) {
  auto it = std::upper_bound(old.starts.begin(), old.starts.end(), limit,
                             [](std::size_t b, const PageStart& st) { return b < st.block; });
  while (it != old.starts.begin()) {
    --it;
    if (it->page < previous.pages.size() && it->items <= previous.pages[it->page].body.size() &&
        !std::binary_search(old.reshaped.begin(), old.reshaped.end(), it->page)) {
      return &*it;
    }
  }
  return nullptr;
}

PageStart page_start(const LayoutContext& ctx, const PageBuilder& pb, std::size_t block) {
  PageStart st;
  st.block = block;
  st.page = pb.pages.size() - 1;
  st.items = pb.pages.back().body.size();
  st.extent = pb.content_extent();
  st.builder = static_cast<const FlowState&>(pb);
  st.numbering = ctx.numbering;
  st.equation_number = ctx.equation_number;
  st.nested_total = ctx.nest.total;
  st.field_page = ctx.fields.page_number;
  st.field_section = ctx.fields.section_number;
  st.field_page_format = ctx.fields.page_format;
  return st;
}

// A field whose text depends on the page it stands on, outside headers and footers.
bool has_page_fields(const doc::Document& d) {
  bool found = false;
  const auto look = [&](const doc::Paragraph& p) {
    for (const doc::InlineObject& obj : p.objects) {
      if (const auto* field = obj.get_if<doc::InlineObject::Field>()) {
        const std::string key = field_keyword(field->instr);
        found = found || key == "PAGE" || key == "SECTION" || key == "NUMPAGES" || key == "SECTIONPAGES";
      }
    }
  };
  const auto scan = [&](const doc::Blocks& blocks) {
    for (const doc::BlockPtr& b : blocks) {
      if (b && !found) doc::visit_paragraphs(*b, 0, look);
    }
  };
  scan(d.body);
  for (const auto& [id, part] : d.parts) {
    if (part.kind != doc::PartKind::Header && part.kind != doc::PartKind::Footer) scan(part.blocks);
  }
  return found;
}

// When the run reached a page start equal to the recorded run's at the same block, the rest of
// the recorded pages follow unchanged: they are taken, their block indexes and page numbers
// moved, and the record goes on with the recorded page starts.
// Where a resumed run took the earlier run's pages again.
struct Seam {
  std::size_t old_block = 0;
  std::size_t old_page = 0;
  std::size_t new_page = 0;
  std::size_t items = 0;  // the page's items before the block
};

// With `spare` (the earlier layout, given up by the caller) and `spare_record` (its record) the
// pages, items and page starts are moved rather than copied; `kept_starts` is then the index
// of the resumed start in the earlier list, whose starts before it this run kept.
bool join(LayoutContext& ctx, PageBuilder& pb, PaginationRecord& record, const PaginationRecord& old,
          const DocumentLayout& previous, const Changes& changes, std::size_t section_count, const PageStart& here,
          Seam& seam, DocumentLayout* spare, PaginationRecord* spare_record, std::size_t kept_starts) {
  const std::ptrdiff_t old_block = static_cast<std::ptrdiff_t>(here.block) - changes.shift;
  if (old_block < 0) return false;
  const auto it = std::lower_bound(old.starts.begin(), old.starts.end(), static_cast<std::size_t>(old_block),
                                   [](const PageStart& st, std::size_t b) { return st.block < b; });
  if (it == old.starts.end() || it->block != static_cast<std::size_t>(old_block)) return false;
  const PageStart& then = *it;
  if (then.page >= previous.pages.size() || then.items != here.items || then.extent != here.extent ||
      std::binary_search(old.reshaped.begin(), old.reshaped.end(), then.page) ||
      then.numbering.counters != here.numbering.counters || then.numbering.seen_nums != here.numbering.seen_nums ||
      then.equation_number != here.equation_number || then.field_section != here.field_section ||
      then.field_page_format != here.field_page_format) {
    return false;
  }
  const std::int64_t renumber =
      static_cast<std::int64_t>(here.builder.page_number) - static_cast<std::int64_t>(then.builder.page_number);
  if (!same_flow(here.builder, then.builder, true)) return false;
  if (renumber != 0) {
    // Later page numbers move with this one unless a section sets or depends on them.
    for (std::size_t s = here.builder.section_index + 1; s < record.sections.size() && s < section_count; ++s) {
      const doc::SectionProps& p = record.sections[s].props;
      if (p.pageNumStart || p.start == doc::SectionStart::EvenPage || p.start == doc::SectionStart::OddPage) {
        return false;
      }
    }
    if (previous.pages.back().number >= kMaxPageNumber || has_page_fields(ctx.document)) return false;
  } else if (then.field_page != here.field_page) {
    return false;
  }

  const std::ptrdiff_t block_shift = changes.shift;
  const std::size_t page_now = pb.pages.size() - 1;
  const auto move_page = [&](PageLayout& page) {
    if (block_shift != 0) {
      for (PageItem& item : page.body) shift_block(item, block_shift);
      page.first_block = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(page.first_block) + block_shift);
    }
    page.number = static_cast<std::uint32_t>(static_cast<std::int64_t>(page.number) + renumber);
    page.header.clear();
    page.footer.clear();
    page.header_story.reset();
    page.footer_story.reset();
  };

  const auto& rest = previous.pages[then.page].body;
  auto& body = pb.page().body;
  body.reserve(body.size() + rest.size() - then.items);
  for (std::size_t i = then.items; i < rest.size(); ++i) {
    if (spare != nullptr) {
      body.push_back(std::move(spare->pages[then.page].body[i]));
    } else {
      body.push_back(rest[i]);
    }
    if (block_shift != 0) shift_block(body.back(), block_shift);
  }
  pb.pages.reserve(page_now + previous.pages.size() - then.page);
  for (std::size_t p = then.page + 1; p < previous.pages.size(); ++p) {
    if (spare != nullptr) {
      pb.pages.push_back(std::move(spare->pages[p]));
    } else {
      pb.pages.push_back(previous.pages[p]);
    }
    move_page(pb.pages.back());
  }

  const std::ptrdiff_t page_shift = static_cast<std::ptrdiff_t>(page_now) - static_cast<std::ptrdiff_t>(then.page);
  seam = Seam{then.block, then.page, page_now, then.items};
  const std::size_t then_page = then.page;
  const std::uint64_t then_nested = then.nested_total;
  const auto shift_start = [&](PageStart& st) {
    st.block = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(st.block) + block_shift);
    st.page = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(st.page) + page_shift);
    st.builder.page_number = static_cast<std::uint32_t>(static_cast<std::int64_t>(st.builder.page_number) + renumber);
    st.field_page = static_cast<std::uint32_t>(static_cast<std::int64_t>(st.field_page) + renumber);
    st.nested_total = st.nested_total - then_nested + here.nested_total;
  };
  record.starts.push_back(here);
  if (spare_record != nullptr && kept_starts != kNoPage) {
    // The earlier record's list becomes this one's: the starts this run made replace those
    // from the resumed one to the joined one, and the later ones are shifted in place.
    const std::size_t first = kept_starts;
    const std::size_t last = static_cast<std::size_t>(it - old.starts.begin()) + 1;
    std::vector<PageStart> starts = std::move(spare_record->starts);  // `then` is not read below
    const std::size_t fresh = record.starts.size();
    const std::size_t common = std::min(fresh, last - first);
    const auto at = [&](std::size_t i) { return starts.begin() + static_cast<std::ptrdiff_t>(i); };
    std::move(record.starts.begin(), record.starts.begin() + static_cast<std::ptrdiff_t>(common), at(first));
    if (fresh > common) {
      starts.insert(at(first + common), std::make_move_iterator(record.starts.begin() + static_cast<std::ptrdiff_t>(common)),
                    std::make_move_iterator(record.starts.end()));
    } else {
      starts.erase(at(first + common), at(last));
    }
    if (block_shift != 0 || page_shift != 0 || renumber != 0 || then_nested != here.nested_total) {
      for (std::size_t i = first + fresh; i < starts.size(); ++i) shift_start(starts[i]);
    }
    record.starts = std::move(starts);
  } else {
    record.starts.reserve(record.starts.size() + static_cast<std::size_t>(old.starts.end() - it));
    for (auto later = it + 1; later != old.starts.end(); ++later) {
      PageStart st = *later;
      shift_start(st);
      record.starts.push_back(std::move(st));
    }
  }
  record.reshaped = std::move(pb.reshaped);
  for (const std::size_t p : old.reshaped) {
    if (p > then_page) record.reshaped.push_back(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(p) + page_shift));
  }
  ctx.nest.total = ctx.nest.total + (previous.nested_stories - then_nested);
  return true;
}

}  // namespace

DocumentLayout layout_document(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options) {
  return layout_document(d, cache, options, model_json_writers(), nullptr);
}

DocumentLayout layout_document(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options,
                               const ModelJsonWriters& writers) {
  return layout_document(d, cache, options, writers, nullptr);
}

namespace {

// One run; `spare`, when given, is `previous` handed over by a caller that drops it afterwards,
// so that its pages, fragment index and record may be moved from instead of copied.
DocumentLayout run(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options,
                   const ModelJsonWriters& writers, const DocumentLayout* previous, DocumentLayout* spare) {
  const auto started = std::chrono::steady_clock::now();
  const std::uint64_t key = layout_key(d, options, writers);
  begin_run(cache, key);

  // A body without note references stays without them when the blocks an edit changed bring
  // none: the numbering walk over every paragraph is then left out.
  const PaginationRecord* last_record = previous != nullptr ? previous->record.get() : nullptr;
  bool note_refs = false;
  std::shared_ptr<const NoteNumbers> numbers;
  if (last_record != nullptr && !last_record->note_refs && !note_ref_in_changes(d.body, last_record->body)) {
    numbers = std::make_shared<const NoteNumbers>();
  } else {
    numbers = std::make_shared<const NoteNumbers>(number_notes(d, options.no_markup, note_refs));
  }
  LayoutContext ctx(d, cache, options);
  ctx.notes_digest = notes_digest(*numbers);
  ctx.fields.note_numbers = numbers;
  ctx.fields.title = std::make_shared<const std::string>(d.core.title);
  ctx.fields.author = std::make_shared<const std::string>(d.core.creator);
  ctx.fields.file_name = std::make_shared<const std::string>();

  const bool web = options.mode != 0;
  std::vector<doc::SectionEntry> entries = d.sections();
  for (doc::SectionEntry& e : entries) make_finite(e.props);
  doc::SectionProps last_props = d.lastSection;
  make_finite(last_props);
  const doc::SectionProps first_props = entries.empty() ? last_props : entries.front().props;
  const doc::SectionProps web_props = web_section(first_props, options.width);
  std::vector<const doc::SectionProps*> sections;
  sections.reserve(std::max<std::size_t>(entries.size(), 1));
  for (const doc::SectionEntry& e : entries) sections.push_back(web ? &web_props : &e.props);
  if (sections.empty()) sections.push_back(web ? &web_props : &last_props);

  // Endnotes follow the whole body and web view is one page: those runs keep no record.
  std::shared_ptr<PaginationRecord> record;
  if (!web && !has_endnotes(d)) {
    record = std::make_shared<PaginationRecord>();
    record->sections = entries;
    record->last_section = last_props;
    record->parts = d.parts;
    record->media = d.media;
    record->settings = d.settings;
    record->title = d.core.title;
    record->author = d.core.creator;
    record->options = options;
    record->key = key;
    record->notes_digest = ctx.notes_digest;
    record->note_refs = note_refs;
  }

  PageBuilder pb;
  pb.web = web;
  pb.section = sections.front();
  const std::size_t n = d.body.size();
  std::size_t next_block = 0;
  std::size_t first_section = 0;
  std::size_t start_page = kNoPage;  // the page of the last recorded page start
  PageStart resumed_at;                // where a resumed run began: block, page and items
  std::size_t kept_starts = kNoPage;   // with a spare record: the index of the resumed start in it
  std::vector<PageItem> resumed_tail;  // with a spare layout: its items the resumed page lays out again

  const PaginationRecord* old = previous != nullptr && record ? previous->record.get() : nullptr;
  if (old != nullptr && !same_inputs(*old, *record)) old = nullptr;
  // The record of a spare layout is made by this function and held by that layout alone.
  PaginationRecord* spare_record =
      spare != nullptr && old != nullptr && spare->record.use_count() == 1 ? const_cast<PaginationRecord*>(old) : nullptr;
  Changes changes;
  if (old != nullptr) {
    changes = find_changes(d, *old, entries, last_props);
    const PageStart* from = changes.resume ? resume_point(*old, *previous, changes.limit) : nullptr;
    if (from == nullptr) {
      old = nullptr;
    } else {
      pb.pages.reserve(previous->pages.size() + 1);
      const auto resumed_page = static_cast<std::ptrdiff_t>(from->page);
      PageLayout page;
      if (spare != nullptr) {
        pb.pages.assign(std::make_move_iterator(spare->pages.begin()),
                        std::make_move_iterator(spare->pages.begin() + resumed_page));
        page = std::move(spare->pages[from->page]);
      } else {
        pb.pages.assign(previous->pages.begin(), previous->pages.begin() + resumed_page);
        page = previous->pages[from->page];
      }
      const auto kept_items = page.body.begin() + static_cast<std::ptrdiff_t>(from->items);
      if (spare != nullptr) resumed_tail.assign(std::make_move_iterator(kept_items), std::make_move_iterator(page.body.end()));
      page.body.erase(kept_items, page.body.end());
      pb.pages.push_back(std::move(page));
      static_cast<FlowState&>(pb) = from->builder;
      pb.section = sections[std::min(from->builder.section_index, sections.size() - 1)];
      pb.reshaped.assign(old->reshaped.begin(),
                         std::lower_bound(old->reshaped.begin(), old->reshaped.end(), from->page));
      ctx.numbering = from->numbering;
      ctx.equation_number = from->equation_number;
      ctx.nest.total = from->nested_total;
      ctx.fields.page_number = from->field_page;
      ctx.fields.section_number = from->field_section;
      ctx.fields.page_format = from->field_page_format;
      // A spare record keeps its starts for the join to compare with and to take them over
      // (or, without a join, those before the resumed one) at the end: this run's list begins
      // at the resumed one.
      const std::ptrdiff_t from_index = from - old->starts.data();
      if (spare_record != nullptr) {
        kept_starts = static_cast<std::size_t>(from_index);
        record->starts.push_back(*from);
      } else {
        record->starts.assign(old->starts.begin(), old->starts.begin() + from_index + 1);
      }
      resumed_at.block = from->block;
      resumed_at.page = from->page;
      resumed_at.items = from->items;
      next_block = from->block;
      first_section = from->builder.section_index;
      start_page = from->page;
    }
  }

  if (record) {
    if (spare_record != nullptr && spare_record->body.size() == d.body.size()) {
      // The edit kept the number of blocks: the spare record's list is patched where it differs.
      record->body = std::move(spare_record->body);
      for (std::size_t i = 0; i < n; ++i) {
        if (record->body[i] != d.body[i]) record->body[i] = d.body[i];
      }
    } else {
      record->body = d.body;
    }
  }

  // A resumed run lays out again only what the edit reached, and a run over a cache that
  // holds most of the body from earlier runs finds it there: laying out ahead would only
  // look every paragraph up twice.
  if (old == nullptr && cache.paragraphs.size() < d.body.size() / 2) {
    lay_out_body_ahead(ctx, sections, entries, next_block);
  }

  bool joined = false;
  Seam seam;
  std::size_t pages_reused = old != nullptr ? pb.pages.size() - 1 : 0;
  for (std::size_t s = first_section; s < sections.size() && !joined; ++s) {
    const doc::SectionProps& P = *sections[s];
    pb.section = &P;
    pb.section_index = s;
    const float T = web ? P.marginTop : header_top(ctx, P, P.headers.default_);
    const float T1 = web ? P.marginTop : (P.titlePage ? header_top(ctx, P, P.headers.first) : T);
    const float none = std::numeric_limits<float>::infinity();
    const float B = web ? none : footer_top(ctx, P, P.footers.default_);
    const float B1 = web ? none : (P.titlePage ? footer_top(ctx, P, P.footers.first) : B);
    pb.footer_top = B;
    const bool resumed_here = old != nullptr && s == first_section;
    if (resumed_here) {
      // The section started before the page the run resumes on.
    } else if (P.lineNumbers && P.lineNumbers->restart == doc::LineNumberRestart::Section) {
      pb.line_number = 0;
    }

    if (resumed_here) {
    } else if (s > 0 && web) {
      // Web and draft view run every section on in the one page.
    } else if (s > 0 && P.start == doc::SectionStart::Continuous && !pb.pages.empty()) {
      pb.columns = P.column_layout();
      pb.column = 0;
      pb.column_top = pb.y;
    } else {
      if (P.pageNumStart) pb.page_number = *P.pageNumStart == 0 ? 0 : *P.pageNumStart - 1;
      pb.footer_top = B1;
      pb.new_page(next_block, T1);
      pb.footer_top = B;
      if (!web) {
        const bool odd = pb.page_number % 2 == 1;
        if ((P.start == doc::SectionStart::EvenPage && odd) || (P.start == doc::SectionStart::OddPage && !odd)) {
          pb.new_page(next_block, T);
        }
      }
    }

    const std::size_t last = entries.empty() ? n : std::min(entries[s].block + 1, n);
    for (; next_block < last; ++next_block) {
      if (record && pb.pages.size() - 1 != start_page) {
        // The first block that begins on this page.
        start_page = pb.pages.size() - 1;
        PageStart here = page_start(ctx, pb, next_block);
        const std::size_t pages_before = pb.pages.size();
        if (old != nullptr && next_block >= changes.tail &&
            join(ctx, pb, *record, *old, *previous, changes, sections.size(), here, seam, spare, spare_record,
                 kept_starts)) {
          joined = true;
          pages_reused += pb.pages.size() - pages_before;
          break;
        }
        record->starts.push_back(std::move(here));
      }
      const doc::BlockPtr& b = d.body[next_block];
      if (!b) continue;
      const doc::Path path{static_cast<std::uint32_t>(next_block)};
      if (const doc::Table* t = b->table()) {
        place_table(ctx, pb, *t, path, T, next_block);
      } else if (const doc::Paragraph* p = b->para()) {
        const doc::Block* after = next_block + 1 < n ? d.body[next_block + 1].get() : nullptr;
        place_paragraph(ctx, pb, *p, path, T, next_block, after);
      }
    }
  }

  if (!joined && spare_record != nullptr && kept_starts != kNoPage) {
    std::vector<PageStart> starts = std::move(spare_record->starts);
    starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(kept_starts), starts.end());
    starts.insert(starts.end(), std::make_move_iterator(record->starts.begin()),
                  std::make_move_iterator(record->starts.end()));
    record->starts = std::move(starts);
  }

  if (!joined) {
    const std::size_t last_block = n > 0 ? n - 1 : 0;
    if (pb.pages.empty()) pb.new_page(0, sections.front()->marginTop);
    if (!web) place_endnotes(ctx, pb, last_block);

    pb.align_vertically();
    pb.place_notes();
    for (std::size_t extra = 0; !pb.pending_notes.empty() && extra < kMaxNotePages; ++extra) {
      pb.new_page(last_block, pb.column_top);
      pb.place_notes();
    }
    pb.pending_notes.clear();
  }

  if (web) {
    for (PageLayout& page : pb.pages) page.height = web_page_height(page);
  } else {
    lay_out_headers_footers(ctx, pb.pages, sections);
  }

  if (record) {
    // Pages taken from the earlier run hold paragraphs this run never looked up; they count
    // as used, so that the cache is not emptied under them.
    if (old != nullptr) cache.used = std::max(cache.used, old->paragraphs_used);
    record->paragraphs_used = cache.used;
  }
  end_run(cache);

  DocumentLayout out;
  const auto index = [&](std::size_t pi, std::size_t from, std::size_t to) {
    const auto& body = pb.pages[pi].body;
    for (std::size_t ii = from; ii < to && ii < body.size(); ++ii) {
      if (const auto* f = std::get_if<PageItem::LineFragment>(&body[ii].value)) {
        out.fragments[ParagraphRef{f->story, f->path}].emplace_back(pi, ii);
      }
    }
  };
  // The stretch laid out again: from the resumed page start to the page start where the
  // earlier pages were taken again, or to the end.
  const std::pair<std::size_t, std::size_t> begin{resumed_at.page, resumed_at.items};
  const std::pair<std::size_t, std::size_t> end =
      joined ? std::pair{seam.new_page, seam.items} : std::pair{pb.pages.size(), std::size_t{0}};
  const std::size_t end_block = joined ? seam.old_block : kNoPage;
  bool patch = old != nullptr && (!joined || (changes.shift == 0 && seam.new_page == seam.old_page));
  if (patch) {
    // Items moved within a page of the stretch would leave the earlier index behind.
    const std::vector<std::size_t>& moved = joined ? record->reshaped : pb.reshaped;
    const auto first = std::lower_bound(moved.begin(), moved.end(), begin.first);
    patch = first == moved.end() || *first > end.first;
  }
  if (patch) {
    // The pages before and after the stretch stand where they stood: only the blocks laid
    // out again are indexed again.
    const auto laid_again = [&](const std::pair<std::size_t, std::size_t>& at) { return at >= begin && at < end; };
    // Body paragraphs of the blocks laid out again lose their entries; notes and line numbers
    // may stand on either side of the stretch too, and lose only their fragments in it.
    const auto forget = [&](auto it) {
      const doc::Path& p = it->first.path;
      if (it->first.story.is_body()) {
        const bool again = !p.empty() && p[0] >= resumed_at.block && p[0] < end_block;
        return again ? out.fragments.erase(it) : std::next(it);
      }
      std::erase_if(it->second, laid_again);
      return it->second.empty() ? out.fragments.erase(it) : std::next(it);
    };
    if (spare != nullptr) {
      // The entries to drop are those of the fragments the earlier run placed in the stretch,
      // found on its pages rather than by a walk over the whole index.
      out.fragments = std::move(spare->fragments);
      const auto forget_item = [&](const PageItem& item) {
        const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
        if (f == nullptr) return;
        const auto it = out.fragments.find(ParagraphRef{f->story, f->path});
        if (it != out.fragments.end()) forget(it);
      };
      const std::pair<std::size_t, std::size_t> old_end =
          joined ? std::pair{seam.old_page, seam.items} : std::pair{spare->pages.size(), std::size_t{0}};
      for (std::size_t i = 0; i < resumed_tail.size() && std::pair{begin.first, begin.second + i} < old_end; ++i) {
        forget_item(resumed_tail[i]);
      }
      for (std::size_t pi = begin.first + 1; pi <= old_end.first && pi < spare->pages.size(); ++pi) {
        const auto& body = spare->pages[pi].body;
        const std::size_t to = pi == old_end.first ? std::min(old_end.second, body.size()) : body.size();
        for (std::size_t ii = 0; ii < to; ++ii) forget_item(body[ii]);
      }
    } else {
      out.fragments = previous->fragments;
      for (auto it = out.fragments.begin(); it != out.fragments.end();) it = forget(it);
    }
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>*> other_stories;
    for (std::size_t pi = begin.first; pi <= end.first && pi < pb.pages.size(); ++pi) {
      const auto& body = pb.pages[pi].body;
      const std::size_t from = pi == begin.first ? begin.second : 0;
      const std::size_t to = pi == end.first ? std::min(end.second, body.size()) : body.size();
      for (std::size_t ii = from; ii < to; ++ii) {
        if (const auto* f = std::get_if<PageItem::LineFragment>(&body[ii].value)) {
          auto& list = out.fragments[ParagraphRef{f->story, f->path}];
          list.emplace_back(pi, ii);
          if (!f->story.is_body()) other_stories.push_back(&list);
        }
      }
    }
    for (auto* list : other_stories) std::sort(list->begin(), list->end());
  } else {
    std::size_t fragment_count = 0;
    for (const PageLayout& page : pb.pages) {
      for (const PageItem& item : page.body) fragment_count += std::holds_alternative<PageItem::LineFragment>(item.value);
    }
    out.fragments.reserve(fragment_count);
    for (std::size_t pi = 0; pi < pb.pages.size(); ++pi) index(pi, 0, kNoPage);
  }
  if (record) {
    if (!joined) record->reshaped = std::move(pb.reshaped);
    out.record = std::move(record);
  }
  out.pages = std::move(pb.pages);
  out.pages_reused = pages_reused;
  out.nested_stories = static_cast<std::size_t>(ctx.nest.total);
  out.layout_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return out;
}

}  // namespace

DocumentLayout layout_document(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options,
                               const ModelJsonWriters& writers, const DocumentLayout* previous) {
  return run(d, cache, options, writers, previous, nullptr);
}

DocumentLayout layout_document(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options,
                               const ModelJsonWriters& writers, DocumentLayout&& previous) {
  return run(d, cache, options, writers, &previous, &previous);
}

}  // namespace layout
