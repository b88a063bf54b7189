/*
 * Describes the JSON form of paragraph properties, with their line spacing, tab stops, borders,
 * numbering and tracked changes, and of the resolved paragraph format. As with character
 * properties, static tables hold the keys, members and kinds, and short decoders and writers pass
 * them to the generic from_value and to_value. The border table is borrowed from props_char.h, so
 * a change to it also shows in paragraph borders. Line spacing is the one type here described as a
 * choice, because its rule and its number are written as separate keys.
 */
#include "engine/json/props_para.h"

#include "engine/json/props_char.h"
#include "engine/json/write.h"

namespace json {

namespace {

using doc::LineSpacing;
using doc::LineSpacingRule;
using doc::ParaProps;

// The content of a line spacing of rule `rule`. Its reader refuses null: the document text
// writes 1, the default spacing's value, for NaN.
template <LineSpacingRule rule>
Variant<LineSpacing> spacing_variant() {
  // The rule is a template parameter so that both lambdas can use it without a capture. The last
  // one returns the number just when the spacing has this variant's rule, and null otherwise. For
  // an AtLeast spacing of 14, the Multiple and Exactly variants give null and AtLeast gives a
  // pointer to the 14 inside the spacing, so one variant at most claims a value.
  return {std::string(doc::enum_name(rule)), f32_or(LineSpacing{}.value),
          [](float v) { return LineSpacing{rule, v}; },
          [](const LineSpacing& l) { return l.rule == rule ? &l.value : nullptr; }};
}

}  // namespace

// ---- Descriptors ---------------------------------------------------------------------------

const Choice<LineSpacing>& line_spacing_choice() {
  // The key "rule" names the variant and "value" holds its number. A rule added to LineSpacingRule
  // needs an entry here as well, since no listed variant would claim a spacing that has it.
  static const Choice<LineSpacing> c{"LineSpacing",
                                     "rule",
                                     "value",
                                     {
                                         spacing_variant<LineSpacingRule::Multiple>(),
                                         spacing_variant<LineSpacingRule::AtLeast>(),
                                         spacing_variant<LineSpacingRule::Exactly>(),
                                     }};
  return c;
}

// Only the position is required: {"pos": 72} is a full tab stop, with alignment and leader at
// their defaults.
const Record<doc::TabStop>& tab_stop_record() {
  static const Record<doc::TabStop> r{
      "TabStop",
      {
          {"pos", &doc::TabStop::pos, f32},
          {"align", &doc::TabStop::align, named<doc::TabAlign>(), Presence::Defaulted},
          {"leader", &doc::TabStop::leader, named<doc::TabLeader>(), Presence::Defaulted},
      }};
  return r;
}

const Record<doc::Borders>& borders_record() {
  // The sides are kOpt but not kUnset, so a value with just a top border still writes six keys,
  // five of them null. Note the key inside_v, spelled with an underscore unlike the camel case of
  // the paragraph keys; it has to match exactly.
  static const Record<doc::Borders> r{
      "Borders",
      {
          {"top", &doc::Borders::top, record(border_record), kOpt},
          {"left", &doc::Borders::left, record(border_record), kOpt},
          {"bottom", &doc::Borders::bottom, record(border_record), kOpt},
          {"right", &doc::Borders::right, record(border_record), kOpt},
          {"between", &doc::Borders::between, record(border_record), kOpt},
          {"inside_v", &doc::Borders::inside_v, record(border_record), kOpt},
      }};
  return r;
}

// Both keys are required. The level is limited by its u8 kind alone; whether the numbering exists
// or has such a level is not checked here.
const Record<doc::NumRef>& num_ref_record() {
  static const Record<doc::NumRef> r{"NumRef",
                                     {
                                         {"num", &doc::NumRef::num, u32},
                                         {"level", &doc::NumRef::level, u8},
                                     }};
  return r;
}

// Both keys are defaulted, so {} decodes without error, unlike a PropChange, which must have its
// rev.
const Record<doc::NumChange>& num_change_record() {
  static const Record<doc::NumChange> r{
      "NumChange",
      {
          {"rev", &doc::NumChange::rev, u32, Presence::Defaulted},
          {"original", &doc::NumChange::original, text, Presence::Defaulted},
      }};
  return r;
}

const Record<ParaProps>& para_props_record() {
  // Unset differs from empty or false: {"tabs": []} sets an empty list and {"keepNext": false}
  // sets false, while null or a missing key leaves the property unset. The order of the entries
  // fixes the output order, array input and the ids of para_props_field_id, so inserting one in
  // the middle affects all three. The entry fmtChange passes prop_change_para_record uncalled,
  // because that table refers back to this one and a call could re-enter the static while it is
  // being built.
  static const Record<ParaProps> r{
      "ParaProps",
      {
          {"style", &ParaProps::style, text, kOpt, kUnset},
          {"align", &ParaProps::align, named<doc::Align>(), kOpt, kUnset},
          {"indentLeft", &ParaProps::indentLeft, f32, kOpt, kUnset},
          {"indentRight", &ParaProps::indentRight, f32, kOpt, kUnset},
          {"indentFirst", &ParaProps::indentFirst, f32, kOpt, kUnset},
          {"spaceBefore", &ParaProps::spaceBefore, f32, kOpt, kUnset},
          {"spaceAfter", &ParaProps::spaceAfter, f32, kOpt, kUnset},
          {"lineSpacing", &ParaProps::lineSpacing, choice(line_spacing_choice), kOpt, kUnset},
          {"contextualSpacing", &ParaProps::contextualSpacing, boolean, kOpt, kUnset},
          {"keepNext", &ParaProps::keepNext, boolean, kOpt, kUnset},
          {"keepLines", &ParaProps::keepLines, boolean, kOpt, kUnset},
          {"pageBreakBefore", &ParaProps::pageBreakBefore, boolean, kOpt, kUnset},
          {"widowControl", &ParaProps::widowControl, boolean, kOpt, kUnset},
          {"outlineLevel", &ParaProps::outlineLevel, u8, kOpt, kUnset},
          {"numbering", &ParaProps::numbering, record(num_ref_record), kOpt, kUnset},
          {"tabs", &ParaProps::tabs, list(record(tab_stop_record)), kOpt, kUnset},
          {"shading", &ParaProps::shading, rgb, kOpt, kUnset},
          {"borders", &ParaProps::borders, record(borders_record), kOpt, kUnset},
          {"suppressHyphens", &ParaProps::suppressHyphens, boolean, kOpt, kUnset},
          {"suppressLineNumbers", &ParaProps::suppressLineNumbers, boolean, kOpt, kUnset},
          {"bidi", &ParaProps::bidi, boolean, kOpt, kUnset},
          {"dropCap", &ParaProps::dropCap, u8, kOpt, kUnset},
          {"kinsoku", &ParaProps::kinsoku, boolean, kOpt, kUnset},
          {"wordWrap", &ParaProps::wordWrap, boolean, kOpt, kUnset},
          {"overflowPunct", &ParaProps::overflowPunct, boolean, kOpt, kUnset},
          {"topLinePunct", &ParaProps::topLinePunct, boolean, kOpt, kUnset},
          {"autoSpaceDE", &ParaProps::autoSpaceDE, boolean, kOpt, kUnset},
          {"autoSpaceDN", &ParaProps::autoSpaceDN, boolean, kOpt, kUnset},
          {"numChange", &ParaProps::numChange, record(num_change_record), kOpt, kUnset},
          {"fmtChange", &ParaProps::fmtChange, record(prop_change_para_record), kOpt, kUnset},
      }};
  return r;
}

// Has the same shape and the same record name as the change of character properties, but its old
// value is a ParaProps. Both keys are required; an empty object for old stands for a paragraph
// that had nothing set.
const Record<doc::PropChange<ParaProps>>& prop_change_para_record() {
  using Change = doc::PropChange<ParaProps>;
  static const Record<Change> r{"PropChange",
                                {
                                    {"rev", &Change::rev, u32},
                                    {"old", &Change::old, record(para_props_record)},
                                }};
  return r;
}

const Record<doc::EffectiveParaFormat>& effective_para_format_record() {
  using E = doc::EffectiveParaFormat;
  constexpr Presence kDef = Presence::Defaulted;
  // Every key is written, since no entry is kUnset. The outline level, numbering, shading and
  // borders may have no value and then come out as null; the rest are plain members with kDef,
  // among them dropCap, which is optional in ParaProps. Two keys are spelled differently from that
  // table, autoSpaceDe and autoSpaceDn here against autoSpaceDE and autoSpaceDN there, so code
  // that matches keys between the two forms must allow for it. The entries suppressLineNumbers,
  // numChange and fmtChange have no counterpart here.
  static const Record<E> r{
      "EffectiveParaFormat",
      {
          {"style", &E::style, text, kDef},
          {"align", &E::align, named<doc::Align>(), kDef},
          {"indentLeft", &E::indentLeft, f32, kDef},
          {"indentRight", &E::indentRight, f32, kDef},
          {"indentFirst", &E::indentFirst, f32, kDef},
          {"spaceBefore", &E::spaceBefore, f32, kDef},
          {"spaceAfter", &E::spaceAfter, f32, kDef},
          {"lineSpacing", &E::lineSpacing, choice(line_spacing_choice), kDef},
          {"contextualSpacing", &E::contextualSpacing, boolean, kDef},
          {"keepNext", &E::keepNext, boolean, kDef},
          {"keepLines", &E::keepLines, boolean, kDef},
          {"pageBreakBefore", &E::pageBreakBefore, boolean, kDef},
          {"widowControl", &E::widowControl, boolean, kDef},
          {"outlineLevel", &E::outlineLevel, u8, kOpt},
          {"numbering", &E::numbering, record(num_ref_record), kOpt},
          {"tabs", &E::tabs, list(record(tab_stop_record)), kDef},
          {"shading", &E::shading, rgb, kOpt},
          {"borders", &E::borders, record(borders_record), kOpt},
          {"bidi", &E::bidi, boolean, kDef},
          {"dropCap", &E::dropCap, u8, kDef},
          {"suppressHyphens", &E::suppressHyphens, boolean, kDef},
          {"kinsoku", &E::kinsoku, boolean, kDef},
          {"wordWrap", &E::wordWrap, boolean, kDef},
          {"overflowPunct", &E::overflowPunct, boolean, kDef},
          {"topLinePunct", &E::topLinePunct, boolean, kDef},
          {"autoSpaceDe", &E::autoSpaceDe, boolean, kDef},
          {"autoSpaceDn", &E::autoSpaceDn, boolean, kDef},
      }};
  return r;
}

// Matches the keys of ParaProps, not those of the resolved format: "autoSpaceDE" has an id and
// "autoSpaceDe" has none.
std::optional<std::size_t> para_props_field_id(std::string_view key) {
  return para_props_record().field_id(key);
}

// ---- Decoders ------------------------------------------------------------------------------

Result<ParaProps> from_value_para_props(const base::Json& v) {
  return from_value(v, para_props_record());
}
Result<doc::PropChange<ParaProps>> from_value_prop_change_para(const base::Json& v) {
  return from_value(v, prop_change_para_record());
}
Result<doc::Box<doc::PropChange<ParaProps>>> from_value_option_prop_change_para(
    const base::Json& v) {
  // Uses from_value_boxed because the result is a Box: null gives an empty one, and an error in
  // the record is passed on with no box made.
  return from_value_boxed(v, prop_change_para_record());
}
Result<doc::Borders> from_value_borders(const base::Json& v) {
  return from_value(v, borders_record());
}
Result<doc::NumRef> from_value_num_ref(const base::Json& v) {
  return from_value(v, num_ref_record());
}
Result<doc::NumChange> from_value_num_change(const base::Json& v) {
  return from_value(v, num_change_record());
}
Result<doc::Box<doc::NumChange>> from_value_option_num_change(const base::Json& v) {
  return from_value_boxed(v, num_change_record());
}
Result<doc::TabStop> from_value_tab_stop(const base::Json& v) {
  return from_value(v, tab_stop_record());
}
// The result is the whole list or one error, so a single bad tab stop rejects the others too. An
// empty array gives an empty list.
Result<std::vector<doc::TabStop>> from_value_vec_tab_stop(const base::Json& v) {
  return from_value(v, list(record(tab_stop_record)));
}
Result<std::optional<std::vector<doc::TabStop>>> from_value_option_vec_tab_stop(
    const base::Json& v) {
  // Keeps three outcomes apart: null gives no list, [] gives a list without stops, and malformed
  // input gives an error. Code that treats the first two alike loses the difference between unset
  // tabs and tabs set to none.
  return from_value(v, optional(list(record(tab_stop_record))));
}
Result<LineSpacing> from_value_line_spacing(const base::Json& v) {
  return from_value(v, line_spacing_choice());
}
Result<doc::Align> from_value_align(const base::Json& v) {
  return from_value(v, named_enum<doc::Align>());
}
Result<doc::TabAlign> from_value_tab_align(const base::Json& v) {
  return from_value(v, named_enum<doc::TabAlign>());
}
Result<doc::TabLeader> from_value_tab_leader(const base::Json& v) {
  return from_value(v, named_enum<doc::TabLeader>());
}

// ---- Value-form writers --------------------------------------------------------------------

base::Json to_value_para_props(const ParaProps& p) { return to_value(p, para_props_record()); }
// Output only, like its character counterpart: the header has no decoder for the resolved format.
base::Json to_value_effective_para_format(const doc::EffectiveParaFormat& f) {
  return to_value(f, effective_para_format_record());
}
// Unset properties of the old value are left out by para_props_record, so the change lists just
// what the paragraph itself had set.
base::Json to_value_prop_change_para(const doc::PropChange<ParaProps>& c) {
  return to_value(c, prop_change_para_record());
}
base::Json to_value_borders(const doc::Borders& b) { return to_value(b, borders_record()); }
base::Json to_value_num_ref(const doc::NumRef& n) { return to_value(n, num_ref_record()); }
base::Json to_value_num_change(const doc::NumChange& n) {
  return to_value(n, num_change_record());
}
base::Json to_value_tab_stop(const doc::TabStop& t) { return to_value(t, tab_stop_record()); }
// The rule to write is found through the variants' own functions in spacing_variant, so a spacing
// can be written only if its rule is listed in line_spacing_choice.
base::Json to_value_line_spacing(const LineSpacing& l) {
  return to_value(l, line_spacing_choice());
}
base::Json to_value_align(doc::Align a) { return to_value(a, named<doc::Align>()); }
base::Json to_value_tab_align(doc::TabAlign a) { return to_value(a, named<doc::TabAlign>()); }
base::Json to_value_tab_leader(doc::TabLeader l) { return to_value(l, named<doc::TabLeader>()); }

}  // namespace json
