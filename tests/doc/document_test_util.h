// Small builders for documents, tables and positions in the document tests.
#pragma once

#include <cstdint>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"

namespace doc::test {

inline Paragraph text_para(std::string_view text) {
  return Paragraph::from_text(text, CharProps{});
}
inline BlockPtr pb(std::string_view text) { return share_block(text_para(text)); }

inline Blocks list_of(std::initializer_list<std::string_view> texts) {
  Blocks out;
  for (std::string_view t : texts) out.push_back(pb(t));
  return out;
}

// A table whose cells hold the given block lists, row by row.
inline Table table_of(std::vector<std::vector<Blocks>> rows) {
  const std::size_t cols = rows.empty() ? 1 : std::max<std::size_t>(1, rows.front().size());
  Table t = Table::create(rows.size(), cols, 400);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    t.rows[r].cells.resize(rows[r].size(), Cell::create());
    for (std::size_t c = 0; c < rows[r].size(); ++c) t.rows[r].cells[c].blocks = rows[r][c];
  }
  return t;
}

// A one-row table with one paragraph of text per cell.
inline Table row_table(std::initializer_list<std::string_view> cells) {
  std::vector<Blocks> row;
  for (std::string_view t : cells) row.push_back(list_of({t}));
  return table_of({row});
}

// A paragraph of `text` inside `levels` tables nested in one another (one cell each).
inline Block nested_tables(std::size_t levels, std::string_view text) {
  Block b = text_para(text);
  for (std::size_t i = 0; i < levels; ++i) {
    Blocks cell;
    cell.push_back(share_block(std::move(b)));
    b = table_of({{cell}});
  }
  return b;
}

inline Document doc_of(Blocks body) {
  Document d = Document::create();
  d.body = std::move(body);
  return d;
}

inline Pos at(Path path, std::uint64_t off, StoryRef story = StoryRef::body()) {
  return Pos{story, std::move(path), off};
}

// The texts of the top-level blocks, "<table>" for a table.
inline std::vector<std::string> texts(const Blocks& list) {
  std::vector<std::string> out;
  for (const BlockPtr& b : list) out.push_back(b->para() ? b->para()->text : "<table>");
  return out;
}

inline const Paragraph& para_of(const Document& d, Path path, StoryRef s = StoryRef::body()) {
  const Paragraph* p = d.para_at(s, path);
  if (!p) throw std::runtime_error("no paragraph at " + path_text(path));
  return *p;
}

inline InlineObject shape_with(std::optional<std::uint32_t> story) {
  InlineObject::Shape s;
  s.story = story;
  return InlineObject(s);
}

inline InlineObject group_with_shape(std::uint32_t story) {
  InlineObject::Group g;
  g.children.push_back(GroupChild{0, 0, shape_with(std::nullopt)});
  g.children.push_back(GroupChild{0, 0, shape_with(story)});
  return InlineObject(g);
}

inline InlineObject note_ref(std::uint32_t id) {
  InlineObject::NoteRef n;
  n.id = id;
  return InlineObject(n);
}

// Text with objects: each U+FFFC of `text` (written "|") gets the next object in order.
inline Paragraph para_objs(std::string_view text, std::vector<InlineObject> objects) {
  Paragraph p;
  std::size_t k = 0;
  for (char c : text) {
    if (c == '|') {
      (void)p.insert_object(p.text.size(), objects.at(k++), CharProps{});
    } else {
      (void)p.insert_text(p.text.size(), std::string(1, c), CharProps{});
    }
  }
  return p;
}

inline Blocks one(Block b) {
  Blocks out;
  out.push_back(share_block(std::move(b)));
  return out;
}

inline const std::string U_FFFC = "\xEF\xBF\xBC";

}  // namespace doc::test
