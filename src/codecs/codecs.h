// The codec table of the program: the readers, writers and page services of the modules
// above the engine, as the engine's open and save routing and its file commands reach them.
// Each program installs it once at start-up, beside the layout engine, before its first
// session:
//
//   engine::io::install_codecs(codecs::make_codecs());
//   engine::session::install_layout_engine(layout::make_layout_engine());
#pragma once

#include "engine/io_codecs.h"

namespace codecs {

// The table with every slot filled. Builds a value and changes nothing else.
engine::io::Codecs make_codecs();

}  // namespace codecs
