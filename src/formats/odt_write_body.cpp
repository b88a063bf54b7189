// The body of content.xml: paragraphs with their automatic styles, list runs, tables and
// inline content (spans, links, bookmarks, pictures).
#include <cmath>

#include "formats/odt.h"

namespace formats::odt {
namespace {

using namespace model;

// write_blocks leaves out a table met at this depth together with its content, which ends the
// recursion with write_table: counted from 0, depths 0 to 7 are written.
constexpr std::size_t kMaxTableWriteDepth = 8;

// Levels above 5 share one style: 6 and 9 both give Heading_20_6. In ODF style names _20_ stands
// for a space.
std::string parent_style(const ModelParagraph& paragraph) {
  switch (paragraph.kind) {
    case ModelParaKind::heading:
      if (paragraph.heading_level >= 1 && paragraph.heading_level <= 5)
        return "Heading_20_" + std::to_string(paragraph.heading_level);
      return "Heading_20_6";
    case ModelParaKind::title: return "Title";
    case ModelParaKind::quote: return "Quotations";
    case ModelParaKind::code: return "Preformatted_20_Text";
    case ModelParaKind::body:
    case ModelParaKind::rule: break;
  }
  return "Standard";
}

// The attributes come in a fixed order because write_inlines compares the whole string to find a
// text style to reuse. An empty result means no span is needed. The link is left out, as
// write_inlines wraps it around the span.
std::string text_properties(const SpanStyle& style) {
  std::string out;
  if (style.bold) out += R"( fo:font-weight="bold" style:font-weight-asian="bold" style:font-weight-complex="bold")";
  if (style.italic) out += R"( fo:font-style="italic" style:font-style-asian="italic" style:font-style-complex="italic")";
  if (style.underline)
    out += R"( style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color")";
  if (style.strike) out += R"( style:text-line-through-style="solid")";
  // Both positions use one attribute, which XML forbids repeating, so superscript wins when both
  // are set.
  if (style.superscript) {
    out += R"( style:text-position="super 58%")";
  } else if (style.subscript) {
    out += R"( style:text-position="sub 58%")";
  }
  if (style.color) out += R"( fo:color=")" + fo_color(*style.color) + R"(")";
  if (style.highlight) out += R"( fo:background-color=")" + fo_color(*style.highlight) + R"(")";
  out += size_properties(style.size, style.size_complex);
  if (style.code) {
    out += R"( fo:font-family="'Courier New'" style:font-family-generic="modern" style:font-pitch="fixed")";
  } else if (style.font) {
    std::string family;
    // The name stands between apostrophes, which one of its own would end early, so they are
    // dropped: A'B is written as 'AB'.
    for (const char c : *style.font)
      if (c != '\'') family.push_back(c);
    out += R"( fo:font-family="')" + escape_xml(family) + R"('")";
  }
  return out;
}

// The content of one text item with ODF's white-space elements; `line_start` carries the
// paragraph's state from item to item. Blanks that end the paragraph (`last`) are all written
// as elements: readers drop white space of character data there.
void write_text(std::string_view text, bool last, bool& line_start, std::string& out) {
  // Blanks are only counted until the next other character or the end of the text. In mid-line, a,
  // three blanks and b give a, one plain space, a text:s with count 2, and b; at a line start the
  // whole run goes into the element.
  std::size_t blanks = 0;
  const auto flush_blanks = [&] {
    if (blanks == 0) return;
    if (line_start) {
      out += R"(<text:s text:c=")" + std::to_string(blanks) + R"("/>)";
    } else {
      out.push_back(' ');
      if (blanks > 1) out += R"(<text:s text:c=")" + std::to_string(blanks - 1) + R"("/>)";
    }
    blanks = 0;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ') {
      ++blanks;
      ++i;
      continue;
    }
    flush_blanks();
    if (c == '\t') {
      out += "<text:tab/>";
      line_start = false;
    } else if (c == '\n') {
      out += "<text:line-break/>";
      line_start = true;
    } else if (c == '\f' || c == '\x0E') {
      line_start = false;
    } else {
      // One whole character, escaped.
      std::size_t length = 1;
      // The UTF-8 lead byte gives the length of the sequence, so C3 A9 reaches escape_xml whole; a
      // sequence cut off by the end of the text is limited to the bytes left.
      const auto lead = static_cast<unsigned char>(c);
      if (lead >= 0xF0) length = 4;
      else if (lead >= 0xE0) length = 3;
      else if (lead >= 0xC0) length = 2;
      length = std::min(length, text.size() - i);
      out += escape_xml(text.substr(i, length));
      line_start = false;
      i += length;
      continue;
    }
    ++i;
  }
  // Setting line_start first makes flush_blanks put the paragraph's final run wholly into the
  // element. Setting it afterwards guards the next item, whose leading blanks a reader would merge
  // with the space just written: for "a " followed by " b", the second blank becomes a text:s.
  if (blanks > 0) {
    if (last) line_start = true;
    flush_blanks();
    line_start = true;
  }
}

// The number is taken before the picture is added and ties the frame name, the link and the stored
// entry together: the third PNG picture is Image3 at Pictures/image3.png. The as-char anchor
// places the frame in the line like a character.
void write_picture(OdtWriter& writer, const model::ModelImage& picture, std::string& out) {
  const std::string extension = picture.format == "jpeg" ? "jpg" : picture.format;
  const std::string n = std::to_string(writer.pictures.size() + 1);
  std::string path = "Pictures/image" + n + "." + extension;
  out += R"(<draw:frame draw:name="Image)" + n + R"(" text:anchor-type="as-char" svg:width=")" +
         format_pt(picture.width) + R"(" svg:height=")" + format_pt(picture.height) +
         R"(" draw:z-index="0"><draw:image xlink:href=")" + escape_xml(path) +
         R"(" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/>)";
  if (!picture.alt.empty()) out += "<svg:desc>" + escape_xml(picture.alt) + "</svg:desc>";
  out += "</draw:frame>";
  writer.pictures.push_back({std::move(path), picture.data, std::string(model::picture_media_type(picture.format))});
}

// Finds or adds the style for a background. No background is a value like the others, so none,
// red, none give Cell1, Cell2, Cell1 in a writer without cell styles. Names come from positions,
// so entries must not be removed or reordered. The result refers to the caller's own string, which
// the next call with it overwrites.
const std::string& cell_style(OdtWriter& writer, const std::optional<doc::Rgb>& background, std::string& name) {
  for (std::size_t k = 0; k < writer.cell_styles.size(); ++k) {
    if (writer.cell_styles[k] == background) {
      name = "Cell" + std::to_string(k + 1);
      return name;
    }
  }
  writer.cell_styles.push_back(background);
  name = "Cell" + std::to_string(writer.cell_styles.size());
  return name;
}

}  // namespace

std::string size_properties(std::optional<float> size, std::optional<float> size_complex) {
  std::string out;
  // East Asian text takes the size as the document sizes it; complex-script text its own.
  if (size) out += R"( fo:font-size=")" + format_pt(*size) + R"(" style:font-size-asian=")" + format_pt(*size) + '"';
  if (size || size_complex)
    out += R"( style:font-size-complex=")" + format_pt(size_complex.value_or(size.value_or(0))) + '"';
  return out;
}

// The space above and below and the line height, as a paragraph style's properties.
std::string spacing_properties(const ModelSpacing& spacing) {
  std::string out = R"( fo:margin-top=")" + format_pt(spacing.before) + R"(" fo:margin-bottom=")" +
                    format_pt(spacing.after) + R"(")";
  switch (spacing.line.rule) {
    case doc::LineSpacingRule::Multiple: {
      // A multiple becomes a percentage: 1.5 gives 150, and the two-letter unit from format_pt is
      // cut off. A unit of another length would break this.
      std::string percent = format_pt(spacing.line.value * 100);
      percent.resize(percent.size() - 2);  // the number without its unit
      out += R"( fo:line-height=")" + percent + R"(%")";
      break;
    }
    case doc::LineSpacingRule::AtLeast: out += R"( style:line-height-at-least=")" + format_pt(spacing.line.value) + R"(")"; break;
    case doc::LineSpacingRule::Exactly: out += R"( fo:line-height=")" + format_pt(spacing.line.value) + R"(")"; break;
  }
  if (spacing.contextual) out += R"( style:contextual-spacing="true")";
  return out;
}

namespace {

// One entry per open text:list, outermost first. An item stays open after its paragraph is
// written, because a deeper list has to stand inside it; item_open records that its end tag is
// still owed.
struct OpenList {
  bool item_open = false;
};

// The kinds and labels of the levels the run [first, end) has items at and `style` has not
// yet seen, each from its first item there.
void see_levels(OdtWriter::ListStyle& style, const std::vector<ModelBlock>& blocks, std::size_t first,
                std::size_t end) {
  // Every block in the range must be a paragraph with a list kind, as both are read unchecked; the
  // scan in write_list_run ensures it.
  for (std::size_t i = first; i < end; ++i) {
    const ModelParagraph& p = *blocks[i].para();
    const std::size_t slot = std::min<std::size_t>(p.list_level, 8);
    // The first item seen at a level decides for the whole style, so a later run of a named list
    // cannot change items already written.
    if (style.seen[slot]) continue;
    style.seen[slot] = true;
    style.kinds[slot] = *p.list_kind;
    style.labels[slot] = p.list_format;
  }
}

// Writes the list run that starts at `first`; returns the index after its last paragraph. A
// run of a list the model names continues the list its earlier runs were written in.
std::size_t write_list_run(OdtWriter& writer, const std::vector<ModelBlock>& blocks, std::size_t first,
                           std::string& out) {
  // blocks[first] must be a list paragraph. It then passes the loop's own checks, so the result is
  // greater than first and write_blocks moves on.
  const ModelParagraph& head = *blocks[first].para();
  std::size_t end = first;
  std::optional<ModelListKind> level0;  // the kind of the run's first level-0 item
  for (; end < blocks.size(); ++end) {
    const ModelParagraph* p = blocks[end].para();
    if (!p || !p->list_kind || p->list_id != head.list_id) break;
    if (p->list_level == 0) {
      // Bullet and ordered items at level 0 do not share a run: with bullet, bullet, ordered it
      // ends before the third. Deeper levels may change kind.
      if (level0 && *level0 != *p->list_kind) break;
      level0 = p->list_kind;
    }
  }
  OdtWriter::NamedList* named = nullptr;
  model::ListCount own_count;
  std::string opening;
  if (head.list_id != 0) {
    // Later runs of a named list refer to the xml:id given to its first run and take up that run's
    // style and count.
    if (const auto found = writer.named_lists.find(head.list_id); found != writer.named_lists.end()) {
      named = &found->second;
      opening = R"( text:continue-list=")" + named->xml_id + R"(")";
    }
  }
  if (!named) {
    OdtWriter::ListStyle style;
    style.kinds.fill(*head.list_kind);
    writer.list_styles.push_back(std::move(style));
    if (head.list_id != 0) {
      OdtWriter::NamedList made;
      made.style = writer.list_styles.size() - 1;
      made.xml_id = "list" + std::to_string(writer.named_lists.size() + 1);
      opening = R"( xml:id=")" + made.xml_id + R"(")";
      named = &writer.named_lists.emplace(head.list_id, std::move(made)).first->second;
    }
  }
  const std::size_t style_index = named ? named->style : writer.list_styles.size() - 1;
  // No list style may be added while this reference is in use.
  OdtWriter::ListStyle& style = writer.list_styles[style_index];
  see_levels(style, blocks, first, end);
  const std::string name = "L" + std::to_string(style_index + 1);
  model::ListCount& count = named ? named->count : own_count;

  std::vector<OpenList> stack;
  for (std::size_t i = first; i < end; ++i) {
    const ModelParagraph& p = *blocks[i].para();
    const std::size_t depth = std::min<std::size_t>(p.list_level, 8) + 1;
    while (stack.size() > depth) {
      if (stack.back().item_open) out += "</text:list-item>";
      out += "</text:list>";
      stack.pop_back();
    }
    // A level may be skipped: going from level 0 to level 2 opens a list in the current item, then
    // an item without a paragraph to hold the third list, as ODF nests a list only inside an item.
    // Only the outermost list names the style and the id.
    while (stack.size() < depth) {
      if (stack.empty()) {
        out += R"(<text:list text:style-name=")" + name + '"' + opening + '>';
      } else {
        if (!stack.back().item_open) {
          out += "<text:list-item>";
          stack.back().item_open = true;
        }
        out += "<text:list>";
      }
      stack.push_back({});
    }
    if (stack.back().item_open) out += "</text:list-item>";
    // An item states its number where the count would give another (a list that goes on from
    // an earlier one, a restart).
    const std::uint8_t level = static_cast<std::uint8_t>(depth - 1);
    const std::optional<model::ModelListLevel>& labels = style.labels[level];
    // This relies on the order of NumFormat: formats before Bullet count as numbered and use their
    // own start, everything else starts at 1.
    const bool numbered = style.kinds[level] == ModelListKind::ordered && labels && labels->format < doc::NumFormat::Bullet;
    const std::uint32_t next = count.next(level, numbered ? labels->start : 1);
    // A list_number of 0 states nothing. If the count would give 4 and an ordered item says 7, the
    // item carries start-value 7, and 7 is what the count records.
    const bool states = p.list_kind == ModelListKind::ordered && p.list_number > 0;
    if (states && p.list_number != next) {
      out += R"(<text:list-item text:start-value=")" + std::to_string(p.list_number) + R"(">)";
    } else {
      out += "<text:list-item>";
    }
    count.count(level, states ? p.list_number : next);
    stack.back().item_open = true;
    write_paragraph(writer, p, out);
  }
  while (!stack.empty()) {
    if (stack.back().item_open) out += "</text:list-item>";
    out += "</text:list>";
    stack.pop_back();
  }
  return end;
}

}  // namespace

void write_blocks(OdtWriter& writer, const std::vector<ModelBlock>& blocks, std::size_t depth, std::string& out) {
  std::size_t i = 0;
  while (i < blocks.size()) {
    const ModelBlock& block = blocks[i];
    if (const ModelParagraph* p = block.para()) {
      if (p->list_kind) {
        // The run moves i past all its paragraphs; the continue keeps the increment below from
        // skipping the block after it.
        i = write_list_run(writer, blocks, i, out);
        out.push_back('\n');
        continue;
      }
      write_paragraph(writer, *p, out);
      out.push_back('\n');
    } else if (const ModelTable* table = block.table()) {
      if (depth < kMaxTableWriteDepth) write_table(writer, *table, depth, out);
    }
    ++i;
  }
}

// Collects only what departs from the named style. With nothing to add, the paragraph names that
// style directly; otherwise it shares an automatic style whose parent, properties and master page
// are all equal, or adds one. List items come through here too.
void write_paragraph(OdtWriter& writer, const ModelParagraph& paragraph, std::string& out) {
  const std::string parent = parent_style(paragraph);
  std::string properties;
  if (paragraph.align) {
    switch (*paragraph.align) {
      case doc::Align::Left: properties += R"( fo:text-align="start")"; break;
      case doc::Align::Center: properties += R"( fo:text-align="center")"; break;
      case doc::Align::Right: properties += R"( fo:text-align="end")"; break;
      case doc::Align::Justify:
      case doc::Align::Distribute: properties += R"( fo:text-align="justify")"; break;
    }
  }
  if (paragraph.page_break_before) properties += R"( fo:break-before="page")";
  if (const auto& spacing = paragraph.spacing; spacing && *spacing != named_style_spacing(writer, parent))
    properties += spacing_properties(*spacing);
  if (paragraph.kind == ModelParaKind::rule) properties += R"( fo:border-bottom="0.75pt solid #a0a0a0" fo:padding-bottom="1pt")";
  // In ODF a paragraph changes the page layout through its style's master page, so a new page
  // calls for an automatic style even without other properties.
  const std::string master = paragraph.new_page ? master_page_name(writer, *paragraph.new_page) : std::string();
  std::string name = parent;
  if (!properties.empty() || !master.empty()) {
    const OdtWriter::ParagraphStyle* found = nullptr;
    for (const auto& style : writer.paragraph_styles) {
      if (style.parent == parent && style.properties == properties && style.master_page == master) {
        found = &style;
        break;
      }
    }
    if (found) {
      name = found->name;
    } else {
      name = "P" + std::to_string(writer.paragraph_styles.size() + 1);
      writer.paragraph_styles.push_back({parent, std::move(properties), name, master});
    }
  }
  const bool heading = paragraph.kind == ModelParaKind::heading;
  if (heading) {
    const int level = paragraph.heading_level == 0 ? 1 : std::min<int>(paragraph.heading_level, 6);
    out += R"(<text:h text:style-name=")" + name + R"(" text:outline-level=")" + std::to_string(level) + R"(">)";
    // A heading's text states only what differs from the Heading style it names.
    write_inlines(writer, model::without_style_look(paragraph.inlines, kHeadingSizes[level - 1], kHeadingColour).get(),
                  out);
  } else {
    out += R"(<text:p text:style-name=")" + name + R"(">)";
    write_inlines(writer, paragraph.inlines, out);
  }
  out += heading ? "</text:h>" : "</text:p>";
}

namespace {

// The covered cells after a cell spanning `count` more columns, as one element.
void write_covered_cells(std::uint64_t count, std::string& out) {
  // A count of 0 comes from a cell one column wide; an element here would shift the rest of the
  // row by a column.
  if (count == 0) return;
  out += "<table:covered-table-cell";
  if (count > 1) out += R"( table:number-columns-repeated=")" + std::to_string(count) + R"(")";
  out += "/>";
}

}  // namespace

void write_table(OdtWriter& writer, const ModelTable& table, std::size_t depth, std::string& out) {
  // The grid is as wide as the widest row, with spans added up in 64 bits so that large 32-bit
  // spans do not overflow. Rows with spans 2 + 1 and 1 give sums 3 and 1 and a grid of 3.
  std::uint64_t columns = 0;
  for (const auto& row : table.rows) {
    std::uint64_t sum = 0;
    for (const ModelCell& cell : row) sum += cell.effective_colspan();
    columns = std::max(columns, sum);
  }
  const std::size_t grid = columns == 0 ? 1 : static_cast<std::size_t>(columns);
  std::string master = table.new_page ? master_page_name(writer, *table.new_page) : std::string();
  if (model::usable_widths(table.widths, grid)) {
    writer.tables.push_back({table.widths, false, std::move(master)});
  } else {
    writer.tables.push_back({std::vector<float>(grid, 468.0f / static_cast<float>(grid)), true, std::move(master)});
  }
  // The name has to be fixed before the cells are written, since a nested table adds its own entry
  // to writer.tables and changes the size.
  const std::string name = "Table" + std::to_string(writer.tables.size());
  out += R"(<table:table table:name=")" + name + R"(" table:style-name=")" + name + R"(">)";
  for (std::size_t m = 1; m <= grid; ++m)
    out += R"(<table:table-column table:style-name=")" + name + ".C" + std::to_string(m) + R"("/>)";

  // Only the rows that repeat on every page are header rows here: a first row the table's look
  // sets apart is not one.
  std::size_t header_rows = 0;
  // Counts leading rows only and stops at the first empty one. With 0 neither header tag is
  // written; with 2 the group opens before row 0 and closes after row 1.
  while (header_rows < std::min<std::size_t>(table.repeated_rows, table.rows.size()) &&
         !table.rows[header_rows].empty())
    ++header_rows;
  std::string style_name;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    if (header_rows > 0 && r == 0) out += "<table:table-header-rows>";
    out += "<table:table-row>";
    std::uint64_t sum = 0;
    for (const ModelCell& cell : table.rows[r]) {
      const std::uint32_t span = cell.effective_colspan();
      // A continuation lies under a cell spanning down from a row above, so covered cells fill its
      // place and nothing of its content is written.
      if (cell.continuation) {
        write_covered_cells(span, out);
      } else {
        out += R"(<table:table-cell table:style-name=")" + cell_style(writer, cell.shading, style_name) +
               R"(" office:value-type="string")";
        if (span > 1) out += R"( table:number-columns-spanned=")" + std::to_string(span) + R"(")";
        if (cell.rowspan > 1) out += R"( table:number-rows-spanned=")" + std::to_string(cell.rowspan) + R"(")";
        out += ">";
        if (cell.blocks.empty()) out += R"(<text:p text:style-name="Standard"/>)";
        write_blocks(writer, cell.blocks, depth + 1, out);
        out += "</table:table-cell>";
        // The span must be at least 1, or the unsigned subtraction would wrap to a huge count.
        write_covered_cells(span - 1, out);
      }
      sum += span;
    }
    // A row short of the grid is filled by one empty cell spanning the rest of it.
    if (sum < grid) {
      // In a grid of 4, a row whose spans add up to 2 gets a cell spanning 2 and one covered cell.
      const std::uint64_t rest = grid - sum;
      out += R"(<table:table-cell office:value-type="string")";
      if (rest > 1) out += R"( table:number-columns-spanned=")" + std::to_string(rest) + R"(")";
      out += "><text:p/></table:table-cell>";
      write_covered_cells(rest - 1, out);
    }
    out += "</table:table-row>";
    if (r + 1 == header_rows) out += "</table:table-header-rows>";
  }
  out += "</table:table>\n";
}

void write_inlines(OdtWriter& writer, const model::Inlines& inlines, std::string& out) {
  const model::CoalescedInlines items = model::coalesce_inlines(inlines);
  // Blanks are judged across the whole paragraph, so this flag outlives the single item and passes
  // through each write_text call.
  bool line_start = true;
  std::string content;
  const ModelInline* last = items->empty() ? nullptr : &items->back();
  for (const ModelInline& item : items.get()) {
    if (const auto* text = item.get_if<ModelInline::Text>()) {
      content.clear();
      write_text(text->text, &item == last, line_start, content);
      if (text->style.link) out += R"(<text:a xlink:type="simple" xlink:href=")" + escape_xml(*text->style.link) + R"(">)";
      std::string properties = text_properties(text->style);
      if (properties.empty()) {
        out += content;
      } else {
        const std::string* name = nullptr;
        for (const auto& style : writer.text_styles) {
          if (style.properties == properties) {
            name = &style.name;
            break;
          }
        }
        if (!name) {
          writer.text_styles.push_back({std::move(properties), "T" + std::to_string(writer.text_styles.size() + 1)});
          name = &writer.text_styles.back().name;
        }
        out += R"(<text:span text:style-name=")" + *name + R"(">)" + content + "</text:span>";
      }
      if (text->style.link) out += "</text:a>";
    } else if (const auto* picture = item.get_if<model::ModelImage>()) {
      write_picture(writer, *picture, out);
      // A picture takes up room in the line, so a blank after it can be a plain space; a bookmark
      // takes none and leaves the flag as it was.
      line_start = false;
    } else if (const auto* bookmark = item.get_if<ModelInline::Anchor>()) {
      out += R"(<text:bookmark text:name=")" + escape_xml(bookmark->name) + R"("/>)";
    }
  }
}

}  // namespace formats::odt
