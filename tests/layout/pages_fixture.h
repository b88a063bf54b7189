// A test fixture for commands that read the laid-out pages (caret motions, column selection,
// the table pen): its sessions are made with the program's services, whose layout engine lays
// their documents out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/session.h"
#include "program_services.h"

namespace layout_test {

class CommandsOnPages : public ::testing::Test {
 protected:
  // Runs the command and expects it to succeed; answers its reply (null on failure).
  static base::Json ok(engine::session::Session& s, std::string_view id, const base::Json& params) {
    engine::session::Reply r = s.execute(id, params);
    EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().fmt());
    return r ? *r : base::Json();
  }
  // The command's error text, or "<ok>" when it succeeds.
  static std::string error(engine::session::Session& s, std::string_view id, const base::Json& params) {
    engine::session::Reply r = s.execute(id, params);
    return r ? "<ok>" : r.error().fmt();
  }
};

}  // namespace layout_test
