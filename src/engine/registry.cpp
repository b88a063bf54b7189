/*
 * Builds a table of commands and looks them up by id or by shortcut. from_specs() stores the specs
 * with an index from id to position; find() goes through that index, while find_by_shortcut()
 * scans the specs in order and returns the first match.
 */
#include "engine/registry.h"

#include <cstddef>
#include <string>
#include <utility>

#include "base/ascii.h"

namespace engine::session {

CommandHandler not_built(std::string id) {
  return [id = std::move(id)](Session&, const base::Json&) -> Reply {
    return fail(CommandError::failed(id + ": not built yet"));
  };
}

CommandRegistry CommandRegistry::from_specs(std::vector<CommandSpec> specs) {
  CommandRegistry r;
  // Must run while specs still holds its elements, before the move.
  r.index = make_index(specs);
  r.specs = std::move(specs);
  return r;
}

CommandIndex CommandRegistry::make_index(const std::vector<CommandSpec>& specs) {
  CommandIndex index;
  index.reserve(specs.size());
  // A repeated id ends up at its last position.
  for (std::size_t i = 0; i < specs.size(); ++i) index.insert_or_assign(specs[i].id, i);
  return index;
}

const CommandSpec* CommandRegistry::find(std::string_view id) const {
  const auto it = index.find(id);
  if (it == index.end() || it->second >= specs.size()) return nullptr;
  return &specs[it->second];
}

const CommandSpec* CommandRegistry::find_by_shortcut(std::string_view key) const {
  constexpr std::string_view kSeparator = " / ";
  for (const CommandSpec& spec : specs) {
    std::string_view rest = spec.shortcut;
    while (!rest.empty()) {
      // "Ctrl+Y / F4" gives two alternatives; without a separator the whole rest is the last one.
      const std::size_t cut = rest.find(kSeparator);
      const std::string_view alt = rest.substr(0, cut);
      if (base::ascii_iequals(alt, key)) return &spec;
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + kSeparator.size());
    }
  }
  return nullptr;
}

}  // namespace engine::session
