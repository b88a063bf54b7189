// The program's services as a test program builds them, once, the way each program does at
// start-up (wiring::make_services): the sessions of the tests are made with them, and a test
// that needs another codec table, layout engine or registry makes its own value from them.
#pragma once

#include "engine/session_services.h"

// The services every session of the test program is made with.
const engine::session::Services& program_services();

// The program's services with another command registry.
engine::session::Services services_with(engine::session::SharedRegistry registry);
engine::session::Services services_with(engine::session::CommandRegistry registry);
// The program's services with another codec table.
engine::session::Services services_with(engine::io::Codecs codecs);
// The program's services with another layout engine.
engine::session::Services services_with(engine::session::LayoutEngineFactory layout_engine);
// The services with a layout engine that lays nothing out, so the session has no layout: for
// the commands' answers when the pages are not there to read.
engine::session::Services without_layout(engine::session::Services services = program_services());
