// The styles part: the document defaults, then every style of the sheet in order, with the
// conditional regions of table styles; then the definitions of the styles the document or
// the writer names that the sheet lacks.
#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "doc/document.h"
#include "docx/style_names.h"
#include "docx/write/parts.h"
#include "docx/write/props.h"
#include "docx/write/values.h"

namespace docx::write {
namespace {

// The switch has no default, so a compiler can warn when a kind is added; the return after it
// covers values outside the enum.
std::string_view kind_name(doc::StyleKind kind) {
  switch (kind) {
    case doc::StyleKind::Paragraph: return "paragraph";
    case doc::StyleKind::Character: return "character";
    case doc::StyleKind::Table: return "table";
    case doc::StyleKind::Numbering: return "numbering";
  }
  return "paragraph";
}

// The id that write_style marks as the default of its kind. The match goes by id alone, not by
// name or by a flag of the style.
std::string_view default_id(doc::StyleKind kind) {
  switch (kind) {
    case doc::StyleKind::Paragraph: return "Normal";
    case doc::StyleKind::Character: return "DefaultParagraphFont";
    case doc::StyleKind::Table: return "TableNormal";
    case doc::StyleKind::Numbering: return "NoList";
  }
  return {};
}

// The border set of the last row: the total borders, their top taken from the separate top
// border when they have none.
std::optional<doc::Borders> last_row_borders(const doc::TableStyleParts& t) {
  // The set is copied because the style is const and the top border may have to be filled in. A
  // top border inside totalBorders wins: a set with only a bottom, plus totalBorderTop, gives a
  // row with both, while a set with its own top ignores totalBorderTop.
  if (t.totalBorders) {
    doc::Borders set = *t.totalBorders;
    if (!set.top && t.totalBorderTop) set.top = t.totalBorderTop;
    return set;
  }
  if (t.totalBorderTop) {
    doc::Borders set;
    set.top = t.totalBorderTop;
    return set;
  }
  // No value, rather than an empty set, lets table_style_region leave out the borders element or
  // the whole region.
  return std::nullopt;
}

// Writes the table-wide properties first and the conditional regions after them, as the schema
// orders them. The w:tblPr wrapper appears only when one of its three children does, and a region
// with nothing set writes nothing.
void write_table_parts(std::string& out, const doc::TableStyleParts& t) {
  if (t.bandSize || t.borders || t.cellMargins) {
    xml::open_tag(out, "w:tblPr");
    if (t.bandSize) {
      // Kept within 1 to 1000: a stored 0 is written as 1, and 5000 as 1000.
      const std::uint32_t size = std::clamp<std::uint32_t>(*t.bandSize, 1, 1000);
      xml::val_tag(out, "w:tblStyleRowBandSize", std::to_string(size));
    }
    // Naming "w:insideH" as the inner border also makes borders() write the vertical inside
    // border.
    if (t.borders) borders(out, "w:tblBorders", *t.borders, "w:insideH");
    if (t.cellMargins) margins(out, "w:tblCellMar", *t.cellMargins);
    xml::close_tag(out, "w:tblPr");
  }
  // The whole table gets no character format here, because write_style has already written it as
  // the style's own run properties. Its borders are in w:tblPr above for the same reason.
  table_style_region(out, "wholeTable", {}, t.fill, std::nullopt);
  table_style_region(out, "firstRow", t.headerChr, t.headerFill, t.headerBorders);
  table_style_region(out, "lastRow", t.totalChr, t.totalFill, last_row_borders(t));
  table_style_region(out, "firstCol", t.firstColChr, t.firstColFill, t.firstColBorders);
  table_style_region(out, "lastCol", t.lastColChr, t.lastColFill, t.lastColBorders);
  table_style_region(out, "band1Vert", t.colBandChr, t.colBandFill, t.colBandBorders);
  table_style_region(out, "band1Horz", t.bandChr, t.bandFill, t.bandBorders);
}

// Writes one w:style element. Its children form a fixed sequence in the schema, from the name
// through the links and flags to the paragraph, run and table properties, so a new child has to go
// in at its schema position and not at the end.
void write_style(std::string& out, const doc::Style& style) {
  std::vector<xml::WriteAttr> attrs{{"w:type", kind_name(style.kind)}, {"w:styleId", style.id}};
  if (style.id == default_id(style.kind)) attrs.emplace_back("w:default", "1");
  if (!style.builtin) attrs.emplace_back("w:customStyle", "1");
  xml::open_tag(out, "w:style", attrs);

  // A style without a name is named after its id, and either one goes through the mapping to the
  // names used in the file.
  xml::val_tag(out, "w:name", ooxml_style_name(style.name.empty() ? style.id : style.name));
  if (style.basedOn) xml::val_tag(out, "w:basedOn", *style.basedOn);
  if (style.next) xml::val_tag(out, "w:next", *style.next);
  if (style.linked) xml::val_tag(out, "w:link", *style.linked);
  if (style.priority) xml::val_tag(out, "w:uiPriority", std::to_string(*style.priority));
  // The two go together: w:semiHidden keeps the style out of the main list and w:unhideWhenUsed
  // brings it back once the document uses it.
  if (style.hidden) {
    xml::empty_tag(out, "w:semiHidden");
    xml::empty_tag(out, "w:unhideWhenUsed");
  }
  if (style.quick) xml::empty_tag(out, "w:qFormat");
  // Character styles cannot hold paragraph properties, so any that the model carries are dropped;
  // for other kinds the element is left out when all is default.
  if (style.kind != doc::StyleKind::Character && !style.para.is_default()) {
    xml::open_tag(out, "w:pPr");
    para_props(out, style.para, false);
    xml::close_tag(out, "w:pPr");
  }
  if (style.kind != doc::StyleKind::Numbering) write_rpr(out, style.chr);
  if (style.table) write_table_parts(out, *style.table);
  xml::close_tag(out, "w:style");
}

using StyleIds = std::set<std::string, std::less<>>;

// Adds the style ids one block names, going down through table cells. A paragraph can name styles
// in three places: its properties, its paragraph mark and each run. A block that is neither a
// paragraph nor a table adds nothing.
void add_style_refs(const doc::Block& block, std::size_t depth, StyleIds& ids) {
  if (const doc::Paragraph* p = block.para()) {
    if (p->props.style) ids.insert(*p->props.style);
    if (p->mark.style) ids.insert(*p->mark.style);
    for (const doc::Run& run : p->runs) {
      if (run.props.style) ids.insert(*run.props.style);
    }
    return;
  }
  const doc::Table* t = block.table();
  // A table directly in a story has depth 0 and one in its cell depth 1. At kMaxTableDepth the
  // walk stops, which bounds the recursion; the style of that table is not collected either.
  if (t == nullptr || depth >= doc::kMaxTableDepth) return;
  if (t->props.style) ids.insert(*t->props.style);
  for (const doc::Row& row : t->rows) {
    for (const doc::Cell& cell : row.cells) {
      for (const doc::BlockPtr& b : cell.blocks) {
        if (b) add_style_refs(*b, depth + 1, ids);
      }
    }
  }
}

// The style ids named by the paragraphs, paragraph marks, runs and tables of every story and
// by the list levels.
StyleIds referenced_styles(const doc::Document& d) {
  StyleIds ids;
  for (const doc::BlockPtr& b : d.body) {
    if (b) add_style_refs(*b, 0, ids);
  }
  // All parts are walked, without asking whether something refers to them, and each story starts
  // again at depth 0.
  for (const auto& [id, part] : d.parts) {
    for (const doc::BlockPtr& b : part.blocks) {
      if (b) add_style_refs(*b, 0, ids);
    }
  }
  for (const doc::AbstractNum& abstract : d.numbering.abstracts) {
    for (const doc::Level& level : abstract.levels) {
      if (level.style) ids.insert(*level.style);
    }
  }
  return ids;
}

// The character style of the comment reference runs that the writer makes itself.
doc::Style comment_reference_style() {
  // Starts from the general built-in character style and then changes two flags, so that the style
  // is hidden and is not offered among the quick styles.
  doc::CharProps chr;
  chr.size = 8;
  doc::Style s = doc::Style::builtin_character("CommentReference", "Annotation Reference", 99, std::move(chr));
  s.quick = false;
  s.hidden = true;
  return s;
}

// The styles to define after the sheet's own: for every id named in the document (or by the
// writer) that the sheet lacks, the built-in style of that id with the ancestors the sheet
// lacks, each once, ancestors first.
std::vector<doc::Style> missing_styles(const WriteContext& ctx) {
  const doc::StyleSheet& sheet = ctx.document.styles;
  std::vector<doc::Style> out;
  StyleIds added;
  // insert reports whether the id is new, so a repeated style is dropped. If two missing styles
  // share a missing base, the base is added with the first one and skipped with the second, which
  // keeps ancestors ahead of both.
  const auto add = [&](doc::Style style) {
    if (added.insert(style.id).second) out.push_back(std::move(style));
  };
  const auto add_builtin = [&](std::string_view id) {
    for (doc::Style& style : sheet.missing_builtin(id)) add(std::move(style));
  };
  for (const std::string& id : referenced_styles(ctx.document)) add_builtin(id);
  // The flag is read here, so whatever writes comment reference runs has to be done before
  // styles_part is called.
  if (ctx.wrote_comment_reference && sheet.get("CommentReference") == nullptr) {
    doc::Style reference = comment_reference_style();
    // basedOn is read without a check, so comment_reference_style must return a style that has a
    // base. The base goes in first to keep ancestors ahead; if the loop above already added a
    // style with this id, add drops this one.
    add_builtin(*reference.basedOn);
    add(std::move(reference));
  }
  return out;
}

}  // namespace

// The first match wins: whole names are tried first, then the numbered prefixes. A name found in
// neither table is returned unchanged, which is how custom style names pass through.
std::string ooxml_style_name(std::string_view name) {
  // The model's names are matched ignoring ASCII case, the numbered prefixes exactly.
  for (const StyleNamePair& fix : kBuiltinStyleNames)
    if (base::ascii_iequals(name, fix.model)) return std::string(fix.file);
  for (const StyleNamePair& fix : kNumberedStyleNames)
    if (auto renamed = renumbered_style_name(name, fix.model, fix.file)) return *std::move(renamed);
  return std::string(name);
}

// Writes one conditional region, or nothing when it has no character format, fill or borders. Run
// properties come before cell properties, and borders before shading, as the schema orders them. A
// region with only a fill becomes w:tblStylePr with a w:tcPr that holds just the shading.
void table_style_region(std::string& out, std::string_view region, const doc::CharProps& chr,
                        const std::optional<doc::Rgb>& fill,
                        const std::optional<doc::Borders>& border_set) {
  const bool has_chr = !no_char_format(chr);
  if (!has_chr && !fill && !border_set) return;
  xml::open_tag(out, "w:tblStylePr", {{"w:type", region}});
  if (has_chr) write_rpr(out, chr);
  if (border_set || fill) {
    xml::open_tag(out, "w:tcPr");
    if (border_set) borders(out, "w:tcBorders", *border_set, "w:insideH");
    if (fill) shading(out, *fill);
    xml::close_tag(out, "w:tcPr");
  }
  xml::close_tag(out, "w:tblStylePr");
}

// Adds the part and its relationship in all cases, even for an empty sheet. The document defaults
// have to come before the styles, and the added styles follow those of the sheet, which they do
// not repeat.
void styles_part(WriteContext& ctx, PackageLists& lists, Relationships& document_rels) {
  add_relationship(document_rels, rel_type::kStyles, "styles.xml");
  const doc::StyleSheet& sheet = ctx.document.styles;
  std::string out(xml::XML_DECLARATION);
  xml::open_tag(out, "w:styles", root_attrs());
  out.append("<w:docDefaults><w:rPrDefault><w:rPr>");
  run_props(out, sheet.defaultChr);
  out.append("</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>");
  para_props(out, sheet.defaultPara, false);
  out.append("</w:pPr></w:pPrDefault></w:docDefaults>");
  for (const doc::Style& style : sheet.styles) write_style(out, style);
  for (const doc::Style& style : missing_styles(ctx)) write_style(out, style);
  xml::close_tag(out, "w:styles");
  add_part(lists, "word/styles.xml", std::move(out), wordprocessing_type("styles"), {});
}

}  // namespace docx::write
