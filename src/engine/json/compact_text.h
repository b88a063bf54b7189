// Compact JSON text of formatting definitions, for fingerprints: the layout cache key and the
// style previews hash what these write.
//
// Each writer appends one value to `out`, with no whitespace, straight from the record (no
// JSON value is built). The members, their order and which are left out come from the
// record descriptors (props_char.h, props_para.h, props_styles.h), so the text holds what the
// value form and the document text hold. Numbers of 32 bits are written in their shortest
// form ("36.0", "0.000001", "1e-7", "1e+13"), null when not finite.
//
// The callers write their own separators around these values, for instance the layout key:
//   out += '['; compact_style_sheet(out, sheet); out += ',';
//   compact_numbering(out, numbering); out += ','; compact_f32(out, default_tab);
//   out += ','; compact_num_format(out, footnote_format); out += ']';
#pragma once

#include <string>

#include "doc/char_props.h"
#include "doc/numbering.h"
#include "doc/para_props.h"
#include "doc/styles.h"

namespace json {

void compact_style_sheet(std::string& out, const doc::StyleSheet& s);
void compact_numbering(std::string& out, const doc::Numbering& n);
void compact_style(std::string& out, const doc::Style& s);
void compact_table_style_parts(std::string& out, const doc::TableStyleParts& p);
void compact_abstract_num(std::string& out, const doc::AbstractNum& a);
void compact_num(std::string& out, const doc::Num& n);
void compact_level(std::string& out, const doc::Level& l);
void compact_char_props(std::string& out, const doc::CharProps& p);
void compact_para_props(std::string& out, const doc::ParaProps& p);

void compact_rgb(std::string& out, const doc::Rgb& c);
void compact_text_color(std::string& out, const doc::TextColor& c);
void compact_border(std::string& out, const doc::Border& b);
void compact_borders(std::string& out, const doc::Borders& b);
void compact_line_spacing(std::string& out, const doc::LineSpacing& l);
void compact_tab_stop(std::string& out, const doc::TabStop& t);
void compact_num_ref(std::string& out, const doc::NumRef& n);
void compact_num_change(std::string& out, const doc::NumChange& n);
void compact_prop_change_char(std::string& out, const doc::PropChange<doc::CharProps>& c);
void compact_prop_change_para(std::string& out, const doc::PropChange<doc::ParaProps>& c);

// Enumerations: the name as a JSON string.
void compact_num_format(std::string& out, doc::NumFormat f);
void compact_style_kind(std::string& out, doc::StyleKind k);
void compact_level_suffix(std::string& out, doc::LevelSuffix s);
void compact_underline(std::string& out, doc::Underline u);
void compact_highlight(std::string& out, doc::Highlight h);
void compact_vert_align(std::string& out, doc::VertAlign a);
void compact_align(std::string& out, doc::Align a);
void compact_tab_align(std::string& out, doc::TabAlign a);
void compact_tab_leader(std::string& out, doc::TabLeader l);
void compact_border_style(std::string& out, doc::BorderStyle s);

// A bare 32-bit number by the same rule (null when not finite).
void compact_f32(std::string& out, float v);

}  // namespace json
