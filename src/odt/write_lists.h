// Lists: each list instance of the document as a list style of its own (its nine levels'
// number formats, label texts, indents and label formatting), and the counting that keeps
// every item's number as the document shows it: the lists a paragraph interrupts go on in
// later text:list elements, and an item states its number where the package's own count
// would give another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doc/para.h"
#include "odt/write_context.h"

namespace odt::write {

// The list a paragraph is an item of and its level (0 to 8); none for a paragraph in no list.
struct ListItem {
  std::uint32_t num = 0;
  std::uint8_t level = 0;
};
std::optional<ListItem> list_item_of(WriteContext& ctx, const doc::Paragraph& paragraph,
                                     const doc::ParaProps* table_para);

// The attributes of the outer text:list of a run of the list's items: its style, its xml:id
// and, for a list the document interrupted, the list it goes on from.
std::string list_attributes(WriteContext& ctx, std::uint32_t num);

// Counts an item (as the document counts it) and answers the number it states, when the
// package would otherwise give it another.
std::optional<std::uint32_t> item_start_value(WriteContext& ctx, const ListItem& item);

// A named style of styles.xml: its name and its element.
using NamedStyle = std::pair<std::string, std::string>;

// The text:list-style of every list written, for styles.xml; the character styles their
// labels need that the document lacks are added to `label_styles`.
std::string list_styles_xml(const WriteContext& ctx, std::vector<NamedStyle>& label_styles);

}  // namespace odt::write
