// Writing a package: content.xml around the body with its automatic styles, styles.xml,
// meta.xml, the manifest and the archive.
#include <algorithm>
#include <charconv>

#include "base/utf8.h"
#include "base/white_space.h"
#include "container/zip.h"
#include "doc/document.h"
#include "formats/odt.h"

namespace formats::odt {
namespace {

// The text has to stay equal to the media type that manifest_xml gives for the root entry "/". It
// becomes the whole mimetype entry, with no newline after it.
constexpr std::string_view kMediaType = "application/vnd.oasis.opendocument.text";
constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
// Goes inside the root tag of content.xml, styles.xml and meta.xml. The pieces join into one
// literal, so each one but the last ends in a space to keep the attributes apart. The manifest
// declares its own namespace instead.
constexpr std::string_view kNamespaces =
    R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
    R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
    R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
    R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
    R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
    R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" )"
    R"(xmlns:xlink="http://www.w3.org/1999/xlink" )"
    R"(xmlns:dc="http://purl.org/dc/elements/1.1/" )"
    R"(xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" )"
    R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" )"
    R"(office:version="1.3")";

// Built-in labels for list levels whose template gives none that can be used. Levels cycle through
// the three entries, so level 4 looks like level 1 again.
constexpr std::string_view kBullets[3] = {"\u2022", "\u25E6", "\u25AA"};
constexpr std::string_view kNumberFormats[3] = {"1", "a", "i"};

// The first page layout's master page is the default one every page starts with.
std::string master_name(std::size_t n) { return n == 0 ? "Standard" : "MP" + std::to_string(n + 1); }

// A number level's labels as ODF states them: the text before the numbers and after them, how
// many levels' numbers show (joined by full stops), the number format and the first number. A
// template with other text between the numbers keeps its numbers.
std::string number_attributes(const model::ModelListLevel& labels, std::size_t level) {
  // A template marks a number with a percent sign and a digit from 1 to 9. For "(%1.%2)" at level
  // 2 the prefix is "(", the suffix is ")" and two levels show.
  const std::string& text = labels.text;
  std::size_t first = text.find('%');
  std::size_t last = std::string::npos;
  std::size_t shown = 0;
  // The bound i + 1 < size keeps a percent sign at the very end of the text from reading past it.
  // The search resumes two characters on, behind the digit. In "%1.%2." the marks are at 0 and 3,
  // so last ends at 5 and shown at 2, which leaves "." as the suffix.
  for (std::size_t i = first; i != std::string::npos && i + 1 < text.size(); i = text.find('%', i + 2)) {
    if (text[i + 1] < '1' || text[i + 1] > '9') continue;
    last = i + 2;
    ++shown;
  }
  std::string prefix;
  std::string suffix;
  if (first == std::string::npos || last == std::string::npos) {
    suffix = text;  // no number shows: all of it is the label's text
  } else {
    prefix = text.substr(0, first);
    suffix = text.substr(last);
  }
  // Formats without a case of their own are written as plain decimal numbers.
  std::string_view format = "1";
  switch (labels.format) {
    case doc::NumFormat::LowerLetter: format = "a"; break;
    case doc::NumFormat::UpperLetter: format = "A"; break;
    case doc::NumFormat::LowerRoman: format = "i"; break;
    case doc::NumFormat::UpperRoman: format = "I"; break;
    default: break;
  }
  std::string out;
  if (!prefix.empty()) out += R"( style:num-prefix=")" + escape_xml(prefix) + R"(")";
  out += R"( style:num-suffix=")" + escape_xml(suffix) + R"(" style:num-format=")" + std::string(format) + R"(")";
  // At least one level shows even when the text held no number, and never more than the level has
  // above and including itself. The level must be 1 or more, since clamp needs its lower bound not
  // to exceed the upper.
  shown = std::clamp<std::size_t>(shown, 1, level);
  // One level shown and a start at 1 are what ODF assumes when the attributes are absent, so they
  // are written only for other values.
  if (shown > 1) out += R"( text:display-levels=")" + std::to_string(shown) + R"(")";
  if (labels.start != 1) out += R"( text:start-value=")" + std::to_string(labels.start) + R"(")";
  return out;
}

// Turns the styles gathered in the writer into the block that content.xml carries ahead of its
// body. It only reads the writer, so a style added after this call would be missing from the file.
// List, table and cell styles are named by their position counted from 1 (L1, Table1, Cell1), so
// reordering those vectors changes which style a name means.
std::string automatic_styles(const OdtWriter& writer) {
  std::string out = "<office:automatic-styles>";
  for (const auto& style : writer.text_styles) {
    // The properties go straight into the open tag, so they must be finished attribute text that
    // starts with a space and has its values escaped already. The same holds for the paragraph
    // properties below.
    out += R"(<style:style style:name=")" + style.name + R"(" style:family="text"><style:text-properties)" +
           style.properties + "/></style:style>";
  }
  for (const auto& style : writer.paragraph_styles) {
    out += R"(<style:style style:name=")" + style.name + R"(" style:family="paragraph" style:parent-style-name=")" +
           style.parent + '"';
    // In ODF a master page name on a paragraph style also starts a new page, so the attribute is
    // written only where one was set.
    if (!style.master_page.empty()) out += R"( style:master-page-name=")" + style.master_page + '"';
    out += R"(><style:paragraph-properties)" + style.properties + "/></style:style>";
  }
  for (std::size_t n = 0; n < writer.list_styles.size(); ++n) {
    out += R"(<text:list-style style:name="L)" + std::to_string(n + 1) + R"(">)";
    // Nine levels are written for each list style, whether or not the list has labels for them; a
    // level without labels gets a tab after its label and a built-in bullet or number.
    for (std::size_t g = 1; g <= 9; ++g) {
      const OdtWriter::ListStyle& style = writer.list_styles[n];
      const std::optional<model::ModelListLevel>& labels = style.labels[g - 1];
      const doc::LevelSuffix suffix = labels ? labels->suffix : doc::LevelSuffix::Tab;
      const std::string_view follow = suffix == doc::LevelSuffix::Space     ? "space"
                                      : suffix == doc::LevelSuffix::Nothing ? "nothing"
                                                                            : "listtab";
      // Each level moves the text in by 36pt, and the label hangs 18pt to its left. At level 2 the
      // text and the tab stop are at 72pt and the label starts at 54pt.
      const std::string indent = format_pt(static_cast<float>(g) * 36);
      const std::string level_properties =
          R"(<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">)"
          R"(<style:list-level-label-alignment text:label-followed-by=")" + std::string(follow) +
          R"(" text:list-tab-stop-position=")" + indent + R"(" fo:text-indent="-18pt" fo:margin-left=")" + indent +
          R"("/></style:list-level-properties>)";
      const std::string level = std::to_string(g);
      // The kind of the level picks bullet or number, and the labels only refine it. A template's
      // bullet is used only if its format is Bullet and its text isn't empty, and then only the
      // first character, because the attribute holds a single one.
      if (style.kinds[g - 1] == model::ModelListKind::bullet) {
        const std::string bullet = labels && labels->format == doc::NumFormat::Bullet && !labels->text.empty()
                                       ? escape_xml(base::utf8::take_chars(labels->text, 1))
                                       : std::string(kBullets[(g - 1) % 3]);
        out += R"(<text:list-level-style-bullet text:level=")" + level + R"(" text:bullet-char=")" + bullet + R"(">)" +
               level_properties + "</text:list-level-style-bullet>";
      } else {
        // The comparison relies on the order of the enum: formats before Bullet are handled as
        // numbers by number_attributes. With no labels, or with a format from Bullet onwards, the
        // level falls back to the cycle 1, a, i followed by a full stop, so level 5 is lettered.
        const std::string number = labels && labels->format < doc::NumFormat::Bullet
                                       ? number_attributes(*labels, g)
                                       : R"( style:num-suffix="." style:num-format=")" +
                                             std::string(kNumberFormats[(g - 1) % 3]) + R"(")";
        out += R"(<text:list-level-style-number text:level=")" + level + R"(")" + number + ">" + level_properties +
               "</text:list-level-style-number>";
      }
    }
    out += "</text:list-style>";
  }
  for (std::size_t n = 0; n < writer.tables.size(); ++n) {
    // Column styles extend the table's name, so the second column of the first table is Table1.C2.
    const std::string name = "Table" + std::to_string(n + 1);
    const OdtWriter::TableStyle& table = writer.tables[n];
    // The table's width is the sum of its columns, so columns of 100, 150 and 50 points give
    // 300pt.
    float width = 0;
    for (const float w : table.widths) width += w;
    // A table aligned to the margins is stretched to them, its columns in proportion: only
    // one whose columns are shares of the text's width is.
    out += R"(<style:style style:name=")" + name + R"(" style:family="table")";
    if (!table.master_page.empty()) out += R"( style:master-page-name=")" + table.master_page + '"';
    out += R"(><style:table-properties style:width=")" + format_pt(width) + R"(" table:align=")" +
           (table.fills_text ? "margins" : "left") + R"("/></style:style>)";
    for (std::size_t m = 0; m < table.widths.size(); ++m) {
      out += R"(<style:style style:name=")" + name + ".C" + std::to_string(m + 1) +
             R"(" style:family="table-column"><style:table-column-properties style:column-width=")" +
             format_pt(table.widths[m]) + R"("/></style:style>)";
    }
  }
  // Cell styles share one padding and border and differ only in their background, which is left
  // out when the entry holds no colour.
  for (std::size_t n = 0; n < writer.cell_styles.size(); ++n) {
    out += R"(<style:style style:name="Cell)" + std::to_string(n + 1) +
           R"(" style:family="table-cell"><style:table-cell-properties fo:padding="4pt" fo:border="0.5pt solid #000000")";
    if (writer.cell_styles[n]) out += R"( fo:background-color=")" + fo_color(*writer.cell_styles[n]) + R"(")";
    out += "/></style:style>";
  }
  out += "</office:automatic-styles>";
  return out;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// Makes text fit for element content and for attribute values in either kind of quotes. Besides
// escaping the five special characters it drops control characters, since XML 1.0 forbids most of
// those below U+0020 even as references. Other bytes pass through unchanged, so UTF-8 input stays
// UTF-8.
std::string escape_xml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // In these cases continue moves on to the next byte of the outer loop; only the default case
    // reaches the control character checks below. Tab and newline are let through here, while a
    // carriage return is dropped, so CR LF becomes a single newline.
    switch (c) {
      case '"': out += "&quot;"; continue;
      case '&': out += "&amp;"; continue;
      case '\'': out += "&apos;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '\t':
      case '\n': out.push_back(static_cast<char>(c)); continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) continue;
    // U+0080 to U+009F, the C1 controls.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // Skips the second byte too, as a lone one would leave broken UTF-8. The no-break space, C2
      // A0, lies just past the range and is kept.
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// Writes two lower-case hex digits a channel, high half first: 255, 128, 0 gives #ff8000.
std::string fo_color(const doc::Rgb& rgb) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "#";
  for (const std::uint8_t byte : {rgb.r, rgb.g, rgb.b}) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 15]);
  }
  return out;
}

// Formats a length with at most two decimals: 36 gives 36pt and 12.5 gives 12.5pt. to_chars
// ignores the locale, so the decimal mark is a full stop everywhere, as XML lengths need. The
// buffer has room for the largest float in fixed notation.
std::string format_pt(float points) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, points, std::chars_format::fixed, 2);
  std::string out(buffer, ec == std::errc() ? end : buffer);
  // Zeros are stripped only behind a decimal point; without that check a whole number's own zeros
  // would be at risk. "36.00" becomes "36." and then "36".
  if (out.find('.') != std::string::npos) {
    while (out.ends_with('0')) out.pop_back();
    if (out.ends_with('.')) out.pop_back();
  }
  // A tiny negative such as -0.001 rounds to "-0.00" and is stripped to "-0".
  if (out == "-0") out = "0";
  return out + "pt";
}

// Gives the spacing a paragraph gets from its named style alone. The numbers repeat the margins
// that styles_xml writes for Heading and Preformatted_20_Text, so change both places together. The
// prefix test also covers the numbered headings, which inherit from Heading. Styles not named here
// keep the document's default, and line spacing is never altered.
model::ModelSpacing named_style_spacing(const OdtWriter& writer, std::string_view style) {
  model::ModelSpacing spacing = writer.default_spacing;
  if (style.starts_with("Heading")) {
    spacing.before = 12;
    spacing.after = 4;
  } else if (style == "Preformatted_20_Text") {
    spacing.before = 0;
    spacing.after = 0;
  }
  return spacing;
}

// Returns the master page for a layout, adding the layout if no equal one is listed, so sections
// with the same page share one. The name depends on the position in the list: the third distinct
// layout is MP3. Calls must come before styles_xml, which writes out the list as it then stands.
std::string master_page_name(OdtWriter& writer, const model::ModelPage& page) {
  std::size_t n = 0;
  while (n < writer.pages.size() && writer.pages[n] != page) ++n;
  if (n == writer.pages.size()) writer.pages.push_back(page);
  return master_name(n);
}

// Writes the named styles and the page layouts. It needs the writer complete, since a page added
// later would have a name in the body but no master page here.
std::string styles_xml(const doc::Document& document, const OdtWriter& writer) {
  // The default style is the document's own: the font and sizes and the spacing its paragraphs
  // have by default.
  const doc::EffectiveCharFormat normal = document.styles.resolve_char(std::nullopt, nullptr, doc::CharProps{});
  std::string out;
  out.append(kDeclaration).append("\n<office:document-styles ").append(kNamespaces).append("><office:styles>");
  out += R"(<style:default-style style:family="paragraph"><style:paragraph-properties)" +
         spacing_properties(writer.default_spacing) + R"(/>)"
         R"(<style:text-properties fo:font-family="')" + escape_xml(normal.font) + R"('")" +
         size_properties(normal.size, normal.sizeCs) + R"(/></style:default-style>)";
  // Standard sets nothing itself, so paragraphs using it take everything from the default style
  // above.
  out += R"(<style:style style:name="Standard" style:family="paragraph" style:class="text"/>)";
  // The margins of 12pt and 4pt are the ones named_style_spacing reports for headings.
  out += R"(<style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard" style:class="text">)"
         R"(<style:paragraph-properties fo:margin-top="12pt" fo:margin-bottom="4pt" fo:keep-with-next="always"/>)"
         R"(<style:text-properties fo:color=")" + fo_color(kHeadingColour) + R"("/></style:style>)";
  // In a style name _20_ stands for a space, so Heading_20_1 is shown as "Heading 1". Levels 1 to
  // 6 read kHeadingSizes at 0 to 5; font size is the only formatting they add to Heading.
  for (int n = 1; n <= 6; ++n) {
    const std::string level = std::to_string(n);
    out += R"(<style:style style:name="Heading_20_)" + level + R"(" style:display-name="Heading )" + level +
           R"(" style:family="paragraph" style:parent-style-name="Heading" style:next-style-name="Standard" style:default-outline-level=")" +
           level + R"(" style:class="text"><style:text-properties fo:font-size=")" + format_pt(kHeadingSizes[n - 1]) +
           R"("/></style:style>)";
  }
  out += R"(<style:style style:name="Title" style:family="paragraph" style:parent-style-name="Standard" style:class="chapter">)"
         R"(<style:text-properties fo:font-size="28pt"/></style:style>)";
  out += R"(<style:style style:name="Quotations" style:family="paragraph" style:parent-style-name="Standard" style:class="html">)"
         R"(<style:paragraph-properties fo:margin-left="36pt" fo:margin-right="36pt"/>)"
         R"(<style:text-properties fo:font-style="italic" fo:color="#404040"/></style:style>)";
  out += R"(<style:style style:name="Preformatted_20_Text" style:display-name="Preformatted Text" style:family="paragraph" )"
         R"(style:parent-style-name="Standard" style:class="html"><style:paragraph-properties fo:margin-top="0pt" fo:margin-bottom="0pt"/>)"
         R"(<style:text-properties fo:font-family="'Courier New'" style:font-family-generic="modern" style:font-pitch="fixed" fo:font-size="10pt"/></style:style>)";
  out += "</office:styles><office:automatic-styles>";
  // The layout and its master page are tied by number: pm1 belongs to Standard, pm2 to MP2. Both
  // loops must run over the same list in the same order.
  for (std::size_t n = 0; n < writer.pages.size(); ++n) {
    const model::ModelPage& page = writer.pages[n];
    out += R"(<style:page-layout style:name="pm)" + std::to_string(n + 1) +
           R"("><style:page-layout-properties fo:page-width=")" + format_pt(page.width) + R"(" fo:page-height=")" +
           format_pt(page.height) + R"(" fo:margin-top=")" + format_pt(page.margin_top) + R"(" fo:margin-bottom=")" +
           format_pt(page.margin_bottom) + R"(" fo:margin-left=")" + format_pt(page.margin_left) +
           R"(" fo:margin-right=")" + format_pt(page.margin_right) + R"(" style:print-orientation=")" +
           (page.width > page.height ? "landscape" : "portrait") + R"("/></style:page-layout>)";
  }
  out += "</office:automatic-styles><office:master-styles>";
  for (std::size_t n = 0; n < writer.pages.size(); ++n) {
    out += R"(<style:master-page style:name=")" + master_name(n) + R"(" style:page-layout-name="pm)" +
           std::to_string(n + 1) + R"("/>)";
  }
  out +=          "</office:master-styles></office:document-styles>\n";
  return out;
}

// Fields that are empty are left out altogether instead of being written as empty elements.
std::string meta_xml(const ModelDoc& model) {
  std::string out;
  out.append(kDeclaration).append("\n<office:document-meta ").append(kNamespaces);
  out += "><office:meta><meta:generator>Scrivano</meta:generator>";
  if (!model.title.empty()) out += "<dc:title>" + escape_xml(model.title) + "</dc:title>";
  if (!model.subject.empty()) out += "<dc:subject>" + escape_xml(model.subject) + "</dc:subject>";
  if (!model.description.empty()) out += "<dc:description>" + escape_xml(model.description) + "</dc:description>";
  if (!model.author.empty()) {
    const std::string author = escape_xml(model.author);
    out += "<meta:initial-creator>" + author + "</meta:initial-creator><dc:creator>" + author + "</dc:creator>";
  }
  // Splits at semicolons and commas, trims each piece and skips empty ones, so "a; b,,c" gives a,
  // b and c. The last piece has no separator after it: cut is npos, substr takes the rest and the
  // loop ends. An empty string goes round once and writes nothing.
  std::string_view keywords = model.keywords;
  for (;;) {
    const std::size_t cut = keywords.find_first_of(";,");
    const std::string_view piece = base::trim_white_space(keywords.substr(0, cut));
    if (!piece.empty()) out += "<meta:keyword>" + escape_xml(piece) + "</meta:keyword>";
    if (cut == std::string_view::npos) break;
    keywords.remove_prefix(cut + 1);
  }
  if (!model.created.empty()) {
    // The UTC mark at the end is cut off; the rest of the time is passed on as it stands.
    std::string_view created = model.created;
    while (created.ends_with('Z')) created.remove_suffix(1);
    out += "<meta:creation-date>" + escape_xml(created) + "</meta:creation-date>";
  }
  out += "</office:meta></office:document-meta>\n";
  return out;
}

// Lists the package itself, its three XML parts and the pictures. A part added to the archive in
// write_odt needs an entry here as well.
std::string manifest_xml(const OdtWriter& writer) {
  std::string out;
  out.append(kDeclaration).append("\n");
  out += R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">)" "\n";
  out += R"(<manifest:file-entry manifest:full-path="/" manifest:version="1.3" manifest:media-type="application/vnd.oasis.opendocument.text"/>)" "\n";
  for (const char* part : {"content.xml", "styles.xml", "meta.xml"})
    out += std::string(R"(<manifest:file-entry manifest:full-path=")") + part + R"(" manifest:media-type="text/xml"/>)" "\n";
  // The path comes from the same field that names the archive entry, which keeps the two in step.
  for (const auto& picture : writer.pictures) {
    out += R"(<manifest:file-entry manifest:full-path=")" + escape_xml(picture.path) + R"(" manifest:media-type=")" +
           picture.media_type + R"("/>)" "\n";
  }
  out += "</manifest:manifest>\n";
  return out;
}

// Builds the package in memory and returns its bytes, or an error if the archive can't be written.
// The body is written first although it comes later in content.xml, because writing it fills the
// writer with the styles, pages and pictures that the other parts then list.
base::Result<std::vector<std::uint8_t>> write_odt(const doc::Document& document) {
  const ModelDoc model =
      model::from_document(document, {.paragraph_style_formatting = true,
                                      .number_lists = true,
                                      .list_formats = true,
                                      .page_layouts = true,
                                      .every_section_start = true,
                                      .paragraph_spacing = true});
  OdtWriter writer;
  // The first page goes in before the body is written, so it takes position 0 and with it the name
  // Standard. A document without a page gets the default ModelPage, so the list is never empty.
  writer.pages.push_back(model.page.value_or(model::ModelPage{}));
  const doc::EffectiveParaFormat normal = document.styles.resolve_para(doc::ParaProps{});
  // Must be set before the body, as named_style_spacing starts from it; styles_xml later writes
  // the same values into the default style.
  writer.default_spacing = {normal.spaceBefore, normal.spaceAfter, normal.lineSpacing, false};
  std::string body;
  write_blocks(writer, model.blocks, 0, body);

  std::string content;
  content.reserve(body.size() + 4096);
  content.append(kDeclaration).append("\n<office:document-content ").append(kNamespaces).append(">");
  content += automatic_styles(writer);
  content += "<office:body><office:text>\n";
  content += body;
  content += "</office:text></office:body></office:document-content>\n";
  body = std::string();

  const std::vector<std::uint8_t> mimetype(kMediaType.begin(), kMediaType.end());
  const std::vector<std::uint8_t> manifest = bytes_of(manifest_xml(writer));
  const std::vector<std::uint8_t> content_bytes = bytes_of(content);
  content = std::string();
  const std::vector<std::uint8_t> styles = bytes_of(styles_xml(document, writer));
  const std::vector<std::uint8_t> meta = bytes_of(meta_xml(model));

  // ODF wants mimetype as the first entry and uncompressed, so that a reader can find the type at
  // a fixed place near the start of the file. Keep it first and keep its false. The entries refer
  // to the byte vectors without copying them, so those have to live until write_archive returns.
  std::vector<container::zip::EntryToWrite> entries{
      {"mimetype", mimetype, false},
      {"META-INF/manifest.xml", manifest, true},
      {"content.xml", content_bytes, true},
      {"styles.xml", styles, true},
      {"meta.xml", meta, true},
  };
  for (const auto& picture : writer.pictures) {
    // A picture without bytes still gets an entry, an empty one, so that each path in the manifest
    // exists in the archive.
    const std::span<const std::uint8_t> bytes =
        picture.bytes ? std::span<const std::uint8_t>(*picture.bytes) : std::span<const std::uint8_t>();
    entries.push_back({picture.path, bytes, false});
  }
  auto archive = container::zip::write_archive(entries);
  // The prefix tells the caller which format the archive error came from.
  if (!archive) return base::fail("ODT: " + archive.error().text);
  return std::move(*archive);
}

}  // namespace formats::odt
