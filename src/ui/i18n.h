// Interface texts: the lookup every shown text passes through and the filling of its
// "{name}" placeholders after lookup. Only English exists so far, so a lookup answers the
// text itself. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui::i18n {

// The text in the active interface language.
std::string tr(std::string_view text);

// `text` with every "{name}" of `values` replaced by its value; other braces stay.
std::string fill(std::string_view text, const std::vector<std::pair<std::string_view, std::string_view>>& values);

}  // namespace ui::i18n
