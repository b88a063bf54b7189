// The JSON form of character properties and of the small records they share with paragraph
// and section properties (colours, border lines, tracked changes): descriptors, decoders of
// command parameters and value-form writers. The compact text is in compact_text.h.
//
// `CharProps` writes only its set fields, in declaration order; `Border` writes all four
// keys, "color" null when automatic; a `PropChange` writes "rev" then "old".
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/json.h"
#include "doc/box.h"
#include "doc/char_props.h"
#include "doc/color.h"
#include "engine/json/decode.h"
#include "engine/json/json_error.h"

namespace json {

// ---- Descriptors ---------------------------------------------------------------------------

// "Auto" or {"Rgb": [r, g, b]}.
const Enum<doc::TextColor>& text_color_enum();
const Record<doc::Border>& border_record();
const Record<doc::CharProps>& char_props_record();
const Record<doc::PropChange<doc::CharProps>>& prop_change_char_record();
// The resolved format: every key always written, an absent value as null ("highlight" is the
// colour shown, "fmt" the revision of a tracked change).
const Record<doc::EffectiveCharFormat>& effective_char_format_record();

// The field index of a `CharProps` key (exact match), none for any other key.
std::optional<std::size_t> char_props_field_id(std::string_view key);

// ---- Decoders of command parameters ----------------------------------------------------------

Result<doc::CharProps> from_value_char_props(const base::Json& v);
Result<doc::PropChange<doc::CharProps>> from_value_prop_change_char(const base::Json& v);
// Null: no change; else the boxed change.
Result<doc::Box<doc::PropChange<doc::CharProps>>> from_value_option_prop_change_char(
    const base::Json& v);
Result<doc::Border> from_value_border(const base::Json& v);
// Null: unset; else an array of three integers 0-255.
Result<std::optional<doc::Rgb>> from_value_option_rgb(const base::Json& v);

Result<doc::TextColor> from_value_text_color(const base::Json& v);
Result<doc::Underline> from_value_underline(const base::Json& v);
Result<doc::VertAlign> from_value_vert_align(const base::Json& v);
Result<doc::Highlight> from_value_highlight(const base::Json& v);
Result<doc::BorderStyle> from_value_border_style(const base::Json& v);

// ---- Value-form writers ----------------------------------------------------------------------

base::Json to_value_char_props(const doc::CharProps& p);
base::Json to_value_effective_char_format(const doc::EffectiveCharFormat& f);
base::Json to_value_prop_change_char(const doc::PropChange<doc::CharProps>& c);
base::Json to_value_border(const doc::Border& b);
base::Json to_value_rgb(const doc::Rgb& c);
base::Json to_value_text_color(const doc::TextColor& c);
base::Json to_value_underline(doc::Underline u);
base::Json to_value_vert_align(doc::VertAlign a);
base::Json to_value_highlight(doc::Highlight h);
base::Json to_value_border_style(doc::BorderStyle s);

// Null decodes as an empty box; anything else as the record, boxed.
template <Kind K>
Result<doc::Box<typename K::value_type>> from_value_boxed(const base::Json& v, const K& kind) {
  if (v.is_null()) return doc::Box<typename K::value_type>{};
  Result<typename K::value_type> r = from_value(v, kind);
  if (!r) return std::unexpected(std::move(r.error()));
  return doc::Box<typename K::value_type>(std::move(*r));
}

}  // namespace json
