// The interface's feature catalog and its parity report: how many catalog controls have a
// command in the registry behind them, per ribbon tab and in total, and which do not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/registry.h"

namespace engine::catalog {

// One catalog line.
struct CatalogEntry {
  std::string tab;
  std::string group;
  std::string label;
  std::string id;

  friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

// The catalog as embedded: 434 lines "tab|group|label|id", each ended by a line feed.
extern const std::string_view kCatalogText;

// The parsed lines of a catalog text; lines with fewer than three "|" are skipped.
std::vector<CatalogEntry> parse_catalog(std::string_view text);
// The embedded catalog, parsed once.
const std::vector<CatalogEntry>& entries();

// {"live", "percent", "tabs": [{"live", "missing", "tab", "total"}, ...], "total"} of the
// embedded catalog against the registry.
base::Json parity_report(const session::CommandRegistry& registry);
// The same for any list of entries.
base::Json parity_report(const session::CommandRegistry& registry, const std::vector<CatalogEntry>& catalog);

}  // namespace engine::catalog
