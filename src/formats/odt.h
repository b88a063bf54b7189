// OpenDocument text packages written from the interchange model: an OpenDocument 1.3 text
// package of the model. Pure
// functions on the caller's thread; every state below lives for one call.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "container/zip.h"
#include "doc/document_fwd.h"
#include "formats/model.h"

namespace formats::odt {

using model::ModelBlock;
using model::ModelDoc;
using model::SpanStyle;

// ---- Writing ----

// The look of the named styles Heading_20_1 to Heading_20_6: their sizes in points and the
// colour of their parent "Heading".
inline constexpr float kHeadingSizes[6] = {20, 16, 14, 12, 12, 11};
inline constexpr doc::Rgb kHeadingColour{0x0F, 0x47, 0x61};

// The state of one write: the automatic styles and pictures the body needs, in the order it
// first needs them. Entry n of a list is named from n (T1, P1, L1, Table1, Cell1,
// Pictures/image1.png); lists only grow.
struct OdtWriter {
  struct TextStyle {
    std::string properties;  // attributes of the properties element, each after a blank
    std::string name;
  };
  struct ParagraphStyle {
    std::string parent;
    std::string properties;
    std::string name;
    std::string master_page;  // a new page with this master page; empty: none
  };
  struct Picture {
    std::string path;
    doc::SharedBytes bytes;  // shared with the model
    std::string media_type;
  };
  std::vector<TextStyle> text_styles;
  std::vector<ParagraphStyle> paragraph_styles;
  // The page layouts in order of first use, the document's first; each has its master page.
  std::vector<model::ModelPage> pages;
  // Per list style, the kind of each of the nine levels and the labels the model states.
  struct ListStyle {
    std::array<model::ModelListKind, 9> kinds{};
    std::array<std::optional<model::ModelListLevel>, 9> labels{};
    std::array<bool, 9> seen{};  // the level has taken an item's kind and labels
  };
  std::vector<ListStyle> list_styles;
  // The lists the model names by id: the list style of their items, the "xml:id" of the first
  // text:list they are written in (which later ones continue) and what their items counted.
  struct NamedList {
    std::size_t style = 0;
    std::string xml_id;
    model::ListCount count;
  };
  std::unordered_map<std::uint32_t, NamedList> named_lists;
  // Per table, its columns' widths in points: the document's own, which the table keeps, or
  // shares of the text's width, which it fills.
  struct TableStyle {
    std::vector<float> widths;
    bool fills_text = true;
    std::string master_page;  // a new page with this master page; empty: none
  };
  std::vector<TableStyle> tables;
  std::vector<std::optional<doc::Rgb>> cell_styles;
  std::vector<Picture> pictures;
  // The spacing of the document's default paragraph, which styles.xml's default paragraph
  // style states: a paragraph's spacing is written where it differs from its named style's.
  model::ModelSpacing default_spacing{0, 8, doc::LineSpacing::multiple(1), false};
};

// The spacing a paragraph of a named style of styles.xml has when it states none of its own:
// the default paragraph's, with the headings' and preformatted text's own margins.
model::ModelSpacing named_style_spacing(const OdtWriter& writer, std::string_view style);

// Document text for XML text and attribute values: the five markup characters as entities,
// control characters other than tab and line feed dropped.
std::string escape_xml(std::string_view text);
// A colour as "#rrggbb", lower-case hexadecimal digits, red first.
std::string fo_color(const doc::Rgb& rgb);
// A length as "36pt", "10.5pt", "66.86pt": two decimals, ties to even, trailing zeros removed.
std::string format_pt(float points);
// A text's size and the size of its complex-script text as properties, each after a blank.
std::string size_properties(std::optional<float> size, std::optional<float> size_complex);
// A paragraph's space above and below and line height as properties, each after a blank.
std::string spacing_properties(const model::ModelSpacing& spacing);
// The master page that starts pages of `page`, added to the writer's pages when new.
std::string master_page_name(OdtWriter& writer, const model::ModelPage& page);

void write_blocks(OdtWriter& writer, const std::vector<ModelBlock>& blocks, std::size_t depth, std::string& out);
void write_paragraph(OdtWriter& writer, const model::ModelParagraph& paragraph, std::string& out);
void write_table(OdtWriter& writer, const model::ModelTable& table, std::size_t depth, std::string& out);
void write_inlines(OdtWriter& writer, const model::Inlines& inlines, std::string& out);

std::string styles_xml(const doc::Document& document, const OdtWriter& writer);
std::string meta_xml(const ModelDoc& model);
std::string manifest_xml(const OdtWriter& writer);

base::Result<std::vector<std::uint8_t>> write_odt(const doc::Document& document);

}  // namespace formats::odt
