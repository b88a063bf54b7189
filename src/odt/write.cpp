// One write of a package: the body into content.xml, the master pages and common styles into
// styles.xml, meta.xml, settings.xml, the manifest, the pictures and formula objects, and the
// archive with "mimetype" first and stored.
#include "odt/write.h"

#include "base/white_space.h"
#include "container/zip.h"
#include "doc/document.h"
#include "odt/write_body.h"
#include "odt/write_context.h"
#include "odt/write_marks.h"
#include "odt/write_pages.h"
#include "odt/write_styles.h"
#include "odt/write_xml.h"

namespace odt {
namespace {

using write::attr;
using write::escape;

// Both the "mimetype" entry and the manifest's root entry take this constant, so the type they
// state cannot differ.
constexpr std::string_view kMediaType = "application/vnd.oasis.opendocument.text";

// Wraps a body that is already written. What stands ahead of the text is read from ctx, and
// writing the text adds to it (tracked changes, for one), so a call before write_body would leave
// entries out.
std::string content_xml(write::WriteContext& ctx, const std::string& body) {
  std::string out;
  out.reserve(body.size() + 4096);
  out.append(write::kDeclaration).append("<office:document-content ").append(write::kNamespaces).append(">");
  out += "<office:automatic-styles>";
  ctx.content_styles.write(out);
  out += "</office:automatic-styles><office:body><office:text>";
  out += write::tracked_changes(ctx);
  // OpenDocument has the declarations after the tracked changes and before the first paragraph.
  // Without sequences the wrapper is left out too.
  if (!ctx.sequences.empty()) {
    out += "<text:sequence-decls>";
    for (const std::string& name : ctx.sequences) {
      out += R"(<text:sequence-decl text:display-outline-level="0")";
      attr(out, "text:name", name);
      out += "/>";
    }
    out += "</text:sequence-decls>";
  }
  out += body;
  out += "</office:text></office:body></office:document-content>\n";
  return out;
}

// The master pages come first, although they are printed last: their headers and footers can name
// list and data styles, and common_styles must run after that to hold them. The two strings
// master_pages returns go to different places, the layouts among the automatic styles and the
// masters in their own element.
std::string styles_xml(write::WriteContext& ctx) {
  const write::MasterPages masters = write::master_pages(ctx);
  std::string out;
  out.append(write::kDeclaration).append("<office:document-styles ").append(write::kNamespaces).append(">");
  out += "<office:styles>" + write::common_styles(ctx) + "</office:styles>";
  out += "<office:automatic-styles>" + masters.layouts;
  ctx.master_styles.write(out);
  out += "</office:automatic-styles><office:master-styles>" + masters.masters + "</office:master-styles>";
  out += "</office:document-styles>\n";
  return out;
}

// Empty text writes no element at all, so the callers pass optional properties without a check of
// their own. Only the text is escaped; the element name must be a plain XML name.
void text_element(std::string& out, std::string_view element, std::string_view text) {
  if (text.empty()) return;
  out += "<" + std::string(element) + ">" + escape(text) + "</" + std::string(element) + ">";
}

std::string meta_xml(const doc::Document& d) {
  const doc::CoreProps& core = d.core;
  std::string out;
  out.append(write::kDeclaration).append("<office:document-meta ").append(write::kNamespaces).append(">");
  out += "<office:meta><meta:generator>Scrivano</meta:generator>";
  text_element(out, "dc:title", core.title);
  text_element(out, "dc:subject", core.subject);
  text_element(out, "dc:description", core.description);
  text_element(out, "meta:initial-creator", core.creator);
  // A document that names no last editor gives its creator here as well.
  text_element(out, "dc:creator", core.lastModifiedBy.empty() ? core.creator : core.lastModifiedBy);
  std::string_view keywords = core.keywords;
  // Cuts at each semicolon or comma, one element per keyword. "a; b,,c" gives "a", "b", an empty
  // piece and "c"; text_element drops the empty one. The last pass has no separator, so substr
  // takes the rest, and an empty property ends after one pass with nothing written.
  for (;;) {
    const std::size_t cut = keywords.find_first_of(";,");
    text_element(out, "meta:keyword", base::trim_white_space(keywords.substr(0, cut)));
    if (cut == std::string_view::npos) break;
    keywords.remove_prefix(cut + 1);
  }
  text_element(out, "meta:creation-date", write::package_date(core.created));
  text_element(out, "dc:date", write::package_date(core.modified));
  // A revision of 0 counts as not stated and gives no element.
  if (core.revision > 0) text_element(out, "meta:editing-cycles", std::to_string(core.revision));
  for (const doc::CustomProp& prop : d.customProps) {
    out += "<meta:user-defined";
    attr(out, "meta:name", prop.name);
    // A kind not named here falls to "string", so its value is still written, as plain text.
    const std::string_view type = prop.kind == "bool" ? "boolean"
                                  : prop.kind == "filetime" ? "date"
                                  : (prop.kind == "i4" || prop.kind == "r8" || prop.kind == "int") ? "float"
                                                                                                  : "string";
    attr(out, "meta:value-type", type);
    // Only dates are rewritten, into the form of the other package dates; numbers and booleans
    // keep the text the document has.
    out += ">" + escape(type == "date" ? write::package_date(prop.value) : std::string_view(prop.value)) + "</meta:user-defined>";
  }
  out += "</office:meta></office:document-meta>\n";
  return out;
}

std::string settings_xml(const doc::Document& d) {
  std::string out;
  out.append(write::kDeclaration).append("<office:document-settings ").append(write::kNamespaces).append(">");
  out += R"(<office:settings><config:config-item-set config:name="ooo:configuration-settings">)";
  // Appends one boolean setting to out, which it holds by reference; it is for use between the
  // opening and closing of the item set.
  const auto item = [&](std::string_view name, bool value) {
    out += R"(<config:config-item config:type="boolean")";
    attr(out, "config:name", name);
    out += value ? ">true</config:config-item>" : ">false</config:config-item>";
  };
  // Tab stops stand where the document puts them, from the margin, not from the indent; the
  // space between paragraphs is the larger of the two unless the document adds them; endnotes
  // follow the text on its last page rather than on pages of their own.
  item("TabsRelativeToIndent", false);
  // The sense is turned round: with doNotUseHTMLParagraphAutoSpacing off, ParaSpaceMax is true and
  // the larger space wins; with it on, the two spaces add up.
  item("ParaSpaceMax", !d.settings.doNotUseHTMLParagraphAutoSpacing);
  item("ContinuousEndnotes", true);
  out += "</config:config-item-set></office:settings></office:document-settings>\n";
  return out;
}

// Reads the pictures and formulas gathered in ctx, so it must run after both the body and the
// master pages are written. The "mimetype" entry and the manifest itself are not listed, as the
// package format allows.
std::string manifest_xml(const write::WriteContext& ctx) {
  std::string out(write::kDeclaration);
  out += R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">)"
         "\n";
  // The version is stated for entries that are documents in themselves: the package root and each
  // formula object.
  const auto entry = [&](std::string_view path, std::string_view type, bool version) {
    out += "<manifest:file-entry";
    attr(out, "manifest:full-path", path);
    if (version) attr(out, "manifest:version", "1.3");
    attr(out, "manifest:media-type", type);
    out += "/>\n";
  };
  entry("/", kMediaType, true);
  for (const char* part : {"content.xml", "styles.xml", "meta.xml", "settings.xml"}) entry(part, "text/xml", false);
  for (const write::StoredPicture& picture : ctx.pictures) entry(picture.path, picture.media_type, false);
  // A formula is a document inside the package, so it takes two entries: its directory, with the
  // formula type, and the content.xml within.
  for (const write::FormulaObject& formula : ctx.formulas) {
    entry(formula.name + "/", "application/vnd.oasis.opendocument.formula", true);
    entry(formula.name + "/content.xml", "text/xml", false);
  }
  out += "</manifest:manifest>\n";
  return out;
}

// A view, not a copy: the string must stay alive and unchanged as long as the span is used, so a
// temporary must not be passed where the span is kept.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

base::Result<std::vector<std::uint8_t>> write_odt(const doc::Document& document) {
  write::WriteContext ctx(document);
  // The marks are scanned before any text is written, so that the body and the headers both work
  // with the finished result in ctx.
  write::scan_marks(ctx);
  std::string body;
  write::write_body(ctx, body);
  // styles.xml after the body: the master pages' headers and the body name the list and data
  // styles it holds.
  const std::string styles = styles_xml(ctx);
  const std::string content = content_xml(ctx, body);
  // content holds its own copy of the body by now; this lets go of the first one before the
  // archive is built.
  body = std::string();
  const std::string meta = meta_xml(document);
  const std::string settings = settings_xml(document);
  const std::string manifest = manifest_xml(ctx);
  // A named string, because the archive entry below only views its bytes.
  const std::string mimetype(kMediaType);

  // The third member chooses compression. "mimetype" has it off and stands first, so that a
  // program can read the type at the start of the archive without unpacking anything.
  std::vector<container::zip::EntryToWrite> entries{
      {"mimetype", bytes_of(mimetype), false},
      {"META-INF/manifest.xml", bytes_of(manifest), true},
      {"meta.xml", bytes_of(meta), true},
      {"settings.xml", bytes_of(settings), true},
      {"styles.xml", bytes_of(styles), true},
      {"content.xml", bytes_of(content), true},
  };
  // Pictures are stored uncompressed. One without bytes still gets an empty entry, since the
  // manifest already lists its path.
  for (const write::StoredPicture& picture : ctx.pictures) {
    entries.push_back({picture.path, picture.bytes ? std::span<const std::uint8_t>(*picture.bytes) : std::span<const std::uint8_t>(),
                       false});
  }
  // Keeps the paths alive until write_archive has run. All are built before the first entry takes
  // one, so growth of this vector cannot move a string that is in use.
  std::vector<std::string> formula_paths;
  formula_paths.reserve(ctx.formulas.size());
  for (const write::FormulaObject& formula : ctx.formulas) formula_paths.push_back(formula.name + "/content.xml");
  for (std::size_t k = 0; k < ctx.formulas.size(); ++k)
    entries.push_back({formula_paths[k], bytes_of(ctx.formulas[k].mathml), true});
  auto archive = container::zip::write_archive(entries);
  if (!archive) return base::fail("ODT: " + archive.error().text);
  return std::move(*archive);
}

}  // namespace odt
