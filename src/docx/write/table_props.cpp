/*
 * Writes the property elements of tables, rows and cells, each by appending to an output string.
 * The three element writers share one template, which calls the same child writer a second time
 * for the earlier properties when there is a tracked change. The child writers emit in the
 * sequence the schema sets, so the order of their statements is part of the format. Unset options
 * mostly write nothing, but a table or cell width and the table look are always written. Lengths
 * are limited on the way out, so an oversized value is cut and does not fail.
 */
#include "docx/write/table_props.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "docx/write/values.h"

namespace docx::write {
namespace {

// Turns NaN and the infinities into 0 before the range limits apply, so that a broken value does
// not move a table to the edge of the range.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

// Values other than margin and page count as "text".
std::string_view anchor_name(doc::RelativeTo r) {
  if (r == doc::RelativeTo::Margin) return "margin";
  if (r == doc::RelativeTo::Page) return "page";
  return "text";
}

// Writes the position of a floating table. The numbers are kept in named strings because the
// attributes are built in separate statements and the text has to live until the tag is written.
void float_position(std::string& out, const doc::TableFloat& f) {
  // dist holds left, top, right, bottom.
  const std::string left = twips(finite_or_zero(f.dist[0]), 0, 1584);
  const std::string right = twips(finite_or_zero(f.dist[2]), 0, 1584);
  const std::string top = twips(finite_or_zero(f.dist[1]), 0, 1584);
  const std::string bottom = twips(finite_or_zero(f.dist[3]), 0, 1584);
  const std::string x = twips(finite_or_zero(f.x), -14400, 14400);
  const std::string y = twips(finite_or_zero(f.y), -14400, 14400);
  // An alignment replaces the offset on its axis: with hAlign set, only w:tblpXSpec is written and
  // x is ignored. The vertical axis below works the same way, independently of this one.
  const xml::WriteAttr horizontal =
      f.hAlign ? xml::WriteAttr{"w:tblpXSpec", float_align_name(*f.hAlign, true)} : xml::WriteAttr{"w:tblpX", x};
  const xml::WriteAttr vertical =
      f.vAlign ? xml::WriteAttr{"w:tblpYSpec", float_align_name(*f.vAlign, false)} : xml::WriteAttr{"w:tblpY", y};
  xml::empty_tag(out, "w:tblpPr",
                 {{"w:leftFromText", left},
                  {"w:rightFromText", right},
                  {"w:topFromText", top},
                  {"w:bottomFromText", bottom},
                  {"w:vertAnchor", anchor_name(f.vRel)},
                  {"w:horzAnchor", anchor_name(f.hRel)},
                  horizontal,
                  vertical});
}

// Writes the same flags twice, as a hexadecimal mask and as single attributes, so a new flag has
// to go into both. With header row, first column and banded rows on and the rest off, the mask is
// 0x20 + 0x80 + 0x400, written as "04A0".
void look(std::string& out, const doc::TableLook& l) {
  unsigned flags = 0;
  if (l.headerRow) flags |= 0x0020;
  if (l.totalRow) flags |= 0x0040;
  if (l.firstColumn) flags |= 0x0080;
  if (l.lastColumn) flags |= 0x0100;
  // The two banding bits mean "no banding", so they are set when the model's flag is off; with all
  // flags off the mask is "0600".
  if (!l.bandedRows) flags |= 0x0200;
  if (!l.bandedColumns) flags |= 0x0400;
  // The bits add up to at most 0x07E0, so four digits and the terminator fit.
  char val[8];
  std::snprintf(val, sizeof val, "%04X", flags);
  const auto bit = [](bool b) { return b ? std::string_view("1") : std::string_view("0"); };
  xml::empty_tag(out, "w:tblLook",
                 {{"w:val", val},
                  {"w:firstRow", bit(l.headerRow)},
                  {"w:lastRow", bit(l.totalRow)},
                  {"w:firstColumn", bit(l.firstColumn)},
                  {"w:lastColumn", bit(l.lastColumn)},
                  {"w:noHBand", bit(!l.bandedRows)},
                  {"w:noVBand", bit(!l.bandedColumns)}});
}

void width(std::string& out, std::string_view name, const std::string& w, std::string_view type) {
  xml::empty_tag(out, name, {{"w:w", w}, {"w:type", type}});
}

// Writes the current properties, then marks, then the change element, which wraps a second element
// of the same name with the old properties. Both the record's fmtChange and the attributes are
// needed for a change. The old record goes straight to children, so a change inside it is not
// followed, and marks are not repeated there.
template <class Props, class Children>
void write_element(std::string& out, std::string_view name, std::string_view change_name,
                   const Props& props, xml::WriteAttrs change, Children children,
                   std::string_view marks = {}) {
  xml::open_tag(out, name);
  children(out, props);
  out += marks;
  if (props.fmtChange && !change.empty()) {
    xml::open_tag(out, change_name, change);
    xml::open_tag(out, name);
    children(out, props.fmtChange->old);
    xml::close_tag(out, name);
    xml::close_tag(out, change_name);
  }
  xml::close_tag(out, name);
}

}  // namespace

void table_props(std::string& out, const doc::TableProps& p) {
  if (p.style) xml::val_tag(out, "w:tblStyle", *p.style);
  if (p.float_) {
    float_position(out, *p.float_);
    // Written only to forbid overlap, since overlapping is what the format assumes when the
    // element is absent.
    if (!p.float_->overlap) xml::val_tag(out, "w:tblOverlap", "never");
  }
  // A percentage wins over a fixed width here, whereas cell_props prefers the fixed width. The
  // type "pct" counts fiftieths of a percent, so full width is 5000. With neither set, the width
  // is left to the layout as "auto".
  if (p.widthPct)
    width(out, "w:tblW", scaled_text(*p.widthPct, 0, 1000, kFiftieths), "pct");
  else if (p.width)
    width(out, "w:tblW", twips(*p.width, 0, 14400), "dxa");
  else
    width(out, "w:tblW", "0", "auto");
  // Only center and right have their own value; the remaining alignments, justified ones included,
  // place the table at the left.
  if (p.align) {
    const std::string_view jc = *p.align == doc::Align::Center  ? "center"
                                : *p.align == doc::Align::Right ? "right"
                                                                : "left";
    xml::val_tag(out, "w:jc", jc);
  }
  if (p.indent) width(out, "w:tblInd", twips(*p.indent, -14400, 14400), "dxa");
  if (p.borders) borders(out, "w:tblBorders", *p.borders, "w:insideH");
  if (p.shading) shading(out, *p.shading);
  if (p.fixed) xml::empty_tag(out, "w:tblLayout", {{"w:type", "fixed"}});
  if (p.cellMargins) margins(out, "w:tblCellMar", *p.cellMargins);
  look(out, p.look);
  if (p.caption) xml::val_tag(out, "w:tblCaption", *p.caption);
}

void row_props(std::string& out, const doc::RowProps& p) {
  if (p.cantSplit) xml::empty_tag(out, "w:cantSplit");
  if (p.height) {
    static constexpr std::string_view kRules[] = {"auto", "atLeast", "exact"};
    const auto rule = static_cast<std::size_t>(p.heightRule);
    // The sign is dropped, so a height of -20 is written like 20; the rule alone tells how it
    // applies, and a rule outside the table of three becomes "auto".
    const std::string val = twips(std::fabs(*p.height), 0, 14400);
    xml::empty_tag(out, "w:trHeight", {{"w:val", val}, {"w:hRule", rule < 3 ? kRules[rule] : "auto"}});
  }
  if (p.header) xml::empty_tag(out, "w:tblHeader");
}

void cell_props(std::string& out, const doc::CellProps& p) {
  if (p.width)
    width(out, "w:tcW", twips(*p.width, 0, 14400), "dxa");
  else if (p.widthPct)
    width(out, "w:tcW", scaled_text(*p.widthPct, 0, 100, kFiftieths), "pct");
  else
    width(out, "w:tcW", "0", "auto");
  // A span of 0 or 1 is one column and needs no element; larger ones are capped, so 100 is written
  // as 63.
  if (p.span > 1) xml::val_tag(out, "w:gridSpan", std::to_string(std::min<std::uint32_t>(p.span, 63)));
  // The first cell of a vertical merge says "restart"; the cells below carry the bare element,
  // which the format reads as a continuation.
  if (p.vmerge == doc::VMerge::Restart) xml::val_tag(out, "w:vMerge", "restart");
  if (p.vmerge == doc::VMerge::Continue) xml::empty_tag(out, "w:vMerge");
  if (p.borders) borders(out, "w:tcBorders", *p.borders, "w:insideH");
  if (p.shading) shading(out, *p.shading);
  if (p.noWrap) xml::empty_tag(out, "w:noWrap");
  if (p.margins) margins(out, "w:tcMar", *p.margins);
  if (p.textDirection == doc::TextDirection::Down) xml::val_tag(out, "w:textDirection", "tbRl");
  if (p.textDirection == doc::TextDirection::Up) xml::val_tag(out, "w:textDirection", "btLr");
  if (p.valign == doc::VAlign::Center) xml::val_tag(out, "w:vAlign", "center");
  if (p.valign == doc::VAlign::Bottom) xml::val_tag(out, "w:vAlign", "bottom");
}

// Always writes the element, since table_props gives at least a width and a look.
void write_tblpr(std::string& out, const doc::TableProps& props, xml::WriteAttrs change) {
  write_element(out, "w:tblPr", "w:tblPrChange", props, change,
                [](std::string& o, const doc::TableProps& p) { table_props(o, p); });
}

// Unlike the table and cell writers, this one leaves the element out when nothing would be in it.
void write_trpr(std::string& out, const doc::RowProps& props, xml::WriteAttrs change, FreeColumns before,
                FreeColumns after, std::string_view marks) {
  // The same condition as in write_element, so a row whose only content is a tracked change still
  // gets its element.
  const bool has_change = props.fmtChange && !change.empty();
  if (!props.height && !props.header && !props.cantSplit && !has_change && before.columns == 0 &&
      after.columns == 0 && marks.empty())
    return;
  bool first = true;  // the earlier properties of a tracked change do not repeat them
  write_element(out, "w:trPr", "w:trPrChange", props, change, [&](std::string& o, const doc::RowProps& p) {
    // exchange returns true on the first call and false on the second, the one for the old
    // properties. The lambda captures by reference, so both calls see the same flag.
    if (std::exchange(first, false)) {
      if (before.columns > 0) xml::val_tag(o, "w:gridBefore", std::to_string(before.columns));
      if (after.columns > 0) xml::val_tag(o, "w:gridAfter", std::to_string(after.columns));
      if (before.columns > 0) width(o, "w:wBefore", twips(before.width, 0, 14400), "dxa");
      if (after.columns > 0) width(o, "w:wAfter", twips(after.width, 0, 14400), "dxa");
    }
    row_props(o, p);
  }, marks);
}

// The element is never empty, because cell_props always writes a width.
void write_tcpr(std::string& out, const doc::CellProps& props, xml::WriteAttrs change) {
  write_element(out, "w:tcPr", "w:tcPrChange", props, change,
                [](std::string& o, const doc::CellProps& p) { cell_props(o, p); });
}

}  // namespace docx::write
