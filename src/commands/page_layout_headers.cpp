// Header and footer commands of the Header & Footer tab: moving between every section's headers
// and footers, linking a section's headers to the previous section's (or giving it its own
// copies again), and their distances.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "doc/document.h"
#include "doc/section.h"
#include "commands/page_layout.h"
#include "commands/command_kit_headers.h"

namespace commands::page_layout {

namespace {

constexpr float kMaxHeaderDistance = 300;

// The body block index of the caret's section, for changing it.
std::size_t caret_section_block(const Session& s) {
  // caret_section counts sections, while section_props_mut wants a body block, so the number is
  // translated here. It is capped at the last section, and a document without sections gives block
  // 0.
  const std::vector<doc::SectionEntry>& sections = s.sections();
  if (sections.empty()) return 0;
  return sections[std::min(caret_section(s), sections.size() - 1)].block;
}

}  // namespace

// Finds the edited place in the walk, steps by `direction` and enters the part shown there, which
// is created first if the place has none.
Reply cycle_header_footer(Session& s, int direction) {
  const doc::StoryRef story = s.selection.focus.story;
  if (story.is_body()) return fail(CommandError::unavailable("edit a header or footer first"));
  const std::optional<header_footer::Place> edited = header_footer::edited_place(s);
  const std::vector<header_footer::Place> places = header_footer::walk_places(s, edited.has_value());
  if (places.empty()) {
    s.selection = Selection::caret(s.doc.story_start(story));
    return selection_reply(s);
  }
  const auto found = edited ? std::find(places.begin(), places.end(), *edited) : places.end();
  const auto n = static_cast<std::ptrdiff_t>(places.size());
  // An edited story that is not in the walk counts as standing at the first place, so "next" goes
  // to the second and "previous" to the last.
  const std::ptrdiff_t current = found == places.end() ? 0 : found - places.begin();
  // The remainder of a negative number is negative in C++, so n is added and the remainder taken
  // again: from place 0 of 4, one step back gives -1, then 3.
  const header_footer::Place& target = places[static_cast<std::size_t>(((current + direction) % n + n) % n)];
  // Must be asked before part_for, which may create the part. Just a newly made part marks the
  // document as changed; plain walking does not.
  const bool made = !header_footer::shown_part(s, target);
  CommandResult<std::uint32_t> id = header_footer::part_for(s, target);
  if (!id) return fail(std::move(id.error()));
  if (made) {
    ++s.revision;
    s.dirty = true;
  }
  header_footer::enter(s, target, s.doc.story_start(doc::StoryRef::of_part(*id)));
  return selection_reply(s);
}

Reply next_header_footer(Session& s, const base::Json&) { return cycle_header_footer(s, +1); }
Reply previous_header_footer(Session& s, const base::Json&) { return cycle_header_footer(s, -1); }

Reply link_to_previous(Session& s, const base::Json& params) {
  const std::optional<header_footer::Place> edited = header_footer::edited_place(s);
  const bool footer = optional_bool(params, "footer").value_or(edited && edited->footer);
  const std::size_t section = caret_section(s);
  // The first section has no previous one, so it takes the linking way, which also keeps `section
  // - 1` below from going under zero.
  const bool link = section == 0 || !header_footer::linked_to_previous(s, footer);
  std::array<std::optional<std::uint32_t>, 3> before{};
  if (!link) {
    for (std::size_t k = 0; k < 3; ++k) before[k] = header_footer::shown_part(s, {section - 1, doc::kHeaderKinds[k], footer});
  }
  // An empty set is the linked state. When unlinking, it is filled with copies of what the
  // previous section shows, so that later edits here leave that section's parts alone.
  doc::HeaderSet own;
  for (std::size_t k = 0; k < 3; ++k) {
    if (!before[k]) continue;
    const doc::Part& kept = s.doc.parts.at(*before[k]);
    doc::EditResult<std::uint32_t> copy = s.doc.add_part(kept.kind, kept.blocks);
    if (!copy) return edit_failed(copy.error());
    doc::header_slot(own, doc::kHeaderKinds[k]) = *copy;
  }
  // Written after the copies exist, so a failed copy leaves the section's own set as it was.
  doc::SectionProps& props = s.doc.section_props_mut(caret_section_block(s));
  (footer ? props.footers : props.headers) = own;
  // Unlinked with nothing to copy: the section's own header for the kind edited is a new one.
  const header_footer::Place here{section, edited ? edited->kind : doc::HeaderKind::Default, footer};
  // Without a part of its own the section would hold the same empty set as a linked one.
  if (!link && own == doc::HeaderSet{}) {
    if (CommandResult<std::uint32_t> made = header_footer::part_for(s, here); !made) return fail(std::move(made.error()));
  }
  // The caret follows into what the page shows now, or back to the body when it shows nothing.
  if (edited && edited->footer == footer) {
    if (const std::optional<std::uint32_t> shown = header_footer::shown_part(s, *edited)) {
      header_footer::enter(s, *edited, s.doc.story_end(doc::StoryRef::of_part(*shown)));
    } else {
      header_footer::leave(s);
    }
  }
  return base::Json{{"linked", link}};
}

// Changes the caret's section alone, even under a wider selection. A distance left out stays, and
// the reply gives the stored values, so 500 comes back as 300.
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
