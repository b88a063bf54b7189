// Quick Parts, header and footer navigation, and the insert, header, table and list extras:
// document-property fields, signature lines, objects and spreadsheets, header linking and
// distances, cell margins, the border painter and the numbering definitions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/blocks.h"
#include "doc/numbering.h"
#include "doc/section.h"
#include "doc/table.h"
#include "engine/cmd/mailings.h"
#include "engine/cmd/para.h"
#include "engine/cmd/tools.h"

namespace engine::cmd::tools {

namespace {

constexpr std::uint64_t kMaxCount = 100000;
constexpr float kMaxHeaderDistance = 300;
constexpr float kMaxCellMargin = 144;
constexpr std::size_t kMaxSpreadsheetColumns = 63;
constexpr std::string_view kDefaultSpreadsheet = "A,B,C\n1,2,3\n4,5,6";

// The first index of the caret's path, taken as a body block index; 0 for an empty path.
std::size_t caret_section_block(const Session& s) {
  const doc::Path& path = s.selection.focus.path;
  return path.empty() ? 0 : static_cast<std::size_t>(path.front());
}

// A count parameter: a non-negative number's integer part, at most 100000; anything else 1.
std::uint32_t count_param(const base::Json& params, std::string_view key) {
  const std::optional<std::uint64_t> count = optional_count(params, key);
  return count ? static_cast<std::uint32_t>(std::min(*count, kMaxCount)) : 1;
}

// The number under `key` when it is finite; none otherwise.
std::optional<double> finite_param(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

// Where a document property lives and the field instruction that shows it.
struct DocProperty {
  std::string_view name;
  std::string doc::CoreProps::*field;
  std::string_view instruction;  // empty: "DOCPROPERTY " and the name
};

constexpr DocProperty kDocProperties[] = {
    {"title", &doc::CoreProps::title, "TITLE"},
    {"author", &doc::CoreProps::creator, "AUTHOR"},
    {"creator", &doc::CoreProps::creator, "AUTHOR"},
    {"subject", &doc::CoreProps::subject, ""},
    {"keywords", &doc::CoreProps::keywords, ""},
    {"comments", &doc::CoreProps::description, ""},
    {"description", &doc::CoreProps::description, ""},
    {"category", &doc::CoreProps::category, ""},
};

// The header or footer part ids of every section, default, first and even, each once.
std::vector<std::uint32_t> header_footer_cycle(const doc::Document& d) {
  std::vector<std::uint32_t> out;
  const auto add = [&out](const std::optional<std::uint32_t>& id) {
    if (id && std::find(out.begin(), out.end(), *id) == out.end()) out.push_back(*id);
  };
  for (const doc::SectionEntry& section : d.sections()) {
    for (const doc::HeaderSet* set : {&section.props.headers, &section.props.footers}) {
      add(set->default_);
      add(set->first);
      add(set->even);
    }
  }
  return out;
}

}  // namespace

// ---- Quick Parts ----

Reply quick_parts(Session& s, const base::Json& params) {
  if (const std::optional<std::string> name = optional_str(params, "save")) {
    const auto [start, end] = s.selection.ordered();
    if (start == end) return fail(CommandError::bad_params("select the content to save"));
    s.quick_parts.insert_or_assign(*name, s.doc.copy_range(start, end));
  }
  if (const std::optional<std::string> name = optional_str(params, "delete")) s.quick_parts.erase(*name);
  if (const std::optional<std::string> name = optional_str(params, "insert")) {
    const auto found = s.quick_parts.find(*name);
    if (found == s.quick_parts.end()) return fail(CommandError::bad_params("no Quick Part `" + *name + "`"));
    const doc::Fragment fragment = found->second;
    CommandResult<doc::Pos> at = delete_selection(s);
    if (!at) return fail(at.error());
    doc::EditResult<doc::Pos> after = s.doc.insert_fragment(*at, fragment);
    if (!after) return fail(CommandError::from_edit_error(after.error()));
    s.selection = Selection::caret(*after);
  }
  base::Json names = base::Json::array();
  for (const auto& entry : s.quick_parts) names.push_back(entry.first);
  return base::Json{{"parts", std::move(names)}};
}

// ---- Header and footer navigation ----

Reply cycle_header_footer(Session& s, int direction) {
  const doc::StoryRef story = s.selection.focus.story;
  if (story.is_body()) return fail(CommandError::unavailable("edit a header or footer first"));
  const std::vector<std::uint32_t> cycle = header_footer_cycle(s.doc);
  doc::StoryRef target = story;
  if (!cycle.empty()) {
    const auto found = std::find(cycle.begin(), cycle.end(), *story.part);
    const auto n = static_cast<std::ptrdiff_t>(cycle.size());
    const std::ptrdiff_t current = found == cycle.end() ? 0 : found - cycle.begin();
    const std::ptrdiff_t next = ((current + direction) % n + n) % n;
    target = doc::StoryRef::of_part(cycle[static_cast<std::size_t>(next)]);
  }
  s.selection = Selection::caret(s.doc.story_start(target));
  return selection_reply(s);
}

Reply next_header_footer(Session& s, const base::Json&) { return cycle_header_footer(s, +1); }
Reply previous_header_footer(Session& s, const base::Json&) { return cycle_header_footer(s, -1); }

// ---- Insert extras ----

Reply insert_doc_property(Session& s, const base::Json& params) {
  const std::string name = lower_case(optional_str(params, "name").value_or("Title"));
  const auto found = std::find_if(std::begin(kDocProperties), std::end(kDocProperties),
                                  [&](const DocProperty& p) { return p.name == name; });
  if (found == std::end(kDocProperties)) return fail(CommandError::bad_params("unknown property"));
  std::string instruction =
      found->instruction.empty() ? "DOCPROPERTY " + name : std::string(found->instruction);
  std::string result = s.doc.core.*(found->field);
  const doc::CharProps props = s.caret_char_props();
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(at.error());
  doc::EditResult<doc::Pos> after =
      s.doc.insert_object(*at, doc::obj::Field{std::move(instruction), std::move(result), false}, props);
  if (!after) return fail(CommandError::from_edit_error(after.error()));
  s.selection = Selection::caret(*after);
  return selection_reply(s);
}

Reply insert_signature_line(Session& s, const base::Json& params) {
  std::vector<std::string> lines{"X " + std::string(30, '_')};
  for (const char* key : {"signer", "title"}) {
    std::string text = optional_str(params, key).value_or("");
    if (!text.empty()) lines.push_back(std::move(text));
  }
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(at.error());
  doc::Fragment fragment;
  for (doc::Paragraph& p : line_paragraphs(lines)) fragment.blocks.emplace_back(std::move(p));
  doc::EditResult<doc::Pos> after = s.doc.insert_fragment(*at, fragment);
  if (!after) return fail(CommandError::from_edit_error(after.error()));
  // The first line joins the paragraph at the caret, which keeps its own properties: every
  // paragraph the lines landed in takes the style.
  for (const doc::Path& path : s.doc.para_paths_in_range(*at, *after)) {
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(at->story, path);
    if (!p) return fail(CommandError::from_edit_error(p.error()));
    (*p)->props.style = "NoSpacing";
    (*p)->touch();
  }
  s.selection = Selection::caret(*after);
  return selection_reply(s);
}

Reply insert_object(Session& s, const base::Json& params) {
  CommandResult<std::string> path = require_str(params, "path");
  if (!path) return fail(path.error());
  return s.execute("insert.textFromFile", base::Json{{"path", std::move(*path)}});
}

Reply insert_spreadsheet(Session& s, const base::Json& params) {
  const std::string text = optional_str(params, "csv").value_or(std::string(kDefaultSpreadsheet));
  const std::vector<mailings::Record> rows = mailings::parse_csv(text);
  std::size_t columns = 1;
  for (const mailings::Record& row : rows) columns = std::max(columns, row.size());
  columns = std::min(columns, kMaxSpreadsheetColumns);
  const std::size_t row_count = std::max<std::size_t>(rows.size(), 1);
  Reply made = s.execute("insert.table", base::Json{{"rows", row_count}, {"cols", columns}, {"style", "GridTable1Light"}});
  if (!made) return made;
  const doc::Pos caret = s.selection.focus;
  if (caret.path.size() > 3) {
    const doc::Path table_path(caret.path.begin(), caret.path.end() - 3);
    doc::EditResult<doc::Table*> table = s.doc.table_mut(caret.story, table_path);
    if (!table) return fail(CommandError::from_edit_error(table.error()));
    doc::Table& t = **table;
    for (std::size_t r = 0; r < rows.size() && r < t.rows.size(); ++r) {
      std::vector<doc::Cell>& cells = t.rows[r].cells;
      for (std::size_t c = 0; c < rows[r].size() && c < cells.size(); ++c) {
        cells[c].blocks = doc::Blocks{doc::share_block(doc::Paragraph::from_text(rows[r][c], {}))};
      }
    }
  }
  return selection_reply(s);
}

// ---- Header and footer extras ----

Reply link_to_previous(Session& s, const base::Json& params) {
  const bool footer = optional_bool(params, "footer") == true;
  doc::SectionProps& section = s.doc.section_props_mut(caret_section_block(s));
  (footer ? section.footers : section.headers) = doc::HeaderSet{};
  return base::Json{{"linked", true}};
}

Reply header_footer_position(Session& s, const base::Json& params) {
  doc::SectionProps& section = s.doc.section_props_mut(caret_section_block(s));
  if (const std::optional<double> header = finite_param(params, "header")) {
    section.header = static_cast<float>(std::clamp<double>(*header, 0, kMaxHeaderDistance));
  }
  if (const std::optional<double> footer = finite_param(params, "footer")) {
    section.footer = static_cast<float>(std::clamp<double>(*footer, 0, kMaxHeaderDistance));
  }
  return base::Json{{"footer", base::json_f32(section.footer)}, {"header", base::json_f32(section.header)}};
}

// ---- Table extras ----

Reply cell_margins(Session& s, const base::Json& params) {
  const doc::Pos caret = s.selection.focus;
  if (caret.path.size() < 4) return fail(CommandError::unavailable("not in a table"));
  const doc::Path table_path(caret.path.begin(), caret.path.end() - 3);
  doc::EditResult<doc::Table*> table = s.doc.table_mut(caret.story, table_path);
  if (!table) return fail(CommandError::from_edit_error(table.error()));
  constexpr std::pair<std::string_view, float> kDefaults[] = {{"top", 0}, {"left", 5.4f}, {"bottom", 0}, {"right", 5.4f}};
  doc::CellMargins margins{};
  for (std::size_t i = 0; i < margins.size(); ++i) {
    const double given = finite_param(params, kDefaults[i].first).value_or(kDefaults[i].second);
    margins[i] = static_cast<float>(std::clamp<double>(given, 0, kMaxCellMargin));
  }
  (*table)->props.cellMargins = margins;
  for (const doc::Path& path : s.doc.para_paths(caret.story)) {
    if (path.size() <= table_path.size() || !std::equal(table_path.begin(), table_path.end(), path.begin())) continue;
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(caret.story, path);
    if (!p) return fail(CommandError::from_edit_error(p.error()));
    (*p)->touch();
  }
  return selection_reply(s);
}

Reply border_painter(Session& s, const base::Json& params) {
  base::Json nested = base::Json::object();
  nested["kind"] = optional_str(params, "kind").value_or("all");
  nested["width"] = finite_param(params, "width").value_or(0.5);
  const std::optional<std::string> color = optional_str(params, "color");
  nested["color"] = color ? base::Json(*color) : base::Json();
  return s.execute("table.borders", nested);
}

// ---- List extras ----

Reply set_numbering_value(Session& s, const base::Json& params) {
  const std::uint32_t start = count_param(params, "value");
  const doc::Pos caret = s.selection.focus;
  const doc::Paragraph* at = s.doc.para_at(caret.story, caret.path);
  if (at == nullptr || !at->props.numbering || at->props.numbering->num == 0) {
    return fail(CommandError::failed("not in a numbered list"));
  }
  const std::uint32_t old_num = at->props.numbering->num;
  const std::uint8_t level = at->props.numbering->level;
  const std::optional<std::uint32_t> restarted = s.doc.numbering.restart_num(old_num);
  if (!restarted) return fail(CommandError::failed("bad list"));
  const auto made = std::find_if(s.doc.numbering.nums.begin(), s.doc.numbering.nums.end(),
                                 [&](const doc::Num& n) { return n.id == *restarted; });
  if (made == s.doc.numbering.nums.end()) return fail(CommandError::failed("bad list"));
  made->startOverrides = {{level, start}};

  const std::vector<doc::Path> paths = s.doc.para_paths(caret.story);
  auto from = std::find(paths.begin(), paths.end(), caret.path);
  for (; from != paths.end(); ++from) {
    const doc::Paragraph* p = s.doc.para_at(caret.story, *from);
    if (p == nullptr || !p->props.numbering || p->props.numbering->num != old_num) break;
    doc::EditResult<doc::Paragraph*> edit = s.doc.para_mut(caret.story, *from);
    if (!edit) return fail(CommandError::from_edit_error(edit.error()));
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
    for (doc::AbstractNum& abstract : s.doc.numbering.abstracts) {
      if (abstract.id != made->abstractId || abstract.levels.empty()) continue;
      abstract.levels[0].format = format;
      abstract.levels[0].text = std::move(text);
      abstract.levels[0].start = start;
      break;
    }
  }
  return para::apply_to_paragraphs(s, [num](doc::ParaProps& props) {
    props.numbering = doc::NumRef{num, 0};
    props.style = "ListParagraph";
  });
}

}  // namespace engine::cmd::tools
