// Table values as word-processing packages name them.
#pragma once

#include <string_view>

#include "doc/table_props.h"

namespace doc {

// A w:textDirection value: "tbRl", "rl", "tbRlV", "rlV" and "tbLrV" run down; "btLr" and
// "lr" run up; anything else, the empty text included, is horizontal.
TextDirection text_direction_from_ooxml(std::string_view value);

}  // namespace doc
