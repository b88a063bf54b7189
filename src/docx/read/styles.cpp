/*
 * Turns the styles part into a style sheet and stores it in the document. The id renames are
 * settled first, since the ids and references read later are mapped through them; then come the
 * document defaults and the styles in file order. Cell margins and numbering can depend on
 * ancestors that stand later in the file, so two passes over the finished list settle them along
 * the basedOn chains. Those passes work from vectors of XML elements that run parallel to the
 * sheet's styles, index by index. The sheet reaches the document as the last step, so a parse
 * error leaves the old one in place.
 */
#include "docx/read/styles.h"

#include <algorithm>
#include <array>
#include <string>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/styles.h"
#include "docx/read/para_props.h"
#include "docx/read/run_props.h"
#include "docx/read/shared_props.h"
#include "docx/read/values.h"
#include "docx/style_names.h"

namespace docx::read {
namespace {

constexpr float kDefaultFontSize = 10;
constexpr std::int64_t kMaxBandSize = 1'000;

bool is_true_word(std::optional<std::string_view> v) { return v == "1" || v == "true"; }

// Finds the file's default paragraph style and records that it is read under the id
// "Normal", which unstyled paragraphs use. A style of another kind, or a paragraph style that
// is not the default, holding that id in the file moves to a free id of the same stem.
void rename_default_paragraph_style(ReadContext& ctx, const XmlElement& root) {
  // The first default paragraph style wins. The loop still runs to the end, because the search for
  // a free id needs the ids of all styles.
  const XmlElement* fallback = nullptr;
  std::unordered_set<std::string_view> ids;
  for (const XmlNode& n : root.children) {
    const XmlElement* e = n.element();
    if (!e || e->name != "w:style") continue;
    const auto id = e->attr("w:styleId");
    if (id) ids.insert(*id);
    if (!fallback && e->attr("w:type") == "paragraph" && is_true_word(e->attr("w:default"))) fallback = e;
  }
  const auto id = fallback ? fallback->attr("w:styleId") : std::nullopt;
  // Nothing is renamed when there is no default style, when it has no usable id, or when it
  // already has the id wanted.
  if (!id || id->empty() || *id == "Normal") return;
  if (ids.contains("Normal")) {
    // With a default style "Standard" and other styles "Normal" and "Normal1" in the file,
    // "Normal1" is taken, so "Normal" becomes "Normal2" and "Standard" becomes "Normal".
    std::string free = "Normal1";
    for (std::uint32_t k = 2; ids.contains(free); ++k) free = "Normal" + std::to_string(k);
    ctx.style_renames.insert_or_assign("Normal", std::move(free));
  }
  ctx.style_renames.insert_or_assign(std::string(*id), "Normal");
}

void read_doc_defaults(const ReadContext& ctx, const XmlElement& defaults, doc::StyleSheet& sheet) {
  if (const XmlElement* r = defaults.child("w:rPrDefault"))
    if (const XmlElement* rpr = r->child("w:rPr")) sheet.defaultChr = read_rpr(ctx, *rpr);
  if (const XmlElement* p = defaults.child("w:pPrDefault"))
    if (const XmlElement* ppr = p->child("w:pPr")) sheet.defaultPara = read_ppr(ctx, *ppr).props;
}

std::optional<std::string> mapped_child_val(const ReadContext& ctx, const XmlElement& e,
                                            std::string_view child) {
  // An absent or empty value gives none, so no reference to an empty id is made. Other values go
  // through the same mapping as the style ids, which keeps references and ids matching after a
  // rename.
  const auto v = e.child_val(child);
  if (!v || v->empty()) return std::nullopt;
  return map_style_id(ctx, *v);
}

// What one w:tblStylePr says about its cells.
struct ConditionalPart {
  doc::CharProps chr;
  std::optional<doc::Rgb> fill;
  std::optional<doc::Borders> borders;
};

ConditionalPart read_conditional(const ReadContext& ctx, const XmlElement& e) {
  ConditionalPart part;
  if (const XmlElement* rpr = e.child("w:rPr")) part.chr = read_rpr(ctx, *rpr);
  if (const XmlElement* tc_pr = e.child("w:tcPr")) {
    if (const XmlElement* shd = tc_pr->child("w:shd")) part.fill = read_shading(*shd);
    if (const XmlElement* b = tc_pr->child("w:tcBorders")) part.borders = read_borders(*b);
  }
  return part;
}

void read_table_style(const ReadContext& ctx, const XmlElement& e, doc::Style& style) {
  doc::TableStyleParts parts;
  if (const XmlElement* tbl_pr = e.child("w:tblPr")) {
    if (const XmlElement* b = tbl_pr->child("w:tblBorders")) parts.borders = read_borders(*b);
    if (const XmlElement* shd = tbl_pr->child("w:shd")) parts.fill = read_shading(*shd);
    if (const XmlElement* m = tbl_pr->child("w:tblCellMar")) parts.cellMargins = read_cell_margins(*m);
    if (const auto band = tbl_pr->child_val("w:tblStyleRowBandSize")) {
      // A size of 5000 is cut to 1000; zero, a negative number or unreadable text leaves the
      // initial band size.
      if (const auto n = parse_int(*band); n && *n > 0)
        parts.bandSize = static_cast<std::uint32_t>(std::min<std::int64_t>(*n, kMaxBandSize));
    }
  }
  std::size_t seen = 0;
  for (const XmlNode& n : e.children) {
    const XmlElement* c = n.element();
    if (!c || c->name != "w:tblStylePr") continue;
    // The count is compared before it grows, so 64 parts are read and the 65th ends the loop.
    // Parts of an unknown type count too.
    if (seen++ == kMaxTableStyleParts) break;
    const std::string_view type = c->attr("w:type").value_or("");
    ConditionalPart part = read_conditional(ctx, *c);
    // A region of the table takes the part's text format, fill and borders whole.
    const auto take_part = [&part](auto& chr, auto& fill, auto& borders) {
      chr = std::move(part.chr);
      fill = part.fill;
      borders = std::move(part.borders);
    };
    // This part is merged into the style rather than kept as a region: its paragraph and text
    // formats go over those the style already has, and a fill or table borders replace the earlier
    // ones only when stated.
    if (type == "wholeTable") {
      if (const XmlElement* ppr = c->child("w:pPr")) style.para.overlay(read_ppr(ctx, *ppr).props);
      style.chr.overlay(part.chr);
      if (part.fill) parts.fill = part.fill;
      if (const XmlElement* tbl_pr = c->child("w:tblPr"))
        if (const XmlElement* b = tbl_pr->child("w:tblBorders")) parts.borders = read_borders(*b);
    } else if (type == "firstRow") {
      take_part(parts.headerChr, parts.headerFill, parts.headerBorders);
    } else if (type == "lastRow") {
      parts.totalChr = std::move(part.chr);
      parts.totalFill = part.fill;
      // Both are cleared first, so that a later last-row part leaves nothing of an earlier one.
      // The top line is kept apart from the other sides: borders with a top and a bottom give
      // totalBorderTop and a totalBorders holding just the bottom, and a top alone leaves
      // totalBorders empty.
      parts.totalBorderTop.reset();
      parts.totalBorders.reset();
      if (part.borders) {
        doc::Borders rest = *part.borders;
        parts.totalBorderTop = rest.top;
        rest.top.reset();
        if (rest != doc::Borders{}) parts.totalBorders = std::move(rest);
      }
    } else if (type == "firstCol") {
      take_part(parts.firstColChr, parts.firstColFill, parts.firstColBorders);
    } else if (type == "lastCol") {
      take_part(parts.lastColChr, parts.lastColFill, parts.lastColBorders);
    } else if (type == "band1Horz") {
      take_part(parts.bandChr, parts.bandFill, parts.bandBorders);
    } else if (type == "band1Vert") {
      take_part(parts.colBandChr, parts.colBandFill, parts.colBandBorders);
    }
  }
  // A style that states nothing about tables gets no table parts, and settle_style_cell_margins
  // skips it.
  if (parts != doc::TableStyleParts{}) style.table = std::move(parts);
}

// The w:tblCellMar of a table style's w:tblPr, when it has one.
const XmlElement* style_cell_margins(const XmlElement& e) {
  const XmlElement* tbl_pr = e.attr("w:type") == "table" ? e.child("w:tblPr") : nullptr;
  return tbl_pr ? tbl_pr->child("w:tblCellMar") : nullptr;
}

// Table styles whose cell margins name only some sides take the others from the nearest style
// up their basedOn chain that names them, else from the defaults. `margins` holds each style's
// w:tblCellMar (none for the styles without).
// The styles' indexes by id, for walking basedOn chains.
using StyleIndexes = std::unordered_map<std::string_view, std::size_t>;
StyleIndexes style_indexes(const doc::StyleSheet& sheet) {
  StyleIndexes by_id;
  by_id.reserve(sheet.styles.size());
  // The keys are views into the ids held by the sheet, so styles must not be added, moved or
  // renamed while the index is in use.
  for (std::size_t i = 0; i < sheet.styles.size(); ++i) by_id.emplace(sheet.styles[i].id, i);
  return by_id;
}

// Style `i` and its ancestors up its basedOn chain, nearest first, each once.
void style_chain(const doc::StyleSheet& sheet, const StyleIndexes& by_id, std::size_t i, std::vector<std::size_t>& chain) {
  chain.assign(1, i);
  std::optional<std::string> based_on = sheet.styles[i].basedOn;
  // The walk ends at a style without a base, at an id that no style has, at a style already in the
  // chain (a loop of basedOn references), or after kMaxChain ancestors.
  for (std::size_t step = 0; based_on && step < doc::StyleSheet::kMaxChain; ++step) {
    const auto it = by_id.find(*based_on);
    if (it == by_id.end() || std::find(chain.begin(), chain.end(), it->second) != chain.end()) break;
    chain.push_back(it->second);
    based_on = sheet.styles[it->second].basedOn;
  }
}

// Replaces the margins that read_table_style read, where unnamed sides became 0. It starts again
// from the XML elements and not from margins settled before, so the order of the styles in the
// sheet does not matter.
void settle_style_cell_margins(doc::StyleSheet& sheet, const std::vector<const XmlElement*>& margins) {
  const StyleIndexes by_id = style_indexes(sheet);
  std::vector<std::size_t> chain;
  for (std::size_t i = 0; i < sheet.styles.size(); ++i) {
    if (margins[i] == nullptr || !sheet.styles[i].table) continue;
    // The style and its ancestors that state margins, nearest first.
    style_chain(sheet, by_id, i, chain);
    // Ancestors of another kind or without margins are passed over, yet the walk has already gone
    // through them to the styles beyond. The style itself stays, and its element is not null
    // because of the check above.
    std::erase_if(chain, [&](std::size_t k) {
      return k != i && (sheet.styles[k].kind != doc::StyleKind::Table || margins[k] == nullptr);
    });
    doc::CellMargins out = kDefaultCellMargins;
    // From the farthest ancestor to the style itself, each element overrides the sides it names.
    // If the base names top 2 and the style left 10, {0, 5.4, 0, 5.4} becomes {2, 5.4, 0, 5.4} and
    // then {2, 10, 0, 5.4}.
    for (auto k = chain.rbegin(); k != chain.rend(); ++k) out = read_cell_margins(*margins[*k], out);
    sheet.styles[i].table->cellMargins = out;
  }
}

const XmlElement* style_numbering(const XmlElement& e) {
  const XmlElement* ppr = e.attr("w:type") != "table" ? e.child("w:pPr") : nullptr;
  return ppr ? ppr->child("w:numPr") : nullptr;
}

// A paragraph style's numbering takes its list and its level each from the nearest style up its
// basedOn chain whose w:numPr names it (a style may name only the level of its base's list).
// `num_prs` holds each style's w:numPr (none for the styles without).
void settle_style_numbering(doc::StyleSheet& sheet, const std::vector<const XmlElement*>& num_prs) {
  const StyleIndexes by_id = style_indexes(sheet);
  std::vector<std::size_t> chain;
  for (std::size_t i = 0; i < sheet.styles.size(); ++i) {
    if (num_prs[i] == nullptr || sheet.styles[i].kind != doc::StyleKind::Paragraph) continue;
    NumberingParts parts;
    style_chain(sheet, by_id, i, chain);
    // The chain is nearest first, so a value once found is not replaced. A style that names just
    // level 1, based on one with list 5 at level 0, ends with list 5 at level 1.
    for (const std::size_t k : chain) {
      if (num_prs[k] == nullptr) continue;
      const NumberingParts own = numbering_parts(*num_prs[k]);
      if (!parts.num) parts.num = own.num;
      if (!parts.level) parts.level = own.level;
    }
    // Without a list anywhere in the chain, the numbering stays as read_ppr left it. A list
    // without a level starts at level 0.
    if (parts.num) sheet.styles[i].para.numbering = doc::NumRef{*parts.num, parts.level.value_or(0)};
  }
}

doc::Style read_style(const ReadContext& ctx, const XmlElement& e, std::string id) {
  doc::Style s;
  s.id = std::move(id);
  const auto type = e.attr("w:type");
  // A missing or unknown type makes a paragraph style.
  s.kind = type == "character" ? doc::StyleKind::Character
           : type == "table"   ? doc::StyleKind::Table
           : type == "numbering" ? doc::StyleKind::Numbering
                                 : doc::StyleKind::Paragraph;
  const auto name = e.child_val("w:name");
  s.name = name ? normalize_style_name(*name) : s.id;
  s.basedOn = mapped_child_val(ctx, e, "w:basedOn");
  // A style based on itself is treated as having no base. Longer loops remain in the sheet, and
  // style_chain stops at them.
  if (s.basedOn == s.id) s.basedOn.reset();
  s.next = mapped_child_val(ctx, e, "w:next");
  s.linked = mapped_child_val(ctx, e, "w:link");
  // A negative priority becomes 0 and one too large becomes the 32-bit maximum; unreadable text
  // leaves the initial value.
  if (const auto p = e.child_val("w:uiPriority"))
    if (const auto n = parse_int(*p))
      s.priority = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*n, 0, UINT32_MAX));
  s.quick = child_on_off(e, "w:qFormat").value_or(false);
  s.hidden = child_on_off(e, "w:semiHidden").value_or(false) ||
             child_on_off(e, "w:hidden").value_or(false);
  s.builtin = !is_true_word(e.attr("w:customStyle"));
  if (const XmlElement* ppr = e.child("w:pPr")) s.para = read_ppr(ctx, *ppr).props;
  if (const XmlElement* rpr = e.child("w:rPr")) s.chr = read_rpr(ctx, *rpr);
  // This has to follow the reading of the paragraph and text formats, because a wholeTable part is
  // laid over them.
  if (s.kind == doc::StyleKind::Table) read_table_style(ctx, e, s);
  return s;
}

// The id a style is read under: its w:styleId, or for a style written without one its name,
// which other programs match references against, unless a style of the part has that id.
std::optional<std::string_view> style_key(const XmlElement& style,
                                          const std::unordered_set<std::string_view>& file_ids) {
  if (const auto id = style.attr("w:styleId"); id && !id->empty()) return id;
  const auto name = style.child_val("w:name");
  // A name that equals some style's id would make two styles claim it, so the style without an id
  // gets no key and read_styles leaves it out.
  if (!name || name->empty() || file_ids.contains(*name)) return std::nullopt;
  return name;
}

}  // namespace

std::string normalize_style_name(std::string_view name) {
  // Exact names are tried before the numbered patterns; a name that matches neither is kept as it
  // is.
  for (const StyleNamePair& fix : kBuiltinStyleNames)
    if (name == fix.file) return std::string(fix.model);
  for (const StyleNamePair& fix : kNumberedStyleNames)
    if (auto renamed = renumbered_style_name(name, fix.file, fix.model)) return *std::move(renamed);
  return std::string(name);
}

DocxResult<void> read_styles(ReadContext& ctx, std::string_view part_name) {
  if (!ctx.package) return {};
  auto parsed = xml_part(ctx, part_name);
  if (!parsed) return {};
  if (!*parsed) return docx_fail(std::move(parsed->error()));
  const XmlElement& root = (*parsed)->root();

  rename_default_paragraph_style(ctx, root);
  doc::StyleSheet sheet = doc::StyleSheet::empty();
  if (const XmlElement* defaults = root.child("w:docDefaults")) read_doc_defaults(ctx, *defaults, sheet);
  if (!sheet.defaultChr.size) sheet.defaultChr.size = kDefaultFontSize;

  // Gathered before the main loop, so that a style without an id is also checked against ids that
  // come later in the file.
  std::unordered_set<std::string_view> file_ids;
  for (const XmlNode& n : root.children)
    if (const XmlElement* e = n.element(); e && e->name == "w:style")
      if (const auto id = e->attr("w:styleId")) file_ids.insert(*id);
  std::unordered_set<std::string> ids;
  std::vector<const XmlElement*> cell_margins;
  std::vector<const XmlElement*> num_prs;
  std::size_t budget = kMaxStyles;
  for (const XmlNode& n : root.children) {
    const XmlElement* e = n.element();
    if (!e || e->name != "w:style") continue;
    if (budget == 0) break;
    // Spent before the checks below, so styles left out for a missing key or a repeated id count
    // towards the limit as well.
    --budget;
    const auto file_id = style_key(*e, file_ids);
    if (!file_id) continue;
    std::string id = map_style_id(ctx, *file_id);
    // The first style with an id wins. The check must come before the three push_back calls, since
    // skipping one of them would shift the vectors against the sheet's styles.
    if (!ids.insert(id).second) continue;
    cell_margins.push_back(style_cell_margins(*e));
    num_prs.push_back(style_numbering(*e));
    sheet.styles.push_back(read_style(ctx, *e, std::move(id)));
  }
  settle_style_cell_margins(sheet, cell_margins);
  settle_style_numbering(sheet, num_prs);
  ctx.doc.styles = std::move(sheet);
  return {};
}

}  // namespace docx::read
