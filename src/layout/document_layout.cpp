#include "layout/document_layout.h"

#include <oneapi/tbb/task_group.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/walk.h"
#include "layout/flow/block_flow.h"
#include "layout/flow/body_flow.h"
#include "layout/flow/columns.h"
#include "layout/flow/headers_footers.h"
#include "layout/flow/layout_ahead.h"
#include "layout/flow/page_start.h"
#include "layout/flow/pagination_record.h"
#include "layout/inline/fields.h"
#include "layout/model_writers.h"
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
  // A bordered paragraph before the changed block closed its border box by that block.
  if (limit == prefix && limit > 0) {
    const doc::Block* b = d.body[limit - 1].get();
    const doc::Paragraph* p = b != nullptr ? b->para() : nullptr;
    if (p != nullptr && d.styles.resolve_para(p->props).borders) --limit;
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

// How the recorded page starts after a join move: by the blocks the edit added or removed,
// the pages this run added or removed before the seam, the page numbers it moved and the
// nested stories it counted differently.
struct StartShift {
  std::ptrdiff_t block = 0;
  std::ptrdiff_t page = 0;
  std::int64_t renumber = 0;
  std::uint64_t nested_then = 0;
  std::uint64_t nested_now = 0;

  bool moves() const { return block != 0 || page != 0 || renumber != 0 || nested_then != nested_now; }

  void apply(PageStart& st) const {
    st.block = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(st.block) + block);
    st.page = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(st.page) + page);
    st.builder.page_number = static_cast<std::uint32_t>(static_cast<std::int64_t>(st.builder.page_number) + renumber);
    st.field_page = static_cast<std::uint32_t>(static_cast<std::int64_t>(st.field_page) + renumber);
    st.nested_total = st.nested_total - nested_then + nested_now;
  }
};

// The recorded page start at the block of `here` (before the edit's shift) whose page was not
// reshaped and that began as `here` does, but for the flow state and page fields, which the
// caller compares; null when there is none.
const PageStart* matching_start(const PaginationRecord& old, const DocumentLayout& previous, const Changes& changes,
                                const PageStart& here) {
  const std::ptrdiff_t old_block = static_cast<std::ptrdiff_t>(here.block) - changes.shift;
  if (old_block < 0) return nullptr;
  const auto it = std::lower_bound(old.starts.begin(), old.starts.end(), static_cast<std::size_t>(old_block),
                                   [](const PageStart& st, std::size_t b) { return st.block < b; });
  if (it == old.starts.end() || it->block != static_cast<std::size_t>(old_block)) return nullptr;
  const PageStart& then = *it;
  if (then.page >= previous.pages.size() || then.items != here.items || then.extent != here.extent ||
      std::binary_search(old.reshaped.begin(), old.reshaped.end(), then.page) ||
      then.numbering.counters != here.numbering.counters || then.numbering.seen_nums != here.numbering.seen_nums ||
      then.equation_number != here.equation_number || then.field_section != here.field_section ||
      then.field_page_format != here.field_page_format) {
    return nullptr;
  }
  return &then;
}

// Whether the recorded pages after the seam may take page numbers moved by a join: not when
// a later section sets or depends on them, when they would overflow, or when a field shows them.
bool may_renumber(const LayoutContext& ctx, const PaginationRecord& record, const DocumentLayout& previous,
                  std::size_t section_count, std::size_t section_index) {
  for (std::size_t s = section_index + 1; s < record.sections.size() && s < section_count; ++s) {
    const doc::SectionProps& p = record.sections[s].props;
    if (p.pageNumStart || p.start == doc::SectionStart::EvenPage || p.start == doc::SectionStart::OddPage) {
      return false;
    }
  }
  return previous.pages.back().number < kMaxPageNumber && !has_page_fields(ctx.document);
}

// Takes the recorded pages from the start `then` on into the builder: the rest of its page's
// items onto the current page, and the later pages whole, moved from `spare` when given.
void take_recorded_pages(PageBuilder& pb, const DocumentLayout& previous, DocumentLayout* spare, const PageStart& then,
                         std::ptrdiff_t block_shift, std::int64_t renumber) {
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

  const std::size_t page_now = pb.pages.size() - 1;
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
}

// Ends this run's list of page starts (which ends with the joined one) with the recorded starts
// after `joined_index`, moved by `shift`. With a spare record (`resumed_index` is then the index
// of the start this run resumed from) the earlier list becomes this one: the starts this run
// made replace those from the resumed one to the joined one, and the later ones shift in place.
void take_recorded_starts(PaginationRecord& record, const PaginationRecord& old, PaginationRecord* spare_record,
                          std::size_t resumed_index, std::size_t joined_index, const StartShift& shift) {
  if (spare_record != nullptr && resumed_index != kNoPage) {
    const std::size_t first = resumed_index;
    const std::size_t last = joined_index + 1;
    std::vector<PageStart> starts = std::move(spare_record->starts);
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
    if (shift.moves()) {
      for (std::size_t i = first + fresh; i < starts.size(); ++i) shift.apply(starts[i]);
    }
    record.starts = std::move(starts);
    return;
  }
  record.starts.reserve(record.starts.size() + old.starts.size() - joined_index - 1);
  for (std::size_t i = joined_index + 1; i < old.starts.size(); ++i) {
    PageStart st = old.starts[i];
    shift.apply(st);
    record.starts.push_back(std::move(st));
  }
}

// With `spare` (the earlier layout, given up by the caller) and `spare_record` (its record) the
// pages, items and page starts are moved rather than copied; `kept_starts` is then the index
// of the resumed start in the earlier list, whose starts before it this run kept.
bool join(LayoutContext& ctx, PageBuilder& pb, PaginationRecord& record, const PaginationRecord& old,
          const DocumentLayout& previous, const Changes& changes, std::size_t section_count, const PageStart& here,
          Seam& seam, DocumentLayout* spare, PaginationRecord* spare_record, std::size_t kept_starts) {
  const PageStart* then = matching_start(old, previous, changes, here);
  if (then == nullptr || !same_flow(here.builder, then->builder, true)) return false;
  const std::int64_t renumber =
      static_cast<std::int64_t>(here.builder.page_number) - static_cast<std::int64_t>(then->builder.page_number);
  if (renumber != 0 ? !may_renumber(ctx, record, previous, section_count, here.builder.section_index)
                    : then->field_page != here.field_page) {
    return false;
  }

  const std::size_t page_now = pb.pages.size() - 1;
  take_recorded_pages(pb, previous, spare, *then, changes.shift, renumber);
  seam = Seam{then->block, then->page, page_now, then->items};
  // `then` may stand in the spare record's list, which the starts are taken from next.
  const std::size_t then_page = then->page;
  const std::size_t joined_index = static_cast<std::size_t>(then - old.starts.data());
  const StartShift shift{changes.shift,
                         static_cast<std::ptrdiff_t>(page_now) - static_cast<std::ptrdiff_t>(then_page), renumber,
                         then->nested_total, here.nested_total};
  record.starts.push_back(here);
  take_recorded_starts(record, old, spare_record, kept_starts, joined_index, shift);
  record.reshaped = std::move(pb.reshaped);
  for (const std::size_t p : old.reshaped) {
    if (p > then_page) record.reshaped.push_back(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(p) + shift.page));
  }
  ctx.nest.total = ctx.nest.total + (previous.nested_stories - shift.nested_then);
  return true;
}

using FragmentIndex = decltype(DocumentLayout::fragments);

// Where a section's body begins and its footers start, on its first page and on the others.
struct SectionBands {
  float body_top = 0;
  float first_body_top = 0;
  float footer_top = 0;
  float first_footer_top = 0;
};

SectionBands section_bands(LayoutContext& ctx, const doc::SectionProps& section, bool web) {
  SectionBands bands;
  if (web) {
    bands.body_top = bands.first_body_top = section.marginTop;
    bands.footer_top = bands.first_footer_top = std::numeric_limits<float>::infinity();
    return bands;
  }
  bands.body_top = header_top(ctx, section, section.headers.default_);
  bands.first_body_top = section.titlePage ? header_top(ctx, section, section.headers.first) : bands.body_top;
  bands.footer_top = footer_top(ctx, section, section.footers.default_);
  bands.first_footer_top = section.titlePage ? footer_top(ctx, section, section.footers.first) : bands.footer_top;
  return bands;
}

// What a run does with the pages pagination has left: keeps them whole (a run that is kept),
// lets go of their body paragraph layouts, or hands them over a window at a time.
struct PageRelease {
  enum class Kind { keep, positions, windows };
  Kind kind = Kind::keep;
  std::size_t window = 1;
  const PageWindowTaker* take = nullptr;
  const std::function<bool(const ParagraphRef&)>* keep = nullptr;  // positions: the fragments kept
  std::size_t whole_page = kNoPage;  // positions: the page whose body is kept complete
};

// The body laid out ahead at a time by a run that lets its pages go: about this much text,
// and at most this many blocks.
constexpr std::uint64_t kAheadTextBytes = 128 * 1024;
constexpr std::size_t kAheadBlocks = 4096;

// One run of the driver over a document. The steps, in order: the notes' numbers and the
// fields' document facts; the sections' page geometry; the record a later run resumes from;
// where an earlier layout lets this run resume; pagination, section by section, until the end
// or a join with the earlier run's pages; the pages' last notes; headers and footers; the index
// of body fragments. `spare`, when given, is `previous` handed over by a caller that drops it
// afterwards, so that its pages, fragment index and record may be moved from instead of copied.
// A run that lets its pages go keeps no record, resumes from nothing and lays the body out
// ahead a stretch at a time, just before pagination reaches it.
class DriverRun {
 public:
  DriverRun(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options, const ModelJsonWriters& writers,
            const DocumentLayout* previous, DocumentLayout* spare, PageRelease release = {})
      : d_(d),
        cache_(cache),
        options_(options),
        previous_(previous),
        spare_(spare),
        release_(release),
        key_(layout_key(d, options, writers, cache)),
        web_(options.mode != 0),
        ctx_(d, cache, options) {}

  DocumentLayout run() {
    begin_run(cache_, key_);
    number_notes_and_fields();
    gather_sections();
    if (release_.kind == PageRelease::Kind::keep) {
      open_record();
      resume_from_previous();
      record_body();
      // A resumed run lays out again only what the edit reached, and a run over a cache that
      // holds most of the body from earlier runs finds it there: laying out ahead would only
      // look every paragraph up twice.
      if (old_ == nullptr && cache_.paragraphs.size() < d_.body.size() / 2) {
        lay_out_body_ahead(ctx_, sections_, entries_, next_block_, d_.body.size());
      }
    }
    paginate();
    if (!joined_ && !stopped_) {
      keep_spare_starts();
      finish_pages();
    }
    if (release_.kind == PageRelease::Kind::windows) {
      hand_over(pb_.pages.size());
      end_run(cache_);
      return {};
    }
    lay_out_margins();
    if (release_.kind == PageRelease::Kind::positions) cut_down_bodies(pb_.pages.size());
    close_record();
    end_run(cache_);
    return assemble();
  }

  ~DriverRun() {
    try {
      stretches_.cancel();
      stretches_.wait();
    } catch (...) {
      // A stretch laid out for nothing.
    }
  }
  DriverRun(const DriverRun&) = delete;
  DriverRun& operator=(const DriverRun&) = delete;

  // A run that hands its pages over was stopped by the taker.
  bool stopped() const { return stopped_; }

 private:
  // The notes' numbers (left out when an edit can have brought no note reference into a body
  // without them, the earlier run's when the blocks an edit changed held none before it and
  // hold none after it) and the document facts fields show.
  void number_notes_and_fields() {
    const PaginationRecord* last_record = previous_ != nullptr ? previous_->record.get() : nullptr;
    std::shared_ptr<const NoteNumbers> numbers;
    if (last_record != nullptr && !last_record->note_refs && !note_ref_in_changes(d_.body, last_record->body)) {
      numbers = std::make_shared<const NoteNumbers>();
    } else if (last_record != nullptr && last_record->note_numbers && last_record->key == key_ &&
               last_record->options == options_ && !note_ref_in_changes(d_.body, last_record->body) &&
               !note_ref_in_changes(last_record->body, d_.body)) {
      numbers = last_record->note_numbers;
      note_refs_ = last_record->note_refs;
    } else {
      numbers = std::make_shared<const NoteNumbers>(number_notes(d_, options_.no_markup, note_refs_));
    }
    ctx_.notes_digest = notes_digest(*numbers);
    ctx_.fields.note_numbers = numbers;
    ctx_.fields.title = std::make_shared<const std::string>(d_.core.title);
    ctx_.fields.author = std::make_shared<const std::string>(d_.core.creator);
    ctx_.fields.file_name = std::make_shared<const std::string>();
  }

  // Each section's page geometry, made finite; web and draft view run every section with the
  // one geometry made from the first. After an earlier run only the blocks changed since it are
  // looked at for section breaks.
  void gather_sections() {
    const PaginationRecord* last_record = previous_ != nullptr ? previous_->record.get() : nullptr;
    entries_ = last_record != nullptr
                   ? doc::sections_since(d_.body, d_.lastSection, last_record->body, last_record->sections)
                   : d_.sections();
    for (doc::SectionEntry& e : entries_) make_finite(e.props);
    last_props_ = d_.lastSection;
    make_finite(last_props_);
    const doc::SectionProps first_props = entries_.empty() ? last_props_ : entries_.front().props;
    web_props_ = web_section(first_props, options_.width);
    sections_.reserve(std::max<std::size_t>(entries_.size(), 1));
    for (const doc::SectionEntry& e : entries_) sections_.push_back(web_ ? &web_props_ : &e.props);
    if (sections_.empty()) sections_.push_back(web_ ? &web_props_ : &last_props_);
    pb_.web = web_;
    pb_.section = sections_.front();
  }

  // The inputs a later run compares with its own. Endnotes follow the whole body and web view
  // is one page: those runs keep no record.
  void open_record() {
    if (web_ || has_endnotes(d_)) return;
    record_ = std::make_shared<PaginationRecord>();
    record_->sections = entries_;
    record_->last_section = last_props_;
    record_->parts = d_.parts;
    record_->media = d_.media;
    record_->settings = d_.settings;
    record_->title = d_.core.title;
    record_->author = d_.core.creator;
    record_->options = options_;
    record_->key = key_;
    record_->notes_digest = ctx_.notes_digest;
    record_->note_refs = note_refs_;
    record_->note_numbers = ctx_.fields.note_numbers;
  }

  // With an earlier record of the same inputs: the pages before the last recorded page start
  // the edit cannot reach are taken, and the builder, numbering and fields go on from it.
  void resume_from_previous() {
    old_ = previous_ != nullptr && record_ ? previous_->record.get() : nullptr;
    if (old_ != nullptr && !same_inputs(*old_, *record_)) old_ = nullptr;
    // The record of a spare layout is made by this class and held by that layout alone.
    spare_record_ = spare_ != nullptr && old_ != nullptr && spare_->record.use_count() == 1
                        ? const_cast<PaginationRecord*>(old_)
                        : nullptr;
    if (old_ == nullptr) return;
    changes_ = find_changes(d_, *old_, entries_, last_props_);
    const PageStart* from = changes_.resume ? resume_point(*old_, *previous_, changes_.limit) : nullptr;
    if (from == nullptr) {
      old_ = nullptr;
      return;
    }
    take_pages_before(*from);
    static_cast<FlowState&>(pb_) = from->builder;
    pb_.section = sections_[std::min(from->builder.section_index, sections_.size() - 1)];
    pb_.reshaped.assign(old_->reshaped.begin(), std::lower_bound(old_->reshaped.begin(), old_->reshaped.end(), from->page));
    ctx_.numbering = from->numbering;
    // The earlier run's list index describes its version's definitions: made again from this
    // one's, never matched to them by address.
    ctx_.numbering.lookup.reset();
    ctx_.equation_number = from->equation_number;
    ctx_.nest.total = from->nested_total;
    ctx_.fields.page_number = from->field_page;
    ctx_.fields.section_number = from->field_section;
    ctx_.fields.page_format = from->field_page_format;
    // A spare record keeps its starts for the join to compare with and to take them over
    // (or, without a join, those before the resumed one) at the end: this run's list begins
    // at the resumed one.
    const std::ptrdiff_t from_index = from - old_->starts.data();
    if (spare_record_ != nullptr) {
      kept_starts_ = static_cast<std::size_t>(from_index);
      record_->starts.push_back(*from);
    } else {
      record_->starts.assign(old_->starts.begin(), old_->starts.begin() + from_index + 1);
    }
    resumed_at_.block = from->block;
    resumed_at_.page = from->page;
    resumed_at_.items = from->items;
    next_block_ = from->block;
    first_section_ = from->builder.section_index;
    start_page_ = from->page;
    pages_reused_ = pb_.pages.size() - 1;
  }

  // The earlier pages before the resumed one, and that page's items before the resumed block;
  // with a spare layout they are moved, and the page's later items kept for the index.
  void take_pages_before(const PageStart& from) {
    pb_.pages.reserve(previous_->pages.size() + 1);
    const auto resumed_page = static_cast<std::ptrdiff_t>(from.page);
    PageLayout page;
    if (spare_ != nullptr) {
      pb_.pages.assign(std::make_move_iterator(spare_->pages.begin()),
                       std::make_move_iterator(spare_->pages.begin() + resumed_page));
      page = std::move(spare_->pages[from.page]);
    } else {
      pb_.pages.assign(previous_->pages.begin(), previous_->pages.begin() + resumed_page);
      page = previous_->pages[from.page];
    }
    const auto kept_items = page.body.begin() + static_cast<std::ptrdiff_t>(from.items);
    if (spare_ != nullptr) resumed_tail_.assign(std::make_move_iterator(kept_items), std::make_move_iterator(page.body.end()));
    page.body.erase(kept_items, page.body.end());
    pb_.pages.push_back(std::move(page));
  }

  void record_body() {
    if (!record_) return;
    if (spare_record_ != nullptr && spare_record_->body.size() == d_.body.size()) {
      // The edit kept the number of blocks: the spare record's list is patched where it differs.
      record_->body = std::move(spare_record_->body);
      for (std::size_t i = 0; i < d_.body.size(); ++i) {
        if (record_->body[i] != d_.body[i]) record_->body[i] = d_.body[i];
      }
    } else {
      record_->body = d_.body;
    }
  }

  void paginate() {
    for (std::size_t s = first_section_; s < sections_.size() && !joined_ && !stopped_; ++s) {
      const SectionBands bands = begin_section(s);
      const std::size_t last = entries_.empty() ? d_.body.size() : std::min(entries_[s].block + 1, d_.body.size());
      for (; next_block_ < last; ++next_block_) {
        if (record_ && pb_.pages.size() - 1 != start_page_ && record_page_start()) break;
        if (release_.kind != PageRelease::Kind::keep) release_left_pages();
        if (stopped_) break;
        place_block(bands.body_top);
      }
      if (next_block_ >= last && !joined_ && !stopped_ && ends_before_continuous(s) && !balance_columns(pb_) &&
          pb_.column > 0) {
        // Columns left as the flow filled them: the next section starts below the longest.
        pb_.y = std::max(pb_.y, pb_.content_extent());
      }
    }
  }

  // Whether the next section starts on the page where section s ends, so that the columns of s
  // are balanced there.
  bool ends_before_continuous(std::size_t s) const {
    return !web_ && s + 1 < sections_.size() && sections_[s + 1]->start == doc::SectionStart::Continuous &&
           !pb_.pages.empty();
  }

  // Before the next block, in a run that lets its pages go: the next stretch of the body is
  // laid out ahead when pagination reaches it, and the pages before the current one, which
  // nothing placed from here on changes, are let go.
  void release_left_pages() {
    if (next_block_ >= ahead_end_) lay_out_next_stretch();
    if (pb_.pages.empty()) return;
    const std::size_t left = pb_.pages.size() - 1;
    if (release_.kind == PageRelease::Kind::positions) {
      cut_down_bodies(left);
    } else if (left - released_ >= release_.window) {
      hand_over(left);
    }
  }

  // The stretch made ahead goes into the cache, and the one after it is made on the workers
  // while pagination works through this one.
  void lay_out_next_stretch() {
    // What the cache holds belongs to the blocks behind, which are not looked up again.
    cache_.paragraphs.clear();
    if (!ahead_ctx_) {
      // The context the stretches are made with: the run's, but for the page it stands on,
      // which pagination changes meanwhile (the planned paragraphs do not depend on it).
      ahead_ctx_ = std::make_unique<LayoutContext>(d_, cache_, options_);
      ahead_ctx_->fields = ctx_.fields;
      ahead_ctx_->notes_digest = ctx_.notes_digest;
      ahead_counters_ = ctx_.numbering;
      planned_end_ = next_block_;
      make_stretch();
    }
    if (making_) {
      stretches_.wait();
      store_planned(cache_, std::move(making_->made));
      ahead_end_ = making_->end;
      planned_end_ = making_->end;
      making_.reset();
    } else {
      ahead_end_ = d_.body.size();
    }
    make_stretch();
  }

  // Plans the blocks after the last planned one, about kAheadTextBytes of text, and lays them
  // out, on the workers: pagination takes the stretch's end and layouts when it reaches it.
  void make_stretch() {
    if (planned_end_ >= d_.body.size()) return;
    making_ = std::make_unique<Stretch>();
    // The plan's counters are read and advanced by this stretch alone: the next one starts
    // after pagination has waited for it.
    stretches_.run([this, stretch = making_.get(), first = planned_end_] {
      std::size_t end = first;
      std::uint64_t bytes = 0;
      while (end < d_.body.size() && bytes < kAheadTextBytes && end - first < kAheadBlocks) {
        if (const doc::BlockPtr& b = d_.body[end]) {
          doc::visit_paragraphs(*b, 0, [&](const doc::Paragraph& p) { bytes += p.text.size() + 1; });
        }
        ++end;
      }
      stretch->end = end;
      stretch->planned = plan_body_ahead(d_, ahead_ctx_->styles, sections_, entries_, first, end, ahead_counters_);
      stretch->made = lay_out_plan_ahead(*ahead_ctx_, stretch->planned);
    });
  }

  // The bodies of the pages [released_, end) keep only the line fragments asked for, without
  // their paragraph layouts.
  void cut_down_bodies(std::size_t end) {
    for (; released_ < end && released_ < pb_.pages.size(); ++released_) {
      if (released_ == release_.whole_page) continue;
      PageItems& body = pb_.pages[released_].body;
      std::vector<PageItem> kept;
      for (const PageItem& item : body) {
        const auto* fragment = std::get_if<PageItem::LineFragment>(&item.value);
        if (fragment == nullptr || !(*release_.keep)(ParagraphRef{fragment->story, fragment->path})) continue;
        PageItem::LineFragment place = *fragment;
        place.paragraph.reset();
        kept.emplace_back(std::move(place));
      }
      body.clear();
      if (!kept.empty()) body.mut() = std::move(kept);
    }
  }

  // The pages [released_, end) go to the taker; the builder keeps their empty shells, which
  // hold their places in the page list.
  void hand_over(std::size_t end) {
    end = std::min(end, pb_.pages.size());
    if (end <= released_ || stopped_) return;
    const auto at = [&](std::size_t i) { return pb_.pages.begin() + static_cast<std::ptrdiff_t>(i); };
    std::vector<PageLayout> pages(std::make_move_iterator(at(released_)), std::make_move_iterator(at(end)));
    const std::size_t first = released_;
    released_ = end;
    if (!(*release_.take)(first, std::move(pages))) stopped_ = true;
  }

  // Sets the builder up for section `s`: line numbers restarted, columns changed in place for a
  // continuous section, or a new page (two for an even or odd start) for any other. A resumed
  // section started before the page the run resumes on; in web and draft view every section
  // runs on in the one page.
  SectionBands begin_section(std::size_t s) {
    const doc::SectionProps& section = *sections_[s];
    pb_.section = &section;
    pb_.section_index = s;
    const SectionBands bands = section_bands(ctx_, section, web_);
    pb_.footer_top = bands.footer_top;
    if (old_ != nullptr && s == first_section_) return bands;
    if (section.lineNumbers && section.lineNumbers->restart == doc::LineNumberRestart::Section) pb_.line_number = 0;
    if (s > 0 && web_) return bands;
    if (s > 0 && section.start == doc::SectionStart::Continuous && !pb_.pages.empty()) {
      pb_.columns = section.column_layout();
      pb_.column = 0;
      pb_.column_top = pb_.y;
      pb_.section_from = pb_.page().body.size();
      pb_.column_broken = false;
      pb_.page().last_section = s;
      return bands;
    }
    if (section.pageNumStart) pb_.page_number = *section.pageNumStart == 0 ? 0 : *section.pageNumStart - 1;
    pb_.footer_top = bands.first_footer_top;
    pb_.new_page(next_block_, bands.first_body_top);
    pb_.footer_top = bands.footer_top;
    if (!web_) {
      const bool odd = pb_.page_number % 2 == 1;
      if ((section.start == doc::SectionStart::EvenPage && odd) || (section.start == doc::SectionStart::OddPage && !odd)) {
        pb_.new_page(next_block_, bands.body_top);
      }
    }
    return bands;
  }

  // The next block is the first that begins on a new page: its start is recorded, or, where it
  // starts as the earlier run's page did, the rest is joined from there (true).
  bool record_page_start() {
    start_page_ = pb_.pages.size() - 1;
    PageStart here = page_start(ctx_, pb_, next_block_);
    const std::size_t pages_before = pb_.pages.size();
    if (old_ != nullptr && next_block_ >= changes_.tail &&
        join(ctx_, pb_, *record_, *old_, *previous_, changes_, sections_.size(), here, seam_, spare_, spare_record_,
             kept_starts_)) {
      joined_ = true;
      pages_reused_ += pb_.pages.size() - pages_before;
      return true;
    }
    record_->starts.push_back(std::move(here));
    return false;
  }

  void place_block(float body_top) {
    const doc::BlockPtr& b = d_.body[next_block_];
    if (!b) return;
    const doc::Path path{static_cast<std::uint32_t>(next_block_)};
    if (const doc::Table* t = b->table()) {
      place_table(ctx_, pb_, *t, path, body_top, next_block_);
    } else if (const doc::Paragraph* p = b->para()) {
      const doc::Block* after = next_block_ + 1 < d_.body.size() ? d_.body[next_block_ + 1].get() : nullptr;
      place_paragraph(ctx_, pb_, *p, path, body_top, next_block_, after);
    }
  }

  // Without a join, a spare record's starts before the resumed one stay in front of this run's.
  void keep_spare_starts() {
    if (spare_record_ == nullptr || kept_starts_ == kNoPage) return;
    std::vector<PageStart> starts = std::move(spare_record_->starts);
    starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(kept_starts_), starts.end());
    starts.insert(starts.end(), std::make_move_iterator(record_->starts.begin()),
                  std::make_move_iterator(record_->starts.end()));
    record_->starts = std::move(starts);
  }

  // After the last block: endnotes, vertical alignment, and the notes still pending on pages of
  // their own.
  void finish_pages() {
    const std::size_t n = d_.body.size();
    const std::size_t last_block = n > 0 ? n - 1 : 0;
    if (pb_.pages.empty()) pb_.new_page(0, sections_.front()->marginTop);
    if (!web_) place_endnotes(ctx_, pb_, last_block);

    pb_.align_vertically();
    pb_.place_notes();
    for (std::size_t extra = 0; !pb_.pending_notes.empty() && extra < kMaxNotePages; ++extra) {
      pb_.new_page(last_block, pb_.column_top);
      pb_.place_notes();
    }
    pb_.pending_notes.clear();
  }

  // Headers and footers, or in web view each page's height from its content.
  void lay_out_margins() {
    if (web_) {
      for (PageLayout& page : pb_.pages) page.height = web_page_height(page);
    } else {
      lay_out_headers_footers(ctx_, pb_.pages, sections_);
    }
  }

  void close_record() {
    if (!record_) return;
    // Pages taken from the earlier run hold paragraphs this run never looked up; they count
    // as used, so that the cache is not emptied under them.
    if (old_ != nullptr) cache_.used = std::max(cache_.used, old_->paragraphs_used);
    record_->paragraphs_used = cache_.used;
  }

  DocumentLayout assemble() {
    DocumentLayout out;
    if (index_can_be_patched()) {
      patch_fragment_index(out);
    } else {
      index_every_fragment(out);
    }
    if (record_) {
      if (!joined_) record_->reshaped = std::move(pb_.reshaped);
      out.record = std::move(record_);
    }
    out.pages = std::move(pb_.pages);
    out.pages_reused = pages_reused_;
    out.nested_stories = static_cast<std::size_t>(ctx_.nest.total);
    out.layout_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
    return out;
  }

  // The stretch laid out again, as (page, item) bounds: from the resumed page start to the page
  // start where the earlier pages were taken again, or to the end.
  using ItemAt = std::pair<std::size_t, std::size_t>;
  ItemAt stretch_begin() const { return {resumed_at_.page, resumed_at_.items}; }
  ItemAt stretch_end() const { return joined_ ? ItemAt{seam_.new_page, seam_.items} : ItemAt{pb_.pages.size(), 0}; }

  // Whether the pages before and after the stretch stand where they stood, so that only the
  // stretch needs indexing again: not when blocks moved across the seam, nor when items
  // moved within a page of the stretch.
  bool index_can_be_patched() const {
    if (old_ == nullptr || (joined_ && (changes_.shift != 0 || seam_.new_page != seam_.old_page))) return false;
    const std::vector<std::size_t>& moved = joined_ ? record_->reshaped : pb_.reshaped;
    const auto first = std::lower_bound(moved.begin(), moved.end(), stretch_begin().first);
    return first == moved.end() || *first > stretch_end().first;
  }

  // Body paragraphs of the blocks laid out again lose their entries; notes and line numbers may
  // stand on either side of the stretch too, and lose only their fragments in it.
  FragmentIndex::iterator forget_stretch(FragmentIndex& fragments, FragmentIndex::iterator it) const {
    const doc::Path& p = it->first.path;
    if (it->first.story.is_body()) {
      const std::size_t end_block = joined_ ? seam_.old_block : kNoPage;
      const bool again = !p.empty() && p[0] >= resumed_at_.block && p[0] < end_block;
      return again ? fragments.erase(it) : std::next(it);
    }
    const ItemAt begin = stretch_begin();
    const ItemAt end = stretch_end();
    std::erase_if(it->second, [&](const ItemAt& at) { return at >= begin && at < end; });
    return it->second.empty() ? fragments.erase(it) : std::next(it);
  }

  // The earlier index less the stretch's entries, then the stretch indexed anew.
  void patch_fragment_index(DocumentLayout& out) {
    if (spare_ != nullptr) {
      out.fragments = std::move(spare_->fragments);
      forget_spare_stretch(out.fragments);
    } else {
      out.fragments = previous_->fragments;
      for (auto it = out.fragments.begin(); it != out.fragments.end();) it = forget_stretch(out.fragments, it);
    }
    const ItemAt begin = stretch_begin();
    const ItemAt end = stretch_end();
    std::vector<std::vector<ItemAt>*> other_stories;
    for (std::size_t pi = begin.first; pi <= end.first && pi < pb_.pages.size(); ++pi) {
      const auto& body = pb_.pages[pi].body;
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
  }

  // The entries to drop are those of the fragments the earlier run placed in the stretch,
  // found on its pages rather than by a walk over the whole index.
  void forget_spare_stretch(FragmentIndex& fragments) const {
    const auto forget_item = [&](const PageItem& item) {
      const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
      if (f == nullptr) return;
      const auto it = fragments.find(ParagraphRef{f->story, f->path});
      if (it != fragments.end()) forget_stretch(fragments, it);
    };
    const ItemAt begin = stretch_begin();
    const ItemAt old_end = joined_ ? ItemAt{seam_.old_page, seam_.items} : ItemAt{spare_->pages.size(), 0};
    for (std::size_t i = 0; i < resumed_tail_.size() && ItemAt{begin.first, begin.second + i} < old_end; ++i) {
      forget_item(resumed_tail_[i]);
    }
    for (std::size_t pi = begin.first + 1; pi <= old_end.first && pi < spare_->pages.size(); ++pi) {
      const auto& body = spare_->pages[pi].body;
      const std::size_t to = pi == old_end.first ? std::min(old_end.second, body.size()) : body.size();
      for (std::size_t ii = 0; ii < to; ++ii) forget_item(body[ii]);
    }
  }

  void index_every_fragment(DocumentLayout& out) const {
    std::size_t fragment_count = 0;
    for (const PageLayout& page : pb_.pages) {
      for (const PageItem& item : page.body) fragment_count += std::holds_alternative<PageItem::LineFragment>(item.value);
    }
    out.fragments.reserve(fragment_count);
    for (std::size_t pi = 0; pi < pb_.pages.size(); ++pi) {
      const auto& body = pb_.pages[pi].body;
      for (std::size_t ii = 0; ii < body.size(); ++ii) {
        if (const auto* f = std::get_if<PageItem::LineFragment>(&body[ii].value)) {
          out.fragments[ParagraphRef{f->story, f->path}].emplace_back(pi, ii);
        }
      }
    }
  }

  // What the run reads.
  const doc::Document& d_;
  LayoutCache& cache_;
  const LayoutOptions& options_;
  const DocumentLayout* previous_;
  DocumentLayout* spare_;
  const PageRelease release_;
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  const std::uint64_t key_;
  const bool web_;

  // The run's state.
  LayoutContext ctx_;
  bool note_refs_ = false;
  std::vector<doc::SectionEntry> entries_;
  doc::SectionProps last_props_;
  doc::SectionProps web_props_;
  std::vector<const doc::SectionProps*> sections_;
  std::shared_ptr<PaginationRecord> record_;
  PageBuilder pb_;

  // Resuming from and joining the earlier run.
  const PaginationRecord* old_ = nullptr;
  PaginationRecord* spare_record_ = nullptr;
  Changes changes_;
  std::size_t next_block_ = 0;
  std::size_t first_section_ = 0;
  std::size_t start_page_ = kNoPage;   // the page of the last recorded page start
  PageStart resumed_at_;               // where a resumed run began: block, page and items
  std::size_t kept_starts_ = kNoPage;  // with a spare record: the index of the resumed start in it
  std::vector<PageItem> resumed_tail_;  // with a spare layout: its items the resumed page lays out again
  std::size_t pages_reused_ = 0;
  bool joined_ = false;
  Seam seam_;

  // Letting pages go.
  std::size_t released_ = 0;   // the pages before it are let go
  std::size_t ahead_end_ = 0;  // the blocks before it are in the cache or behind
  bool stopped_ = false;
  // The stretch of the body laid out ahead on the workers.
  struct Stretch {
    std::size_t end = 0;
    AheadPlan planned;
    AheadLayouts made;
  };
  std::unique_ptr<LayoutContext> ahead_ctx_;
  doc::NumberingCounters ahead_counters_;  // where the next plan goes on from
  std::size_t planned_end_ = 0;            // the blocks before it are planned
  std::unique_ptr<Stretch> making_;
  // Isolated: a context bound to the work that first ran a stretch could end before this run,
  // and cancelling walks every context's parents.
  tbb::task_group_context stretches_context_{tbb::task_group_context::isolated};
  tbb::task_group stretches_{stretches_context_};
};

}  // namespace

DocumentLayout layout_document(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options) {
  return layout_document(d, cache, options, model_json_writers(), nullptr);
}

DocumentLayout layout_document(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options,
                               const ModelJsonWriters& writers) {
  return layout_document(d, cache, options, writers, nullptr);
}

DocumentLayout layout_document(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options,
                               const ModelJsonWriters& writers, const DocumentLayout* previous) {
  return DriverRun(d, cache, options, writers, previous, nullptr).run();
}

DocumentLayout layout_document(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options,
                               const ModelJsonWriters& writers, DocumentLayout&& previous) {
  return DriverRun(d, cache, options, writers, &previous, &previous).run();
}

DocumentLayout layout_positions(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options,
                                const ModelJsonWriters& writers, const std::function<bool(const ParagraphRef&)>& keep) {
  return DriverRun(d, cache, options, writers, nullptr, nullptr,
                   PageRelease{PageRelease::Kind::positions, 1, nullptr, &keep})
      .run();
}

DocumentLayout layout_positions_and_page(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options,
                                         const ModelJsonWriters& writers, std::size_t page) {
  const std::function<bool(const ParagraphRef&)> none = [](const ParagraphRef&) { return false; };
  return DriverRun(d, cache, options, writers, nullptr, nullptr,
                   PageRelease{PageRelease::Kind::positions, 1, nullptr, &none, page})
      .run();
}

bool worth_windows(const doc::Document& d) {
  // A layout takes about ten bytes a byte of text and a record of under a kilobyte; up to this
  // much, a run may as well keep them.
  constexpr std::uint64_t kRecord = 800;
  constexpr std::uint64_t kPerTextByte = 10;
  constexpr std::uint64_t kLittle = 24ull << 20;
  std::uint64_t total = 0;
  std::uint64_t largest = 0;
  const auto add = [&](const doc::Paragraph& p) {
    const std::uint64_t bytes = kRecord + kPerTextByte * p.text.size();
    total += bytes;
    largest = std::max(largest, bytes);
  };
  const auto walk = [&](const doc::Blocks& blocks) {
    for (const doc::BlockPtr& b : blocks) {
      if (b) doc::visit_paragraphs(*b, 0, add);
    }
  };
  walk(d.body);
  for (const auto& [id, part] : d.parts) walk(part.blocks);
  return total > kLittle && total - largest > kLittle;
}

bool layout_in_windows(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options,
                       const ModelJsonWriters& writers, std::size_t window, const PageWindowTaker& take) {
  DriverRun run(d, cache, options, writers, nullptr, nullptr,
                PageRelease{PageRelease::Kind::windows, std::max<std::size_t>(window, 1), &take});
  run.run();
  return !run.stopped();
}

}  // namespace layout
