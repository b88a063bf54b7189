// List queries of the command layer: which list the caret's paragraph belongs to.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/cmd/mod.h"

namespace engine::cmd::lists {

// The list instance (`num`) of the paragraph at the focus: its own numbering, else the one
// its style chain gives; none without a paragraph, without numbering, or for list 0.
std::optional<std::uint32_t> list_at_caret(const Session& s);

}  // namespace engine::cmd::lists
