// Small helpers of the interface's own widgets: the family list of font boxes. Interface
// thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui::widgets {

// The font families a font box offers: the catalogue's families with "Aptos" and "Aptos
// Display" added when missing, sorted by their Unicode lower case (byte order, ties in
// catalogue order), exact repeats removed. Built once into `cache` (each box keeps its own);
// a copy is returned.
std::vector<std::string> font_family_names(std::optional<std::vector<std::string>>& cache);

// The same list from given catalogue families.
std::vector<std::string> sorted_font_families(std::vector<std::string> families);

}  // namespace ui::widgets
