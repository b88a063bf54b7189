// Paragraph borders by kind or by sides, tab stops edited against the inherited ones, and
// the sorting of paragraphs by their text.
#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "base/merge_sort.h"
#include "doc/block.h"
#include "base/unicode_case.h"
#include "commands/format/para_handlers.h"
#include "commands/command_kit_borders.h"
#include "commands/command_kit_sort.h"
#include "engine/json/props_para.h"

namespace commands::para {

namespace {

// Default gaps between border and text. They differ by side, so `borders` must pick the right one
// before it builds a border.
constexpr float kSpaceTopBottom = 1;
constexpr float kSpaceLeftRight = 4;
constexpr float kHorizontalLineWidth = 1.5f;
// This cap applies to each list in a request and again to a paragraph's finished list, where
// cancelling entries count too.
constexpr std::size_t kMaxTabStops = 64;
constexpr float kTabBound = 1584;
constexpr float kMinDefaultTab = 1;
constexpr float kMaxDefaultTab = 1584;
// The comparison is strict: stops at 36 and 36.4 count as one position, 36 and 36.5 as two.
constexpr float kTabMatch = 0.5f;

bool side_visible(const std::optional<doc::Border>& side) { return side && side->is_visible(); }

// Changes a paragraph's direct border set by the named kind.
void change_by_kind(doc::Borders& set, std::string_view kind, const doc::Border& border) {
  using Side = std::optional<doc::Border> doc::Borders::*;
  // Any visible border counts as pressed, even when its style differs from `border`, and is
  // removed. A side that is set but invisible counts as off and is replaced.
  const auto toggle = [&](Side side) {
    if (side_visible(set.*side)) {
      set.*side = std::nullopt;
    } else {
      set.*side = border;
    }
  };
  if (kind == "top") {
    toggle(&doc::Borders::top);
  } else if (kind == "left") {
    toggle(&doc::Borders::left);
  } else if (kind == "bottom") {
    toggle(&doc::Borders::bottom);
  } else if (kind == "right") {
    toggle(&doc::Borders::right);
  } else if (kind == "all") {
    // The group kinds assign rather than toggle, so repeating them changes nothing further.
    set = doc::Borders{border, border, border, border, border, border};
  } else if (kind == "outside") {
    set.top = set.left = set.bottom = set.right = border;
  } else if (kind == "inside") {
    set.between = border;
  } else if (kind == "none") {
    set = doc::Borders{};
  }
}

bool matches(float a, float b) { return std::fabs(a - b) < kTabMatch; }

// Callers run this before adding a stop, so that the new one replaces whatever stood within the
// tolerance, cancelling entries included.
void drop_matching(std::vector<doc::TabStop>& list, float pos) {
  std::erase_if(list, [&](const doc::TabStop& t) { return matches(t.pos, pos); });
}

doc::TabStop clear_stop(float pos) { return doc::TabStop{pos, doc::TabAlign::Clear, doc::TabLeader::None}; }

// "tabs" or "set": null or absent is not given; anything else must decode as stops within
// the limits.
CommandResult<std::optional<std::vector<doc::TabStop>>> stops_member(const base::Json& params,
                                                                      std::string_view key) {
  const base::Json* v = param(params, key);
  // Absence has to stay distinct from an empty list: an empty "tabs" is an edit that replaces the
  // paragraph's own stops with none.
  if (v == nullptr || v->is_null()) return std::optional<std::vector<doc::TabStop>>{};
  json::Result<std::vector<doc::TabStop>> stops = json::from_value_vec_tab_stop(*v);
  if (!stops) {
    return fail(CommandError::bad_params(fmt::format("`{}`: {}", key, stops.error().display())));
  }
  if (stops->size() > kMaxTabStops) return fail(CommandError::bad_params("at most 64 tab stops"));
  for (const doc::TabStop& t : *stops) {
    // NaN compares false with any bound, so the range check alone would let it through.
    if (!std::isfinite(t.pos) || std::fabs(t.pos) > kTabBound) {
      return fail(CommandError::bad_params("tab positions are points within ±1584"));
    }
  }
  return std::optional<std::vector<doc::TabStop>>(std::move(*stops));
}

CommandResult<std::vector<float>> clear_member(const base::Json& params) {
  const base::Json* v = param(params, "clear");
  if (v == nullptr || v->is_null()) return std::vector<float>{};
  json::Result<std::vector<float>> positions = json::from_value(*v, json::list(json::f32));
  if (!positions) {
    return fail(CommandError::bad_params(fmt::format("`clear`: {}", positions.error().display())));
  }
  if (positions->size() > kMaxTabStops ||
      std::ranges::any_of(*positions, [](float p) { return !std::isfinite(p); })) {
    return fail(CommandError::bad_params("`clear` is at most 64 positions in points"));
  }
  return std::move(*positions);
}

bool same_block_list(const doc::Path& a, const doc::Path& b) {
  // Equal in all but the last step, as {2, 0, 5} and {2, 0, 9} are. The size test keeps
  // `std::equal` inside `b`, and the emptiness test must precede `a.end() - 1`.
  return a.size() == b.size() && !a.empty() && std::equal(a.begin(), a.end() - 1, b.begin());
}

}  // namespace

Reply borders(Session& s, const base::Json& params) {
  // "sides" takes precedence over "kind" and replaces the whole direct set instead of merging into
  // it.
  if (const base::Json* sides = param(params, "sides")) {
    CommandResult<doc::Borders> set = border_param(*sides, kSpaceTopBottom, kSpaceLeftRight);
    if (!set) return fail(set.error());
    return apply_to_paragraphs(s, [&](doc::ParaProps& p) { p.borders = *set; });
  }
  const std::string kind = optional_str(params, "kind").value_or("bottom");
  const bool vertical = kind == "left" || kind == "right";
  const doc::Border border = border_side(params, vertical ? kSpaceLeftRight : kSpaceTopBottom);
  if (kind == "horizontalLine") {
    // Starting from an empty set drops the paragraph's other direct borders; the line's width and
    // gap are fixed whatever `border` carries.
    doc::Borders line;
    line.bottom = border;
    line.bottom->width = kHorizontalLineWidth;
    line.bottom->space = kSpaceTopBottom;
    return apply_to_paragraphs(s, [&](doc::ParaProps& p) { p.borders = line; });
  }
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) {
    // Toggling looks only at the direct borders of each paragraph in turn, so in a mixed selection
    // one paragraph can lose a side while another gains it.
    doc::Borders set = p.borders.value_or(doc::Borders{});
    change_by_kind(set, kind, border);
    // Invisible leftovers are dropped here, but the paragraph keeps an empty direct set rather
    // than an unset one.
    if (!set.any_visible()) set = doc::Borders{};
    p.borders = set;
  });
}

Reply tabs(Session& s, const base::Json& params) {
  // All three lists are checked before anything is written, so a bad one is refused with the
  // default tab still untouched.
  auto replace = stops_member(params, "tabs");
  if (!replace) return fail(replace.error());
  auto set_list = stops_member(params, "set");
  if (!set_list) return fail(set_list.error());
  auto clear = clear_member(params);
  if (!clear) return fail(clear.error());
  const bool clear_all = optional_bool(params, "clearAll").value_or(false);

  if (const std::optional<float> interval = optional_f32(params, "default")) {
    // Out-of-range intervals are pulled in, not refused: 0 becomes 1 and 2000 becomes 1584.
    s.doc.settings.defaultTab = std::clamp(*interval, kMinDefaultTab, kMaxDefaultTab);
  }
  const bool edits = replace->has_value() || (set_list->has_value() && !(*set_list)->empty()) ||
                     !clear->empty() || clear_all;
  if (!edits) return selection_reply(s);

  // A copy, so the stops resolved below don't depend on the document while its paragraphs are
  // being edited.
  const doc::StyleSheet sheet = s.doc.styles;
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) {
    // Resolving with the direct tabs removed yields just the inherited stops, the ones that need a
    // cancelling entry to disappear.
    doc::ParaProps without_tabs = p;
    without_tabs.tabs.reset();
    const std::vector<doc::TabStop> inherited = sheet.resolve_para(without_tabs).tabs;
    std::vector<doc::TabStop> list = replace->value_or(p.tabs.value_or(std::vector<doc::TabStop>{}));
    // The order is clear all, clear, then set, so a stop that is both cleared and set survives.
    // With 72 inherited and 36 direct, "clearAll" leaves only a cancelling entry at 72; setting 72
    // then replaces that entry with a real stop.
    if (clear_all) {
      list.clear();
      for (const doc::TabStop& t : inherited) {
        drop_matching(list, t.pos);
        list.push_back(clear_stop(t.pos));
      }
    }
    for (const float pos : *clear) {
      drop_matching(list, pos);
      // Removing a direct stop is enough unless a style supplies one there as well.
      if (std::ranges::any_of(inherited, [&](const doc::TabStop& t) { return matches(t.pos, pos); })) {
        list.push_back(clear_stop(pos));
      }
    }
    if (*set_list) {
      for (const doc::TabStop& t : **set_list) {
        // Within one request the later stop wins: setting 100 and then 100.3 leaves only 100.3.
        drop_matching(list, t.pos);
        list.push_back(t);
      }
    }
    base::merge_sort(list.begin(), list.end(), [](const doc::TabStop& a, const doc::TabStop& b) {
      return std::strong_order(a.pos, b.pos) < 0;
    });
    // Since the list is sorted by now, the stops cut off are those with the largest positions.
    if (list.size() > kMaxTabStops) list.resize(kMaxTabStops);
    p.tabs = std::move(list);
  });
}

Reply sort(Session& s, const base::Json& params) {
  const bool descending = optional_bool(params, "descending").value_or(false);
  auto [start, end] = s.selection.ordered();
  if (start.story != end.story || !same_block_list(start.path, end.path)) {
    return fail(CommandError::failed("select paragraphs in one place to sort"));
  }
  doc::EditResult<doc::Blocks*> list = s.doc.blocks_mut(start.story, start.path);
  if (!list) return edit_failed(list.error());
  doc::Blocks& blocks = **list;
  // `same_block_list` has already refused empty paths, so `back()` has an element to read.
  const std::size_t a = start.path.back();
  const std::size_t b = doc::Pos::last_block_taken(start, end);
  // Both tests must come before the iterators are formed, which would otherwise run past the list
  // or backwards.
  if (b >= blocks.size() || a > b) return fail(CommandError::failed("bad range"));
  const auto first = blocks.begin() + static_cast<std::ptrdiff_t>(a);
  const auto last = blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1;
  // Tables have to be refused before the loop below starts moving blocks out of the list.
  if (std::any_of(first, last, [](const doc::BlockPtr& block) { return block && block->is_table(); })) {
    return fail(CommandError::failed("sorting tables isn't supported here; use Table › Sort"));
  }
  // Each key is lower-cased once; the blocks move with their keys.
  std::vector<std::pair<std::string, doc::BlockPtr>> keyed;
  keyed.reserve(static_cast<std::size_t>(last - first));
  // `std::move` is only a cast here; the block is moved inside `emplace_back`, after `sort_key`
  // has read it.
  for (auto it = first; it != last; ++it) keyed.emplace_back(sort_key(*it), std::move(*it));
  base::merge_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
    return sort_keys_less(x.first, y.first, descending);
  });
  // As many blocks return as were taken, so they refill the same slots and the list never changes
  // size.
  auto out = first;
  for (auto& [key, block] : keyed) *out++ = std::move(block);
  s.selection = Selection{doc::Pos{start.story, start.path, 0}, end};
  return selection_reply(s);
}

// A null or non-paragraph block gets an empty key, so it still takes part in the sort.
std::string sort_key(const doc::BlockPtr& b) {
  const doc::Paragraph* p = b ? b->para() : nullptr;
  return p != nullptr ? base::unicode_lowered(p->plain_text()) : std::string();
}

bool sort_keys_less(std::string_view a, std::string_view b, bool descending) {
  // The direction is applied to the three-way result, not by negating the answer: equal keys must
  // not be less than each other either way, or the comparison would be no valid sort order.
  return in_direction(compare_sort_keys(a, b), descending) == std::strong_ordering::less;
}

}  // namespace commands::para
