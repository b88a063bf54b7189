// The document property parts: core, extended (application) and custom properties.
#include <array>

#include "doc/document.h"
#include "doc/paths.h"
#include "docx/write/parts.h"
#include "docx/xml_strict.h"

namespace docx::write {
namespace {

constexpr std::string_view kCoreNs =
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr std::string_view kDcNs = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kDcTermsNs = "http://purl.org/dc/terms/";
constexpr std::string_view kDcmiTypeNs = "http://purl.org/dc/dcmitype/";
constexpr std::string_view kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view kExtendedNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr std::string_view kCustomNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";
constexpr std::string_view kVtNs = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
// Each custom property is written with this same format id; the pid and the name tell the
// properties apart.
constexpr std::string_view kFmtId = "{D5CDD505-2E9C-101B-9397-08002B2CF9AE}";

// The value types that custom_props_xml accepts as element names after "vt:". The array size must
// match the list: a spare slot would be an empty name, which an empty kind would match, giving an
// element called just "vt:".
constexpr std::array<std::string_view, 22> kValueKinds{
    "i1",  "i2",   "i4",   "i8",    "r4",    "r8",    "cy",     "int",     "ui1",     "ui2",  "ui4",
    "ui8", "bstr", "uint", "bool",  "date",  "lpstr", "error",  "clsid",   "lpwstr",  "decimal",
    "filetime"};

void text_if_set(std::string& out, std::string_view name, const std::string& value) {
  if (!value.empty()) xml::text_element(out, name, {}, value);
}

}  // namespace

// Unset fields are left out instead of being written as empty elements, and revision 0 counts as
// unset. The two dates are written as stored but labelled W3CDTF, so they must already be in that
// form when they get here.
std::string core_props_xml(const doc::CoreProps& core) {
  std::string out(xml::XML_DECLARATION);
  xml::open_tag(out, "cp:coreProperties",
                {{"xmlns:cp", kCoreNs},
                 {"xmlns:dc", kDcNs},
                 {"xmlns:dcterms", kDcTermsNs},
                 {"xmlns:dcmitype", kDcmiTypeNs},
                 {"xmlns:xsi", kXsiNs}});
  text_if_set(out, "dc:title", core.title);
  text_if_set(out, "dc:subject", core.subject);
  text_if_set(out, "dc:creator", core.creator);
  text_if_set(out, "cp:keywords", core.keywords);
  text_if_set(out, "dc:description", core.description);
  text_if_set(out, "cp:lastModifiedBy", core.lastModifiedBy);
  text_if_set(out, "cp:category", core.category);
  if (core.revision != 0) xml::text_element(out, "cp:revision", {}, std::to_string(core.revision));
  if (!core.created.empty())
    xml::text_element(out, "dcterms:created", {{"xsi:type", "dcterms:W3CDTF"}}, core.created);
  if (!core.modified.empty())
    xml::text_element(out, "dcterms:modified", {{"xsi:type", "dcterms:W3CDTF"}}, core.modified);
  xml::close_tag(out, "cp:coreProperties");
  return out;
}

// The counts are worked out anew from the document on each write, not taken from stored
// properties. The paragraph count covers the body alone.
std::string app_props_xml(const doc::Document& document) {
  std::string out(xml::XML_DECLARATION);
  xml::open_tag(out, "Properties", {{"xmlns", kExtendedNs}, {"xmlns:vt", kVtNs}});
  xml::text_element(out, "Application", {}, "Scrivano");
  xml::text_element(out, "Words", {}, std::to_string(document.word_count()));
  xml::text_element(out, "Paragraphs", {}, std::to_string(doc::para_count(document.body)));
  xml::text_element(out, "DocSecurity", {}, "0");
  xml::close_tag(out, "Properties");
  return out;
}

std::string custom_props_xml(const std::vector<doc::CustomProp>& props) {
  // Raw values are checked as if they stood inside the root element, where the vt prefix is
  // declared; without this a fragment such as a vt:vector would fail for an unbound prefix.
  static constexpr xml::Namespace kWrapper[] = {{"vt", kVtNs}};
  std::string out(xml::XML_DECLARATION);
  xml::open_tag(out, "Properties", {{"xmlns", kCustomNs}, {"xmlns:vt", kVtNs}});
  // Property ids 0 and 1 are reserved in property sets, so numbering starts at 2.
  std::uint32_t pid = 2;
  for (const doc::CustomProp& p : props) {
    if (p.name.empty()) continue;
    // The number is used up before the raw check, so a dropped raw value leaves a gap: of three
    // properties with a malformed one in the middle, the others get 2 and 4. Nameless ones use no
    // number.
    const std::string number = std::to_string(pid++);
    const bool raw = p.kind == "raw";
    // Raw markup is appended unescaped, so a malformed value would make the whole part unreadable;
    // only that property is given up.
    if (raw && !xml::is_strict_well_formed(p.value, kWrapper)) continue;
    xml::open_tag(out, "property", {{"fmtid", kFmtId}, {"pid", number}, {"name", p.name}});
    if (raw) {
      out.append(p.value);
    } else {
      // A kind outside the list falls back to a plain string: "i4" becomes vt:i4, while an unknown
      // word becomes vt:lpwstr with its text kept.
      std::string_view kind = "lpwstr";
      for (std::string_view k : kValueKinds)
        if (k == p.kind) kind = k;
      std::string element = "vt:";
      element.append(kind);
      xml::text_element(out, element, {}, p.value);
    }
    xml::close_tag(out, "property");
  }
  xml::close_tag(out, "Properties");
  return out;
}

}  // namespace docx::write
