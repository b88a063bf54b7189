// Running commands on a session from the tests: the reply of one that must succeed, or the
// error text of one that must fail.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/json.h"
#include "engine/session.h"

namespace session_run_test {

// "<ok>" when the command succeeds, else its error's text.
inline std::string run_error(engine::session::Session& s, std::string_view id, const base::Json& params) {
  auto r = s.execute(id, params);
  return r ? std::string("<ok>") : r.error().fmt();
}

// The command's reply; a failure of the test (and a null reply) when it fails.
inline base::Json run_ok(engine::session::Session& s, std::string_view id, const base::Json& params) {
  auto r = s.execute(id, params);
  EXPECT_TRUE(r) << id << ": " << (r ? "" : r.error().fmt());
  return r ? *r : base::Json();
}

}  // namespace session_run_test
