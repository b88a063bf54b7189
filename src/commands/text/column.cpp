#include "commands/text/column.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "doc/fragment.h"
#include "layout/query/caret.h"
#include "layout/result.h"

namespace commands::column {

namespace {

float finite_or_zero(float x) { return std::isfinite(x) ? x : 0.0F; }

// The x of the position's caret rectangle, when the position is laid out.
std::optional<float> caret_x(Session& s, const doc::Pos& pos) {
  const session::SharedLayout layout = s.layout();
  if (!layout) return std::nullopt;
  const std::optional<layout::CaretRect> box = layout->caret_at(pos, s.caret_hint);
  if (!box) return std::nullopt;
  return box->x;
}

// Both ends of a row pass through clamp_pos.
std::pair<doc::Pos, doc::Pos> clamped(const Session& s, const RowRange& row) {
  return {s.doc.clamp_pos(row.start), s.doc.clamp_pos(row.end)};
}

// Whether clamp_pos keeps the position as it is: a character boundary of a paragraph.
bool is_clamped(const Session& s, const doc::Pos& pos) {
  const doc::Paragraph* p = s.doc.para_at(pos.story, pos.path);
  return p != nullptr && pos.off <= p->text.size() && p->is_valid_offset(static_cast<std::size_t>(pos.off));
}

// row_text of ends that clamping keeps as they are; a view of the paragraph's text.
std::string_view clamped_row_text(const Session& s, const doc::Pos& a, const doc::Pos& b) {
  if (a.path != b.path || a.story != b.story) return {};
  const doc::Paragraph* p = s.doc.para_at(a.story, a.path);
  if (p == nullptr) return {};
  const std::size_t lo = static_cast<std::size_t>(std::min(a.off, b.off));
  const std::size_t hi = static_cast<std::size_t>(std::max(a.off, b.off));
  if (hi > p->text.size() || !p->is_valid_offset(lo) || !p->is_valid_offset(hi)) return {};
  return std::string_view(p->text).substr(lo, hi - lo);
}

// The rows of the current block, taken out of it for a command that ends the block: on a
// failure the dispatcher puts the block back with the document.
session::ColumnRows take_rows(Session& s) { return std::exchange(s.column_selection->rows, {}); }

// The caret commands other than "caret.set" stretch the block while column mode is on.
Reply extend_block(Session& s, const CommandHandler& handler, const base::Json& params) {
  base::Json extended = params.is_object() ? params : base::Json::object();
  extended["extend"] = true;
  Reply moved = handler(s, extended);
  if (!moved) return moved;
  if (!s.column_selection) return column_reply(s);
  const session::ColumnSelection block = *s.column_selection;
  float head_x = block.head_x;
  if (s.goal_x) {
    head_x = *s.goal_x;
  } else if (std::optional<float> x = caret_x(s, s.selection.focus)) {
    head_x = *x;
  }
  set_column_selection(s, block.anchor, s.selection.focus, block.anchor_x, head_x);
  return column_reply(s);
}

// "format.clear" and "format.changeCase": the handler once per non-empty row, last first.
Reply run_per_row(Session& s, const CommandHandler& handler, const base::Json& params) {
  session::ColumnSelection block = std::move(*s.column_selection);
  s.column_selection.reset();
  for (auto row = block.rows.get().rbegin(); row != block.rows.get().rend(); ++row) {
    auto [start, end] = clamped(s, *row);
    if (start.path != end.path || (start.story == end.story && start.off == end.off)) continue;
    s.selection = Selection{std::move(start), std::move(end)};
    Reply r = handler(s, params);
    if (!r) {
      s.column_selection = std::move(block);
      return r;
    }
  }
  s.selection = Selection{block.anchor, block.focus};
  s.column_selection = std::move(block);
  return column_reply(s);
}

// A command over a current block, as its row's column rule says.
Reply run_over_block(Session& s, const CommandSpec& spec, const CommandHandler& handler, const base::Json& params) {
  // The rows are copied only where the command changes the block while it walks them.
  const std::vector<RowRange>& rows = s.column_selection->rows.get();
  switch (spec.facts.over_columns) {
    case session::ColumnRule::CopiesRows:
      return copy_rows(s, rows);
    case session::ColumnRule::CutsRows: {
      const session::ColumnRows taken = take_rows(s);
      base::Json reply = copy_rows(s, taken.get());
      if (CommandResult<void> gone = delete_rows(s, taken.get()); !gone) return fail(std::move(gone.error()));
      return reply;
    }
    case session::ColumnRule::DeletesRows:
      if (CommandResult<void> gone = delete_rows(s, take_rows(s).get()); !gone) return fail(std::move(gone.error()));
      return selection_reply(s);
    case session::ColumnRule::PerRow:
      return run_per_row(s, handler, params);
    case session::ColumnRule::Formats:
      return handler(s, params);
    default:
      break;
  }
  if (!spec.edits) return handler(s, params);
  if (spec.facts.over_columns == session::ColumnRule::ReplacesRows) {
    if (CommandResult<void> gone = delete_rows(s, take_rows(s).get()); !gone) return fail(std::move(gone.error()));
    return handler(s, params);
  }
  const doc::Pos at = rows.empty() ? s.selection.focus : s.doc.clamp_pos(rows.front().start);
  s.selection = Selection::caret(at);
  s.column_selection.reset();
  return handler(s, params);
}

// A point parameter of "select.column": {"page": n >= 0, "x": finite, "y": finite}.
struct PagePoint {
  std::size_t page = 0;
  float x = 0;
  float y = 0;
};

std::optional<PagePoint> page_point(const base::Json* value) {
  if (value == nullptr || !value->is_object()) return std::nullopt;
  const base::Json* page = param(*value, "page");
  const base::Json* x = param(*value, "x");
  const base::Json* y = param(*value, "y");
  if (page == nullptr || x == nullptr || y == nullptr) return std::nullopt;
  if (!page->is_number() || !x->is_number() || !y->is_number()) return std::nullopt;
  PagePoint point;
  if (page->is_number_unsigned()) {
    const std::uint64_t n = page->get<std::uint64_t>();
    point.page = n > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                            : static_cast<std::size_t>(n);
  } else if (page->is_number_integer()) {
    if (page->get<std::int64_t>() < 0) return std::nullopt;
    point.page = static_cast<std::size_t>(page->get<std::int64_t>());
  } else {
    const double d = page->get<double>();
    if (!std::isfinite(d) || d < 0) return std::nullopt;
    point.page = d >= static_cast<double>(std::numeric_limits<std::size_t>::max())
                     ? std::numeric_limits<std::size_t>::max()
                     : static_cast<std::size_t>(d);
  }
  point.x = static_cast<float>(x->get<double>());
  point.y = static_cast<float>(y->get<double>());
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
  return point;
}

Reply select_by_positions(Session& s, const base::Json& params) {
  const std::optional<doc::Pos> anchor = pos_param(*param(params, "anchor"));
  if (!anchor) return fail(CommandError::bad_params("bad `anchor`"));
  const std::optional<doc::Pos> focus = pos_param(*param(params, "focus"));
  if (!focus) return fail(CommandError::bad_params("bad `focus`"));
  const doc::Pos a = s.doc.clamp_pos(*anchor);
  const doc::Pos f = s.doc.clamp_pos(*focus);
  if (a.story != f.story) return fail(CommandError::bad_params("`anchor` and `focus` must be in the same story"));
  const std::optional<float> ax = caret_x(s, a);
  if (!ax) return fail(CommandError::failed("`anchor` isn't laid out"));
  const std::optional<float> fx = caret_x(s, f);
  if (!fx) return fail(CommandError::failed("`focus` isn't laid out"));
  set_column_selection(s, a, f, *ax, *fx);
  return column_reply(s);
}

Reply select_by_points(Session& s, const base::Json& params) {
  const std::optional<PagePoint> from = page_point(param(params, "from"));
  if (!from) return fail(CommandError::bad_params("`from` needs `page`, `x` and `y`"));
  const std::optional<PagePoint> to = page_point(param(params, "to"));
  if (!to) return fail(CommandError::bad_params("`to` needs `page`, `x` and `y`"));
  const doc::StoryRef story = story_param(s, params);
  const session::SharedLayout layout = s.layout();
  const auto resolve = [&](const PagePoint& p) -> std::optional<doc::Pos> {
    if (!layout) return std::nullopt;
    return layout->position_at(p.page, p.x, p.y, story);
  };
  const std::optional<doc::Pos> a = resolve(*from);
  if (!a) return fail(CommandError::bad_params("no text at `from`"));
  const std::optional<doc::Pos> f = resolve(*to);
  if (!f) return fail(CommandError::bad_params("no text at `to`"));
  s.caret_hint = to->page;
  set_column_selection(s, *a, *f, from->x, to->x);
  return column_reply(s);
}

}  // namespace

Reply run_command(Session& s, const CommandSpec& spec, const CommandHandler& handler, const base::Json& params) {
  if (s.column_selection && s.column_ranges() == nullptr) {
    s.column_selection.reset();
    s.column_mode = false;
  }
  const session::ColumnRule rule = spec.facts.over_columns;
  if (s.column_mode && rule == session::ColumnRule::ExtendsBlock) return extend_block(s, handler, params);
  const bool formats = rule == session::ColumnRule::Formats || rule == session::ColumnRule::PerRow;
  if (rule == session::ColumnRule::EndsColumnMode || (spec.edits && !formats)) s.column_mode = false;
  if (s.column_ranges() == nullptr) return handler(s, params);
  return run_over_block(s, spec, handler, params);
}

Reply select_column(Session& s, const base::Json& params) {
  if (params.is_object() && params.contains("anchor") && params.contains("focus")) {
    return select_by_positions(s, params);
  }
  if (params.is_object() && params.contains("from") && params.contains("to")) return select_by_points(s, params);
  const base::Json* on = param(params, "on");
  const bool mode = on != nullptr && on->is_boolean() ? on->get<bool>() : !s.column_mode;
  s.column_mode = mode;
  if (mode) {
    const doc::Pos focus = s.selection.focus;
    const float x = caret_x(s, focus).value_or(0.0F);
    set_column_selection(s, focus, focus, x, x);
    s.status = "Column selection: the arrow keys extend the block, Esc ends it";
  } else {
    s.status.clear();
  }
  return column_reply(s);
}

void set_column_selection(Session& s, const doc::Pos& anchor, const doc::Pos& head, float anchor_x, float head_x) {
  anchor_x = finite_or_zero(anchor_x);
  head_x = finite_or_zero(head_x);
  std::vector<RowRange> rows;
  if (const session::SharedLayout layout = s.layout()) {
    for (auto& [start, end] : layout->column_selection(s.doc, anchor, head, std::min(anchor_x, head_x),
                                                       std::max(anchor_x, head_x), s.caret_hint, kMaxRows)) {
      rows.push_back(RowRange{std::move(start), std::move(end)});
    }
  }
  s.selection = Selection{anchor, head};
  s.column_selection = session::ColumnSelection{anchor, head, std::move(rows), anchor_x, head_x};
  s.caret_props.reset();
}

base::Json column_reply(const Session& s) {
  base::Json rows = base::Json::array();
  if (const std::vector<RowRange>* current = s.column_ranges()) {
    for (const RowRange& row : *current) rows.push_back(row_text(s, row.start, row.end));
  }
  base::Json reply = base::Json::object();
  reply["anchor"] = pos_json(s.selection.anchor);
  reply["focus"] = pos_json(s.selection.focus);
  reply["rows"] = std::move(rows);
  reply["columnMode"] = s.column_mode;
  return reply;
}

base::Json copy_rows(Session& s, const std::vector<RowRange>& rows) {
  doc::Fragment content;
  content.blocks.reserve(rows.size());
  std::string joined;
  bool first = true;
  std::pair<doc::Pos, doc::Pos> clamped_row;
  for (const RowRange& row : rows) {
    // Rows are copied only where clamping moves an end.
    const bool as_is = is_clamped(s, row.start) && is_clamped(s, row.end);
    if (!as_is) clamped_row = clamped(s, row);
    const doc::Pos& start = as_is ? row.start : clamped_row.first;
    const doc::Pos& end = as_is ? row.end : clamped_row.second;
    bool copied = false;
    if (start.path == end.path && start.story == end.story && start.off != end.off) {
      doc::Fragment copy = s.doc.copy_range(start, end);
      for (doc::Block& block : copy.blocks) {
        if (block.is_para()) {
          content.blocks.push_back(std::move(block));
          copied = true;
          break;
        }
      }
      for (auto& [id, part] : copy.parts) content.parts.insert_or_assign(id, std::move(part));
    }
    if (!copied) content.blocks.emplace_back(doc::Paragraph::from_text("", doc::CharProps{}));
    if (!first) joined.push_back('\n');
    first = false;
    joined += clamped_row_text(s, start, end);
  }
  s.clipboard_text = joined;
  s.clipboard = std::move(content);
  base::Json reply = base::Json::object();
  reply["text"] = std::move(joined);
  return reply;
}

CommandResult<void> delete_rows(Session& s, const std::vector<RowRange>& rows) {
  std::pair<doc::Pos, doc::Pos> clamped_row;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    // Rows are copied only where clamping moves an end.
    const bool as_is = is_clamped(s, row->start) && is_clamped(s, row->end);
    if (!as_is) clamped_row = clamped(s, *row);
    const doc::Pos& start = as_is ? row->start : clamped_row.first;
    const doc::Pos& end = as_is ? row->end : clamped_row.second;
    if (start.story != end.story || start.path != end.path || start.off == end.off) continue;
    if (s.doc.settings.trackChanges) {
      if (CommandResult<doc::Pos> done = delete_range_tracked(s, start, end); !done) {
        return std::unexpected(std::move(done.error()));
      }
    } else if (doc::EditResult<doc::Pos> done = s.doc.delete_range(start, end); !done) {
      return edit_failed(done.error());
    }
  }
  const doc::Pos caret = rows.empty() ? s.selection.focus : s.doc.clamp_pos(rows.front().start);
  s.selection = Selection::caret(caret);
  s.column_selection.reset();
  s.column_mode = false;
  s.goal_x.reset();
  s.caret_props.reset();
  return {};
}

std::string row_text(const Session& s, const doc::Pos& start, const doc::Pos& end) {
  return std::string(clamped_row_text(s, s.doc.clamp_pos(start), s.doc.clamp_pos(end)));
}

namespace {

// The selection commands: the column (block) selection, text formatted alike, and the
// extend-selection cycle.
// Changing the block selection keeps column mode and works on the block as it stands.
constexpr session::CommandFacts kColumnSelection{.history = session::HistoryKind::Selects, .leaves_equation = true,
                                                 .over_columns = session::ColumnRule::Formats};

constexpr CommandRow kSelectRows[] = {
    {"select.column", "Column Selection", "Editing › Selection", "Mod+Shift+F8",
     R"({"anchor": Pos, "focus": Pos} | {"from": {"page": n, "x": pt, "y": pt}, "to": {"page": n, "x": pt, "y": pt}, "story"?: StoryRef} | {"on"?: bool} (no corners: toggle column selection mode, where the arrow keys extend the block))",
     nullptr, &select_column, false, kColumnSelection},
    {"select.similar", "Select Text with Similar Formatting", "Home › Editing › Select", "", "{}",
     nullptr, &select_similar, false, kSelects},
    {"select.extend", "Extend Selection", "Editing › Selection", "F8", "{}", nullptr, &extend_selection,
     false, kSelects},
};

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kSelectRows); }

}  // namespace commands::column
