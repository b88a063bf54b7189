// The command registry: every command spec in a fixed order, with an index by identifier, and
// the steps the dispatcher runs around every handler.
//
// The program's registry is built above the engine core, by the command families' listing
// (commands/listing.h), and handed to each session with the program's services. The registry
// is immutable once built and shared by reference counting, so it may be read from any
// thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "doc/document_fwd.h"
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

// Runs a command's handler in place of the plain call (the program's listing keeps the column
// selection valid this way), as the command's row says.
using HandlerRunner = Reply (*)(Session& s, const CommandSpec& spec, const CommandHandler& handler,
                                const base::Json& params);
// Told of every editing command that succeeded, with the document as it was before (the
// program's listing records tracked formatting changes this way).
using EditRecorder = void (*)(Session& s, const CommandSpec& spec, const doc::Document& before);

struct CommandRegistry {
  std::vector<CommandSpec> specs;  // registry order
  CommandIndex index;              // identifier -> position in specs
  HandlerRunner run_handler = nullptr;  // none: the handler is called as it is
  EditRecorder record_edit = nullptr;   // none: nothing is told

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
