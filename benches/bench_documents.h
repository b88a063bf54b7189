// The generated documents the layout benchmarks share: deterministic prose, numbered lists
// and tables, about one US Letter page per unit.
#pragma once

#include <cstdint>
#include <string>

#include "doc/block.h"
#include "doc/document.h"

namespace bench_documents {

// Deterministic prose from a small word list.
class Words {
 public:
  std::string sentence(std::size_t min_bytes) {
    static const char* const kWords[] = {
        "the",      "layout",  "engine",    "breaks",  "paragraphs", "into",     "lines",   "and",
        "pages",    "while",   "shaping",   "every",   "run",        "of",       "text",    "with",
        "fonts",    "found",   "through",   "family",  "resolution", "fallback", "tables",  "a",
        "document", "opens",   "quickly",   "editing", "one",        "word",     "headers", "only",
        "its",      "own",     "paragraph", "because", "the",        "cache",    "keeps",   "others"};
    constexpr std::size_t kCount = sizeof(kWords) / sizeof(kWords[0]);
    std::string text;
    while (text.size() < min_bytes) {
      seed_ ^= seed_ << 13;
      seed_ ^= seed_ >> 7;
      seed_ ^= seed_ << 17;
      if (!text.empty()) text += seed_ % 11 == 0 ? ", " : " ";
      text += kWords[seed_ % kCount];
    }
    return text + ".";
  }

 private:
  std::uint64_t seed_ = 0x9E3779B97F4A7C15ull;
};

inline doc::CharProps body_font() {
  doc::CharProps p;
  p.font = "DejaVu Sans";
  p.size = 11;
  return p;
}

// One "page" of content: prose, a numbered list of four items and, every third page, a
// table of six rows with a repeated header row. About one page of US Letter each.
inline doc::Document make_document(std::size_t pages) {
  Words words;
  doc::Document d = doc::Document::create();
  d.body.clear();
  const std::uint32_t list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  const doc::CharProps font = body_font();
  for (std::size_t page = 0; page < pages; ++page) {
    for (int k = 0; k < 4; ++k) d.body.push_back(doc::share_block(doc::Paragraph::from_text(words.sentence(560), font)));
    for (int k = 0; k < 4; ++k) {
      doc::Paragraph item = doc::Paragraph::from_text(words.sentence(60), font);
      item.props.numbering = doc::NumRef{list, 0};
      d.body.push_back(doc::share_block(std::move(item)));
    }
    if (page % 3 == 2) {
      doc::Table t = doc::Table::create(6, 3, 468);
      t.props.style.reset();
      t.rows[0].props.header = true;
      for (auto& row : t.rows) {
        for (auto& cell : row.cells) {
          cell.blocks.clear();
          cell.blocks.push_back(doc::share_block(doc::Paragraph::from_text(words.sentence(30), font)));
        }
      }
      d.body.push_back(doc::share_block(std::move(t)));
    }
  }
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("", font)));
  return d;
}

}  // namespace bench_documents
