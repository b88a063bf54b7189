// The list buttons: bullets, numbering and multilevel lists toggled on the selection, the
// list level, and restarting the numbering from the caret's paragraph.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/format/lists.h"
#include "commands/format/para_handlers.h"

namespace commands::para {

namespace {

constexpr std::uint32_t kDeepestLevel = 8;

// The level 0 definition of list `num`: its own override for level 0, else the first level of
// its abstract definition.
const doc::Level* level_zero(const doc::Numbering& numbering, std::uint32_t num) {
  const doc::Num* n = numbering.num(num);
  if (n == nullptr) return nullptr;
  for (const auto& [index, level] : n->levelOverrides) {
    if (index == 0) return &level;
  }
  const doc::AbstractNum* a = numbering.abstract_num(n->abstractId);
  if (a == nullptr || a->levels.empty()) return nullptr;
  return &a->levels.front();
}

bool is_bullet_kind(const doc::ListKind& kind) {
  return kind.kind == doc::ListKind::Kind::Bullet || kind.kind == doc::ListKind::Kind::CustomBullet;
}

// The paragraph's direct list when it names one other than 0.
std::optional<std::uint32_t> direct_list(const doc::Paragraph* p) {
  if (p == nullptr || !p->props.numbering || p->props.numbering->num == 0) return std::nullopt;
  return p->props.numbering->num;
}

}  // namespace

bool level_matches_kind(const doc::ListKind& kind, const base::Json& params, const doc::Level& level) {
  const std::vector<doc::Level> levels = kind.levels();
  const doc::Level& first = levels.front();
  if ((first.format == doc::NumFormat::Bullet) != (level.format == doc::NumFormat::Bullet)) return false;
  // A kind named by its name is that kind only: "%1." in decimal, upper-letter or upper-roman
  // numbers three different lists.
  if (const std::optional<std::string> named = optional_str(params, "kind")) {
    return level.text == first.text && (!doc::ListKind::parse(*named) || level.format == first.format);
  }
  return true;
}

void join_list(doc::ParaProps& props, std::uint32_t num) {
  const std::uint8_t level = props.numbering && props.numbering->num != 0 ? props.numbering->level : 0;
  props.numbering = doc::NumRef{num, level};
  props.indentLeft.reset();
  props.indentFirst.reset();
  if (!props.style || *props.style == "Normal") props.style = "ListParagraph";
}

Reply join_selected_to_list(Session& s, std::uint32_t num) {
  bool listed = false;
  Reply reply = apply_to_paragraphs(s, [&](doc::ParaProps& p) {
    join_list(p, num);
    listed = listed || p.style == "ListParagraph";
  });
  if (reply && listed) s.doc.styles.ensure_builtin("ListParagraph");
  return reply;
}

void leave_list(doc::ParaProps& props) {
  props.numbering = doc::NumRef{0, 0};
  props.indentLeft.reset();
  props.indentFirst.reset();
  if (props.style && *props.style == "ListParagraph") props.style.reset();
}

namespace {

// A paragraph style numbered at one level of the heading list.
struct HeadingStyle {
  std::string id;
  std::uint8_t level = 0;
};

// The outline level a paragraph's own style gives it, from 0; none for a paragraph that is
// not a heading.
std::optional<std::uint8_t> heading_level(const doc::StyleSheet& styles, const doc::Paragraph* p) {
  if (p == nullptr || !p->props.style) return std::nullopt;
  doc::ParaProps style_only;
  style_only.style = p->props.style;
  const std::optional<std::uint8_t> level = styles.resolve_para(style_only).outlineLevel;
  if (!level || *level > kDeepestLevel) return std::nullopt;
  return level;
}

// The list and level a paragraph's own style numbers it at, if any.
std::optional<doc::NumRef> style_numbering(const doc::StyleSheet& styles, const doc::Paragraph& p) {
  if (!p.props.style) return std::nullopt;
  doc::ParaProps style_only;
  style_only.style = p.props.style;
  return styles.resolve_para(style_only).numbering;
}

doc::Style* style_mut(doc::StyleSheet& styles, std::string_view id) {
  const auto it = std::ranges::find(styles.styles, id, &doc::Style::id);
  return it != styles.styles.end() ? &*it : nullptr;
}

// The styles one heading list numbers: Heading 1 to Heading 9 (added when the sheet lacks
// them) at levels 0 to 8, then the selected headings' other styles at their outline levels.
std::vector<HeadingStyle> heading_styles(doc::StyleSheet& styles, std::span<const HeadingStyle> selected) {
  std::vector<HeadingStyle> out;
  for (std::uint8_t level = 0; level <= kDeepestLevel; ++level) {
    const doc::Style* style = styles.find_or_add_builtin("Heading" + std::to_string(level + 1));
    if (style != nullptr) out.push_back({style->id, level});
  }
  for (const HeadingStyle& style : selected) {
    if (std::ranges::find(out, style.id, &HeadingStyle::id) == out.end()) out.push_back(style);
  }
  return out;
}

// The list whose level 0 matches the kind and that a heading style (one with an outline level)
// is linked to; none when no heading style is numbered so.
std::optional<std::uint32_t> heading_list(const doc::Document& d, const doc::ListKind& kind, const base::Json& params) {
  for (const doc::Style& style : d.styles.styles) {
    if (!style.para.outlineLevel || !style.para.numbering || style.para.numbering->num == 0) continue;
    const doc::Level* first = level_zero(d.numbering, style.para.numbering->num);
    if (first != nullptr && level_matches_kind(kind, params, *first)) return style.para.numbering->num;
  }
  return std::nullopt;
}

// Links the styles to the levels of list `num`, in the styles and in the list's definition
// (a level already linked to a style keeps it). Styles based on them that are not headings of
// their own, and the contents styles, keep to no list.
void link_heading_styles(doc::Document& d, std::span<const HeadingStyle> styles, std::uint32_t num) {
  doc::AbstractNum* definition = nullptr;
  if (const doc::Num* list = d.numbering.num(num)) {
    const auto it = std::ranges::find(d.numbering.abstracts, list->abstractId, &doc::AbstractNum::id);
    if (it != d.numbering.abstracts.end()) definition = &*it;
  }
  for (const HeadingStyle& entry : styles) {
    doc::Style* style = style_mut(d.styles, entry.id);
    if (style == nullptr) continue;
    style->para.numbering = doc::NumRef{num, entry.level};
    style->para.outlineLevel = entry.level;
    if (definition != nullptr && entry.level < definition->levels.size() && !definition->levels[entry.level].style) {
      definition->levels[entry.level].style = entry.id;
    }
  }
  for (doc::Style& style : d.styles.styles) {
    const bool contents = style.id.starts_with("TOC");
    if (style.para.numbering || (!style.para.outlineLevel && !contents) ||
        std::ranges::find(styles, style.id, &HeadingStyle::id) != styles.end()) {
      continue;
    }
    doc::ParaProps style_only;
    style_only.style = style.id;
    const std::optional<doc::NumRef> inherited = d.styles.resolve_para(style_only).numbering;
    if (inherited && inherited->num == num) style.para.numbering = doc::NumRef{0, 0};
  }
}

// The styles of the selected paragraphs when every one of them is a heading by its own style;
// none otherwise.
std::optional<std::vector<HeadingStyle>> selected_headings(const doc::Document& d, doc::StoryRef story,
                                                           std::span<const doc::Path> paths) {
  std::vector<HeadingStyle> styles;
  for (const doc::Path& path : paths) {
    const doc::Paragraph* p = d.para_at(story, path);
    const std::optional<std::uint8_t> level = heading_level(d.styles, p);
    if (!level) return std::nullopt;
    if (std::ranges::find(styles, *p->props.style, &HeadingStyle::id) == styles.end()) {
      styles.push_back({*p->props.style, *level});
    }
  }
  if (styles.empty()) return std::nullopt;
  return styles;
}

// An outline or legal list on headings numbers the heading levels of the document as one
// list: the heading styles are linked to its levels (the list other headings are numbered by
// already, else a new one), so that every heading is numbered at its outline level, later
// ones too. Over headings numbered so already it changes nothing but bringing back selected
// headings kept out of the list.
Reply number_headings(Session& s, const base::Json& params, const doc::ListKind& kind, doc::StoryRef story,
                      std::span<const doc::Path> paths, std::span<const HeadingStyle> selected) {
  const std::vector<HeadingStyle> styles = heading_styles(s.doc.styles, selected);
  const std::optional<std::uint32_t> found = heading_list(s.doc, kind, params);
  const bool linked = found && std::ranges::all_of(styles, [&](const HeadingStyle& entry) {
    const doc::Style* style = s.doc.styles.get(entry.id);
    return style != nullptr && style->para.numbering == doc::NumRef{*found, entry.level};
  });
  if (!linked) {
    const std::uint32_t num = found ? *found : s.doc.numbering.add_list(kind);
    link_heading_styles(s.doc, styles, num);
  }

  // The headings of those styles show the style's numbering: a selected heading's own list
  // gives way, and after a new link so does any heading's direct "no list" or list it was put
  // in one by one: the headings are numbered as one list.
  std::vector<std::string> ids;
  for (const HeadingStyle& entry : styles) ids.push_back(entry.id);
  bool changed = !linked;
  std::vector<doc::StoryRef> stories{doc::StoryRef::body()};
  for (const auto& [id, part] : s.doc.parts) stories.push_back(doc::StoryRef::of_part(id));
  for (const doc::StoryRef each : stories) {
    for (const doc::Path& path : s.doc.para_paths(each)) {
      const doc::Paragraph* seen = s.doc.para_at(each, path);
      if (seen == nullptr || !lists::style_in_set(ids, *seen)) continue;
      const bool chosen = each == story && std::ranges::binary_search(paths, path);
      const std::optional<doc::NumRef>& own = seen->props.numbering;
      const bool goes = own && (chosen ? own != style_numbering(s.doc.styles, *seen) : !linked);
      if (linked && !goes) continue;
      doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(each, path);
      if (!p) return edit_failed(p.error());
      if (goes) (*p)->props.numbering.reset();
      changed = changed || goes;
      (*p)->touch();
    }
  }
  s.changed_nothing = !changed;  // numbered so already: no undo step, the document stays clean
  base::Json reply = selection_reply(s);
  reply["numbering"] = changed ? "applied" : "kept";
  base::Json named = base::Json::array();
  for (const std::string& id : ids) named.push_back(id);
  reply["headingStyles"] = std::move(named);
  return reply;
}

}  // namespace

// The reply of a list button with what it did to the numbering: "applied" (the paragraphs
// are numbered now), "kept" (they were numbered so already) or "removed" (taken out).
Reply noting_numbering(Reply reply, std::string_view what) {
  if (reply) (*reply)["numbering"] = std::string(what);
  return reply;
}

Reply toggle_list(Session& s, const base::Json& params, const doc::ListKind& default_kind) {
  const std::optional<std::string> kind_text = optional_str(params, "kind");
  std::optional<doc::ListKind> parsed = kind_text ? doc::ListKind::parse(*kind_text) : std::nullopt;
  const doc::ListKind kind = parsed.value_or(default_kind);
  if (optional_bool(params, "off").value_or(false)) return noting_numbering(apply_to_paragraphs(s, leave_list), "removed");

  auto [start, end] = s.selection.ordered();
  const std::vector<doc::Path> paths = s.doc.para_paths_covered(start, end);
  const bool numbers_headings = kind.kind == doc::ListKind::Kind::Outline || kind.kind == doc::ListKind::Kind::Legal;
  const std::optional<std::vector<HeadingStyle>> headings =
      numbers_headings ? selected_headings(s.doc, start.story, paths) : std::nullopt;
  const auto in_matching_list = [&](const doc::Paragraph* p) {
    const std::optional<std::uint32_t> num = direct_list(p);
    if (!num) return false;
    const doc::Level* first = level_zero(s.doc.numbering, *num);
    return first != nullptr && level_matches_kind(kind, params, *first);
  };
  // A heading whose own numbering repeats its style's is numbered through the style.
  const auto in_own_list = [&](const doc::Paragraph* p) {
    if (headings && p != nullptr && p->props.numbering == style_numbering(s.doc.styles, *p)) return false;
    return in_matching_list(p);
  };
  const bool all_in_list = !paths.empty() && std::ranges::all_of(paths, [&](const doc::Path& path) {
    return in_own_list(s.doc.para_at(start.story, path));
  });
  if (all_in_list) return noting_numbering(apply_to_paragraphs(s, leave_list), "removed");
  if (headings) return number_headings(s, params, kind, start.story, paths, *headings);

  std::optional<std::uint32_t> num;
  if (const std::optional<doc::Path> prev = s.doc.prev_para_path(start.story, start.path)) {
    const doc::Paragraph* above = s.doc.para_at(start.story, *prev);
    if (in_matching_list(above)) num = direct_list(above);
  }
  if (!num && is_bullet_kind(kind)) num = s.doc.numbering.find_list_for_kind(kind);
  if (!num) num = s.doc.numbering.add_list(kind);
  return noting_numbering(join_selected_to_list(s, *num), "applied");
}

Reply bullets(Session& s, const base::Json& params) {
  return toggle_list(s, params, doc::ListKind::of(doc::ListKind::Kind::Bullet));
}

Reply numbering(Session& s, const base::Json& params) {
  return toggle_list(s, params, doc::ListKind::of(doc::ListKind::Kind::Number));
}

Reply multilevel(Session& s, const base::Json& params) {
  return toggle_list(s, params, doc::ListKind::of(doc::ListKind::Kind::Legal));
}

Reply list_level(Session& s, const base::Json& params) {
  const auto level = static_cast<std::uint8_t>(level_member(params, "level", kDeepestLevel).value_or(0));
  return apply_to_paragraphs(s, [&](doc::ParaProps& p) {
    if (p.numbering) p.numbering->level = level;
  });
}

Reply restart_numbering(Session& s, const base::Json&) {
  const doc::Pos focus = s.selection.focus;
  const std::optional<std::uint32_t> old_num = direct_list(s.doc.para_at(focus.story, focus.path));
  if (!old_num) return fail(CommandError::failed("not in a numbered list"));
  const std::optional<std::uint32_t> new_num = s.doc.numbering.restart_num(*old_num);
  if (!new_num) return fail(CommandError::failed("bad list"));

  // Only the paragraphs that move to the new list are copied for writing.
  for (const doc::Path& path : s.doc.para_paths(focus.story)) {
    if (path < focus.path) continue;
    const doc::Paragraph* seen = s.doc.para_at(focus.story, path);
    if (seen == nullptr) continue;
    const std::optional<doc::NumRef>& numbering = seen->props.numbering;
    if (!numbering) {
      if (!seen->text.empty()) break;
      continue;
    }
    if (numbering->num != *old_num) continue;
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(focus.story, path);
    if (!p) return edit_failed(p.error());
    (*p)->props.numbering->num = *new_num;
    (*p)->touch();
  }
  return selection_reply(s);
}

}  // namespace commands::para
