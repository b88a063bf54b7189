// The list buttons: bullets, numbering and multilevel lists toggled on the selection, the
// list level, and restarting the numbering from the caret's paragraph.
#include <algorithm>
#include <vector>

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
  const std::vector<doc::Path> paths = s.doc.para_paths_in_range(start, end);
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
