// The start-up of the test programs that drive whole programs (the desktop interface and
// program, the command-line program, the users of the codec table): like the programs
// themselves, they install the codec table, the layout engine and the command registry once,
// before any test runs.
#include <gtest/gtest.h>

#include "codecs/codecs.h"
#include "commands/listing.h"
#include "engine/io_codecs.h"
#include "engine/session_layout.h"
#include "layout/engine_adapter.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::io::install_codecs(codecs::make_codecs());
  engine::session::install_layout_engine(layout::make_layout_engine());
  engine::cmd::install_program_registry();
  return RUN_ALL_TESTS();
}
