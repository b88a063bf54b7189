/*
 * Maps list styles to nine-level definitions and hands each item a numbering reference, keeping a
 * count for every list beside it. item() asks the definitions for an instance, then swaps it
 * through labelled() where the item's own labels differ at that level. The definitions and
 * labelled() write to the same numbering, so a grown record count tells item() that an instance
 * has just been made. add() must come before item(), because the handle it returns is an index
 * into lists_.
 */
#include "odt/read_lists.h"

#include <algorithm>
#include <utility>

namespace odt::read {

std::vector<doc::Level> levels_of(const ListStyle* style) {
  if (style == nullptr) return doc::ListKind::of(doc::ListKind::Kind::Bullet).levels();
  std::vector<doc::Level> out;
  out.reserve(kModelLevels);
  for (std::size_t k = 0; k < kModelLevels; ++k) {
    if (const auto& level = style->levels[k]) {
      out.push_back(*level);
    } else {
      // A level the style leaves out shows no label.
      doc::Level none;
      none.format = doc::NumFormat::None;
      none.text.clear();
      none.indent = 0;
      none.hanging = 0;
      out.push_back(std::move(none));
    }
  }
  return out;
}

const std::vector<doc::Level>& ListNumbering::levels(const ListStyle* style) {
  if (const auto it = levels_.find(style); it != levels_.end()) return it->second;
  return levels_.emplace(style, levels_of(style)).first->second;
}

ListNumbering::List ListNumbering::add(const ListStyle* style) {
  State state;
  state.list = definitions_.add(levels(style));
  state.style = style;
  lists_.push_back(std::move(state));
  return static_cast<List>(lists_.size() - 1);
}

doc::NumRef ListNumbering::item(List list, std::uint8_t level, const ListStyle* own, std::optional<std::uint32_t> stated) {
  // A level past the last is held at it, so 12 becomes 8 and the lookups below stay inside the
  // nine levels.
  const auto k = static_cast<std::uint8_t>(std::min<std::size_t>(level, kModelLevels - 1));
  State& state = lists_[list];
  const ListStyle* labels = own ? own : state.style;
  // The map keeps its elements in place as it grows, so this reference outlives the second
  // levels() call below.
  const doc::Level& own_level = levels(labels)[k];
  // The file's count: a number the item states wins.
  const bool numbered = own_level.format != doc::NumFormat::Bullet && own_level.format != doc::NumFormat::None;
  std::uint32_t number = state.count.next(k, numbered ? own_level.start : 1);
  // A stated 0 is passed over and the running count stands.
  if (stated && *stated > 0) number = *stated;
  state.count.count(k, number);
  const std::optional<std::uint32_t> wanted = numbered && number > 0 ? std::optional(number) : std::nullopt;
  const std::size_t made_before = numbering_.nums.size();
  std::uint32_t num = definitions_.item(state.list, k, wanted);
  if (labels != state.style && own_level != levels(state.style)[k])
    num = labelled(num, numbering_.nums.size() > made_before, k, own_level);
  return doc::NumRef{num, k};
}

std::uint32_t ListNumbering::labelled(std::uint32_t num_id, bool made_now, std::uint8_t level, const doc::Level& own) {
  // The definitions make ids in ascending order.
  const auto by_id = [](const auto& record, std::uint32_t id) { return record.id < id; };
  const auto num = std::lower_bound(numbering_.nums.begin(), numbering_.nums.end(), num_id, by_id);
  if (num == numbering_.nums.end() || num->id != num_id) return num_id;
  const std::uint32_t abstract_id = num->abstractId;
  const auto abstract =
      std::lower_bound(numbering_.abstracts.begin(), numbering_.abstracts.end(), abstract_id, by_id);
  if (abstract == numbering_.abstracts.end() || abstract->id != abstract_id) return num_id;
  if (level >= abstract->levels.size() || own == abstract->levels[level]) return num_id;
  doc::Num labelled;
  labelled.abstractId = abstract_id;
  labelled.levelOverrides = {{level, own}};
  // The number the list's instance was made to start the item at goes with the item's own.
  if (made_now) labelled.startOverrides = std::exchange(num->startOverrides, {});
  // Neighbouring items with the same labels share one instance, provided neither it nor the new
  // one restarts the count.
  const doc::Num& last = numbering_.nums.back();
  if (labelled.startOverrides.empty() && last.abstractId == abstract_id && last.startOverrides.empty() &&
      last.levelOverrides == labelled.levelOverrides)
    return last.id;
  // One past the last id keeps the records sorted, which the binary searches above rely on.
  labelled.id = last.id + 1;
  numbering_.nums.push_back(std::move(labelled));
  return numbering_.nums.back().id;
}

}  // namespace odt::read
