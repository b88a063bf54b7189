// Plain text: the writer (one line per paragraph and table row, list labels) and the reader
// (one paragraph per line, decoded by base/text_decode.h as every text file is). Pure
// functions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "doc/document.h"
#include "formats/model.h"

namespace formats::text {

// The label state of one list: a counter and a list kind per level 0 to 8. A zeroed state
// (every counter 0, every kind bullet) is fresh.
struct ListMarkerState {
  std::array<std::uint32_t, 9> counters{};
  std::array<model::ModelListKind, 9> kinds{};
};

// The label of the next list item ("•", "1.", "aa.", "iv.", ...), advancing the state.
std::string list_marker(ListMarkerState& state, model::ModelListKind kind, std::uint8_t level);

// The document's body as text: lines joined with CR LF, none after the last.
std::string write_text(const doc::Document& document);
// Appends one line per paragraph and per table row of the blocks.
void block_lines(const std::vector<model::ModelBlock>& blocks, std::vector<std::string>& lines,
                 ListMarkerState& state, std::size_t depth);
// One text per cell of the row, the cell's lines joined by spaces.
std::vector<std::string> cell_texts(const model::ModelRow& row, std::size_t depth);

// One paragraph per line; never fails.
doc::Document read_text(std::span<const std::uint8_t> bytes);

}  // namespace formats::text
