// Selecting text formatted alike and the extend-selection cycle.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "doc/para.h"
#include "commands/text/column.h"

namespace commands::column {

namespace {

// The properties of the run holding the offset: the first run ending after it; the mark's at
// or after the end of the last run.
const doc::CharProps& props_at(const doc::Paragraph& p, std::uint64_t offset) {
  std::uint64_t end = 0;
  for (const doc::Run& run : p.runs) {
    end = run.len > UINT64_MAX - end ? UINT64_MAX : end + run.len;
    if (end > offset) return run.props;
  }
  return p.mark;
}

}  // namespace

Reply select_similar(Session& s, const base::Json&) {
  const doc::Pos start = s.selection.ordered().first;
  doc::CharProps reference;
  if (const doc::Paragraph* p = s.doc.para_at(start.story, start.path)) reference = props_at(*p, start.off);
  std::optional<doc::Pos> anchor;
  doc::Pos focus;
  std::uint64_t count = 0;
  for (const doc::Path& path : s.doc.para_paths(start.story)) {
    const doc::Paragraph* p = s.doc.para_at(start.story, path);
    if (p == nullptr) continue;
    std::uint64_t run_start = 0;
    for (const doc::Run& run : p->runs) {
      const std::uint64_t run_end = run.len > UINT64_MAX - run_start ? UINT64_MAX : run_start + run.len;
      if (run.props == reference) {
        if (!anchor) anchor = doc::Pos{start.story, path, run_start};
        focus = doc::Pos{start.story, path, run_end};
        ++count;
      }
      run_start = run_end;
    }
  }
  if (anchor) s.selection = Selection{std::move(*anchor), std::move(focus)};
  return base::Json{{"runs", count}};
}

Reply extend_selection(Session& s, const base::Json&) {
  const auto [start, end] = s.selection.ordered();
  std::string_view next = "select.all";
  if (start == end) {
    next = "select.word";
  } else if (start.story == end.story && start.path == end.path) {
    const doc::Paragraph* p = s.doc.para_at(start.story, start.path);
    const std::uint64_t length = p != nullptr ? p->text.size() : 0;
    if (start.off == 0 && end.off >= length) {
      next = "select.all";
    } else {
      // The sentence holding the selection's first character: the bounds are asked for just
      // after it, since only what precedes an offset decides where its sentence starts.
      std::pair<std::size_t, std::size_t> sentence{0, 0};
      if (p != nullptr && start.off < p->text.size()) {
        const std::size_t inside = base::utf8::next_boundary(p->text, static_cast<std::size_t>(start.off));
        sentence = doc::para::sentence_range_at(p->text, inside);
      }
      next = start.off == sentence.first && end.off == sentence.second ? "select.paragraph" : "select.sentence";
    }
  }
  return s.execute(next, base::Json::object());
}

}  // namespace commands::column
