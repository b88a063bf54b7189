/*
 * Describes the JSON form of character properties, their borders, colours and tracked changes, and
 * of the resolved character format. Each descriptor is a table in a function-local static that
 * lists keys, members and value kinds; the decoders and the writers are thin calls that hand a
 * value and its table to the generic from_value and to_value. One table thus serves both
 * directions, and renaming a key changes what is read as well as what is written. Tables refer to
 * each other through functions, which lets character properties contain a change that contains
 * character properties again.
 */
#include "engine/json/props_char.h"

#include "engine/json/write.h"

namespace json {

namespace {

using doc::CharProps;

}  // namespace

// ---- Descriptors ---------------------------------------------------------------------------

const Enum<doc::TextColor>& text_color_enum() {
  // Auto is a bare name, while Rgb has content and so needs two functions: one builds the colour
  // from the decoded rgb, the other gives back a pointer to it, or null when the colour holds
  // none. The pointer leads into the colour passed in, so it is valid just as long as that colour
  // is.
  static const Enum<doc::TextColor> e{
      {"Auto", doc::TextColor::automatic()},
      {"Rgb", rgb, [](doc::Rgb c) { return doc::TextColor::of(c); },
       [](const doc::TextColor& c) { return c.rgb ? &*c.rgb : nullptr; }},
  };
  return e;
}

const Record<doc::Border>& border_record() {
  // The colour is kOpt without kUnset: a border with no colour still writes the key, as null.
  // Adding kUnset here would drop the key from the output.
  static const Record<doc::Border> r{
      "Border",
      {
          {"style", &doc::Border::style, named<doc::BorderStyle>(), Presence::Defaulted},
          {"width", &doc::Border::width, f32, Presence::Defaulted},
          {"color", &doc::Border::color, rgb, kOpt},
          {"space", &doc::Border::space, f32, Presence::Defaulted},
      }};
  return r;
}

// Every field of character properties is kOpt and kUnset: absent or null leaves it unset, a
// short array leaves the rest unset, and writers leave unset fields out.
const Record<CharProps>& char_props_record() {
  // The order of the entries is part of the format: it fixes the output order, the meaning of
  // array input and the ids of char_props_field_id. The array ["Title", null, 12] sets style to
  // Title, leaves font unset, sets size to 12 and leaves the rest unset. The last entry closes a
  // cycle with prop_change_char_record, so it passes that function without calling it; a call that
  // led back here while this static is being built would be undefined behaviour.
  static const Record<CharProps> r{
      "CharProps",
      {
          {"style", &CharProps::style, text, kOpt, kUnset},
          {"font", &CharProps::font, text, kOpt, kUnset},
          {"size", &CharProps::size, f32, kOpt, kUnset},
          {"bold", &CharProps::bold, boolean, kOpt, kUnset},
          {"italic", &CharProps::italic, boolean, kOpt, kUnset},
          {"underline", &CharProps::underline, named<doc::Underline>(), kOpt, kUnset},
          {"underlineColor", &CharProps::underlineColor, rgb, kOpt, kUnset},
          {"strike", &CharProps::strike, boolean, kOpt, kUnset},
          {"doubleStrike", &CharProps::doubleStrike, boolean, kOpt, kUnset},
          {"color", &CharProps::color, enumeration(text_color_enum), kOpt, kUnset},
          {"highlight", &CharProps::highlight, named<doc::Highlight>(), kOpt, kUnset},
          {"shading", &CharProps::shading, rgb, kOpt, kUnset},
          {"border", &CharProps::border, record(border_record), kOpt, kUnset},
          {"vertAlign", &CharProps::vertAlign, named<doc::VertAlign>(), kOpt, kUnset},
          {"caps", &CharProps::caps, boolean, kOpt, kUnset},
          {"smallCaps", &CharProps::smallCaps, boolean, kOpt, kUnset},
          {"hidden", &CharProps::hidden, boolean, kOpt, kUnset},
          {"spacing", &CharProps::spacing, f32, kOpt, kUnset},
          {"scale", &CharProps::scale, f32, kOpt, kUnset},
          {"position", &CharProps::position, f32, kOpt, kUnset},
          {"kern", &CharProps::kern, f32, kOpt, kUnset},
          {"outline", &CharProps::outline, boolean, kOpt, kUnset},
          {"shadow", &CharProps::shadow, boolean, kOpt, kUnset},
          {"emboss", &CharProps::emboss, boolean, kOpt, kUnset},
          {"engrave", &CharProps::engrave, boolean, kOpt, kUnset},
          {"lang", &CharProps::lang, text, kOpt, kUnset},
          {"noProof", &CharProps::noProof, boolean, kOpt, kUnset},
          {"rtl", &CharProps::rtl, boolean, kOpt, kUnset},
          {"cs", &CharProps::cs, boolean, kOpt, kUnset},
          {"fontCs", &CharProps::fontCs, text, kOpt, kUnset},
          {"sizeCs", &CharProps::sizeCs, f32, kOpt, kUnset},
          {"boldCs", &CharProps::boldCs, boolean, kOpt, kUnset},
          {"italicCs", &CharProps::italicCs, boolean, kOpt, kUnset},
          {"langBidi", &CharProps::langBidi, text, kOpt, kUnset},
          {"link", &CharProps::link, text, kOpt, kUnset},
          {"ins", &CharProps::ins, u32, kOpt, kUnset},
          {"del", &CharProps::del, u32, kOpt, kUnset},
          {"fmtChange", &CharProps::fmtChange, record(prop_change_char_record), kOpt, kUnset},
      }};
  return r;
}

// Both keys are required, so {"rev": 4} alone is an error, while {"rev": 4, "old": {}} is accepted
// and records that no property was set before. The function char_props_record is passed uncalled,
// the other half of the cycle.
const Record<doc::PropChange<CharProps>>& prop_change_char_record() {
  using Change = doc::PropChange<CharProps>;
  static const Record<Change> r{"PropChange",
                                {
                                    {"rev", &Change::rev, u32},
                                    {"old", &Change::old, record(char_props_record)},
                                }};
  return r;
}

const Record<doc::EffectiveCharFormat>& effective_char_format_record() {
  using E = doc::EffectiveCharFormat;
  constexpr Presence kDef = Presence::Defaulted;
  // Nothing here is kUnset, so a plain run still writes every key. Fields that may have no value
  // are kOpt and come out as null; the others are kDef. The table is not a copy of the one for
  // CharProps: highlight is an rgb instead of a named value, fmt is a number where CharProps nests
  // a whole fmtChange, and style, kern and langBidi do not occur. The order differs as well, so a
  // field id of one table must not be used with the other.
  static const Record<E> r{
      "EffectiveCharFormat",
      {
          {"font", &E::font, text, kDef},
          {"size", &E::size, f32, kDef},
          {"bold", &E::bold, boolean, kDef},
          {"italic", &E::italic, boolean, kDef},
          {"underline", &E::underline, named<doc::Underline>(), kDef},
          {"underlineColor", &E::underlineColor, rgb, kOpt},
          {"strike", &E::strike, boolean, kDef},
          {"doubleStrike", &E::doubleStrike, boolean, kDef},
          {"color", &E::color, enumeration(text_color_enum), kDef},
          {"highlight", &E::highlight, rgb, kOpt},
          {"shading", &E::shading, rgb, kOpt},
          {"border", &E::border, record(border_record), kOpt},
          {"vertAlign", &E::vertAlign, named<doc::VertAlign>(), kDef},
          {"caps", &E::caps, boolean, kDef},
          {"smallCaps", &E::smallCaps, boolean, kDef},
          {"hidden", &E::hidden, boolean, kDef},
          {"spacing", &E::spacing, f32, kDef},
          {"scale", &E::scale, f32, kDef},
          {"position", &E::position, f32, kDef},
          {"outline", &E::outline, boolean, kDef},
          {"shadow", &E::shadow, boolean, kDef},
          {"emboss", &E::emboss, boolean, kDef},
          {"engrave", &E::engrave, boolean, kDef},
          {"link", &E::link, text, kOpt},
          {"ins", &E::ins, u32, kOpt},
          {"del", &E::del, u32, kOpt},
          {"fmt", &E::fmt, u32, kOpt},
          {"noProof", &E::noProof, boolean, kDef},
          {"lang", &E::lang, text, kOpt},
          {"rtl", &E::rtl, boolean, kDef},
          {"cs", &E::cs, boolean, kDef},
          {"fontCs", &E::fontCs, text, kDef},
          {"sizeCs", &E::sizeCs, f32, kDef},
          {"boldCs", &E::boldCs, boolean, kDef},
          {"italicCs", &E::italicCs, boolean, kDef},
      }};
  return r;
}

// The id is the key's place in char_props_record, so it shifts when an entry is inserted or moved
// before it. Test the result for none before using it as an index.
std::optional<std::size_t> char_props_field_id(std::string_view key) {
  return char_props_record().field_id(key);
}

// ---- Decoders ------------------------------------------------------------------------------

Result<CharProps> from_value_char_props(const base::Json& v) {
  return from_value(v, char_props_record());
}
Result<doc::PropChange<CharProps>> from_value_prop_change_char(const base::Json& v) {
  return from_value(v, prop_change_char_record());
}
Result<doc::Box<doc::PropChange<CharProps>>> from_value_option_prop_change_char(
    const base::Json& v) {
  // The result has two layers: an error if the change is malformed, else a box that is empty for
  // null. A caller has to check both before reading the change.
  return from_value_boxed(v, prop_change_char_record());
}
Result<doc::Border> from_value_border(const base::Json& v) {
  return from_value(v, border_record());
}
Result<std::optional<doc::Rgb>> from_value_option_rgb(const base::Json& v) {
  // Null is a success holding an empty optional, not an error, so an unset colour and a bad one
  // stay apart.
  return from_value(v, optional(rgb));
}
Result<doc::TextColor> from_value_text_color(const base::Json& v) {
  return from_value(v, text_color_enum());
}
Result<doc::Underline> from_value_underline(const base::Json& v) {
  return from_value(v, named_enum<doc::Underline>());
}
Result<doc::VertAlign> from_value_vert_align(const base::Json& v) {
  return from_value(v, named_enum<doc::VertAlign>());
}
Result<doc::Highlight> from_value_highlight(const base::Json& v) {
  return from_value(v, named_enum<doc::Highlight>());
}
Result<doc::BorderStyle> from_value_border_style(const base::Json& v) {
  return from_value(v, named_enum<doc::BorderStyle>());
}

// ---- Value-form writers --------------------------------------------------------------------

base::Json to_value_char_props(const CharProps& p) { return to_value(p, char_props_record()); }
// Output only: this format has a writer but no from_value counterpart in the header.
base::Json to_value_effective_char_format(const doc::EffectiveCharFormat& f) {
  return to_value(f, effective_char_format_record());
}
// The old properties go through char_props_record too, so just the set ones appear: {"rev": 7,
// "old": {"bold": true}}.
base::Json to_value_prop_change_char(const doc::PropChange<CharProps>& c) {
  return to_value(c, prop_change_char_record());
}
base::Json to_value_border(const doc::Border& b) { return to_value(b, border_record()); }
// Writes the bare array, such as [255, 0, 128]; to_value_text_color wraps the same colour as
// {"Rgb": [255, 0, 128]}.
base::Json to_value_rgb(const doc::Rgb& c) { return to_value(c, rgb); }
base::Json to_value_text_color(const doc::TextColor& c) { return to_value(c, text_color_enum()); }
base::Json to_value_underline(doc::Underline u) { return to_value(u, named<doc::Underline>()); }
base::Json to_value_vert_align(doc::VertAlign a) { return to_value(a, named<doc::VertAlign>()); }
base::Json to_value_highlight(doc::Highlight h) { return to_value(h, named<doc::Highlight>()); }
base::Json to_value_border_style(doc::BorderStyle s) {
  return to_value(s, named<doc::BorderStyle>());
}

}  // namespace json
