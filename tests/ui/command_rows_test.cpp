// The interface's command rows: each names a command the program has and does something.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "commands/listing.h"
#include "ui/shell/command_rows.h"

namespace {

// Checks rows against the command registry in one direction: a row must match at least one
// registered command, but a command without a row is no failure. For a row ending in a star, one
// command of its family is enough.
TEST(CommandRows, EveryRowNamesACommandOfTheProgramAndDoesSomething) {
  const engine::session::CommandRegistry registry = commands::build_registry();
  for (const ui::CommandRow& row : ui::command_listing()) {
    SCOPED_TRACE(std::string(row.id));
    EXPECT_TRUE(row.before != nullptr || row.after != nullptr || row.handler != nullptr || row.keeps_view ||
                row.keeps_picture_choice || row.writes_file);
    // The interface's own commands are no engine commands.
    const bool own = std::ranges::any_of(ui::command_listing(), [&](const ui::CommandRow& other) {
      // A row with a handler matches its own identifier and so is skipped, as is a row whose
      // identifier another handled row covers.
      return other.handler != nullptr && other.matches(row.id);
    });
    if (own) continue;
    const bool named = std::ranges::any_of(registry.specs, [&](const engine::session::CommandSpec& spec) {
      return row.matches(spec.id);
    });
    EXPECT_TRUE(named) << "no command of the registry is " << row.id;
  }
}

TEST(CommandRows, AStarMatchesEveryIdentifierThatBeginsWithTheRest) {
  // The dot belongs to the part that must match, so "view" alone fails. With "format.state*" the
  // star may stand for nothing, so "format.state" itself matches. Without a star the whole
  // identifier must be equal.
  const ui::CommandRow family{.id = "view.*"};
  const ui::CommandRow state{.id = "format.state*"};
  const ui::CommandRow exact{.id = "edit.find"};
  EXPECT_TRUE(family.matches("view.zoom"));
  EXPECT_FALSE(family.matches("view"));
  EXPECT_TRUE(state.matches("format.state"));
  EXPECT_TRUE(state.matches("format.stateOfThings"));
  EXPECT_TRUE(exact.matches("edit.find"));
  EXPECT_FALSE(exact.matches("edit.findNext"));
  EXPECT_FALSE(exact.matches("edit.fin"));
}

}  // namespace
