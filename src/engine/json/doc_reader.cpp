/*
 * Turns JSON text into the document model by matching each model type with a descriptor and
 * handing that descriptor to the shared decoder. One entry point starts from a whole text; the
 * others work on a cursor owned by the caller, and since each call moves it, calls must follow the
 * order of the values in the text. Apart from the boxing helper, the functions return the
 * decoder's Result untouched, so errors reach the caller as they were raised. Descriptors compose:
 * a list, map or optional wraps the descriptor of its element, which keeps the element's rules the
 * same wherever it appears.
 */
#include "engine/json/doc_reader.h"

#include <limits>

#include "engine/json/content.h"
#include "engine/json/doc_blocks.h"
#include "engine/json/doc_document.h"
#include "engine/json/doc_kinds.h"
#include "engine/json/doc_math.h"
#include "engine/json/pos.h"
#include "engine/json/props_char.h"
#include "engine/json/props_para.h"
#include "engine/json/props_section.h"
#include "engine/json/props_styles.h"

namespace json {

namespace {

// Null leaves the box empty; anything else is read by `kind` and held.
template <Kind K>
Result<doc::Box<typename K::value_type>> boxed(TextSource& s, const K& kind) {
  // Decodes through a plain optional first, so null is handled by the same code as in the readers
  // that return std::optional. Three outcomes are then possible: an error, a success without a
  // value, and a success with one.
  Result<std::optional<typename K::value_type>> v = decode(s, optional(kind));
  // This test has to come before `*v` is touched: a Result that holds an error has no optional to
  // look at. The error is moved on unchanged, with only the success type of the Result differing.
  if (!v) return std::unexpected(std::move(v.error()));
  // Null is a success, not an error: the caller gets a good Result around an empty Box and has to
  // test the Box separately.
  if (!*v) return doc::Box<typename K::value_type>();
  // The first `*` opens the Result, the second the optional; the value is then moved into the Box,
  // as `v` is not used again.
  return doc::Box<typename K::value_type>(std::move(**v));
}

}  // namespace

// Goes through from_text instead of decode because there is no cursor yet, only characters. This
// is the reader for a complete file; the cursor readers below stop after their own value and leave
// what follows to the caller.
Result<doc::Document> from_text_document(std::string_view text) {
  return from_text(text, text_document_record());
}

// ---- Records under the document -------------------------------------------------------------

Result<doc::Part> from_text_part(TextSource& s) { return decode(s, text_part_record()); }
// A bare reader like this one has no optional around its descriptor, so unset is not among its
// results: it gives a Comment or an error.
Result<doc::Comment> from_text_comment(TextSource& s) { return decode(s, comment_record()); }
Result<doc::Revision> from_text_revision(TextSource& s) { return decode(s, revision_record()); }
Result<doc::Source> from_text_source(TextSource& s) { return decode(s, source_record()); }
Result<doc::CustomProp> from_text_custom_prop(TextSource& s) {
  return decode(s, custom_prop_record());
}
Result<doc::CoreProps> from_text_core_props(TextSource& s) {
  return decode(s, core_props_record());
}

// The map type is named explicitly because the result is the model's own PartMap; the comment map
// below uses plain u32_map and gets a std::map. The accessor text_part_record is passed uncalled
// here, whereas a reader of a single record calls it and passes the descriptor.
Result<doc::PartMap> from_text_part_map(TextSource& s) {
  return decode(s, u32_map_as<doc::PartMap>(record(text_part_record)));
}
// Keys are quoted numbers in the text but integers in the result, so entries sort by value: "10"
// and then "9" in the text come back as 9, 10, where text keys would sort the other way round.
Result<std::map<std::uint32_t, doc::Comment>> from_text_comment_map(TextSource& s) {
  return decode(s, u32_map(record(comment_record)));
}

// ---- Property records -----------------------------------------------------------------------

Result<doc::CharProps> from_text_char_props(TextSource& s) {
  return decode(s, char_props_record());
}
Result<doc::ParaProps> from_text_para_props(TextSource& s) {
  return decode(s, para_props_record());
}
// Each instantiation of PropChange is a separate type with a descriptor of its own, so character,
// paragraph and section changes need three readers. Supporting another property type takes another
// descriptor as well as another function.
Result<doc::PropChange<doc::CharProps>> from_text_prop_change_char(TextSource& s) {
  return decode(s, prop_change_char_record());
}
Result<doc::PropChange<doc::ParaProps>> from_text_prop_change_para(TextSource& s) {
  return decode(s, prop_change_para_record());
}
Result<doc::PropChange<doc::SectionProps>> from_text_prop_change_section(TextSource& s) {
  return decode(s, prop_change_section_record());
}

Result<doc::MathProps> from_text_math_props(TextSource& s) {
  return decode(s, math_props_record());
}
Result<doc::NumChange> from_text_num_change(TextSource& s) {
  return decode(s, num_change_record());
}
// Line spacing is described by a choice and not a record, which is why its optional form further
// down wraps it with choice() where its neighbours use record().
Result<doc::LineSpacing> from_text_line_spacing(TextSource& s) {
  return decode(s, line_spacing_choice());
}
Result<doc::TabStop> from_text_tab_stop(TextSource& s) { return decode(s, tab_stop_record()); }
Result<doc::Border> from_text_border(TextSource& s) { return decode(s, border_record()); }
Result<doc::Borders> from_text_borders(TextSource& s) { return decode(s, borders_record()); }
Result<doc::NumRef> from_text_num_ref(TextSource& s) { return decode(s, num_ref_record()); }
// `rgb` is a descriptor object itself, not an accessor function, so it is passed without a call
// here and without a record() wrapper inside optional and list.
Result<doc::Rgb> from_text_rgb(TextSource& s) { return decode(s, rgb); }

Result<doc::Numbering> from_text_numbering(TextSource& s) {
  return decode(s, numbering_record());
}
Result<doc::AbstractNum> from_text_abstract_num(TextSource& s) {
  return decode(s, abstract_num_record());
}
Result<doc::Num> from_text_num(TextSource& s) { return decode(s, num_record()); }
Result<doc::Level> from_text_level(TextSource& s) { return decode(s, level_record()); }

Result<doc::StyleSheet> from_text_style_sheet(TextSource& s) {
  return decode(s, style_sheet_record());
}
Result<doc::Style> from_text_style(TextSource& s) { return decode(s, style_record()); }
Result<doc::TableStyleParts> from_text_table_style_parts(TextSource& s) {
  return decode(s, table_style_parts_record());
}

Result<doc::SectionProps> from_text_section_props(TextSource& s) {
  return decode(s, section_props_record());
}
Result<doc::Columns> from_text_columns(TextSource& s) { return decode(s, columns_record()); }
Result<doc::HeaderSet> from_text_header_set(TextSource& s) {
  return decode(s, header_set_record());
}
Result<doc::LineNumbering> from_text_line_numbering(TextSource& s) {
  return decode(s, line_numbering_record());
}
Result<doc::Settings> from_text_settings(TextSource& s) { return decode(s, settings_record()); }
Result<doc::Watermark> from_text_watermark(TextSource& s) {
  return decode(s, watermark_record());
}

// ---- Enumerations ---------------------------------------------------------------------------

Result<doc::PartKind> from_text_part_kind(TextSource& s) {
  // named<T>() selects the descriptor from the enum type alone, so an enum read this way needs no
  // accessor of its own in this group.
  return decode(s, named<doc::PartKind>());
}
Result<doc::RevisionKind> from_text_revision_kind(TextSource& s) {
  return decode(s, named<doc::RevisionKind>());
}
Result<doc::Underline> from_text_underline(TextSource& s) {
  return decode(s, named<doc::Underline>());
}
Result<doc::VertAlign> from_text_vert_align(TextSource& s) {
  return decode(s, named<doc::VertAlign>());
}
Result<doc::Highlight> from_text_highlight(TextSource& s) {
  return decode(s, named<doc::Highlight>());
}
Result<doc::Align> from_text_align(TextSource& s) { return decode(s, named<doc::Align>()); }
// Text color is the exception in this group: it has its own descriptor, text_color_enum(), in
// place of named<T>(). Its optional form has to wrap the same accessor with enumeration().
Result<doc::TextColor> from_text_text_color(TextSource& s) {
  return decode(s, text_color_enum());
}
Result<doc::BrkBin> from_text_brk_bin(TextSource& s) { return decode(s, named<doc::BrkBin>()); }
Result<doc::BrkBinSub> from_text_brk_bin_sub(TextSource& s) {
  return decode(s, named<doc::BrkBinSub>());
}
Result<doc::TabAlign> from_text_tab_align(TextSource& s) {
  return decode(s, named<doc::TabAlign>());
}
Result<doc::TabLeader> from_text_tab_leader(TextSource& s) {
  return decode(s, named<doc::TabLeader>());
}
Result<doc::BorderStyle> from_text_border_style(TextSource& s) {
  return decode(s, named<doc::BorderStyle>());
}
Result<doc::NumFormat> from_text_num_format(TextSource& s) {
  return decode(s, named<doc::NumFormat>());
}
Result<doc::LevelSuffix> from_text_level_suffix(TextSource& s) {
  return decode(s, named<doc::LevelSuffix>());
}
Result<doc::StyleKind> from_text_style_kind(TextSource& s) {
  return decode(s, named<doc::StyleKind>());
}
Result<doc::SectionStart> from_text_section_start(TextSource& s) {
  return decode(s, named<doc::SectionStart>());
}
// Reads doc::VAlign, a different enum from the doc::VertAlign read by from_text_vert_align; the
// two function names are easy to swap.
Result<doc::VAlign> from_text_valign(TextSource& s) { return decode(s, named<doc::VAlign>()); }
Result<doc::LineNumberRestart> from_text_line_number_restart(TextSource& s) {
  return decode(s, named<doc::LineNumberRestart>());
}

// ---- Optional values ------------------------------------------------------------------------

Result<std::optional<std::string>> from_text_option_string(TextSource& s) {
  // Null and an empty string stay apart: null gives an optional without a value, "" gives one that
  // holds an empty string.
  return decode(s, optional(text));
}
// Three tests are stacked in the result `r`: `r` says the read succeeded, `*r` that a value was
// present, `**r` is the value. For the text false the first two are true and the last is false;
// for null only the first is true.
Result<std::optional<bool>> from_text_option_bool(TextSource& s) {
  return decode(s, optional(boolean));
}
Result<std::optional<float>> from_text_option_f32(TextSource& s) {
  return decode(s, optional(f32));
}
Result<std::optional<std::uint8_t>> from_text_option_u8(TextSource& s) {
  return decode(s, optional(u8));
}
Result<std::optional<std::uint32_t>> from_text_option_u32(TextSource& s) {
  return decode(s, optional(u32));
}
Result<std::optional<doc::Underline>> from_text_option_underline(TextSource& s) {
  return decode(s, optional(named<doc::Underline>()));
}
Result<std::optional<doc::VertAlign>> from_text_option_vert_align(TextSource& s) {
  return decode(s, optional(named<doc::VertAlign>()));
}
Result<std::optional<doc::Highlight>> from_text_option_highlight(TextSource& s) {
  return decode(s, optional(named<doc::Highlight>()));
}
Result<std::optional<doc::Align>> from_text_option_align(TextSource& s) {
  return decode(s, optional(named<doc::Align>()));
}
// Wraps the accessor with enumeration() so that it can be nested in optional;
// named<doc::TextColor>() would bypass the descriptor that the bare reader uses.
Result<std::optional<doc::TextColor>> from_text_option_text_color(TextSource& s) {
  return decode(s, optional(enumeration(text_color_enum)));
}
Result<std::optional<doc::Rgb>> from_text_option_rgb(TextSource& s) {
  return decode(s, optional(rgb));
}
Result<std::optional<doc::Border>> from_text_option_border(TextSource& s) {
  return decode(s, optional(record(border_record)));
}
Result<std::optional<doc::Borders>> from_text_option_borders(TextSource& s) {
  return decode(s, optional(record(borders_record)));
}
Result<std::optional<doc::LineSpacing>> from_text_option_line_spacing(TextSource& s) {
  return decode(s, optional(choice(line_spacing_choice)));
}
Result<std::optional<doc::NumRef>> from_text_option_num_ref(TextSource& s) {
  return decode(s, optional(record(num_ref_record)));
}
Result<std::optional<doc::MathProps>> from_text_option_math_props(TextSource& s) {
  return decode(s, optional(record(math_props_record)));
}
// The optional surrounds the list, not its elements. Null gives no list, while [] gives a list
// that is present and empty, so a caller can tell unset tab stops from an explicit lack of them.
Result<std::optional<std::vector<doc::TabStop>>> from_text_option_vec_tab_stop(TextSource& s) {
  return decode(s, optional(list(record(tab_stop_record))));
}
// All four numbers are unset together or present together: null gives no array, whereas [0, 0, 0,
// 0] gives one holding four zeros.
Result<std::optional<std::array<float, 4>>> from_text_option_f32x4(TextSource& s) {
  return decode(s, optional(array<4>(f32)));
}
Result<std::optional<doc::TableStyleParts>> from_text_option_table_style_parts(TextSource& s) {
  return decode(s, optional(record(table_style_parts_record)));
}
Result<std::optional<doc::LineNumbering>> from_text_option_line_numbering(TextSource& s) {
  return decode(s, optional(record(line_numbering_record)));
}
Result<std::optional<doc::Watermark>> from_text_option_watermark(TextSource& s) {
  return decode(s, optional(record(watermark_record)));
}
// Named like the optional readers but returns a Box, so unset shows as an empty Box and not as
// std::nullopt. The same holds for the two property change readers that follow.
Result<doc::Box<doc::NumChange>> from_text_option_num_change(TextSource& s) {
  return boxed(s, record(num_change_record));
}
Result<doc::Box<doc::PropChange<doc::CharProps>>> from_text_option_prop_change_char(TextSource& s) {
  return boxed(s, record(prop_change_char_record));
}
Result<doc::Box<doc::PropChange<doc::ParaProps>>> from_text_option_prop_change_para(TextSource& s) {
  return boxed(s, record(prop_change_para_record));
}

// ---- Lists ----------------------------------------------------------------------------------

Result<std::vector<doc::Revision>> from_text_vec_revision(TextSource& s) {
  return decode(s, list(record(revision_record)));
}
Result<std::vector<doc::Source>> from_text_vec_source(TextSource& s) {
  return decode(s, list(record(source_record)));
}
Result<std::vector<doc::CustomProp>> from_text_vec_custom_prop(TextSource& s) {
  return decode(s, list(record(custom_prop_record)));
}
Result<std::vector<doc::Style>> from_text_vec_style(TextSource& s) {
  return decode(s, list(record(style_record)));
}
Result<std::vector<doc::AbstractNum>> from_text_vec_abstract_num(TextSource& s) {
  return decode(s, list(record(abstract_num_record)));
}
Result<std::vector<doc::Num>> from_text_vec_num(TextSource& s) {
  return decode(s, list(record(num_record)));
}
Result<std::vector<doc::Level>> from_text_vec_level(TextSource& s) {
  return decode(s, list(record(level_record)));
}
Result<std::vector<doc::Rgb>> from_text_vec_rgb(TextSource& s) { return decode(s, list(rgb)); }
// Reads elements exactly as from_text_option_vec_tab_stop does; the one difference is that null is
// an error here and unset there.
Result<std::vector<doc::TabStop>> from_text_vec_tab_stop(TextSource& s) {
  return decode(s, list(record(tab_stop_record)));
}
// One descriptor serves both members of a pair, so [[0, 0.5], [1, 2]] gives (0, 0.5) and (1, 2).
Result<std::vector<std::pair<float, float>>> from_text_vec_f32_pair(TextSource& s) {
  return decode(s, list(pair(f32)));
}

}  // namespace json
