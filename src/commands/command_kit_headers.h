// Which header or footer the caret edits, or a page would open, and moving the caret into and
// out of one: what the insert family's header commands and the Header & Footer tab's share.
// A header or footer is found by its place (a section and the kind of page it shows on); the
// part a place shows is the section's own or, where it has none, the one an earlier section
// shows there. Runs on the session's thread like every command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "doc/header_kind.h"
#include "commands/command_kit.h"

namespace commands::header_footer {

// A header or footer of a section: the section (an index of `Session::sections`), the kind of
// page it shows on and whether it is the footer.
struct Place {
  std::size_t section = 0;
  doc::HeaderKind kind = doc::HeaderKind::Default;
  bool footer = false;

  friend bool operator==(const Place&, const Place&) = default;
};

// True for a footer part, false for a header part, none for any other story.
std::optional<bool> footer_story(const Session& s, const doc::StoryRef& story);

// The part the place shows; none when no section up to it has one for the kind, or when the
// nearest slot names a missing part.
std::optional<std::uint32_t> shown_part(const Session& s, const Place& place);

// The place being edited: while the caret is in a header or footer, the place it was opened
// for, or the first place that shows its part when none was recorded; else none.
std::optional<Place> edited_place(const Session& s);

// The header (or footer) that the page (0-based) shows, or the caret's page without one.
Place page_place(Session& s, bool footer, std::optional<std::size_t> page);

// The header (or footer) a command acts on: the page's when one is given, else the one of the
// place being edited (its header or footer), else the caret's page's.
Place target_place(Session& s, bool footer, std::optional<std::size_t> page);

// The part the place shows, made (one empty paragraph in style "Header" or "Footer") and put in
// the place's own slot when it shows none.
CommandResult<std::uint32_t> part_for(Session& s, const Place& place);

// The places in walking order: every section's headers, then its footers, each default, first
// and even, that the section has of its own or, with `shown`, that one of its pages shows.
std::vector<Place> walk_places(Session& s, bool shown);

// Puts the caret at `at` in the place's part and records the place, with the body selection to
// go back to: the caret's when it is in the body, else the one recorded before.
void enter(Session& s, const Place& place, const doc::Pos& at);

// Leaves header and footer editing for the body selection recorded when it began, else for the
// start of the body.
void leave(Session& s);

// Whether the caret's section takes the previous section's headers (footers): each of its own
// slots is empty or names the part the previous section shows there. Never for the first.
bool linked_to_previous(const Session& s, bool footer);

}  // namespace commands::header_footer
