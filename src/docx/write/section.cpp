/*
 * Writes the w:sectPr element of one section. write_sectpr puts the header and footer references
 * first, then lets section_props append the other children in schema order, and ends with a
 * w:sectPrChange holding the old properties when the section has a tracked format change. Writing
 * references also changes shared state: the context gets the name and record of a story's part,
 * and the caller's relationship list gets the target with the same name. section_props touches
 * neither, which is why it can serve for both the current and the old properties.
 */
#include "docx/write/section.h"

#include <algorithm>
#include <string>
#include <vector>

#include "doc/document.h"
#include "docx/page_borders.h"
#include "docx/write/revisions.h"
#include "docx/write/values.h"

namespace docx::write {
namespace {

// The part file name of a header or footer story, recorded on first reference.
const std::string& part_file_name(WriteContext& ctx, std::uint32_t part_id, bool footer) {
  // The low bit tells footer from header, so part 5 has key 10 as a header and 11 as a footer.
  // Widening to 64 bits first keeps the top bit of a large id from being shifted out.
  const std::uint64_t key = (std::uint64_t{part_id} << 1) | (footer ? 1u : 0u);
  // The size before the insertion is the index the new record will get, so the push below must
  // follow whenever an entry was added. A known key keeps its old index.
  const auto [it, added] = ctx.header_footer_index.try_emplace(key, ctx.header_footer_parts.size());
  if (added) {
    std::size_t& count = footer ? ctx.footer_count : ctx.header_count;
    std::string name = (footer ? "footer" : "header") + std::to_string(++count) + ".xml";
    ctx.header_footer_parts.push_back({std::move(name), part_id, footer});
  }
  // The name lives inside the context's list, so use it before another call can grow that list.
  return ctx.header_footer_parts[it->second].file_name;
}

void references(WriteContext& ctx, std::string& out, const doc::HeaderSet& set, bool footer,
                Relationships& rels) {
  const std::pair<std::string_view, const std::optional<std::uint32_t>*> slots[] = {
      {"default", &set.default_}, {"first", &set.first}, {"even", &set.even}};
  const doc::PartKind kind = footer ? doc::PartKind::Footer : doc::PartKind::Header;
  for (const auto& [slot, id] : slots) {
    // An unset slot is skipped, and so is an id whose part is missing or of the other kind, so a
    // reference is written only for a story that exists as the right kind.
    if (!*id) continue;
    const auto part = ctx.document.parts.find(**id);
    if (part == ctx.document.parts.end() || part->second.kind != kind) continue;
    const std::string& file = part_file_name(ctx, **id, footer);
    const std::string rid =
        add_relationship(rels, footer ? rel_type::kFooter : rel_type::kHeader, file);
    xml::empty_tag(out, footer ? "w:footerReference" : "w:headerReference",
                   {{"w:type", slot}, {"r:id", rid}});
  }
}

void line_numbers(std::string& out, const doc::LineNumbering& ln) {
  static constexpr std::string_view kRestarts[] = {"newPage", "newSection", "continuous"};
  const std::string count_by = std::to_string(std::clamp<std::uint32_t>(ln.countBy, 1, 100));
  // The model counts from 1 and the file from 0: a start of 1 is written as 0 and 5 as 4. Zero is
  // caught first because subtracting from it would wrap to a huge unsigned number.
  const std::string start = std::to_string(std::min<std::uint32_t>(ln.start == 0 ? 0 : ln.start - 1, 32767));
  const auto r = static_cast<std::size_t>(ln.restart);
  const std::string_view restart = r < 3 ? kRestarts[r] : "newPage";
  // A distance that is not above zero leaves the attribute out, so the reading application picks
  // its own.
  if (ln.distance > 0) {
    const std::string distance = twips(ln.distance, 0, 14400);
    xml::empty_tag(out, "w:lnNumType",
                   {{"w:countBy", count_by}, {"w:start", start}, {"w:restart", restart},
                    {"w:distance", distance}});
  } else {
    xml::empty_tag(out, "w:lnNumType",
                   {{"w:countBy", count_by}, {"w:start", start}, {"w:restart", restart}});
  }
}

void columns(std::string& out, const doc::Columns& c) {
  const std::string space = twips(c.space, 0, 14400);
  const std::uint32_t count = std::clamp<std::uint32_t>(c.count, 1, 45);
  const std::string num = std::to_string(count);
  std::vector<xml::WriteAttr> attrs{{"w:space", space}, {"w:num", num}};
  if (c.separator) attrs.push_back({"w:sep", "1"});
  // Separate widths are used only when there is one for each column actually written. A count of
  // 60 is cut to 45, so 60 widths no longer match and the columns come out equal.
  if (c.widths.empty() || c.widths.size() != count) {
    xml::empty_tag(out, "w:cols", attrs);
    return;
  }
  // Tells the reader to take the widths from the w:col children instead of dividing the space
  // evenly.
  attrs.push_back({"w:equalWidth", "0"});
  xml::open_tag(out, "w:cols", attrs);
  for (const auto& [w, after] : c.widths) {
    const std::string width = twips(w, 0, 14400);
    const std::string gap = twips(after, 0, 14400);
    xml::empty_tag(out, "w:col", {{"w:w", width}, {"w:space", gap}});
  }
  xml::close_tag(out, "w:cols");
}

// The document grid: its type unless the default, its line pitch in twentieths of a point,
// its character space in 4096ths.
void doc_grid(std::string& out, const doc::DocGrid& grid) {
  std::vector<xml::WriteAttr> attrs;
  const std::string_view type = doc::enum_name(grid.type);
  if (grid.type != doc::DocGridType::Default && !type.empty()) attrs.emplace_back("w:type", type);
  // The attributes only view their texts, so both strings are declared at function level, outside
  // the conditions, and live until the tag is written.
  const std::string pitch = grid.linePitch ? twips(*grid.linePitch, 0, 1584) : std::string();
  if (grid.linePitch) attrs.emplace_back("w:linePitch", pitch);
  const std::string space = grid.charSpace ? scaled_text(*grid.charSpace, -524288, 524287, 4096) : std::string();
  if (grid.charSpace) attrs.emplace_back("w:charSpace", space);
  xml::empty_tag(out, "w:docGrid", attrs);
}

}  // namespace

void section_props(std::string& out, const doc::SectionProps& p) {
  const auto start = static_cast<std::size_t>(p.start);
  // The number is checked before the name is looked up; a value outside the enumeration is written
  // as "nextPage".
  xml::val_tag(out, "w:type", start < doc::enum_count<doc::SectionStart>()
                                  ? doc::enum_name(p.start)
                                  : std::string_view("nextPage"));
  {
    const std::string w = twips(p.pageW, 36, 14400);
    const std::string h = twips(p.pageH, 36, 14400);
    if (p.landscape)
      xml::empty_tag(out, "w:pgSz", {{"w:w", w}, {"w:h", h}, {"w:orient", "landscape"}});
    else
      xml::empty_tag(out, "w:pgSz", {{"w:w", w}, {"w:h", h}});
  }
  {
    // Only top and bottom may be negative: there the format gives the sign a meaning, a fixed
    // margin that the body keeps even when the header or footer is taller. The other distances
    // start at zero.
    const std::string top = twips(p.marginTop, -14400, 14400);
    const std::string right = twips(p.marginRight, 0, 14400);
    const std::string bottom = twips(p.marginBottom, -14400, 14400);
    const std::string left = twips(p.marginLeft, 0, 14400);
    const std::string header = twips(p.header, 0, 14400);
    const std::string footer = twips(p.footer, 0, 14400);
    const std::string gutter = twips(p.gutter, 0, 14400);
    xml::empty_tag(out, "w:pgMar",
                   {{"w:top", top}, {"w:right", right}, {"w:bottom", bottom}, {"w:left", left},
                    {"w:header", header}, {"w:footer", footer}, {"w:gutter", gutter}});
  }
  if (p.pageBorders) {
    // Spaces from the page edge are written so while they fit; wider ones, as those of a file
    // that measured them from the text, are written measured from the text again. No
    // inner-edge name: only the four outer sides.
    const doc::Borders& set = *p.pageBorders;
    // A missing side counts as fitting. One side that is too wide switches all four, because
    // w:offsetFrom applies to the whole element and cannot differ by side.
    const auto fits = [](const std::optional<doc::Border>& side) { return !side || side->space <= kMaxBorderSpace; };
    const bool from_page = fits(set.top) && fits(set.left) && fits(set.bottom) && fits(set.right);
    const xml::WriteAttr offset[] = {{"w:offsetFrom", from_page ? "page" : "text"}};
    borders(out, "w:pgBorders", from_page ? set : flip_page_border_spaces(set, p), {}, offset);
  }
  if (p.lineNumbers) line_numbers(out, *p.lineNumbers);
  // Plain decimal numbering that continues from the section before needs no element. A start
  // number alone still writes one, with "decimal" as its format.
  if (p.pageNumStart || p.pageNumFormat != doc::NumFormat::Decimal) {
    const std::string_view fmt = doc::enum_name(p.pageNumFormat).empty()
                                     ? std::string_view("decimal")
                                     : doc::enum_name(p.pageNumFormat);
    if (p.pageNumStart) {
      const std::string start_at = std::to_string(*p.pageNumStart);
      xml::empty_tag(out, "w:pgNumType", {{"w:fmt", fmt}, {"w:start", start_at}});
    } else {
      xml::empty_tag(out, "w:pgNumType", {{"w:fmt", fmt}});
    }
  }
  columns(out, p.columns);
  // Any other alignment writes nothing, which leaves the format's default, top.
  if (p.valign == doc::VAlign::Center) xml::val_tag(out, "w:vAlign", "center");
  if (p.valign == doc::VAlign::Bottom) xml::val_tag(out, "w:vAlign", "bottom");
  if (p.titlePage) xml::empty_tag(out, "w:titlePg");
  if (p.rtl) xml::empty_tag(out, "w:bidi");
  if (p.docGrid) doc_grid(out, *p.docGrid);
}

void write_sectpr(WriteContext& ctx, std::string& out, const doc::SectionProps& props,
                  Relationships& rels) {
  xml::open_tag(out, "w:sectPr");
  references(ctx, out, props.headers, false, rels);
  references(ctx, out, props.footers, true, rels);
  section_props(out, props);
  if (props.fmtChange) {
    // The mark number is taken here, after the current properties are written. The inner w:sectPr
    // has no references because the schema does not allow them in the old properties.
    const ChangeAttrs change = change_attrs(ctx, props.fmtChange->rev);
    xml::open_tag(out, "w:sectPrChange", change.attrs());
    xml::open_tag(out, "w:sectPr");
    section_props(out, props.fmtChange->old);
    xml::close_tag(out, "w:sectPr");
    xml::close_tag(out, "w:sectPrChange");
  }
  xml::close_tag(out, "w:sectPr");
}

}  // namespace docx::write
