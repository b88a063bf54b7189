// A block of a story or a table cell: a paragraph or a table. Blocks live behind shared
// pointers in block lists (see "doc/blocks.h"); a copy of a table block shares the blocks of
// its cells.
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <variant>

#include "doc/blocks.h"
#include "doc/para.h"
#include "doc/table.h"

namespace doc {

struct Block {
  std::variant<Paragraph, Table> value;

  Block() = default;
  // These and the members below are defined in blocks.cpp, as the document's are (see
  // Document): inline, every file that includes this header would compile the copies of a
  // whole paragraph and table.
  Block(const Paragraph& p);  // NOLINT: implicit
  Block(Paragraph&& p);       // NOLINT: implicit
  Block(const Table& t);      // NOLINT: implicit
  Block(Table&& t);           // NOLINT: implicit
  ~Block();
  Block(const Block&);
  Block(Block&&) noexcept;
  Block& operator=(const Block&);
  Block& operator=(Block&&) noexcept;

  bool is_para() const { return value.index() == 0; }
  bool is_table() const { return value.index() == 1; }
  const Paragraph* para() const { return std::get_if<Paragraph>(&value); }
  Paragraph* para() { return std::get_if<Paragraph>(&value); }
  const Table* table() const { return std::get_if<Table>(&value); }
  Table* table() { return std::get_if<Table>(&value); }

  friend bool operator==(const Block&, const Block&) = default;
};

// Values of the JSON tag "kind", in the order of Block::value.
inline constexpr std::array<std::string_view, 2> kBlockKinds{"para", "table"};

}  // namespace doc
