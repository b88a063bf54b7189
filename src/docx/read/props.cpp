/*
 * Fills the core properties of the document from one package part and turns a custom-properties
 * tree into a list of named, typed values. Core elements are matched by their full prefixed name,
 * custom ones by local name. A custom value of a known scalar type keeps its text, while another
 * type is written back as XML by raw_xml and marked "raw". Malformed entries are skipped or
 * defaulted rather than reported.
 */
#include "docx/read/props.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/white_space.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

// Value types whose text is kept as it stands.
constexpr std::array<std::string_view, 22> kScalarTypes{
    "i1",   "i2",   "i4",    "i8",      "int",  "ui1",      "ui2",   "ui4",
    "ui8",  "uint", "r4",    "r8",      "cy",   "decimal",  "bool",  "date",
    "filetime", "bstr", "lpstr", "lpwstr", "error", "clsid"};

void raw_xml_into(const XmlElement& e, std::uint32_t depth, std::string& out) {
  // An element past the limit is left out with all it contains; its parent still gets its opening
  // and closing tags.
  if (depth > kMaxRawXmlDepth) return;
  out += '<';
  out += e.name;
  for (const XmlAttr& a : e.attrs) {
    // Namespace declarations are dropped while prefixes in names stay, so the text is a fragment
    // that does not declare its own prefixes.
    if (a.name.starts_with("xmlns")) continue;
    out += ' ';
    out += a.name;
    out += "=\"";
    xml::escape_into(out, a.value);
    out += '"';
  }
  if (e.children.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  for (const XmlNode& n : e.children) {
    if (const std::string_view* t = n.text())
      xml::escape_into(out, *t);
    else
      raw_xml_into(*n.element(), depth + 1, out);
  }
  out += "</";
  out += e.name;
  out += '>';
}

}  // namespace

void read_core_props(ReadContext& ctx, std::string_view part_name) {
  if (!ctx.package) return;
  const auto parsed = xml_part(ctx, part_name);
  if (!parsed || !*parsed) return;
  doc::CoreProps& core = ctx.doc.core;
  for (const XmlNode& n : (*parsed)->root().children) {
    const XmlElement* e = n.element();
    if (!e) continue;
    const std::string_view name = e->name;
    // Picks the destination by name, so the text fields share one trimming and assignment. A
    // repeated element overwrites the earlier value.
    std::string* field = name == "dc:title"              ? &core.title
                         : name == "dc:subject"          ? &core.subject
                         : name == "dc:creator"          ? &core.creator
                         : name == "cp:keywords"         ? &core.keywords
                         : name == "dc:description"      ? &core.description
                         : name == "cp:category"         ? &core.category
                         : name == "cp:lastModifiedBy"   ? &core.lastModifiedBy
                         : name == "dcterms:created"     ? &core.created
                         : name == "dcterms:modified"    ? &core.modified
                                                         : nullptr;
    if (field) {
      *field = std::string(base::trim_white_space(e->text()));
    } else if (name == "cp:revision") {
      const auto v = parse_int(base::trim_white_space(e->text()));
      // An unreadable revision becomes 0, as does a negative one; larger numbers stop at the
      // 32-bit maximum instead of wrapping.
      core.revision = v ? static_cast<std::uint32_t>(std::clamp<std::int64_t>(*v, 0, UINT32_MAX)) : 0;
    }
  }
}

std::vector<doc::CustomProp> read_custom_props(const XmlElement& root) {
  std::vector<doc::CustomProp> out;
  std::size_t seen = 0;
  for (const XmlNode& n : root.children) {
    const XmlElement* e = n.element();
    if (!e || e->local_name() != "property") continue;
    // Counted before the name and value are checked, so skipped properties use up the limit too.
    if (seen++ == kMaxCustomProps) break;
    const auto name = e->attr("name");
    if (!name || name->empty()) continue;
    const XmlElement* value = nullptr;
    // The value is the first child element; text before it, such as indentation, is passed over. A
    // property with no child element is dropped.
    for (const XmlNode& c : e->children)
      if ((value = c.element())) break;
    if (!value) continue;
    const std::string_view type = value->local_name();
    doc::CustomProp prop;
    prop.name = std::string(*name);
    // A vt:lpwstr is compared as "lpwstr", and its text is kept untrimmed. A vt:vector is not in
    // the list and keeps its markup.
    if (std::ranges::find(kScalarTypes, type) != kScalarTypes.end()) {
      prop.kind = std::string(type);
      prop.value = value->text();
    } else {
      prop.kind = "raw";
      prop.value = raw_xml(*value, 0);
    }
    out.push_back(std::move(prop));
  }
  return out;
}

std::string raw_xml(const XmlElement& e, std::uint32_t depth) {
  std::string out;
  raw_xml_into(e, depth, out);
  return out;
}

}  // namespace docx::read
