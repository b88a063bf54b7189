// What a program builds once at start-up and hands to every session it makes: its codec table
// (file formats, package checks, clipboard readers, the page renderer), its layout engine and
// its command registry. They come from modules above the engine, so the program's start-up
// builds the value (`wiring::make_services`) and passes it in; nothing is installed behind a
// caller's back.
// Every slot is required. A plain value of shared, immutable parts: copied freely, read from
// any thread.
#pragma once

#include <memory>

#include "engine/io_codecs.h"
#include "engine/registry.h"
#include "engine/session_layout.h"

namespace engine::session {

struct Services {
  std::shared_ptr<const io::Codecs> codecs;
  // Each session takes a fresh engine from it (its per-paragraph cache lives in the engine).
  LayoutEngineFactory layout_engine = nullptr;
  SharedRegistry registry;
};

}  // namespace engine::session
