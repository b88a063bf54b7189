// The desktop program's own commands: the listing's rows against their golden file, and each
// listed command answered by the interface (a row with a handler, or a channel method).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/interface_commands.h"
#include "program_services.h"
#include "ui/control/control.h"
#include "ui/shell/app.h"
#include "ui/shell/command_rows.h"

namespace {

namespace ic = engine::interface_commands;

TEST(InterfaceCommands, ListedAsTheGoldenFileSaysAndEachAnsweredByTheInterface) {
  std::ifstream golden(std::string(HALCYON_TEST_DATA) + "/interface_commands.tsv", std::ios::binary);
  ASSERT_TRUE(golden.good());
  std::vector<std::string> expected;
  for (std::string line; std::getline(golden, line);) {
    if (!line.empty() && !line.starts_with("#")) expected.push_back(line);
  }
  std::vector<std::string> listed;
  for (const ic::InterfaceCommand& command : ic::listing()) {
    listed.push_back(std::string(command.id) + "\t" + std::string(command.label) + "\t" +
                     std::string(command.place) + "\t" + std::string(command.params));
  }
  EXPECT_EQ(listed, expected);

  ui::App app(engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{});
  std::set<std::string_view> ids;
  for (const ic::InterfaceCommand& command : ic::listing()) {
    SCOPED_TRACE(std::string(command.id));
    EXPECT_TRUE(ids.insert(command.id).second) << "listed twice";
    EXPECT_EQ(app.session.registry().find(command.id), nullptr) << "a command of the registry";
    // A channel method, or a command whose row has a handler that may run now.
    EXPECT_NE(ui::control::is_method(command.id), app.is_command_enabled(command.id));
  }
  // And every interface command with a row of its own is listed.
  for (const ui::CommandRow& row : ui::command_listing()) {
    if (row.handler == nullptr || row.id.ends_with('*')) continue;
    EXPECT_TRUE(ids.contains(row.id)) << row.id;
  }
}

}  // namespace
