// Indent steps over the default tab grid and list levels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "doc/styles.h"
#include "commands/format/para.h"

namespace engine::cmd::para {

namespace {

constexpr std::uint8_t kDeepestLevel = 8;

Reply step(Session& s, int direction) {
  const float tab = std::max(s.doc.settings.defaultTab, 1.0f);
  auto [start, end] = s.selection.ordered();
  const std::vector<doc::Path> paths =
      start.story == end.story ? s.doc.para_paths_in_range(start, end) : std::vector<doc::Path>{};
  for (const doc::Path& path : paths) {
    const doc::Paragraph* seen = s.doc.para_at(start.story, path);
    if (seen == nullptr) continue;
    const float left = s.doc.styles.resolve_para(seen->props).indentLeft;
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(start.story, path);
    if (!p) return edit_failed(p.error());
    doc::ParaProps& props = (*p)->props;
    if (props.numbering && props.numbering->num != 0) {
      std::uint8_t& level = props.numbering->level;
      if (direction > 0) {
        level = std::min<std::uint8_t>(level + 1, kDeepestLevel);
      } else if (level > 0) {
        --level;
      }
    } else if (direction > 0) {
      props.indentLeft = (std::floor(left / tab) + 1) * tab;
    } else {
      props.indentLeft = std::max((std::ceil(left / tab) - 1) * tab, 0.0f);
    }
    (*p)->touch();
  }
  return selection_reply(s);
}

}  // namespace

Reply indent(Session& s, const base::Json&) { return step(s, +1); }
Reply outdent(Session& s, const base::Json&) { return step(s, -1); }

}  // namespace engine::cmd::para
