// The review commands: comments, change tracking and its display options, word count and
// proofing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "doc/para.h"
#include "engine/cmd/mod.h"

namespace engine::cmd::review {

// The 27 rows of the review table, in table order.
std::vector<CommandSpec> commands();

// A spelling or grammar issue of one paragraph: its byte range and word, with suggestions.
struct ProofingItem {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string word;
  std::vector<std::string> suggestions;
};

// The first issue, in list order, with start <= offset <= end; null when none.
const ProofingItem* item_at(std::span<const ProofingItem> items, std::size_t offset);

// The offsets, in the given order, whose object is a comment start or end of one of the ids.
std::vector<std::size_t> comment_marker_offsets(const doc::Paragraph& p, std::span<const std::size_t> offsets,
                                                std::span<const std::uint32_t> ids);

}  // namespace engine::cmd::review
