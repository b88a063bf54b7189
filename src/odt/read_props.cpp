#include "odt/read_props.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/ascii.h"
#include "formats/model.h"

namespace odt::read {
namespace {

using Value = std::optional<std::string_view>;

std::optional<float> parse_float(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The first entry of a font family list, trimmed, quotes removed.
std::string_view first_family(std::string_view family) {
  std::string_view first = family;
  if (const std::size_t comma = first.find(','); comma != std::string_view::npos) first = first.substr(0, comma);
  first = base::trim_ascii_space(first, base::kXmlSpace);
  while (!first.empty() && (first.front() == '\'' || first.front() == '"')) first.remove_prefix(1);
  while (!first.empty() && (first.back() == '\'' || first.back() == '"')) first.remove_suffix(1);
  return first;
}

// A family given by name ("style:font-name", through the font declarations) or as a list
// ("fo:font-family"); the list wins.
std::optional<std::string> family_of(Value list, Value name, const FontFaces& fonts) {
  if (list) {
    const std::string_view first = first_family(*list);
    if (!first.empty()) return std::string(first);
  }
  if (name && !name->empty()) {
    if (const auto face = fonts.find(*name); face != fonts.end()) return face->second;
    return std::string(*name);
  }
  return std::nullopt;
}

// A font size in points from 1 to 1638, or a percentage.
void read_size(Value text, std::optional<float>& points, std::optional<float>& percent) {
  if (!text) return;
  if (const auto share = parse_percent(*text)) {
    if (*share > 0 && *share <= 10000) {
      percent = share;
      points.reset();
    }
    return;
  }
  if (const auto size = parse_length(*text); size && *size >= 1 && *size <= 1638) {
    points = size;
    percent.reset();
  }
}

std::optional<bool> bold_of(Value weight) {
  if (!weight) return std::nullopt;
  if (*weight == "bold") return true;
  if (const auto number = parse_count(weight)) return *number >= 600;
  return false;
}

std::optional<bool> italic_of(Value style) {
  if (!style) return std::nullopt;
  return *style == "italic" || *style == "oblique";
}

// "en" and "US" as "en-US"; none for no language.
std::optional<std::string> language_of(Value language, Value country) {
  if (!language || language->empty() || *language == "none" || *language == "zxx") return std::nullopt;
  std::string tag(*language);
  if (country && !country->empty() && *country != "none") tag.append("-").append(*country);
  return tag;
}

doc::Underline underline_of(std::string_view style, Value type, Value width, Value mode) {
  if (style == "none") return doc::Underline::None;
  const bool twice = type == std::optional<std::string_view>("double");
  if (style == "wave") return twice ? doc::Underline::DoubleWave : doc::Underline::Wave;
  if (style == "dotted") return doc::Underline::Dotted;
  if (style == "dash" || style == "long-dash") return doc::Underline::Dash;
  if (style == "dot-dash") return doc::Underline::DotDash;
  if (style == "dot-dot-dash") return doc::Underline::DotDotDash;
  if (twice) return doc::Underline::Double;
  if (width == std::optional<std::string_view>("bold") || width == std::optional<std::string_view>("thick"))
    return doc::Underline::Thick;
  if (mode == std::optional<std::string_view>("skip-white-space")) return doc::Underline::Words;
  return doc::Underline::Single;
}

// "style:text-position": "super" or "sub" with a size, or a raise and a size in percent.
std::optional<doc::VertAlign> vert_align_of(std::string_view position) {
  std::string_view rest = base::trim_ascii_space(position, base::kXmlSpace);
  const std::size_t space = rest.find_first_of(" \t\n\r");
  const std::string_view raise = rest.substr(0, space);
  const std::string_view size =
      space == std::string_view::npos ? std::string_view() : base::trim_ascii_space(rest.substr(space), base::kXmlSpace);
  if (raise == "super") return doc::VertAlign::Superscript;
  if (raise == "sub") return doc::VertAlign::Subscript;
  const float by = parse_percent(raise).value_or(parse_float(raise).value_or(0));
  const float scaled = size.empty() ? 100 : parse_percent(size).value_or(100);
  if (by == 0 || scaled >= 100) return doc::VertAlign::Baseline;
  return by > 0 ? doc::VertAlign::Superscript : doc::VertAlign::Subscript;
}

std::optional<float> length_of(Value text) { return text ? parse_length(*text) : std::nullopt; }

// A line height: "normal", a percentage or a length.
std::optional<doc::LineSpacing> line_height_of(std::string_view text) {
  text = base::trim_ascii_space(text, base::kXmlSpace);
  if (text == "normal") return doc::LineSpacing::multiple(1);
  if (const auto percent = parse_percent(text)) {
    if (*percent > 0) return doc::LineSpacing::multiple(*percent / 100);
    return std::nullopt;
  }
  if (const auto points = parse_length(text); points && *points > 0) return doc::LineSpacing::exactly(*points);
  return std::nullopt;
}

doc::BorderStyle border_style_of(std::string_view word) {
  if (word == "double") return doc::BorderStyle::Double;
  if (word == "dotted") return doc::BorderStyle::Dotted;
  if (word == "dashed") return doc::BorderStyle::Dashed;
  if (word == "dot-dash" || word == "dot-dot-dash") return doc::BorderStyle::DotDash;
  if (word == "wave") return doc::BorderStyle::Wave;
  return doc::BorderStyle::Single;
}

constexpr float kMinPageSide = 36;
constexpr float kMaxPageSide = 14400;

}  // namespace

std::optional<float> parse_length(std::string_view text) {
  text = base::trim_ascii_space(text, base::kXmlSpace);
  struct Unit {
    std::string_view suffix;
    float multiply;
    float divide;
  };
  static constexpr Unit kUnits[] = {{"pt", 1, 1},      {"in", 72, 1}, {"cm", 72, 2.54f},
                                    {"mm", 72, 25.4f}, {"pc", 12, 1}, {"px", 0.75f, 1}};
  const Unit* unit = nullptr;
  if (text.size() > 1) {
    for (const Unit& u : kUnits) {
      if (text.ends_with(u.suffix)) {
        unit = &u;
        text = base::trim_ascii_space(text.substr(0, text.size() - u.suffix.size()), base::kXmlSpace);
        break;
      }
    }
  }
  if (text.starts_with('-')) {
    const auto positive = parse_float(text.substr(1));
    if (!positive) return std::nullopt;
    float points = -*positive;
    if (unit) points = points * unit->multiply / unit->divide;
    return std::isfinite(points) ? std::optional<float>(points) : std::nullopt;
  }
  const std::optional<float> number = parse_float(text);
  if (!number) return std::nullopt;
  float points = *number;
  if (unit) {
    points = points * unit->multiply;
    if (unit->divide != 1) points = points / unit->divide;
  }
  if (!std::isfinite(points)) return std::nullopt;
  return points;
}

std::optional<float> parse_percent(std::string_view text) {
  text = base::trim_ascii_space(text, base::kXmlSpace);
  if (!text.ends_with('%')) return std::nullopt;
  text.remove_suffix(1);
  if (text.starts_with('-')) {
    const auto positive = parse_float(text.substr(1));
    return positive ? std::optional<float>(-*positive) : std::nullopt;
  }
  return parse_float(text);
}

std::optional<std::uint32_t> parse_count(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<doc::Rgb> parse_colour(std::optional<std::string_view> text) {
  if (!text || *text == "transparent") return std::nullopt;
  return formats::model::parse_color(*text);
}

std::string readable_style_name(std::string_view name) {
  // A name escapes the characters a name may not hold as "_" and two hexadecimal digits and
  // "_": "_20_" is a space, "_5f_" a low line.
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    if (name[i] == '_' && i + 3 < name.size() && name[i + 3] == '_') {
      const int high = base::hex_digit_value(name[i + 1]);
      const int low = base::hex_digit_value(name[i + 2]);
      const int c = high * 16 + low;
      if (high >= 0 && low >= 0 && c >= 0x20 && c < 0x7F) {
        out.push_back(static_cast<char>(c));
        i += 4;
        continue;
      }
    }
    out.push_back(name[i++]);
  }
  return out;
}

void read_text_properties(TextLook& look, const Attributes& a, const FontFaces& fonts) {
  doc::CharProps& chr = look.chr;
  if (auto bold = bold_of(a.get("fo:font-weight"))) chr.bold = bold;
  if (auto bold = bold_of(a.get("style:font-weight-complex"))) chr.boldCs = bold;
  if (auto italic = italic_of(a.get("fo:font-style"))) chr.italic = italic;
  if (auto italic = italic_of(a.get("style:font-style-complex"))) chr.italicCs = italic;
  if (auto style = a.get("style:text-underline-style"))
    chr.underline = underline_of(*style, a.get("style:text-underline-type"), a.get("style:text-underline-width"),
                                 a.get("style:text-underline-mode"));
  if (auto colour = a.get("style:text-underline-color"); colour && *colour != "font-color")
    if (auto rgb = parse_colour(colour)) chr.underlineColor = rgb;
  if (auto strike = a.get("style:text-line-through-style")) {
    const bool on = *strike != "none";
    const bool twice = on && a.is("style:text-line-through-type", "double");
    chr.strike = on && !twice;
    chr.doubleStrike = twice;
  }
  if (auto position = a.get("style:text-position")) chr.vertAlign = vert_align_of(*position);
  if (a.is("style:use-window-font-color", "true")) {
    chr.color = doc::TextColor::automatic();
  } else if (auto colour = parse_colour(a.get("fo:color"))) {
    chr.color = doc::TextColor::of(*colour);
  }
  if (auto background = a.get("fo:background-color")) {
    if (*background == "transparent") {
      chr.shading.reset();
    } else if (auto rgb = parse_colour(background)) {
      chr.shading = rgb;
    }
  }
  read_size(a.get("fo:font-size"), chr.size, look.size_percent);
  read_size(a.get("style:font-size-complex"), chr.sizeCs, look.size_cs_percent);
  if (auto family = family_of(a.get("fo:font-family"), a.get("style:font-name"), fonts)) chr.font = std::move(*family);
  if (auto family = family_of(a.get("style:font-family-complex"), a.get("style:font-name-complex"), fonts))
    chr.fontCs = std::move(*family);
  if (auto transform = a.get("fo:text-transform")) chr.caps = *transform == "uppercase";
  if (auto variant = a.get("fo:font-variant")) chr.smallCaps = *variant == "small-caps";
  if (auto display = a.get("text:display")) chr.hidden = *display == "none";
  if (auto spacing = a.get("fo:letter-spacing")) {
    if (*spacing == "normal") {
      chr.spacing = 0;
    } else if (auto points = parse_length(*spacing); points && std::abs(*points) <= 1584) {
      chr.spacing = points;
    }
  }
  if (auto scale = parse_percent(a.get("style:text-scale").value_or("")); scale && *scale >= 1 && *scale <= 600)
    chr.scale = scale;
  if (auto outline = a.get("style:text-outline")) chr.outline = *outline == "true";
  if (auto shadow = a.get("fo:text-shadow")) chr.shadow = *shadow != "none";
  if (auto relief = a.get("style:font-relief")) {
    chr.emboss = *relief == "embossed";
    chr.engrave = *relief == "engraved";
  }
  if (auto lang = language_of(a.get("fo:language"), a.get("fo:country"))) chr.lang = std::move(*lang);
  if (auto lang = language_of(a.get("style:language-complex"), a.get("style:country-complex")))
    chr.langBidi = std::move(*lang);
}

void read_paragraph_properties(ParagraphLook& look, const Attributes& a) {
  doc::ParaProps& para = look.para;
  if (auto align = a.get("fo:text-align")) {
    if (*align == "start" || *align == "left") para.align = doc::Align::Left;
    else if (*align == "center") para.align = doc::Align::Center;
    else if (*align == "end" || *align == "right") para.align = doc::Align::Right;
    else if (*align == "justify") para.align = doc::Align::Justify;
  }
  const auto margin = [&](std::string_view name, std::optional<float>& field, bool at_least_zero) {
    if (auto points = length_of(a.get(name))) field = at_least_zero ? std::max(*points, 0.0f) : *points;
  };
  margin("fo:margin", para.spaceBefore, true);
  margin("fo:margin", para.spaceAfter, true);
  margin("fo:margin", para.indentLeft, false);
  margin("fo:margin", para.indentRight, false);
  margin("fo:margin-top", para.spaceBefore, true);
  margin("fo:margin-bottom", para.spaceAfter, true);
  margin("fo:margin-left", para.indentLeft, false);
  margin("fo:margin-right", para.indentRight, false);
  margin("fo:text-indent", para.indentFirst, false);
  if (auto height = a.get("fo:line-height")) {
    if (auto line = line_height_of(*height)) para.lineSpacing = line;
  }
  if (auto least = length_of(a.get("style:line-height-at-least")); least && *least > 0)
    para.lineSpacing = doc::LineSpacing::at_least(*least);
  if (auto contextual = a.get("style:contextual-spacing")) para.contextualSpacing = *contextual == "true";
  if (auto keep = a.get("fo:keep-with-next")) para.keepNext = *keep == "always";
  if (auto keep = a.get("fo:keep-together")) para.keepLines = *keep == "always";
  if (auto brk = a.get("fo:break-before")) para.pageBreakBefore = *brk == "page";
  if (auto brk = a.get("fo:break-after")) look.break_after = *brk == "page";
  if (auto widows = parse_count(a.get("fo:widows"))) para.widowControl = *widows > 0;
  if (auto orphans = parse_count(a.get("fo:orphans")); orphans && !para.widowControl) para.widowControl = *orphans > 0;
  if (auto background = a.get("fo:background-color")) {
    if (*background == "transparent") {
      para.shading.reset();
    } else if (auto rgb = parse_colour(background)) {
      para.shading = rgb;
    }
  }
  read_borders(para.borders, a);
  if (auto mode = a.get("style:writing-mode")) para.bidi = mode->starts_with("rl") || *mode == "tb-rl";
  if (auto lines = a.get("text:number-lines")) para.suppressLineNumbers = *lines == "false";
  if (auto page = a.get("style:page-number"); page && *page != "auto")
    if (auto number = parse_count(page)) look.page_number = number;
}

std::optional<doc::TabStop> read_tab_stop(const Attributes& a) {
  const auto position = length_of(a.get("style:position"));
  if (!position) return std::nullopt;
  doc::TabStop stop;
  stop.pos = *position;
  const std::string_view type = a.get("style:type").value_or("left");
  stop.align = type == "center" ? doc::TabAlign::Center
               : type == "right" ? doc::TabAlign::Right
               : type == "char"  ? doc::TabAlign::Decimal
                                 : doc::TabAlign::Left;
  const std::string_view leader = a.get("style:leader-text").value_or("");
  const std::string_view line = a.get("style:leader-style").value_or("none");
  if (leader == "." || (leader.empty() && line == "dotted")) stop.leader = doc::TabLeader::Dot;
  else if (leader == "-" || (leader.empty() && line == "dash")) stop.leader = doc::TabLeader::Hyphen;
  else if (leader == "_" || (leader.empty() && line == "solid")) stop.leader = doc::TabLeader::Underscore;
  else if (leader == "\xC2\xB7") stop.leader = doc::TabLeader::MiddleDot;
  else if (line != "none" && !leader.empty() && leader != " ") stop.leader = doc::TabLeader::Dot;
  return stop;
}

std::optional<std::uint8_t> read_drop_cap(const Attributes& a) {
  const auto lines = parse_count(a.get("style:lines"));
  if (!lines || *lines < 2) return std::nullopt;
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(*lines, 10));
}

std::optional<doc::Border> parse_border(std::string_view text) {
  text = base::trim_ascii_space(text, base::kXmlSpace);
  if (text.empty()) return std::nullopt;
  doc::Border border;
  border.style = doc::BorderStyle::Single;
  border.width = 0.75f;
  bool seen_style = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t\r\n", pos);
    if (start == std::string_view::npos) break;
    const std::size_t stop = std::min(text.find_first_of(" \t\r\n", start), text.size());
    const std::string_view word = text.substr(start, stop - start);
    pos = stop;
    if (word == "none" || word == "hidden") return doc::Border{};
    if (word.starts_with('#')) {
      border.color = parse_colour(word);
    } else if (word == "thin") {
      border.width = 0.75f;
    } else if (word == "medium") {
      border.width = 2.25f;
    } else if (word == "thick") {
      border.width = 3.75f;
    } else if (auto width = parse_length(word)) {
      border.width = std::clamp(*width, 0.0f, 72.0f);
    } else if (!seen_style) {
      border.style = border_style_of(word);
      seen_style = true;
    }
  }
  return border;
}

void read_borders(std::optional<doc::Borders>& borders, const Attributes& a) {
  const auto side = [&](std::string_view name, std::optional<doc::Border> doc::Borders::*field) {
    const auto value = a.get(name);
    if (!value) return;
    const auto border = parse_border(*value);
    if (!border) return;
    if (!borders) borders.emplace();
    (*borders).*field = border;
  };
  for (auto field : {&doc::Borders::top, &doc::Borders::left, &doc::Borders::bottom, &doc::Borders::right})
    side("fo:border", field);
  side("fo:border-top", &doc::Borders::top);
  side("fo:border-left", &doc::Borders::left);
  side("fo:border-bottom", &doc::Borders::bottom);
  side("fo:border-right", &doc::Borders::right);
  if (!borders) return;
  const auto space = [&](std::string_view name, std::optional<doc::Border> doc::Borders::*field) {
    if (auto points = length_of(a.get(name)); points && (*borders).*field)
      ((*borders).*field)->space = std::clamp(*points, 0.0f, 31.0f);
  };
  for (auto field : {&doc::Borders::top, &doc::Borders::left, &doc::Borders::bottom, &doc::Borders::right})
    space("fo:padding", field);
  space("fo:padding-top", &doc::Borders::top);
  space("fo:padding-left", &doc::Borders::left);
  space("fo:padding-bottom", &doc::Borders::bottom);
  space("fo:padding-right", &doc::Borders::right);
}

void read_padding(std::optional<doc::CellMargins>& padding, const Attributes& a) {
  const auto side = [&](std::string_view name, std::size_t index) {
    if (auto points = length_of(a.get(name)); points && *points >= 0) {
      if (!padding) padding = doc::CellMargins{};
      (*padding)[index] = std::min(*points, 1584.0f);
    }
  };
  for (std::size_t k = 0; k < 4; ++k) side("fo:padding", k);
  side("fo:padding-top", 0);
  side("fo:padding-left", 1);
  side("fo:padding-bottom", 2);
  side("fo:padding-right", 3);
}

void read_table_properties(TableLook& look, const Attributes& a) {
  if (auto width = length_of(a.get("style:width")); width && *width > 0) look.width = width;
  if (auto share = parse_percent(a.get("style:rel-width").value_or("")); share && *share > 0)
    look.rel_width = std::min(*share, 100.0f);
  if (auto align = a.get("table:align")) {
    if (*align == "center") look.align = doc::Align::Center;
    else if (*align == "right") look.align = doc::Align::Right;
    else if (*align == "left") look.align = doc::Align::Left;
  }
  if (auto margin = length_of(a.get("fo:margin-left"))) look.margin_left = margin;
  if (auto background = parse_colour(a.get("fo:background-color"))) look.background = background;
  if (auto brk = a.get("fo:break-before")) look.break_before = *brk == "page";
}

void read_row_properties(RowLook& look, const Attributes& a) {
  if (auto height = length_of(a.get("style:row-height")); height && *height > 0) {
    look.height = height;
    look.rule = doc::HeightRule::Exact;
  }
  if (auto height = length_of(a.get("style:min-row-height")); height && *height > 0) {
    look.height = height;
    look.rule = doc::HeightRule::AtLeast;
  }
  if (auto keep = a.get("fo:keep-together")) look.keep_together = *keep == "always";
  if (auto background = parse_colour(a.get("fo:background-color"))) look.background = background;
}

void read_column_properties(ColumnLook& look, const Attributes& a) {
  if (auto width = length_of(a.get("style:column-width")); width && *width > 0) look.width = width;
  if (auto share = a.get("style:rel-column-width")) {
    std::string_view digits = *share;
    if (digits.ends_with('*')) digits.remove_suffix(1);
    if (auto value = parse_float(digits); value && *value > 0) look.rel_width = value;
  }
}

void read_cell_properties(CellLook& look, const Attributes& a) {
  if (auto background = a.get("fo:background-color")) {
    if (*background == "transparent") {
      look.background.reset();
    } else if (auto rgb = parse_colour(background)) {
      look.background = rgb;
    }
  }
  read_borders(look.borders, a);
  if (look.borders) {
    // A cell's padding is its margins, not its borders' space.
    for (auto field : {&doc::Borders::top, &doc::Borders::left, &doc::Borders::bottom, &doc::Borders::right})
      if (auto& side = (*look.borders).*field) side->space = 0;
  }
  read_padding(look.padding, a);
  if (auto align = a.get("style:vertical-align")) {
    look.valign = *align == "middle" ? doc::VAlign::Center : *align == "bottom" ? doc::VAlign::Bottom : doc::VAlign::Top;
  }
  if (auto mode = a.get("style:writing-mode")) {
    look.direction = *mode == "tb-rl" ? doc::TextDirection::Down
                     : *mode == "bt-lr" ? doc::TextDirection::Up
                                        : doc::TextDirection::Horizontal;
  }
}

doc::Columns ColumnsLook::to_columns(float width) const {
  doc::Columns out;
  out.count = std::clamp<std::uint32_t>(count, 1, 45);
  out.separator = separator;
  out.space = std::clamp(gap, 0.0f, 1584.0f);
  if (columns.size() != out.count || out.count < 2) return out;
  float total = 0;
  for (const Column& column : columns) total += column.share;
  if (!(total > 0) || !(width > 0)) return out;
  bool equal = true;
  for (const Column& column : columns) equal = equal && column.share == columns.front().share;
  const float first_gap = columns[0].end + columns[1].start;
  if (equal) {
    if (gap == 0) out.space = std::clamp(first_gap, 0.0f, 1584.0f);
    bool even_gaps = true;
    for (std::size_t k = 0; k + 1 < columns.size(); ++k)
      even_gaps = even_gaps && std::abs(columns[k].end + columns[k + 1].start - first_gap) < 0.01f;
    if (even_gaps) return out;
  }
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const Column& column = columns[k];
    const float text = std::max(1.0f, column.share / total * width - column.start - column.end);
    const float after = k + 1 < columns.size() ? column.end + columns[k + 1].start : 0.0f;
    out.widths.emplace_back(text, std::max(0.0f, after));
  }
  return out;
}

void read_columns(ColumnsLook& look, const Attributes& a) {
  if (auto count = parse_count(a.get("fo:column-count"))) look.count = std::max<std::uint32_t>(*count, 1);
  if (auto gap = length_of(a.get("fo:column-gap")); gap && *gap >= 0) look.gap = *gap;
}

void read_column(ColumnsLook& look, const Attributes& a) {
  if (look.columns.size() >= 45) return;
  ColumnsLook::Column column;
  if (auto share = a.get("style:rel-width")) {
    std::string_view digits = *share;
    if (digits.ends_with('*')) digits.remove_suffix(1);
    column.share = parse_float(digits).value_or(0);
  }
  column.start = std::max(0.0f, length_of(a.get("fo:start-indent")).value_or(0));
  column.end = std::max(0.0f, length_of(a.get("fo:end-indent")).value_or(0));
  look.columns.push_back(column);
}

void read_column_sep(ColumnsLook& look, const Attributes& a) {
  look.separator = !a.is("style:style", "none");
}

void read_graphic_properties(GraphicLook& look, const Attributes& a) {
  if (auto wrap = a.get("style:wrap")) {
    if (*wrap == "none") look.wrap = doc::Wrap::TopAndBottom;
    else if (*wrap == "run-through")
      look.wrap = a.is("style:run-through", "background") ? doc::Wrap::BehindText : doc::Wrap::InFrontOfText;
    else look.wrap = a.is("style:wrap-contour", "true") ? doc::Wrap::Tight : doc::Wrap::Square;
  }
  if (auto v = a.get("style:horizontal-pos")) look.hpos = std::string(*v);
  if (auto v = a.get("style:horizontal-rel")) look.hrel = std::string(*v);
  if (auto v = a.get("style:vertical-pos")) look.vpos = std::string(*v);
  if (auto v = a.get("style:vertical-rel")) look.vrel = std::string(*v);
  const auto side = [&](std::string_view name, std::size_t index) {
    if (auto points = length_of(a.get(name)); points && *points >= 0) {
      if (!look.margins) look.margins = doc::Sides{};
      (*look.margins)[index] = std::min(*points, 1584.0f);
    }
  };
  for (std::size_t k = 0; k < 4; ++k) side("fo:margin", k);
  side("fo:margin-left", 0);
  side("fo:margin-top", 1);
  side("fo:margin-right", 2);
  side("fo:margin-bottom", 3);
  if (auto fill = a.get("draw:fill")) look.no_fill = *fill == "none";
  if (auto colour = parse_colour(a.get("draw:fill-color"))) look.fill = colour;
  if (auto colour = parse_colour(a.get("fo:background-color"))) {
    look.fill = colour;
    look.no_fill = false;
  }
  if (auto stroke = a.get("draw:stroke")) look.no_stroke = *stroke == "none";
  if (auto colour = parse_colour(a.get("svg:stroke-color"))) look.stroke = colour;
  if (auto width = length_of(a.get("svg:stroke-width")); width && *width >= 0) look.stroke_width = std::min(*width, 1584.0f);
  if (auto border = a.get("fo:border")) {
    if (auto line = parse_border(*border); line && line->style != doc::BorderStyle::None) {
      look.no_stroke = false;
      if (line->color) look.stroke = line->color;
      look.stroke_width = line->width;
    } else if (line) {
      look.no_stroke = true;
    }
  }
  if (auto mirror = a.get("style:mirror")) {
    look.flip_h = mirror->find("horizontal") != std::string_view::npos;
    look.flip_v = mirror->find("vertical") != std::string_view::npos;
  }
}

void read_page_layout_properties(PageLayout& layout, const Attributes& a) {
  doc::SectionProps& page = layout.page;
  const auto side = [&](std::string_view name, float& field) {
    if (const auto points = length_of(a.get(name)); points && *points >= kMinPageSide && *points <= kMaxPageSide)
      field = *points;
  };
  side("fo:page-width", page.pageW);
  side("fo:page-height", page.pageH);
  // A landscape page given with its portrait sides.
  if (a.is("style:print-orientation", "landscape") && page.pageW < page.pageH) std::swap(page.pageW, page.pageH);
  page.landscape = page.pageW > page.pageH;
  const float cap = std::max(page.pageW, page.pageH);
  const auto margin = [&](std::string_view name, float& field) {
    if (const auto points = length_of(a.get(name))) field = std::min(std::abs(*points), cap);
  };
  for (float* field : {&page.marginTop, &page.marginBottom, &page.marginLeft, &page.marginRight})
    margin("fo:margin", *field);
  margin("fo:margin-top", page.marginTop);
  margin("fo:margin-bottom", page.marginBottom);
  margin("fo:margin-left", page.marginLeft);
  margin("fo:margin-right", page.marginRight);
  if (auto format = a.get("style:num-format")) {
    const doc::NumFormat number = num_format_of(*format);
    page.pageNumFormat = number == doc::NumFormat::None ? doc::NumFormat::Decimal : number;
  }
  if (auto colour = parse_colour(a.get("fo:background-color"))) layout.background = colour;
  std::optional<doc::Borders> borders;
  read_borders(borders, a);
  if (borders && borders->any_visible()) page.pageBorders = borders;
  if (auto mode = a.get("style:writing-mode")) page.rtl = mode->starts_with("rl");
}

void read_header_footer_properties(HeaderArea& area, const Attributes& a, bool header) {
  area.stated = true;
  if (auto height = length_of(a.get("fo:min-height")); height && *height >= 0) area.min_height = std::min(*height, 1584.0f);
  if (auto height = length_of(a.get("svg:height")); height && *height >= 0) area.min_height = std::min(*height, 1584.0f);
  if (auto spacing = length_of(a.get(header ? "fo:margin-bottom" : "fo:margin-top")); spacing && *spacing >= 0)
    area.spacing = std::min(*spacing, 1584.0f);
}

std::string normalised_date(std::string date) {
  if (date.empty() || date.ends_with('Z') || date.find('+') != std::string::npos) return date;
  const std::size_t t = date.find('T');
  if (t != std::string::npos && date.find('-', t) != std::string::npos) return date;
  const std::size_t dot = date.find('.');
  if (dot != std::string::npos) date.resize(dot);
  date.push_back('Z');
  return date;
}

doc::NumFormat num_format_of(std::string_view format) {
  if (format.empty()) return doc::NumFormat::None;
  if (format == "a") return doc::NumFormat::LowerLetter;
  if (format == "A") return doc::NumFormat::UpperLetter;
  if (format == "i") return doc::NumFormat::LowerRoman;
  if (format == "I") return doc::NumFormat::UpperRoman;
  return doc::NumFormat::Decimal;
}

}  // namespace odt::read
