// The list definitions one conversion from the interchange model makes in a document's
// numbering. Lists whose levels are equal share one definition and are each an instance of it;
// where another list counted on the definition in between, an item's instance sets the
// definition's counters back to its own list's with start overrides (a new list starts afresh,
// a list that goes on later goes on from its own count). The labels are those a definition of
// each list's own would give, at the cost of a small instance per list.
//
// Owned by one conversion on its thread. The counters follow the labelling pass, which meets
// the items in the order they are added here (the document's).
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "doc/numbering.h"

namespace formats::model {

class ListDefinitions {
 public:
  using List = std::uint32_t;

  explicit ListDefinitions(doc::Numbering& numbering) : numbering_(numbering) {}

  // A new list with these levels (nine). A new definition costs the read's budget a block
  // per level ("too many list definitions" where that reaches its limit); once the budget is
  // spent the list shares one already made.
  List add(std::vector<doc::Level> levels);
  // The levels of the list's definition.
  const std::vector<doc::Level>& levels(List list) const;
  // Gives the list's later items these levels: the definition changes where only this list
  // has it, otherwise the list moves to a definition of them.
  void redefine(List list, std::vector<doc::Level> levels);
  // The num id an item of the list at `level` refers to, counted; `number` is the number the
  // item states, which it gets where the count would give another.
  std::uint32_t item(List list, std::uint8_t level, std::optional<std::uint32_t> number);
  // Forgets a list that no later item goes on; its record serves the next list added.
  void end(List list);

 private:
  struct Definition {
    std::size_t abstract = 0;  // index in the numbering's abstracts
    std::uint32_t owner = 0;   // the list that counted on it last, plus one; 0: none
    std::uint32_t users = 0;   // the lists that have it
    doc::LevelCounters counters{};  // as the labelling pass holds them
  };
  struct ListState {
    std::uint32_t definition = 0;
    std::uint32_t num_id = 0;          // 0 before the list's first item
    doc::LevelCounters own{};          // the list's counters while another owns its definition
  };

  std::uint32_t find_or_add(std::vector<doc::Level> levels);
  std::uint32_t add_definition(std::vector<doc::Level> levels);
  std::uint32_t add_num(const Definition& definition, std::vector<std::pair<std::uint8_t, std::uint32_t>> starts);
  void leave(List list);
  const std::vector<doc::Level>& levels_of(const Definition& definition) const;

  doc::Numbering& numbering_;
  std::vector<Definition> definitions_;
  std::unordered_multimap<std::size_t, std::uint32_t> by_levels_;  // a hash of the levels
  std::vector<ListState> lists_;
  std::vector<List> ended_;
};

}  // namespace formats::model
