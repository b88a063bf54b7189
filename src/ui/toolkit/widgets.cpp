/*
 * Builds the list of family names for font boxes from the system font catalogue, once per caller's
 * cache.
 */
#include "ui/toolkit/widgets.h"

#include <algorithm>

#include "base/unicode_case.h"
#include "fonts/fontdb.h"

namespace ui::widgets {

std::vector<std::string> sorted_font_families(std::vector<std::string> families) {
  for (const char* always : {"Aptos", "Aptos Display"}) {
    if (std::find(families.begin(), families.end(), always) == families.end()) families.emplace_back(always);
  }
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(families.size());
  // The move is only a cast here; the name is emptied inside emplace_back, after its lowered key
  // has been computed.
  for (std::string& name : families) keyed.emplace_back(base::unicode_lowered(name), std::move(name));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  out.reserve(keyed.size());
  for (auto& [key, name] : keyed) {
    if (out.empty() || out.back() != name) out.push_back(std::move(name));
  }
  return out;
}

std::vector<std::string> font_family_names(std::optional<std::vector<std::string>>& cache) {
  // Fonts catalogued after the first call do not appear until the caller resets its cache.
  if (!cache) {
    fonts::fontdb::FontDb& db = fonts::fontdb::FontDb::global();
    db.catalogue_system_fonts();
    cache = sorted_font_families(db.family_names());
  }
  return *cache;
}

}  // namespace ui::widgets
