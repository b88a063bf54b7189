// The program's wiring: the one services value each program builds once at start-up and hands
// to every session it makes, joining the codec table, the layout engine and the command
// registry of the modules below:
//
//   const engine::session::Services services = wiring::make_services();
//   engine::session::Session session(std::move(document), services);
#pragma once

#include "engine/session_services.h"

namespace wiring {

// The program's services: codecs::make_codecs, the layout engine (layout::make_layout_engine)
// and the command registry (commands::build_registry). Builds a value and changes nothing else.
engine::session::Services make_services();

}  // namespace wiring
