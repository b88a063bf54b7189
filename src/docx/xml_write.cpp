// XML text output: tag primitives over a caller-owned buffer, escaping, and writing a parsed
// tree back out.
#include "base/utf8.h"
#include "docx/xml.h"

namespace docx::xml {
namespace {

// ASCII bytes that escaping rewrites or drops; every byte from 0x80 up needs a look too.
constexpr std::array<bool, 128> make_special() {
  std::array<bool, 128> t{};
  // Bytes 0x00 to 0x1F are all marked, so tab, line feed and carriage return leave the fast path
  // too. 0x7F stays unmarked and is copied as it is, since XML 1.0 allows it.
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = true;
  for (char c : {'"', '&', '\'', '<', '>'}) t[static_cast<std::size_t>(c)] = true;
  return t;
}
constexpr auto kSpecial = make_special();

}  // namespace

// Alternates between two steps: append the longest run of plain ASCII in one go, then deal with
// the single character that stopped the run. For "a<b" it appends "a", then "&lt;", then "b". The
// same rules serve attribute values and element text, which is why both quote characters are
// escaped everywhere.
void escape_into(std::string& out, std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    std::size_t run = i;
    while (run < n) {
      const auto c = static_cast<unsigned char>(text[run]);
      // The test for 0x80 must come first: it keeps the index inside the 128 entries of the table.
      if (c >= 0x80 || kSpecial[c]) break;
      ++run;
    }
    out.append(text, i, run - i);
    i = run;
    if (i >= n) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        // Tab, line feed and carriage return go out as character references because an XML parser
        // turns the literal characters into spaces inside attribute values, and a literal carriage
        // return into a line feed in text.
        case '\t': out.append("&#9;"); break;
        case '\n': out.append("&#10;"); break;
        case '\r': out.append("&#13;"); break;
        case '"': out.append("&quot;"); break;
        case '&': out.append("&amp;"); break;
        case '\'': out.append("&apos;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        default: break;  // other control characters are not allowed in XML 1.0
      }
      ++i;
      continue;
    }
    const auto d = base::utf8::decode(text, i);
    if (!d) {
      // A malformed sequence becomes one replacement character, and the scan resumes after the
      // number of bytes that the lossy decoder assigns to it.
      base::utf8::append(out, base::utf8::kReplacement);
      i += base::utf8::decode_lossy(text, i).length;
      continue;
    }
    // U+FFFE and U+FFFF decode as valid UTF-8 but are not XML 1.0 characters, so they are dropped
    // while the position still moves past them.
    if (d->scalar != 0xFFFE && d->scalar != 0xFFFF) out.append(text, i, d->length);
    i += d->length;
  }
}

std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  escape_into(out, text);
  return out;
}

// Only values are escaped. Names are written as given, so the caller must pass valid XML names.
void write_attrs(std::string& out, WriteAttrs attrs) {
  for (const auto& [name, value] : attrs) {
    out.push_back(' ');
    out.append(name);
    out.append("=\"");
    escape_into(out, value);
    out.push_back('"');
  }
}

void open_tag(std::string& out, std::string_view name, WriteAttrs attrs) {
  out.push_back('<');
  out.append(name);
  write_attrs(out, attrs);
  out.push_back('>');
}

void open_tag(std::string& out, std::string_view name, std::initializer_list<WriteAttr> attrs) {
  // The view points into the list's own array, which lives until the call ends; nothing may keep
  // it longer.
  open_tag(out, name, WriteAttrs(attrs.begin(), attrs.size()));
}

void empty_tag(std::string& out, std::string_view name, WriteAttrs attrs) {
  out.push_back('<');
  out.append(name);
  write_attrs(out, attrs);
  out.append("/>");
}

void empty_tag(std::string& out, std::string_view name, std::initializer_list<WriteAttr> attrs) {
  empty_tag(out, name, WriteAttrs(attrs.begin(), attrs.size()));
}

void close_tag(std::string& out, std::string_view name) {
  out.append("</");
  out.append(name);
  out.push_back('>');
}

// For example, name "w:jc" with value "center" appends <w:jc w:val="center"/>.
void val_tag(std::string& out, std::string_view name, std::string_view value) {
  const WriteAttr attr{"w:val", value};
  empty_tag(out, name, WriteAttrs(&attr, 1));
}

// Empty text still gives a start and an end tag, not the self-closing form.
void text_element(std::string& out, std::string_view name, WriteAttrs attrs,
                  std::string_view text) {
  open_tag(out, name, attrs);
  escape_into(out, text);
  close_tag(out, name);
}

void text_element(std::string& out, std::string_view name,
                  std::initializer_list<WriteAttr> attrs, std::string_view text) {
  text_element(out, name, WriteAttrs(attrs.begin(), attrs.size()), text);
}

std::vector<XmlAttr> root_namespace_attrs() {
  // Entry i is paired with NAMESPACES[i] below, so the two lists must keep the same order;
  // swapping two names here would bind prefixes to the wrong namespaces.
  static constexpr std::array<std::string_view, DOCUMENT_NAMESPACE_COUNT> kNames{
      "xmlns:w",   "xmlns:r",   "xmlns:wp",  "xmlns:a",    "xmlns:c",   "xmlns:pic",
      "xmlns:mc",  "xmlns:w14", "xmlns:w15", "xmlns:wp14", "xmlns:wps", "xmlns:wpg",
      "xmlns:dgm", "xmlns:dsp", "xmlns:m",   "xmlns:v",    "xmlns:o",   "xmlns:w10"};
  std::vector<XmlAttr> attrs;
  attrs.reserve(DOCUMENT_NAMESPACE_COUNT + 1);
  for (std::size_t i = 0; i < DOCUMENT_NAMESPACE_COUNT; ++i)
    attrs.push_back(XmlAttr{kNames[i], NAMESPACES[i].uri});
  // Each prefix listed in this value must also be declared on the element, so w14, w15 and wp14
  // have to stay among the names above.
  attrs.push_back(XmlAttr{"mc:Ignorable", "w14 w15 wp14"});
  return attrs;
}

std::string xmlns_attr_text(std::span<const XmlAttr> attrs) {
  std::string out;
  for (const XmlAttr& a : attrs) {
    // Keeps prefixed declarations only, which leaves out "mc:Ignorable" and a plain "xmlns".
    // Values are appended without escaping and must already be fit for a quoted attribute.
    if (!a.name.starts_with("xmlns:")) continue;
    out.push_back(' ');
    out.append(a.name);
    out.append("=\"");
    out.append(a.value);
    out.push_back('"');
  }
  return out;
}

}  // namespace docx::xml

namespace docx {
namespace {

// Bounds the recursion. The root has depth 0, so an element at depth 256 is still written, and one
// at 257 is left out with everything below it.
constexpr int kWriteDepth = 256;

bool unknown_namespace(std::string_view name) { return name.starts_with("?:"); }

void write_element(const XmlElement& e, std::string& out, int depth) {
  // Returning before any output keeps the tags balanced: a skipped element loses its whole
  // subtree, whereas a skipped attribute below loses only itself.
  if (depth > kWriteDepth || unknown_namespace(e.name)) return;
  out.push_back('<');
  out.append(e.name);
  for (const XmlAttr& a : e.attrs) {
    if (unknown_namespace(a.name)) continue;
    out.push_back(' ');
    out.append(a.name);
    out.append("=\"");
    xml::escape_into(out, a.value);
    out.push_back('"');
  }
  // This looks at the children in the tree, not at what gets written, so an element whose children
  // are all skipped ends as a start and end tag pair.
  if (e.children.empty()) {
    out.append("/>");
    return;
  }
  out.push_back('>');
  for (const XmlNode& n : e.children) {
    if (const auto* t = n.text())
      xml::escape_into(out, *t);
    else
      write_element(*n.element(), out, depth + 1);
  }
  out.append("</");
  out.append(e.name);
  out.push_back('>');
}

}  // namespace

void XmlElement::write_xml(std::string& out) const { write_element(*this, out, 0); }

}  // namespace docx
