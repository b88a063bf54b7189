// The style pass over styles.xml and content.xml, and what the content pass asks of styles:
// a paragraph's kind, alignment, break and base formatting, and the formatting of a span.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/ascii.h"
#include "base/utf8.h"
#include "formats/odt.h"

namespace formats::odt {
namespace {

// An unsigned decimal number with an optional leading "+".
template <class T>
std::optional<T> parse_unsigned(std::string_view text) {
  // from_chars takes no "+", so it is removed first. The number must fill the whole text and fit
  // the type: "12px" gives nothing, and neither does "300" when T is an 8-bit integer.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// from_chars also reads "inf" and "nan", so callers that calculate with the result test that it is
// finite.
std::optional<float> parse_float(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Used when an attribute is present. Tri::unset is left for an absent one, so a style can switch
// off what its parent switched on.
Tri tri(bool on) { return on ? Tri::on : Tri::off; }

// The first entry of a font family list, trimmed, quotes removed.
std::string_view first_family(std::string_view family) {
  // "'Some Font', serif" gives Some Font. Spaces are trimmed before the quotes, or a leading space
  // would hide the quote. The result is a view into the argument and may be empty.
  std::string_view first = family;
  if (const std::size_t comma = first.find(','); comma != std::string_view::npos) first = first.substr(0, comma);
  first = base::trim_ascii_space(first, base::kXmlSpace);
  while (!first.empty() && (first.front() == '\'' || first.front() == '"')) first.remove_prefix(1);
  while (!first.empty() && (first.back() == '\'' || first.back() == '"')) first.remove_suffix(1);
  return first;
}

std::optional<float> font_size_value(const Attributes& attributes, std::string_view name = "fo:font-size") {
  const auto size = attributes.get(name);
  if (!size) return std::nullopt;
  const auto points = parse_length(*size);
  // A size out of range is ignored rather than clamped, so the inherited size stays. A percentage
  // such as "120%" doesn't parse as a length and is ignored as well.
  if (!points || *points < 1 || *points > 1638) return std::nullopt;
  return points;
}


void read_text_properties(OdtStyle& style, const Attributes& attributes) {
  if (auto weight = attributes.get("fo:font-weight")) {
    const auto number = parse_unsigned<std::uint32_t>(*weight);
    // "bold", "600" and "700" turn bold on. Every other value turns it off, which lets "normal"
    // override a bold parent.
    style.bold = tri(*weight == "bold" || (number && *number >= 600));
  }
  if (auto font_style = attributes.get("fo:font-style"))
    style.italic = tri(*font_style == "italic" || *font_style == "oblique");
  if (auto underline = attributes.get("style:text-underline-style")) style.underline = tri(*underline != "none");
  if (auto strike = attributes.get("style:text-line-through-style")) style.strike = tri(*strike != "none");
  // The value is a position and perhaps a size, and only the first word matters: "super 58%" gives
  // superscript, "-33% 58%" gives -33 and so subscript.
  if (auto position = attributes.get("style:text-position")) {
    std::string_view word = base::trim_ascii_space(*position, base::kXmlSpace);
    const std::size_t space = word.find_first_of(" \t\n\r");
    if (space != std::string_view::npos) word = word.substr(0, space);
    std::string_view digits = word;
    while (digits.ends_with('%')) digits.remove_suffix(1);
    // The words "super" and "sub" aren't numbers and fall back to 0, which leaves the decision to
    // the word itself.
    float number = parse_float(digits).value_or(0);
    if (!std::isfinite(number)) number = 0;
    // Both flags are written whenever the attribute is present, so "0% 100%" clears a raised or
    // lowered position taken from a parent.
    style.superscript = tri(word == "super" || number > 0);
    style.subscript = tri(word == "sub" || number < 0);
  }
  if (auto color = attributes.get("fo:color"))
    if (auto rgb = model::parse_color(*color)) style.color = rgb;
  if (auto background = attributes.get("fo:background-color"))
    if (auto rgb = model::parse_color(*background)) style.background = rgb;
  if (auto size = font_size_value(attributes)) style.size = size;
  if (auto size = font_size_value(attributes, "style:font-size-complex")) style.size_complex = size;
  if (auto family = font_family_value(attributes.get("fo:font-family"), attributes)) {
    const std::string_view first = first_family(*family);
    // A monospaced family, known by its name or by its fixed pitch, is recorded as code and its
    // font name isn't kept.
    if (model::is_monospace_family(first) || attributes.get("style:font-pitch") == std::optional<std::string_view>("fixed")) {
      style.code = Tri::on;
    } else if (!first.empty()) {
      style.font_family = std::string(first);
    }
  }
}

// A length of at least 0 points (a percentage of the parent's value is not read).
std::optional<float> space_value(const Attributes& attributes, std::string_view name) {
  const auto value = attributes.get(name);
  if (!value) return std::nullopt;
  const auto points = parse_length(*value);
  if (!points) return std::nullopt;
  // A negative length becomes 0, while one that can't be parsed stays unset and lets a parent's
  // value through.
  return std::max(*points, 0.0f);
}

void read_spacing(OdtStyle& style, const Attributes& attributes) {
  // The shorthand comes first so that the top and bottom margins below can replace its value:
  // "fo:margin" of 10pt with "fo:margin-top" of 4pt gives 4 before and 10 after.
  if (auto all = space_value(attributes, "fo:margin")) style.space_before = style.space_after = all;
  if (auto before = space_value(attributes, "fo:margin-top")) style.space_before = before;
  if (auto after = space_value(attributes, "fo:margin-bottom")) style.space_after = after;
  if (auto height = attributes.get("fo:line-height")) {
    const std::string_view value = base::trim_ascii_space(*height, base::kXmlSpace);
    if (value == "normal") {
      style.line_spacing = doc::LineSpacing::multiple(1);
    } else if (value.ends_with('%')) {
      // "115%" becomes a multiple of 1.15. A percentage that is zero, negative or not finite
      // leaves the spacing unset.
      if (auto percent = parse_float(value.substr(0, value.size() - 1)); percent && *percent > 0 && std::isfinite(*percent))
        style.line_spacing = doc::LineSpacing::multiple(*percent / 100);
    } else if (auto points = parse_length(value); points && *points > 0) {
      style.line_spacing = doc::LineSpacing::exactly(*points);
    }
  }
  // Read last, so a minimum above 0 replaces whatever "fo:line-height" has set; a minimum of 0
  // changes nothing.
  if (auto least = space_value(attributes, "style:line-height-at-least"); least && *least > 0)
    style.line_spacing = doc::LineSpacing::at_least(*least);
  if (auto contextual = attributes.get("style:contextual-spacing")) style.contextual_spacing = *contextual == "true";
}

void read_paragraph_properties(OdtStyle& style, const Attributes& attributes) {
  // A value outside these words leaves the alignment unset, and classify_paragraph then goes on to
  // the parent styles.
  if (auto align = attributes.get("fo:text-align")) {
    if (*align == "start" || *align == "left") style.align = doc::Align::Left;
    else if (*align == "center") style.align = doc::Align::Center;
    else if (*align == "end" || *align == "right") style.align = doc::Align::Right;
    else if (*align == "justify") style.align = doc::Align::Justify;
  }
  if (auto brk = attributes.get("fo:break-before")) style.page_break_before = *brk == "page";
  if (auto border = attributes.get("fo:border-bottom")) style.bottom_border = *border != "none";
  read_spacing(style, attributes);
}

// Pages from 0.5 to 200 inches a side, margins at most the longer side (as in .docx).
constexpr float kMinPageSide = 36;
// In points, 72 to the inch: 200 × 72 = 14400.
constexpr float kMaxPageSide = 14400;

// Changes only what the attributes give validly. A side out of range keeps the value the page
// already had.
void read_page_layout_properties(model::ModelPage& page, const Attributes& attributes) {
  const auto side = [&](std::string_view name, float& field) {
    if (const auto v = attributes.get(name))
      if (const auto points = parse_length(*v); points && *points >= kMinPageSide && *points <= kMaxPageSide)
        field = *points;
  };
  side("fo:page-width", page.width);
  side("fo:page-height", page.height);
  // A landscape page given with its portrait sides.
  if (attributes.get("style:print-orientation") == std::optional<std::string_view>("landscape") &&
      page.width < page.height) {
    // Swaps only when the width is the smaller side, so a page whose sides are already landscape
    // isn't turned back.
    std::swap(page.width, page.height);
  }
  // Needs the final sides, so it is worked out after both are read.
  const float cap = std::max(page.width, page.height);
  const auto margin = [&](std::string_view name, float& field) {
    if (const auto v = attributes.get(name))
      if (const auto points = parse_length(*v)) field = std::min(std::abs(*points), cap);
  };
  // The shorthand sets all four margins before the single ones are read, so each of those can
  // replace its own side.
  for (float* field : {&page.margin_top, &page.margin_bottom, &page.margin_left, &page.margin_right})
    margin("fo:margin", *field);
  margin("fo:margin-top", page.margin_top);
  margin("fo:margin-bottom", page.margin_bottom);
  margin("fo:margin-left", page.margin_left);
  margin("fo:margin-right", page.margin_right);
}

// A list level's labels: "style:num-format" with "style:num-prefix", "style:num-suffix",
// "text:display-levels" and "text:start-value", or the "text:bullet-char" of a bullet level.
std::optional<model::ModelListLevel> list_level_labels(Element element, std::uint32_t level, const Attributes& attributes) {
  // Expects a level of at least 1, which StylePass::start ensures. No result means that the level
  // shows no label.
  model::ModelListLevel out;
  if (element == Element::list_level_style_bullet) {
    const auto bullet = attributes.get("text:bullet-char");
    if (!bullet || bullet->empty()) return std::nullopt;
    out.format = doc::NumFormat::Bullet;
    // Only the first character is kept, taken as a whole UTF-8 character rather than as one byte.
    out.text = std::string(base::utf8::take_chars(*bullet, 1));
    return out;
  }
  if (element != Element::list_level_style_number && element != Element::outline_level_style) return std::nullopt;
  const std::string_view format = attributes.get("style:num-format").value_or("");
  // An empty number format stands for a level without a visible number, so the prefix and suffix
  // aren't read either.
  if (format.empty()) return std::nullopt;
  if (format == "a") out.format = doc::NumFormat::LowerLetter;
  else if (format == "A") out.format = doc::NumFormat::UpperLetter;
  else if (format == "i") out.format = doc::NumFormat::LowerRoman;
  else if (format == "I") out.format = doc::NumFormat::UpperRoman;
  else out.format = doc::NumFormat::Decimal;
  // The numbers of the levels shown, outermost first, joined by full stops.
  std::uint32_t shown = 1;
  if (auto display = attributes.get("text:display-levels"))
    shown = std::clamp<std::uint32_t>(parse_unsigned<std::uint32_t>(*display).value_or(1), 1, level);
  out.text = std::string(attributes.get("style:num-prefix").value_or(""));
  // Level 3 with two levels shown runs k from 2 to 3 and gives "%2.%3"; a suffix of ")" makes it
  // "%2.%3)".
  for (std::uint32_t k = level - shown + 1; k <= level; ++k) {
    if (k > level - shown + 1) out.text += '.';
    out.text += '%';
    // Each placeholder is a percent sign and one digit, hence the cap at 9.
    out.text += static_cast<char>('0' + std::min<std::uint32_t>(k, 9));
  }
  out.text += attributes.get("style:num-suffix").value_or("");
  // A list may count from 0.
  if (auto start = attributes.get("text:start-value")) out.start = parse_unsigned<std::uint32_t>(*start).value_or(1);
  return out;
}

struct KeyKind {
  model::ModelParaKind kind;
  // Stays 0 for kinds that aren't headings.
  std::uint8_t level = 0;
};

// Expects a key already in lower case with its spaces restored, as classify_paragraph prepares it.
std::optional<KeyKind> kind_of_key(std::string_view key) {
  if (key.starts_with("heading ")) {
    // "heading 3" gives level 3, "heading 0" gives 1 and "heading 9" gives 6. A number too large
    // for 8 bits fails to parse and names no heading.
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

// Goes from the master page's name to its position, from there to its layout's name, and on to the
// layout. A gap at either lookup gives no page.
std::optional<model::ModelPage> OdtStyles::master_layout(std::string_view master) const {
  const auto at = master_index.find(master);
  if (at == master_index.end()) return std::nullopt;
  const auto found = page_layouts.find(master_pages[at->second].second);
  if (found == page_layouts.end()) return std::nullopt;
  return found->second;
}

std::optional<model::ModelPage> OdtStyles::initial_layout() const {
  if (master_pages.empty()) return std::nullopt;
  // "Standard" is tried first. If it is absent or its layout is unknown, the first master page in
  // reading order decides.
  if (auto standard = master_layout("Standard")) return standard;
  return master_layout(master_pages.front().first);
}

// May run more than once on the same styles: a later style, list style or page layout of the same
// name replaces the earlier one. The pass keeps its state only for this part.
void read_styles(OdtStyles& styles, std::span<const std::uint8_t> part, bool in_content) {
  StylePass pass(styles, in_content);
  EventReader events(part);
  while (const OdtEvent* event = events.next()) pass.handle(*event);
}

void StylePass::handle(const OdtEvent& event) {
  switch (event.kind) {
    case OdtEvent::Kind::start: start(event); return;
    case OdtEvent::Kind::end: end(event.element); return;
    case OdtEvent::Kind::text: return;
  }
}

void StylePass::end(Element element) {
  switch (element) {
    case Element::style:
      // Stored at the end tag because the properties arrive as child elements. A moved-from
      // optional still counts as filled, hence the reset after it.
      if (style_) insert(std::move(*style_));
      style_.reset();
      return;
    case Element::list_style:
    case Element::outline_style:
      // The end must match the kind of list that was opened, otherwise the collected levels are
      // dropped.
      if (list_style_ && in_outline_ == (element == Element::outline_style)) {
        // Done once the whole list is read, since a level's label-alignment child can still change
        // the suffix after its label is built. With a tab, "%1. " is cut to "%1.".
        for (auto& labels : list_style_->labels) {
          // Space that ends a label before the gap to the text is part of the gap.
          if (labels && labels->suffix == doc::LevelSuffix::Tab && labels->format != doc::NumFormat::Bullet)
            while (labels->text.ends_with(' ')) labels->text.pop_back();
        }
        if (in_outline_) {
          styles_.outline = std::move(*list_style_);
        } else {
          // The key is copied out first, because the style holding the name is moved in the same
          // call.
          std::string key = list_style_->name;
          styles_.list_styles.insert_or_assign(std::move(key), std::move(*list_style_));
        }
      }
      list_style_.reset();
      in_outline_ = false;
      return;
    case Element::list_level_style_number:
    case Element::list_level_style_bullet:
    case Element::list_level_style_image:
    // Level 0 means that no level is open, so a label alignment found outside a level is ignored.
    case Element::outline_level_style: list_level_ = 0; return;
    case Element::automatic_styles: in_automatic_ = false; return;
    case Element::page_layout:
      if (page_layout_) styles_.page_layouts.insert_or_assign(std::move(page_layout_->first), page_layout_->second);
      page_layout_.reset();
      return;
    case Element::default_style: in_default_paragraph_ = false; return;
    default: return;
  }
}

// Only the elements named here are read; the attributes of all others are never parsed.
void StylePass::start(const OdtEvent& event) {
  const Attributes& attributes = event.attributes();
  switch (event.element) {
    case Element::automatic_styles: in_automatic_ = true; return;
    case Element::page_layout:
    case Element::master_page:
    case Element::default_style: read_page_element(event.element, attributes); return;
    case Element::page_layout_properties:
      // read_page_element uses page_layout_ without testing it, so this check must stay in front
      // of the call.
      if (page_layout_) read_page_element(event.element, attributes);
      return;
    case Element::text_properties:
      // Inside the default paragraph style they give the document's default font.
      if (in_default_paragraph_) {
        // Reaches the default branch of read_page_element, which fills the document's font and
        // sizes instead of a style.
        read_page_element(event.element, attributes);
      } else if (style_) {
        read_text_properties(*style_, attributes);
      }
      return;
    case Element::paragraph_properties:
      // Inside the default paragraph style they give every paragraph's spacing.
      if (in_default_paragraph_) {
        read_spacing(styles_.default_paragraph, attributes);
      } else if (style_) {
        read_paragraph_properties(*style_, attributes);
      }
      return;
    case Element::table_column_properties:
      // Applies to whichever style is open, without looking at its family; a width of 0 or less is
      // left out.
      if (style_)
        if (auto width = attributes.get("style:column-width"))
          if (auto points = parse_length(*width); points && *points > 0) style_->column_width = points;
      return;
    case Element::table_cell_properties:
      if (style_)
        if (auto background = attributes.get("fo:background-color"))
          if (auto rgb = model::parse_color(*background)) style_->background = rgb;
      return;
    case Element::style: {
      // Comes before the name check, so the properties of a style without a name can't land in the
      // one before it.
      style_.reset();
      auto name = attributes.get("style:name");
      if (!name) return;
      OdtStyle s;
      s.name = std::string(*name);
      if (auto parent = attributes.get("style:parent-style-name")) s.parent = std::string(*parent);
      if (auto display = attributes.get("style:display-name")) s.display_name = std::string(*display);
      // Only automatic styles of content.xml carry the mark. classify_paragraph takes page breaks
      // and base formatting from marked styles alone.
      s.automatic = in_automatic_ && in_content_;
      // A level that isn't a number or doesn't fit 8 bits stays unset; the range is checked later,
      // in classify_paragraph.
      if (auto level = attributes.get("style:default-outline-level")) s.outline_level = parse_unsigned<std::uint8_t>(*level);
      if (auto master = attributes.get("style:master-page-name"); master && !master->empty())
        s.master_page = std::string(*master);
      style_ = std::move(s);
      return;
    }
    case Element::list_style:
      // Without a name nothing could refer to the list, so list_style_ stays empty and the levels
      // inside are skipped.
      list_style_.reset();
      in_outline_ = false;
      if (auto name = attributes.get("style:name")) list_style_ = new_list_style(std::string(*name));
      return;
    case Element::outline_style:
      // The outline style is kept even without a name, because it has its own field and isn't
      // looked up by name.
      list_style_ = new_list_style(std::string(attributes.get("style:name").value_or("")));
      in_outline_ = true;
      return;
    case Element::list_level_style_number:
    case Element::list_level_style_bullet:
    case Element::list_level_style_image:
    case Element::outline_level_style: {
      list_level_ = 0;
      // Outline levels count only inside an outline style, and list levels only inside a list
      // style.
      if (!list_style_ || in_outline_ != (event.element == Element::outline_level_style)) return;
      // A missing or unreadable level counts as 1, 0 becomes 1, and 14 becomes 10. This keeps the
      // index level - 1 between 0 and 9.
      std::uint32_t level = 1;
      if (auto text = attributes.get("text:level"))
        if (auto parsed = parse_unsigned<std::uint32_t>(*text)) level = *parsed == 0 ? 1 : (*parsed > 10 ? 10 : *parsed);
      const auto format = attributes.get("style:num-format");
      // Bullet and image levels are unnumbered, and so is a number level whose format is missing
      // or empty.
      list_style_->numbered[level - 1] = (event.element == Element::list_level_style_number ||
                                          event.element == Element::outline_level_style) &&
                                         format && !format->empty();
      list_style_->labels[level - 1] = list_level_labels(event.element, level, attributes);
      // Remembered so that the label-alignment child can find the labels just stored.
      list_level_ = level;
      return;
    }
    case Element::list_level_label_alignment:
      // What follows a label in the label-alignment mode; a label placed by its width and
      // distance is followed by a gap, as by a tab.
      if (list_style_ && list_level_ > 0)
        if (auto& labels = list_style_->labels[list_level_ - 1])
          if (auto follow = attributes.get("text:label-followed-by"))
            labels->suffix = *follow == "space"     ? doc::LevelSuffix::Space
                             : *follow == "nothing" ? doc::LevelSuffix::Nothing
                                                    : doc::LevelSuffix::Tab;
      return;
    default: return;
  }
}

// Serves several elements from start(). For page-layout-properties a page layout must already be
// open, and the default branch expects the text properties of the default paragraph style.
void StylePass::read_page_element(Element element, const Attributes& attributes) {
  switch (element) {
    case Element::page_layout:
      page_layout_.reset();
      // The layout starts from a default ModelPage, so sides and margins that the file leaves out
      // keep their defaults.
      if (auto name = attributes.get("style:name")) page_layout_.emplace(std::string(*name), model::ModelPage{});
      return;
    case Element::page_layout_properties: read_page_layout_properties(page_layout_->second, attributes); return;
    case Element::master_page: {
      const auto name = attributes.get("style:name");
      const auto layout = attributes.get("style:page-layout-name");
      if (name && layout && styles_.master_pages.size() < kMaxStyles) {
        // The size is read before the append, so it is the position the new entry will get.
        // try_emplace keeps the first entry when a name is repeated, although the list itself
        // still grows.
        styles_.master_index.try_emplace(std::string(*name), styles_.master_pages.size());
        styles_.master_pages.emplace_back(std::string(*name), std::string(*layout));
      }
      return;
    }
    case Element::default_style:
      // Set only for the paragraph family. The properties of other default styles find the flag
      // off and don't become document defaults.
      in_default_paragraph_ = attributes.get("style:family") == std::optional<std::string_view>("paragraph");
      return;
    default:  // the default paragraph style's text properties
      if (auto family = font_family_value(attributes.get("fo:font-family"), attributes))
        if (const std::string_view first = first_family(*family); !first.empty()) styles_.default_font = std::string(first);
      if (auto size = font_size_value(attributes)) styles_.default_size = size;
      if (auto size = font_size_value(attributes, "style:font-size-complex")) styles_.default_size_complex = size;
      return;
  }
}

void StylePass::insert(OdtStyle&& s) {
  // Once the limit is reached nothing more goes in, not even a replacement for a name already
  // stored.
  if (styles_.styles.size() >= kMaxStyles) return;
  std::string key = s.name;
  styles_.styles.insert_or_assign(std::move(key), std::move(s));
}

std::optional<std::string_view> font_family_value(std::optional<std::string_view> fo_font_family,
                                                  const Attributes& attributes) {
  // A family that is present wins even when empty. Otherwise the font's declared name serves as
  // the family.
  if (fo_font_family) return fo_font_family;
  return attributes.get("style:font-name");
}

// Unset fields leave the span as it was, so formatting from outside the style shows through; an
// explicit off clears it.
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
  // A size alone sizes complex-script text too, as documents count it.
  if (size) {
    span.size = size;
    // Drops a complex-script size set earlier, which would otherwise outlast the new size.
    span.size_complex.reset();
  }
  // An equal size is stored as none: 12 with a complex size of 12 leaves it empty, while 14 is
  // kept.
  if (size_complex) span.size_complex = size_complex == span.size ? std::nullopt : size_complex;
  if (font_family) span.font = font_family;
}

// `other` is the nearer style and wins wherever it has a value. Unlike apply_text, the result
// keeps three states, so unset survives the folding.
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
  if (other.size) {
    size = other.size;
    // A nearer style that gives only a size also replaces the complex size of its parents, as in
    // apply_text.
    size_complex.reset();
  }
  if (other.size_complex) size_complex = other.size_complex;
  if (other.font_family) font_family = other.font_family;
}

// Lists the style first and its ancestors after it, up to kMaxStyleChain. The names and pointers
// refer into `styles`, so the chain must not outlive it or be kept while it changes.
std::vector<std::pair<std::string_view, const OdtStyle*>> style_chain(const OdtStyles& styles, std::string_view name) {
  std::vector<std::pair<std::string_view, const OdtStyle*>> chain;
  for (;;) {
    const auto it = styles.styles.find(name);
    // An unknown name ends the chain: a missing parent costs only the styles above it, and an
    // unknown style gives an empty chain.
    if (it == styles.styles.end()) break;
    bool seen = false;
    // Stops a loop of parents: if A names B and B names A, the chain is A, B. The scan is short
    // because the chain's length is capped.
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
  // Goes from the farthest ancestor to the style itself, so the nearer value is written last and
  // stays.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) folded.overlay_text(*it->second);
  return folded;
}

// The span comes in by value with its surrounding formatting, and only what the chain sets is
// changed.
SpanStyle apply_text_style(const OdtStyles& styles, std::string_view name, SpanStyle span) {
  chain_text(styles, name).apply_text(span);
  return span;
}

ParagraphClass classify_paragraph(const OdtStyles& styles, std::string_view name) {
  ParagraphClass out;
  const auto chain = style_chain(styles, name);
  bool decided = false;
  for (const auto& [style_name, style] : chain) {
    // "Heading_20_1" becomes "heading 1", the form kind_of_key expects.
    const std::string name_key = readable_style_name(base::ascii_lowered(style_name));
    const std::string display_key =
        style->display_name ? readable_style_name(base::ascii_lowered(*style->display_name)) : name_key;
    // For each style its own name is tried first, then its display name, then its outline level. A
    // parent is asked only when all three say nothing.
    std::optional<KeyKind> kind = kind_of_key(name_key);
    if (!kind) kind = kind_of_key(display_key);
    // Levels 1 to 10 make a heading, but at most of level 6, so outline level 8 gives a heading of
    // level 6.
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
    // Stops at the first style that isn't automatic, so a break set in a named style doesn't count
    // here.
    if (!entry.second->automatic) break;
    if (entry.second->page_break_before) {
      out.page_break_before = true;
      break;
    }
  }
  // One bottom border anywhere in the chain is enough, even if a nearer style has none.
  for (const auto& entry : chain) out.rule_candidate = out.rule_candidate || entry.second->bottom_border;
  for (const auto& entry : chain) {
    // Master page and size are settled separately, each by the nearest style that gives it, so
    // they may come from different styles.
    if (!out.master_page && entry.second->master_page) out.master_page = *entry.second->master_page;
    if (!out.size && entry.second->size) out.size = entry.second->size;
    out.outline = out.outline || entry.second->outline_level.has_value();
  }
  // Farthest first, so the nearest automatic style wins. Text formatting of named styles stays out
  // of the base.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (it->second->automatic) it->second->apply_text(out.base);
  // Tests whether a value is present, not what it is, so an explicit 0 or false in a near style
  // stops the search. After the chain comes the default paragraph style, then the built-in values
  // below.
  const auto nearest = [&](auto field) {
    for (const auto& entry : chain)
      if (const auto& value = entry.second->*field) return value;
    return styles.default_paragraph.*field;
  };
  out.spacing.before = nearest(&OdtStyle::space_before).value_or(0);
  out.spacing.after = nearest(&OdtStyle::space_after).value_or(0);
  out.spacing.line = nearest(&OdtStyle::line_spacing).value_or(doc::LineSpacing::multiple(1));
  out.spacing.contextual = nearest(&OdtStyle::contextual_spacing).value_or(false);
  return out;
}

ModelDoc document_defaults(const OdtStyles& styles, std::optional<model::ModelPage> first_page) {
  ModelDoc out;
  out.page = std::move(first_page);
  out.default_font = styles.default_font;
  out.default_size = styles.default_size;
  // Given only when it differs from the normal size, the same convention apply_text uses for
  // spans.
  if (styles.default_size_complex != styles.default_size) out.default_size_complex = styles.default_size_complex;
  // Takes only the spacing from the classification, so the default goes through the same fallbacks
  // as a paragraph's own spacing.
  out.default_spacing = classify_paragraph(styles, {}).spacing;
  return out;
}

// The result is in points and may be negative; callers set their own ranges.
std::optional<float> parse_length(std::string_view text) {
  text = base::trim_ascii_space(text, base::kXmlSpace);
  struct Unit {
    std::string_view suffix;
    float multiply;
    float divide;
  };
  // Multiplying and dividing apart avoids a rounded factor: "2.54cm" is 2.54 × 72 / 2.54, or 72
  // points. A pixel is 1/96 inch, so 0.75 points.
  static constexpr Unit kUnits[] = {{"pt", 1, 1},     {"in", 72, 1},   {"cm", 72, 2.54f},
                                    {"mm", 72, 25.4f}, {"pc", 12, 1},  {"px", 0.75f, 1}};
  const Unit* unit = nullptr;
  if (text.size() > 1) {
    for (const Unit& u : kUnits) {
      if (text.ends_with(u.suffix)) {
        unit = &u;
        // Trimmed again because a space may stand between number and unit, as in "12 pt".
        text = base::trim_ascii_space(text.substr(0, text.size() - u.suffix.size()), base::kXmlSpace);
        break;
      }
    }
  }
  const std::optional<float> number = parse_float(text);
  if (!number) return std::nullopt;
  float points = *number;
  // A number without a unit is taken as points. An unknown unit stays in the text and has already
  // failed to parse.
  if (unit) {
    points = points * unit->multiply;
    if (unit->divide != 1) points = points / unit->divide;
  }
  // Catches "inf", "nan" and overflow, such as "1e38in", whose product is too large for a float.
  if (!std::isfinite(points)) return std::nullopt;
  return points;
}

// Restores only the escape for a space: "Text_20_body" becomes "Text body", and other escapes stay
// as written.
std::string readable_style_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    if (name.substr(i).starts_with("_20_")) {
      out.push_back(' ');
      // Skips the whole escape, so its last underscore can't begin another: "_20_20_" becomes a
      // space followed by "20_".
      i += 4;
    } else {
      out.push_back(name[i++]);
    }
  }
  return out;
}

}  // namespace formats::odt
