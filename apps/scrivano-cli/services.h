// Connects the engine to the modules above it: the readers, writers and page services that
// the open and save routing and the file commands reach through the engine's codec table.
#pragma once

namespace cli {

// Installs the codecs (and the layout engine, where there is one) once per process.
void install_engine_services();

}  // namespace cli
