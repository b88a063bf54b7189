// The RTF writer: the body is written first into its own buffer while fonts, colours and
// lists are numbered, then the frame (font, colour and list tables, style sheet, information
// group, page setup) is written around it. The output is 7-bit text.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "base/ascii.h"
#include "base/utf8.h"
#include "base/write_notes.h"
#include "formats/rtf.h"
#include "formats/text.h"
#include "picture/codec.h"
#include "picture/header.h"

namespace formats::rtf {

using namespace model;

namespace {

// RTF readers take PNG and JPEG pictures: picture bytes of any other format re-encoded as
// PNG, or none when they do not decode.
std::optional<std::vector<std::uint8_t>> as_png(std::span<const std::uint8_t> bytes) {
  base::Result<picture::Image> decoded = picture::decode(bytes);
  if (!decoded) return std::nullopt;
  base::Result<std::vector<std::uint8_t>> png = picture::encode_png(*decoded);
  if (!png) return std::nullopt;
  return std::move(*png);
}

// Used when a link run names no colour of its own; one that does keeps it.
constexpr doc::Rgb kLinkColour{0x05, 0x63, 0xC1};
// Heading sizes in half-points, indexed by level minus one, so level 1 is 40, or 20 points. The
// style sheet, the paragraph's own \fs and the size that heading runs are compared with all read
// this table, which keeps the three in step.
constexpr std::array<int, 6> kHeadingHalfPoints{40, 32, 28, 24, 24, 22};

void append_number(std::string& out, std::int64_t value) { out += std::to_string(value); }

}  // namespace

// Returns the zero-based position used as the \f number, adding the font when it is new. Names
// that differ only in ASCII case share one entry, and the spelling met first is the one written.
// Entries must not be reordered once text has been written, since the numbers are already in the
// body.
std::size_t RtfWriter::font_index(std::string_view name) {
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    if (base::ascii_iequals(fonts[i], name)) return i;
  }
  fonts.emplace_back(name);
  return fonts.size() - 1;
}

// Returns a one-based number, because the colour table opens with an empty entry 0 for the
// automatic colour. The first colour added is therefore \cf1.
std::size_t RtfWriter::colour_index(doc::Rgb rgb) {
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (colours[i] == rgb) return i + 1;
  }
  colours.push_back(rgb);
  return colours.size();
}

namespace {

// Two lower-case digits a byte, with a line break after 64 bytes and after the last one. The
// reserve covers the breaks too: 65 bytes give 130 digits and 2 breaks, 132 characters. Empty
// input gives an empty string.
std::string hex_digits(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2 + bytes.size() / 64 + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
    if (i % 64 == 63 || i + 1 == bytes.size()) out += '\n';
  }
  return out;
}


// Gathers the run's control words first, then decides on the wrapping: a run without any is
// written bare, others go in a group so that their look ends with the closing brace. Asking for a
// font or colour here also registers it in the writer, which is why the body has to exist before
// the tables.
void write_text_run(RtfWriter& w, const model::ModelInline::Text& run, std::string& out) {
  const model::SpanStyle& st = run.style;
  std::string words;
  if (st.bold) words += "\\b";
  if (st.italic) words += "\\i";
  if (st.underline || st.link) words += "\\ul";
  if (st.strike) words += "\\strike";
  // Superscript wins when a run is marked as both.
  if (st.superscript) {
    words += "\\super";
  } else if (st.subscript) {
    words += "\\sub";
  }
  // Code takes the monospace font even when the run names another.
  if (st.code) {
    words += "\\f";
    append_number(words, static_cast<std::int64_t>(w.font_index("Courier New")));
  } else if (st.font) {
    words += "\\f";
    append_number(words, static_cast<std::int64_t>(w.font_index(*st.font)));
  }
  // \fs counts half-points. A tenth of the size turned into twips is twice the size: 12 points
  // give 1.2 * 20 = 24. The clamp keeps the result between 1 and 1638 points.
  if (st.size) {
    words += "\\fs";
    append_number(words, std::clamp<std::int64_t>(twips(static_cast<double>(*st.size) / 10.0), 2, 3276));
  }
  if (st.color || st.link) {
    words += "\\cf";
    append_number(words, static_cast<std::int64_t>(w.colour_index(st.color.value_or(kLinkColour))));
  }
  if (st.highlight) {
    words += "\\chcbpat";
    append_number(words, static_cast<std::int64_t>(w.colour_index(*st.highlight)));
  }
  std::string body;
  if (words.empty()) {
    body = escape_text(run.text);
  } else {
    // The space ends the last control word and is swallowed by the reader; without it, text
    // starting with a digit or letter would run into that word.
    body = "{" + words + " " + escape_text(run.text) + "}";
  }
  if (!st.link) {
    out += body;
    return;
  }
  // The target stands between double quotes in the field instruction, so a quote inside it would
  // end it early; it is percent-encoded instead.
  std::string target;
  for (char c : *st.link) {
    if (c == '"') {
      target += "%22";
    } else {
      target += c;
    }
  }
  // The instruction holds the target and the result holds the formatted run, which is what a
  // reader displays.
  out += "{\\field{\\*\\fldinst{HYPERLINK \"";
  out += escape_text(target);
  out += "\"}}{\\fldrslt{";
  out += body;
  out += "}}}";
}

// Picks the bytes and the matching picture keyword from the format name, works out the picture's
// own size, then writes one \pict group. PNG, JPEG and metafile bytes go in without re-encoding;
// other formats go through as_png.
void write_picture(const model::ModelImage& image, std::string& out) {
  std::span<const std::uint8_t> data;
  // Owns the re-encoded bytes that `data` then points into, so it has to live until the hex digits
  // are written.
  std::optional<std::vector<std::uint8_t>> converted;
  std::string_view blip;
  const std::span<const std::uint8_t> original = image.data ? std::span<const std::uint8_t>(*image.data)
                                                            : std::span<const std::uint8_t>();
  const bool drawing = image.format == "wmf" || image.format == "emf";
  if (image.format == "png") {
    data = original;
    blip = "\\pngblip";
  } else if (image.format == "jpeg" || image.format == "jpg") {
    data = original;
    blip = "\\jpegblip";
  } else if (image.format == "emf") {
    data = original;
    blip = "\\emfblip";
  } else if (image.format == "wmf") {
    // A Windows metafile as RTF holds it: the records without the placeable header.
    data = original;
    // The length test comes first so that the four signature bytes can be read. A metafile without
    // that signature is kept whole.
    if (data.size() >= 22 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A)
      data = data.subspan(22);
    blip = "\\wmetafile8";
  } else {
    converted = as_png(original);
    // Nothing has been appended yet, so a picture that cannot be converted leaves no half-open
    // group behind.
    if (!converted) return;
    data = *converted;
    blip = "\\pngblip";
  }
  // A bitmap's size in pixels; a metafile's in hundredths of a millimetre.
  std::uint32_t pw = 1;
  // A bitmap whose format or pixel size cannot be read keeps 1 by 1; the display size below does
  // not depend on it.
  std::uint32_t ph = 1;
  if (drawing) {
    // Points to hundredths of a millimetre: 72 points are one inch, or 2540. The lower bound keeps
    // a tiny drawing from getting a size of zero.
    pw = static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::llround(image.width * 2540.0 / 72.0), 1, INT32_MAX));
    ph = static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::llround(image.height * 2540.0 / 72.0), 1, INT32_MAX));
  } else if (const auto format = picture::sniff_format(data)) {
    if (const auto size = picture::pixel_size(*format, data)) {
      pw = size->width;
      ph = size->height;
    }
  }
  out += "{\\pict";
  out += blip;
  out += "\\picw";
  append_number(out, pw);
  out += "\\pich";
  append_number(out, ph);
  // The goal size is the displayed size in twips, taken from the model and not from the pixels: a
  // width of 72 points gives 1440.
  out += "\\picwgoal";
  append_number(out, twips(image.width));
  out += "\\pichgoal";
  append_number(out, twips(image.height));
  // The line break ends the \pichgoal number; hex digits placed directly after it would be read as
  // part of it.
  out += '\n';
  out += hex_digits(data);
  out += '}';
}

}  // namespace

void write_paragraph(RtfWriter& w, const ModelParagraph& p, bool in_cell, const std::optional<ListInfo>& list,
                     std::string_view terminator, std::string& out) {
  // Clears the paragraph and character properties left by the one before, so what follows must
  // state the whole look. RTF readers do not apply a style from its \s number alone, hence the
  // sizes, indents and spacing written below besides the style.
  out += "\\pard\\plain";
  if (in_cell) out += "\\intbl";
  // Keeps the level within the size table and the six heading styles: 0 becomes 1 and 9 becomes 6.
  const int level = std::clamp<int>(p.heading_level, 1, 6);
  switch (p.kind) {
    case ModelParaKind::heading:
      out += "\\s";
      // The style number is the level itself while \outlinelevel counts from zero: a level 2
      // heading gets \s2\outlinelevel1. Numbers 1 to 9 here must match the style sheet in
      // write_rtf.
      append_number(out, level);
      out += "\\outlinelevel";
      append_number(out, level - 1);
      break;
    case ModelParaKind::title: out += "\\s7"; break;
    case ModelParaKind::quote: out += "\\s8"; break;
    case ModelParaKind::code: out += "\\s9"; break;
    default: break;
  }
  // A paragraph without a stated alignment is written as left; distributed text falls back to
  // justified.
  switch (p.align.value_or(doc::Align::Left)) {
    case doc::Align::Left: out += "\\ql"; break;
    case doc::Align::Center: out += "\\qc"; break;
    case doc::Align::Right: out += "\\qr"; break;
    case doc::Align::Justify:
    case doc::Align::Distribute: out += "\\qj"; break;
  }
  if (p.page_break_before) out += "\\pagebb";
  switch (p.kind) {
    case ModelParaKind::heading:
      out += "\\sb240\\sa80\\keepn\\fs";
      append_number(out, kHeadingHalfPoints[static_cast<std::size_t>(level - 1)]);
      break;
    case ModelParaKind::title: out += "\\sa80\\fs56"; break;
    case ModelParaKind::quote: out += "\\li720\\ri720\\i"; break;
    case ModelParaKind::code:
      out += "\\sa0\\f";
      append_number(out, static_cast<std::int64_t>(w.font_index("Courier New")));
      out += "\\fs20";
      break;
    // A rule is a paragraph with a bottom border.
    case ModelParaKind::rule: out += "\\brdrb\\brdrs\\brdrw15\\brsp20"; break;
    default: break;
  }
  // Both are needed: the paragraph must be a list item and the caller must have given it a list
  // number.
  if (p.list_kind && list) {
    // RTF lists have nine levels, 0 to 8, so deeper items share the last one.
    const int l = std::min<int>(p.list_level, 8);
    out += "\\ls";
    append_number(out, static_cast<std::int64_t>(list->number));
    out += "\\ilvl";
    append_number(out, l);
    out += "\\fi-360\\li";
    // The indent grows by half an inch a level, with the marker hanging 360 twips to the left:
    // level 1 gives \li1440. list_level_text uses the same steps, so the two have to change
    // together.
    append_number(out, (l + 1) * 720);
    // The \listtext group carries the marker as ready text for readers that do not number from the
    // list table; others skip it and build their own. The space before the group ends the \li
    // number.
    out += " {\\listtext\\pard\\plain ";
    out += escape_text(list->marker);
    out += "\\tab}";
  } else {
    // Ends the control words; after the list text's group a space would be text.
    out += ' ';
  }
  const model::CoalescedInlines coalesced = model::coalesce_inlines(p.inlines);
  // A heading's text states only what differs from the heading style it names.
  const std::optional<float> style_size =
      p.kind == ModelParaKind::heading
          ? std::optional<float>(static_cast<float>(kHeadingHalfPoints[static_cast<std::size_t>(level - 1)]) / 2)
          : std::nullopt;
  // The size passed is in points: a level 2 heading has 32 half-points, so 16. The paragraph's \fs
  // has already set it, and runs written without a size of their own inherit it.
  const model::CoalescedInlines inlines = model::without_style_look(coalesced.get(), style_size, std::nullopt);
  for (const model::ModelInline& item : inlines.get()) {
    if (const auto* run = item.get_if<model::ModelInline::Text>()) {
      write_text_run(w, *run, out);
    } else if (const auto* anchor = item.get_if<model::ModelInline::Anchor>()) {
      // Start and end stand together, so the bookmark marks a position and spans no text.
      const std::string name = escape_text(anchor->name);
      out += "{\\*\\bkmkstart " + name + "}{\\*\\bkmkend " + name + "}";
    } else if (const auto* image = item.get_if<model::ModelInline::Image>()) {
      write_picture(*image, out);
    }
  }
  // The caller decides how the paragraph ends: \par, \cell or a section break with its page words.
  // The line break after it ends the last control word and is not text.
  out += terminator;
  out += '\n';
}

namespace {

// The nine levels of a list starting at blocks[start]: each one's kind, labels and first
// number, from the first paragraph at that level.
RtfWriter::List scan_list(const std::vector<ModelBlock>& blocks, std::size_t start) {
  // The block at `start` must be a paragraph with a list kind; both are read without a test.
  const ModelParagraph& first = *blocks[start].para();
  std::array<const ModelParagraph*, 9> seen{};
  std::optional<ModelListKind> level0;
  for (std::size_t i = start; i < blocks.size(); ++i) {
    const ModelParagraph* p = blocks[i].para();
    // A table, a plain paragraph or an item with another list id ends the scan.
    if (!p || !p->list_kind || p->list_id != first.list_id) break;
    const std::size_t level = std::min<std::size_t>(p->list_level, 8);
    if (level == 0) {
      // A change of kind at the top level begins another list, the same rule write_blocks uses to
      // start one. Deeper levels may differ in kind from the top.
      if (level0 && *level0 != *p->list_kind) break;
      level0 = *p->list_kind;
    }
    if (!seen[level]) seen[level] = p;
  }
  RtfWriter::List out;
  for (std::size_t i = 0; i < 9; ++i) {
    // Levels without an item still have to be written to the list table, so they borrow the kind
    // of the first item.
    out.kinds[i] = seen[i] ? *seen[i]->list_kind : *first.list_kind;
    out.seen[i] = seen[i] != nullptr;
    if (!seen[i]) continue;
    out.labels[i] = seen[i]->list_format;
    // A start left at zero means none was stated, and List::start then looks elsewhere.
    if (seen[i]->list_kind == ModelListKind::ordered) out.starts[i] = seen[i]->list_number;
  }
  return out;
}

// The list number of the item at blocks[i] of a list the model names: the list its earlier
// items were written in, whose levels it has not met yet take the item's kind and labels; a
// copy of that list starting the item's level at its number where the item restarts the count.
std::size_t named_list_number(RtfWriter& w, const std::vector<ModelBlock>& blocks, std::size_t i) {
  const ModelParagraph& p = *blocks[i].para();
  const auto level = static_cast<std::uint8_t>(std::min<int>(p.list_level, 8));
  // A list number of zero counts as not stated, so such an item continues the count.
  const bool states = p.list_kind == ModelListKind::ordered && p.list_number > 0;
  auto found = w.named_lists.find(p.list_id);
  if (found == w.named_lists.end()) {
    // First item with this id: the levels are read ahead from here, and the id is tied to the new
    // list's position.
    w.lists.push_back(scan_list(blocks, i));
    found = w.named_lists.emplace(p.list_id, RtfWriter::NamedList{w.lists.size() - 1, {}}).first;
  } else if (RtfWriter::List& list = w.lists[found->second.list]; !list.seen[level]) {
    // Changing a list that earlier paragraphs already refer to works because the list table is
    // written after the body.
    list.seen[level] = true;
    list.kinds[level] = *p.list_kind;
    list.labels[level] = p.list_format;
    if (states) list.starts[level] = p.list_number;
  } else if (states && p.list_number != found->second.count.next(level, list.start(level))) {
    // A copy is needed before the push_back, which may move the vector's elements and leave `list`
    // dangling. If the count expects 3 and the item says 7, the copy starts this level at 7, and
    // later items with this id go to the copy.
    RtfWriter::List restarted = list;
    restarted.starts[level] = p.list_number;
    w.lists.push_back(std::move(restarted));
    found->second = RtfWriter::NamedList{w.lists.size() - 1, {}};
  }
  RtfWriter::NamedList& named = found->second;
  // Records the number this item takes, stated or next in line, so that the following item can be
  // compared with it.
  named.count.count(level, states ? p.list_number : named.count.next(level, w.lists[named.list].start(level)));
  // Positions count from zero, \ls numbers from one.
  return named.list + 1;
}

void write_table_rows(RtfWriter& w, const model::ModelTable& table, std::string& out) {
  // Starts at 1 so that a table without cells does not divide by zero below; otherwise it is the
  // largest sum of column spans in a row.
  std::size_t columns = 1;
  for (const model::ModelRow& row : table.rows) {
    std::size_t sum = 0;
    for (const model::ModelCell& cell : row) sum += cell.effective_colspan();
    columns = std::max(columns, sum);
  }
  // Without usable widths the columns share 9360 twips, 6.5 inches, equally: three columns get
  // 3120 each.
  std::vector<double> widths(columns, 9360.0 / static_cast<double>(columns));
  // Stated widths count only as a full set, one finite positive number a column; otherwise the
  // equal shares stay. They are in points, hence the factor 20.
  if (table.widths.size() == columns &&
      std::all_of(table.widths.begin(), table.widths.end(), [](float v) { return std::isfinite(v) && v > 0; })) {
    for (std::size_t i = 0; i < columns; ++i) widths[i] = static_cast<double>(table.widths[i]) * 20.0;
  }
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const model::ModelRow& row = table.rows[r];
    out += "\\trowd\\trgaph108\\trleft0";
    // Only the rows that repeat on every page are header rows; a first row the table's look
    // sets apart is only written bold.
    if (!row.empty() && r < table.repeated_rows) out += "\\trhdr";
    std::size_t g = 0;
    double edge = 0;
    for (const model::ModelCell& cell : row) {
      // A span reaching past the last column is cut there, which keeps the index into `widths` in
      // range.
      const std::size_t end = std::min(columns, g + cell.effective_colspan());
      for (std::size_t c = g; c < end; ++c) edge += widths[c];
      g = std::max(g, end);
      // A vertical merge is opened by the cell that spans rows and carried on by the continuation
      // cells below it.
      if (cell.continuation) {
        out += "\\clvmrg";
      } else if (cell.rowspan > 1) {
        out += "\\clvmgf";
      }
      out += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
      if (cell.shading) {
        out += "\\clcbpat";
        append_number(out, static_cast<std::int64_t>(w.colour_index(*cell.shading)));
      }
      // \cellx gives the cell's right edge, not its width. The running sum is rounded, not the
      // single widths, so errors do not add up: seven equal columns of 1337.14 end at 9360, where
      // rounded widths would end at 9359.
      out += "\\cellx";
      append_number(out, static_cast<std::int64_t>(std::round(edge)));
    }
    out += '\n';
    // A second pass over the same cells, since RTF wants the row's cell definitions before its
    // contents. The contents must come in the same order, with one \cell for each \cellx.
    for (const model::ModelCell& cell : row) {
      if (cell.continuation) {
        // A merged-away cell still needs its own empty \cell, or the cells after it would slip one
        // column to the left.
        out += "\\pard\\plain\\intbl \\cell\n";
      } else if (cell.header) {
        write_blocks(w, model::header_cell_blocks(cell), true, "\\cell", 0, out);
      } else {
        write_blocks(w, cell.blocks, true, "\\cell", 0, out);
      }
    }
    out += "\\row\n";
  }
}

// The control words of a section's page: its size, margins and orientation.
std::string section_page(const model::ModelPage& page) {
  // These are the per-section words; the document-wide ones, such as \paperw, are written once in
  // write_rtf.
  std::string out = "\\sectd\\pgwsxn" + std::to_string(twips(page.width)) + "\\pghsxn" +
                    std::to_string(twips(page.height)) + "\\marglsxn" + std::to_string(twips(page.margin_left)) +
                    "\\margrsxn" + std::to_string(twips(page.margin_right)) + "\\margtsxn" +
                    std::to_string(twips(page.margin_top)) + "\\margbsxn" + std::to_string(twips(page.margin_bottom));
  if (page.width > page.height) out += "\\lndscpsxn";
  return out;
}

}  // namespace

void write_blocks(RtfWriter& w, const std::vector<ModelBlock>& blocks, bool in_cell, std::string_view last,
                  std::size_t depth, std::string& out) {
  // An empty list of blocks still writes one paragraph, because a cell without its \cell would
  // break the row.
  if (blocks.empty()) {
    out += "\\pard\\plain";
    if (in_cell) out += "\\intbl";
    out += ' ';
    out += last;
    out += '\n';
    return;
  }
  // `open` tells whether the block before was a list item; `number`, `kind` and `counters`
  // describe the list being written and carry over from item to item.
  bool open = false;
  std::size_t number = 0;
  ModelListKind kind = ModelListKind::bullet;
  text::ListMarkerState counters;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // A paragraph before one that starts a section with another page ends the section.
    std::string section_end;
    // Sections are split only in the body itself, not in cells or flattened tables.
    if (i + 1 < blocks.size() && depth == 0 && !in_cell) {
      if (const ModelParagraph* next = blocks[i + 1].para(); next && next->new_page)
        section_end = "\\sect" + section_page(*next->new_page);
    }
    // The view may point into `section_end`, which lives until the end of this pass. A section
    // break exists only when another block follows, so it does not displace `last`.
    const std::string_view terminator =
        !section_end.empty() ? std::string_view(section_end) : i + 1 == blocks.size() ? last : std::string_view("\\par");
    if (const ModelParagraph* p = blocks[i].para()) {
      if (!p->list_kind) {
        open = false;
        write_paragraph(w, *p, in_cell, std::nullopt, terminator, out);
        continue;
      }
      bool start = false;
      // A top-level item continues the open list only if it is of the same kind; a deeper item
      // joins whatever list is open.
      if (p->list_level == 0) {
        start = !(open && kind == *p->list_kind);
        kind = *p->list_kind;
      } else {
        start = !open;
      }
      // Items with a list id are matched by that id, so they can resume after plain paragraphs or
      // tables. Id 0 means the list is known only by its items standing together.
      if (p->list_id != 0) {
        const std::size_t named = named_list_number(w, blocks, i);
        // Another number means another list or a restarted one, so the markers counted here begin
        // afresh.
        if (named != number) counters = {};
        number = named;
      } else if (start) {
        w.lists.push_back(scan_list(blocks, i));
        // The size after adding is the new list's one-based number.
        number = w.lists.size();
        counters = {};
      }
      // The label the document shows, else one counted here.
      std::string marker = text::list_marker(counters, *p->list_kind, static_cast<std::uint8_t>(std::min<int>(p->list_level, 8)));
      // The marker is computed even when the document's own label replaces it, so that the
      // counting covers that item too.
      ListInfo info{number, p->list_label.empty() ? std::move(marker) : p->list_label};
      write_paragraph(w, *p, in_cell, info, terminator, out);
      open = true;
      continue;
    }
    const model::ModelTable& table = *blocks[i].table();
    // A table inside a cell is not written as a table: the blocks of its cells are strung together
    // row by row. The terminator goes along as `last`, so the final paragraph still closes the
    // outer cell, and the raised depth keeps deeper tables flattened as well.
    if (in_cell || depth > 0) {
      w.flattened_tables = true;
      std::vector<ModelBlock> flat;
      for (const model::ModelRow& row : table.rows) {
        for (const model::ModelCell& cell : row) flat.insert(flat.end(), cell.blocks.begin(), cell.blocks.end());
      }
      write_blocks(w, flat, in_cell, terminator, depth + 1, out);
    } else {
      write_table_rows(w, table, out);
      // After a table the section break stands on its own.
      if (!section_end.empty()) out += "\\pard\\plain " + section_end + "\n";
    }
    open = false;
  }
}

namespace {

// The \levelnfc of a number format.
int level_nfc(doc::NumFormat format) {
  switch (format) {
    case doc::NumFormat::Decimal: return 0;
    case doc::NumFormat::UpperRoman: return 1;
    case doc::NumFormat::LowerRoman: return 2;
    case doc::NumFormat::UpperLetter: return 3;
    case doc::NumFormat::LowerLetter: return 4;
    case doc::NumFormat::Ordinal: return 5;
    case doc::NumFormat::CardinalText: return 6;
    case doc::NumFormat::OrdinalText: return 7;
    case doc::NumFormat::DecimalZero: return 22;
    case doc::NumFormat::Bullet: return 23;
    case doc::NumFormat::None: return 255;
  }
  return 0;
}

// A label template as \leveltext and \levelnumbers: its length in characters, then the text
// with each level's number as that level's index byte; the numbers' places (1-based).
std::string level_text_groups(std::string_view text) {
  // "%1.%2." becomes {\leveltext\'04\'00.\'01.;}{\levelnumbers\'01\'03;}: four characters, with
  // the numbers in first and third place.
  std::string body;
  std::string places;
  std::size_t length = 0;
  // The length is written as two hex digits, so the text stops at 255 characters.
  for (std::size_t i = 0; i < text.size() && length < 255;) {
    // A percent sign not followed by 1 to 9 is ordinary text.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      ++length;
      body += "\\'0";
      body += static_cast<char>('0' + (text[i + 1] - '1'));
      places += fmt::format("\\'{:02x}", length);
      i += 2;
      continue;
    }
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    std::string character;
    base::utf8::append(character, d.scalar);
    body += escape_text(character);
    i += d.length;
    ++length;
  }
  return fmt::format("{{\\leveltext\\'{:02x}{};}}{{\\levelnumbers{};}}", length, body, places);
}

void list_level_text(std::string& out, std::size_t j, const RtfWriter::List& list) {
  const std::int64_t indent = static_cast<std::int64_t>(j + 1) * 720;
  const std::optional<model::ModelListLevel>& labels = list.labels[j];
  if (list.kinds[j] == ModelListKind::bullet) {
    // The default bullets as decimal code points, a round, a hollow and a small square one,
    // repeating every three levels.
    constexpr std::array<int, 3> kBullets{8226, 9702, 9642};
    out += "{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\levelspace0"
           "\\levelindent0";
    // The document's own bullet is used only when the label says it is one and has text; its first
    // character is taken.
    if (labels && labels->format == doc::NumFormat::Bullet && !labels->text.empty()) {
      out += level_text_groups(base::utf8::take_chars(labels->text, 1));
    } else {
      out += "{\\leveltext\\'01\\u";
      append_number(out, kBullets[j % 3]);
      out += "?;}{\\levelnumbers;}";
    }
  } else {
    constexpr std::array<doc::NumFormat, 3> kFormats{doc::NumFormat::Decimal, doc::NumFormat::LowerLetter,
                                                     doc::NumFormat::LowerRoman};
    // The comparison relies on the counted formats standing before Bullet in the enum; Bullet and
    // what follows it use the defaults.
    const bool stated = labels && labels->format < doc::NumFormat::Bullet;
    const std::string k = std::to_string(level_nfc(stated ? labels->format : kFormats[j % 3]));
    const std::uint32_t start = list.start(j);
    out += "{\\listlevel\\levelnfc" + k + "\\levelnfcn" + k + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat" +
           std::to_string(start) + "\\levelspace0\\levelindent0";
    // The default label is the level's own number and a full stop: "%2." for j = 1. The temporary
    // string lives until the call returns, so the view on it stays valid.
    out += level_text_groups(stated ? std::string_view(labels->text) : "%" + std::string(1, static_cast<char>('1' + j)) + ".");
  }
  out += "\\fi-360\\li";
  append_number(out, indent);
  out += "\\lin";
  append_number(out, indent);
  out += '}';
}

// Reads the date by fixed positions, as in "2024-03-05T14:30". Without a readable year, month and
// day there is no group; a missing hour or minute becomes 0.
std::string creation_group(std::string_view created) {
  if (created.size() < 10) return {};
  const auto field = [&](std::size_t at, std::size_t len) -> std::optional<std::uint32_t> {
    // Checked before substr, which throws when the position lies past the end.
    if (at + len > created.size()) return std::nullopt;
    return parse_unsigned(created.substr(at, len), std::numeric_limits<std::uint32_t>::max());
  };
  const auto year = field(0, 4);
  const auto month = field(5, 2);
  const auto day = field(8, 2);
  if (!year || !month || !day) return {};
  return "{\\creatim\\yr" + std::to_string(*year) + "\\mo" + std::to_string(*month) + "\\dy" +
         std::to_string(*day) + "\\hr" + std::to_string(field(11, 2).value_or(0)) + "\\min" +
         std::to_string(field(14, 2).value_or(0)) + "}";
}

}  // namespace

// A number stated by an item comes first, then the start of a counted label on an ordered level,
// then 1.
std::uint32_t RtfWriter::List::start(std::size_t j) const {
  if (starts[j] > 0) return starts[j];
  const std::optional<model::ModelListLevel>& level = labels[j];
  return kinds[j] == ModelListKind::ordered && level && level->format < doc::NumFormat::Bullet ? level->start : 1;
}

// Twentieths of a point, rounded to the nearest. NaN gives 0 and values out of range stop at the
// limits, because converting them to an integer directly is undefined.
std::int64_t twips(double points) {
  const double t = points * 20.0;
  if (std::isnan(t)) return 0;
  // The constant is 2^63, one more than the largest int64, hence the test with "or equal".
  if (t >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (t <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::round(t));
}

std::string escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // 7-bit runs are copied whole.
    std::size_t j = i;
    // Stops at control characters, RTF's own backslash and braces, and bytes outside ASCII; these
    // are handled one character at a time below.
    while (j < text.size()) {
      const auto c = static_cast<unsigned char>(text[j]);
      if (c < 0x20 || c >= 0x7F || c == '\\' || c == '{' || c == '}') break;
      ++j;
    }
    out.append(text.substr(i, j - i));
    i = j;
    if (i >= text.size()) break;
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    const char32_t c = d.scalar;
    switch (c) {
      case U'\t': out += "\\tab "; continue;
      case U'\n': out += "\\line "; continue;
      case U'\f': out += "\\page "; continue;
      case U'\x0E': out += "\\column "; continue;
      case U'\\': out += "\\\\"; continue;
      case U'{': out += "\\{"; continue;
      case U'}': out += "\\}"; continue;
      case U'\u00A0': out += "\\~"; continue;
      case U'\u00AD': out += "\\-"; continue;
      case U'\u2011': out += "\\_"; continue;
      default: break;
    }
    // Remaining control characters are dropped; "\r\n" thus gives a single \line.
    if (c < 0x20 || c == 0x7F) continue;
    const auto unit = [&out](std::uint32_t u) {
      out += "\\u";
      append_number(out, static_cast<std::int16_t>(static_cast<std::uint16_t>(u)));
      out += '?';
    };
    if (c > 0xFFFF) {
      const std::uint32_t v = c - 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(c);
    }
    // Before plain text the fallback is set off by the control word's delimiter space, so
    // that readers which take the character after "?" as part of the fallback (pandoc
    // does) keep it; for every other reader "\u233 ?" and "\u233?" are the same.
    if (i < text.size()) {
      const auto next = static_cast<unsigned char>(text[i]);
      if (next >= 0x20 && next < 0x7F && next != '\\' && next != '{' && next != '}') {
        out.insert(out.size() - 1, 1, ' ');
      }
    }
  }
  return out;
}

std::string write_rtf(const doc::Document& document) {
  const model::ModelDoc m = model::from_document(
      document, {.paragraph_style_formatting = true, .number_lists = true, .list_formats = true, .page_layouts = true});
  RtfWriter w;
  // Added before the body is written so that it gets number 0, the font \deff0 names.
  w.fonts.push_back(document.styles.defaultChr.font.value_or("Aptos"));
  std::string body;
  write_blocks(w, m.blocks, false, "\\par", 0, body);
  if (w.flattened_tables) base::note_write_change(kFlattenedTablesNote);

  std::string out;
  out.reserve(body.size() + 4096);
  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\uc1\n{\\fonttbl";
  for (std::size_t i = 0; i < w.fonts.size(); ++i) {
    out += "{\\f";
    append_number(out, static_cast<std::int64_t>(i));
    out += model::is_monospace_family(w.fonts[i]) ? "\\fmodern" : "\\fswiss";
    out += "\\fcharset0 ";
    out += escape_text(w.fonts[i]);
    out += ";}";
  }
  // The lone semicolon is entry 0, the automatic colour, which is why colour_index counts from
  // one.
  out += "}\n{\\colortbl;";
  for (const doc::Rgb& c : w.colours) {
    out += "\\red" + std::to_string(c.r) + "\\green" + std::to_string(c.g) + "\\blue" + std::to_string(c.b) + ";";
  }
  out += "}\n{\\*\\generator Scrivano;}\n";
  // The numbers 1 to 6 for headings, 7 title, 8 quote and 9 code are those write_paragraph refers
  // to.
  out += "{\\stylesheet{\\s0\\snext0 Normal;}";
  for (int n = 1; n <= 6; ++n) {
    out += "{\\s" + std::to_string(n) + "\\sbasedon0\\snext0\\outlinelevel" + std::to_string(n - 1) + "\\keepn\\fs" +
           std::to_string(kHeadingHalfPoints[static_cast<std::size_t>(n - 1)]) + " heading " + std::to_string(n) +
           ";}";
  }
  out += "{\\s7\\sbasedon0\\snext0\\fs56 Title;}{\\s8\\sbasedon0\\snext0\\li720\\ri720\\i Quote;}"
         "{\\s9\\sbasedon0\\snext9\\sa0\\fs20 Code;}}\n";
  if (!w.lists.empty()) {
    out += "{\\*\\listtable";
    for (std::size_t l = 0; l < w.lists.size(); ++l) {
      // Template id, list id and override number are all the position plus one, the number that
      // paragraphs carry after \ls.
      const std::string id = std::to_string(l + 1);
      out += "\n{\\list\\listtemplateid" + id + "\\listhybrid";
      for (std::size_t j = 0; j < 9; ++j) list_level_text(out, j, w.lists[l]);
      out += "{\\listname ;}\\listid" + id + "}";
    }
    out += "}\n{\\*\\listoverridetable";
    // Paragraphs reach a list through the override table, so each list gets one entry, though it
    // overrides nothing.
    for (std::size_t l = 0; l < w.lists.size(); ++l) {
      const std::string id = std::to_string(l + 1);
      out += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    out += "}\n";
  }
  out += "{\\info";
  // Pairs each RTF keyword with a field of `m`; the pointers stay valid because `m` outlives the
  // loop. Empty values write no group.
  const std::array<std::pair<std::string_view, const std::string*>, 5> info{{
      {"title", &m.title},
      {"author", &m.author},
      {"subject", &m.subject},
      {"keywords", &m.keywords},
      {"doccomm", &m.description},
  }};
  for (const auto& [key, value] : info) {
    if (value->empty()) continue;
    out += "{\\";
    out += key;
    out += ' ';
    out += escape_text(*value);
    out += '}';
  }
  out += creation_group(m.created);
  out += "}\n";
  // The first section's page is the document's.
  const model::ModelPage first = m.page.value_or(model::ModelPage{});
  out += "\\paperw" + std::to_string(twips(first.width)) + "\\paperh" + std::to_string(twips(first.height)) +
         "\\margl" + std::to_string(twips(first.margin_left)) + "\\margr" + std::to_string(twips(first.margin_right)) +
         "\\margt" + std::to_string(twips(first.margin_top)) + "\\margb" + std::to_string(twips(first.margin_bottom));
  if (first.width > first.height) out += "\\landscape";
  // The line break keeps \viewkind4 apart from the body.
  out += "\\viewkind4\n";
  out += body;
  // Closes the group opened by {\rtf1.
  out += "}\n";
  return out;
}

}  // namespace formats::rtf
