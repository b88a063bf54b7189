/*
 * Puts the codec table and the command registry behind shared const pointers, so copies of the
 * services value share one of each instead of rebuilding them.
 */
#include "wiring/services.h"

#include <memory>

#include "codecs/codecs.h"
#include "commands/listing.h"
#include "engine/io_codecs.h"
#include "layout/engine_adapter.h"

namespace wiring {

engine::session::Services make_services() {
  return engine::session::Services{
      .codecs = std::make_shared<const engine::io::Codecs>(codecs::make_codecs()),
      .layout_engine = layout::make_layout_engine(),
      .registry = std::make_shared<const engine::session::CommandRegistry>(commands::build_registry()),
  };
}

}  // namespace wiring
