/*
 * Describes section properties and the records inside them as tables of key, member and value
 * kind, and does its reading and writing through those tables. A descriptor function builds its
 * table on the first call and returns the same object from then on. The decoders and writers are
 * thin wrappers that hand a table, or the names of an enumeration, to from_value and to_value, so
 * a key added to a table reaches both directions at once. Nested records are given as functions
 * rather than as finished tables, which lets section properties and their tracked change refer to
 * each other.
 */
#include "engine/json/props_section.h"

#include "engine/json/props_char.h"
#include "engine/json/props_para.h"
#include "engine/json/write.h"

namespace json {

namespace {

using doc::SectionProps;

}  // namespace

// ---- Descriptors ---------------------------------------------------------------------------

const Record<doc::Columns>& columns_record() {
  // A local static is built when first asked for, so a caller running during static initialization
  // still gets a finished table, and simultaneous first calls wait for one construction. "widths"
  // is a list of number pairs, not a flat list of numbers.
  static const Record<doc::Columns> r{
      "Columns",
      {
          {"count", &doc::Columns::count, u32, kDef},
          {"space", &doc::Columns::space, f32, kDef},
          {"separator", &doc::Columns::separator, boolean, kDef},
          {"widths", &doc::Columns::widths, list(pair(f32)), kDef},
      }};
  return r;
}

const Record<doc::HeaderSet>& header_set_record() {
  // The member is `default_` because `default` is a C++ keyword; the JSON key has no underscore.
  // The three numbers are optional, so an unset one is written null and stays distinct from 0.
  static const Record<doc::HeaderSet> r{"HeaderSet",
                                        {
                                            {"default", &doc::HeaderSet::default_, u32, kOpt},
                                            {"first", &doc::HeaderSet::first, u32, kOpt},
                                            {"even", &doc::HeaderSet::even, u32, kOpt},
                                        }};
  return r;
}

const Record<doc::LineNumbering>& line_numbering_record() {
  // These defaults count only once the object is present. The section holds the whole record as
  // optional, so "lineNumbers": null means no line numbering, while "lineNumbers": {} gives a
  // `LineNumbering` with its default values.
  static const Record<doc::LineNumbering> r{
      "LineNumbering",
      {
          {"countBy", &doc::LineNumbering::countBy, u32, kDef},
          {"start", &doc::LineNumbering::start, u32, kDef},
          {"distance", &doc::LineNumbering::distance, f32, kDef},
          {"restart", &doc::LineNumbering::restart, named<doc::LineNumberRestart>(), kDef},
      }};
  return r;
}

const Record<doc::DocGrid>& doc_grid_record() {
  // A grid that is present but has no pitch or spacing writes "linePitch" and "charSpace" as null;
  // a section without a grid drops the whole "docGrid" key instead.
  static const Record<doc::DocGrid> r{"DocGrid",
                                      {
                                          {"type", &doc::DocGrid::type, named<doc::DocGridType>(), kDef},
                                          {"linePitch", &doc::DocGrid::linePitch, f32, kOpt},
                                          {"charSpace", &doc::DocGrid::charSpace, f32, kOpt},
                                      }};
  return r;
}

const Record<SectionProps>& section_props_record() {
  // The rows are independent of each other: nothing here ties "landscape" to "pageW" and "pageH",
  // so {"landscape": true} leaves the page size at its default. Optional members differ in how
  // they are written when unset: without line numbering or a tracked change the output has
  // "lineNumbers": null but no "fmtChange" key. Headers and footers share one descriptor, so a
  // change to it alters both.
  static const Record<SectionProps> r{
      "SectionProps",
      {
          {"start", &SectionProps::start, named<doc::SectionStart>(), kDef},
          {"pageW", &SectionProps::pageW, f32, kDef},
          {"pageH", &SectionProps::pageH, f32, kDef},
          {"landscape", &SectionProps::landscape, boolean, kDef},
          {"marginTop", &SectionProps::marginTop, f32, kDef},
          {"marginBottom", &SectionProps::marginBottom, f32, kDef},
          {"marginLeft", &SectionProps::marginLeft, f32, kDef},
          {"marginRight", &SectionProps::marginRight, f32, kDef},
          {"header", &SectionProps::header, f32, kDef},
          {"footer", &SectionProps::footer, f32, kDef},
          {"gutter", &SectionProps::gutter, f32, kDef},
          {"columns", &SectionProps::columns, record(columns_record), kDef},
          {"headers", &SectionProps::headers, record(header_set_record), kDef},
          {"footers", &SectionProps::footers, record(header_set_record), kDef},
          {"titlePage", &SectionProps::titlePage, boolean, kDef},
          {"pageNumStart", &SectionProps::pageNumStart, u32, kOpt},
          {"pageNumFormat", &SectionProps::pageNumFormat, named<doc::NumFormat>(), kDef},
          {"lineNumbers", &SectionProps::lineNumbers, record(line_numbering_record), kOpt},
          {"valign", &SectionProps::valign, named<doc::VAlign>(), kDef},
          {"pageBorders", &SectionProps::pageBorders, record(borders_record), kOpt},
          {"rtl", &SectionProps::rtl, boolean, kDef},
          {"fmtChange", &SectionProps::fmtChange, record(prop_change_section_record), kOpt,
           Omit::WhenUnset},
          {"docGrid", &SectionProps::docGrid, record(doc_grid_record), kOpt, Omit::WhenUnset},
      }};
  return r;
}

const Record<doc::PropChange<SectionProps>>& prop_change_section_record() {
  using Change = doc::PropChange<SectionProps>;
  // Closes a cycle: a section's "fmtChange" holds this record, whose "old" is again a whole
  // section. Both tables store the other's function without calling it; calling it while a table
  // is being built would re-enter that table's unfinished initialization. Written output ends
  // where an old section has no "fmtChange" of its own. Unlike the section's rows, these two carry
  // neither kDef nor kOpt.
  static const Record<Change> r{"PropChange",
                                {
                                    {"rev", &Change::rev, u32},
                                    {"old", &Change::old, record(section_props_record)},
                                }};
  return r;
}

std::optional<std::size_t> section_props_field_id(std::string_view key) {
  // Searches the same table that reading and writing use, so there is no second list of keys to
  // keep in step.
  return section_props_record().field_id(key);
}

// ---- Decoders ------------------------------------------------------------------------------

Result<SectionProps> from_value_section_props(const base::Json& v) {
  return from_value(v, section_props_record());
}
Result<doc::Columns> from_value_columns(const base::Json& v) {
  return from_value(v, columns_record());
}
Result<doc::HeaderSet> from_value_header_set(const base::Json& v) {
  return from_value(v, header_set_record());
}
Result<doc::LineNumbering> from_value_line_numbering(const base::Json& v) {
  return from_value(v, line_numbering_record());
}
Result<doc::PropChange<SectionProps>> from_value_prop_change_section(const base::Json& v) {
  return from_value(v, prop_change_section_record());
}
Result<doc::Box<doc::PropChange<SectionProps>>> from_value_option_prop_change_section(
    const base::Json& v) {
  // Takes the same table as the plain decoder above but yields a `doc::Box`, the form for a change
  // that may not be there.
  return from_value_boxed(v, prop_change_section_record());
}
Result<doc::SectionStart> from_value_section_start(const base::Json& v) {
  // Enumerations decoded on their own go through named_enum, while table rows and the writers
  // below use named.
  return from_value(v, named_enum<doc::SectionStart>());
}
Result<doc::LineNumberRestart> from_value_line_number_restart(const base::Json& v) {
  return from_value(v, named_enum<doc::LineNumberRestart>());
}
Result<doc::VAlign> from_value_valign(const base::Json& v) {
  return from_value(v, named_enum<doc::VAlign>());
}

// ---- Value-form writers --------------------------------------------------------------------

base::Json to_value_section_props(const SectionProps& p) {
  return to_value(p, section_props_record());
}
base::Json to_value_prop_change_section(const doc::PropChange<SectionProps>& c) {
  return to_value(c, prop_change_section_record());
}
base::Json to_value_columns(const doc::Columns& c) { return to_value(c, columns_record()); }
base::Json to_value_header_set(const doc::HeaderSet& h) {
  return to_value(h, header_set_record());
}
base::Json to_value_line_numbering(const doc::LineNumbering& l) {
  return to_value(l, line_numbering_record());
}
base::Json to_value_section_start(doc::SectionStart s) {
  return to_value(s, named<doc::SectionStart>());
}
base::Json to_value_line_number_restart(doc::LineNumberRestart r) {
  return to_value(r, named<doc::LineNumberRestart>());
}
base::Json to_value_valign(doc::VAlign a) { return to_value(a, named<doc::VAlign>()); }
base::Json to_value_num_format(doc::NumFormat f) { return to_value(f, named<doc::NumFormat>()); }

}  // namespace json
