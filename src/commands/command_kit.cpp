// Parameter readers, replies and the common-value fold.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.h"
#include "commands/command_kit.h"
#include "commands/command_kit_headers.h"
#include "doc/enum_names.h"
#include "doc/fragment.h"
#include "doc/walk.h"
#include "engine/json/pos.h"

namespace commands {

// Only specs still marked Plain take the given rule, so a command whose own row names another
// column rule keeps it. The list is taken by value and handed back, which lets a caller wrap the
// result of `specs_of` directly.
std::vector<CommandSpec> with_column_rule(std::vector<CommandSpec> specs, session::ColumnRule rule) {
  for (CommandSpec& spec : specs) {
    if (spec.facts.over_columns == session::ColumnRule::Plain) spec.facts.over_columns = rule;
  }
  return specs;
}

// Turns table rows into specs that own copies of their strings. The handler and availability slots
// start null and are filled afterwards, since the fallback handler is built from the spec's own
// id.
std::vector<CommandSpec> specs_of(std::span<const CommandRow> rows) {
  std::vector<CommandSpec> out;
  out.reserve(rows.size());
  for (const CommandRow& r : rows) {
    CommandSpec spec{std::string(r.id),       std::string(r.label),  std::string(r.group),
                     std::string(r.shortcut), std::string(r.params), nullptr,
                     nullptr,                 r.edits,               r.facts};
    spec.available = r.available != nullptr ? AvailabilityTest(r.available) : AvailabilityTest(always_available);
    // A row without a handler still yields a listed command, answered by the `not_built` handler.
    // This must run before the spec is moved into the list, because it reads `spec.id`.
    spec.handler = r.handler != nullptr ? CommandHandler(r.handler) : session::not_built(spec.id);
    out.push_back(std::move(spec));
  }
  return out;
}

namespace {

std::string key_required(std::string_view key, std::string_view kind) {
  std::string msg = "`";
  msg.append(key).append("` (").append(kind).append(") is required");
  return msg;
}

// Equality of JSON values as the formatting state compares them: kinds must match (an
// integer never equals a fraction), numbers by value, containers element by element.
bool same_value(const base::Json& a, const base::Json& b) {
  // The integer test holds for signed and unsigned values alike, so this branch settles every pair
  // with an integer in it. The library's own equality would call 1 and 1.0 equal; here they
  // differ.
  const bool a_int = a.is_number_integer();
  const bool b_int = b.is_number_integer();
  if (a_int || b_int) {
    if (!(a_int && b_int)) return false;
    if (a.is_number_unsigned() != b.is_number_unsigned()) {
      return false;  // one is negative, the other not
    }
    return a.is_number_unsigned() ? a.get<std::uint64_t>() == b.get<std::uint64_t>()
                                  : a.get<std::int64_t>() == b.get<std::int64_t>();
  }
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case base::Json::value_t::number_float:
      return a.get<double>() == b.get<double>();
    case base::Json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_value(a[i], b[i])) return false;
      }
      return true;
    }
    case base::Json::value_t::object: {
      if (a.size() != b.size()) return false;
      // Both objects are walked in step, so keys must agree position by position. The size check
      // above keeps `ib` from running past its end.
      for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia.key() != ib.key() || !same_value(ia.value(), ib.value())) return false;
      }
      return true;
    }
    default:
      return a == b;
  }
}

// Only a leading ASCII letter from a to z changes: "yellow" becomes "Yellow", while an empty name
// or any other first byte is returned as it was.
std::string capitalised(std::string_view name) {
  std::string out(name);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
  return out;
}

// The first path element is the index of the top-level block, however deeply the position is
// nested; an empty path counts as block 0.
std::size_t block_index(const doc::Pos& pos) { return pos.path.empty() ? 0 : pos.path.front(); }

// The position in `sections` of the first section ending at or after the block; none past
// the body's last block.
std::optional<std::size_t> section_holding(const std::vector<doc::SectionEntry>& sections, std::size_t block) {
  // Relies on the sections being in document order. With sections ending at blocks 4 and 9, block
  // 4 gives 0, block 5 gives 1 and block 10 gives none.
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].block >= block) return i;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> always_available(const Session&) { return std::nullopt; }

// The pointer refers into `params` and is good only while that value lives unchanged. A key
// holding JSON null still gives a non-null pointer, so the readers below check the type as well.
const base::Json* param(const base::Json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  const auto it = params.find(key);
  return it == params.end() ? nullptr : &*it;
}

CommandResult<float> require_f32(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  if (v != nullptr && v->is_number()) {
    const double d = v->get<double>();
    // Halfway between the largest float and 2^128. Anything below it rounds to a finite float, and
    // testing the double first keeps an out-of-range value from reaching the cast.
    constexpr double kOverflow = 0x1.ffffffp127;  // rounds to infinity as a float
    if (std::isfinite(d) && std::fabs(d) < kOverflow) {
      const float f = static_cast<float>(d);
      if (std::isfinite(f)) return f;
    }
  }
  return fail(CommandError::bad_params(key_required(key, "number")));
}

// A missing key and a value of the wrong type give the same error, but an empty string is
// accepted.
CommandResult<std::string> require_str(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  if (v != nullptr && v->is_string()) return v->get<std::string>();
  return fail(CommandError::bad_params(key_required(key, "string")));
}

std::optional<std::string> optional_str(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  if (v != nullptr && v->is_string()) return v->get<std::string>();
  return std::nullopt;
}

// Only a JSON boolean counts; 1 or "true" is treated as if the key were absent.
std::optional<bool> optional_bool(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  if (v != nullptr && v->is_boolean()) return v->get<bool>();
  return std::nullopt;
}

// An explicit "value" sets the flag, and without one the command toggles the current state.
bool flag_value(const base::Json& params, bool current) { return optional_bool(params, "value").value_or(!current); }

std::optional<double> optional_number(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<float> optional_f32(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const auto f = static_cast<float>(v->get<double>());
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

// Fractions are cut toward zero, so 2.9 gives 2, while a negative number such as -0.5 counts as
// absent rather than as 0.
std::optional<std::uint64_t> optional_count(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer()) {
    const std::int64_t n = v->get<std::int64_t>();
    if (n < 0) return std::nullopt;
    return static_cast<std::uint64_t>(n);
  }
  const double d = v->get<double>();
  if (!std::isfinite(d) || d < 0) return std::nullopt;
  // This is 2^64, the first double too large for the result type. Converting it would be
  // undefined, so larger values stop at the maximum.
  if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(d);
}

// A story that is missing or cannot be read is not an error: the command then works on the story
// holding the selection's focus.
doc::StoryRef story_param(const Session& s, const base::Json& params) {
  if (const base::Json* v = param(params, "story")) {
    if (json::Result<doc::StoryRef> story = json::from_value_story_ref(*v)) return *story;
  }
  return s.selection.focus.story;
}

base::Json selection_reply(const Session& s) {
  base::Json out = base::Json::object();
  out["anchor"] = json::to_value_pos(s.selection.anchor);
  out["focus"] = json::to_value_pos(s.selection.focus);
  return out;
}

// Must be called before the edit that removes the selection, as it reads the text from the
// document. A collapsed selection gives null, which `noting_replaced` takes as nothing to report.
base::Json selection_contents(const Session& s) {
  if (s.selection.is_collapsed()) return nullptr;
  const doc::Fragment copied = s.doc.copy_range(s.selection.anchor, s.selection.focus);
  std::string text = doc::blocks_text(copied.blocks);
  base::Json objects = base::Json::array();
  for (const doc::Block& block : copied.blocks) {
    doc::visit_paragraphs(block, 0, [&](const doc::Paragraph& p) {
      for (const doc::InlineObject& object : p.objects) {
        if (objects.size() < kMaxReplacedObjects) objects.push_back(object.type_name());
      }
    });
  }
  base::Json out = base::Json::object();
  if (text.size() > kMaxReplacedBytes) {
    // The full length is recorded before the cut, so "bytes" appears only when the text was
    // shortened.
    out["bytes"] = base::json_u64(text.size());
    // Cutting inside a multi-byte character would leave invalid UTF-8, so the cut moves back to
    // the character's start. The ellipsis is added afterwards and comes on top of the limit.
    const bool on_boundary = base::utf8::is_char_boundary(text, kMaxReplacedBytes);
    text.resize(on_boundary ? kMaxReplacedBytes : base::utf8::prev_boundary(text, kMaxReplacedBytes));
    text.append("\u2026");
  }
  out["text"] = std::move(text);
  if (!objects.empty()) out["objects"] = std::move(objects);
  return out;
}

base::Json noting_replaced(base::Json reply, base::Json removed) {
  if (!removed.is_null() && reply.is_object()) reply["replaced"] = std::move(removed);
  return reply;
}

base::Json pos_json(const doc::Pos& pos) { return json::to_value_pos(pos); }

// Adjusts the selection for a placeholder inserted at `start` and another at `end`, both given as
// offsets from before the insertion. With k the placeholder's size, start 2 and end 5, an offset
// of 2 becomes 2+k, 5 becomes 5+k and 6 becomes 6+2k. An endpoint lying on either mark therefore
// ends up between them.
void keep_selection_between_marks(Session& s, const doc::Pos& start, const doc::Pos& end) {
  const auto same_paragraph = [](const doc::Pos& a, const doc::Pos& b) {
    return a.story == b.story && a.path == b.path;
  };
  for (doc::Pos* p : {&s.selection.anchor, &s.selection.focus}) {
    // The original offset is kept because the first shift changes `p->off`, and the second test
    // must not see that change.
    const auto at = p->off;
    if (same_paragraph(*p, end) && at > end.off) p->off += doc::kObjectPlaceholder.size();
    if (same_paragraph(*p, start) && at >= start.off) p->off += doc::kObjectPlaceholder.size();
  }
}

std::string display_name(doc::Highlight h) { return capitalised(doc::enum_name(h)); }
std::string display_name(doc::ShapeKind k) { return capitalised(doc::enum_name(k)); }

namespace objects {

bool is_selectable(const doc::InlineObject& object) {
  using Object = doc::InlineObject;
  return object.is<Object::Image>() || object.is<Object::Graphic>() || object.is<Object::Shape>() ||
         object.is<Object::Group>();
}

// An object counts as selected when the selection covers its placeholder exactly, in either
// direction. The returned pointer refers into the document, so it must not be kept across an edit.
std::optional<std::pair<doc::Pos, const doc::InlineObject*>> selected_object(const Session& s) {
  constexpr std::uint64_t kPlaceholderBytes = doc::kObjectPlaceholder.size();
  const auto [start, end] = s.selection.ordered();
  if (start.story != end.story || start.normalized().path != end.normalized().path ||
      end.off != start.off + kPlaceholderBytes) {
    return std::nullopt;
  }
  const doc::Paragraph* p = s.doc.para_at(start.story, start.path);
  if (p == nullptr) return std::nullopt;
  const doc::InlineObject* o = p->object_at(static_cast<std::size_t>(start.off));
  if (o == nullptr || !is_selectable(*o)) return std::nullopt;
  return std::make_pair(start, o);
}

}  // namespace objects

namespace page_layout {

// A header or footer being edited decides the section, since a position inside it says nothing
// about body blocks. Otherwise the focus decides, not the anchor.
std::size_t caret_section(const Session& s) {
  if (const std::optional<header_footer::Place> edited = header_footer::edited_place(s)) return edited->section;
  return section_holding(s.sections(), block_index(s.selection.focus)).value_or(0);
}

doc::SectionProps section_at_caret(const Session& s) {
  const std::vector<doc::SectionEntry>& sections = s.sections();
  if (sections.empty()) return s.doc.lastSection;
  return sections[std::min(caret_section(s), sections.size() - 1)].props;
}

// Returns the index of the block ending each section, not the section's position in the list. With
// sections ending at blocks 4, 9 and 12, a selection from block 3 to block 7 gives 4 and 9.
std::vector<std::size_t> selected_sections(const Session& s) {
  const std::vector<doc::SectionEntry>& sections = s.sections();
  if (sections.empty()) return {s.doc.body.size() == 0 ? 0 : s.doc.body.size() - 1};
  if (header_footer::edited_place(s)) return {sections[std::min(caret_section(s), sections.size() - 1)].block};
  const auto [start, end] = s.selection.ordered();
  const std::size_t first = section_holding(sections, block_index(start)).value_or(0);
  // An end that no section holds falls back to `first`, and the maximum keeps the range from
  // running backwards, so at least one section is returned.
  const std::size_t last = std::max(first, section_holding(sections, block_index(end)).value_or(first));
  std::vector<std::size_t> out;
  for (std::size_t i = first; i <= last; ++i) out.push_back(sections[i].block);
  return out;
}

}  // namespace page_layout

namespace format {

// Each run is compared with the first, stopping at the first difference: sizes 12, 12 and 14 give
// null. Null also stands for no runs, or for a reader that answered null throughout, so callers
// cannot tell these cases apart.
base::Json common_value(std::span<const doc::CharProps* const> runs,
                        const std::function<base::Json(const doc::CharProps&)>& read) {
  if (runs.empty()) return nullptr;
  base::Json first = read(*runs.front());
  for (std::size_t i = 1; i < runs.size(); ++i) {
    if (!same_value(first, read(*runs[i]))) return nullptr;
  }
  return first;
}

}  // namespace format

}  // namespace commands
