/*
 * Builds the full set of services on the first call of program_services and keeps that one value
 * for the rest of the run. The other functions copy it, replace a single member and return the
 * copy, so a change made for one test does not alter the members of the shared value. Whatever is
 * not replaced, such as the codec table beside a new registry, is still what the shared value
 * holds.
 */
#include "program_services.h"

#include <memory>
#include <utility>

#include "wiring/services.h"

namespace {

struct NoLayout final : engine::session::LayoutEngine {
  engine::session::SharedLayout lay_out(const doc::Document&, const engine::session::LayoutSettings&) override {
    return nullptr;
  }
  void clear_cache() override {}
};

}  // namespace

const engine::session::Services& program_services() {
  static const engine::session::Services services = wiring::make_services();
  return services;
}

engine::session::Services services_with(engine::session::SharedRegistry registry) {
  engine::session::Services services = program_services();
  services.registry = std::move(registry);
  return services;
}

engine::session::Services services_with(engine::session::CommandRegistry registry) {
  return services_with(std::make_shared<const engine::session::CommandRegistry>(std::move(registry)));
}

engine::session::Services services_with(engine::io::Codecs codecs) {
  engine::session::Services services = program_services();
  services.codecs = std::make_shared<const engine::io::Codecs>(std::move(codecs));
  return services;
}

engine::session::Services services_with(engine::session::LayoutEngineFactory layout_engine) {
  engine::session::Services services = program_services();
  services.layout_engine = layout_engine;
  return services;
}

// The argument is taken by value, so this can be applied on top of another services_with result.
engine::session::Services without_layout(engine::session::Services services) {
  services.layout_engine = [] -> std::unique_ptr<engine::session::LayoutEngine> { return std::make_unique<NoLayout>(); };
  return services;
}
