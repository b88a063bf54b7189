/*
 * Checks the embedded catalog of controls, the parser of its lines, and the report that compares
 * the catalog with a command registry. registry_of builds a registry from the catalog's own
 * identifiers minus a chosen set, which makes the report's counts predictable, and tab picks one
 * tab's part of the report. Counts are of lines, not of distinct identifiers, since one identifier
 * may stand on several lines.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/json_text.h"
#include "engine/catalog.h"

namespace {

using engine::catalog::CatalogEntry;
using engine::session::CommandRegistry;
using engine::session::CommandSpec;

// The controls the full registry has no command for.
const std::set<std::string> kWithoutCommand = {
    "format.phonetic", "format.enclose",      "tools.dictate",      "insert.onlinePicture", "insert.icon",
    "insert.model3d",  "insert.smartArt",     "insert.chart",       "insert.screenshot",    "insert.canvas",
    "addins.get",      "insert.video",        "insert.inkEquation", "draw.lasso",           "draw.addPen",
    "draw.inkToShape", "draw.inkToMath",      "draw.replay",        "review.translate",     "review.blockAuthors",
    "view.arrangeAll", "view.sideBySide",     "view.syncScroll",    "view.switchWindows",   "shape.textDirection",
    "shape.alignText", "shape.link",          "tools.customizeRibbon", "tools.customizeKeyboard", "tools.templates"};

CommandRegistry registry_of(const std::vector<CatalogEntry>& catalog, const std::set<std::string>& leave_out) {
  std::vector<CommandSpec> specs;
  std::set<std::string> seen;
  for (const CatalogEntry& e : catalog) {
    // An identifier on several lines gets one spec, made at its first line. insert returns false
    // in second for a repeat.
    if (leave_out.contains(e.id) || !seen.insert(e.id).second) continue;
    CommandSpec spec;
    spec.id = e.id;
    specs.push_back(std::move(spec));
  }
  return CommandRegistry::from_specs(std::move(specs));
}

// The result refers into the report, so the report must outlive it.
const base::Json& tab(const base::Json& report, std::string_view name) {
  for (const base::Json& t : report["tabs"]) {
    if (t["tab"] == name) return t;
  }
  // The function returns a reference, so the fallback needs static storage. ADD_FAILURE marks the
  // test as failed but lets the caller go on.
  static const base::Json kNone;
  ADD_FAILURE() << "no tab " << name;
  return kNone;
}

TEST(Catalog, EmbeddedLinesTabsAndIdentifiers) {
  const auto& entries = engine::catalog::entries();
  ASSERT_EQ(entries.size(), 434u);
  EXPECT_TRUE(engine::catalog::kCatalogText.ends_with("\n"));
  std::vector<std::pair<std::string, int>> tabs;
  std::set<std::string> ids;
  for (const CatalogEntry& e : entries) {
    // A new count starts whenever the tab name changes, so a tab whose lines were split up would
    // appear twice and the comparison below would fail.
    if (tabs.empty() || tabs.back().first != e.tab) tabs.emplace_back(e.tab, 0);
    ++tabs.back().second;
    ids.insert(e.id);
    EXPECT_FALSE(e.label.empty()) << e.id;
  }
  const std::vector<std::pair<std::string, int>> want = {
      {"File", 20},           {"Quick Access", 4},   {"Home", 102},          {"Insert", 53},   {"Draw", 11},
      {"Design", 10},         {"Layout", 19},        {"References", 24},     {"Mailings", 17}, {"Review", 30},
      {"View", 29},           {"Table Design", 8},   {"Table Layout", 30},   {"Equation", 22},
      {"Picture Format", 14}, {"Shape Format", 6},   {"Header & Footer", 5}, {"Editing", 24},  {"Tools", 6}};
  EXPECT_EQ(tabs, want);  // each tab's lines are consecutive
  // With 434 lines, this means that 22 of them repeat an identifier seen earlier.
  EXPECT_EQ(ids.size(), 412u);
  EXPECT_EQ(entries.back(), (CatalogEntry{"Tools", "Templates", "Templates and Add-ins", "tools.templates"}));
}

TEST(Catalog, ParsingSkipsShortLinesAndEndsTheIdentifierAtABar) {
  // The fourth bar ends the identifier, so x.y|extra yields x.y. The line with two fields and the
  // blank line give no entry, and spaces around a field are kept.
  const auto parsed = engine::catalog::parse_catalog("A|g|l|x.y|extra\nbad|line\n\nB| g | l |z\n");
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0], (CatalogEntry{"A", "g", "l", "x.y"}));
  EXPECT_EQ(parsed[1], (CatalogEntry{"B", " g ", " l ", "z"}));
}

TEST(ParityReport, FullRegistryCountsEveryLine) {
  const auto& entries = engine::catalog::entries();
  const base::Json report = engine::catalog::parity_report(registry_of(entries, kWithoutCommand));
  // Leaving out 30 identifiers costs 32 lines, because a missing command counts against every line
  // that names it: 434 - 32 = 402.
  EXPECT_EQ(report["live"], 402u);
  EXPECT_EQ(report["total"], 434u);
  // 402 of 434 is 92.626 percent, kept to one decimal. Comparing the written text also pins how
  // the number is printed.
  EXPECT_EQ(base::to_compact(report["percent"]), "92.6");
  ASSERT_EQ(report["tabs"].size(), 19u);

  const base::Json& file = tab(report, "File");
  EXPECT_EQ(file["live"], 20u);
  EXPECT_EQ(file["total"], 20u);
  EXPECT_TRUE(file["missing"].empty());

  const base::Json& draw = tab(report, "Draw");
  EXPECT_EQ(draw["live"], 5u);
  EXPECT_EQ(draw["total"], 11u);
  // A missing control reads as group, label and identifier. The entries follow the catalog's
  // order, so the first and last can be checked by position.
  EXPECT_EQ(draw["missing"][0], "Tools \u203A Lasso Select (`draw.lasso`)");

  const base::Json& tools = tab(report, "Tools");
  EXPECT_EQ(tools["live"], 3u);
  EXPECT_EQ(tools["total"], 6u);
  EXPECT_EQ(tools["missing"].back(), "Templates \u203A Templates and Add-ins (`tools.templates`)");

  // insert.inkEquation is missing under both Insert and Equation; eleven structure lines count.
  EXPECT_EQ(tab(report, "Equation")["missing"], base::Json::array({"Tools \u203A Ink Equation (`insert.inkEquation`)"}));
  EXPECT_EQ(tab(report, "Equation")["total"], 22u);

  const std::string text = base::to_compact(report);
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(text.rfind("{\"live\":402,\"percent\":92.6,\"tabs\":[{\"live\":20,\"missing\":[],\"tab\":\"File\"", 0), 0u);
}

TEST(ParityReport, EmptyRegistryAndEmptyCatalog) {
  // Without a second argument the report uses the embedded catalog, so all 20 File lines come out
  // as missing.
  const base::Json none = engine::catalog::parity_report(CommandRegistry{});
  EXPECT_EQ(none["live"], 0u);
  EXPECT_EQ(tab(none, "File")["missing"].size(), 20u);
  EXPECT_EQ(base::to_compact(none["percent"]), "0.0");

  // With no lines the share would be 0 / 0; the report must give 0.0 for it.
  const base::Json empty = engine::catalog::parity_report(CommandRegistry{}, {});
  EXPECT_EQ(base::to_compact(empty), "{\"live\":0,\"percent\":0.0,\"tabs\":[],\"total\":0}");
}

}  // namespace
