// Tables as readers build them, fitted to the model's limits without losing what they hold.
//
// A file may hold a table longer, wider or more deeply nested than the model keeps (at most
// Table::kMaxRows rows, Table::kMaxColumns grid columns, Table::kMaxNesting levels of tables).
// Readers build such tables whole and fit them here, which changes only their shape:
// - rows past the row limit continue in a following table with the same properties and grid
//   (the following one does not float);
// - the cells of a row that start at or past the last grid column join the row's last cell
//   before it: its tables and paragraphs with text move there, in order, as a merge moves them;
// - a table nested past the depth gives its cells' blocks instead, row by row, its own nested
//   tables again as their cells' blocks.
// Every change is noted for the read that made it (base::note_read_change) with the texts
// below, so that the one who opened the file can say so.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "doc/blocks.h"
#include "doc/document_fwd.h"
#include "doc/table.h"

namespace doc {

inline constexpr std::string_view kRowsContinuedNote = "a table of more than 32767 rows continues in a following table";
inline constexpr std::string_view kCellsJoinedNote =
    "cells past the 63rd column of a table row were joined to the row's last cell";

// "tables nested more than {levels} deep were read as the paragraphs of their cells", or for
// one level "tables inside table cells were read as the paragraphs of their cells".
std::string flattened_tables_note(std::size_t levels);

// Appends the blocks of the table's cells to `out`, row by row and cell by cell, each nested
// table again as its cells' blocks (at any depth). Notes nothing.
void append_table_content(const Table& table, Blocks& out);

// Fits every table of every story (the body and each part): a table in a block list at depth
// Table::kMaxNesting or more (a list of a story is at depth 0, a cell's list one deeper than
// its table's) gives its cells' blocks; the others keep at most the row and column limits, the
// rows past them continuing in following tables and the cells past them joined as above.
// Blocks that need no change stay shared; the others are made the document's own first.
void fit_tables(Document& document);

// The same for one block list at the given depth.
void fit_tables(Blocks& blocks, std::size_t depth);

}  // namespace doc
