// The texts every part writer of a package uses: escaped attributes, lengths, colours and
// borders as OpenDocument writes them, and the namespaces of the package's parts.
#pragma once

#include <string>
#include <string_view>

#include "doc/char_props.h"
#include "doc/color.h"
#include "doc/numbering.h"

namespace odt::write {

// The root attributes of content.xml, styles.xml and meta.xml, and the version they declare.
extern const std::string_view kNamespaces;
inline constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Document text as XML character data or an attribute value: the markup characters as
// entities, characters XML forbids left out, invalid UTF-8 as U+FFFD.
std::string escape(std::string_view text);
void escape_into(std::string& out, std::string_view text);

// ` name="value"`, the value escaped.
void attr(std::string& out, std::string_view name, std::string_view value);

// A length in points: "36pt", "10.5pt", "66.86pt" (two decimals, trailing zeros removed).
std::string pt(float points);
// A number with at most two decimals, trailing zeros removed: "150", "62.5".
std::string number(float value);
// "#rrggbb", lower-case hexadecimal digits.
std::string color(const doc::Rgb& rgb);
// A number format as style:num-format states it: "1", "i", "I", "a", "A" ("" for none, "1"
// for the formats it has no form of).
std::string_view num_format(doc::NumFormat format);
// A border as fo:border states it: "0.5pt solid #000000", or "none".
std::string border(const doc::Border& border);

// A style name as OpenDocument writes it: characters other than letters, digits, "-" and "."
// as "_xx_" (a blank "_20_"); a name that does not start with a letter or "_" gets "_" first.
std::string style_name(std::string_view name);

// A date and time as a package states it: without a trailing "Z".
std::string_view package_date(std::string_view date);

}  // namespace odt::write
