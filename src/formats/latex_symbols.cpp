/*
 * Holds the fixed tables and small parsers that turn LaTeX names, accents, lengths and colours
 * into plain values. The name lookups scan a table from the top, match case and return nullopt for
 * an unknown name, so a caller can tell "known but prints nothing" from "not known". Numbers in
 * lengths and colours all pass through read_decimal, which decides what counts as a number.
 * Nothing here changes after start-up, and the text views handed out point at string literals, so
 * they stay valid for the whole run.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/white_space.h"
#include "formats/latex.h"
#include "formats/text_util.h"

namespace formats::latex {
namespace {

// The name is stored without its backslash, which is also how the tokenizer stores a command.
struct TextSymbol {
  std::string_view name;
  std::string_view text;
};

// Rows with an empty text are commands that are recognised but add nothing to the text. "i" gives
// the dotless U+0131, which is why the composition table below has rows for that base as well as
// for the plain i.
constexpr TextSymbol kTextSymbols[] = {
    {"item", ""}, {"relax", ""}, {"fussy", ""}, {"indent", ""}, {"sloppy", ""}, {"protect", ""},
    {"nobreak", ""}, {"allowbreak", ""}, {"noindent", ""}, {"centering", ""}, {"selectfont", ""}, {"raggedleft", ""},
    {"normalfont", ""}, {"raggedright", ""}, {"!", ""}, {"-", ""}, {"/", ""}, {"@", ""},
    {"enspace", " "}, {"thinspace", " "}, {" ", " "}, {",", " "}, {":", " "}, {";", " "},
    {"quad", "\u2003"}, {"qquad", "\u2003\u2003"},
    {"ss", "\u00DF"}, {"SS", "SS"},
    {"ae", "\u00E6"}, {"AE", "\u00C6"},
    {"oe", "\u0153"}, {"OE", "\u0152"},
    {"aa", "\u00E5"}, {"AA", "\u00C5"},
    {"o", "\u00F8"}, {"O", "\u00D8"},
    {"l", "\u0142"}, {"L", "\u0141"},
    {"i", "\u0131"}, {"j", "\u0237"},
    {"TeX", "TeX"}, {"LaTeX", "LaTeX"}, {"XeTeX", "XeTeX"}, {"LuaTeX", "LuaTeX"}, {"BibTeX", "BibTeX"},
    {"LaTeXe", "LaTeX2\u03B5"},
    {"dots", "\u2026"}, {"ldots", "\u2026"}, {"textellipsis", "\u2026"},
    {"dag", "\u2020"}, {"textdagger", "\u2020"},
    {"ddag", "\u2021"}, {"textdaggerdbl", "\u2021"},
    {"euro", "\u20AC"}, {"texteuro", "\u20AC"},
    {"pounds", "\u00A3"}, {"textsterling", "\u00A3"},
    {"textyen", "\u00A5"},
    {"textcent", "\u00A2"},
    {"degree", "\u00B0"}, {"textdegree", "\u00B0"},
    {"textmu", "\u00B5"},
    {"textpm", "\u00B1"},
    {"texttimes", "\u00D7"},
    {"textdiv", "\u00F7"},
    {"textbar", "|"},
    {"textless", "<"}, {"textgreater", ">"},
    {"backslash", "\\"}, {"textbackslash", "\\"},
    {"textbraceleft", "{"}, {"{", "{"},
    {"textbraceright", "}"}, {"}", "}"},
    {"textunderscore", "_"}, {"_", "_"},
    {"textasciitilde", "~"},
    {"textasciicircum", "^"},
    {"textasciigrave", "`"},
    {"textquotesingle", "'"},
    {"textquotedbl", "\""},
    {"#", "#"}, {"$", "$"}, {"%", "%"}, {"&", "&"},
    {"copyright", "\u00A9"}, {"textcopyright", "\u00A9"},
    {"textregistered", "\u00AE"},
    {"texttrademark", "\u2122"},
    {"P", "\u00B6"}, {"textparagraph", "\u00B6"},
    {"S", "\u00A7"}, {"textsection", "\u00A7"},
    {"textendash", "\u2013"}, {"textemdash", "\u2014"},
    {"textbullet", "\u2022"},
    {"textperiodcentered", "\u00B7"},
    {"textquoteleft", "\u2018"}, {"textquoteright", "\u2019"},
    {"textquotedblleft", "\u201C"}, {"textquotedblright", "\u201D"},
    {"guillemotleft", "\u00AB"}, {"guillemetleft", "\u00AB"},
    {"guillemotright", "\u00BB"}, {"guillemetright", "\u00BB"},
    {"textonehalf", "\u00BD"}, {"textonequarter", "\u00BC"}, {"textthreequarters", "\u00BE"},
    {"textexclamdown", "\u00A1"}, {"textquestiondown", "\u00BF"},
};

struct AccentMark {
  std::string_view name;
  char32_t mark;
};

// Case matters here: "H" is a mark of its own and "h" is not in the table. The marks of "b" and
// "d" have no row in the composition table, so compose_accent finds nothing for them with any
// base.
constexpr AccentMark kAccentMarks[] = {
    {"`", 0x0300}, {"'", 0x0301}, {"^", 0x0302}, {"~", 0x0303}, {"=", 0x0304}, {"u", 0x0306}, {".", 0x0307},
    {"\"", 0x0308}, {"b", 0x0331}, {"c", 0x0327}, {"d", 0x0323}, {"k", 0x0328}, {"r", 0x030A}, {"H", 0x030B},
    {"v", 0x030C},
};

// Made by scripts/latex-accent-table: the canonical composition of each base and mark.
constexpr std::array<AccentComposition, 97> kAccentCompositions{{
    {0x0061, 0x0301, 0x00E1},
    {0x0065, 0x0301, 0x00E9},
    {0x0069, 0x0301, 0x00ED},
    {0x0131, 0x0301, 0x00ED},
    {0x006F, 0x0301, 0x00F3},
    {0x0075, 0x0301, 0x00FA},
    {0x0079, 0x0301, 0x00FD},
    {0x0063, 0x0301, 0x0107},
    {0x006E, 0x0301, 0x0144},
    {0x0073, 0x0301, 0x015B},
    {0x007A, 0x0301, 0x017A},
    {0x0041, 0x0301, 0x00C1},
    {0x0045, 0x0301, 0x00C9},
    {0x0049, 0x0301, 0x00CD},
    {0x004F, 0x0301, 0x00D3},
    {0x0055, 0x0301, 0x00DA},
    {0x0059, 0x0301, 0x00DD},
    {0x0061, 0x0300, 0x00E0},
    {0x0065, 0x0300, 0x00E8},
    {0x0069, 0x0300, 0x00EC},
    {0x0131, 0x0300, 0x00EC},
    {0x006F, 0x0300, 0x00F2},
    {0x0075, 0x0300, 0x00F9},
    {0x0041, 0x0300, 0x00C0},
    {0x0045, 0x0300, 0x00C8},
    {0x0049, 0x0300, 0x00CC},
    {0x004F, 0x0300, 0x00D2},
    {0x0055, 0x0300, 0x00D9},
    {0x0061, 0x0302, 0x00E2},
    {0x0065, 0x0302, 0x00EA},
    {0x0069, 0x0302, 0x00EE},
    {0x0131, 0x0302, 0x00EE},
    {0x006F, 0x0302, 0x00F4},
    {0x0075, 0x0302, 0x00FB},
    {0x0041, 0x0302, 0x00C2},
    {0x0045, 0x0302, 0x00CA},
    {0x0049, 0x0302, 0x00CE},
    {0x004F, 0x0302, 0x00D4},
    {0x0055, 0x0302, 0x00DB},
    {0x0061, 0x0308, 0x00E4},
    {0x0065, 0x0308, 0x00EB},
    {0x0069, 0x0308, 0x00EF},
    {0x0131, 0x0308, 0x00EF},
    {0x006F, 0x0308, 0x00F6},
    {0x0075, 0x0308, 0x00FC},
    {0x0079, 0x0308, 0x00FF},
    {0x0041, 0x0308, 0x00C4},
    {0x0045, 0x0308, 0x00CB},
    {0x0049, 0x0308, 0x00CF},
    {0x004F, 0x0308, 0x00D6},
    {0x0055, 0x0308, 0x00DC},
    {0x0061, 0x0303, 0x00E3},
    {0x006E, 0x0303, 0x00F1},
    {0x006F, 0x0303, 0x00F5},
    {0x0041, 0x0303, 0x00C3},
    {0x004E, 0x0303, 0x00D1},
    {0x004F, 0x0303, 0x00D5},
    {0x0063, 0x0327, 0x00E7},
    {0x0043, 0x0327, 0x00C7},
    {0x0073, 0x0327, 0x015F},
    {0x0053, 0x0327, 0x015E},
    {0x0061, 0x030A, 0x00E5},
    {0x0041, 0x030A, 0x00C5},
    {0x0075, 0x030A, 0x016F},
    {0x0063, 0x030C, 0x010D},
    {0x0064, 0x030C, 0x010F},
    {0x0065, 0x030C, 0x011B},
    {0x006E, 0x030C, 0x0148},
    {0x0072, 0x030C, 0x0159},
    {0x0073, 0x030C, 0x0161},
    {0x0074, 0x030C, 0x0165},
    {0x007A, 0x030C, 0x017E},
    {0x0043, 0x030C, 0x010C},
    {0x0044, 0x030C, 0x010E},
    {0x0045, 0x030C, 0x011A},
    {0x004E, 0x030C, 0x0147},
    {0x0052, 0x030C, 0x0158},
    {0x0053, 0x030C, 0x0160},
    {0x0054, 0x030C, 0x0164},
    {0x005A, 0x030C, 0x017D},
    {0x0067, 0x0306, 0x011F},
    {0x0047, 0x0306, 0x011E},
    {0x006F, 0x030B, 0x0151},
    {0x0075, 0x030B, 0x0171},
    {0x004F, 0x030B, 0x0150},
    {0x0055, 0x030B, 0x0170},
    {0x0061, 0x0328, 0x0105},
    {0x0065, 0x0328, 0x0119},
    {0x0041, 0x0328, 0x0104},
    {0x0045, 0x0328, 0x0118},
    {0x007A, 0x0307, 0x017C},
    {0x005A, 0x0307, 0x017B},
    {0x0061, 0x0304, 0x0101},
    {0x0065, 0x0304, 0x0113},
    {0x0069, 0x0304, 0x012B},
    {0x006F, 0x0304, 0x014D},
    {0x0075, 0x0304, 0x016B},
}};

// Serves two tables: in the first, points is a size, and in the second it is the factor that turns
// one unit into points.
struct FontSize {
  std::string_view name;
  double points;
};

// The 0 of normalsize is a found value, not a miss, so callers must test whether the optional is
// set and not whether the number is non-zero.
constexpr FontSize kFontSizes[] = {
    {"tiny", 5},   {"scriptsize", 7}, {"footnotesize", 8}, {"small", 9},     {"normalsize", 0},
    {"large", 12}, {"Large", 14.4},   {"LARGE", 17.28},    {"huge", 20.74},  {"Huge", 24.88},
};

// Units that depend on the font or the page have fixed values here: an em is 10 points and each of
// the four width commands is 345, whatever the document sets. The width commands keep their
// backslash because length_points compares them with raw source text.
constexpr FontSize kLengthUnits[] = {
    {"pt", 1},           {"bp", 1.00375},       {"in", 72.27},          {"cm", 28.45},   {"mm", 2.845},
    {"em", 10},          {"ex", 4.3},           {"pc", 12},             {"\\linewidth", 345},
    {"\\textwidth", 345}, {"\\columnwidth", 345}, {"\\hsize", 345},
};

struct NamedColor {
  std::string_view name;
  doc::Rgb color;
};

// The values agree with what channel() makes of fractions: 0.75 becomes BF, 0.5 becomes 80 and
// 0.25 becomes 40.
constexpr NamedColor kNamedColors[] = {
    {"red", {0xFF, 0x00, 0x00}},     {"green", {0x00, 0xFF, 0x00}},  {"blue", {0x00, 0x00, 0xFF}},
    {"cyan", {0x00, 0xFF, 0xFF}},    {"magenta", {0xFF, 0x00, 0xFF}}, {"yellow", {0xFF, 0xFF, 0x00}},
    {"black", {0x00, 0x00, 0x00}},   {"white", {0xFF, 0xFF, 0xFF}},  {"gray", {0x80, 0x80, 0x80}},
    {"darkgray", {0x40, 0x40, 0x40}}, {"lightgray", {0xBF, 0xBF, 0xBF}}, {"brown", {0xBF, 0x80, 0x40}},
    {"lime", {0xBF, 0xFF, 0x00}},    {"olive", {0x80, 0x80, 0x00}},  {"orange", {0xFF, 0x80, 0x00}},
    {"pink", {0xFF, 0xBF, 0xBF}},    {"purple", {0xBF, 0x00, 0x40}}, {"teal", {0x00, 0x80, 0x80}},
    {"violet", {0x80, 0x00, 0x80}},
};

// Gives at least one piece, even for empty text, and keeps empty pieces: "a,,b" gives "a", "" and
// "b". The pieces are untrimmed views into the argument, so its characters must outlive the
// result.
std::vector<std::string_view> split_commas(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    // After a trailing comma start equals the size, which substr still accepts, so the last piece
    // is then empty.
    start = comma + 1;
  }
  return pieces;
}

// Clamping comes before the cast because converting a double outside the range of uint8_t is
// undefined. 0.5 gives 127.5, which rounds to 128.
std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::round(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace

// A view of the same static table, not a copy. Some composed characters occur twice, such as
// U+00ED from both i and dotless i, so a search from composed to base has more than one answer.
const std::span<const AccentComposition> ACCENT_COMPOSITIONS{kAccentCompositions};

std::optional<std::string_view> text_symbol(std::string_view name) {
  for (const TextSymbol& row : kTextSymbols) {
    if (row.name == name) return row.text;
  }
  return std::nullopt;
}

std::optional<char32_t> accent_mark(std::string_view name) {
  for (const AccentMark& row : kAccentMarks) {
    if (row.name == name) return row.mark;
  }
  return std::nullopt;
}

// Both halves must match exactly. A pair without a row, such as x with an acute, gives nullopt and
// leaves the fallback to the caller.
std::optional<char32_t> compose_accent(char32_t base, char32_t mark) {
  for (const AccentComposition& row : kAccentCompositions) {
    if (row.base == base && row.mark == mark) return row.composed;
  }
  return std::nullopt;
}

std::optional<double> font_size_points(std::string_view name) {
  for (const FontSize& row : kFontSizes) {
    if (row.name == name) return row.points;
  }
  return std::nullopt;
}

// Accepts text only when all of it is one finite number. from_chars ignores the locale and takes
// neither leading white space nor a plus sign, so callers trim first; an exponent such as "1e3" is
// accepted.
std::optional<double> read_decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text such as "12pt". The isfinite check is needed because
  // from_chars also reads "inf" and "nan" successfully.
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Splits the text into a leading run of digits, dots and minus signs and a unit, then multiplies:
// "0.5\linewidth" gives 0.5 * 345 = 172.5. The unit must match a row exactly, so a bare number or
// a length with stretch after it gives nullopt.
std::optional<double> length_points(std::string_view text) {
  const std::string_view t = base::trim_white_space(text);
  std::size_t run = 0;
  while (run < t.size() && (t[run] == '-' || t[run] == '.' || (t[run] >= '0' && t[run] <= '9'))) ++run;
  // A unit without a number counts once, so "\textwidth" alone is 345.
  double number = 1;
  if (run > 0) {
    const auto read = read_decimal(t.substr(0, run));
    // The run is gathered loosely, so "1-2" or a lone "-" gets this far and is refused here.
    if (!read) return std::nullopt;
    number = *read;
  }
  const std::string_view unit = base::trim_white_space(t.substr(run));
  for (const FontSize& row : kLengthUnits) {
    if (row.name != unit) continue;
    const double length = number * row.points;
    // Zero, negative and very large lengths are reported as no length at all, so a result is
    // always above 0 and below 10000.
    if (length > 0 && length < 10000) return length;
    return std::nullopt;
  }
  return std::nullopt;
}

// A set value wins even when it is 0. Otherwise the text is read as a bare number, which
// length_points would refuse for lack of a unit; no range limit applies on this path, so zero and
// negative numbers come through.
std::optional<double> points_or_number(std::optional<double> points, std::string_view text) {
  if (points) return points;
  return read_decimal(base::trim_white_space(text));
}

// The model name selects how the text is read, and case matters: "rgb" takes fractions from 0 to
// 1, "RGB" takes 0 to 255. With no model, or one not handled here, the text is looked up as a
// colour name.
std::optional<doc::Rgb> parse_latex_color(std::optional<std::string_view> model, std::string_view colour) {
  const std::string_view text = base::trim_white_space(colour);
  const std::string_view kind = model ? base::trim_white_space(*model) : std::string_view();
  if (model && (kind == "rgb" || kind == "RGB")) {
    std::vector<std::uint8_t> values;
    for (const std::string_view piece : split_commas(text)) {
      const auto v = read_decimal(base::trim_white_space(piece));
      // An unreadable piece is dropped and the count below decides: "1,0,0," is still red, while
      // "1,x,0" leaves two values and fails.
      if (!v) continue;
      // The two scales convert differently: "rgb" rounds, while "RGB" drops the fraction, so 127.9
      // becomes 127.
      values.push_back(kind == "rgb" ? channel(*v) : static_cast<std::uint8_t>(std::clamp(*v, 0.0, 255.0)));
    }
    if (values.size() != 3) return std::nullopt;
    return doc::Rgb{values[0], values[1], values[2]};
  }
  // The parameter called model does not hide the namespace here, because lookup of a name before
  // "::" skips variables.
  if (model && kind == "HTML") return model::parse_color("#" + std::string(text));
  if (model && kind == "gray") {
    const auto g = read_decimal(text);
    if (!g) return std::nullopt;
    const std::uint8_t v = channel(*g);
    return doc::Rgb{v, v, v};
  }
  // Only the first colour of a mix is kept, so "red!50!blue" is read as red. Without a "!" find
  // returns npos and substr keeps the whole text.
  const std::string_view name = base::trim_white_space(text.substr(0, text.find('!')));
  for (const NamedColor& row : kNamedColors) {
    if (row.name == name) return row.color;
  }
  return std::nullopt;
}

}  // namespace formats::latex
