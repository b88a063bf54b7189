/*
 * Describes a whole document, its parts and its metadata as records that serve both reading and
 * writing. Two templates produce two parallel families with the same keys: one keeps stories as
 * plain block lists, the other reads them through text_blocks. The remaining records cover
 * comments, revisions, settings and properties, and are shared by both families. On top of them
 * sit key lookups, the pretty writer for a full document, and functions that turn single pieces
 * into JSON values. Records are built on first use and then live as statics.
 */
#include "engine/json/doc_document.h"

#include "engine/json/content.h"
#include "engine/json/doc_blocks.h"
#include "engine/json/doc_kinds.h"
#include "engine/json/doc_math.h"
#include "engine/json/pos.h"
#include "engine/json/props_section.h"
#include "engine/json/props_styles.h"
#include "engine/json/write.h"

namespace json {

// The document and the part records around a story kind: the document form writes and reads
// block lists whole, the text reader buffers each block first.
template <class Story>
Record<doc::Part> make_part_record(const Story& story) {
  // Returned by value; the accessors below store it in a static, so the references they hand out
  // stay valid.
  return Record<doc::Part>{"Part",
                           {
                               {"kind", &doc::Part::kind, named<doc::PartKind>()},
                               {"blocks", &doc::Part::blocks, story},
                           }};
}

// The part accessor must belong to the same family as story: blocks goes with part_record,
// text_blocks with text_part_record. Both accessors have the same type, so the compiler would
// accept a mixed pair, and the body and the parts would then be read in different ways.
template <class Story>
Record<doc::Document> make_document_record(const Story& story, const Record<doc::Part>& (*part)()) {
  using D = doc::Document;
  // The hook replaces the target with D::create() before any field is read, so members absent from
  // the input keep what create() set up and nothing from an earlier document survives. The
  // predicate on styles is constantly true, which keeps the style sheet in the output even when it
  // equals the default.
  return Record<D>{
      "Document",
      {
          {"body", &D::body, story, kDef},
          {"lastSection", &D::lastSection, record(section_props_record), kDef},
          {"parts", &D::parts, u32_map_as<doc::PartMap>(record(part)), kDef},
          shown("styles", &D::styles, record(style_sheet_record),
                [](const doc::StyleSheet&) { return true; }),
          {"numbering", &D::numbering, record(numbering_record), kDef},
          {"comments", &D::comments, u32_map(record(comment_record)), kDef},
          {"revisions", &D::revisions, list(record(revision_record)), kDef},
          {"settings", &D::settings, record(settings_record), kDef},
          {"core", &D::core, record(core_props_record), kDef},
          {"sources", &D::sources, list(record(source_record)), kDef},
          {"customProps", &D::customProps, list(record(custom_prop_record)), kDef},
      },
      [](D& d) { d = D::create(); }};
}

const Record<doc::Document>& document_record() {
  // The language runs this initialisation once, even when several threads make the first call
  // together.
  static const Record<doc::Document> r = make_document_record(blocks, part_record);
  return r;
}

const Record<doc::Part>& part_record() {
  static const Record<doc::Part> r = make_part_record(blocks);
  return r;
}

// Has the same keys and defaults as document_record; the difference lies in how the body and the
// blocks of the parts are handled.
const Record<doc::Document>& text_document_record() {
  static const Record<doc::Document> r = make_document_record(text_blocks, text_part_record);
  return r;
}

const Record<doc::Part>& text_part_record() {
  // Reached from text_document_record through its "parts" map, so headers of the choice made for
  // the body also hold for stories kept in parts.
  static const Record<doc::Part> r = make_part_record(text_blocks);
  return r;
}

const Record<doc::Comment>& comment_record() {
  using C = doc::Comment;
  // The comment's number is not a member: it is the key in the document's "comments" map. parent
  // is optional, so a comment without a parent stays distinct from one whose parent is number 0.
  static const Record<C> r{"Comment",
                           {
                               {"author", &C::author, text, kDef},
                               {"initials", &C::initials, text, kDef},
                               {"date", &C::date, text, kDef},
                               {"parent", &C::parent, u32, kOpt},
                               {"resolved", &C::resolved, boolean, kDef},
                               {"part", &C::part, u32, kDef},
                           }};
  return r;
}

const Record<doc::Revision>& revision_record() {
  using R = doc::Revision;
  // No number is stored with a revision. Revisions sit in a list, so dropping or moving one shifts
  // the positions of those after it.
  static const Record<R> r{"Revision",
                           {
                               {"kind", &R::kind, named<doc::RevisionKind>(), kDef},
                               {"author", &R::author, text, kDef},
                               {"date", &R::date, text, kDef},
                           }};
  return r;
}

const Record<doc::CustomProp>& custom_prop_record() {
  using P = doc::CustomProp;
  // Both kind and value are plain text, and the record does not check one against the other.
  static const Record<P> r{"CustomProp",
                           {
                               {"name", &P::name, text, kDef},
                               {"kind", &P::kind, text, kDef},
                               {"value", &P::value, text, kDef},
                           }};
  return r;
}

const Record<doc::CoreProps>& core_props_record() {
  using C = doc::CoreProps;
  // The created and modified times pass through as text without being parsed, so a malformed time
  // is not rejected here. revision is the one numeric member.
  static const Record<C> r{"CoreProps",
                           {
                               {"title", &C::title, text, kDef},
                               {"subject", &C::subject, text, kDef},
                               {"creator", &C::creator, text, kDef},
                               {"keywords", &C::keywords, text, kDef},
                               {"description", &C::description, text, kDef},
                               {"category", &C::category, text, kDef},
                               {"lastModifiedBy", &C::lastModifiedBy, text, kDef},
                               {"created", &C::created, text, kDef},
                               {"modified", &C::modified, text, kDef},
                               {"revision", &C::revision, u32, kDef},
                           }};
  return r;
}

const Record<doc::Settings>& settings_record() {
  using S = doc::Settings;
  // Members with an Omit rule vanish from the output when unset, false or empty. As there is no
  // hook, they come back unchanged only while the defaults they are read into are equally unset,
  // false or empty: a default of true for doNotUseHTMLParagraphAutoSpacing would turn a written
  // false into true.
  static const Record<S> r{
      "Settings",
      {
          {"trackChanges", &S::trackChanges, boolean, kDef},
          {"defaultTab", &S::defaultTab, f32, kDef},
          {"evenOddHeaders", &S::evenOddHeaders, boolean, kDef},
          {"mirrorMargins", &S::mirrorMargins, boolean, kDef},
          {"autoHyphenation", &S::autoHyphenation, boolean, kDef},
          {"pageColor", &S::pageColor, rgb, kOpt},
          {"watermark", &S::watermark, record(watermark_record), kOpt},
          {"majorFont", &S::majorFont, text, kDef},
          {"minorFont", &S::minorFont, text, kDef},
          {"themeColors", &S::themeColors, list(rgb), kDef},
          {"themeName", &S::themeName, text, kDef},
          {"footnoteFormat", &S::footnoteFormat, named<doc::NumFormat>(), kDef},
          {"endnoteFormat", &S::endnoteFormat, named<doc::NumFormat>(), kDef},
          {"protection", &S::protection, text, kOpt},
          {"compatMode", &S::compatMode, u32, kDef},
          {"gridH", &S::gridH, f32, kDef},
          {"gridV", &S::gridV, f32, kDef},
          {"math", &S::math, record(math_props_record), kOpt, Omit::WhenUnset},
          {"doNotUseHTMLParagraphAutoSpacing", &S::doNotUseHTMLParagraphAutoSpacing, boolean, kDef,
           Omit::WhenFalse},
          {"compatOptions", &S::compatOptions, list(record(compat_option_record)), kDef, Omit::WhenEmpty},
          {"compatSettings", &S::compatSettings, list(record(compat_setting_record)), kDef, Omit::WhenEmpty},
      }};
  return r;
}

const Record<doc::CompatOption>& compat_option_record() {
  using C = doc::CompatOption;
  // value is optional, so an option with no value stays distinct from one whose value is an empty
  // string.
  static const Record<C> r{"CompatOption",
                           {
                               {"name", &C::name, text, kDef},
                               {"value", &C::value, text, kOpt},
                           }};
  return r;
}

const Record<doc::CompatSetting>& compat_setting_record() {
  using C = doc::CompatSetting;
  // Unlike the value of a CompatOption, value here is plain text, so an absent value and an empty
  // one cannot be told apart after reading.
  static const Record<C> r{"CompatSetting",
                           {
                               {"name", &C::name, text, kDef},
                               {"uri", &C::uri, text, kDef},
                               {"value", &C::value, text, kDef},
                           }};
  return r;
}

const Record<doc::Watermark>& watermark_record() {
  using W = doc::Watermark;
  // The colour is a plain member with a default; the absence of a watermark is expressed one level
  // up, by the optional field in the settings.
  static const Record<W> r{"Watermark",
                           {
                               {"text", &W::text, text, kDef},
                               {"font", &W::font, text, kDef},
                               {"color", &W::color, rgb, kDef},
                               {"diagonal", &W::diagonal, boolean, kDef},
                               {"semitransparent", &W::semitransparent, boolean, kDef},
                           }};
  return r;
}

// An empty result means that key names no field of the document. Since both document records come
// from one template, the set of known keys is the same for the text reader.
std::optional<std::size_t> document_field_id(std::string_view key) {
  return document_record().field_id(key);
}
std::optional<std::size_t> settings_field_id(std::string_view key) {
  return settings_record().field_id(key);
}
std::optional<std::size_t> core_props_field_id(std::string_view key) {
  return core_props_record().field_id(key);
}
std::optional<std::size_t> source_field_id(std::string_view key) {
  return source_record().field_id(key);
}

// Goes through document_record, the family with plain block lists, and feeds the writer directly
// instead of building a JSON value of the whole document first.
void write_document(base::PrettyWriter& w, const doc::Document& d) {
  write_pretty(w, d, document_record());
}

base::Json to_value_part_kind(doc::PartKind k) { return to_value(k, named<doc::PartKind>()); }
base::Json to_value_source(const doc::Source& s) { return to_value(s, source_record()); }
// Wraps the single-source record in a list, so each element has the form to_value_source gives and
// an empty vector becomes an empty array.
base::Json to_value_vec_source(const std::vector<doc::Source>& sources) {
  return to_value(sources, list(record(source_record)));
}
base::Json to_value_custom_prop(const doc::CustomProp& p) {
  return to_value(p, custom_prop_record());
}
// Keeps the order of props, with elements in the same form as in the document's "customProps".
base::Json to_value_vec_custom_prop(const std::vector<doc::CustomProp>& props) {
  return to_value(props, list(record(custom_prop_record)));
}
base::Json to_value_core_props(const doc::CoreProps& p) { return to_value(p, core_props_record()); }

}  // namespace json
