/*
 * Turns a text of "|"-separated lines into entries and measures how many of them the command
 * registry can back. The embedded text is parsed on first use and kept, and the one-argument
 * report passes that list to the general one. The report makes a single pass over the entries,
 * filling one tally per tab and an overall count, then converts the tallies to JSON. Tabs, and the
 * missing controls within them, keep the order in which the catalog first names them.
 */
#include "engine/catalog.h"

#include <cmath>
#include <cstdint>

namespace engine::catalog {

std::vector<CatalogEntry> parse_catalog(std::string_view text) {
  std::vector<CatalogEntry> out;
  std::size_t start = 0;
  // With "<=", a text ending in a line feed yields one last empty line, which has no "|" and is
  // skipped; a final line without a line feed is still read.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;

    const std::size_t a = line.find('|');
    // A failed search is passed down the chain, so one test of c covers all three separators.
    const std::size_t b = a == std::string_view::npos ? a : line.find('|', a + 1);
    const std::size_t c = b == std::string_view::npos ? b : line.find('|', b + 1);
    if (c == std::string_view::npos) continue;
    // A fourth "|" ends the id, and what follows is ignored: "T|G|L|x|y" gives the id "x".
    std::size_t d = line.find('|', c + 1);
    if (d == std::string_view::npos) d = line.size();
    out.push_back(CatalogEntry{std::string(line.substr(0, a)), std::string(line.substr(a + 1, b - a - 1)),
                               std::string(line.substr(b + 1, c - b - 1)),
                               std::string(line.substr(c + 1, d - c - 1))});
  }
  return out;
}

const std::vector<CatalogEntry>& entries() {
  static const std::vector<CatalogEntry> parsed = parse_catalog(kCatalogText);
  return parsed;
}

base::Json parity_report(const session::CommandRegistry& registry) { return parity_report(registry, entries()); }

base::Json parity_report(const session::CommandRegistry& registry, const std::vector<CatalogEntry>& catalog) {
  struct Tally {
    std::string tab;
    std::uint64_t live = 0;
    std::uint64_t total = 0;
    base::Json missing = base::Json::array();
  };
  std::vector<Tally> tallies;
  std::uint64_t live = 0;
  for (const CatalogEntry& e : catalog) {
    const auto found = registry.index.find(e.id);
    // An index entry counts only if its position lies inside specs.
    const bool is_live = found != registry.index.end() && found->second < registry.specs.size();
    Tally* tally = nullptr;
    for (Tally& t : tallies) {
      if (t.tab == e.tab) {
        tally = &t;
        break;
      }
    }
    // Adding a tally can move the others in memory, so the pointer is looked up afresh for each
    // entry.
    if (tally == nullptr) tally = &tallies.emplace_back(Tally{e.tab});
    ++tally->total;
    if (is_live) {
      ++tally->live;
      ++live;
    } else {
      tally->missing.push_back(e.group + " \u203A " + e.label + " (`" + e.id + "`)");
    }
  }
  const auto total = static_cast<std::uint64_t>(catalog.size());
  double percent = 0;
  // Rounds to one decimal: 1 live of 3 gives 333.3, rounded to 333, then 33.3. An empty catalog
  // reports 0 and avoids the division.
  if (total > 0) percent = std::round(static_cast<double>(live) * 1000.0 / static_cast<double>(total)) / 10.0;

  base::Json tabs = base::Json::array();
  for (Tally& t : tallies) {
    base::Json tab = base::Json::object();
    tab["tab"] = t.tab;
    tab["live"] = base::json_u64(t.live);
    tab["total"] = base::json_u64(t.total);
    tab["missing"] = std::move(t.missing);
    tabs.push_back(std::move(tab));
  }
  base::Json report = base::Json::object();
  report["live"] = base::json_u64(live);
  report["total"] = base::json_u64(total);
  report["percent"] = base::json_f64(percent);
  report["tabs"] = std::move(tabs);
  return report;
}

}  // namespace engine::catalog
