/*
 * Checks how a command registry is built and searched. Small made-up spec lists go through
 * from_specs to test lookup by identifier and by shortcut; the registry from build_registry is
 * then checked for order and content, and two of its commands run through a Session. Lookups
 * return pointers into the registry's own `specs`, so the tests compare addresses and keep the
 * registry alive while they hold one.
 */
#include "engine/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/listing.h"
#include "engine/session.h"
#include "session_test_util.h"
#include "program_services.h"

namespace session_test {
namespace {

CommandSpec shortcut_spec(std::string id, std::string shortcut) {
  CommandSpec c = spec(std::move(id), false, reply_selection);
  c.shortcut = std::move(shortcut);
  return c;
}

TEST(Registry, IndexFindsTheLastSpecOfAnIdentifier) {
  std::vector<CommandSpec> specs{spec("a.one", false, reply_selection),
                                 spec("a.two", false, reply_selection),
                                 spec("a.one", true, reply_selection)};
  const CommandRegistry r = CommandRegistry::from_specs(std::move(specs));
  ASSERT_EQ(r.specs.size(), 3u);
  // The repeated "a.one" stays in the list, so there are three specs, but the identifier leads to
  // index 2 rather than 0. `edits` differs between the two, which shows that the later facts are
  // in force.
  const CommandSpec* found = r.find("a.one");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, &r.specs[2]);
  EXPECT_TRUE(found->edits);
  EXPECT_EQ(r.find("a.two"), &r.specs[1]);
  EXPECT_EQ(r.find("a.three"), nullptr);
  EXPECT_EQ(r.find(""), nullptr);
}

TEST(Registry, FindByShortcutComparesAlternativesWithoutAsciiCase) {
  const CommandRegistry r = CommandRegistry::from_specs({
      shortcut_spec("a.none", ""),
      shortcut_spec("a.bold", "Mod+B"),
      shortcut_spec("a.find", "Mod+F / F3"),
      shortcut_spec("a.boldAgain", "mod+b"),
  });
  struct Case {
    const char* key;
    const char* id;  // null: none
  };
  // The " / " splits a shortcut into alternatives: "F3" or "mod+f" finds a.find, the whole string
  // does not. An empty key finds nothing, although a.none has an empty shortcut. Where two specs
  // share a shortcut the first wins, a.bold before a.boldAgain, the reverse of the rule for
  // identifiers.
  const Case cases[] = {
      {"Mod+B", "a.bold"}, {"MOD+b", "a.bold"}, {"F3", "a.find"}, {"mod+f", "a.find"},
      {"Mod+F / F3", nullptr}, {"", nullptr}, {"Mod+Shift+B", nullptr}, {"F", nullptr},
  };
  for (const Case& c : cases) {
    const CommandSpec* got = r.find_by_shortcut(c.key);
    if (c.id == nullptr) {
      EXPECT_EQ(got, nullptr) << c.key;
    } else {
      ASSERT_NE(got, nullptr) << c.key;
      EXPECT_EQ(got->id, c.id);
    }
  }
}

TEST(Registry, BuildHoldsTheInlineSpecsInRegistryOrder) {
  const CommandRegistry r = commands::build_registry();
  std::vector<std::string> ids;
  for (const CommandSpec& c : r.specs) {
    if (c.id == "select.column" || c.id == "edit.pasteSpecial" || c.id == "list.define" ||
        c.id == "list.get" || c.id == "table.draw" || c.id == "table.eraser") {
      ids.push_back(c.id);
    }
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"select.column", "edit.pasteSpecial", "list.define",
                                           "list.get", "table.draw", "table.eraser"}));
  // Since a lookup gives the last spec of an identifier, this holds only while no identifier
  // occurs twice: the earlier of two would find the later one's address.
  for (const CommandSpec& c : r.specs) EXPECT_EQ(r.find(c.id), &c) << c.id;

  const CommandSpec* define = r.find("list.define");
  const CommandSpec* get = r.find("list.get");
  ASSERT_NE(define, nullptr);
  EXPECT_EQ(get, define + 1);

  const CommandSpec* column = r.find("select.column");
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->label, "Column Selection");
  EXPECT_EQ(column->group, "Editing \u203A Selection");
  EXPECT_EQ(column->shortcut, "Mod+Shift+F8");
  EXPECT_FALSE(column->edits);
  EXPECT_EQ(r.find_by_shortcut("mod+shift+f8"), column);

  const CommandSpec* paste = r.find("edit.pasteSpecial");
  ASSERT_NE(paste, nullptr);
  EXPECT_EQ(paste->group, "Home \u203A Clipboard \u203A Paste");
  EXPECT_EQ(paste->shortcut, "Mod+Alt+V");
  EXPECT_EQ(paste->params,
            R"({"as"?: "formatted"|"rtf"|"html"|"text", "text"?: string, "html"?: string, "rtf"?: string})");
  EXPECT_TRUE(paste->edits);
  EXPECT_TRUE(r.find("table.draw")->edits);
  EXPECT_TRUE(r.find("table.eraser")->edits);
  EXPECT_FALSE(get->edits);
  EXPECT_EQ(r.find("table.eraser")->group, "Table Layout \u203A Draw");
}

// The inline table-drawing specs run their handlers; a failing one leaves no trace.
TEST(Registry, InlineTableDrawingCommandsRunTheirHandlers) {
  Session s(doc_of({"abc"}), program_services());
  // An empty object lacks `page`, so both handlers fail. The status takes the error text, while
  // the revision stays at the 1 of a new session and no undo step remains.
  for (const char* id : {"table.draw", "table.eraser"}) {
    Reply r = s.execute(id, Json::object());
    ASSERT_FALSE(r) << id;
    EXPECT_EQ(r.error().fmt(), "bad parameters: `page` (number) is required");
  }
  EXPECT_TRUE(s.history.undo_stack.empty());
  EXPECT_EQ(s.revision, 1u);
  EXPECT_EQ(s.status, "bad parameters: `page` (number) is required");
}

}  // namespace
}  // namespace session_test
