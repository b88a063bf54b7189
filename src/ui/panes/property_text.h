// Direct formatting described in words, as the Style Inspector pane and the markup balloons
// show it: "Bold", "Not Italic", "Size: 12 pt". Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace ui::panes {

// A number with at most two decimals: 12, 12.5, 0.33; not finite counts as 0.
std::string format_number(double value);

// The display text of one direct property, such as "Bold", "Not Italic", "Size: 12 pt".
std::string describe_property(std::string_view prop, const base::Json& value);

}  // namespace ui::panes

namespace ui::styles {

// One text per element of an array of {"prop", "value"} objects.
std::vector<std::string> describe_properties(const base::Json& direct);

}  // namespace ui::styles
