/*
 * Reads, builds and rewrites nine-level list definitions. A level is looked up in a fixed order:
 * the list's override, its definition's level, then a built-in default. define() lays the caller's
 * JSON over such a set and stores it in an existing list's definition or in a new one, ties named
 * paragraph styles to their levels, touches the paragraphs concerned, and finally joins the
 * selection to the list unless told not to. get() goes the other way and writes stored levels with
 * the same keys that apply_level_params reads, so its output can be handed back to define().
 */
#include "commands/format/lists.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.h"
#include "doc/styles.h"
#include "commands/format/para_handlers.h"

namespace commands::lists {

namespace {

// A larger start is capped, not refused: 40000 is stored as 32767.
constexpr std::uint32_t kMaxStart = 32767;
// The zero-based index of the ninth level, so it has to stay one below kLevels.
constexpr std::uint8_t kDeepestLevel = 8;
// This limit and the two after it count characters, not bytes, because first_chars applies them.
constexpr std::size_t kMaxText = 64;
constexpr std::size_t kMaxStyleName = 253;
constexpr std::size_t kMaxFont = 64;
// In points, and applied to both signs: a position of 2000 becomes 1584, and -2000 becomes -1584.
constexpr float kPositionBound = 1584;
constexpr float kLevelStep = 36;
constexpr float kHanging = 18;

constexpr doc::NumFormat kDefaultFormats[] = {doc::NumFormat::Decimal, doc::NumFormat::LowerLetter,
                                              doc::NumFormat::LowerRoman};

// The first `n` characters of the text (whole UTF-8 sequences; a bad byte counts as one).
std::string first_chars(std::string_view text, std::size_t n) {
  std::size_t at = 0;
  // Advancing by whole decoded sequences keeps the cut from falling inside a character. For "é1"
  // with n = 1 the first step is two bytes long, so both bytes of "é" are kept. A text shorter
  // than n comes back whole.
  for (std::size_t count = 0; count < n && at < text.size(); ++count) at += base::utf8::decode_lossy(text, at).length;
  return std::string(text.substr(0, at));
}

float clamp_position(float v) { return std::clamp(v, -kPositionBound, kPositionBound); }

// "num" when it is a non-negative finite number: its integer part, capped at the 32-bit range.
std::optional<std::uint32_t> num_param(const base::Json& params) {
  // Capping matters for ids: 4294967296 would wrap to 0 if it were simply narrowed, while here it
  // becomes 4294967295.
  return para::level_member(params, "num", std::numeric_limits<std::uint32_t>::max());
}

base::Json position_json(float v) { return base::json_f32(v); }

}  // namespace

std::optional<std::uint32_t> list_at_caret(const Session& s) {
  const doc::Pos& at = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(at.story, at.path);
  if (p == nullptr) return std::nullopt;
  // The paragraph's own reference wins even when it names list 0. Such a paragraph counts as
  // outside any list, whatever its style says, because the style is asked only when there is no
  // reference at all.
  std::optional<doc::NumRef> numbering = p->props.numbering;
  if (!numbering) numbering = s.doc.styles.resolve_para(p->props).numbering;
  if (!numbering || numbering->num == 0) return std::nullopt;
  return numbering->num;
}

doc::Level default_levels(std::size_t index) {
  doc::Level level;
  level.start = 1;
  level.hanging = kHanging;
  level.restart = true;
  level.suffix = doc::LevelSuffix::Tab;
  level.align = doc::Align::Left;
  // Index 0 gives "%1.", decimal, 36 pt. Index 4 gives "%5.", lower-letter since 4 % 3 is 1, and
  // 180 pt.
  if (index < kLevels) {
    level.text = fmt::format("%{}.", index + 1);
    level.format = kDefaultFormats[index % 3];
    level.indent = static_cast<float>(index + 1) * kLevelStep;
  } else {
    // An index past the ninth level still gets a usable level, shaped like the first one.
    level.text = "%1.";
    level.format = doc::NumFormat::Decimal;
    level.indent = kLevelStep;
  }
  return level;
}

doc::Level effective_level(const doc::Numbering& numbering, std::uint32_t num, std::size_t index) {
  const doc::Num* n = numbering.num(num);
  if (n == nullptr) return default_levels(index);
  // Overrides are searched by their stored level index, not by position, and the first match wins
  // over the definition.
  for (const auto& [at, level] : n->levelOverrides) {
    if (at == index) return level;
  }
  const doc::AbstractNum* a = numbering.abstract_num(n->abstractId);
  // A definition may hold fewer than nine levels, hence the size test; the levels it lacks come
  // from the defaults.
  if (a != nullptr && index < a->levels.size()) return a->levels[index];
  return default_levels(index);
}

std::optional<Levels> levels_of(const doc::Numbering& numbering, std::uint32_t num) {
  // effective_level answers defaults for an unknown id, so without this test a missing list would
  // look like a real one with default levels.
  if (numbering.num(num) == nullptr) return std::nullopt;
  Levels out;
  for (std::size_t i = 0; i < kLevels; ++i) out[i] = effective_level(numbering, num, i);
  return out;
}

// The level comes in by value and goes out changed, so the caller's base stays untouched unless it
// is moved in. A null clears the optional fields (style, tab, font, color) and resets the restart
// rule; for the other members it changes nothing.
doc::Level apply_level_params(doc::Level level, std::size_t index, const base::Json& object) {
  // The pointer refers into the caller's object, which outlives every use here. A member of
  // another type reads as absent.
  const auto str = [&](std::string_view key) -> const base::Json* {
    const base::Json* v = param(object, key);
    return v != nullptr && v->is_string() ? v : nullptr;
  };
  const auto is_null = [&](std::string_view key) {
    const base::Json* v = param(object, key);
    return v != nullptr && v->is_null();
  };
  if (const base::Json* v = str("format")) level.format = doc::parse_num_format(v->get<std::string>());
  if (const base::Json* v = str("text")) level.text = first_chars(v->get<std::string>(), kMaxText);
  // Numbers with a fraction lose it, so 2.7 starts at 2; a negative start leaves the field as it
  // was.
  if (const std::optional<std::uint32_t> start = para::level_member(object, "start", kMaxStart)) {
    level.start = *start;
  }
  if (const base::Json* v = param(object, "restartAfter")) {
    if (v->is_null()) {
      level.restart = true;
      level.restartAfter.reset();
    } else if (v->is_number_unsigned() || (v->is_number_integer() && v->get<std::int64_t>() >= 0)) {
      const std::uint64_t n = v->get<std::uint64_t>();
      // The cap comes before the narrowing to eight bits. Otherwise 256 would turn into 0 and 257
      // into 1.
      const auto after = static_cast<std::uint8_t>(std::min<std::uint64_t>(n, kDeepestLevel));
      level.restart = n != 0;
      // A value equal to the zero-based index means the level directly above, which is the default
      // and is stored as unset. For the third level (index 2), 2 resets restartAfter, 1 stores 1,
      // and 0 switches restarting off.
      if (n != 0 && after != index) {
        level.restartAfter = after;
      } else {
        level.restartAfter.reset();
      }
    }
  }
  if (is_null("style")) {
    level.style.reset();
  } else if (const base::Json* v = str("style")) {
    std::string style = first_chars(v->get<std::string>(), kMaxStyleName);
    // An empty name unlinks the style just as null does.
    if (style.empty()) {
      level.style.reset();
    } else {
      level.style = std::move(style);
    }
  }
  if (const base::Json* v = str("align")) {
    const std::string a = v->get<std::string>();
    // A string other than "right" or "center" ends up as left; it does not keep the former
    // alignment.
    level.align = a == "right" ? doc::Align::Right : a == "center" ? doc::Align::Center : doc::Align::Left;
  }
  const std::optional<float> aligned_at = optional_f32(object, "alignedAt");
  const std::optional<float> indent_at = optional_f32(object, "indentAt");
  // The label position is fixed before the indent changes, and hanging is then worked out from the
  // two. With indent 36 and hanging 18 the label sits at 18; "indentAt": 54 alone moves the text
  // and gives hanging 36, with the label still at 18. Setting the indent first would drag the
  // label along.
  const float label = aligned_at ? clamp_position(*aligned_at) : level.indent - level.hanging;
  if (indent_at) level.indent = clamp_position(*indent_at);
  level.hanging = level.indent - label;
  if (const base::Json* v = str("follow")) {
    const std::string f = v->get<std::string>();
    // As with "align", an unknown word falls back to the last choice, here the tab.
    level.suffix = f == "nothing" ? doc::LevelSuffix::Nothing
                   : f == "space" ? doc::LevelSuffix::Space
                                  : doc::LevelSuffix::Tab;
  }
  if (is_null("tabAt")) {
    level.tab.reset();
  } else if (const std::optional<float> tab = optional_f32(object, "tabAt")) {
    level.tab = clamp_position(*tab);
  }
  if (is_null("font")) {
    level.chr.font.reset();
  } else if (const base::Json* v = str("font")) {
    const std::string font = first_chars(v->get<std::string>(), kMaxFont);
    // Trimming serves only to detect a blank name, which clears the font; any other name is stored
    // with its spaces.
    if (doc::trim_white_space(font).empty()) {
      level.chr.font.reset();
    } else {
      level.chr.font = font;
    }
  }
  // The pair holds a pointer to the member, so one body serves both flags. Only a boolean is
  // taken.
  for (const auto& [key, field] : {std::pair{"bold", &doc::CharProps::bold}, std::pair{"italic", &doc::CharProps::italic}}) {
    const base::Json* v = param(object, key);
    if (v != nullptr && v->is_boolean()) level.chr.*field = v->get<bool>();
  }
  if (const base::Json* v = param(object, "legal"); v != nullptr && v->is_boolean()) level.legal = v->get<bool>();
  if (is_null("color")) {
    level.chr.color.reset();
  } else if (const base::Json* v = str("color")) {
    // Text that does not parse as a color keeps the present one; only null clears it.
    if (const std::optional<doc::Rgb> c = doc::parse_hex_color(v->get<std::string>())) {
      level.chr.color = doc::TextColor::of(*c);
    }
  }
  return level;
}

Levels override_levels(Levels levels, const base::Json& array) {
  if (!array.is_array()) return levels;
  // Array position is the level index. In [null, {"start": 3}] the first level keeps its base and
  // the second starts at 3. Entries past the ninth are ignored.
  for (std::size_t i = 0; i < kLevels && i < array.size(); ++i) {
    if (array[i].is_object()) levels[i] = apply_level_params(std::move(levels[i]), i, array[i]);
  }
  return levels;
}

base::Json level_json(const doc::Level& level) {
  // Mirrors the reading side: 0 for a level that never restarts, null for the default rule, else
  // the stored number. Testing restart first matters, since a leftover restartAfter means nothing
  // when restarting is off.
  base::Json restart_after = nullptr;
  if (!level.restart) {
    restart_after = 0u;
  } else if (level.restartAfter) {
    restart_after = static_cast<unsigned>(*level.restartAfter);
  }
  const auto name = [](auto value) { return std::string(doc::enum_name(value)); };
  return base::Json{
      {"format", name(level.format)},
      {"text", level.text},
      {"start", level.start},
      {"restartAfter", restart_after},
      {"style", level.style ? base::Json(*level.style) : base::Json(nullptr)},
      {"align", name(level.align)},
      {"alignedAt", position_json(level.indent - level.hanging)},
      {"indentAt", position_json(level.indent)},
      {"follow", name(level.suffix)},
      {"tabAt", level.tab ? position_json(*level.tab) : base::Json(nullptr)},
      {"font", level.chr.font ? base::Json(*level.chr.font) : base::Json(nullptr)},
      {"bold", level.chr.bold.value_or(false)},
      {"italic", level.chr.italic.value_or(false)},
      {"color", level.chr.color && level.chr.color->rgb
                    ? base::Json(doc::hex_color(*level.chr.color->rgb))
                    : base::Json(nullptr)},
      {"legal", level.legal},
  };
}

// Numbering that comes from a style is not seen here; define() reaches those paragraphs through
// style_in_set.
bool numbering_in_set(std::span<const std::uint32_t> nums, const doc::Paragraph& p) {
  return p.props.numbering && std::ranges::find(nums, p.props.numbering->num) != nums.end();
}

bool style_in_set(std::span<const std::string> styles, const doc::Paragraph& p) {
  return p.props.style && std::ranges::find(styles, *p.props.style) != styles.end();
}

CommandResult<void> touch_paragraphs_where(Session& s,
                                           const std::function<bool(const doc::Paragraph&)>& test) {
  // The stories are gathered before any paragraph is opened for editing, so the walk over the
  // parts is finished when the edits begin.
  std::vector<doc::StoryRef> stories{doc::StoryRef::body()};
  for (const auto& [id, part] : s.doc.parts) stories.push_back(doc::StoryRef::of_part(id));
  for (const doc::StoryRef story : stories) {
    for (const doc::Path& path : s.doc.para_paths(story)) {
      const doc::Paragraph* p = s.doc.para_at(story, path);
      // The test runs on the read-only paragraph, so that paragraphs which fail it are never
      // opened for editing.
      if (p == nullptr || !test(*p)) continue;
      doc::EditResult<doc::Paragraph*> editable = s.doc.para_mut(story, path);
      // The first refusal ends the walk; paragraphs already touched keep their new stamp.
      if (!editable) return edit_failed(editable.error());
      (*editable)->touch();
    }
  }
  return {};
}

// Parameter errors are all found before the first write. Failures after that come from touching
// paragraphs or from joining the selection to the list.
Reply define(Session& s, const base::Json& params) {
  const base::Json* given = param(params, "levels");
  if (given == nullptr || !given->is_array()) {
    return fail(CommandError::bad_params("`levels` (array) is required"));
  }
  const std::optional<std::uint32_t> in_place = num_param(params);
  Levels base_levels;
  if (in_place) {
    // The base is the levels in force, overrides included, so a field the caller leaves out keeps
    // the value the list shows now.
    std::optional<Levels> current = levels_of(s.doc.numbering, *in_place);
    if (!current) return fail(CommandError::bad_params("no such list"));
    base_levels = std::move(*current);
  } else {
    for (std::size_t i = 0; i < kLevels; ++i) base_levels[i] = default_levels(i);
  }
  const Levels levels = override_levels(std::move(base_levels), *given);
  std::optional<std::string> name;
  if (const base::Json* v = param(params, "name"); v != nullptr && v->is_string()) {
    // A name of nothing but white space counts as not given.
    if (!doc::trim_white_space(v->get_ref<const std::string&>()).empty()) name = v->get<std::string>();
  }

  doc::Numbering& numbering = s.doc.numbering;
  std::uint32_t num = 0;
  if (in_place) {
    num = *in_place;
    const auto list = std::ranges::find(numbering.nums, num, &doc::Num::id);  // levels_of found it
    const std::uint32_t abstract_id = list->abstractId;
    // The overrides are already folded into the new levels. Left in place, they would win in
    // effective_level and hide the definition written below.
    list->levelOverrides.clear();
    auto definition = std::ranges::find(numbering.abstracts, abstract_id, &doc::AbstractNum::id);
    if (definition == numbering.abstracts.end()) {
      // A list whose definition is missing gets one, so that the change is kept.
      numbering.abstracts.push_back(doc::AbstractNum{abstract_id, std::nullopt, {}});
      // push_back may have moved the storage, so the iterator is taken afresh.
      definition = numbering.abstracts.end() - 1;
    }
    definition->levels.assign(levels.begin(), levels.end());
    // A list changed in place keeps its old name unless a new one is given.
    if (name) definition->name = name;
    // Every list on the same definition shows the change.
    std::vector<std::uint32_t> sharing;
    // The definition belongs to every list that names it, not just to the one addressed, so
    // paragraphs of all of them need a new stamp.
    for (const doc::Num& n : numbering.nums) {
      if (n.abstractId == abstract_id) sharing.push_back(n.id);
    }
    CommandResult<void> touched =
        touch_paragraphs_where(s, [&](const doc::Paragraph& p) { return numbering_in_set(sharing, p); });
    if (!touched) return fail(touched.error());
  } else {
    // A list of the numbered kind takes the next free ids; its definition is then replaced.
    num = numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
    // Relies on add_list having appended its definition last, so this has to stay directly after
    // that call.
    doc::AbstractNum& definition = numbering.abstracts.back();
    definition.levels.assign(levels.begin(), levels.end());
    definition.name = name;
  }

  std::vector<std::string> linked;
  for (std::size_t i = 0; i < kLevels; ++i) {
    if (!levels[i].style) continue;
    const doc::Style* found = s.doc.styles.find(*levels[i].style);
    // A name that matches no style in the sheet stays stored in the level but links nothing.
    if (found == nullptr) continue;
    // The found style is read-only here, so its id is copied and the loop below looks up the entry
    // that can be changed.
    const std::string id = found->id;
    for (doc::Style& style : s.doc.styles.styles) {
      if (style.id != id) continue;
      // The link is kept from both ends: the level names the style, and the style points back to
      // the list and level. If two levels name one style, the later wins; named at 0 and 2, it
      // ends at level 2.
      style.para.numbering = doc::NumRef{num, static_cast<std::uint8_t>(i)};
      break;
    }
    if (std::ranges::find(linked, id) == linked.end()) linked.push_back(id);
  }
  if (!linked.empty()) {
    CommandResult<void> touched =
        touch_paragraphs_where(s, [&](const doc::Paragraph& p) { return style_in_set(linked, p); });
    if (!touched) return fail(touched.error());
  }

  const base::Json* apply = param(params, "apply");
  // Only a literal false skips the joining. A missing member, null or a string all number the
  // selection.
  if (!(apply != nullptr && apply->is_boolean() && !apply->get<bool>())) {
    Reply joined = para::join_selected_to_list(s, num);
    if (!joined) return joined;
  }
  base::Json reply = selection_reply(s);
  reply["num"] = num;
  return reply;
}

Reply get(Session& s, const base::Json& params) {
  std::optional<std::uint32_t> num = num_param(params);
  // An id that is given but unknown is an error below; the caret's list is tried only when no
  // usable id was given.
  if (!num) num = list_at_caret(s);
  if (!num) return fail(CommandError::failed("not in a list"));
  const std::optional<Levels> levels = levels_of(s.doc.numbering, *num);
  if (!levels) return fail(CommandError::bad_params("no such list"));
  base::Json out = base::Json::array();
  for (const doc::Level& level : *levels) out.push_back(level_json(level));
  return base::Json{{"num", *num}, {"levels", std::move(out)}};
}

namespace {

// The multilevel list definition and its read-out.
constexpr CommandRow kListRows[] = {
    {"list.define", "Define New Multilevel List", "Home › Paragraph › Multilevel List", "",
     R"({"levels": [{"format"?: "decimal|lowerLetter|upperLetter|lowerRoman|upperRoman|decimalZero|ordinal|bullet|none", "text"?: "%1.%2." (%n = level n's number; the bullet character for bullet), "start"?: n, "restartAfter"?: 0-8 (0 = never; omit = the level above), "style"?: paragraph style linked to the level | null, "align"?: "left|center|right", "alignedAt"?: pt, "indentAt"?: pt, "follow"?: "tab|space|nothing", "tabAt"?: pt | null, "font"?: string | null, "bold"?: bool, "italic"?: bool, "color"?: "RRGGBB" | null, "legal"?: bool}, …] (index = level, up to 9; fields left out keep the base list's), "num"?: list id to change in place (default: a new list), "apply"?: bool (default true: number the selected paragraphs), "name"?: string})",
     nullptr, &define, true},
    {"list.get", "List Definition", "Home › Paragraph › Multilevel List", "",
     R"({"num"?: list id (default: the caret's list)} → {"num", "levels": [as list.define]})",
     nullptr, &get, false},
};

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kListRows); }

}  // namespace commands::lists
