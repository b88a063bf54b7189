// The lists of a group of stories in the document's numbering: each list of the file (a
// list and the lists that continue it) is a list of the model's definitions, whose levels are
// those of its list style; an item labelled by another list style (its own override, an inner
// list's style) refers to an instance of the list's definition with that level's labels, so it
// still counts on in its list. The items are counted as the file counts them: each level on
// from its last item, deeper levels again from their start after an item above them, an item
// that states its number taking it. Owned by one read on its thread; items are given in the
// order the labelling pass meets them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <optional>
#include <unordered_map>
#include <vector>

#include "doc/numbering.h"
#include "doc/para_props.h"
#include "formats/list_definitions.h"
#include "formats/model.h"
#include "odt/read_styles.h"

namespace odt::read {

inline constexpr std::size_t kModelLevels = 9;

// The model's nine levels of a list style; the usual bullets for none.
std::vector<doc::Level> levels_of(const ListStyle* style);

class ListNumbering {
 public:
  using List = std::uint32_t;

  explicit ListNumbering(doc::Numbering& numbering) : definitions_(numbering), numbering_(numbering) {}

  // A new list labelled by `style` (null: bullets).
  List add(const ListStyle* style);
  // The list membership of an item of `list` at `level` (0 to 8), labelled by `own` (null: the
  // list's own style), counted; `stated` is the number the item states.
  doc::NumRef item(List list, std::uint8_t level, const ListStyle* own, std::optional<std::uint32_t> stated);
  // The levels of a list style (null: bullets), made once per style.
  const std::vector<doc::Level>& levels(const ListStyle* style);

  // The lists by their "xml:id", and the last list of each list style's name, which later
  // lists may go on from.
  std::map<std::string, List, std::less<>> by_xml_id;
  std::map<std::string, List, std::less<>> last_of_style;

 private:
  struct State {
    formats::model::ListDefinitions::List list = 0;
    const ListStyle* style = nullptr;
    formats::model::ListCount count;
  };
  // An instance of the definition behind `num_id` whose level has `own` for its labels.
  std::uint32_t labelled(std::uint32_t num_id, bool made_now, std::uint8_t level, const doc::Level& own);

  formats::model::ListDefinitions definitions_;
  doc::Numbering& numbering_;
  std::vector<State> lists_;
  std::unordered_map<const ListStyle*, std::vector<doc::Level>> levels_;
};

}  // namespace odt::read
