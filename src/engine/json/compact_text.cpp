/*
 * Pairs a formatting type with the descriptor that knows its JSON shape and hands both to
 * write_compact, which puts the text at the end of the caller's string. The functions hold no
 * state and look at no member themselves, so what appears in the text is changed in a descriptor,
 * and such a change alters the hashes taken over it. Structured types come by reference with a
 * descriptor named for them, enumerations by value with one picked by type.
 */
#include "engine/json/compact_text.h"

#include "base/float_text.h"
#include "engine/json/props_char.h"
#include "engine/json/props_para.h"
#include "engine/json/props_styles.h"
#include "engine/json/write.h"

namespace json {

void compact_style_sheet(std::string& out, const doc::StyleSheet& s) {
  write_compact(out, s, style_sheet_record());
}
void compact_numbering(std::string& out, const doc::Numbering& n) {
  write_compact(out, n, numbering_record());
}
void compact_style(std::string& out, const doc::Style& s) {
  write_compact(out, s, style_record());
}
void compact_table_style_parts(std::string& out, const doc::TableStyleParts& p) {
  write_compact(out, p, table_style_parts_record());
}
void compact_abstract_num(std::string& out, const doc::AbstractNum& a) {
  write_compact(out, a, abstract_num_record());
}
void compact_num(std::string& out, const doc::Num& n) { write_compact(out, n, num_record()); }
void compact_level(std::string& out, const doc::Level& l) {
  write_compact(out, l, level_record());
}
void compact_char_props(std::string& out, const doc::CharProps& p) {
  write_compact(out, p, char_props_record());
}
void compact_para_props(std::string& out, const doc::ParaProps& p) {
  write_compact(out, p, para_props_record());
}

// `rgb` is a ready descriptor object, where the functions around it call an accessor to get
// theirs. The channels come out as an array, so red 255, green 0, blue 16 gives [255,0,16].
void compact_rgb(std::string& out, const doc::Rgb& c) { write_compact(out, c, rgb); }
void compact_text_color(std::string& out, const doc::TextColor& c) {
  write_compact(out, c, text_color_enum());
}
void compact_border(std::string& out, const doc::Border& b) {
  write_compact(out, b, border_record());
}
void compact_borders(std::string& out, const doc::Borders& b) {
  write_compact(out, b, borders_record());
}
void compact_line_spacing(std::string& out, const doc::LineSpacing& l) {
  write_compact(out, l, line_spacing_choice());
}
void compact_tab_stop(std::string& out, const doc::TabStop& t) {
  write_compact(out, t, tab_stop_record());
}
void compact_num_ref(std::string& out, const doc::NumRef& n) {
  write_compact(out, n, num_ref_record());
}
void compact_num_change(std::string& out, const doc::NumChange& n) {
  write_compact(out, n, num_change_record());
}
// PropChange is a template, and the two instantiations written here have a descriptor each, since
// the property record inside differs.
void compact_prop_change_char(std::string& out, const doc::PropChange<doc::CharProps>& c) {
  write_compact(out, c, prop_change_char_record());
}
void compact_prop_change_para(std::string& out, const doc::PropChange<doc::ParaProps>& c) {
  write_compact(out, c, prop_change_para_record());
}

// From here the descriptor is looked up by the enumeration's type, so the template argument has to
// name the parameter's type.
void compact_num_format(std::string& out, doc::NumFormat f) {
  write_compact(out, f, named_enum<doc::NumFormat>());
}
void compact_style_kind(std::string& out, doc::StyleKind k) {
  write_compact(out, k, named_enum<doc::StyleKind>());
}
void compact_level_suffix(std::string& out, doc::LevelSuffix s) {
  write_compact(out, s, named_enum<doc::LevelSuffix>());
}
void compact_underline(std::string& out, doc::Underline u) {
  write_compact(out, u, named_enum<doc::Underline>());
}
void compact_highlight(std::string& out, doc::Highlight h) {
  write_compact(out, h, named_enum<doc::Highlight>());
}
void compact_vert_align(std::string& out, doc::VertAlign a) {
  write_compact(out, a, named_enum<doc::VertAlign>());
}
void compact_align(std::string& out, doc::Align a) {
  write_compact(out, a, named_enum<doc::Align>());
}
void compact_tab_align(std::string& out, doc::TabAlign a) {
  write_compact(out, a, named_enum<doc::TabAlign>());
}
void compact_tab_leader(std::string& out, doc::TabLeader l) {
  write_compact(out, l, named_enum<doc::TabLeader>());
}
void compact_border_style(std::string& out, doc::BorderStyle s) {
  write_compact(out, s, named_enum<doc::BorderStyle>());
}

// No descriptor is involved: the number goes straight to append_f32. Infinity and NaN share the
// text null, so a key cannot tell them apart.
void compact_f32(std::string& out, float v) { base::append_f32(out, v); }

}  // namespace json
