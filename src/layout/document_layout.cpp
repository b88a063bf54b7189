#include "layout/document_layout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/walk.h"
#include "layout/block_flow.h"
#include "layout/body_flow.h"
#include "layout/engine_adapter.h"
#include "layout/headers_footers.h"
#include "layout/page_start.h"
#include "layout/tables_flow.h"

namespace layout {

namespace {

constexpr std::size_t kMaxNotePages = 10000;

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

NoteNumbers number_notes(const doc::Document& d, bool no_markup) {
  NoteNumbers numbers;
  NoteNumberVisitor visit(d, no_markup, numbers);
  for (const doc::BlockPtr& b : d.body) {
    if (!b) continue;
    doc::visit_paragraphs(*b, 0, [&](const doc::Paragraph& p) {
      for (std::size_t k = 0; k < p.objects.size(); ++k) visit(p, k);
    });
  }
  return numbers;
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

}  // namespace

DocumentLayout layout_document(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options) {
  return layout_document(d, cache, options, model_json_writers());
}

DocumentLayout layout_document(const doc::Document& d, LayoutCache& cache, const LayoutOptions& options,
                               const ModelJsonWriters& writers) {
  const auto started = std::chrono::steady_clock::now();
  begin_run(cache, layout_key(d, options, writers));

  auto numbers = std::make_shared<const NoteNumbers>(number_notes(d, options.no_markup));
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

  PageBuilder pb;
  pb.web = web;
  pb.section = sections.front();
  const std::size_t n = d.body.size();
  std::size_t next_block = 0;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const doc::SectionProps& P = *sections[s];
    pb.section = &P;
    pb.section_index = s;
    const float T = web ? P.marginTop : header_top(ctx, P, P.headers.default_);
    const float T1 = web ? P.marginTop : (P.titlePage ? header_top(ctx, P, P.headers.first) : T);
    if (P.lineNumbers && P.lineNumbers->restart == doc::LineNumberRestart::Section) pb.line_number = 0;

    if (s > 0 && web) {
      // Web and draft view run every section on in the one page.
    } else if (s > 0 && P.start == doc::SectionStart::Continuous && !pb.pages.empty()) {
      pb.columns = P.column_layout();
      pb.column = 0;
      pb.column_top = pb.y;
    } else {
      if (P.pageNumStart) pb.page_number = *P.pageNumStart == 0 ? 0 : *P.pageNumStart - 1;
      pb.new_page(next_block, T1);
      if (!web) {
        const bool odd = pb.page_number % 2 == 1;
        if ((P.start == doc::SectionStart::EvenPage && odd) || (P.start == doc::SectionStart::OddPage && !odd)) {
          pb.new_page(next_block, T);
        }
      }
    }

    const std::size_t last = entries.empty() ? n : std::min(entries[s].block + 1, n);
    for (; next_block < last; ++next_block) {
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

  if (web) {
    for (PageLayout& page : pb.pages) page.height = web_page_height(page);
  } else {
    lay_out_headers_footers(ctx, pb.pages, sections);
  }

  end_run(cache);

  DocumentLayout out;
  std::size_t fragment_count = 0;
  for (const PageLayout& page : pb.pages) {
    for (const PageItem& item : page.body) fragment_count += std::holds_alternative<PageItem::LineFragment>(item.value);
  }
  out.fragments.reserve(fragment_count);
  for (std::size_t pi = 0; pi < pb.pages.size(); ++pi) {
    const auto& body = pb.pages[pi].body;
    for (std::size_t ii = 0; ii < body.size(); ++ii) {
      if (const auto* f = std::get_if<PageItem::LineFragment>(&body[ii].value)) {
        out.fragments[ParagraphRef{f->story, f->path}].emplace_back(pi, ii);
      }
    }
  }
  out.pages = std::move(pb.pages);
  out.nested_stories = static_cast<std::size_t>(ctx.nest.total);
  out.layout_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return out;
}

}  // namespace layout
