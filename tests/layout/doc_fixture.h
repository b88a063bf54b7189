// Small documents for the pagination and table tests: a plain style sheet, 10-point DejaVu
// Sans text, US Letter pages with one-inch margins unless a test changes them, and a run of
// the document layout with a fresh cache.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "layout/document_layout.h"
#include "layout/result.h"
#include "layout_fixture.h"

namespace doc_test {

inline doc::Document document() {
  doc::Document d = layout_test::plain_document();
  d.styles.defaultChr = layout_test::font();
  return d;
}

inline doc::Paragraph text(const std::string& s, float size = 10) {
  return doc::Paragraph::from_text(s, layout_test::font(layout_test::kSans, size));
}

// A paragraph of `lines` lines: words separated by line breaks.
inline doc::Paragraph lines(int count, float size = 10) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    if (i > 0) s += '\n';
    s += "line" + std::to_string(i + 1);
  }
  return text(s, size);
}

inline void add(doc::Document& d, doc::Paragraph p) { d.body.push_back(doc::share_block(std::move(p))); }
inline void add(doc::Document& d, doc::Table t) { d.body.push_back(doc::share_block(std::move(t))); }

// A part with the paragraphs, under a new id.
inline std::uint32_t add_part(doc::Document& d, doc::PartKind kind, std::vector<doc::Paragraph> paras) {
  doc::Blocks blocks;
  for (auto& p : paras) blocks.push_back(doc::share_block(std::move(p)));
  return *d.add_part(kind, std::move(blocks));
}

inline layout::DocumentLayout lay_out(const doc::Document& d, layout::LayoutOptions options = {}) {
  layout::LayoutCache cache;
  return layout::layout_document(d, cache, options);
}

// A table of empty cells (one empty paragraph each) over the grid.
inline doc::Table table(std::size_t rows, std::vector<float> grid) {
  doc::Table t;
  t.grid = std::move(grid);
  for (std::size_t r = 0; r < rows; ++r) {
    doc::Row row;
    for (std::size_t c = 0; c < t.grid.size(); ++c) {
      doc::Cell cell;
      cell.blocks.push_back(doc::share_block(text("")));
      row.cells.push_back(std::move(cell));
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

inline void set_text(doc::Cell& cell, const doc::Paragraph& p) {
  cell.blocks.clear();
  cell.blocks.push_back(doc::share_block(p));
}

// A layout context over a document for calling the pieces of a run directly.
struct LayoutRun {
  explicit LayoutRun(const doc::Document& d, layout::LayoutOptions o = {}) : ctx(d, cache, o) {}
  layout::LayoutCache cache;
  layout::LayoutContext ctx;
};

// The height of one line of text at the size.
inline float line_height(float size = 10) {
  auto d = document();
  add(d, text("x", size));
  layout::LayoutCache cache;
  const auto l = layout::layout_document(d, cache, {});
  const auto it = l.fragments.find(layout::ParagraphRef{doc::StoryRef::body(), doc::Path{0}});
  const auto& f = std::get<layout::PageItem::LineFragment>(l.pages[it->second[0].first].body[it->second[0].second].value);
  return f.paragraph->lines[0].height;
}

// The number of lines of the height that fit in a text area of the height.
inline int lines_in(float area, float lh) { return static_cast<int>((area + 0.005f) / lh); }

// The body fragments of the paragraph at body index `block`, as (page index, fragment).
inline std::vector<std::pair<std::size_t, const layout::PageItem::LineFragment*>> fragments(
    const layout::DocumentLayout& l, std::uint32_t block) {
  std::vector<std::pair<std::size_t, const layout::PageItem::LineFragment*>> out;
  const auto it = l.fragments.find(layout::ParagraphRef{doc::StoryRef::body(), doc::Path{block}});
  if (it == l.fragments.end()) return out;
  for (const auto& [page, item] : it->second) {
    out.emplace_back(page, &std::get<layout::PageItem::LineFragment>(l.pages[page].body[item].value));
  }
  return out;
}

// Items of one kind in a list.
template <class T>
std::vector<const T*> items_of(const std::vector<layout::PageItem>& items) {
  std::vector<const T*> out;
  for (const auto& item : items) {
    if (const auto* v = std::get_if<T>(&item.value)) out.push_back(v);
  }
  return out;
}

// The page-space top of line `line` of a fragment.
inline float line_top(const layout::PageItem::LineFragment& f, std::size_t line) {
  const auto& ls = f.paragraph->lines;
  return f.y + ls[line].top - ls[f.first_line].top;
}

// The bottom of a fragment's last line on its page.
inline float fragment_bottom(const layout::PageItem::LineFragment& f) {
  const auto& ls = f.paragraph->lines;
  return f.y + ls[f.end_line - 1].top + ls[f.end_line - 1].height - ls[f.first_line].top;
}

}  // namespace doc_test
