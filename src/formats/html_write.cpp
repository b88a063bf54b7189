/*
 * Turns the document model into HTML text, from a single run of inlines up to a whole page with
 * head, style sheet, body and notes. Blocks are taken in groups: a table, a list run, a run of
 * quote or code paragraphs, or one paragraph. Long block sequences are cut between groups, written
 * as separate strings through parallel::run and joined in order. Table cells lead back into the
 * block writer with a greater depth, which is what limits nesting. The writers append to a string
 * the caller passes in, and document text is escaped at the point where it is appended.
 */
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "base/base64.h"
#include "formats/html.h"
#include "formats/parallel.h"

namespace formats::html {
namespace {

using namespace model;

// Tables are written at depths 0 to 7 and left out from depth 8 on, which bounds the recursion
// between write_table, write_blocks and write_groups.
constexpr std::size_t kMaxTableDepth = 8;

void append_inlines(std::string& out, const model::Inlines& inlines);
void append_paragraph(std::string& out, const ModelParagraph& paragraph);

// The id of a note's item in the notes at the end ("fn1", "en1"); its reference's is the id
// and "ref".
std::string note_id(doc::NoteKind kind, std::uint32_t number) {
  // The two prefixes keep footnote 1 and endnote 1 from sharing an id on the page.
  return (kind == doc::NoteKind::Footnote ? "fn" : "en") + std::to_string(number);
}

// Serves element content and attribute values alike. The apostrophe is not escaped, so attributes
// filled through it have to use double quotes. Working by bytes is fine for UTF-8, whose
// multi-byte characters contain no ASCII bytes.
void append_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\f':
      case '\x0E': break;
      default: out.push_back(c);
    }
  }
}

// A CSS pixel is 0.75 points, so 12 points give "16". Infinite values and NaN give "0", and the
// comparison with zero turns a negative zero, as from -0.3 points, into "0" instead of "-0".
std::string css_pixels(float points) {
  const double px = std::round(static_cast<double>(points) / 0.75);
  if (!std::isfinite(px)) return "0";
  return fmt::format("{:.0f}", px == 0 ? 0.0 : px);
}

// Cuts needless decimals: 10.5 is first "10.50" and ends as "10.5", and 12 goes from "12.00"
// through "12." to "12". Zeros are removed only if there is a point, and removal stops at it, so
// 100 keeps its zeros.
std::string font_size_text(float size) {
  std::string s = fmt::format("{:.2f}", size);
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

// Left alignment gives an empty text, so callers have to test for that before they add a
// separator.
std::string_view align_css(doc::Align a) {
  switch (a) {
    case doc::Align::Center: return "text-align:center";
    case doc::Align::Right: return "text-align:right";
    case doc::Align::Justify:
    case doc::Align::Distribute: return "text-align:justify";
    case doc::Align::Left: break;
  }
  return {};
}

// The characters a text item does not copy as they are.
constexpr std::array<bool, 256> kSpecialInText = [] {
  std::array<bool, 256> table{};
  // Has to agree with the switch in write_text_item: a character listed here without a case of its
  // own there would fall to the default and be dropped.
  for (const unsigned char c : std::string_view("\t\n &<>\"\f\x0E")) table[c] = true;
  return table;
}();

// Opens the link, the element tags and the style span in that order, writes the text, and closes
// them in reverse from the closers array, so the tags nest properly.
void write_text_item(std::string& out, const ModelInline::Text& t) {
  const model::SpanStyle& s = t.style;
  // At most seven tags open per item: link, bold, italic, underline, strike, script, code,
  // and the style span.
  std::array<std::string_view, 8> closers;
  std::size_t open = 0;
  if (s.link) {
    out += "<a href=\"";
    append_escaped(out, *s.link);
    out += "\">";
    closers[open++] = "</a>";
  }
  // The element tags in their nesting order, outermost first (superscript wins over
  // subscript).
  const std::pair<bool, std::string_view> tags[] = {
      {s.bold, "strong"}, {s.italic, "em"},  {s.underline, "u"},
      {s.strike, "s"},    {s.superscript, "sup"}, {!s.superscript && s.subscript, "sub"},
      {s.code, "code"},
  };
  static constexpr std::string_view kClosers[] = {"</strong>", "</em>", "</u>", "</s>", "</sup>", "</sub>", "</code>"};
  // Superscript and subscript exclude each other, so at most six closers are added here. With the
  // link and the style span that fills the eight slots exactly; another tag needs a larger array.
  for (std::size_t k = 0; k < std::size(tags); ++k) {
    if (!tags[k].first) continue;
    out += '<';
    out += tags[k].second;
    out += '>';
    closers[open++] = kClosers[k];
  }
  std::string items;
  // Puts a ";" before each declaration but the first and returns the same string the callers go on
  // appending to, as in "color:#ff0000;font-size:12pt".
  const auto item = [&items]() -> std::string& {
    if (!items.empty()) items.push_back(';');
    return items;
  };
  if (s.color) {
    item() += "color:#";
    items += doc::hex_color(*s.color);
  }
  if (s.highlight) {
    item() += "background-color:#";
    items += doc::hex_color(*s.highlight);
  }
  if (s.size) item() += "font-size:" + font_size_text(*s.size) + "pt";
  if (s.font) {
    std::string family;
    // The family stands in single quotes inside a double-quoted attribute. Apostrophes are removed
    // because one would end the CSS string early; the escaping afterwards takes care of the
    // attribute.
    for (const char c : *s.font) {
      if (c != '\'') family.push_back(c);
    }
    item() += "font-family:'";
    append_escaped(items, family);
    items.push_back('\'');
  }
  if (!items.empty()) {
    out += "<span style=\"";
    out += items;
    out += "\">";
    closers[open++] = "</span>";
  }
  // HTML collapses runs of spaces, so a space that follows another space or a line break is
  // written as a no-break space. "a", three spaces and "b" become "a &nbsp;&nbsp;b". The state
  // starts anew for each text item.
  bool after_space = false;
  const std::string_view text = t.text;
  std::size_t plain_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The cast matters where char is signed: bytes of 0x80 and above would otherwise give a
    // negative index.
    if (!kSpecialInText[static_cast<unsigned char>(c)]) continue;
    // Ordinary characters are copied as one stretch when the next special one is met. Such a
    // stretch also means that the last character was not a space.
    if (i > plain_start) {
      out.append(text, plain_start, i - plain_start);
      after_space = false;
    }
    plain_start = i + 1;
    switch (c) {
      case '\t':
        // The white-space style keeps the tab, which would otherwise collapse like a space.
        out += "<span style=\"white-space:pre\">\t</span>";
        after_space = false;
        break;
      case '\n':
        out += "<br>";
        after_space = true;
        break;
      case ' ':
        out += after_space ? "&nbsp;" : " ";
        after_space = true;
        break;
      case '&': out += "&amp;"; after_space = false; break;
      case '<': out += "&lt;"; after_space = false; break;
      case '>': out += "&gt;"; after_space = false; break;
      case '"': out += "&quot;"; after_space = false; break;
      default: after_space = false; break;  // form feed and U+000E are dropped
    }
  }
  out.append(text, plain_start);
  while (open > 0) out += closers[--open];
}

// Tells whether a cell's content can stand directly in the cell without a paragraph element.
// Lists, headings, page breaks and nested tables need markup of their own, so they go through
// write_blocks.
bool is_simple_cell(const ModelCell& cell) {
  if (cell.blocks.size() != 1) return false;
  const ModelParagraph* p = cell.blocks.front().para();
  return p && p->kind == ModelParaKind::body && !p->list_kind && !p->page_break_before;
}

void write_table(const ModelTable& table, std::size_t depth, std::string& out) {
  out += "<table style=\"border-collapse:collapse\">\n";
  // The rows that repeat on every page are the table's head.
  const std::size_t head_rows = std::min<std::size_t>(table.repeated_rows, table.rows.size());
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const model::ModelRow& row = table.rows[r];
    // The head opens before the first row and closes after row head_rows - 1. Since head_rows is
    // capped at the number of rows, a head that was opened is also closed: 5 repeated rows in a
    // table of 2 give a head of 2.
    if (r == 0 && head_rows > 0) out += "<thead>\n";
    out += "<tr>";
    for (const ModelCell& cell : row) {
      // Leaves out a continuation cell, whose place is taken by the span of another cell; writing
      // it would push the rest of the row to the side.
      if (cell.continuation) continue;
      const std::string_view tag = cell.header ? "th" : "td";
      out += '<';
      out += tag;
      if (cell.colspan >= 2) out += fmt::format(" colspan=\"{}\"", cell.colspan);
      if (cell.rowspan >= 2) out += fmt::format(" rowspan=\"{}\"", cell.rowspan);
      out += " style=\"border:1px solid #999;padding:4px 6px;vertical-align:top";
      if (cell.shading) {
        out += ";background-color:#";
        out += doc::hex_color(*cell.shading);
      }
      const bool simple = is_simple_cell(cell);
      // A simple cell has no paragraph element to carry the alignment, so it goes into the cell's
      // own style.
      if (simple) {
        if (const auto& align = cell.blocks.front().para()->align) {
          const std::string_view css = align_css(*align);
          if (!css.empty()) {
            out += ';';
            out += css;
          }
        }
      }
      out += "\">";
      if (simple) {
        append_inlines(out, cell.blocks.front().para()->inlines);
      } else {
        out += '\n';
        // The greater depth is what counts nested tables towards kMaxTableDepth.
        write_blocks(cell.blocks, depth + 1, out);
      }
      out += "</";
      out += tag;
      out += '>';
    }
    out += "</tr>\n";
    if (r + 1 == head_rows) out += "</thead>\n";
  }
  out += "</table>\n";
}

// One open list while a run is written. item_open says that its latest item still lacks its end
// tag, so that a deeper list can be placed inside that item.
struct ListEntry {
  ModelListKind kind;
  bool item_open = false;
};

void pop_entry(std::vector<ListEntry>& stack, std::string& out) {
  // Copied, because a reference into the stack would be invalid after pop_back. The stack must not
  // be empty.
  const ListEntry e = stack.back();
  stack.pop_back();
  if (e.item_open) out += "</li>";
  out += e.kind == ModelListKind::bullet ? "</ul>" : "</ol>";
}

// The "type" of an ordered list counting in the format: numbers, letters or Roman numerals.
std::string_view list_type(doc::NumFormat format) {
  switch (format) {
    case doc::NumFormat::LowerLetter: return "a";
    case doc::NumFormat::UpperLetter: return "A";
    case doc::NumFormat::LowerRoman: return "i";
    case doc::NumFormat::UpperRoman: return "I";
    default: return "1";
  }
}

// Whether a label shows the numbers of more than one level ("1.1"), which no list states.
bool shows_several_numbers(const ModelListLevel& labels) {
  std::uint32_t levels = 0;
  for (std::size_t i = labels.text.find('%'); i != std::string::npos && i + 1 < labels.text.size();
       i = labels.text.find('%', i + 1)) {
    if (labels.text[i + 1] >= '1' && labels.text[i + 1] <= '9') levels |= 1u << (labels.text[i + 1] - '1');
  }
  // Clearing the lowest set bit leaves something only if two different levels occur. "%1.%2" sets
  // bits 0 and 1, and 3 & 2 is not zero; "%1)" gives 1 & 0, which is zero. A level named twice
  // counts once, and a label without numbers gives zero.
  return (levels & (levels - 1)) != 0;
}

// Whether every ordered item of the run has labels an ordered list can show.
bool labels_fit_lists(const std::vector<ModelBlock>& blocks, std::size_t first) {
  for (std::size_t i = first; i < blocks.size(); ++i) {
    const ModelParagraph* p = blocks[i].para();
    // Ends at the same test as the two run writers, so the decision covers exactly the blocks they
    // will write.
    if (!p || !written_as_list_item(*p)) break;
    if (p->list_kind == ModelListKind::ordered && p->list_format && shows_several_numbers(*p->list_format)) return false;
  }
  return true;
}

// A run whose labels show the numbers of several levels ("1.1") as paragraphs that show the
// document's labels, indented by level; answers the index after it.
std::size_t write_labelled_run(const std::vector<ModelBlock>& blocks, std::size_t first, std::string& out) {
  std::size_t i = first;
  for (; i < blocks.size(); ++i) {
    const ModelParagraph* p = blocks[i].para();
    if (!p || !written_as_list_item(*p)) break;
    const std::size_t level = std::min<std::size_t>(p->list_level, 8);
    std::string attr = paragraph_style_attr(p->page_break_before, p->align);
    // Level 0 is indented by 2em and level 2 by 6em; the cap at level 8 makes 18em the most.
    const std::string indent = fmt::format("margin-left:{}em", 2 * (level + 1));
    // The attribute text starts with a space and style=", eight characters in all, so the indent
    // goes in directly after the opening quote. This depends on the form paragraph_style_attr
    // returns.
    attr = attr.empty() ? " style=\"" + indent + "\"" : attr.insert(8, indent + ";");
    out += "<p" + attr + ">";
    append_escaped(out, p->list_label);
    out += "&nbsp;";
    append_inlines(out, p->inlines);
    out += "</p>\n";
  }
  return i;
}

// Writes the list run starting at `first`; answers the index after it.
std::size_t write_list_run(const std::vector<ModelBlock>& blocks, std::size_t first, std::string& out) {
  // One label with several numbers sends the whole run to the paragraph form, bullets included, so
  // a run does not mix the two forms.
  if (!labels_fit_lists(blocks, first)) return write_labelled_run(blocks, first, out);
  std::vector<ListEntry> stack;
  std::size_t i = first;
  for (; i < blocks.size(); ++i) {
    const ModelParagraph* p = blocks[i].para();
    if (!p || !written_as_list_item(*p)) break;
    const ModelListKind k = *p->list_kind;
    // The number of lists that have to be open for this item: level 0 needs one, and levels from 8
    // up need nine.
    const std::size_t want = std::min<std::size_t>(p->list_level, 8) + 1;
    while (stack.size() > want) pop_entry(stack, out);
    // The list at this depth is of the other kind, so it is closed here and the loop below opens a
    // new one in its place.
    if (stack.size() == want && stack.back().kind != k) pop_entry(stack, out);
    while (stack.size() < want) {
      // A list may hold only items, so a deeper list needs an open item around it. If a run starts
      // at level 1, the outer list first gets an item without text of its own, and the inner list
      // goes into that.
      if (!stack.empty() && !stack.back().item_open) {
        out += "<li>";
        stack.back().item_open = true;
      }
      // An ordered list states its numbers' look, and a list that goes on after other
      // paragraphs the number it goes on from.
      if (k == ModelListKind::bullet) {
        out += "<ul>";
      } else {
        out += "<ol";
        // Only the innermost list belongs to this paragraph. Lists opened on the way to fill
        // skipped levels say nothing of its number format or start.
        const bool own = stack.size() + 1 == want;
        if (own && p->list_format) {
          const std::string_view type = list_type(p->list_format->format);
          if (type != "1") out += fmt::format(" type=\"{}\"", type);
        }
        if (own && first_number(*p) != 1) out += fmt::format(" start=\"{}\"", first_number(*p));
        out += '>';
      }
      stack.push_back(ListEntry{k, false});
    }
    // Closes the previous item at this depth, including the lists nested in it, which the first
    // loop has already ended. In a list opened just now no item is open yet.
    if (stack.back().item_open) out += "</li>\n";
    stack.back().item_open = true;
    out += "<li";
    out += paragraph_style_attr(p->page_break_before, p->align);
    out += '>';
    append_inlines(out, p->inlines);
  }
  while (!stack.empty()) pop_entry(stack, out);
  out += '\n';
  return i;
}

bool is_plain(const ModelBlock& block, ModelParaKind kind) {
  const ModelParagraph* p = block.para();
  return p && !p->list_kind && p->kind == kind;
}

}  // namespace

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaped(out, text);
  return out;
}

// The result begins with a space so that it can follow a tag name directly, and is empty if there
// is nothing to state; left alignment alone gives an empty result. write_labelled_run inserts at a
// fixed place in it.
std::string paragraph_style_attr(bool page_break_before, std::optional<doc::Align> align) {
  std::string items;
  if (align) items += align_css(*align);
  if (page_break_before) {
    if (!items.empty()) items.push_back(';');
    items += "break-before:page;page-break-before:always";
  }
  if (items.empty()) return {};
  return " style=\"" + items + "\"";
}

namespace {

void append_inlines(std::string& out, const model::Inlines& inlines) {
  // Tags and the handling of spaces work per item, so they apply to the coalesced items and not to
  // those of the source. The named variable keeps the sequence alive through the loop.
  const model::CoalescedInlines items = model::coalesce_inlines(inlines);
  for (const ModelInline& item : items.get()) {
    if (const auto* image = item.get_if<ModelInline::Image>()) {
      out += "<img src=\"data:";
      out += model::picture_media_type(image->format);
      out += ";base64,";
      // An image without data keeps its element with an empty payload, so the alternative text and
      // the size are still written.
      if (image->data) out += base::base64_encode(*image->data);
      out += "\" alt=\"";
      append_escaped(out, image->alt);
      out += "\" width=\"" + css_pixels(image->width) + "\" height=\"" + css_pixels(image->height) + "\">";
    } else if (const auto* anchor = item.get_if<ModelInline::Anchor>()) {
      out += "<a id=\"";
      append_escaped(out, anchor->name);
      out += "\"></a>";
    } else if (const auto* drawing = item.get_if<ModelInline::Drawing>()) {
      out += "<img alt=\"";
      append_escaped(out, drawing->alt);
      out += "\">";
    } else if (const auto* text = item.get_if<ModelInline::Text>()) {
      write_text_item(out, *text);
    } else if (const auto* note = item.get_if<ModelInline::NoteRef>()) {
      const std::string id = note_id(note->kind, note->number);
      // Footnote 3 links to "#fn3" and has the id "fn3ref" itself; write_notes gives the note's
      // item the first and links back to the second.
      out += fmt::format(R"(<sup><a href="#{0}" id="{0}ref" class="{1}" role="doc-noteref">{2}</a></sup>)", id,
                         note->kind == doc::NoteKind::Footnote ? "footnote-ref" : "endnote-ref", note->number);
    }
  }
}

void append_paragraph(std::string& out, const ModelParagraph& paragraph) {
  const std::string attr = paragraph_style_attr(paragraph.page_break_before, paragraph.align);
  switch (paragraph.kind) {
    case ModelParaKind::heading: {
      // HTML has six heading levels, so level 0 is written as 1 and level 9 as 6.
      const int n = std::clamp<int>(paragraph.heading_level, 1, 6);
      out += fmt::format("<h{}{}>", n, attr);
      append_escaped(out, model::heading_label(paragraph));
      append_inlines(out, paragraph.inlines);
      out += fmt::format("</h{}>", n);
      return;
    }
    case ModelParaKind::title:
      out += "<h1" + attr + ">";
      append_inlines(out, paragraph.inlines);
      out += "</h1>";
      return;
    case ModelParaKind::rule: out += "<hr>"; return;
    default: {
      out += "<p" + attr + ">";
      const std::size_t start = out.size();
      append_inlines(out, paragraph.inlines);
      // A paragraph that wrote nothing gets a no-break space, as browsers give an empty paragraph
      // no line height and the blank line would disappear.
      if (out.size() == start) out += "&nbsp;";
      out += "</p>";
    }
  }
}

}  // namespace

std::string write_inlines(const model::Inlines& inlines) {
  std::string out;
  append_inlines(out, inlines);
  return out;
}

std::string write_paragraph(const ModelParagraph& paragraph) {
  std::string out;
  append_paragraph(out, paragraph);
  return out;
}

namespace {

// The end of the group of blocks starting at `i` that is written together: a table, a list
// run, a run of quote or code paragraphs, or one paragraph. Nothing carries from one group
// to the next.
std::size_t group_end(const std::vector<ModelBlock>& blocks, std::size_t i) {
  // Has to split exactly as write_groups does, with the list test before the quote and code test.
  // Otherwise a cut could fall inside a list or a quote. A block that is not a table is taken to
  // be a paragraph.
  if (blocks[i].table()) return i + 1;
  const ModelParagraph& p = *blocks[i].para();
  if (written_as_list_item(p)) {
    for (++i; i < blocks.size(); ++i) {
      const ModelParagraph* next = blocks[i].para();
      if (!next || !written_as_list_item(*next)) break;
    }
    return i;
  }
  if (p.kind == ModelParaKind::quote || p.kind == ModelParaKind::code) {
    for (++i; i < blocks.size() && is_plain(blocks[i], p.kind); ++i) {
    }
    return i;
  }
  return i + 1;
}

// Writes the groups of blocks [first, last); `first` starts a group and `last` ends one.
void write_groups(const std::vector<ModelBlock>& blocks, std::size_t first, std::size_t last, std::size_t depth,
                  std::string& out) {
  // The run writers below stop at the end of a group or of all blocks and do not look at last. If
  // last fell inside a group, its remaining blocks would be written here and again by the next
  // piece.
  std::size_t i = first;
  while (i < last) {
    if (const ModelTable* t = blocks[i].table()) {
      // A table nested too deeply is left out with all its content, but the index still moves past
      // it.
      if (depth < kMaxTableDepth) write_table(*t, depth, out);
      ++i;
      continue;
    }
    const ModelParagraph& p = *blocks[i].para();
    if (written_as_list_item(p)) {
      i = write_list_run(blocks, i, out);
    } else if (p.kind == ModelParaKind::quote) {
      out += "<blockquote>\n";
      for (; i < blocks.size() && is_plain(blocks[i], ModelParaKind::quote); ++i) {
        // Changes a copy, since the blocks are constant and may be in use by other pieces at the
        // same time. As a body paragraph it is written as a plain paragraph inside the quote.
        ModelParagraph body = *blocks[i].para();
        body.kind = ModelParaKind::body;
        append_paragraph(out, body);
        out += '\n';
      }
      out += "</blockquote>\n";
    } else if (p.kind == ModelParaKind::code) {
      out += "<pre><code>";
      for (std::size_t start = i; i < blocks.size() && is_plain(blocks[i], ModelParaKind::code); ++i) {
        // Consecutive code paragraphs become the lines of one block, with a line break between
        // them and none after the last. Only their plain text is used, so inline formatting is
        // dropped.
        if (i > start) out += '\n';
        append_escaped(out, model::inline_plain_text(blocks[i].para()->inlines));
      }
      out += "</code></pre>\n";
    } else {
      append_paragraph(out, p);
      out += '\n';
      ++i;
    }
  }
}

}  // namespace

void write_blocks(const std::vector<ModelBlock>& blocks, std::size_t depth, std::string& out) {
  const std::size_t n = blocks.size();
  // Short sequences are written straight into out. With a piece size of 100, 199 blocks take this
  // path and 200 are cut into pieces.
  if (n < 2 * parallel::piece_blocks()) {
    write_groups(blocks, 0, n, depth, out);
    return;
  }
  // Pieces of about kPieceBlocks blocks, each ending where a group ends.
  std::vector<std::size_t> cuts{0};
  for (std::size_t i = 0; i < n;) {
    i = group_end(blocks, i);
    // A cut is made at the first group end that completes a piece, and at the end of the blocks.
    // With a piece size of 100, 250 blocks and groups ending at 90, 130 and 250, the cuts are 0,
    // 130 and 250. The last piece can be smaller than the rest.
    if (i - cuts.back() >= parallel::piece_blocks() || i == n) cuts.push_back(i);
  }
  std::vector<std::string> pieces(cuts.size() - 1);
  // Each piece writes only to its own string and reads the shared blocks, so the order of
  // execution does not matter. All pieces have to be complete when run returns, because they are
  // joined next.
  parallel::run(pieces.size(), [&](std::size_t k) { write_groups(blocks, cuts[k], cuts[k + 1], depth, pieces[k]); });
  std::size_t total = out.size();
  for (const std::string& piece : pieces) total += piece.size();
  out.reserve(total);
  for (const std::string& piece : pieces) out += piece;
}

namespace {

// The notes after the text, footnotes then endnotes, each kind a numbered list in a section of
// its own; each note ends with a link back to its reference.
void write_notes(const std::vector<ModelNote>& notes, std::string& out) {
  for (const doc::NoteKind kind : {doc::NoteKind::Footnote, doc::NoteKind::Endnote}) {
    // The section is opened at the first note of its kind, so a document without endnotes, for
    // example, gets no empty section for them.
    bool opened = false;
    for (const ModelNote& note : notes) {
      if (note.kind != kind) continue;
      if (!opened) {
        out += kind == doc::NoteKind::Footnote ? R"(<section class="footnotes" role="doc-endnotes">)"
                                               : R"(<section class="endnotes" role="doc-endnotes">)";
        out += "\n<hr>\n<ol>\n";
        opened = true;
      }
      const std::string id = note_id(note.kind, note.number);
      std::string text;
      // Written to a separate string so that its end can be trimmed and examined before the back
      // link is placed.
      write_blocks(note.blocks, 0, text);
      while (text.ends_with('\n')) text.pop_back();
      const std::string back = fmt::format(R"( <a href="#{}ref" class="footnote-back" role="doc-backlink">↩︎</a>)", id);
      if (text.ends_with("</p>")) {
        // The 4 is the length of the closing paragraph tag, so the link lands at the end of the
        // note's last line of text.
        text.insert(text.size() - 4, back);
      } else {
        // A note that ends in a table or a list, or is empty, has no paragraph to take the link,
        // so it gets one of its own, without the leading space.
        text += "<p>" + back.substr(1) + "</p>";
      }
      out += fmt::format("<li id=\"{}\">", id);
      out += text;
      out += "</li>\n";
    }
    if (opened) out += "</ol>\n</section>\n";
  }
}

}  // namespace

std::string write_page(const model::ModelDoc& model, std::string_view language) {
  std::string out;
  out += "<!DOCTYPE html>\n<html lang=\"";
  append_escaped(out, language);
  out += "\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"generator\" content=\"Scrivano\">\n<title>";
  append_escaped(out, model.title);
  out += "</title>\n";
  // Holds pointers to the model's strings to avoid copies. Empty values are skipped below, whereas
  // the title element is written even if it is empty.
  const std::pair<std::string_view, const std::string*> metas[] = {
      {"author", &model.author}, {"description", &model.description}, {"keywords", &model.keywords}, {"subject", &model.subject}};
  for (const auto& [name, value] : metas) {
    if (value->empty()) continue;
    out += "<meta name=\"";
    out += name;
    out += "\" content=\"";
    append_escaped(out, *value);
    out += "\">\n";
  }
  out +=
      "<style>\n"
      "body{font-family:Aptos,Calibri,'Segoe UI',Arial,sans-serif;font-size:12pt;line-height:1.15;max-width:48em;"
      "margin:2em auto;padding:0 1em}\n"
      "table{border-collapse:collapse;margin:0.5em 0}\n"
      "blockquote{margin:0.5em 2em;font-style:italic;color:#404040}\n"
      "pre{background:#f5f5f5;padding:0.5em;font-family:'Courier New',monospace;font-size:10pt}\n"
      "</style>\n"
      "</head>\n"
      "<body>\n";
  write_blocks(model.blocks, 0, out);
  // The notes come after the body's blocks, where the links written by append_inlines find their
  // targets.
  write_notes(model.notes, out);
  out += "</body>\n</html>\n";
  return out;
}

std::string write_html(const doc::Document& document) {
  const model::ModelDoc model =
      model::from_document(document, {.number_lists = true, .list_formats = true, .notes = true});
  // Falls back to "en" if the default character style names no language. The view points into the
  // document, which outlives the call below.
  const std::string_view language =
      document.styles.defaultChr.lang ? std::string_view(*document.styles.defaultChr.lang) : std::string_view("en");
  return write_page(model, language);
}

}  // namespace formats::html
