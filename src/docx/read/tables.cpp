/*
 * Reads a table into the model: its properties, grid, rows and cells, with tracked changes
 * registered on the way. read_table works out the cell margins from the table and its style first,
 * because cells that name only some sides need them. read_row then reads the cells and hands their
 * content to read_blocks, which shares the story state with the text around the table. A missing
 * grid is made up last, from the spans and widths of the rows read. Elements met twice mostly
 * replace what came before, and rows without cells and tables without rows are left out.
 */
#include "docx/read/tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "base/ascii.h"
#include "base/white_space.h"
#include "doc/document.h"
#include "doc/table_ooxml.h"
#include "docx/read/revisions.h"
#include "docx/read/shared_props.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

constexpr float kMaxGridWidth = 14'400;
constexpr float kMadeUpColumn = 72;
constexpr float kMaxTablePct = 1'000;
constexpr float kMaxCellPct = 100;
constexpr float kMaxFloatOffset = 31'680;
constexpr float kMaxFloatDist = 1'584;
constexpr std::int64_t kMaxSpan = static_cast<std::int64_t>(doc::Table::kMaxColumns);
constexpr std::uint32_t kDefaultLook = 0x04A0;
// Passed as the limit where nothing may be cut off.
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// The two banding bits switch banding off when set, unlike the other four. The default look has
// 0x0020, 0x0080 and 0x0400 set, which gives a header row, a first column and banded rows, but no
// banded columns.
doc::TableLook look_from_bits(std::uint32_t bits) {
  doc::TableLook look;
  look.headerRow = (bits & 0x0020) != 0;
  look.totalRow = (bits & 0x0040) != 0;
  look.firstColumn = (bits & 0x0080) != 0;
  look.lastColumn = (bits & 0x0100) != 0;
  look.bandedRows = (bits & 0x0200) == 0;
  look.bandedColumns = (bits & 0x0400) == 0;
  return look;
}

// Hexadecimal with an optional "+", at most 32 bits.
std::optional<std::uint32_t> parse_hex32(std::string_view text) {
  std::string_view t = base::trim_white_space(text);
  if (t.starts_with('+')) t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  // Parsing into 64 bits lets a value such as "1FFFFFFFF" be seen as too large instead of
  // wrapping. Text left over after the digits makes the whole value unreadable, so "0x20" gives
  // none.
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 16);
  if (ec != std::errc() || end != t.data() + t.size() || v > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

bool false_word(std::string_view v) { return v == "false" || v == "off" || v == "0"; }

doc::TableLook read_look(const XmlElement& e) {
  doc::TableLook look = look_from_bits(kDefaultLook);
  // The bits come first and the single attributes below override them one by one. An unreadable
  // value counts as the default look.
  if (const auto v = e.attr("w:val")) look = look_from_bits(parse_hex32(*v).value_or(kDefaultLook));
  auto flag = [&](std::string_view name, bool& field, bool invert) {
    // Any word that is not a false word counts as true. For an inverted flag, w:noHBand="1" makes
    // the comparison false and turns the banding off, while "0" turns it on.
    if (const auto v = e.attr(name)) field = false_word(*v) == invert;
  };
  flag("w:firstRow", look.headerRow, false);
  flag("w:lastRow", look.totalRow, false);
  flag("w:firstColumn", look.firstColumn, false);
  flag("w:lastColumn", look.lastColumn, false);
  flag("w:noHBand", look.bandedRows, true);
  flag("w:noVBand", look.bandedColumns, true);
  return look;
}

// A percentage width: "80%" is 80 percent, a plain number fiftieths of a percent.
std::optional<float> pct_width(std::string_view text, float max) {
  const std::string_view t = base::trim_white_space(text);
  // "80%" and "4000" both give 80.
  const auto v = t.ends_with('%') ? parse_length(t.substr(0, t.size() - 1), 1)
                                  : parse_length(t, 50);
  if (!v) return std::nullopt;
  const float clamped = std::clamp(*v, 0.0f, max);
  // Zero and negative widths mean no width at all, so callers never get a percentage of 0.
  if (clamped <= 0) return std::nullopt;
  return clamped;
}

float twips_or_zero(const XmlElement& e, std::string_view name) {
  return attr_twips(e, name).value_or(0);
}

doc::TableFloat read_float(const XmlElement& e) {
  doc::TableFloat f;
  const auto h = e.attr("w:horzAnchor");
  f.hRel = h == "margin" ? doc::RelativeTo::Margin
           : h == "page" ? doc::RelativeTo::Page
                         : doc::RelativeTo::Column;
  // Without a vertical anchor the position is measured from the margin; "text" and unknown
  // values are measured from the paragraph.
  const auto v = e.attr("w:vertAnchor");
  f.vRel = !v || v == "margin" ? doc::RelativeTo::Margin
           : v == "page"       ? doc::RelativeTo::Page
                               : doc::RelativeTo::Paragraph;
  f.x = std::clamp(twips_or_zero(e, "w:tblpX"), -kMaxFloatOffset, kMaxFloatOffset);
  f.y = std::clamp(twips_or_zero(e, "w:tblpY"), -kMaxFloatOffset, kMaxFloatOffset);
  if (const auto spec = e.attr("w:tblpXSpec")) f.hAlign = float_align(*spec);
  if (const auto spec = e.attr("w:tblpYSpec")) f.vAlign = float_align(*spec);
  // A distance below 0 becomes 0 and one above 1584 becomes 1584; a missing one is 0.
  auto dist = [&](std::string_view name) {
    const float d = std::clamp(twips_or_zero(e, name), -kMaxFloatOffset, kMaxFloatOffset);
    return std::clamp(d, 0.0f, kMaxFloatDist);
  };
  f.dist = {dist("w:leftFromText"), dist("w:topFromText"), dist("w:rightFromText"),
            dist("w:bottomFromText")};
  // Overlap is allowed unless a w:tblOverlap read after this says "never".
  f.overlap = true;
  return f;
}

void read_table_width(const XmlElement& e, doc::TableProps& p) {
  const std::string_view type = e.attr("w:type").value_or("dxa");
  const std::string_view w = e.attr("w:w").value_or("0");
  // Both types leave the table without a width; the caller has already cleared the earlier one.
  if (type == "auto" || type == "nil") return;
  if (type == "pct") {
    if (const auto pct = pct_width(w, kMaxTablePct)) p.widthPct = pct;
    return;
  }
  // A missing or unknown type ends up here and is read as twentieths of a point, so "5000" gives
  // 250 points. Zero or less gives no width.
  if (const auto v = parse_length(w, 20); v && *v > 0) p.width = v;
}

// Goes through the children in document order and looks inside content controls and custom XML
// wrappers. It does not search inside a match, so the rows of a table nested in a cell are not
// taken for rows of the outer table. The output is shared by the nested calls, which makes the
// limit hold for the whole search. At the depth limit matches are still taken but no further
// wrapper is opened.
void collect_into(const ReadContext& ctx, const XmlElement& e, std::string_view name, std::size_t limit,
                  std::uint32_t depth, std::vector<const XmlElement*>& out) {
  for (const XmlNode& n : e.children) {
    if (out.size() >= limit) return;
    const XmlElement* c = n.element();
    if (!c) continue;
    if (c->name == name) {
      out.push_back(c);
    } else if (depth < kCollectDepth) {
      if (c->name == "w:sdt") {
        note_content_control(ctx, *c);
        if (const XmlElement* content = c->child("w:sdtContent"))
          collect_into(ctx, *content, name, limit, depth + 1, out);
      } else if (c->name == "w:customXml") {
        collect_into(ctx, *c, name, limit, depth + 1, out);
      }
    }
  }
}

std::uint32_t span_of(const doc::CellProps& p) { return p.span == 0 ? 1 : p.span; }

std::optional<doc::Row> read_row(ReadContext& ctx, StoryState& state, const XmlElement& tr,
                                 Rels rels, std::uint32_t depth, const doc::CellMargins& margins) {
  doc::Row row;
  if (const XmlElement* tr_pr = tr.child("w:trPr")) {
    row.props = read_tr_pr(*tr_pr);
    // The row's own tracked insertion and deletion (a later one replaces an earlier one).
    for (const XmlNode& n : tr_pr->children) {
      const XmlElement* c = n.element();
      if (c != nullptr && c->name == "w:ins") row.props.ins = register_revision(ctx, doc::RevisionKind::Insert, *c);
      if (c != nullptr && c->name == "w:del") row.props.del = register_revision(ctx, doc::RevisionKind::Delete, *c);
    }
    if (const XmlElement* change = tr_pr->child("w:trPrChange")) {
      const XmlElement* old = change->child("w:trPr");
      // The revision number 0 stands in until the change is registered on the next line. A change
      // that carries no old properties records default ones.
      doc::PropChange<doc::RowProps> pc{0, old ? read_tr_pr(*old) : doc::RowProps{}};
      pc.rev = register_revision(ctx, doc::RevisionKind::Format, *change);
      row.props.fmtChange = std::move(pc);
    }
  }
  // Every cell: those past the model's last column join the row's last cell
  // (doc::fit_tables, after the read).
  for (const XmlElement* tc : collect_named(ctx, tr, "w:tc", kAll)) {
    CellRead read;
    const XmlElement* tc_pr = tc->child("w:tcPr");
    if (tc_pr) read = read_tc_pr(*tc_pr, margins);
    // A cell that continues a horizontal merge is folded into the cell before it: spans 2 and 1
    // give one cell of span 3, capped at the column limit, and the blocks of the continuing cell
    // are not read. A continuing cell at the start of a row has nothing to join and stays a cell
    // of its own.
    if (read.hmerge_continue && !row.cells.empty()) {
      doc::CellProps& before = row.cells.back().props;
      before.span = std::min<std::uint32_t>(span_of(before) + span_of(read.props),
                                            doc::Table::kMaxColumns);
      continue;
    }
    if (const XmlElement* change = tc_pr ? tc_pr->child("w:tcPrChange") : nullptr) {
      const XmlElement* old = change->child("w:tcPr");
      doc::PropChange<doc::CellProps> pc{0, old ? read_tc_pr(*old, margins).props : doc::CellProps{}};
      pc.rev = register_revision(ctx, doc::RevisionKind::Format, *change);
      read.props.fmtChange = std::move(pc);
    }
    doc::Cell cell;
    cell.props = std::move(read.props);
    read_blocks(ctx, state, *tc, rels, cell.blocks, depth + kTableDepthStep);
    // Marks still waiting at the end of the cell are placed in its blocks now; otherwise they
    // would wait for a paragraph of a later cell.
    flush_pending_marks(state, cell.blocks);
    row.cells.push_back(std::move(cell));
  }
  // A row without cells is reported as none, and read_table skips it.
  if (row.cells.empty()) return std::nullopt;
  return row;
}

// The cell margins of the table style, else the defaults.
doc::CellMargins style_cell_margins(const ReadContext& ctx, const std::optional<std::string>& style) {
  if (style) {
    // The lookup needs the document's style sheet, so the styles must have been read before the
    // tables. The resolved style is used, not just the one named.
    if (const auto resolved = ctx.doc.styles.resolve_table_style(*style); resolved && resolved->parts.cellMargins)
      return *resolved->parts.cellMargins;
  }
  return kDefaultCellMargins;
}

// The grid of a table that has none: as many columns as its widest row spans, each as wide
// as the cells over it say (a cell's width shared evenly by the columns it spans, the first
// row that covers a column deciding); 72 points each when some column has no such width.
std::vector<float> made_up_grid(const std::vector<doc::Row>& rows) {
  // Starting at 1 keeps the grid from being empty even if no span is counted.
  std::size_t columns = 1;
  for (const doc::Row& row : rows) {
    std::size_t sum = 0;
    for (const doc::Cell& cell : row.cells) sum += cell.props.effective_span();
    columns = std::max(columns, sum);
  }
  columns = std::min(columns, doc::Table::kMaxColumns);
  std::vector<float> widths(columns, 0);
  for (const doc::Row& row : rows) {
    std::size_t c = 0;
    for (const doc::Cell& cell : row.cells) {
      const std::size_t span = cell.props.effective_span();
      for (std::size_t k = c; k < std::min(c + span, columns); ++k) {
        // A width of 0 marks a column that is still undecided. If the first row has one cell of
        // width 100 over two columns and the second has three cells, the last of width 30, the
        // grid is 50, 50, 30. Had the last cell no width, the third column would stay 0 and the
        // whole grid would become 72, 72, 72.
        if (widths[k] == 0 && cell.props.width) widths[k] = std::min(*cell.props.width / static_cast<float>(span), kMaxGridWidth);
      }
      c += span;
    }
  }
  if (std::any_of(widths.begin(), widths.end(), [](float w) { return !(w > 0); })) widths.assign(columns, kMadeUpColumn);
  return widths;
}

}  // namespace

doc::TableProps default_table_props() {
  doc::TableProps p;
  p.look = look_from_bits(kDefaultLook);
  return p;
}

// Also reads the old properties inside a tracked change, so it registers no revisions itself;
// read_table does that.
doc::TableProps read_tbl_pr(const ReadContext& ctx, const XmlElement& tbl_pr) {
  doc::TableProps p = default_table_props();
  bool floating = false;
  // Kept until the loop is over, because the sides left unnamed come from the table style, which
  // must be known by then.
  const XmlElement* cell_margins = nullptr;
  for (const XmlNode& n : tbl_pr.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    const std::string_view name = c->name;
    if (name == "w:tblStyle") {
      const auto v = c->attr("w:val");
      if (v && !v->empty())
        p.style = map_style_id(ctx, *v);
      else
        p.style.reset();
    } else if (name == "w:tblW") {
      // Both forms of width are cleared, so that a percentage and a fixed width from two elements
      // do not stand side by side.
      p.width.reset();
      p.widthPct.reset();
      read_table_width(*c, p);
    } else if (name == "w:jc") {
      if (const auto v = c->attr("w:val"))
        p.align = align_from_jc(*v);
      else
        p.align.reset();
    } else if (name == "w:tblInd") {
      p.indent = attr_twips(*c, "w:w");
    } else if (name == "w:tblBorders") {
      p.borders = read_borders(*c);
    } else if (name == "w:shd") {
      p.shading = read_shading(*c);
    } else if (name == "w:tblCellMar") {
      cell_margins = c;
    } else if (name == "w:tblLayout") {
      p.fixed = c->attr("w:type") == "fixed";
    } else if (name == "w:tblLook") {
      p.look = read_look(*c);
    } else if (name == "w:tblCaption") {
      p.caption.reset();
      if (const auto v = c->attr("w:val")) p.caption = std::string(*v);
    } else if (name == "w:tblDescription") {
      // The description serves as the caption when there is none yet. A w:tblCaption that comes
      // later replaces it, so the caption wins in either order.
      if (const auto v = c->attr("w:val"); v && !p.caption) p.caption = std::string(*v);
    } else if (name == "w:tblpPr") {
      p.float_ = read_float(*c);
      floating = true;
    } else if (name == "w:tblOverlap") {
      // This has an effect only after a w:tblpPr, since there is no floating position to change
      // before one.
      if (floating && p.float_) p.float_->overlap = c->attr("w:val") != "never";
    }
  }
  // Sides the table does not name keep its style's.
  if (cell_margins) p.cellMargins = read_cell_margins(*cell_margins, style_cell_margins(ctx, p.style));
  return p;
}

doc::RowProps read_tr_pr(const XmlElement& tr_pr) {
  doc::RowProps p;
  for (const XmlNode& n : tr_pr.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    const std::string_view name = c->name;
    if (name == "w:trHeight") {
      p.height.reset();
      // The sign is dropped: -400 twips gives a height of 20 points. Whether the height is exact
      // or a minimum depends on the rule attribute alone, and a missing rule means at least.
      if (const auto h = attr_twips(*c, "w:val")) p.height = std::abs(*h);
      const std::string_view rule = c->attr("w:hRule").value_or("");
      p.heightRule = base::ascii_iequals(rule, "auto")    ? doc::HeightRule::Auto
                     : base::ascii_iequals(rule, "exact") ? doc::HeightRule::Exact
                                                          : doc::HeightRule::AtLeast;
    } else if (name == "w:tblHeader") {
      p.header = on_off(*c);
    } else if (name == "w:cantSplit") {
      p.cantSplit = on_off(*c);
    } else if (name == "w:gridBefore" || name == "w:gridAfter") {
      std::optional<std::uint32_t>& free = name == "w:gridBefore" ? p.gridBefore : p.gridAfter;
      // Cleared first, so zero, a negative or an unreadable number leaves no free columns, even
      // after an earlier valid element.
      free.reset();
      if (const auto v = c->attr("w:val"))
        if (const auto n = parse_int(*v); n && *n > 0)
          free = static_cast<std::uint32_t>(std::min<std::int64_t>(*n, kMaxSpan));
    }
  }
  return p;
}

CellRead read_tc_pr(const XmlElement& tc_pr, const doc::CellMargins& table_margins) {
  CellRead out;
  doc::CellProps& p = out.props;
  for (const XmlNode& n : tc_pr.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    const std::string_view name = c->name;
    if (name == "w:tcW") {
      const std::string_view type = c->attr("w:type").value_or("dxa");
      // A fixed width and a percentage are kept in separate fields, and reading one does not clear
      // the other. Types other than these two change nothing.
      if (type == "dxa") {
        p.width.reset();
        if (const auto v = attr_twips(*c, "w:w"); v && *v > 0) p.width = v;
      } else if (type == "pct") {
        p.widthPct = pct_width(c->attr("w:w").value_or("0"), kMaxCellPct);
      }
    } else if (name == "w:gridSpan") {
      const auto v = c->attr("w:val");
      const auto span = v ? parse_int(*v) : std::nullopt;
      // The result is always at least 1: a missing, unreadable, zero or negative span counts as
      // one column, and a large one is cut to the model's column limit.
      p.span = span ? static_cast<std::uint32_t>(std::clamp<std::int64_t>(*span, 0, kMaxSpan)) : 1;
      if (p.span == 0) p.span = 1;
    } else if (name == "w:vMerge") {
      // Without a value the cell continues the merge above it; just "restart" begins a new one.
      // w:hMerge below follows the same rule, but its result goes to read_row through the flag
      // beside the properties.
      p.vmerge = c->attr("w:val") == "restart" ? doc::VMerge::Restart : doc::VMerge::Continue;
    } else if (name == "w:hMerge") {
      out.hmerge_continue = c->attr("w:val") != "restart";
    } else if (name == "w:vAlign") {
      const auto v = c->attr("w:val");
      p.valign = v == "center"   ? doc::VAlign::Center
                 : v == "bottom" ? doc::VAlign::Bottom
                                 : doc::VAlign::Top;
    } else if (name == "w:noWrap") {
      p.noWrap = on_off(*c);
    } else if (name == "w:shd") {
      p.shading = read_shading(*c);
    } else if (name == "w:tcBorders") {
      p.borders = read_borders(*c);
    } else if (name == "w:tcMar") {
      p.margins = read_cell_margins(*c, table_margins);
    } else if (name == "w:textDirection") {
      p.textDirection = doc::text_direction_from_ooxml(c->attr("w:val").value_or(""));
    }
  }
  return out;
}

std::vector<float> read_grid_cols(const XmlElement& grid) {
  std::vector<float> out;
  for (const XmlNode& n : grid.children) {
    const XmlElement* c = n.element();
    if (!c || c->name != "w:gridCol") continue;
    if (out.size() >= doc::Table::kMaxColumns) break;
    // An unreadable or negative width becomes 0 instead of being skipped, so that the columns
    // after it keep their places.
    out.push_back(std::clamp(twips_or_zero(*c, "w:w"), 0.0f, kMaxGridWidth));
  }
  return out;
}

std::vector<const XmlElement*> collect_named(const ReadContext& ctx, const XmlElement& e, std::string_view name,
                                             std::size_t limit) {
  std::vector<const XmlElement*> out;
  collect_into(ctx, e, name, limit, 0, out);
  return out;
}

// Gives none for a table without a usable row, though revisions registered and marks placed while
// reading it are not undone.
std::optional<doc::Table> read_table(ReadContext& ctx, StoryState& state, const XmlElement& tbl,
                                     Rels rels, std::uint32_t depth) {
  doc::Table table;
  if (const XmlElement* tbl_pr = tbl.child("w:tblPr")) {
    table.props = read_tbl_pr(ctx, *tbl_pr);
    if (const XmlElement* change = tbl_pr->child("w:tblPrChange")) {
      const XmlElement* old = change->child("w:tblPr");
      doc::PropChange<doc::TableProps> pc{0, old ? read_tbl_pr(ctx, *old) : default_table_props()};
      pc.rev = register_revision(ctx, doc::RevisionKind::Format, *change);
      table.props.fmtChange = std::move(pc);
    }
  } else {
    table.props = default_table_props();
  }
  if (const XmlElement* grid = tbl.child("w:tblGrid")) table.grid = read_grid_cols(*grid);

  // The margins a cell's partial w:tcMar keeps for the sides it does not name: the table's,
  // else its style's, else the defaults.
  const doc::CellMargins margins = table.props.cellMargins.value_or(style_cell_margins(ctx, table.props.style));
  // Every row: those past the model's limit continue in a following table.
  for (const XmlElement* tr : collect_named(ctx, tbl, "w:tr", kAll)) {
    if (auto row = read_row(ctx, state, *tr, rels, depth, margins)) table.rows.push_back(std::move(*row));
  }
  if (table.rows.empty()) return std::nullopt;

  // This has to wait for the rows, whose cells supply the spans and widths. A grid that the file
  // gives is kept, even when its columns do not match the rows.
  if (table.grid.empty()) table.grid = made_up_grid(table.rows);
  return table;
}

}  // namespace docx::read
