/*
 * Builds the small pieces of text that OpenDocument parts are put together from, such as
 * attributes, lengths, colours and style names. Escaping is handed to docx::xml, so both formats
 * follow the same rules. Composite values reuse the simpler functions: a border's width passes
 * through number and its colour through color. No state is kept between calls.
 */
#include "odt/write_xml.h"

#include <charconv>

#include "docx/xml.h"

namespace odt::write {

const std::string_view kNamespaces =
    R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
    R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
    R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
    R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
    R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
    R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" )"
    R"(xmlns:xlink="http://www.w3.org/1999/xlink" )"
    R"(xmlns:dc="http://purl.org/dc/elements/1.1/" )"
    R"(xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" )"
    R"(xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" )"
    R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" )"
    R"(xmlns:math="http://www.w3.org/1998/Math/MathML" )"
    R"(xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" )"
    R"(xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0" )"
    R"(xmlns:field="urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0" )"
    R"(office:version="1.3")";

std::string escape(std::string_view text) { return docx::xml::escape(text); }

void escape_into(std::string& out, std::string_view text) { docx::xml::escape_into(out, text); }

// The leading space lets calls follow one another directly after an element name. Only the value
// is escaped; the name goes out as given.
void attr(std::string& out, std::string_view name, std::string_view value) {
  out.push_back(' ');
  out.append(name);
  out.append("=\"");
  escape_into(out, value);
  out.push_back('"');
}

std::string number(float value) {
  // NaN is the one value unequal to itself, so it gives "0" here, as do infinities and magnitudes
  // above 1e9; the rest fit the buffer with two decimals.
  if (!(value == value) || value > 1e9f || value < -1e9f) return "0";
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string out(buffer, ec == std::errc() ? end : buffer);
  // 62.5 arrives as "62.50" and is cut to "62.5"; 150 goes from "150.00" to "150." and then loses
  // the point.
  if (out.find('.') != std::string::npos) {
    while (out.ends_with('0')) out.pop_back();
    if (out.ends_with('.')) out.pop_back();
  }
  // A small negative such as -0.001 rounds to "-0.00" and is trimmed to "-0"; a failed conversion
  // leaves the string empty.
  if (out.empty() || out == "-0") out = "0";
  return out;
}

std::string pt(float points) { return number(points) + "pt"; }

std::string color(const doc::Rgb& rgb) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "#";
  for (const std::uint8_t byte : {rgb.r, rgb.g, rgb.b}) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 15]);
  }
  return out;
}

std::string_view num_format(doc::NumFormat format) {
  switch (format) {
    case doc::NumFormat::UpperRoman: return "I";
    case doc::NumFormat::LowerRoman: return "i";
    case doc::NumFormat::UpperLetter: return "A";
    case doc::NumFormat::LowerLetter: return "a";
    case doc::NumFormat::None: return "";
    default: return "1";
  }
}

std::string border(const doc::Border& b) {
  if (!b.is_visible()) return "none";
  std::string_view line = "solid";
  // Triple is written as double and DotDash as dashed; visible styles without a case stay solid.
  switch (b.style) {
    case doc::BorderStyle::Double:
    case doc::BorderStyle::Triple: line = "double"; break;
    case doc::BorderStyle::Dotted: line = "dotted"; break;
    case doc::BorderStyle::Dashed:
    case doc::BorderStyle::DotDash: line = "dashed"; break;
    default: break;
  }
  std::string out = pt(b.width);
  out.push_back(' ');
  out.append(line);
  out.push_back(' ');
  out.append(color(b.color.value_or(doc::Rgb{0, 0, 0})));
  return out;
}

std::string style_name(std::string_view name) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(name.size() + 4);
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to UTF-8 sequences and are kept, so non-ASCII letters stay whole.
    const bool kept = u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_';
    if (kept) {
      out.push_back(c);
      continue;
    }
    out.push_back('_');
    out.push_back(kDigits[u >> 4]);
    out.push_back(kDigits[u & 15]);
    out.push_back('_');
  }
  // Tested on the escaped text, where a leading blank already starts with "_": "1 a" becomes
  // "_1_20_a", and an empty name "_".
  if (out.empty() || (out[0] >= '0' && out[0] <= '9') || out[0] == '-' || out[0] == '.') out.insert(0, "_");
  return out;
}

// The result views the caller's characters, so it must not outlive them.
std::string_view package_date(std::string_view date) {
  while (date.ends_with('Z')) date.remove_suffix(1);
  return date;
}

}  // namespace odt::write
