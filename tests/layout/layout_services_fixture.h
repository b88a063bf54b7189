// A test fixture that installs the layout engine and the layout services the object and ink
// commands read (object frames, page sizes, page anchors, a page's object frames), and puts
// back what was installed before.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/io_codecs.h"
#include "engine/session.h"
#include "layout/engine_adapter.h"
#include "layout/query/page_objects.h"

class WithLayoutServices : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::io::codecs();
    engine::io::Codecs with_frames = *saved_;
    with_frames.find_object = &layout::object_placement;
    with_frames.page_size = &layout::page_size;
    with_frames.page_anchor = &layout::page_anchor;
    with_frames.page_object_frames = &layout::page_object_frames;
    engine::io::install_codecs(std::move(with_frames));
    engine::session::install_layout_engine(layout::make_layout_engine());
  }
  void TearDown() override {
    engine::session::install_layout_engine(nullptr);
    engine::io::install_codecs(*saved_);
  }

 private:
  std::shared_ptr<const engine::io::Codecs> saved_;
};
