// The JSON form of paragraph properties and the records only they hold (line spacing, tab
// stops, border sets, list references and list changes): descriptors, decoders of command
// parameters and value-form writers. The compact text is in compact_text.h.
//
// `ParaProps` writes only its set fields, in declaration order; its sub-records write every
// key (a `Borders` side null when unset); `LineSpacing` is {"rule", "value"}.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "doc/box.h"
#include "doc/para_props.h"
#include "engine/json/decode.h"
#include "engine/json/json_error.h"

namespace json {

// ---- Descriptors ---------------------------------------------------------------------------

const Choice<doc::LineSpacing>& line_spacing_choice();
const Record<doc::TabStop>& tab_stop_record();
const Record<doc::Borders>& borders_record();
const Record<doc::NumRef>& num_ref_record();
const Record<doc::NumChange>& num_change_record();
const Record<doc::ParaProps>& para_props_record();
const Record<doc::PropChange<doc::ParaProps>>& prop_change_para_record();
// The resolved format: every key always written, an absent value as null; the two spacing
// flags are "autoSpaceDe" and "autoSpaceDn" here.
const Record<doc::EffectiveParaFormat>& effective_para_format_record();

// The field index of a `ParaProps` key (exact match), none for any other key.
std::optional<std::size_t> para_props_field_id(std::string_view key);

// ---- Decoders of command parameters ----------------------------------------------------------

Result<doc::ParaProps> from_value_para_props(const base::Json& v);
Result<doc::PropChange<doc::ParaProps>> from_value_prop_change_para(const base::Json& v);
Result<doc::Box<doc::PropChange<doc::ParaProps>>> from_value_option_prop_change_para(
    const base::Json& v);
Result<doc::Borders> from_value_borders(const base::Json& v);
Result<doc::NumRef> from_value_num_ref(const base::Json& v);
Result<doc::NumChange> from_value_num_change(const base::Json& v);
Result<doc::Box<doc::NumChange>> from_value_option_num_change(const base::Json& v);
Result<doc::TabStop> from_value_tab_stop(const base::Json& v);
Result<std::vector<doc::TabStop>> from_value_vec_tab_stop(const base::Json& v);
Result<std::optional<std::vector<doc::TabStop>>> from_value_option_vec_tab_stop(
    const base::Json& v);
Result<doc::LineSpacing> from_value_line_spacing(const base::Json& v);

Result<doc::Align> from_value_align(const base::Json& v);
Result<doc::TabAlign> from_value_tab_align(const base::Json& v);
Result<doc::TabLeader> from_value_tab_leader(const base::Json& v);

// ---- Value-form writers ----------------------------------------------------------------------

base::Json to_value_para_props(const doc::ParaProps& p);
base::Json to_value_effective_para_format(const doc::EffectiveParaFormat& f);
base::Json to_value_prop_change_para(const doc::PropChange<doc::ParaProps>& c);
base::Json to_value_borders(const doc::Borders& b);
base::Json to_value_num_ref(const doc::NumRef& n);
base::Json to_value_num_change(const doc::NumChange& n);
base::Json to_value_tab_stop(const doc::TabStop& t);
base::Json to_value_line_spacing(const doc::LineSpacing& l);
base::Json to_value_align(doc::Align a);
base::Json to_value_tab_align(doc::TabAlign a);
base::Json to_value_tab_leader(doc::TabLeader l);

}  // namespace json
