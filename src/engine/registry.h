// The command registry: every command spec in a fixed order, with an index by identifier.
//
// `build` joins the command tables of the families in registry order (each table is a function
// of its family returning its rows); the commands that joined the program last are listed
// together by name, near the end. The registry is immutable once built and shared
// by reference counting, so it may be read from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/command.h"

namespace engine::session {

// Transparent hashing, so lookups by string_view allocate nothing.
struct IdHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>{}(s);
  }
};

using CommandIndex = std::unordered_map<std::string, std::size_t, IdHash, std::equal_to<>>;

struct CommandRegistry {
  std::vector<CommandSpec> specs;  // registry order
  CommandIndex index;              // identifier -> position in specs

  // The registry of the program: every command table in registry order.
  static CommandRegistry build();
  // A registry of the given specs in their order (tests, tools).
  static CommandRegistry from_specs(std::vector<CommandSpec> specs);
  // Identifier -> position; a repeated identifier maps to its last spec.
  static CommandIndex make_index(const std::vector<CommandSpec>& specs);

  const CommandSpec* find(std::string_view id) const;
  // The first spec, in registry order, one of whose shortcut alternatives (split at " / ")
  // equals the key text with ASCII letters compared without case; none for no match.
  const CommandSpec* find_by_shortcut(std::string_view key) const;
};

using SharedRegistry = std::shared_ptr<const CommandRegistry>;

// The handler of a command whose implementation is not written yet: it fails with
// "{id}: not built yet".
CommandHandler not_built(std::string id);

}  // namespace engine::session
