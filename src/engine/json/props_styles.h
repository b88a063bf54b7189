// The JSON form of the style sheet and the list definitions: descriptors and field tables.
//
// These records write every member, null for an unset optional one, except `Level`
// "restartAfter" and "tab" (left out when unset) and `Num` "levelOverrides" (left out when
// empty). They have no value form; their text forms are the compact text (compact_text.h)
// and the document text. Read through the same descriptors, every key is optional: a
// `StyleSheet` starts from the built-in sheet, the other records from their defaults.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/json.h"
#include "doc/numbering.h"
#include "doc/styles.h"
#include "engine/json/decode.h"

namespace json {

const Record<doc::StyleSheet>& style_sheet_record();
const Record<doc::Style>& style_record();
const Record<doc::TableStyleParts>& table_style_parts_record();
const Record<doc::Numbering>& numbering_record();
const Record<doc::AbstractNum>& abstract_num_record();
const Record<doc::Num>& num_record();
const Record<doc::Level>& level_record();

// Field indexes of keys (exact match), none for any other key.
std::optional<std::size_t> style_field_id(std::string_view key);
std::optional<std::size_t> table_style_parts_field_id(std::string_view key);
std::optional<std::size_t> level_field_id(std::string_view key);

// The name of a style kind, for the style listings.
base::Json to_value_style_kind(doc::StyleKind k);

}  // namespace json
