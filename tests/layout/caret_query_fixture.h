// A test fixture that installs the layout engine and the caret queries of laid-out pages for
// sessions, putting back the codecs table that was installed before.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/io_codecs.h"
#include "engine/session.h"
#include "layout/caret_queries.h"
#include "layout/engine_adapter.h"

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

  std::shared_ptr<const engine::io::Codecs> saved_;
};

}  // namespace layout_test
