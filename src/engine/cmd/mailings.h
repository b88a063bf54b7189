// The mail-merge commands: the merge kind, the recipient list, merge fields, address block,
// greeting line and rules, previewing records, finishing the merge, envelopes and labels.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cmd/mod.h"

namespace engine::cmd::mailings {

// The 17 rows of the mailings table, in table order.
std::vector<CommandSpec> commands();

// "select recipients first" while the recipient list has no row.
std::optional<std::string> need_recipients(const Session& s);
// "select recipients first" while the recipient list has neither a column nor a row.
std::optional<std::string> need_recipient_list(const Session& s);

// The first column, in column order, that matches one of the field's aliases: the column name
// with its spaces and underscores removed equals the alias, ASCII letters compared without
// case. "First Name" and "first_name" match "FirstName". A copy of the name as written.
std::optional<std::string> match_field(std::span<const std::string> columns,
                                       std::span<const std::string_view> aliases);

// Trims Unicode white space from both ends of every text, in place.
void trim_fields(std::vector<std::string>& fields);

}  // namespace engine::cmd::mailings
