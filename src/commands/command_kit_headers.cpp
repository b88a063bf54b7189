/*
 * Translates between header or footer parts and the places that show them, creates a part where a
 * place shows none, and moves the selection in and out. Because sections inherit from earlier
 * ones, one part can appear in many places, and the session's header_edit record tells them apart.
 * enter writes that record together with the body selection, edited_place checks it against the
 * document before relying on it, and leave clears it and restores the body selection.
 */
#include "commands/command_kit_headers.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "doc/walk.h"
#include "layout/query/caret.h"
#include "layout/result.h"

namespace commands::header_footer {

namespace {

const doc::HeaderSet& set_of(const doc::SectionProps& section, bool footer) {
  return footer ? section.footers : section.headers;
}

// The section properties by index, the last section standing in for any index past the list.
const doc::SectionProps& section_props(const Session& s, std::size_t section) {
  const std::vector<doc::SectionEntry>& sections = s.sections();
  if (sections.empty()) return s.doc.lastSection;
  return sections[std::min(section, sections.size() - 1)].props;
}

// At least 1 even with no section list, so the "count - 1" clamps below cannot wrap around;
// section_props then answers index 0 from lastSection.
std::size_t section_count(const Session& s) { return std::max<std::size_t>(s.sections().size(), 1); }

// What every section shows for each kind, in kind order, as `shown_part` gives it one by one.
std::vector<std::array<std::optional<std::uint32_t>, 3>> all_shown(const Session& s, bool footer) {
  std::vector<std::array<std::optional<std::uint32_t>, 3>> out(section_count(s));
  // Carried from section to section, so inheritance takes one forward pass. If the sections' own
  // default slots are 7, none and 9, the shown parts are 7, 7 and 9.
  std::array<std::optional<std::uint32_t>, 3> slots{};
  for (std::size_t t = 0; t < out.size(); ++t) {
    const doc::HeaderSet& set = set_of(section_props(s, t), footer);
    for (std::size_t k = 0; k < 3; ++k) {
      if (const std::optional<std::uint32_t>& own = doc::header_slot(set, doc::kHeaderKinds[k])) slots[k] = own;
      // A slot naming a missing part shows nothing, yet stays in `slots` and hides the earlier
      // part from later sections too, which matches shown_part.
      out[t][k] = slots[k] && s.doc.parts.contains(*slots[k]) ? slots[k] : std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::optional<bool> footer_story(const Session& s, const doc::StoryRef& story) {
  if (!story.part) return std::nullopt;
  const auto it = s.doc.parts.find(*story.part);
  if (it == s.doc.parts.end()) return std::nullopt;
  if (it->second.kind == doc::PartKind::Header) return false;
  if (it->second.kind == doc::PartKind::Footer) return true;
  return std::nullopt;
}

std::optional<std::uint32_t> shown_part(const Session& s, const Place& place) {
  // Starts one past the clamped section because the condition decrements before the body runs:
  // section 2 visits 2, 1, 0 and stops without the unsigned index going below zero.
  for (std::size_t t = std::min(place.section, section_count(s) - 1) + 1; t-- > 0;) {
    const std::optional<std::uint32_t>& slot = doc::header_slot(set_of(section_props(s, t), place.footer), place.kind);
    // The nearest filled slot decides, even when its part is missing; the search does not go on to
    // earlier sections.
    if (slot) return s.doc.parts.contains(*slot) ? slot : std::nullopt;
  }
  return std::nullopt;
}

std::optional<Place> edited_place(const Session& s) {
  const doc::StoryRef& story = s.selection.focus.story;
  const std::optional<bool> footer = footer_story(s, story);
  if (!footer) return std::nullopt;
  // The record can be out of date after sections or slots change, so it counts only if its section
  // still exists and still shows the caret's part. Header or footer is taken from the part itself,
  // not from the record.
  if (s.header_edit && s.header_edit->section < section_count(s)) {
    const Place recorded{s.header_edit->section, s.header_edit->kind, *footer};
    if (shown_part(s, recorded) == story.part) return recorded;
  }
  const auto shown = all_shown(s, *footer);
  for (std::size_t t = 0; t < shown.size(); ++t) {
    for (std::size_t k = 0; k < 3; ++k) {
      if (shown[t][k] == story.part) return Place{t, doc::kHeaderKinds[k], *footer};
    }
  }
  // The caret's part is shown by no section, so the first section's default place stands in.
  return Place{0, doc::HeaderKind::Default, *footer};
}

Place page_place(Session& s, bool footer, std::optional<std::size_t> page) {
  // This starting value is also the answer when there is no layout, no page, or no caret rectangle
  // to find the page from.
  Place out{page_layout::caret_section(s), doc::HeaderKind::Default, footer};
  const session::SharedLayout layout = s.layout();
  if (!layout || layout->pages.empty()) return out;
  std::size_t at = 0;
  if (page) {
    at = std::min(*page, layout->pages.size() - 1);
  } else if (const std::optional<layout::CaretRect> caret = layout->caret_at(s.selection.focus, s.caret_hint)) {
    at = std::min<std::size_t>(caret->page, layout->pages.size() - 1);
  } else {
    return out;
  }
  const layout::PageLayout& shown = layout->pages[at];
  // Set before the kind is worked out, since page_header_kind needs the properties of the page's
  // section, not the caret's.
  out.section = std::min(shown.section, section_count(s) - 1);
  const bool first = layout::first_page_of_section(layout->pages, at);
  out.kind = doc::page_header_kind(section_props(s, out.section), first, s.doc.settings.evenOddHeaders, shown.number);
  return out;
}

Place target_place(Session& s, bool footer, std::optional<std::size_t> page) {
  if (!page) {
    // Only the section and kind are kept. Asking for the footer while editing the first-page
    // header of section 2 gives the first-page footer of section 2.
    if (const std::optional<Place> edited = edited_place(s)) return Place{edited->section, edited->kind, footer};
  }
  return page_place(s, footer, page);
}

CommandResult<std::uint32_t> part_for(Session& s, const Place& place) {
  const std::string_view style = place.footer ? "Footer" : "Header";
  s.doc.styles.ensure_builtin(style);
  // The part may be one inherited from an earlier section, in which case editing it changes both.
  // The style is ensured before this return, so it exists for parts already there too.
  if (const std::optional<std::uint32_t> shown = shown_part(s, place)) return *shown;
  doc::Paragraph empty = doc::Paragraph::from_text("", doc::CharProps{});
  empty.props.style = std::string(style);
  doc::Blocks blocks;
  blocks.push_back(doc::share_block(std::move(empty)));
  doc::EditResult<std::uint32_t> id =
      s.doc.add_part(place.footer ? doc::PartKind::Footer : doc::PartKind::Header, std::move(blocks));
  // Returns before any slot is touched, so a failure leaves no slot naming a part that was not
  // made.
  if (!id) return edit_failed(id.error());
  const std::vector<doc::SectionEntry>& sections = s.sections();
  const std::size_t block = sections.empty() ? 0 : sections[std::min(place.section, sections.size() - 1)].block;
  doc::SectionProps& section = s.doc.section_props_mut(block);
  // Later sections without their own slot for this kind now show the new part as well, up to the
  // next filled slot.
  doc::header_slot(place.footer ? section.footers : section.headers, place.kind) = *id;
  return *id;
}

std::vector<Place> walk_places(Session& s, bool shown) {
  const std::size_t n = section_count(s);
  std::vector<std::array<bool, 3>> on_pages(n, std::array<bool, 3>{});
  if (shown) {
    if (const session::SharedLayout layout = s.layout()) {
      for (std::size_t at = 0; at < layout->pages.size(); ++at) {
        const layout::PageLayout& page = layout->pages[at];
        const std::size_t t = std::min(page.section, n - 1);
        const bool first = layout::first_page_of_section(layout->pages, at);
        const doc::HeaderKind kind =
            doc::page_header_kind(section_props(s, t), first, s.doc.settings.evenOddHeaders, page.number);
        // Indexed by the kind's numeric value but read below by position in kHeaderKinds, so the
        // two orders must agree. One table serves headers and footers because a page has the same
        // kind for both.
        on_pages[t][static_cast<std::size_t>(kind)] = true;
      }
    }
  }
  std::vector<Place> out;
  for (std::size_t t = 0; t < n; ++t) {
    const doc::SectionProps& section = section_props(s, t);
    for (const bool footer : {false, true}) {
      for (std::size_t k = 0; k < 3; ++k) {
        const doc::HeaderKind kind = doc::kHeaderKinds[k];
        if (doc::header_slot(set_of(section, footer), kind) || on_pages[t][k]) out.push_back(Place{t, kind, footer});
      }
    }
  }
  return out;
}

void enter(Session& s, const Place& place, const doc::Pos& at) {
  // Read before header_edit and the selection are overwritten. Moving from one header to another
  // passes the first body selection on, so leave still returns to the text.
  std::optional<Selection> body;
  if (s.selection.focus.story.is_body()) {
    body = s.selection;
  } else if (s.header_edit && footer_story(s, s.selection.focus.story)) {
    body = s.header_edit->body;
  }
  s.header_edit = session::HeaderEdit{place.section, place.kind, body};
  s.selection = Selection::caret(at);
}

void leave(Session& s) {
  std::optional<Selection> body;
  // The recorded selection is used only while the focus is in a header or footer, and must be
  // copied before the reset destroys it.
  if (s.header_edit && footer_story(s, s.selection.focus.story)) body = s.header_edit->body;
  s.header_edit.reset();
  s.selection = body.value_or(Selection::caret(s.doc.story_start(doc::StoryRef::body())));
  // The recorded selection may be older than later edits to the document, so it is normalized
  // before use.
  s.normalize_selection();
}

bool linked_to_previous(const Session& s, bool footer) {
  const std::size_t section = page_layout::caret_section(s);
  // Also keeps `section - 1` below from wrapping around for the first section.
  if (section == 0 || section >= section_count(s)) return false;
  const doc::HeaderSet& own = set_of(section_props(s, section), footer);
  for (const doc::HeaderKind kind : doc::kHeaderKinds) {
    const std::optional<std::uint32_t>& slot = doc::header_slot(own, kind);
    // If the previous section shows part 7, an empty slot or a 7 keeps the link and a 9 breaks it.
    // One differing kind is enough.
    if (slot && slot != shown_part(s, Place{section - 1, kind, footer})) return false;
  }
  return true;
}

}  // namespace commands::header_footer
