/*
 * Turns a w:sectPr into section properties and binds the headers and footers it names.
 * read_sect_pr parses the element without any context and just collects the references;
 * read_section then registers a tracked change and resolves the references to part ids. The first
 * use of a target creates a part, enters it in ctx.header_footer_parts and reads its blocks, which
 * can lead back here through sections inside that part. The map and a nesting counter keep this
 * recursion finite.
 */
#include "docx/read/sections.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "doc/document.h"
#include "docx/page_borders.h"
#include "docx/read/revisions.h"
#include "docx/read/shared_props.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

constexpr float kMinPageSide = 36;
constexpr std::int64_t kMaxColumns = 45;
constexpr std::int64_t kMaxCountBy = 100;
constexpr std::int64_t kMaxLineStart = 32'767;
constexpr std::int64_t kMaxGridPitch = 31'680;  // 1584 points
// Sections in a header or footer may name further header and footer parts. Those are read
// while the naming part is being read; this bounds how deep that may go on a hostile file.
constexpr std::uint32_t kMaxHeaderFooterNesting = 8;
// No more header or footer parts are made once the document holds this many of them (the
// package's entry allowance keeps far fewer; notes and comments do not count).
constexpr std::size_t kMaxParts = 50'000;

// Counts the header and footer parts being read on this thread. read_blocks starts again at depth
// 0 for each part, so its depth argument can't bound this nesting.
thread_local std::uint32_t header_footer_nesting = 0;

std::optional<std::int64_t> int_attr(const XmlElement& e, std::string_view name) {
  const auto v = e.attr(name);
  return v ? parse_int(*v) : std::nullopt;
}

void read_page_size(const XmlElement& e, doc::SectionProps& p) {
  // A side that is missing or under the minimum leaves the present value, at first the model's
  // default.
  if (const auto w = attr_twips(e, "w:w"); w && *w >= kMinPageSide) p.pageW = *w;
  if (const auto h = attr_twips(e, "w:h"); h && *h >= kMinPageSide) p.pageH = *h;
  const auto orient = e.attr("w:orient");
  // Without w:orient the shape decides: a width of 842 and a height of 595 give landscape. The
  // sides are stored as given and not swapped.
  p.landscape = orient ? *orient == "landscape" : p.pageH < p.pageW;
}

void read_margins(const XmlElement& e, doc::SectionProps& p) {
  // The cap is the longer page side known at this moment, so a w:pgMar ahead of w:pgSz is limited
  // by the default page size. With a cap of 842, a margin of -72 becomes 72 and one of 2000
  // becomes 842.
  const float cap = std::max(p.pageW, p.pageH);
  auto margin = [&](std::string_view name, float& field) {
    if (const auto v = attr_twips(e, name)) field = std::min(std::abs(*v), cap);
  };
  margin("w:top", p.marginTop);
  margin("w:bottom", p.marginBottom);
  margin("w:left", p.marginLeft);
  margin("w:right", p.marginRight);
  margin("w:header", p.header);
  margin("w:footer", p.footer);
  margin("w:gutter", p.gutter);
}

doc::Columns read_columns(const XmlElement& e) {
  doc::Columns c;
  // The result lies between 1 and 45: both 0 and -3 give 1, and 100 gives 45.
  if (const auto n = int_attr(e, "w:num"))
    c.count = static_cast<std::uint32_t>(std::max<std::int64_t>(std::clamp<std::int64_t>(*n, 0, kMaxColumns), 1));
  if (e.attr("w:space")) {
    if (const auto s = attr_twips(e, "w:space")) c.space = std::max(*s, 0.0f);
  }
  c.separator = attr_bool(e, "w:sep");
  const auto equal = e.attr("w:equalWidth");
  // Individual widths count only when equal widths are explicitly switched off. The list then
  // overrules w:num: a w:num of 2 with three w:col children gives 3 columns. With no w:col the
  // count from w:num stands.
  if (equal && (*equal == "false" || *equal == "off" || *equal == "0")) {
    c.widths = read_column_list(e);
    if (!c.widths.empty()) c.count = static_cast<std::uint32_t>(c.widths.size());
  }
  return c;
}

doc::LineNumbering read_line_numbering(const XmlElement& e) {
  doc::LineNumbering l;
  if (const auto n = int_attr(e, "w:countBy"))
    l.countBy = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*n, 1, kMaxCountBy));
  // The stored start is one above the attribute: w:start 0 gives 1 and 4 gives 5. Clamping first
  // keeps a negative value from wrapping in the unsigned cast.
  if (const auto n = int_attr(e, "w:start"))
    l.start = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*n, 0, kMaxLineStart)) + 1;
  if (const auto d = attr_twips(e, "w:distance"); d && *d > 0) l.distance = *d;
  const auto restart = e.attr("w:restart");
  l.restart = restart == "newSection"   ? doc::LineNumberRestart::Section
              : restart == "continuous" ? doc::LineNumberRestart::Continuous
                                        : doc::LineNumberRestart::Page;
  return l;
}

// Reads a header or footer part into the part made for it.
void read_header_footer_part(ReadContext& ctx, std::uint32_t id, const std::string& name) {
  // Past either check the part keeps its id and stays empty, so references to it remain bound.
  if (!ctx.package || header_footer_nesting >= kMaxHeaderFooterNesting) return;
  auto parsed = xml_part(ctx, name);
  if (!parsed || !*parsed) return;
  // Relationship ids are local to a part, so the blocks are read with this part's own list and not
  // with that of the part naming it.
  const std::vector<Relationship> rels = relationships(ctx, name);
  ++header_footer_nesting;
  // A fresh state keeps open fields and pending marks of the surrounding story out of this one.
  StoryState state;
  doc::Blocks blocks;
  read_blocks(ctx, state, (*parsed)->root(), rels, blocks, 0);
  flush_pending_marks(state, blocks);
  --header_footer_nesting;
  if (blocks.empty()) return;
  // Looked up after the reading, because nested references may add parts to the document in the
  // meantime.
  if (const auto it = ctx.doc.parts.find(id); it != ctx.doc.parts.end())
    it->second.blocks = std::move(blocks);
}

// The part id of a reference; none when it cannot be bound.
std::optional<std::uint32_t> bind_reference(ReadContext& ctx, const HeaderFooterRef& ref,
                                            Rels rels) {
  // An external target lies outside the package and can't be read as a part.
  const Relationship* rel = package::rel_by_id(rels, ref.rel_id);
  if (!rel || rel->external) return std::nullopt;
  // References to the same target share one part, which keeps the kind, header or footer, of the
  // reference that came first.
  if (const auto it = ctx.header_footer_parts.find(rel->target);
      it != ctx.header_footer_parts.end())
    return it->second;
  if (ctx.header_footer_parts.size() >= kMaxParts) return std::nullopt;
  const auto id =
      ctx.doc.add_part(ref.footer ? doc::PartKind::Footer : doc::PartKind::Header, doc::Blocks{});
  if (!id) return std::nullopt;
  // Entered before the part is read: a part that refers to itself then finds its id here and
  // doesn't start another read.
  ctx.header_footer_parts.emplace(rel->target, *id);
  read_header_footer_part(ctx, *id, rel->target);
  return *id;
}

}  // namespace

std::vector<std::pair<float, float>> read_column_list(const XmlElement& cols) {
  std::vector<std::pair<float, float>> out;
  // A missing, unreadable or negative length becomes 0, so a w:col still takes its place in the
  // list.
  auto length = [](const XmlElement& e, std::string_view name) {
    return std::max(attr_twips(e, name).value_or(0), 0.0f);
  };
  for (const XmlNode& n : cols.children) {
    const XmlElement* c = n.element();
    if (!c || c->name != "w:col") continue;
    // Stops at 45 columns, which also bounds the count that read_columns takes from the list.
    if (out.size() >= static_cast<std::size_t>(kMaxColumns)) break;
    out.emplace_back(length(*c, "w:w"), length(*c, "w:space"));
  }
  return out;
}

// The document grid. The line pitch is in twentieths of a point, the character space in
// 4096ths; files that write a negative space as its unsigned 32-bit twin are read back.
doc::DocGrid read_doc_grid(const XmlElement& e) {
  doc::DocGrid grid;
  const auto type = e.attr("w:type");
  grid.type = type == "lines"           ? doc::DocGridType::Lines
              : type == "linesAndChars" ? doc::DocGridType::LinesAndChars
              : type == "snapToChars"   ? doc::DocGridType::SnapToChars
                                        : doc::DocGridType::Default;
  // A pitch of 360 gives 18 points; a negative one becomes 0.
  if (const auto pitch = int_attr(e, "w:linePitch"))
    grid.linePitch = static_cast<float>(std::clamp<std::int64_t>(*pitch, 0, kMaxGridPitch)) / 20;
  if (auto space = int_attr(e, "w:charSpace")) {
    // For example 4294963200 is above INT32_MAX, so 2^32 is subtracted, which leaves -4096 and a
    // space of -1.
    if (*space > INT32_MAX && *space <= UINT32_MAX) *space -= std::int64_t{1} << 32;
    grid.charSpace = static_cast<float>(std::clamp<std::int64_t>(*space, INT32_MIN, INT32_MAX)) / 4096;
  }
  return grid;
}

// Has no side effects on the document, which lets read_section use it for the old properties of a
// tracked change too.
SectPrRead read_sect_pr(const XmlElement& sect_pr) {
  SectPrRead out;
  doc::SectionProps& p = out.props;
  // Remembered until the loop ends, because the conversion takes the section's properties as a
  // whole and the page size or margins may follow the borders.
  bool borders_from_text = false;
  for (const XmlNode& n : sect_pr.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    const std::string_view name = c->name;
    if (name == "w:type") {
      const auto v = c->attr("w:val");
      p.start = v == "continuous"   ? doc::SectionStart::Continuous
                : v == "evenPage"   ? doc::SectionStart::EvenPage
                : v == "oddPage"    ? doc::SectionStart::OddPage
                : v == "nextColumn" ? doc::SectionStart::NextColumn
                                    : doc::SectionStart::NextPage;
    } else if (name == "w:pgSz") {
      read_page_size(*c, p);
    } else if (name == "w:pgMar") {
      read_margins(*c, p);
    } else if (name == "w:cols") {
      p.columns = read_columns(*c);
    } else if (name == "w:bidi") {
      p.rtl = on_off(*c);
    } else if (name == "w:docGrid") {
      p.docGrid = read_doc_grid(*c);
    } else if (name == "w:vAlign") {
      const auto v = c->attr("w:val");
      // The model gets no separate value for "both", which is read as centred.
      p.valign = (v == "center" || v == "both") ? doc::VAlign::Center
                 : v == "bottom"                ? doc::VAlign::Bottom
                                                : doc::VAlign::Top;
    } else if (name == "w:titlePg") {
      p.titlePage = on_off(*c);
    } else if (name == "w:pgNumType") {
      // The last w:pgNumType decides the start number: one without w:start clears a number set
      // earlier, while the format stays unless w:fmt is given.
      p.pageNumStart.reset();
      if (const auto start = int_attr(*c, "w:start"))
        p.pageNumStart = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*start, 0, UINT32_MAX));
      if (const auto fmt = c->attr("w:fmt")) p.pageNumFormat = doc::parse_num_format(*fmt);
    } else if (name == "w:lnNumType") {
      p.lineNumbers = read_line_numbering(*c);
    } else if (name == "w:pgBorders") {
      p.pageBorders = read_borders(*c);
      // Without w:offsetFrom the spaces count as measured from the text.
      borders_from_text = c->attr("w:offsetFrom").value_or("text") != "page";
    } else if (name == "w:headerReference" || name == "w:footerReference") {
      const auto id = c->attr("r:id");
      if (!id) continue;
      out.refs.push_back(HeaderFooterRef{std::string(c->attr("w:type").value_or("default")),
                                         std::string(*id), name == "w:footerReference"});
    }
  }
  // The model measures page border spaces from the page edge.
  if (p.pageBorders && borders_from_text) p.pageBorders = flip_page_border_spaces(*p.pageBorders, p);
  return out;
}

doc::SectionProps read_section(ReadContext& ctx, const XmlElement& sect_pr, Rels rels) {
  SectPrRead read = read_sect_pr(sect_pr);
  doc::SectionProps& p = read.props;
  if (const XmlElement* change = sect_pr.child("w:sectPrChange")) {
    const XmlElement* old = change->child("w:sectPr");
    // Only the old properties are kept. Header and footer references of the old section are
    // dropped here, so they create no parts. The revision 0 is a placeholder until the next
    // statement.
    doc::PropChange<doc::SectionProps> pc{0, old ? read_sect_pr(*old).props : doc::SectionProps{}};
    pc.rev = register_revision(ctx, doc::RevisionKind::Format, *change);
    p.fmtChange = std::move(pc);
  }
  for (const HeaderFooterRef& ref : read.refs) {
    const auto id = bind_reference(ctx, ref, rels);
    // A reference that can't be bound leaves its slot as it is. Of several bound references of the
    // same type the last wins, and an unknown type counts as the default one.
    if (!id) continue;
    doc::HeaderSet& set = ref.footer ? p.footers : p.headers;
    if (ref.type == "even")
      set.even = id;
    else if (ref.type == "first")
      set.first = id;
    else
      set.default_ = id;
  }
  return p;
}

}  // namespace docx::read
