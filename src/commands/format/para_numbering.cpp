// Numbering definitions of the Home tab's Bullets and Numbering menus: restarting a list at a
// value, a new bullet character and a new number format.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/numbering.h"
#include "commands/format/para.h"

namespace commands::para {

namespace {

// Held in 64 bits like the count it caps, so std::min compares equal types and the clamp comes
// before the narrowing cast below.
constexpr std::uint64_t kMaxCount = 100000;

// A count parameter: a non-negative number's integer part, at most 100000; anything else 1.
std::uint32_t count_param(const base::Json& params, std::string_view key) {
  const std::optional<std::uint64_t> count = optional_count(params, key);
  // With "start": 250000 the result is 100000; a given 0 stays 0, because the fallback of 1
  // depends on the optional being empty and not on its value.
  return count ? static_cast<std::uint32_t>(std::min(*count, kMaxCount)) : 1;
}

}  // namespace

Reply set_numbering_value(Session& s, const base::Json& params) {
  const std::uint32_t start = count_param(params, "value");
  const doc::Pos caret = s.selection.focus;
  const doc::Paragraph* at = s.doc.para_at(caret.story, caret.path);
  if (at == nullptr || !at->props.numbering || at->props.numbering->num == 0) {
    return fail(CommandError::failed("not in a numbered list"));
  }
  // Copied out as a value, since the loop renumbers this same paragraph first and must go on
  // comparing later ones with the old list.
  const std::uint32_t old_num = at->props.numbering->num;
  const std::uint8_t level = at->props.numbering->level;
  const std::optional<std::uint32_t> restarted = s.doc.numbering.restart_num(old_num);
  if (!restarted) return fail(CommandError::failed("bad list"));
  // restart_num hands back only an id, so the new entry is looked up for writing.
  const auto made = std::find_if(s.doc.numbering.nums.begin(), s.doc.numbering.nums.end(),
                                 [&](const doc::Num& n) { return n.id == *restarted; });
  if (made == s.doc.numbering.nums.end()) return fail(CommandError::failed("bad list"));
  // Replaces the whole override list: value 5 at level 1 leaves just {1, 5}, and the other levels
  // have no start override.
  made->startOverrides = {{level, start}};

  const std::vector<doc::Path> paths = s.doc.para_paths(caret.story);
  auto from = std::find(paths.begin(), paths.end(), caret.path);
  for (; from != paths.end(); ++from) {
    const doc::Paragraph* p = s.doc.para_at(caret.story, *from);
    // The first paragraph outside the old list ends the walk, even an empty one, so items of that
    // list further down keep their old number. restart_numbering is looser: it passes over empty
    // paragraphs and other lists.
    if (p == nullptr || !p->props.numbering || p->props.numbering->num != old_num) break;
    doc::EditResult<doc::Paragraph*> edit = s.doc.para_mut(caret.story, *from);
    if (!edit) return edit_failed(edit.error());
    (*edit)->props.numbering->num = *restarted;
    (*edit)->touch();
  }
  return selection_reply(s);
}

Reply define_bullet(Session& s, const base::Json& params) {
  return s.execute("para.bullets", base::Json{{"kind", optional_str(params, "char").value_or("\u2605")}});
}

Reply define_number(Session& s, const base::Json& params) {
  const doc::NumFormat format = doc::parse_num_format(optional_str(params, "format").value_or("decimal"));
  std::string text = optional_str(params, "text").value_or("%1.");
  const std::uint32_t start = count_param(params, "start");
  const std::uint32_t num = s.doc.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  const doc::Num* made = s.doc.numbering.num(num);
  if (made != nullptr) {
    // The lookup above gives a const entry that only names its definition, so the definition is
    // searched for again to be written.
    for (doc::AbstractNum& abstract : s.doc.numbering.abstracts) {
      if (abstract.id != made->abstractId || abstract.levels.empty()) continue;
      abstract.levels[0].format = format;
      // Moving the text inside a loop is sound because the break below ends it at the first match.
      abstract.levels[0].text = std::move(text);
      abstract.levels[0].start = start;
      break;
    }
  }
  // Unlike join_list, this puts each paragraph at level 0 and replaces whatever style it had,
  // headings included.
  Reply reply = apply_to_paragraphs(s, [num](doc::ParaProps& props) {
    props.numbering = doc::NumRef{num, 0};
    props.style = "ListParagraph";
  });
  if (reply) s.doc.styles.ensure_builtin("ListParagraph");
  return reply;
}

}  // namespace commands::para
