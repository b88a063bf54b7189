// Reading a document from the text of a ".json" file, and the readers of its records straight
// from that text.
//
//   json::Result<doc::Document> d = json::from_text_document(bytes);
//   if (!d) show(d.error().display());       // "missing field `kind` at line 3 column 4"
//
// The whole text is one `Document`, as an object by key or an array by position; absent
// members keep the value of `Document::create()`. Nothing is repaired: what the text says is
// what comes back, or the first error with its line and column.
//
// Every other reader here takes the cursor of one document read (`TextSource`), consumes the
// value at it, leading whitespace included, and leaves the cursor on the byte after it. They
// are the same descriptors the document reader walks, so a record read alone fails exactly as
// it fails inside a document. Optional readers take null as unset; boxed ones hold their
// value through an owning pointer.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/box.h"
#include "doc/document.h"
#include "doc/math.h"
#include "doc/numbering.h"
#include "doc/styles.h"
#include "engine/json/json_error.h"
#include "engine/json/text_source.h"

namespace json {

// The whole text as one document: optional whitespace, the record, optional whitespace.
Result<doc::Document> from_text_document(std::string_view text);

// ---- Records under the document -------------------------------------------------------------

Result<doc::Part> from_text_part(TextSource& s);
Result<doc::Comment> from_text_comment(TextSource& s);
Result<doc::Revision> from_text_revision(TextSource& s);
Result<doc::Source> from_text_source(TextSource& s);
Result<doc::CustomProp> from_text_custom_prop(TextSource& s);
Result<doc::CoreProps> from_text_core_props(TextSource& s);

// Objects keyed by numbers in quotes, in ascending order; a number given twice keeps the
// later entry.
Result<doc::PartMap> from_text_part_map(TextSource& s);
Result<std::map<std::uint32_t, doc::Comment>> from_text_comment_map(TextSource& s);

// ---- Property records -----------------------------------------------------------------------

Result<doc::CharProps> from_text_char_props(TextSource& s);
Result<doc::ParaProps> from_text_para_props(TextSource& s);
Result<doc::PropChange<doc::CharProps>> from_text_prop_change_char(TextSource& s);
Result<doc::PropChange<doc::ParaProps>> from_text_prop_change_para(TextSource& s);
Result<doc::PropChange<doc::SectionProps>> from_text_prop_change_section(TextSource& s);

Result<doc::MathProps> from_text_math_props(TextSource& s);
Result<doc::NumChange> from_text_num_change(TextSource& s);
Result<doc::LineSpacing> from_text_line_spacing(TextSource& s);
Result<doc::TabStop> from_text_tab_stop(TextSource& s);
Result<doc::Border> from_text_border(TextSource& s);
Result<doc::Borders> from_text_borders(TextSource& s);
Result<doc::NumRef> from_text_num_ref(TextSource& s);
Result<doc::Rgb> from_text_rgb(TextSource& s);

Result<doc::Numbering> from_text_numbering(TextSource& s);
Result<doc::AbstractNum> from_text_abstract_num(TextSource& s);
Result<doc::Num> from_text_num(TextSource& s);
Result<doc::Level> from_text_level(TextSource& s);

Result<doc::StyleSheet> from_text_style_sheet(TextSource& s);
Result<doc::Style> from_text_style(TextSource& s);
Result<doc::TableStyleParts> from_text_table_style_parts(TextSource& s);

Result<doc::SectionProps> from_text_section_props(TextSource& s);
Result<doc::Columns> from_text_columns(TextSource& s);
Result<doc::HeaderSet> from_text_header_set(TextSource& s);
Result<doc::LineNumbering> from_text_line_numbering(TextSource& s);
Result<doc::Settings> from_text_settings(TextSource& s);
Result<doc::Watermark> from_text_watermark(TextSource& s);

// ---- Enumerations: a name, or a one-key object whose value is null ---------------------------

Result<doc::PartKind> from_text_part_kind(TextSource& s);
Result<doc::RevisionKind> from_text_revision_kind(TextSource& s);
Result<doc::Underline> from_text_underline(TextSource& s);
Result<doc::VertAlign> from_text_vert_align(TextSource& s);
Result<doc::Highlight> from_text_highlight(TextSource& s);
Result<doc::Align> from_text_align(TextSource& s);
Result<doc::TextColor> from_text_text_color(TextSource& s);
Result<doc::BrkBin> from_text_brk_bin(TextSource& s);
Result<doc::BrkBinSub> from_text_brk_bin_sub(TextSource& s);
Result<doc::TabAlign> from_text_tab_align(TextSource& s);
Result<doc::TabLeader> from_text_tab_leader(TextSource& s);
Result<doc::BorderStyle> from_text_border_style(TextSource& s);
Result<doc::NumFormat> from_text_num_format(TextSource& s);
Result<doc::LevelSuffix> from_text_level_suffix(TextSource& s);
Result<doc::StyleKind> from_text_style_kind(TextSource& s);
Result<doc::SectionStart> from_text_section_start(TextSource& s);
Result<doc::VAlign> from_text_valign(TextSource& s);
Result<doc::LineNumberRestart> from_text_line_number_restart(TextSource& s);

// ---- Optional values: null is unset ----------------------------------------------------------

Result<std::optional<std::string>> from_text_option_string(TextSource& s);
Result<std::optional<bool>> from_text_option_bool(TextSource& s);
Result<std::optional<float>> from_text_option_f32(TextSource& s);
Result<std::optional<std::uint8_t>> from_text_option_u8(TextSource& s);
Result<std::optional<std::uint32_t>> from_text_option_u32(TextSource& s);
Result<std::optional<doc::Underline>> from_text_option_underline(TextSource& s);
Result<std::optional<doc::VertAlign>> from_text_option_vert_align(TextSource& s);
Result<std::optional<doc::Highlight>> from_text_option_highlight(TextSource& s);
Result<std::optional<doc::Align>> from_text_option_align(TextSource& s);
Result<std::optional<doc::TextColor>> from_text_option_text_color(TextSource& s);
Result<std::optional<doc::Rgb>> from_text_option_rgb(TextSource& s);
Result<std::optional<doc::Border>> from_text_option_border(TextSource& s);
Result<std::optional<doc::Borders>> from_text_option_borders(TextSource& s);
Result<std::optional<doc::LineSpacing>> from_text_option_line_spacing(TextSource& s);
Result<std::optional<doc::NumRef>> from_text_option_num_ref(TextSource& s);
Result<std::optional<doc::MathProps>> from_text_option_math_props(TextSource& s);
Result<std::optional<std::vector<doc::TabStop>>> from_text_option_vec_tab_stop(TextSource& s);
// Exactly four numbers: "an array of length 4".
Result<std::optional<std::array<float, 4>>> from_text_option_f32x4(TextSource& s);
Result<std::optional<doc::TableStyleParts>> from_text_option_table_style_parts(TextSource& s);
Result<std::optional<doc::LineNumbering>> from_text_option_line_numbering(TextSource& s);
Result<std::optional<doc::Watermark>> from_text_option_watermark(TextSource& s);
Result<doc::Box<doc::NumChange>> from_text_option_num_change(TextSource& s);
Result<doc::Box<doc::PropChange<doc::CharProps>>> from_text_option_prop_change_char(TextSource& s);
Result<doc::Box<doc::PropChange<doc::ParaProps>>> from_text_option_prop_change_para(TextSource& s);

// ---- Lists: an array ("a sequence" otherwise), the first failing element fails the list -------

Result<std::vector<doc::Revision>> from_text_vec_revision(TextSource& s);
Result<std::vector<doc::Source>> from_text_vec_source(TextSource& s);
Result<std::vector<doc::CustomProp>> from_text_vec_custom_prop(TextSource& s);
Result<std::vector<doc::Style>> from_text_vec_style(TextSource& s);
Result<std::vector<doc::AbstractNum>> from_text_vec_abstract_num(TextSource& s);
Result<std::vector<doc::Num>> from_text_vec_num(TextSource& s);
Result<std::vector<doc::Level>> from_text_vec_level(TextSource& s);
Result<std::vector<doc::Rgb>> from_text_vec_rgb(TextSource& s);
Result<std::vector<doc::TabStop>> from_text_vec_tab_stop(TextSource& s);
// Pairs of two numbers: "a tuple of size 2".
Result<std::vector<std::pair<float, float>>> from_text_vec_f32_pair(TextSource& s);

}  // namespace json
