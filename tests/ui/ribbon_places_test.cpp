// The place a command shows in its tooltip, in Search Commands and in the agent's command list
// is its registry row's group; the ribbon draws its control in the group the tab's table names.
// These tests keep the two the same.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "commands/listing.h"
#include "engine/registry.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_items.h"

namespace {

using engine::session::CommandRegistry;
using engine::session::CommandSpec;
using ui::ribbon::Item;
using ui::ribbon::ItemKind;

constexpr std::string_view kTabs[] = {"Home",         "Insert",       "Draw",           "Design",      "Layout",
                                      "References",   "Mailings",     "Review",         "View",        "Zotero",
                                      "Help",         "Table Design", "Table Layout",   "Picture Format",
                                      "Shape Format"};

// Controls the program draws without a command behind them yet: drawn, but inert.
const std::set<std::string, std::less<>> kNotBuilt = {
    "tools.dictate",   "insert.icon",    "insert.smartArt", "insert.chart",     "draw.lasso",
    "draw.inkToShape", "draw.inkToMath", "insert.canvas",   "draw.replay",      "review.translate",
    "review.blockAuthors", "view.arrangeAll"};

// Controls that repeat a command whose place is another group: (command, place of the repeat).
const std::set<std::pair<std::string, std::string>, std::less<>> kRepeats = {
    {"review.spelling", "Home › Editor"},
    {"review.newComment", "Insert › Comments"},
    {"insert.crossReference", "References › Captions"},
    {"table.draw", "Table Layout › Draw"},
    {"arrange.position", "Picture Format › Arrange"},
    {"arrange.wrap", "Picture Format › Arrange"},
    {"arrange.align", "Picture Format › Arrange"},
    {"arrange.position", "Shape Format › Arrange"},
    {"arrange.wrap", "Shape Format › Arrange"},
    {"arrange.align", "Shape Format › Arrange"},
};

// Every control of the ribbon tables that runs a command of the engine: (command, "Tab › Group").
std::vector<std::pair<std::string, std::string>> ribbon_commands() {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::string_view tab : kTabs) {
    for (const Item& item : ui::ribbon::tab_items(tab)) {
      // A drop-down runs no command itself: its menu does, and its key tip runs the one it names.
      const bool dropdown = item.kind == ItemKind::LargeDropdown || item.kind == ItemKind::SmallDropdown;
      if (item.kind == ItemKind::Body || dropdown || item.command.empty() || item.command.starts_with("ui.")) continue;
      out.emplace_back(std::string(item.command), std::string(tab) + " › " + std::string(item.group));
    }
  }
  return out;
}

TEST(RibbonPlaces, EveryControlsCommandIsRegisteredWithTheControlsPlace) {
  const CommandRegistry registry = commands::build_registry();
  const auto controls = ribbon_commands();
  ASSERT_GT(controls.size(), 100u);
  std::set<std::pair<std::string, std::string>, std::less<>> repeats_seen;
  for (const auto& [command, place] : controls) {
    const CommandSpec* spec = registry.find(command);
    if (kNotBuilt.contains(command)) {
      EXPECT_EQ(spec, nullptr) << command << " is built now: take it off the not-built list";
      continue;
    }
    ASSERT_NE(spec, nullptr) << place << ": " << command << " is not a command of the registry";
    if (kRepeats.contains(std::pair{command, place})) {
      repeats_seen.emplace(command, place);
      EXPECT_NE(spec->group, place) << command << " lives at " << place << ": take it off the repeats";
      continue;
    }
    EXPECT_EQ(spec->group, place) << command;
  }
  // Every listed repeat is still drawn where it says.
  EXPECT_EQ(repeats_seen, kRepeats);
}

TEST(RibbonPlaces, ARepeatedCommandsOwnPlaceIsARibbonGroup) {
  const CommandRegistry registry = commands::build_registry();
  std::set<std::string, std::less<>> groups;
  for (std::string_view tab : kTabs) {
    for (const ui::ribbon::GroupDef& group : ui::ribbon::tab_row(tab)) {
      groups.insert(std::string(tab) + " › " + std::string(group.caption));
    }
  }
  for (const auto& [command, place] : kRepeats) {
    const CommandSpec* spec = registry.find(command);
    ASSERT_NE(spec, nullptr) << command;
    EXPECT_TRUE(groups.contains(spec->group)) << command << " at " << spec->group;
  }
}

}  // namespace
