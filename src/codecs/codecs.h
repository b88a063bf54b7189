// The one start-up installation of the readers, writers and page services that the engine's
// open and save routing and its file commands reach through the codec table. Both programs
// call `install_engine_services` before their first session, so both handle the same formats.
#pragma once

#include "engine/io_codecs.h"

namespace codecs {

// The codec table with every reader, writer and page service built into the program.
engine::io::Codecs make_codecs();

// Installs `make_codecs()` (and the layout engine) once per process; later calls do nothing.
void install_engine_services();

}  // namespace codecs
