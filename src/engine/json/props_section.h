// The JSON form of section properties and the records only they hold (text columns, header
// and footer sets, line numbering, the document grid): descriptors, decoders of command
// parameters and value-form writers.
//
// A section record is always complete: an absent key reads as the new document's section
// value, and writers write every key, an unset optional one as null, but "fmtChange" only
// when a change is tracked and "docGrid" only when the section has one.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/json.h"
#include "doc/box.h"
#include "doc/numbering.h"
#include "doc/section.h"
#include "engine/json/decode.h"
#include "engine/json/json_error.h"

namespace json {

// ---- Descriptors ---------------------------------------------------------------------------

const Record<doc::Columns>& columns_record();
const Record<doc::HeaderSet>& header_set_record();
const Record<doc::LineNumbering>& line_numbering_record();
const Record<doc::DocGrid>& doc_grid_record();
const Record<doc::SectionProps>& section_props_record();
const Record<doc::PropChange<doc::SectionProps>>& prop_change_section_record();

// The field index of a `SectionProps` key (exact match), none for any other key.
std::optional<std::size_t> section_props_field_id(std::string_view key);

// ---- Decoders of command parameters ----------------------------------------------------------

Result<doc::SectionProps> from_value_section_props(const base::Json& v);
Result<doc::Columns> from_value_columns(const base::Json& v);
Result<doc::HeaderSet> from_value_header_set(const base::Json& v);
Result<doc::LineNumbering> from_value_line_numbering(const base::Json& v);
Result<doc::PropChange<doc::SectionProps>> from_value_prop_change_section(const base::Json& v);
Result<doc::Box<doc::PropChange<doc::SectionProps>>> from_value_option_prop_change_section(
    const base::Json& v);

Result<doc::SectionStart> from_value_section_start(const base::Json& v);
Result<doc::LineNumberRestart> from_value_line_number_restart(const base::Json& v);
Result<doc::VAlign> from_value_valign(const base::Json& v);

// ---- Value-form writers ----------------------------------------------------------------------

base::Json to_value_section_props(const doc::SectionProps& p);
base::Json to_value_prop_change_section(const doc::PropChange<doc::SectionProps>& c);
base::Json to_value_columns(const doc::Columns& c);
base::Json to_value_header_set(const doc::HeaderSet& h);
base::Json to_value_line_numbering(const doc::LineNumbering& l);
base::Json to_value_section_start(doc::SectionStart s);
base::Json to_value_line_number_restart(doc::LineNumberRestart r);
base::Json to_value_valign(doc::VAlign a);
base::Json to_value_num_format(doc::NumFormat f);

}  // namespace json
