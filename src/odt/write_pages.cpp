/*
 * Maps the document's sections to OpenDocument page layouts, master pages and section column
 * styles. plan_sections goes first: it collects the distinct master pages in ctx.masters and says
 * for each section whether it starts a page, on which master, and which column style it needs.
 * master_pages then writes those masters with their headers and footers, sharing layouts that come
 * out the same. line_numbering reads only the sections, and its single configuration is completed
 * by the line_numbers_off flag of each plan.
 */
#include "odt/write_pages.h"

#include <algorithm>
#include <map>

#include "doc/document.h"
#include "doc/header_kind.h"
#include "odt/write_xml.h"

namespace odt::write {
namespace {

// The same size, orientation and margins: a continuous section of another page still starts
// a new one.
bool same_geometry(const doc::SectionProps& a, const doc::SectionProps& b) {
  return a.pageW == b.pageW && a.pageH == b.pageH && a.landscape == b.landscape && a.marginTop == b.marginTop &&
         a.marginBottom == b.marginBottom && a.marginLeft == b.marginLeft && a.marginRight == b.marginRight &&
         a.gutter == b.gutter;
}

// Everything of a page its master page states.
bool same_page(const doc::SectionProps& a, const doc::SectionProps& b) {
  // header and footer are distances from the page's edge here, not stories; plan_sections compares
  // the stories itself, since they depend on earlier sections. Any further section property that
  // page_layout comes to read has to be compared here too, or sections that differ in it would
  // share a master page.
  return same_geometry(a, b) && a.columns == b.columns && a.header == b.header && a.footer == b.footer && a.titlePage == b.titlePage &&
         a.pageNumFormat == b.pageNumFormat && a.pageBorders == b.pageBorders && a.rtl == b.rtl && a.docGrid == b.docGrid;
}

// Works slot by slot: a section that states only its default header replaces that one and keeps
// the first and even headers handed down to it.
doc::HeaderSet inherit(const doc::HeaderSet& before, const doc::HeaderSet& own) {
  doc::HeaderSet out;
  for (const doc::HeaderKind kind : doc::kHeaderKinds) {
    const std::optional<std::uint32_t>& slot = doc::header_slot(own, kind);
    doc::header_slot(out, kind) = slot ? slot : doc::header_slot(before, kind);
  }
  return out;
}

// The set with only the slots its pages show.
doc::HeaderSet shown(const doc::HeaderSet& set, bool title_page, bool even_odd) {
  doc::HeaderSet out;
  out.default_ = set.default_;
  if (title_page) out.first = set.first;
  if (even_odd) out.even = set.even;
  return out;
}

// The first name is Standard, and the next is MP2, not MP1, because n counts from 0.
std::string master_name(std::size_t n) { return n == 0 ? "Standard" : "MP" + std::to_string(n + 1); }

// The style:columns element of a page layout or a section.
std::string columns_element(const doc::Columns& columns) {
  std::string out = "<style:columns";
  attr(out, "fo:column-count", std::to_string(std::max<std::uint32_t>(columns.count, 1)));
  attr(out, "fo:column-gap", pt(columns.space));
  out += ">";
  if (columns.separator)
    out += R"(<style:column-sep style:width="0.5pt" style:color="#000000" style:height="100%" style:vertical-align="top"/>)";
  // Separate widths are written only when there is one for each column; otherwise the count and
  // gap alone give equal columns.
  if (columns.widths.size() == columns.count) {
    float space_before = 0;
    for (const auto& [width, space] : columns.widths) {
      out += "<style:column";
      // A column's share includes half the gap on each side, which the indents then take out
      // again. Widths of 100 and 200 with a space of 20 after the first give 110 and 210, written
      // as 2200* and 4200*, with 10pt of indent on both sides of the gap. The factor 20 keeps
      // fractions of a point that whole numbers would lose.
      attr(out, "style:rel-width", std::to_string(static_cast<long>(std::max(1.0f, width + (space_before + space) / 2) * 20)) + "*");
      attr(out, "fo:start-indent", pt(space_before / 2));
      attr(out, "fo:end-indent", pt(space / 2));
      out += "/>";
      space_before = space;
    }
  }
  out += "</style:columns>";
  return out;
}

// The style is registered among the content's styles, because the text:section using it stands in
// the body, not in a master page.
std::string columns_style(WriteContext& ctx, const doc::Columns& columns, bool balanced) {
  std::string content = "<style:section-properties";
  if (!balanced) attr(content, "text:dont-balance-text-columns", "true");
  content += ">" + columns_element(columns) + "</style:section-properties>";
  return ctx.content_styles.name(Family::section, {}, content);
}

bool has_any(const doc::HeaderSet& set) { return set.default_ || set.first || set.even; }

// The document grid the section lays its lines (and characters) on, for the programs that
// use one.
void layout_grid(const WriteContext& ctx, std::string& out, const doc::SectionProps& s) {
  // The caller must have checked that docGrid holds a value.
  const doc::DocGrid& grid = *s.docGrid;
  // A missing pitch, or one of 1 or less, becomes 18, which also keeps the division below away
  // from zero. The text height is at least one pitch: a page 792 high with margins of 72 leaves
  // 648, so 36 lines.
  const float pitch = grid.linePitch && *grid.linePitch > 1 ? *grid.linePitch : 18;
  const float height = std::max(s.pageH - s.marginTop - s.marginBottom, pitch);
  const float size = ctx.document.styles.defaultChr.to_effective().size;
  attr(out, "style:layout-grid-mode", grid.type == doc::DocGridType::Lines ? "line" : "both");
  attr(out, "style:layout-grid-lines", std::to_string(std::clamp(static_cast<int>(height / pitch), 1, 10000)));
  attr(out, "style:layout-grid-base-height", pt(pitch));
  attr(out, "style:layout-grid-base-width", pt(std::max(size + grid.charSpace.value_or(0), 1.0f)));
  attr(out, "style:layout-grid-ruby-height", "0pt");
  attr(out, "style:layout-grid-print", "false");
  attr(out, "style:layout-grid-display", "false");
  attr(out, "style:layout-grid-snap-to", "true");
}

std::string page_layout(const WriteContext& ctx, const MasterPage& master) {
  const doc::SectionProps& s = master.page;
  const doc::Settings& settings = ctx.document.settings;
  const bool header = has_any(master.headers);
  const bool footer = has_any(master.footers);
  std::string out = "<style:page-layout-properties";
  attr(out, "fo:page-width", pt(s.pageW));
  attr(out, "fo:page-height", pt(s.pageH));
  attr(out, "style:num-format", num_format(s.pageNumFormat));
  attr(out, "style:print-orientation", s.landscape || s.pageW > s.pageH ? "landscape" : "portrait");
  // With a header the page margin shrinks to the header's distance, and the header area fills the
  // rest: a distance of 36 under a margin of 72 gives a margin of 36 and a minimum height of 36.
  // If the distance is the larger, say 90, the margin stays 72 and the height is held at 0. The
  // footer works the same way from the bottom.
  attr(out, "fo:margin-top", pt(header ? std::min(s.header, s.marginTop) : s.marginTop));
  attr(out, "fo:margin-bottom", pt(footer ? std::min(s.footer, s.marginBottom) : s.marginBottom));
  // The gutter has no attribute of its own here, so it is added to the left margin.
  attr(out, "fo:margin-left", pt(s.marginLeft + s.gutter));
  attr(out, "fo:margin-right", pt(s.marginRight));
  if (s.rtl) attr(out, "style:writing-mode", "rl-tb");
  if (settings.pageColor) attr(out, "fo:background-color", color(*settings.pageColor));
  if (s.docGrid && s.docGrid->type != doc::DocGridType::Default) layout_grid(ctx, out, s);
  if (s.pageBorders) {
    const doc::Borders& b = *s.pageBorders;
    const std::pair<std::string_view, const std::optional<doc::Border>*> sides[] = {
        {"top", &b.top}, {"bottom", &b.bottom}, {"left", &b.left}, {"right", &b.right}};
    for (const auto& [side, value] : sides) {
      // The first test is for a side that is not stated, the second for one that is stated but
      // draws nothing; neither writes a border or its padding.
      if (!*value || !(*value)->is_visible()) continue;
      attr(out, "fo:border-" + std::string(side), border(**value));
      attr(out, "fo:padding-" + std::string(side), pt((*value)->space));
    }
  }
  out += ">";
  // A section that starts its pages has its columns on them.
  if (s.columns.count > 1) out += columns_element(s.columns);
  out += R"(<style:footnote-sep style:width="0.5pt" style:distance-before-sep="3pt" style:distance-after-sep="3pt" )"
         R"(style:line-style="solid" style:adjustment="left" style:rel-width="25%" style:color="#000000"/>)";
  out += "</style:page-layout-properties>";
  // A header's height reaches down to where the body's text begins and grows with its text,
  // no space of its own between them: the body begins at the margin or below the header,
  // whichever is lower, however a reader adds the header's parts up.
  const auto area = [&](std::string_view element, float height, std::string_view gap) {
    out += "<style:" + std::string(element) + "><style:header-footer-properties";
    attr(out, "fo:min-height", pt(std::max(0.0f, height)));
    attr(out, gap, "0pt");
    attr(out, "style:dynamic-spacing", "true");
    out += "/></style:" + std::string(element) + ">";
  };
  if (header) area("header-style", s.marginTop - s.header, "fo:margin-bottom");
  if (footer) area("footer-style", s.marginBottom - s.footer, "fo:margin-top");
  return out;
}

void write_story(WriteContext& ctx, std::string& out, const std::optional<std::uint32_t>& part) {
  const doc::Part* found = nullptr;
  if (part) {
    const auto it = ctx.document.parts.find(*part);
    if (it != ctx.document.parts.end()) found = &it->second;
  }
  // `part` is read only when `found` is set, which implies it has a value. A slot without a part,
  // or one the guard refuses, still gets an empty paragraph, so the element around it is never
  // left without content.
  if (!found || !ctx.nest_guard.enter(*part)) {
    out += "<text:p/>";
    return;
  }
  write_blocks(ctx, out, found->blocks, Place{Story::master});
  ctx.nest_guard.leave();
}

// The header or footer elements of a master page for the pages of each kind.
void write_stories(WriteContext& ctx, std::string& out, const doc::HeaderSet& set, std::string_view element) {
  if (!has_any(set)) return;
  const std::string name(element);
  out += "<style:" + name + ">";
  write_story(ctx, out, set.default_);
  out += "</style:" + name + ">";
  // Written even when there is no even story: without a -left element, left pages would repeat the
  // default header or footer instead of staying blank.
  if (ctx.document.settings.evenOddHeaders) {
    out += "<style:" + name + "-left>";
    write_story(ctx, out, set.even);
    out += "</style:" + name + "-left>";
  }
}

}  // namespace

std::vector<SectionPlan> plan_sections(WriteContext& ctx) {
  const doc::Document& d = ctx.document;
  const std::vector<doc::SectionEntry> sections = d.sections();
  const bool numbered_lines = std::ranges::any_of(sections, [](const doc::SectionEntry& s) { return s.props.lineNumbers.has_value(); });
  std::vector<SectionPlan> out;
  doc::HeaderSet headers;
  doc::HeaderSet footers;
  doc::Columns page_columns;  // those of the page the section stands on
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const doc::SectionProps& s = sections[k].props;
    // The full inherited sets are carried on, not the shown ones. A first-page header that a
    // section without a title page hides can so still reach a later section that has one.
    headers = inherit(headers, s.headers);
    footers = inherit(footers, s.footers);
    MasterPage wanted{{}, s, shown(headers, s.titlePage, d.settings.evenOddHeaders),
                      shown(footers, s.titlePage, d.settings.evenOddHeaders), {}, {}};
    std::size_t n = 0;
    // Looks for a master page with the same page and the same shown stories. Those with a usage
    // are passed over, as they hold only right or left pages and cannot carry a whole section.
    while (n < ctx.masters.size() && !(ctx.masters[n].usage.empty() && same_page(ctx.masters[n].page, s) &&
                                       ctx.masters[n].headers == wanted.headers && ctx.masters[n].footers == wanted.footers))
      ++n;
    if (n == ctx.masters.size()) {
      // Counts only the masters without a usage, so Standard_right does not use up a number and
      // the next ordinary master is still MP2.
      wanted.name = master_name(static_cast<std::size_t>(
          std::ranges::count_if(ctx.masters, [](const MasterPage& m) { return m.usage.empty(); })));
      ctx.masters.push_back(std::move(wanted));
    }
    SectionPlan plan;
    plan.last = sections[k].block;
    // The first section names its master page too: a reader need not take the first one
    // defined for the first page.
    const bool new_page =
        k == 0 || s.start != doc::SectionStart::Continuous || !same_geometry(sections[k - 1].props, s);
    // The page number to start from belongs to this start, not to the master page, so sections
    // that differ only in it can share one.
    if (new_page) plan.start = PageStart{ctx.masters[n].name, s.pageNumStart};
    const bool odd = s.start == doc::SectionStart::OddPage;
    if (k > 0 && (odd || s.start == doc::SectionStart::EvenPage)) {
      // Its first page is a right (odd) or left (even) one: a master page of those pages only,
      // the section's own following it.
      const std::string name = ctx.masters[n].name + (odd ? "_right" : "_left");
      // A later section with the same master and the same side finds this one by name and uses it
      // again.
      if (std::ranges::none_of(ctx.masters, [&](const MasterPage& m) { return m.name == name; })) {
        // A copy, not a reference: push_back may move the vector's elements.
        MasterPage first = ctx.masters[n];
        first.name = name;
        first.usage = odd ? "right" : "left";
        first.next = ctx.masters[n].name;
        ctx.masters.push_back(std::move(first));
      }
      plan.start = PageStart{name, s.pageNumStart};
    }
    // A continuous section's columns, where its page has others, are a text:section's.
    if (plan.start) {
      // A section that starts a page sets the columns of its layout, and the continuous ones after
      // it are compared with these, not with the section just before them.
      page_columns = s.columns;
    } else if (s.columns != page_columns) {
      // Columns are evened out only when a continuous section follows on the same page. Before a
      // new page, or at the document's end, they fill one after the other.
      const bool balanced = k + 1 < sections.size() && sections[k + 1].props.start == doc::SectionStart::Continuous;
      plan.columns_style = columns_style(ctx, s.columns, balanced);
    }
    // Numbering is switched on for the whole document, so sections without it have to opt out, but
    // only if some section has it.
    plan.line_numbers_off = numbered_lines && !s.lineNumbers;
    out.push_back(std::move(plan));
  }
  return out;
}

// Needs ctx.masters as plan_sections left it. While the headers and footers are written, automatic
// styles go to master_styles, because these stories belong to styles.xml and cannot use styles
// defined in the content. Both context values are put back at the end, so body text written
// afterwards gets its styles in the usual place.
MasterPages master_pages(WriteContext& ctx) {
  MasterPages out;
  std::map<std::string, std::string> layouts;  // content -> name
  AutomaticStyles* outer = ctx.automatic;
  const bool outer_master = ctx.in_master;
  ctx.automatic = &ctx.master_styles;
  ctx.in_master = true;
  for (const MasterPage& master : ctx.masters) {
    // A master's own right or left usage wins over the document's mirrored margins.
    const std::string usage = !master.usage.empty() ? master.usage : ctx.document.settings.mirrorMargins ? "mirrored" : "";
    const std::string content = page_layout(ctx, master);
    // Masters that differ only in their stories get one layout. The usage is part of the key,
    // since a right-only page needs a layout of its own even with equal content. The size is read
    // before the insertion, so names run from Mpm1.
    const auto [layout, added] = layouts.try_emplace(usage + content, "Mpm" + std::to_string(layouts.size() + 1));
    if (added) {
      out.layouts += "<style:page-layout";
      attr(out.layouts, "style:name", layout->second);
      if (!usage.empty()) attr(out.layouts, "style:page-usage", usage);
      out.layouts += ">" + content + "</style:page-layout>";
    }
    out.masters += "<style:master-page";
    attr(out.masters, "style:name", master.name);
    attr(out.masters, "style:page-layout-name", layout->second);
    if (!master.next.empty()) attr(out.masters, "style:next-style-name", master.next);
    out.masters += ">";
    write_stories(ctx, out.masters, master.headers, "header");
    // A title page without a first story gets an empty one, so that its first page does not show
    // the default header.
    if (master.page.titlePage && has_any(master.headers)) {
      out.masters += "<style:header-first>";
      write_story(ctx, out.masters, master.headers.first);
      out.masters += "</style:header-first>";
    }
    write_stories(ctx, out.masters, master.footers, "footer");
    if (master.page.titlePage && has_any(master.footers)) {
      out.masters += "<style:footer-first>";
      write_story(ctx, out.masters, master.footers.first);
      out.masters += "</style:footer-first>";
    }
    out.masters += "</style:master-page>";
  }
  ctx.automatic = outer;
  ctx.in_master = outer_master;
  return out;
}

std::string line_numbering(const WriteContext& ctx) {
  // The first section with line numbers decides for the whole document, as the format has one
  // configuration. An increment of 0 becomes 1, and a distance of 0 or less becomes 18.
  for (const doc::SectionEntry& section : ctx.document.sections()) {
    if (!section.props.lineNumbers) continue;
    const doc::LineNumbering& n = *section.props.lineNumbers;
    std::string out = R"(<text:linenumbering-configuration text:number-lines="true" style:num-format="1" text:number-position="left")";
    attr(out, "text:increment", std::to_string(std::max<std::uint32_t>(n.countBy, 1)));
    attr(out, "text:offset", pt(n.distance > 0 ? n.distance : 18));
    attr(out, "text:restart-on-page", n.restart == doc::LineNumberRestart::Page ? "true" : "false");
    out += "/>";
    return out;
  }
  return {};
}

}  // namespace odt::write
