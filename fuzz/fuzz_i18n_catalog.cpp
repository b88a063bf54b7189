// Interface catalogs and language tags: any bytes parsed as a catalog, and the same bytes
// matched as a language tag.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/i18n/i18n.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ui::i18n::ParsedCatalog parsed = ui::i18n::parse_catalog(text);
  // Every accepted entry has a source and a translation with the same placeholders.
  for (const auto& [source, translation] : parsed.entries) {
    if (source.empty() || translation.empty()) __builtin_trap();
    if (ui::i18n::placeholder_names(source) != ui::i18n::placeholder_names(translation)) __builtin_trap();
  }
  for (const std::string& error : parsed.errors) {
    if (!error.starts_with("line ")) __builtin_trap();
  }
  (void)ui::i18n::match_language_tag(text);
  (void)ui::i18n::fill(text, {{"n", "{n}"}, {"", "x"}});
  (void)ui::i18n::tr_path(text);
  return 0;
}
