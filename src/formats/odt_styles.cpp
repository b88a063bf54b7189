// The style pass over styles.xml and content.xml, and what the content pass asks of styles:
// a paragraph's kind, alignment, break and base formatting, and the formatting of a span.
#include <charconv>
#include <cmath>
#include <memory>

#include "base/ascii.h"
#include "formats/odt.h"
#include "formats/xml_attr.h"

namespace formats::odt {
namespace {

// An unsigned decimal number with an optional leading "+".
template <class T>
std::optional<T> parse_unsigned(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<float> parse_float(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Tri tri(bool on) { return on ? Tri::on : Tri::off; }

// The first entry of a font family list, trimmed, quotes removed.
std::string_view first_family(std::string_view family) {
  std::string_view first = family;
  if (const std::size_t comma = first.find(','); comma != std::string_view::npos) first = first.substr(0, comma);
  first = base::trim_ascii_space(first, base::kXmlSpace);
  while (!first.empty() && (first.front() == '\'' || first.front() == '"')) first.remove_prefix(1);
  while (!first.empty() && (first.back() == '\'' || first.back() == '"')) first.remove_suffix(1);
  return first;
}

std::optional<float> font_size_value(const Attributes& attributes) {
  const auto size = xml_attr(attributes, "fo:font-size");
  if (!size) return std::nullopt;
  const auto points = parse_length(*size);
  if (!points || *points < 1 || *points > 1638) return std::nullopt;
  return points;
}


void read_text_properties(OdtStyle& style, const Attributes& attributes) {
  if (auto weight = xml_attr(attributes, "fo:font-weight")) {
    const auto number = parse_unsigned<std::uint32_t>(*weight);
    style.bold = tri(*weight == "bold" || (number && *number >= 600));
  }
  if (auto font_style = xml_attr(attributes, "fo:font-style"))
    style.italic = tri(*font_style == "italic" || *font_style == "oblique");
  if (auto underline = xml_attr(attributes, "style:text-underline-style")) style.underline = tri(*underline != "none");
  if (auto strike = xml_attr(attributes, "style:text-line-through-style")) style.strike = tri(*strike != "none");
  if (auto position = xml_attr(attributes, "style:text-position")) {
    std::string_view word = base::trim_ascii_space(*position, base::kXmlSpace);
    const std::size_t space = word.find_first_of(" \t\n\r");
    if (space != std::string_view::npos) word = word.substr(0, space);
    std::string_view digits = word;
    while (digits.ends_with('%')) digits.remove_suffix(1);
    float number = parse_float(digits).value_or(0);
    if (!std::isfinite(number)) number = 0;
    style.superscript = tri(word == "super" || number > 0);
    style.subscript = tri(word == "sub" || number < 0);
  }
  if (auto color = xml_attr(attributes, "fo:color"))
    if (auto rgb = model::parse_color(*color)) style.color = rgb;
  if (auto background = xml_attr(attributes, "fo:background-color"))
    if (auto rgb = model::parse_color(*background)) style.background = rgb;
  if (auto size = font_size_value(attributes)) style.size = size;
  if (auto family = font_family_value(xml_attr(attributes, "fo:font-family"), attributes)) {
    const std::string_view first = first_family(*family);
    if (model::is_monospace_family(first) || xml_attr(attributes, "style:font-pitch") == std::optional<std::string_view>("fixed")) {
      style.code = Tri::on;
    } else if (!first.empty()) {
      style.font_family = std::string(first);
    }
  }
}

void read_paragraph_properties(OdtStyle& style, const Attributes& attributes) {
  if (auto align = xml_attr(attributes, "fo:text-align")) {
    if (*align == "start" || *align == "left") style.align = doc::Align::Left;
    else if (*align == "center") style.align = doc::Align::Center;
    else if (*align == "end" || *align == "right") style.align = doc::Align::Right;
    else if (*align == "justify") style.align = doc::Align::Justify;
  }
  if (auto brk = xml_attr(attributes, "fo:break-before")) style.page_break_before = *brk == "page";
  if (auto border = xml_attr(attributes, "fo:border-bottom")) style.bottom_border = *border != "none";
}

// Pages from 0.5 to 200 inches a side, margins at most the longer side (as in .docx).
constexpr float kMinPageSide = 36;
constexpr float kMaxPageSide = 14400;

void read_page_layout_properties(model::ModelPage& page, const Attributes& attributes) {
  const auto side = [&](std::string_view name, float& field) {
    if (const auto v = xml_attr(attributes, name))
      if (const auto points = parse_length(*v); points && *points >= kMinPageSide && *points <= kMaxPageSide)
        field = *points;
  };
  side("fo:page-width", page.width);
  side("fo:page-height", page.height);
  // A landscape page given with its portrait sides.
  if (xml_attr(attributes, "style:print-orientation") == std::optional<std::string_view>("landscape") &&
      page.width < page.height) {
    std::swap(page.width, page.height);
  }
  const float cap = std::max(page.width, page.height);
  const auto margin = [&](std::string_view name, float& field) {
    if (const auto v = xml_attr(attributes, name))
      if (const auto points = parse_length(*v)) field = std::min(std::abs(*points), cap);
  };
  for (float* field : {&page.margin_top, &page.margin_bottom, &page.margin_left, &page.margin_right})
    margin("fo:margin", *field);
  margin("fo:margin-top", page.margin_top);
  margin("fo:margin-bottom", page.margin_bottom);
  margin("fo:margin-left", page.margin_left);
  margin("fo:margin-right", page.margin_right);
}

struct StyleReader {
  OdtStyles& styles;
  bool in_content = false;
  bool in_automatic = false;
  std::optional<OdtStyle> style;
  std::optional<OdtListStyle> list_style;
  std::optional<std::pair<std::string, model::ModelPage>> page_layout;
  bool in_default_paragraph = false;  // inside the default style of paragraphs

  void handle(const OdtEvent& event) {
    if (event.kind == OdtEvent::Kind::text) return;
    const std::string_view local = local_name(event.name);
    const bool is_style = event.name == "style:style";
    if (event.kind == OdtEvent::Kind::end) {
      if (is_style) {
        if (style) insert(std::move(*style));
        style.reset();
      } else if (local == "list-style") {
        if (list_style) {
          std::string key = list_style->name;
          styles.list_styles.insert_or_assign(std::move(key), std::move(*list_style));
        }
        list_style.reset();
      } else if (local == "automatic-styles") {
        in_automatic = false;
      } else if (local == "page-layout") {
        if (page_layout) styles.page_layouts.insert_or_assign(std::move(page_layout->first), page_layout->second);
        page_layout.reset();
      } else if (local == "default-style") {
        in_default_paragraph = false;
      }
      return;
    }
    if (local == "automatic-styles") {
      in_automatic = true;
      return;
    }
    const bool properties =
        local == "text-properties" || local == "paragraph-properties" || local == "table-cell-properties";
    const bool level = local == "list-level-style-number" || local == "list-level-style-bullet" ||
                       local == "list-level-style-image";
    const bool page = local == "page-layout" || local == "master-page" || local == "default-style" ||
                      (local == "page-layout-properties" && page_layout) ||
                      (local == "text-properties" && in_default_paragraph);
    // Only these elements are read; the attributes of all others are never parsed.
    if (!is_style && !(properties && style) && local != "list-style" && !(level && list_style) && !page) return;
    const Attributes& attributes = event.attributes();
    if (page) {
      read_page_element(local, attributes);
      return;
    }
    if (is_style) {
      style.reset();
      auto name = xml_attr(attributes, "style:name");
      if (!name) return;
      OdtStyle s;
      s.name = std::string(*name);
      if (auto parent = xml_attr(attributes, "style:parent-style-name")) s.parent = std::string(*parent);
      if (auto display = xml_attr(attributes, "style:display-name")) s.display_name = std::string(*display);
      s.automatic = in_automatic && in_content;
      if (auto level = xml_attr(attributes, "style:default-outline-level")) s.outline_level = parse_unsigned<std::uint8_t>(*level);
      if (auto master = xml_attr(attributes, "style:master-page-name"); master && !master->empty())
        s.master_page = std::string(*master);
      style = std::move(s);
    } else if (local == "text-properties") {
      if (style) read_text_properties(*style, attributes);
    } else if (local == "paragraph-properties") {
      if (style) read_paragraph_properties(*style, attributes);
    } else if (local == "table-cell-properties") {
      if (style)
        if (auto background = xml_attr(attributes, "fo:background-color"))
          if (auto rgb = model::parse_color(*background)) style->background = rgb;
    } else if (local == "list-style") {
      list_style.reset();
      if (auto name = xml_attr(attributes, "style:name")) list_style = new_list_style(std::string(*name));
    } else if (level) {
      std::uint32_t level = 1;
      if (auto text = xml_attr(attributes, "text:level"))
        if (auto parsed = parse_unsigned<std::uint32_t>(*text)) level = *parsed == 0 ? 1 : (*parsed > 10 ? 10 : *parsed);
      const auto format = xml_attr(attributes, "style:num-format");
      list_style->numbered[level - 1] = local == "list-level-style-number" && format && !format->empty();
    }
  }

  // Page layouts, master pages and the default paragraph style's font.
  void read_page_element(std::string_view local, const Attributes& attributes) {
    if (local == "page-layout") {
      page_layout.reset();
      if (auto name = xml_attr(attributes, "style:name")) page_layout.emplace(std::string(*name), model::ModelPage{});
    } else if (local == "page-layout-properties") {
      read_page_layout_properties(page_layout->second, attributes);
    } else if (local == "master-page") {
      const auto name = xml_attr(attributes, "style:name");
      const auto layout = xml_attr(attributes, "style:page-layout-name");
      if (name && layout && styles.master_pages.size() < kMaxStyles)
        styles.master_pages.emplace_back(std::string(*name), std::string(*layout));
    } else if (local == "default-style") {
      in_default_paragraph = xml_attr(attributes, "style:family") == std::optional<std::string_view>("paragraph");
    } else {
      if (auto family = font_family_value(xml_attr(attributes, "fo:font-family"), attributes))
        if (const std::string_view first = first_family(*family); !first.empty()) styles.default_font = std::string(first);
      if (auto size = font_size_value(attributes)) styles.default_size = size;
    }
  }

  void insert(OdtStyle&& s) {
    if (styles.styles.size() >= kMaxStyles) return;
    std::string key = s.name;
    styles.styles.insert_or_assign(std::move(key), std::move(s));
  }
};

struct KeyKind {
  model::ModelParaKind kind;
  std::uint8_t level = 0;
};

std::optional<KeyKind> kind_of_key(std::string_view key) {
  if (key.starts_with("heading ")) {
    if (auto level = parse_unsigned<std::uint8_t>(base::trim_ascii_space(key.substr(8), base::kXmlSpace)))
      return KeyKind{model::ModelParaKind::heading, static_cast<std::uint8_t>(*level == 0 ? 1 : (*level > 6 ? 6 : *level))};
  }
  if (key == "code" || key == "source text" || key == "preformatted text") return KeyKind{model::ModelParaKind::code};
  if (key == "title") return KeyKind{model::ModelParaKind::title};
  if (key == "quote" || key == "quotations") return KeyKind{model::ModelParaKind::quote};
  return std::nullopt;
}

}  // namespace

OdtListStyle new_list_style(std::string name) {
  OdtListStyle s;
  s.name = std::move(name);
  return s;
}

const OdtStyle* OdtStyles::get(std::string_view name) const {
  const auto it = styles.find(name);
  return it == styles.end() ? nullptr : &it->second;
}

const OdtListStyle* OdtStyles::list_style(std::string_view name) const {
  const auto it = list_styles.find(name);
  return it == list_styles.end() ? nullptr : &it->second;
}

std::optional<model::ModelPage> OdtStyles::master_layout(std::string_view master) const {
  for (const auto& [name, layout] : master_pages) {
    if (name != master) continue;
    const auto found = page_layouts.find(layout);
    if (found == page_layouts.end()) return std::nullopt;
    return found->second;
  }
  return std::nullopt;
}

std::optional<model::ModelPage> OdtStyles::initial_layout() const {
  if (master_pages.empty()) return std::nullopt;
  if (auto standard = master_layout("Standard")) return standard;
  return master_layout(master_pages.front().first);
}

void read_styles(OdtStyles& styles, std::span<const std::uint8_t> part, bool in_content) {
  for_each_event(part, style_pass(styles, in_content));
}

std::function<void(const OdtEvent&)> style_pass(OdtStyles& styles, bool in_content) {
  auto reader = std::make_shared<StyleReader>(StyleReader{.styles = styles,
                                                          .in_content = in_content,
                                                          .in_automatic = false,
                                                          .style = {},
                                                          .list_style = {},
                                                          .page_layout = {},
                                                          .in_default_paragraph = false});
  return [reader](const OdtEvent& event) { reader->handle(event); };
}

std::optional<std::string_view> font_family_value(std::optional<std::string_view> fo_font_family,
                                                  const Attributes& attributes) {
  if (fo_font_family) return fo_font_family;
  return xml_attr(attributes, "style:font-name");
}

void OdtStyle::apply_text(SpanStyle& span) const {
  const auto put = [](Tri value, bool& flag) {
    if (value != Tri::unset) flag = value == Tri::on;
  };
  put(bold, span.bold);
  put(italic, span.italic);
  put(underline, span.underline);
  put(strike, span.strike);
  put(superscript, span.superscript);
  put(subscript, span.subscript);
  put(code, span.code);
  if (color) span.color = color;
  if (background) span.highlight = background;
  if (size) span.size = size;
  if (font_family) span.font = font_family;
}

void OdtStyle::overlay_text(const OdtStyle& other) {
  const auto take = [](Tri value, Tri& into) {
    if (value != Tri::unset) into = value;
  };
  take(other.bold, bold);
  take(other.italic, italic);
  take(other.underline, underline);
  take(other.strike, strike);
  take(other.superscript, superscript);
  take(other.subscript, subscript);
  take(other.code, code);
  if (other.color) color = other.color;
  if (other.background) background = other.background;
  if (other.size) size = other.size;
  if (other.font_family) font_family = other.font_family;
}

std::vector<std::pair<std::string_view, const OdtStyle*>> style_chain(const OdtStyles& styles, std::string_view name) {
  std::vector<std::pair<std::string_view, const OdtStyle*>> chain;
  for (;;) {
    const auto it = styles.styles.find(name);
    if (it == styles.styles.end()) break;
    bool seen = false;
    for (const auto& entry : chain) seen = seen || entry.first == name;
    if (seen) break;
    chain.emplace_back(it->first, &it->second);
    if (!it->second.parent || chain.size() >= kMaxStyleChain) break;
    name = *it->second.parent;
  }
  return chain;
}

OdtStyle chain_text(const OdtStyles& styles, std::string_view name) {
  OdtStyle folded;
  const auto chain = style_chain(styles, name);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) folded.overlay_text(*it->second);
  return folded;
}

SpanStyle apply_text_style(const OdtStyles& styles, std::string_view name, SpanStyle span) {
  chain_text(styles, name).apply_text(span);
  return span;
}

ParagraphClass classify_paragraph(const OdtStyles& styles, std::string_view name) {
  ParagraphClass out;
  const auto chain = style_chain(styles, name);
  bool decided = false;
  for (const auto& [style_name, style] : chain) {
    const std::string name_key = readable_style_name(base::ascii_lowered(style_name));
    const std::string display_key =
        style->display_name ? readable_style_name(base::ascii_lowered(*style->display_name)) : name_key;
    std::optional<KeyKind> kind = kind_of_key(name_key);
    if (!kind) kind = kind_of_key(display_key);
    if (!kind && style->outline_level && *style->outline_level >= 1 && *style->outline_level <= 10)
      kind = KeyKind{model::ModelParaKind::heading, static_cast<std::uint8_t>(std::min<int>(*style->outline_level, 6))};
    if (kind) {
      out.kind = kind->kind;
      out.heading_level = kind->level;
      decided = true;
      break;
    }
  }
  if (!decided) out.kind = model::ModelParaKind::body;
  for (const auto& entry : chain) {
    if (entry.second->align) {
      out.align = entry.second->align;
      break;
    }
  }
  for (const auto& entry : chain) {
    if (!entry.second->automatic) break;
    if (entry.second->page_break_before) {
      out.page_break_before = true;
      break;
    }
  }
  for (const auto& entry : chain) out.rule_candidate = out.rule_candidate || entry.second->bottom_border;
  for (const auto& entry : chain) {
    if (!out.master_page && entry.second->master_page) out.master_page = *entry.second->master_page;
    if (!out.size && entry.second->size) out.size = entry.second->size;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (it->second->automatic) it->second->apply_text(out.base);
  return out;
}

std::optional<float> parse_length(std::string_view text) {
  text = base::trim_ascii_space(text, base::kXmlSpace);
  struct Unit {
    std::string_view suffix;
    float multiply;
    float divide;
  };
  static constexpr Unit kUnits[] = {{"pt", 1, 1},     {"in", 72, 1},   {"cm", 72, 2.54f},
                                    {"mm", 72, 25.4f}, {"pc", 12, 1},  {"px", 0.75f, 1}};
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

std::string readable_style_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    if (name.substr(i).starts_with("_20_")) {
      out.push_back(' ');
      i += 4;
    } else {
      out.push_back(name[i++]);
    }
  }
  return out;
}

}  // namespace formats::odt
