// The list buttons: bullets, numbering and multilevel lists toggled on the selection, the
// list level, and restarting the numbering from the caret's paragraph.
#include <algorithm>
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
  if (optional_str(params, "kind")) return level.text == first.text;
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

Reply toggle_list(Session& s, const base::Json& params, const doc::ListKind& default_kind) {
  const std::optional<std::string> kind_text = optional_str(params, "kind");
  std::optional<doc::ListKind> parsed = kind_text ? doc::ListKind::parse(*kind_text) : std::nullopt;
  const doc::ListKind kind = parsed.value_or(default_kind);
  if (optional_bool(params, "off").value_or(false)) return apply_to_paragraphs(s, leave_list);

  auto [start, end] = s.selection.ordered();
  const std::vector<doc::Path> paths = s.doc.para_paths_covered(start, end);
  const auto in_matching_list = [&](const doc::Paragraph* p) {
    const std::optional<std::uint32_t> num = direct_list(p);
    if (!num) return false;
    const doc::Level* first = level_zero(s.doc.numbering, *num);
    return first != nullptr && level_matches_kind(kind, params, *first);
  };
  const bool all_in_list = !paths.empty() && std::ranges::all_of(paths, [&](const doc::Path& path) {
    return in_matching_list(s.doc.para_at(start.story, path));
  });
  if (all_in_list) return apply_to_paragraphs(s, leave_list);

  std::optional<std::uint32_t> num;
  if (const std::optional<doc::Path> prev = s.doc.prev_para_path(start.story, start.path)) {
    const doc::Paragraph* above = s.doc.para_at(start.story, *prev);
    if (in_matching_list(above)) num = direct_list(above);
  }
  if (!num && is_bullet_kind(kind)) num = s.doc.numbering.find_list_for_kind(kind);
  if (!num) num = s.doc.numbering.add_list(kind);
  return join_selected_to_list(s, *num);
}

Reply bullets(Session& s, const base::Json& params) {
  return toggle_list(s, params, doc::ListKind::of(doc::ListKind::Kind::Bullet));
}

Reply numbering(Session& s, const base::Json& params) {
  return toggle_list(s, params, doc::ListKind::of(doc::ListKind::Kind::Number));
}

namespace {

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

doc::Style* style_mut(doc::StyleSheet& styles, std::string_view id) {
  const auto it = std::ranges::find(styles.styles, id, &doc::Style::id);
  return it != styles.styles.end() ? &*it : nullptr;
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

// A multilevel list on headings: their styles are linked to the levels of one list (the one
// other headings are numbered by already, else a new one), so that every heading of those
// styles is numbered at its outline level; pressed again over headings so numbered, the link
// goes.
Reply number_headings(Session& s, const base::Json& params, const std::vector<std::pair<std::string, std::uint8_t>>& styles) {
  const std::optional<std::string> kind_text = optional_str(params, "kind");
  const doc::ListKind kind = (kind_text ? doc::ListKind::parse(*kind_text) : std::nullopt)
                                 .value_or(doc::ListKind::of(doc::ListKind::Kind::Legal));
  const std::optional<std::uint32_t> found = heading_list(s.doc, kind, params);
  const auto linked_to = [&](const std::string& id, std::uint32_t num) {
    const doc::Style* style = s.doc.styles.get(id);
    return style != nullptr && style->para.numbering && style->para.numbering->num == num;
  };
  const bool off = found && std::ranges::all_of(styles, [&](const auto& entry) { return linked_to(entry.first, *found); });
  const std::uint32_t num = found ? *found : s.doc.numbering.add_list(kind);

  std::vector<std::string> ids;
  for (const auto& [id, level] : styles) {
    ids.push_back(id);
    doc::Style* style = style_mut(s.doc.styles, id);
    if (style == nullptr) continue;
    if (off) {
      if (style->para.numbering && style->para.numbering->num == num) style->para.numbering.reset();
      continue;
    }
    style->para.numbering = doc::NumRef{num, level};
    style->para.outlineLevel = level;
  }
  if (!off) {
    // Headings based on a style just linked would take its level: they keep to no list until
    // they are linked themselves.
    for (doc::Style& style : s.doc.styles.styles) {
      if (style.para.numbering || !style.para.outlineLevel || std::ranges::find(ids, style.id) != ids.end()) continue;
      doc::ParaProps style_only;
      style_only.style = style.id;
      const std::optional<doc::NumRef> inherited = s.doc.styles.resolve_para(style_only).numbering;
      if (inherited && inherited->num == num) style.para.numbering = doc::NumRef{0, 0};
    }
  }
  // The headings of those styles show the style's numbering: a direct "no list", or a list of
  // the same kind they were put in one by one, gives way.
  std::vector<doc::StoryRef> stories{doc::StoryRef::body()};
  for (const auto& [id, part] : s.doc.parts) stories.push_back(doc::StoryRef::of_part(id));
  for (const doc::StoryRef story : stories) {
    for (const doc::Path& path : s.doc.para_paths(story)) {
      const doc::Paragraph* seen = s.doc.para_at(story, path);
      if (seen == nullptr || !lists::style_in_set(ids, *seen)) continue;
      doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(story, path);
      if (!p) return edit_failed(p.error());
      std::optional<doc::NumRef>& own = (*p)->props.numbering;
      if (own && !off) {
        const doc::Level* first = own->num != 0 ? level_zero(s.doc.numbering, own->num) : nullptr;
        if (own->num == 0 || (first != nullptr && level_matches_kind(kind, params, *first))) own.reset();
      }
      (*p)->touch();
    }
  }
  return selection_reply(s);
}

}  // namespace

Reply multilevel(Session& s, const base::Json& params) {
  // Over headings only, the list numbers every heading of their styles ("off" still takes the
  // selected paragraphs out of every list, as for any paragraph).
  auto [start, end] = s.selection.ordered();
  std::vector<std::pair<std::string, std::uint8_t>> styles;
  bool headings = !optional_bool(params, "off").value_or(false);
  const std::vector<doc::Path> paths = headings ? s.doc.para_paths_covered(start, end) : std::vector<doc::Path>{};
  for (const doc::Path& path : paths) {
    const doc::Paragraph* p = s.doc.para_at(start.story, path);
    const std::optional<std::uint8_t> level = heading_level(s.doc.styles, p);
    if (!level) {
      headings = false;
      break;
    }
    if (std::ranges::find(styles, *p->props.style, &std::pair<std::string, std::uint8_t>::first) == styles.end()) {
      styles.emplace_back(*p->props.style, *level);
    }
  }
  if (headings && !styles.empty()) return number_headings(s, params, styles);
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
