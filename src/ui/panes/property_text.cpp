/*
 * Turns one direct property, a key with a JSON value, into a translated phrase. describe_property
 * picks the label, then chooses the wording by the JSON type of the value: null gives the label
 * alone, booleans the label or its negation, and numbers, strings, arrays and objects go through
 * helpers that add a text after a colon. describe_properties runs it over an array of items. The
 * code holds no state of its own, and a key or value it does not know still gives some text rather
 * than an error.
 */
#include "ui/panes/property_text.h"

#include <unicode/uchar.h>

#include <cmath>
#include <cstdio>

#include "base/json_text.h"
#include "base/utf8.h"
#include "ui/i18n/i18n.h"

namespace ui::panes {
namespace {

struct Label {
  std::string_view key;
  std::string_view label;
};

// Rows are found by key, so their order has no effect. The labels are the English texts handed to
// i18n::tr, so rewording one also changes what is looked up. Note that "vertAlign" shows as
// "Position" while the key "position" shows as "Raised/lowered".
constexpr Label kLabels[] = {
    {"font", "Font"},
    {"underline", "Underline"},
    {"size", "Size"},
    {"highlight", "Highlight"},
    {"bold", "Bold"},
    {"vertAlign", "Position"},
    {"caps", "All caps"},
    {"smallCaps", "Small caps"},
    {"tabs", "Tabs"},
    {"keepLines", "Keep lines together"},
    {"bidi", "Right-to-left"},
    {"numbering", "Numbering"},
    {"lang", "Language"},
    {"indentLeft", "Left indent"},
    {"color", "Font color"},
    {"spaceAfter", "Space after"},
    {"scale", "Scale"},
    {"indentRight", "Right indent"},
    {"align", "Alignment"},
    {"indentFirst", "First line"},
    {"style", "Style"},
    {"spaceBefore", "Space before"},
    {"italic", "Italic"},
    {"lineSpacing", "Line spacing"},
    {"strike", "Strikethrough"},
    {"doubleStrike", "Double strikethrough"},
    {"hidden", "Hidden"},
    {"widowControl", "Widow/Orphan control"},
    {"shadow", "Shadow"},
    {"outlineLevel", "Outline level"},
    {"emboss", "Emboss"},
    {"underlineColor", "Underline color"},
    {"shading", "Shading"},
    {"pageBreakBefore", "Page break before"},
    {"spacing", "Character spacing"},
    {"suppressHyphens", "Don't hyphenate"},
    {"outline", "Outline"},
    {"contextualSpacing", "Don't add space between paragraphs of the same style"},
    {"engrave", "Engrave"},
    {"suppressLineNumbers", "Suppress line numbers"},
    {"borders", "Borders"},
    {"dropCap", "Drop cap"},
    {"position", "Raised/lowered"},
    {"keepNext", "Keep with next"},
};

std::string label_of(std::string_view prop) {
  for (const Label& l : kLabels) {
    if (l.key == prop) return i18n::tr(l.label);
  }
  // A key without a row, such as "fontCs", "langBidi" or "link", is shown as its own name,
  // translated if there is a text for it.
  return i18n::tr(prop);
}

std::string points(double value) { return i18n::fill(i18n::tr("{n} pt"), {{"n", format_number(value)}}); }

// Makes words of a camel-case keyword: "dotDash" becomes "Dot dash". The first character is
// raised, and a later capital becomes a space and its small letter. At most 64 characters are
// read, which bounds the text for a long value.
std::string humanise(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  for (int count = 0; i < text.size() && count < 64; ++count) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    char32_t c = d.scalar;
    if (count == 0) {
      // ASCII is handled by arithmetic; the Unicode tables are asked only from 0xB5 on, the first
      // character beyond ASCII that has a capital form.
      if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
      else if (c >= 0xB5) c = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
    } else if ((c >= 'A' && c <= 'Z') || (c > 0xBF && u_isupper(static_cast<UChar32>(c)))) {
      out.push_back(' ');
      c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
    }
    base::utf8::append(out, c);
  }
  return out;
}

// Writes the first three elements as hexadecimal pairs: [255, 128, 0] gives "#FF8000". An element
// that is missing, negative or not a whole number counts as 0 and one above 255 as 255, so the
// result has seven characters for any input.
std::string colour_text(const base::Json& array) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "#";
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint64_t v = 0;
    if (array.is_array() && i < array.size() && array[i].is_number_unsigned()) {
      v = std::min<std::uint64_t>(array[i].get<std::uint64_t>(), 255);
    }
    out.push_back(kHex[v >> 4]);
    out.push_back(kHex[v & 0xF]);
  }
  return out;
}

std::string number_value(std::string_view prop, const base::Json& value) {
  if (prop == "scale") return format_number(value.get<double>()) + "%";
  // A line count stays a whole number and bypasses format_number; a fractional value is written as
  // its JSON text.
  if (prop == "dropCap") {
    std::string written;
    if (value.is_number_unsigned()) written = std::to_string(value.get<std::uint64_t>());
    else if (value.is_number_integer()) written = std::to_string(value.get<std::int64_t>());
    else written = base::to_compact(value);
    return i18n::fill(i18n::tr("{n} lines"), {{"n", written}});
  }
  if (prop == "outlineLevel") {
    // The stored level counts from 0 and the shown one from 1, so 0 reads "Level 1" and 8 reads
    // "Level 9". Anything else, such as 9 or a negative number, is body text.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 8) {
      return i18n::fill(i18n::tr("Level {n}"), {{"n", std::to_string(value.get<std::uint64_t>() + 1)}});
    }
    return i18n::tr("Body Text");
  }
  return points(value.get<double>());
}

}  // namespace

std::string format_number(double value) {
  if (!std::isfinite(value)) value = 0;
  char buffer[64];
  // Two decimals are written first and then trimmed: "12.50" becomes "12.5", and "12.00" becomes
  // "12." and then "12". The decimal point stops the trimming, so 100 keeps its own zeros.
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string out = buffer;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  // A small negative value such as -0.001 rounds to "-0.00" and is trimmed to "-0", which would
  // show a sign on nothing.
  if (out == "-0") out = "0";
  return out;
}

std::string describe_property(std::string_view prop, const base::Json& value) {
  const std::string label = label_of(prop);
  if (value.is_null()) return label;
  if (value.is_boolean()) return value.get<bool>() ? label : i18n::fill(i18n::tr("Not {name}"), {{"name", label}});
  std::string text;
  if (value.is_number()) {
    text = number_value(prop, value);
  } else if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (prop == "align") {
      // An alignment keyword not named here reads as "Left".
      text = i18n::tr(s == "right" ? "Right" : s == "center" ? "Centered" : s == "justify" ? "Justified"
                                             : s == "distribute" ? "Distributed" : "Left");
    } else if (prop == "color") {
      text = i18n::tr("Automatic");
    } else if (prop == "font" || prop == "fontCs" || prop == "lang" || prop == "langBidi" || prop == "style" ||
               prop == "link") {
      text = s;  // a name (a font family, a language tag, a style, a link), not a keyword
    } else {
      text = i18n::tr(humanise(s));
    }
  } else if (value.is_array()) {
    // Tab stops have no short wording, so the label stands alone. Other arrays are read as
    // colours, which is why this test comes first.
    if (prop == "tabs") return label;
    text = colour_text(value);
  } else {
    if (prop == "color") {
      const auto rgb = value.find("Rgb");
      text = rgb != value.end() && rgb->is_array() ? colour_text(*rgb) : "";
    } else if (prop == "lineSpacing") {
      // Without a usable "value" the spacing counts as 1, and without a known "rule" it is a
      // multiple of lines: 1.5 gives "1.5 lines", while 12 with "exactly" gives "Exactly 12 pt".
      const auto v = value.find("value");
      const double n = v != value.end() && v->is_number() ? v->get<double>() : 1.0;
      const auto rule = value.find("rule");
      const std::string r = rule != value.end() && rule->is_string() ? rule->get<std::string>() : "";
      if (r == "atLeast") text = i18n::fill(i18n::tr("At least {n}"), {{"n", points(n)}});
      else if (r == "exactly") text = i18n::fill(i18n::tr("Exactly {n}"), {{"n", points(n)}});
      else text = i18n::fill(i18n::tr("{n} lines"), {{"n", format_number(n)}});
    } else {
      return label;
    }
  }
  return label + ": " + text;
}

}  // namespace ui::panes

namespace ui::styles {

std::vector<std::string> describe_properties(const base::Json& direct) {
  std::vector<std::string> out;
  if (!direct.is_array()) return out;
  out.reserve(direct.size());
  for (const base::Json& item : direct) {
    std::string prop;
    base::Json value;
    if (item.is_object()) {
      const auto p = item.find("prop");
      if (p != item.end() && p->is_string()) prop = p->get<std::string>();
      const auto v = item.find("value");
      if (v != item.end()) value = *v;
    }
    // A malformed item still adds a text, made from an empty key or a null value, so the result
    // stays parallel to the input array.
    out.push_back(panes::describe_property(prop, value));
  }
  return out;
}

}  // namespace ui::styles
