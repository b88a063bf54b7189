/*
 * Builds the JSON listings of saved versions and recorded macros, and the paragraphs for a list of
 * text lines. The list builders call a single-entry builder per element and keep the input order;
 * none of them changes its input.
 */
#include "engine/cmd/tools.h"

#include "engine/json/doc_values.h"

namespace engine::cmd::tools {

base::Json version_entry(std::size_t index, const VersionEntry& version) {
  base::Json entry = base::Json::object();
  entry["index"] = index;
  entry["label"] = version.label;
  entry["date"] = version.time;
  return entry;
}

base::Json version_entries(const std::deque<VersionEntry>& versions) {
  base::Json out = base::Json::array();
  // The index is the position at listing time, so it goes stale once an entry is removed from the
  // front.
  for (std::size_t i = 0; i < versions.size(); ++i) out.push_back(version_entry(i, versions[i]));
  return out;
}

base::Json macro_step_entry(const MacroStep& step) {
  base::Json entry = base::Json::object();
  entry["command"] = step.command;
  entry["params"] = json::copy_value(step.params);
  return entry;
}

base::Json macro_step_entries(std::span<const MacroStep> steps) {
  base::Json out = base::Json::array();
  for (const MacroStep& step : steps) out.push_back(macro_step_entry(step));
  return out;
}

std::vector<std::pair<std::string, base::Json>> macro_entries(
    const std::map<std::string, std::vector<MacroStep>>& macros) {
  std::vector<std::pair<std::string, base::Json>> out;
  out.reserve(macros.size());
  // The map iterates in key order, and a vector of pairs preserves that order for the caller.
  for (const auto& [name, steps] : macros) out.emplace_back(name, macro_step_entries(steps));
  return out;
}

std::vector<doc::Paragraph> line_paragraphs(std::span<const std::string> texts) {
  std::vector<doc::Paragraph> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) {
    // An empty text still yields a paragraph, so output and input match one to one.
    doc::Paragraph p = doc::Paragraph::from_text(text, {});
    p.props.style = "NoSpacing";
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace engine::cmd::tools
