/*
 * Finds the list of the focus paragraph without changing anything.
 */
#include "engine/cmd/lists.h"

#include "doc/styles.h"

namespace engine::cmd::lists {

std::optional<std::uint32_t> list_at_caret(const Session& s) {
  const doc::Pos& at = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(at.story, at.path);
  if (p == nullptr) return std::nullopt;
  std::optional<doc::NumRef> numbering = p->props.numbering;
  // Direct numbering with `num` 0 skips this lookup, so it hides a list given by the style.
  if (!numbering) numbering = s.doc.styles.resolve_para(p->props).numbering;
  if (!numbering || numbering->num == 0) return std::nullopt;
  return numbering->num;
}

}  // namespace engine::cmd::lists
