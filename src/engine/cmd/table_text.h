// The text of a table cell, as the table commands compare and report it.
#pragma once

#include <string>

#include "doc/table.h"

namespace engine::cmd::table {

// The plain texts of the cell's paragraphs in order, one line feed between neighbours; a
// nested table adds nothing, not even a line feed. No paragraphs: the empty text.
std::string cell_text(const doc::Cell& cell);

}  // namespace engine::cmd::table
