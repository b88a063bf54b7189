/*
 * Compares the value exactly, case included, with two lists of names; whatever matches neither
 * falls through to Horizontal.
 */
#include "doc/table_ooxml.h"

namespace doc {

TextDirection text_direction_from_ooxml(std::string_view value) {
  if (value == "tbRl" || value == "rl" || value == "tbRlV" || value == "rlV" || value == "tbLrV")
    return TextDirection::Down;
  if (value == "btLr" || value == "lr") return TextDirection::Up;
  return TextDirection::Horizontal;
}

}  // namespace doc
