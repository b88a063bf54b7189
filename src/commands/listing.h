// The program's command registry: every family's table in registry order, the commands that
// joined the program last listed together by name near the end, and the column-selection and
// formatting-revision steps handed to the dispatcher.
//
// Each program builds it once at start-up into its services (wiring::make_services), which
// every session it makes is handed.
#pragma once

#include <vector>

#include "engine/registry.h"

namespace commands {

// The registry of the program. Builds a value and changes nothing else.
engine::session::CommandRegistry build_registry();
// The given specs in their order, with the program's steps around every handler: for tests
// and tools that change some of the program's commands.
engine::session::CommandRegistry registry_of(std::vector<engine::session::CommandSpec> specs);

}  // namespace commands
