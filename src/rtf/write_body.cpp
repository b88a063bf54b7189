// The body and the stories in it: sections with their headers and footers, block lists,
// paragraphs with their list labels, tables as rows, and the runs with the objects between
// them (hyperlinks and other fields, notes, comments, bookmarks, pictures).
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "doc/header_kind.h"
#include "metafile/metafile.h"
#include "picture/codec.h"
#include "picture/header.h"
#include "rtf/rtf.h"
#include "rtf/rtf_dates.h"
#include "rtf/writer.h"

namespace rtf::write {
namespace {

// Breaks the line after each 64 bytes and after the last one, without doubling the break when both
// fall together: 100 bytes give lines of 128 and 72 digits. Empty input gives an empty string.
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

// RTF readers take PNG and JPEG pictures and metafiles: other pictures go as PNG, or not at all
// when they do not decode.
std::optional<std::vector<std::uint8_t>> as_png(std::span<const std::uint8_t> bytes) {
  base::Result<picture::Image> decoded = picture::decode(bytes);
  if (!decoded) return std::nullopt;
  base::Result<std::vector<std::uint8_t>> png = picture::encode_png(*decoded);
  if (!png) return std::nullopt;
  return std::move(*png);
}

// Takes what follows the last dot, in lower case, so "image1.JPEG" gives "jpeg". A name without a
// dot gives an empty string, which matches no known format in write_picture and so leads to the
// PNG conversion.
std::string extension_of(std::string_view media) {
  const std::size_t dot = media.rfind('.');
  std::string ext(dot == std::string_view::npos ? std::string_view() : media.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// A field's instruction as it stands in its group.
std::string field_open(std::string_view instruction) {
  // Leaves two groups open, the field and its result, so whoever calls this owes the output "}}"
  // once the result is written.
  return "{\\field{\\*\\fldinst {" + escape_text(instruction) + "}}{\\fldrslt ";
}

}  // namespace

// ---- Sections ----

void Writer::write_section(const doc::SectionProps& section) {
  // The section's words have to come before its headers and its first paragraph, as RTF applies
  // them to the text that follows. For a later section this runs straight after the "\sect" that
  // ended the one before.
  out_ += section_words(section);
  out_ += '\n';
  write_headers(section);
}

// Each header or footer is a group of its own that holds a whole story. A slot without an id, or
// whose id has no part, writes nothing.
void Writer::write_headers(const doc::SectionProps& section) {
  const bool even_odd = doc_.settings.evenOddHeaders;
  for (const bool header : {true, false}) {
    const doc::HeaderSet& set = header ? section.headers : section.footers;
    for (const doc::HeaderKind kind : doc::kHeaderKinds) {
      const std::optional<std::uint32_t>& id = doc::header_slot(set, kind);
      if (!id) continue;
      const auto part = doc_.parts.find(*id);
      if (part == doc_.parts.end()) continue;
      // "f" is the first page and "l" the left, even pages. The remaining kind serves the right
      // pages only when even and odd differ ("\headerr"); otherwise it serves both and has no
      // letter ("\header").
      const std::string_view which = kind == doc::HeaderKind::First  ? "f"
                                     : kind == doc::HeaderKind::Even ? "l"
                                     : even_odd                      ? "r"
                                                                     : "";
      out_ += fmt::format("{{\\{}{} ", header ? "header" : "footer", which);
      // A depth above zero tells write_blocks that it is outside the body, so a section mark on a
      // header's paragraph cannot move section_ on.
      ++story_depth_;
      write_story(part->second.blocks, "");
      --story_depth_;
      out_ += "}\n";
    }
  }
}

// ---- Stories and blocks ----

void Writer::write_story(const doc::Blocks& blocks, std::string_view last) {
  // A story has its own count of open fields, starting at zero. A field end inside a note
  // therefore cannot close a field of the text around the note, whose groups lie outside the
  // note's group.
  const std::size_t fields = std::exchange(open_fields_, 0);
  write_blocks(blocks, false, last, 0);
  // Fields still open at the end of the story are closed here, two groups for each, so that the
  // braces balance before the caller closes the story's own group.
  for (; open_fields_ > 0; --open_fields_) out_ += "}}";
  open_fields_ = fields;
}

// The last block ends with the words in "last" and the paragraphs before it with "\par": two
// paragraphs in a cell end with "\par" and then "\cell". An empty "last" leaves the final
// paragraph to be ended by the group around the story. The depth counts the tables flattened on
// the way here.
void Writer::write_blocks(const doc::Blocks& blocks, bool in_cell, std::string_view last, std::size_t depth) {
  // An empty list still writes one paragraph, because the terminator has to appear: a cell without
  // blocks needs its "\cell" or the row would come up one cell short.
  if (blocks.empty()) {
    out_ += in_cell ? "\\pard\\plain\\intbl " : "\\pard\\plain ";
    out_ += last;
    out_ += '\n';
    return;
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::string_view terminator = i + 1 == blocks.size() ? last : std::string_view("\\par");
    if (const doc::Paragraph* p = blocks[i]->para()) {
      // Only a paragraph of the body itself ends a section, not one in a header, note, comment,
      // cell or flattened table, and only while another section is left to begin. The section at
      // section_ is the one being written, so the index is advanced before its props are read.
      const bool ends_section = p->section && story_depth_ == 0 && !in_cell && depth == 0 &&
                                section_ + 1 < sections_.size();
      write_paragraph(*p, in_cell, ends_section ? std::string_view("\\sect") : terminator);
      if (ends_section) write_section(sections_[++section_].props);
      continue;
    }
    // A block that is not a paragraph has to be a table, as the pointer is used without a test.
    const doc::Table& table = *blocks[i]->table();
    if (in_cell || depth > 0) {
      // Rows are not nested: a table inside a cell gives up its grid and its cells' blocks are
      // joined in reading order. The terminator is passed on, so the last inner paragraph still
      // ends the outer cell when the table was its last block.
      flattened_tables_ = true;
      doc::Blocks flat;
      for (const doc::Row& row : table.rows) {
        for (const doc::Cell& cell : row.cells) flat.insert(flat.end(), cell.blocks.begin(), cell.blocks.end());
      }
      write_blocks(flat, in_cell, terminator, depth + 1);
    } else {
      write_table(table);
    }
  }
}

// ---- Paragraphs ----

void Writer::write_paragraph(const doc::Paragraph& p, bool in_cell, std::string_view terminator) {
  // A note's paragraphs are written inside this one's.
  std::string outer_words = std::move(para_words_);
  // Remembers how many fields were already open when the paragraph began. write_object compares
  // against it to tell a field of an earlier paragraph from one begun here.
  const std::size_t outer_fields = std::exchange(para_fields_, open_fields_);
  doc::CharProps outer_chr = std::move(style_chr_);
  // The style's formatting stands on the paragraph and its text too, as readers that take them
  // from there alone need (its tab stops and list stay the style's).
  doc::ParaProps props;
  // The chain is applied on top of empty properties. Without this reset the moved-from value could
  // let formatting of the outer paragraph into this one.
  style_chr_ = {};
  doc_.styles.apply_para_chain(p.props.style ? std::string_view(*p.props.style) : "Normal", props, style_chr_);
  style_chr_.style = {};
  // Drops the style's tab stops before the overlay, so the stops written are those the paragraph
  // sets itself.
  props.tabs.reset();
  props.overlay(p.props);
  props.numChange = p.props.numChange;
  props.fmtChange = p.props.fmtChange;
  std::string words = in_cell ? "\\pard\\plain\\intbl" : "\\pard\\plain";
  props.numbering.reset();
  words += para_words(props);
  // The list the paragraph or its style puts it in, and the label it shows there; "\ls0" where
  // the paragraph leaves its style's list. A level without a label (its number still counts)
  // is left to the style sheet when the style gives it: other readers take a paragraph with
  // "\ls" for a list item.
  const std::optional<doc::NumRef> list = doc_.styles.resolve_para(p.props).numbering;
  const bool listed = list && list->num != 0 && doc_.numbering.num(list->num, counters_);
  const auto label = listed ? doc_.numbering.level_label(counters_, list->num, list->level) : std::nullopt;
  // A paragraph that names its list directly gets "\ls" even without a label. One that has the
  // list only from its style gets it just when there is a label to show.
  if (listed && (label || (p.props.numbering && p.props.numbering->num != 0))) {
    words += fmt::format("\\ls{}\\ilvl{}", list->num, std::min<int>(list->level, 8));
  } else if (!listed && p.props.numbering) {
    // Resolves the style alone, without the paragraph's own properties, to see whether there is a
    // list to leave. If the style has none, "\ls0" would say nothing and is not written.
    doc::ParaProps styled;
    styled.style = p.props.style;
    const std::optional<doc::NumRef> style_list = doc_.styles.resolve_para(styled).numbering;
    if (style_list && style_list->num != 0) words += "\\ls0";
  }
  out_ += words;
  // Kept without the label, so that write_object can repeat the paragraph's words after a field's
  // end without showing the label a second time.
  para_words_ = std::move(words);
  if (label) {
    const std::string_view suffix = label->second.suffix == doc::LevelSuffix::Tab     ? "\\tab"
                                    : label->second.suffix == doc::LevelSuffix::Space ? " "
                                                                                      : "";
    doc::CharProps label_props = label->second.chr;
    // The label's formatting is written directly after "\plain", with no reference to a character
    // style.
    label_props.style = {};
    out_ += "{\\listtext\\pard\\plain" + char_words(label_props) + " " + escape_text(label->first);
    out_ += suffix;
    out_ += '}';
  } else {
    // Ends the control words; after the list text's group a space would be text.
    out_ += ' ';
  }
  write_runs(p);
  // A link stays open from run to run, so the last one has to be closed before the terminator;
  // otherwise its group would run on into the next paragraph.
  close_link();
  // The paragraph mark has formatting of its own. "\plain" first clears the character state, and
  // the words after it then apply to the terminator. Style and link are taken off, as the mark is
  // no link text.
  doc::CharProps mark = p.mark;
  mark.style = {};
  mark.link = {};
  const std::string mark_words = text_words(mark);
  if (!mark_words.empty()) out_ += "\\plain" + mark_words + ' ';
  out_ += terminator;
  out_ += '\n';
  para_words_ = std::move(outer_words);
  para_fields_ = outer_fields;
  style_chr_ = std::move(outer_chr);
}

// Closes the result group and the field group that write_text opened. With no link open it does
// nothing, so it can be called before any output that must stand outside a link.
void Writer::close_link() {
  if (!open_link_) return;
  out_ += "}}";
  open_link_.reset();
}

void Writer::write_text(std::string_view text, const doc::CharProps& props) {
  const std::optional<std::string> link = props.link ? std::optional<std::string>(*props.link) : std::nullopt;
  // Neighbouring runs with the same target share one field, so a link that is partly bold stays
  // one link. A change of target, or text without one, closes the open field first.
  if (link != open_link_) {
    close_link();
    if (link) {
      std::string target;
      // A quotation mark would end the quoted target early, so it goes in as "%22".
      for (const char c : *link) target += c == '"' ? std::string("%22") : std::string(1, c);
      // A target such as "#intro" is a place in this document: it loses the "#" and becomes the
      // argument of the "\l" switch, giving HYPERLINK \l "intro".
      if (target.starts_with('#')) {
        out_ += "{\\field{\\*\\fldinst {HYPERLINK \\\\l \"" + escape_text(target.substr(1)) + "\"}}{\\fldrslt ";
      } else {
        out_ += "{\\field{\\*\\fldinst {HYPERLINK \"" + escape_text(target) + "\"}}{\\fldrslt ";
      }
      open_link_ = link;
    }
  }
  doc::CharProps shown = props;
  shown.link = {};
  const std::string words = text_words(shown);
  if (words.empty()) {
    out_ += escape_text(text);
  } else {
    // The group confines the formatting to this text, so the next run starts again from the
    // paragraph's state and nothing has to be switched off.
    out_ += '{' + words + ' ' + escape_text(text) + '}';
  }
}

// Run lengths count bytes of the paragraph's text, and the placeholders found in it pair up in
// order with p.objects. For "ab", a placeholder and "c" in one run, this writes "ab", then
// objects[0], then "c", all with that run's properties.
void Writer::write_runs(const doc::Paragraph& p) {
  std::size_t at = 0;
  std::size_t object = 0;
  for (const doc::Run& run : p.runs) {
    // A run that claims more text than there is gets cut at the end of the text.
    const std::size_t end = std::min<std::size_t>(at + run.len, p.text.size());
    std::size_t from = at;
    while (from < end) {
      const std::size_t mark = p.text.find(doc::kObjectPlaceholder, from);
      const std::size_t stop = mark == std::string::npos || mark >= end ? end : mark;
      if (stop > from) write_text(std::string_view(p.text).substr(from, stop - from), run.props);
      if (stop == end) break;
      if (object < p.objects.size()) write_object(p.objects[object], run.props);
      // Counts the placeholder even when there is no object for it, so that the index keeps step
      // with the placeholders across runs.
      ++object;
      from = stop + doc::kObjectPlaceholder.size();
    }
    at = end;
  }
}

// ---- Objects ----

void Writer::write_object(const doc::InlineObject& object, const doc::CharProps& props) {
  using IO = doc::InlineObject;
  doc::CharProps shown = props;
  shown.link = {};
  // Equations and opaque objects go out as plain text and keep the run's link, so they may stand
  // inside an open hyperlink.
  if (const auto* text = object.get_if<IO::Equation>()) return write_text(text->linear, props);
  if (const auto* opaque = object.get_if<IO::Opaque>()) return write_text(opaque->text, props);
  // These write nothing, yet their placeholder has been counted, so the objects after them still
  // match.
  if (object.is<IO::Shape>() || object.is<IO::Group>() || object.is<IO::Graphic>()) return;
  if (const auto* image = object.get_if<IO::Image>()) {
    // A picture inside a hyperlink stays in its result.
    if (props.link != (open_link_ ? doc::InternedText(*open_link_) : doc::InternedText())) close_link();
    const std::string words = text_words(shown);
    out_ += '{' + words + (words.empty() ? "" : " ");
    write_picture(*image);
    out_ += '}';
    return;
  }
  // What follows opens or closes groups of its own. With a link left open, the "}}" of a field's
  // end would close the link's groups instead of the field's.
  close_link();
  if (const auto* field = object.get_if<IO::Field>()) {
    out_ += field_open(field->instr);
    const std::string words = text_words(shown);
    // Three groups end here: the formatted text, the result and the field.
    out_ += '{' + words + (words.empty() ? "" : " ") + escape_text(field->result) + "}}}";
  } else if (const auto* start = object.get_if<IO::FieldStart>()) {
    out_ += field_open(start->instr);
    // The result is whatever is written until the matching FieldEnd, which may come paragraphs
    // later. Until then the count stands for two open groups per field.
    ++open_fields_;
  } else if (object.is<IO::FieldEnd>()) {
    // An end without a start in this story is ignored, since its "}}" would close groups that
    // belong to something else.
    if (open_fields_ > 0) {
      out_ += "}}";
      --open_fields_;
      // A field begun in an earlier paragraph took this one's properties with its group.
      if (open_fields_ < para_fields_) {
        out_ += para_words_ + ' ';
        para_fields_ = open_fields_;
      }
    }
  } else if (const auto* ref = object.get_if<IO::NoteRef>()) {
    write_note(*ref, shown);
  } else if (const auto* b = object.get_if<IO::BookmarkStart>()) {
    out_ += "{\\*\\bkmkstart " + escape_text(b->name) + "}";
  } else if (const auto* b = object.get_if<IO::BookmarkEnd>()) {
    out_ += "{\\*\\bkmkend " + escape_text(b->name) + "}";
  } else if (const auto* c = object.get_if<IO::CommentStart>()) {
    if (doc_.comments.contains(c->id)) out_ += fmt::format("{{\\*\\atrfstart {}}}", c->id);
  } else if (const auto* c = object.get_if<IO::CommentEnd>()) {
    // A reply written with the comment it answers has its place there.
    const bool written = std::find(written_comments_.begin(), written_comments_.end(), c->id) != written_comments_.end();
    if (doc_.comments.contains(c->id) && !written) {
      out_ += fmt::format("{{\\*\\atrfend {}}}", c->id);
      write_comment(c->id);
    }
  }
}

void Writer::write_note(const doc::InlineObject::NoteRef& ref, const doc::CharProps& props) {
  const std::string words = text_words(props);
  const std::string mark = ref.custom.empty() ? std::string("\\chftn") : " " + escape_text(ref.custom);
  // Inside the note's own text a reference to the same note is just its mark. Writing the note
  // again here would never end.
  if (ref.id == note_) {
    out_ += "{" + words + mark + "}";
    return;
  }
  const auto part = doc_.parts.find(ref.id);
  // The depth limit ends chains of notes that refer to one another, which the test on note_ alone
  // does not catch, as it knows only the innermost note.
  if (part == doc_.parts.end() || story_depth_ > 8) return;
  out_ += "{" + words + mark + "}{\\footnote";
  if (ref.kind == doc::NoteKind::Endnote) out_ += "\\ftnalt";
  out_ += ' ';
  // The note being written is put back afterwards, so a note inside a note leaves the outer one's
  // own mark recognisable.
  const std::uint32_t outer = std::exchange(note_, ref.id);
  ++story_depth_;
  write_story(part->second.blocks, "");
  --story_depth_;
  note_ = outer;
  out_ += "}";
}

// Writes a comment once, followed by its replies, theirs in turn, and so on. The id must exist in
// doc_.comments, as the lookup with at() throws otherwise.
void Writer::write_comment(std::uint32_t id) {
  if (std::find(written_comments_.begin(), written_comments_.end(), id) != written_comments_.end()) return;
  // Recorded before the text and the replies are written, so that comments naming each other as
  // parent, or a comment reached again from its own text, end the recursion.
  written_comments_.push_back(id);
  const doc::Comment& c = doc_.comments.at(id);
  const auto part = doc_.parts.find(c.part);
  out_ += "{\\*\\atnid " + escape_text(c.initials) + "}{\\*\\atnauthor " + escape_text(c.author) + "}\\chatn ";
  out_ += fmt::format("{{\\*\\annotation{{\\*\\atnref {}}}", id);
  // A zero from dttm_from_date leaves the date out.
  if (const std::int32_t date = dttm_from_date(c.date)) out_ += fmt::format("{{\\*\\atndate {}}}", date);
  if (c.parent) out_ += fmt::format("{{\\*\\atnparent {}}}", *c.parent);
  if (part != doc_.parts.end() && story_depth_ <= 8) {
    ++story_depth_;
    write_story(part->second.blocks, "");
    --story_depth_;
  }
  out_ += "}";
  // Replies stand where the comment they answer does.
  for (const auto& [reply, comment] : doc_.comments) {
    if (comment.parent == id && reply != id) write_comment(reply);
  }
}

// Picks the picture word from the format found and writes the data as hex. A picture without media
// data, or one that cannot be turned into PNG, writes nothing.
void Writer::write_picture(const doc::InlineObject::Image& image) {
  const auto media = doc_.media.find(image.media);
  if (media == doc_.media.end() || !media->second) return;
  const std::span<const std::uint8_t> original(*media->second);
  // The bytes say what they are, also under a name that does not (a metafile as ".bin").
  std::string format = extension_of(image.media);
  if (const auto sniffed = picture::sniff_format(original)) {
    format = picture::format_name(*sniffed);
  } else if (const metafile::MetafileKind kind = metafile::detect_metafile(original); kind != metafile::MetafileKind::None) {
    format = kind == metafile::MetafileKind::Emf ? "emf" : "wmf";
  }
  std::span<const std::uint8_t> data;
  std::optional<std::vector<std::uint8_t>> converted;
  std::string_view blip;
  const bool drawing = format == "wmf" || format == "emf";
  if (format == "png") {
    data = original;
    blip = "\\pngblip";
  } else if (format == "jpeg" || format == "jpg") {
    data = original;
    blip = "\\jpegblip";
  } else if (format == "emf") {
    data = original;
    blip = "\\emfblip";
  } else if (format == "wmf") {
    // A Windows metafile as RTF holds it: the records without the placeable header.
    data = original;
    // The length is tested first, so that neither the four byte reads nor the cut can run past the
    // end of a short file.
    if (data.size() >= 22 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A) {
      data = data.subspan(22);
    }
    blip = "\\wmetafile8";
  } else {
    converted = as_png(original);
    if (!converted) return;
    data = *converted;
    blip = "\\pngblip";
  }
  // A bitmap's size in pixels; a metafile's in hundredths of a millimetre.
  std::uint32_t pw = 1;
  std::uint32_t ph = 1;
  if (drawing) {
    // The picture's size is in points: a width of 72 gives 2540, which is one inch. The lower
    // bound of 1 keeps a tiny picture from having a size of zero.
    pw = static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::llround(image.w * 2540.0 / 72.0), 1, INT32_MAX));
    ph = static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::llround(image.h * 2540.0 / 72.0), 1, INT32_MAX));
  } else if (const auto sniffed = picture::sniff_format(data)) {
    if (const auto size = picture::pixel_size(*sniffed, data)) {
      pw = size->width;
      ph = size->height;
    }
  }
  out_ += fmt::format("{{\\pict{}\\picw{}\\pich{}\\picwgoal{}\\pichgoal{}\n", blip, pw, ph, twips(image.w), twips(image.h));
  out_ += hex_digits(data);
  out_ += '}';
}

// ---- Tables ----

void Writer::write_table(const doc::Table& table) {
  close_link();
  // The grid may be missing or shorter than the rows need, so the widest row counts too, with the
  // columns it skips and the spans of its cells. At least one column keeps the division below
  // valid.
  std::size_t columns = std::max<std::size_t>(1, table.grid.size());
  for (const doc::Row& row : table.rows) {
    std::size_t sum = row.props.gridBefore.value_or(0);
    for (const doc::Cell& cell : row.cells) sum += cell.props.effective_span();
    columns = std::max(columns, sum);
  }
  // Widths are in twips. Without a usable grid the columns share 9360 equally, so three get 3120
  // each. The grid is used only as a whole, when it has a positive, finite width for every column.
  std::vector<double> widths(columns, 9360.0 / static_cast<double>(columns));
  if (table.grid.size() == columns &&
      std::all_of(table.grid.begin(), table.grid.end(), [](float v) { return std::isfinite(v) && v > 0; })) {
    for (std::size_t i = 0; i < columns; ++i) widths[i] = static_cast<double>(table.grid[i]) * 20.0;
  }
  std::optional<doc::Borders> outer = table.props.borders;
  if (!outer && table.props.style) {
    if (const auto resolved = doc_.styles.resolve_table_style(*table.props.style)) outer = resolved->parts.borders;
  }
  const std::int64_t left = twips(table.props.indent.value_or(0));
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const doc::Row& row = table.rows[r];
    out_ += fmt::format("\\trowd\\trgaph108\\trleft{}", left);
    if (row.props.header) out_ += "\\trhdr";
    if (row.props.cantSplit) out_ += "\\trkeep";
    if (row.props.height) {
      const std::int64_t h = twips(*row.props.height);
      // RTF takes a negative row height as exact and a positive one as a minimum: 20 points give
      // -400 or 400.
      out_ += fmt::format("\\trrh{}", row.props.heightRule == doc::HeightRule::Exact ? -h : h);
    }
    if (table.props.align == doc::Align::Center) out_ += "\\trqc";
    if (table.props.align == doc::Align::Right) out_ += "\\trqr";
    std::size_t g = row.props.gridBefore.value_or(0);
    // "\cellx" holds a cell's right edge, not its width. With no indent, columns of 100 and 50
    // points give 2000 and 3000. The sum stays a double and is rounded only on output, so rounding
    // does not build up along the row.
    double edge = static_cast<double>(left);
    for (std::size_t c = 0; c < std::min(g, columns); ++c) edge += widths[c];
    for (std::size_t k = 0; k < row.cells.size(); ++k) {
      const doc::Cell& cell = row.cells[k];
      const std::size_t end = std::min(columns, g + cell.props.effective_span());
      for (std::size_t c = g; c < end; ++c) edge += widths[c];
      g = std::max(g, end);
      if (cell.props.vmerge == doc::VMerge::Continue) out_ += "\\clvmrg";
      if (cell.props.vmerge == doc::VMerge::Restart) out_ += "\\clvmgf";
      if (cell.props.valign == doc::VAlign::Center) out_ += "\\clvertalc";
      if (cell.props.valign == doc::VAlign::Bottom) out_ += "\\clvertalb";
      // Each side: the cell's own border, else the table's (its style's) outer or inside one.
      const auto side = [&](std::optional<doc::Border> doc::Borders::*own, std::optional<doc::Border> doc::Borders::*edge_side,
                            std::optional<doc::Border> doc::Borders::*inside, bool at_edge, std::string_view word) {
        // A border the cell sets itself wins even when it is invisible, which is how a cell hides
        // a line of the table. Sides the cell leaves unset fall back to the table's.
        std::optional<doc::Border> b;
        if (cell.props.borders) b = (*cell.props.borders).*own;
        if (!b && outer) b = at_edge ? (*outer).*edge_side : (*outer).*inside;
        if (b && b->is_visible()) out_ += std::string(word) + border_words(*b);
      };
      side(&doc::Borders::top, &doc::Borders::top, &doc::Borders::between, r == 0, "\\clbrdrt");
      side(&doc::Borders::left, &doc::Borders::left, &doc::Borders::inside_v, k == 0, "\\clbrdrl");
      side(&doc::Borders::bottom, &doc::Borders::bottom, &doc::Borders::between, r + 1 == table.rows.size(), "\\clbrdrb");
      side(&doc::Borders::right, &doc::Borders::right, &doc::Borders::inside_v, k + 1 == row.cells.size(), "\\clbrdrr");
      if (cell.props.shading) out_ += fmt::format("\\clcbpat{}", colour_index(*cell.props.shading));
      if (cell.props.width && *cell.props.width > 0) out_ += fmt::format("\\clftsWidth3\\clwWidth{}", twips(*cell.props.width));
      // Ends this cell's definition, so the cell's merge, border, shading and width words all have
      // to come before it.
      out_ += fmt::format("\\cellx{}", static_cast<std::int64_t>(std::round(edge)));
    }
    out_ += '\n';
    for (const doc::Cell& cell : row.cells) {
      // A cell that continues a vertical merge still needs its "\cell", as the row must have as
      // many as it has "\cellx". Its blocks are not written.
      if (cell.props.vmerge == doc::VMerge::Continue) {
        out_ += "\\pard\\plain\\intbl \\cell\n";
      } else {
        write_blocks(cell.blocks, true, "\\cell", 0);
      }
    }
    out_ += "\\row\n";
  }
}

}  // namespace rtf::write
