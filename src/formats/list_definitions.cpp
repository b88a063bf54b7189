#include "formats/list_definitions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

#include "base/read_budget.h"

namespace formats::model {
namespace {

constexpr std::size_t kLevels = 9;
constexpr std::uint64_t kMaxNumber = std::numeric_limits<std::uint32_t>::max();
// Definitions looked at under one hash before another is made: the hash covers what the
// conversion sets in a level, so lists that differ only elsewhere do not share.
constexpr std::size_t kScanned = 8;
// What a new definition spends of the read's budget: a block a level, and its own message.
constexpr const char* kTooManyDefinitions = "too many list definitions";

using Starts = std::vector<std::pair<std::uint8_t, std::uint32_t>>;
using LevelDefs = std::array<const doc::Level*, kLevels>;

void mix(std::size_t& hash, std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); }

std::size_t hash_levels(const std::vector<doc::Level>& levels) {
  std::size_t hash = levels.size();
  for (const doc::Level& l : levels) {
    mix(hash, std::hash<std::string_view>{}(l.text));
    mix(hash, l.start);
    mix(hash, static_cast<std::size_t>(l.format) | static_cast<std::size_t>(l.suffix) << 8 |
                  static_cast<std::size_t>(l.align) << 16);
    mix(hash, std::bit_cast<std::uint32_t>(l.indent) ^ std::size_t{std::bit_cast<std::uint32_t>(l.hanging)} << 32);
    if (l.chr.font) mix(hash, std::hash<std::string_view>{}(*l.chr.font));
  }
  return hash;
}

LevelDefs defs_of(const std::vector<doc::Level>& levels) {
  LevelDefs defs{};
  for (std::size_t k = 0; k < kLevels && k < levels.size(); ++k) defs[k] = &levels[k];
  return defs;
}

// The number the next item at a level with these counters gets.
std::uint32_t next_number(const doc::LevelCounters& count, const doc::Level& level, std::size_t index) {
  return count[index] == 0 ? level.start : static_cast<std::uint32_t>(std::min(count[index], kMaxNumber));
}

// The start overrides that turn the counters `have` into `own` for an item at `index` that gets
// `number`; the deeper levels the item starts again are left as they are. None where a level
// would have to be set back to not started, which a start override cannot say.
std::optional<Starts> starts_between(const doc::LevelCounters& have, const doc::LevelCounters& own,
                                     const LevelDefs& defs, std::size_t index, std::uint32_t number) {
  Starts starts;
  for (std::size_t k = 0; k < kLevels; ++k) {
    const auto level = static_cast<std::uint8_t>(k);
    if (k == index) {
      if (next_number(have, *defs[k], k) != number) starts.emplace_back(level, number);
      continue;
    }
    if (k > index && doc::restarts_after(defs[k], index)) continue;
    if (have[k] == own[k]) continue;
    if (own[k] == 0) return std::nullopt;
    starts.emplace_back(level, static_cast<std::uint32_t>(std::min(own[k], kMaxNumber)));
  }
  return starts;
}

}  // namespace

const std::vector<doc::Level>& ListDefinitions::levels_of(const Definition& definition) const {
  return numbering_.abstracts[definition.abstract].levels;
}

const std::vector<doc::Level>& ListDefinitions::levels(List list) const {
  return levels_of(definitions_[lists_[list].definition]);
}

std::uint32_t ListDefinitions::add_definition(std::vector<doc::Level> levels) {
  // The numbering only gains definitions here, each with an id above every earlier one.
  const std::size_t hash = hash_levels(levels);
  doc::AbstractNum abstract;
  abstract.id = numbering_.abstracts.empty() ? 0 : numbering_.abstracts.back().id + 1;
  abstract.levels = std::move(levels);
  numbering_.abstracts.push_back(std::move(abstract));
  const auto index = static_cast<std::uint32_t>(definitions_.size());
  definitions_.push_back(Definition{numbering_.abstracts.size() - 1, 0, 1, {}});
  by_levels_.emplace(hash, index);
  return index;
}

std::uint32_t ListDefinitions::find_or_add(std::vector<doc::Level> levels) {
  const auto [first, last] = by_levels_.equal_range(hash_levels(levels));
  std::size_t scanned = 0;
  for (auto it = first; it != last && scanned < kScanned; ++it, ++scanned) {
    Definition& found = definitions_[it->second];
    if (levels_of(found) != levels) continue;
    ++found.users;
    return it->second;
  }
  // Past the budget the read fails: the list shares the first definition instead of another.
  const bool within = base::spend_blocks_as(levels.size(), kTooManyDefinitions);
  if (!within && !definitions_.empty()) {
    ++definitions_.front().users;
    return 0;
  }
  return add_definition(std::move(levels));
}

std::uint32_t ListDefinitions::add_num(const Definition& definition, Starts starts) {
  doc::Num num;
  num.id = numbering_.nums.empty() ? 1 : numbering_.nums.back().id + 1;
  num.abstractId = numbering_.abstracts[definition.abstract].id;
  num.startOverrides = std::move(starts);
  numbering_.nums.push_back(std::move(num));
  return numbering_.nums.back().id;
}

ListDefinitions::List ListDefinitions::add(std::vector<doc::Level> levels) {
  List list = 0;
  if (!ended_.empty()) {
    list = ended_.back();
    ended_.pop_back();
  } else {
    list = static_cast<List>(lists_.size());
    lists_.emplace_back();
  }
  const std::uint32_t definition = find_or_add(std::move(levels));
  lists_[list] = ListState{definition, 0, {}};
  return list;
}

void ListDefinitions::leave(List list) {
  ListState& state = lists_[list];
  Definition& definition = definitions_[state.definition];
  if (definition.owner == list + 1) {
    state.own = definition.counters;
    definition.owner = 0;
  }
}

void ListDefinitions::end(List list) {
  Definition& definition = definitions_[lists_[list].definition];
  if (definition.owner == list + 1) definition.owner = 0;
  ended_.push_back(list);
}

void ListDefinitions::redefine(List list, std::vector<doc::Level> levels) {
  const std::uint32_t at = lists_[list].definition;
  if (levels_of(definitions_[at]) == levels) return;
  if (definitions_[at].users == 1) {
    // Only this list ever had it: it changes, under its new hash.
    const auto [first, last] = by_levels_.equal_range(hash_levels(levels_of(definitions_[at])));
    for (auto it = first; it != last; ++it) {
      if (it->second != at) continue;
      by_levels_.erase(it);
      break;
    }
    by_levels_.emplace(hash_levels(levels), at);
    numbering_.abstracts[definitions_[at].abstract].levels = std::move(levels);
    return;
  }
  leave(list);
  const std::uint32_t definition = find_or_add(std::move(levels));
  lists_[list].definition = definition;
}

std::uint32_t ListDefinitions::item(List list, std::uint8_t level, std::optional<std::uint32_t> number) {
  const std::uint32_t self = list + 1;
  const std::size_t index = std::min<std::size_t>(level, kLevels - 1);
  ListState* state = &lists_[list];
  Definition* definition = &definitions_[state->definition];
  LevelDefs defs = defs_of(levels_of(*definition));
  // An item without a label counts nothing.
  if (!defs[index] || defs[index]->format == doc::NumFormat::None) {
    if (state->num_id == 0) state->num_id = add_num(*definition, {});
    return state->num_id;
  }
  const doc::LevelCounters own = definition->owner == self ? definition->counters : state->own;
  const std::uint32_t next = next_number(own, *defs[index], index);
  const std::uint32_t wanted = number.value_or(next);
  if (definition->owner == self && wanted == next) {
    doc::count_list_item(definition->counters, defs, index);
    return state->num_id;
  }
  std::optional<Starts> starts = starts_between(definition->counters, own, defs, index, wanted);
  if (!starts && !base::spend_blocks_as(defs.size(), kTooManyDefinitions)) {
    starts.emplace();  // the read fails: the labels no longer matter
  } else if (!starts) {
    // The list goes on in a definition of its own, whose counters start at nothing.
    std::vector<doc::Level> levels = levels_of(*definition);
    leave(list);
    const std::uint32_t made = add_definition(std::move(levels));
    state = &lists_[list];
    state->definition = made;
    definition = &definitions_[made];
    defs = defs_of(levels_of(*definition));
    starts = starts_between(definition->counters, own, defs, index, wanted);
  }
  if (definition->owner != 0 && definition->owner != self) lists_[definition->owner - 1].own = definition->counters;
  state->num_id = add_num(*definition, *starts);
  for (const auto& [k, start] : *starts) definition->counters[k] = start;
  doc::count_list_item(definition->counters, defs, index);
  definition->owner = self;
  return state->num_id;
}

}  // namespace formats::model
