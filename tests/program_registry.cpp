// Linked into the test, benchmark and fuzz programs whose sessions run commands: as the
// programs do at start-up, it installs the program's command registry, here before main runs.
#include "commands/listing.h"

namespace {

[[maybe_unused]] const bool kRegistryInstalled = (engine::cmd::install_program_registry(), true);

}  // namespace
