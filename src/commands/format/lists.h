// List definitions as the command layer sees them: the caret's list, the effective levels of
// a list, the JSON level objects of "list.define" and "list.get", and those two commands.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/json.h"
#include "doc/numbering.h"
#include "commands/command_kit.h"

namespace commands::lists {

inline constexpr std::size_t kLevels = 9;
using Levels = std::array<doc::Level, kLevels>;

// The rows of "list.define" and "list.get", in table order.
std::vector<CommandSpec> commands();

// The list instance (`num`) of the paragraph at the focus: its own numbering, else the one
// its style chain gives; none without a paragraph, without numbering, or for list 0.
std::optional<std::uint32_t> list_at_caret(const Session& s);

// The base level `index` of a new list: "%{index+1}." in decimal, lower-letter and
// lower-roman by turns, indented 36 pt a level with an 18 pt hanging label.
doc::Level default_levels(std::size_t index);

// The level in force for list `num` at `index`: the list's override, else its definition's
// level, else the default level (also for an unknown list).
doc::Level effective_level(const doc::Numbering& numbering, std::uint32_t num, std::size_t index);

// The nine effective levels of list `num`; none when no list has that id.
std::optional<Levels> levels_of(const doc::Numbering& numbering, std::uint32_t num);

// Applies one level object of "list.define" to a base level; members of other types leave
// their fields as they are.
doc::Level apply_level_params(doc::Level level, std::size_t index, const base::Json& object);

// The levels with each object of the array at a level's index applied to that level.
Levels override_levels(Levels levels, const base::Json& array);

// The 15-key level object of "list.get".
base::Json level_json(const doc::Level& level);

// The paragraph tests of "list.define", on the paragraph's own properties only: its own
// numbering names one of the lists; its own style is one of the ids (byte for byte).
bool numbering_in_set(std::span<const std::uint32_t> nums, const doc::Paragraph& p);
bool style_in_set(std::span<const std::string> styles, const doc::Paragraph& p);

// Renews the change stamp of every paragraph of every story that passes the test.
CommandResult<void> touch_paragraphs_where(Session& s,
                                           const std::function<bool(const doc::Paragraph&)>& test);

// "list.define": a new list, or list "num" changed in place, from up to nine level objects;
// numbers the selection unless "apply" is false. Answers the selection reply with "num".
Reply define(Session& s, const base::Json& params);
// "list.get": {"num", "levels": [nine level objects]} of list "num" or of the caret's list.
Reply get(Session& s, const base::Json& params);

}  // namespace commands::lists
