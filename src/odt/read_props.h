// The properties elements of OpenDocument styles read into the model's records: text
// properties into character properties, paragraph properties into paragraph properties, and
// the properties of tables, rows, columns, cells, sections, frames and pages into the small
// records the content pass applies. Pure functions of one start tag's attributes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/char_props.h"
#include "doc/inline_object.h"
#include "doc/para_props.h"
#include "doc/section.h"
#include "doc/table_props.h"
#include "odt/read_xml.h"

namespace odt::read {

// A length ("12pt", "0.5in", "1cm", "3mm", "2pc", "16px", or a bare number of points) in
// points; none for other units and for what is not finite.
std::optional<float> parse_length(std::string_view text);
// A percentage ("120%") as a number (120); none without the sign.
std::optional<float> parse_percent(std::string_view text);
// An unsigned decimal number with an optional leading "+".
std::optional<std::uint32_t> parse_count(std::optional<std::string_view> text);
// A colour "#rrggbb" (or a CSS colour); none for "transparent" and what is unreadable.
std::optional<doc::Rgb> parse_colour(std::optional<std::string_view> text);
// A style name with its escapes ("_20_" a space) as the characters they stand for.
std::string readable_style_name(std::string_view name);

// The font families of the part's font declarations by their names ("style:font-name").
using FontFaces = std::map<std::string, std::string, std::less<>>;

// Text properties in character properties, with a size given as a percentage of the parent's
// kept apart.
struct TextLook {
  doc::CharProps chr;
  std::optional<float> size_percent;
  std::optional<float> size_cs_percent;
};
// Lays the attributes of a text-properties element on `look`.
void read_text_properties(TextLook& look, const Attributes& attributes, const FontFaces& fonts);

// Paragraph properties beyond the model's record: the page number a new page starts at, a
// page break after, and whether the tab stops count from the indent.
struct ParagraphLook {
  doc::ParaProps para;
  std::optional<std::uint32_t> page_number;
  bool break_after = false;
};
void read_paragraph_properties(ParagraphLook& look, const Attributes& attributes);
// A tab stop of a style's tab stops, none when it has no readable position.
std::optional<doc::TabStop> read_tab_stop(const Attributes& attributes);
// The lines of a drop capital.
std::optional<std::uint8_t> read_drop_cap(const Attributes& attributes);

// A border ("0.5pt solid #000000"); none for "none" and what is unreadable.
std::optional<doc::Border> parse_border(std::string_view text);
// The four sides of fo:border, fo:border-top … fo:border-right, each with its padding as its
// space; the sides stated only.
void read_borders(std::optional<doc::Borders>& borders, const Attributes& attributes);
// fo:padding and its sides (top, left, bottom, right); the sides stated only.
void read_padding(std::optional<doc::CellMargins>& padding, const Attributes& attributes);

// What a table's, a row's, a column's and a cell's styles state.
struct TableLook {
  std::optional<float> width;
  std::optional<float> rel_width;  // percent of the text's width
  std::optional<doc::Align> align;
  std::optional<float> margin_left;
  std::optional<doc::Rgb> background;
  bool break_before = false;
};
struct RowLook {
  std::optional<float> height;
  doc::HeightRule rule = doc::HeightRule::Auto;
  bool keep_together = false;
  std::optional<doc::Rgb> background;
};
struct ColumnLook {
  std::optional<float> width;
  std::optional<float> rel_width;  // a share ("1234*")
};
struct CellLook {
  std::optional<doc::Rgb> background;
  std::optional<doc::Borders> borders;
  std::optional<doc::CellMargins> padding;
  std::optional<doc::VAlign> valign;
  doc::TextDirection direction = doc::TextDirection::Horizontal;
};
void read_table_properties(TableLook& look, const Attributes& attributes);
void read_row_properties(RowLook& look, const Attributes& attributes);
void read_column_properties(ColumnLook& look, const Attributes& attributes);
void read_cell_properties(CellLook& look, const Attributes& attributes);

// Text columns of a section or a page: the count, the gap, the separator and the widths of
// columns that differ (shares of the width with the space after each, fixed in points at use).
struct ColumnsLook {
  std::uint32_t count = 1;
  float gap = 0;
  bool separator = false;
  struct Column {
    float share = 0;
    float start = 0;  // fo:start-indent
    float end = 0;    // fo:end-indent
  };
  std::vector<Column> columns;

  // The model's columns for a text area `width` points wide.
  doc::Columns to_columns(float width) const;
};
void read_columns(ColumnsLook& look, const Attributes& attributes);
void read_column(ColumnsLook& look, const Attributes& attributes);
void read_column_sep(ColumnsLook& look, const Attributes& attributes);

// What a frame's or shape's graphic style states: its wrap, where it stands and against what,
// its distance from the text, its fill and its line.
struct GraphicLook {
  std::optional<doc::Wrap> wrap;
  std::optional<std::string> hpos;  // "left", "center", "right", "from-left", "inside", "outside"
  std::optional<std::string> hrel;
  std::optional<std::string> vpos;  // "top", "middle", "bottom", "from-top", "below"
  std::optional<std::string> vrel;
  std::optional<doc::Sides> margins;
  std::optional<doc::Rgb> fill;
  bool no_fill = false;
  std::optional<doc::Rgb> stroke;
  bool no_stroke = false;
  std::optional<float> stroke_width;
  bool flip_h = false;
  bool flip_v = false;
};
void read_graphic_properties(GraphicLook& look, const Attributes& attributes);

// A page layout: the section record of its size, margins, page numbers and borders, with its
// header and footer areas (their heights and spacing, which the model counts in its margins).
struct HeaderArea {
  float min_height = 0;
  float spacing = 0;  // between the area and the text
  bool stated = false;
};
struct PageLayout {
  doc::SectionProps page;
  ColumnsLook columns;
  HeaderArea header;
  HeaderArea footer;
  bool mirrored = false;
  std::optional<doc::Rgb> background;
};
void read_page_layout_properties(PageLayout& layout, const Attributes& attributes);
void read_header_footer_properties(HeaderArea& area, const Attributes& attributes, bool header);

// A date as the model keeps it: without a zone, it loses its fraction of a second and gains
// "Z"; one with "Z", "+" or a "-" after the time's "T" (a negative offset) keeps it as written.
std::string normalised_date(std::string date);

// A number format ("1", "a", "A", "i", "I"); decimal for others, none for an empty one.
doc::NumFormat num_format_of(std::string_view format);

}  // namespace odt::read
