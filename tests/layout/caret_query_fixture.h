// A test fixture that installs the layout engine and the caret queries of laid-out pages for
// sessions, putting back the codecs table that was installed before.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/io_codecs.h"
#include "engine/session.h"
#include "layout/engine_adapter.h"
#include "layout/query/caret_queries.h"

namespace layout_test {

class WithCaretQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::io::codecs();
    engine::io::Codecs with_queries = *saved_;
    with_queries.caret = layout::caret_queries();
    engine::io::install_codecs(std::move(with_queries));
    engine::session::install_layout_engine(layout::make_layout_engine());
  }
  void TearDown() override {
    engine::session::install_layout_engine(nullptr);
    engine::io::install_codecs(*saved_);
  }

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

  std::shared_ptr<const engine::io::Codecs> saved_;
};

}  // namespace layout_test
