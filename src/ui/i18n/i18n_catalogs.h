// The compiled-in catalog texts of the interface languages (made by the build from data/i18n/).
#pragma once

#include <string_view>

namespace ui::i18n {

// The catalog of the table row `row` (1 to 9); empty for English and any other row.
std::string_view builtin_catalog(std::size_t row);

}  // namespace ui::i18n
