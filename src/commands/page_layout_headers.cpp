// Header and footer commands of the Header & Footer tab: moving between the header and footer
// stories, linking a section's headers to the previous section's, and their distances.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "doc/document.h"
#include "doc/section.h"
#include "commands/page_layout.h"

namespace commands::page_layout {

namespace {

constexpr float kMaxHeaderDistance = 300;

// The first index of the caret's path, taken as a body block index; 0 for an empty path.
std::size_t caret_section_block(const Session& s) {
  const doc::Path& path = s.selection.focus.path;
  return path.empty() ? 0 : static_cast<std::size_t>(path.front());
}

// The header or footer part ids of every section, default, first and even, each once.
std::vector<std::uint32_t> header_footer_cycle(const doc::Document& d) {
  std::vector<std::uint32_t> out;
  const auto add = [&out](const std::optional<std::uint32_t>& id) {
    if (id && std::find(out.begin(), out.end(), *id) == out.end()) out.push_back(*id);
  };
  for (const doc::SectionEntry& section : d.sections()) {
    for (const doc::HeaderSet* set : {&section.props.headers, &section.props.footers}) {
      add(set->default_);
      add(set->first);
      add(set->even);
    }
  }
  return out;
}

}  // namespace

Reply cycle_header_footer(Session& s, int direction) {
  const doc::StoryRef story = s.selection.focus.story;
  if (story.is_body()) return fail(CommandError::unavailable("edit a header or footer first"));
  const std::vector<std::uint32_t> cycle = header_footer_cycle(s.doc);
  doc::StoryRef target = story;
  if (!cycle.empty()) {
    const auto found = std::find(cycle.begin(), cycle.end(), *story.part);
    const auto n = static_cast<std::ptrdiff_t>(cycle.size());
    const std::ptrdiff_t current = found == cycle.end() ? 0 : found - cycle.begin();
    const std::ptrdiff_t next = ((current + direction) % n + n) % n;
    target = doc::StoryRef::of_part(cycle[static_cast<std::size_t>(next)]);
  }
  s.selection = Selection::caret(s.doc.story_start(target));
  return selection_reply(s);
}

Reply next_header_footer(Session& s, const base::Json&) { return cycle_header_footer(s, +1); }
Reply previous_header_footer(Session& s, const base::Json&) { return cycle_header_footer(s, -1); }

Reply link_to_previous(Session& s, const base::Json& params) {
  const bool footer = optional_bool(params, "footer") == true;
  doc::SectionProps& section = s.doc.section_props_mut(caret_section_block(s));
  (footer ? section.footers : section.headers) = doc::HeaderSet{};
  return base::Json{{"linked", true}};
}

Reply header_footer_position(Session& s, const base::Json& params) {
  doc::SectionProps& section = s.doc.section_props_mut(caret_section_block(s));
  if (const std::optional<double> header = optional_number(params, "header")) {
    section.header = static_cast<float>(std::clamp<double>(*header, 0, kMaxHeaderDistance));
  }
  if (const std::optional<double> footer = optional_number(params, "footer")) {
    section.footer = static_cast<float>(std::clamp<double>(*footer, 0, kMaxHeaderDistance));
  }
  return base::Json{{"footer", base::json_f32(section.footer)}, {"header", base::json_f32(section.header)}};
}

}  // namespace commands::page_layout
