// Helpers of the RTF tests: reading a text as RTF, and the texts and labels of a document's
// stories.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "rtf/rtf.h"

namespace rtf_test {

inline doc::Document read(std::string_view text) {
  auto document = rtf::read_rtf(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  EXPECT_TRUE(document) << text;
  return document ? std::move(*document) : doc::Document();
}

// The written document read again.
inline doc::Document round_trip(const doc::Document& document) { return read(rtf::write_rtf(document)); }

// The plain text of each paragraph of the blocks, cells' paragraphs in reading order.
inline void texts(const doc::Blocks& blocks, std::vector<std::string>& out) {
  for (const doc::BlockPtr& block : blocks) {
    if (const doc::Paragraph* p = block->para()) {
      out.push_back(p->plain_text());
    } else {
      for (const doc::Row& row : block->table()->rows)
        for (const doc::Cell& cell : row.cells) texts(cell.blocks, out);
    }
  }
}

inline std::vector<std::string> texts(const doc::Blocks& blocks) {
  std::vector<std::string> out;
  texts(blocks, out);
  return out;
}

// The body's paragraphs, each with its list label and a tab before its text when it has one.
inline std::vector<std::string> labelled(const doc::Document& d) {
  std::vector<std::string> out;
  doc::NumberingCounters counters;
  for (const doc::BlockPtr& block : d.body) {
    const doc::Paragraph* p = block->para();
    if (!p) continue;
    const auto numbering = d.styles.resolve_para(p->props).numbering;
    std::string line;
    if (numbering) {
      if (const auto label = d.numbering.level_label(counters, numbering->num, numbering->level)) line = label->first + "\t";
    }
    out.push_back(line + p->plain_text());
  }
  return out;
}

// The objects of the kind in the paragraph, in order.
template <class T>
std::vector<T> objects(const doc::Paragraph& p) {
  std::vector<T> out;
  for (const doc::InlineObject& o : p.objects)
    if (const T* t = o.get_if<T>()) out.push_back(*t);
  return out;
}

inline const doc::Paragraph& para(const doc::Document& d, std::size_t i) { return *d.body.at(i)->para(); }

}  // namespace rtf_test
