// Plain text: the reader (one paragraph per line, decoded by base/text_decode.h as every text
// file is) and the counted labels of lists for writers that cannot ask the document (the
// program's plain-text writer is the engine's, engine::io::plain_text). Pure functions.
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

// One paragraph per line; never fails.
doc::Document read_text(std::span<const std::uint8_t> bytes);

}  // namespace formats::text
