// The JSON form of a whole document, the content of a ".json" file, and of the records that
// hang off it: parts, comments, revisions, citation sources, custom and core properties,
// settings with their watermark and kept compatibility options.
//
// The document file is the text form of `doc::Document` with nothing before or after it:
//
//   base::PrettyWriter w;
//   json::write_document(w, doc);        // {"body": [...], "lastSection": {...}, ...}
//   std::string bytes = w.take();
//
// Its eleven members are always written, in the order body, lastSection, parts, styles,
// numbering, comments, revisions, settings, core, sources, customProps; "parts" and
// "comments" are objects keyed by id in ascending order. Read back, every member is optional
// and an absent one is taken from a new document (`Document::create`).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/json_text.h"
#include "doc/document.h"
#include "engine/json/decode.h"

namespace json {

const Record<doc::Document>& document_record();
const Record<doc::Part>& part_record();
// The same records as the document reader reads them from text: each block of a story is
// buffered whole before it is read (content.h, TextBlocksKind).
const Record<doc::Document>& text_document_record();
const Record<doc::Part>& text_part_record();
const Record<doc::Comment>& comment_record();
const Record<doc::Revision>& revision_record();
const Record<doc::CustomProp>& custom_prop_record();
const Record<doc::CoreProps>& core_props_record();
const Record<doc::Settings>& settings_record();
const Record<doc::Watermark>& watermark_record();
const Record<doc::CompatOption>& compat_option_record();
const Record<doc::CompatSetting>& compat_setting_record();

// Field indexes of keys (exact match); none for any other key.
std::optional<std::size_t> document_field_id(std::string_view key);
std::optional<std::size_t> settings_field_id(std::string_view key);
std::optional<std::size_t> core_props_field_id(std::string_view key);
std::optional<std::size_t> source_field_id(std::string_view key);

// The document text, at the writer's depth (0 for a file).
void write_document(base::PrettyWriter& w, const doc::Document& d);

// ---- Value forms -----------------------------------------------------------------------------

base::Json to_value_part_kind(doc::PartKind k);
base::Json to_value_source(const doc::Source& s);
base::Json to_value_vec_source(const std::vector<doc::Source>& sources);
base::Json to_value_custom_prop(const doc::CustomProp& p);
base::Json to_value_vec_custom_prop(const std::vector<doc::CustomProp>& props);
base::Json to_value_core_props(const doc::CoreProps& p);

}  // namespace json
