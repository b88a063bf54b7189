// Listings and builders of the tools commands: saved versions, recorded macros and the lines
// of a signature block.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/para.h"
#include "engine/session_state.h"

namespace engine::cmd::tools {

using session::MacroStep;
using session::VersionEntry;

// {"index", "label", "date"} of a saved version; the index is what "restore" takes.
base::Json version_entry(std::size_t index, const VersionEntry& version);
// One entry per version in list order, oldest first.
base::Json version_entries(const std::deque<VersionEntry>& versions);

// {"command", "params"} of a recorded step, the parameters copied.
base::Json macro_step_entry(const MacroStep& step);
// One entry per step in recording order.
base::Json macro_step_entries(std::span<const MacroStep> steps);
// (name, its step entries) for every macro in name order.
std::vector<std::pair<std::string, base::Json>> macro_entries(
    const std::map<std::string, std::vector<MacroStep>>& macros);

// One paragraph per text, with default properties and the paragraph style "NoSpacing".
std::vector<doc::Paragraph> line_paragraphs(std::span<const std::string> texts);

}  // namespace engine::cmd::tools
