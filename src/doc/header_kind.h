// The kinds of page a section chooses its headers and footers for (its first page, an even
// page, any other page), the slot of a header set each kind reads, and the rule that gives a
// page its kind. Plain values and functions; no state.
#pragma once

#include <cstdint>
#include <optional>

#include "doc/section.h"

namespace doc {

enum class HeaderKind : std::uint8_t { Default, First, Even };

inline constexpr HeaderKind kHeaderKinds[] = {HeaderKind::Default, HeaderKind::First, HeaderKind::Even};

// The slot of the set that pages of the kind show.
inline std::optional<std::uint32_t>& header_slot(HeaderSet& set, HeaderKind kind) {
  return kind == HeaderKind::First ? set.first : kind == HeaderKind::Even ? set.even : set.default_;
}
inline const std::optional<std::uint32_t>& header_slot(const HeaderSet& set, HeaderKind kind) {
  return kind == HeaderKind::First ? set.first : kind == HeaderKind::Even ? set.even : set.default_;
}

// The kind of a page of the section: its first page when the section has a title page, else an
// even-numbered page while even and odd pages differ, else the default.
inline HeaderKind page_header_kind(const SectionProps& section, bool first_of_section, bool even_odd,
                                   std::uint32_t number) {
  if (section.titlePage && first_of_section) return HeaderKind::First;
  if (even_odd && number % 2 == 0) return HeaderKind::Even;
  return HeaderKind::Default;
}

}  // namespace doc
