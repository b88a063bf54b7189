// The review, selection, design and view extras: proofing language, markup display, the
// Editor, selecting text formatted alike, the extend-selection cycle, theme effects and the
// reading and page-movement switches.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "doc/para.h"
#include "engine/cmd/format_state.h"
#include "engine/cmd/tools.h"

namespace engine::cmd::tools {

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

Reply review_language(Session& s, const base::Json& params) {
  const std::string lang = optional_str(params, "lang").value_or("en-US");
  const std::optional<bool> no_proof = optional_bool(params, "noProof");
  return format::apply_to_selection(s, [&lang, no_proof](doc::CharProps& c) {
    c.lang = lang;
    if (no_proof) c.noProof = *no_proof;
  });
}

Reply show_markup(Session& s, const base::Json& params) {
  s.view.showMarkup = optional_bool(params, "value").value_or(!s.view.showMarkup);
  s.invalidate_layout();
  return base::Json{{"value", s.view.showMarkup}};
}

Reply editor(Session& s, const base::Json& params) { return s.execute("review.spelling", params); }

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

Reply design_effects(Session& s, const base::Json& params) {
  std::string& theme = s.doc.settings.themeName;
  const std::size_t bracket = theme.find(" (");
  const std::string base_name = bracket == std::string::npos ? theme : theme.substr(0, bracket);
  theme = base_name + " (" + optional_str(params, "name").value_or("Subtle") + ")";
  return selection_reply(s);
}

Reply immersive(Session& s, const base::Json&) {
  s.view.readMode = !s.view.readMode;
  s.view.focusMode = s.view.readMode;
  return base::Json{{"value", s.view.readMode}};
}

Reply vertical(Session& s, const base::Json&) {
  s.view.multiPage = false;
  s.view.fit.clear();
  return base::Json{{"pageMovement", "vertical"}};
}

Reply side_to_side(Session& s, const base::Json&) {
  s.view.multiPage = true;
  s.view.fit = "multiplePages";
  return base::Json{{"pageMovement", "sideToSide"}};
}

}  // namespace engine::cmd::tools
