// The place a command shows in its tooltip, in Search Commands and in the agent's command list
// is its registry row's group; the ribbon draws its control in the group the tab's table names.
// These tests keep the two the same.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// Every control of the ribbon tables that runs a command of the engine.
struct Control {
  std::string command;
  std::string place;  // "Tab › Group"
  bool repeat = false;
};

std::vector<Control> ribbon_commands() {
  std::vector<Control> out;
  for (std::string_view tab : kTabs) {
    for (const Item& item : ui::ribbon::tab_items(tab)) {
      // A drop-down runs no command itself: its menu does, and its key tip runs the one it names.
      const bool dropdown = item.kind == ItemKind::LargeDropdown || item.kind == ItemKind::SmallDropdown;
      if (item.kind == ItemKind::Body || dropdown || item.command.empty() || item.command.starts_with("ui.")) continue;
      out.push_back(
          Control{std::string(item.command), std::string(tab) + " › " + std::string(item.group), item.repeat});
    }
  }
  return out;
}

// A control stands at its command's place, unless the table marks it as a second control of a
// command that lives in another group of the ribbon.
TEST(RibbonPlaces, EveryControlsCommandIsRegisteredWithTheControlsPlace) {
  const CommandRegistry registry = commands::build_registry();
  std::set<std::string, std::less<>> groups;
  for (std::string_view tab : kTabs) {
    for (const ui::ribbon::GroupDef& group : ui::ribbon::tab_row(tab)) {
      groups.insert(std::string(tab) + " › " + std::string(group.caption));
    }
  }
  const std::vector<Control> controls = ribbon_commands();
  ASSERT_GT(controls.size(), 100u);
  for (const Control& c : controls) {
    const CommandSpec* spec = registry.find(c.command);
    if (kNotBuilt.contains(c.command)) {
      EXPECT_EQ(spec, nullptr) << c.command << " is built now: take it off the not-built list";
      continue;
    }
    ASSERT_NE(spec, nullptr) << c.place << ": " << c.command << " is not a command of the registry";
    if (c.repeat) {
      EXPECT_NE(spec->group, c.place) << c.command << " lives at " << c.place << ": it is no repeat there";
      EXPECT_TRUE(groups.contains(spec->group)) << c.command << " at " << spec->group;
      continue;
    }
    EXPECT_EQ(spec->group, c.place) << c.command;
  }
}

}  // namespace
