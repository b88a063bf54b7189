// Character and paragraph properties as OpenDocument style properties: what each set field of
// a record states, unset fields left to the style it inherits from.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/char_props.h"
#include "doc/para_props.h"

namespace odt::write {

// The attributes of style:text-properties (each after a blank) for the set fields. `size` is
// the size of the text they apply to, which a raised or lowered position is a share of.
std::string text_attributes(const doc::CharProps& props, float size = 11);

// The attributes and child elements of style:paragraph-properties for the set fields. A tab
// list, when given, is written in place of the record's own (a style's resolved stops: the
// package's stops replace the inherited ones rather than adding to them).
struct ParagraphProperties {
  std::string attributes;
  std::string children;
  bool empty() const { return attributes.empty() && children.empty(); }
};
ParagraphProperties paragraph_properties(const doc::ParaProps& props,
                                         const std::optional<std::vector<doc::TabStop>>& tabs = std::nullopt);

// A style's content: its paragraph properties element and its text properties element, each
// when it states something.
std::string style_content(const ParagraphProperties& paragraph, std::string_view text);

// The tab stops element of a resolved list of stops (none when empty).
std::string tab_stops(std::span<const doc::TabStop> tabs);

}  // namespace odt::write
