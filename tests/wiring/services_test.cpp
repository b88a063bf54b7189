// The program's services: the codec table, the layout engine and the registry, each filled.
#include <gtest/gtest.h>

#include "codecs/codecs.h"
#include "engine/io_codecs.h"
#include "engine/session.h"
#include "wiring/services.h"

namespace {

// The program's services: the table, the layout engine and the registry, each filled, and a
// session made with them lays documents out and runs the program's commands.
TEST(MakeServices, FillsEverySlot) {
  const engine::session::Services services = wiring::make_services();
  ASSERT_NE(services.codecs, nullptr);
  EXPECT_EQ(services.codecs->formats.size(), codecs::file_formats().size());
  ASSERT_NE(services.layout_engine, nullptr);
  ASSERT_NE(services.registry, nullptr);
  engine::session::Session s(doc::Document::from_text("a"), services);
  ASSERT_NE(s.layout(), nullptr);
  EXPECT_TRUE(s.execute("caret.end", base::Json::object()));
  EXPECT_EQ(s.selection.focus.off, 1u);
}

}  // namespace
