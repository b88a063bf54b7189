/*
 * Turns property records into OpenDocument attribute text, appended field by field to a string. An
 * unset field writes nothing and stays inherited, while a field set to "off" writes an explicit
 * off value that cancels what the parent style says. Small helpers handle properties that need
 * several attributes or several scripts, and the two public builders call them in a fixed order.
 * Where several fields compete for one attribute, an if-chain picks a single winner, since an XML
 * element must not carry the same attribute twice. The paragraph builder keeps attributes and
 * child elements apart until style_content wraps them into elements.
 */
#include "odt/write_props.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "odt/write_xml.h"

namespace odt::write {
namespace {

// The three states of the optional matter: empty writes nothing, false writes `off`, so a style
// can switch off what its parent switched on.
void on_off(std::string& out, std::string_view name, const std::optional<bool>& value, std::string_view on,
            std::string_view off) {
  if (value) attr(out, name, *value ? on : off);
}

// A font family as fo:font-family states it: quoted when it holds a blank.
std::string family(std::string_view font) {
  // Apostrophes are dropped first, so a name cannot close the quotes put round it. Courier New
  // comes back in single quotes, Arial bare.
  std::string name;
  for (const char c : font)
    if (c != '\'') name.push_back(c);
  if (name.find(' ') == std::string::npos) return name;
  return "'" + name + "'";
}

// "en-US" as a language, a script and a country; `suffix` picks the Latin ("") or
// complex-script ("-complex") attributes.
void language(std::string& out, std::string_view tag, std::string_view suffix) {
  std::vector<std::string_view> parts;
  // Splits at hyphens or underscores: "en-US" gives "en" (0 to 2) and "US" (3 to 5), then start is
  // 6 and the loop ends. An empty tag gives one empty part and is rejected below.
  for (std::size_t start = 0; start <= tag.size();) {
    std::size_t end = tag.find_first_of("-_", start);
    if (end == std::string_view::npos) end = tag.size();
    parts.push_back(tag.substr(start, end - start));
    start = end + 1;
  }
  if (parts.empty() || parts[0].empty()) return;
  const bool latin = suffix.empty();
  attr(out, latin ? "fo:language" : "style:language-complex", parts[0]);
  std::string_view country;
  // Later parts are told apart by length alone: four characters are a script, two or three a
  // country, others are skipped. "zh-Hant-TW" gives language zh, script Hant and country TW. The
  // last country-like part wins, and the script is written for Latin attributes only.
  for (std::size_t k = 1; k < parts.size(); ++k) {
    if (parts[k].size() == 4 && latin) attr(out, "fo:script", parts[k]);
    if (parts[k].size() == 2 || parts[k].size() == 3) country = parts[k];
  }
  if (!country.empty()) attr(out, latin ? "fo:country" : "style:country-complex", country);
}

// Line style, type and width start as a plain single line, and each case changes only what
// differs. None writes the style attribute alone, as type, width and mode say nothing about a
// missing line.
void underline(std::string& out, const doc::CharProps& p) {
  if (p.underline) {
    std::string_view style = "solid";
    std::string_view type = "single";
    std::string_view width = "auto";
    switch (*p.underline) {
      case doc::Underline::None: style = "none"; type = "none"; break;
      case doc::Underline::Double: type = "double"; break;
      case doc::Underline::Thick: width = "bold"; break;
      case doc::Underline::Dotted: style = "dotted"; break;
      case doc::Underline::Dash: style = "dash"; break;
      case doc::Underline::DotDash: style = "dot-dash"; break;
      case doc::Underline::DotDotDash: style = "dot-dot-dash"; break;
      case doc::Underline::Wave: style = "wave"; break;
      case doc::Underline::DoubleWave: style = "wave"; type = "double"; break;
      // Words lands here too: it is a plain line whose gaps come from the skip-white-space mode
      // below.
      default: break;
    }
    attr(out, "style:text-underline-style", style);
    if (*p.underline != doc::Underline::None) {
      if (type != "single") attr(out, "style:text-underline-type", type);
      attr(out, "style:text-underline-width", width);
      attr(out, "style:text-underline-mode", *p.underline == doc::Underline::Words ? "skip-white-space" : "continuous");
    }
  }
  // The colour may be set without an underline, so it is written on its own. An underline without
  // a colour states font-color, which keeps it from taking a coloured line from the parent style.
  if (p.underlineColor) {
    attr(out, "style:text-underline-color", color(*p.underlineColor));
  } else if (p.underline && *p.underline != doc::Underline::None) {
    attr(out, "style:text-underline-color", "font-color");
  }
}

// A double strike that is on wins over a single one. One that is off counts only when the single
// strike is unset, so strike on with double strike off still draws a line.
void line_through(std::string& out, const doc::CharProps& p) {
  if (p.doubleStrike && *p.doubleStrike) {
    attr(out, "style:text-line-through-style", "solid");
    attr(out, "style:text-line-through-type", "double");
  } else if (p.strike) {
    attr(out, "style:text-line-through-style", *p.strike ? "solid" : "none");
  } else if (p.doubleStrike) {
    attr(out, "style:text-line-through-style", "none");
  }
}

// A property of Latin text, written for East Asian text too, and of complex-script text:
// "fo:font-size" is also "style:font-size-asian" and "style:font-size-complex". The
// complex-script value follows the Latin one where the record has none of its own.
void scripts(std::string& out, std::string_view name, const std::optional<std::string>& latin,
             const std::optional<std::string>& complex) {
  // The prefix is cut at the colon because the Asian and complex forms live in the style
  // namespace. A name without a colon is used whole, since npos + 1 wraps to 0.
  const std::string_view base = name.substr(name.find(':') + 1);
  if (latin) {
    attr(out, name, *latin);
    attr(out, "style:" + std::string(base) + "-asian", *latin);
  }
  // A record with only a complex-script value writes this attribute alone, leaving Latin and East
  // Asian text to inherit.
  if (complex || latin) attr(out, "style:" + std::string(base) + "-complex", complex ? *complex : *latin);
}

// Start and end follow the writing direction. Distribute shares "justify" with Justify, and
// paragraph_properties adds the last-line attribute that sets it apart.
std::string_view align_value(doc::Align align) {
  switch (align) {
    case doc::Align::Center: return "center";
    case doc::Align::Right: return "end";
    case doc::Align::Justify:
    case doc::Align::Distribute: return "justify";
    case doc::Align::Left: break;
  }
  return "start";
}

}  // namespace

std::string text_attributes(const doc::CharProps& p, float size) {
  std::string out;
  scripts(out, "fo:font-family", p.font ? std::optional(family(*p.font)) : std::nullopt,
          p.fontCs ? std::optional(family(*p.fontCs)) : std::nullopt);
  const auto length = [](const std::optional<float>& v) { return v ? std::optional(pt(*v)) : std::nullopt; };
  scripts(out, "fo:font-size", length(p.size), length(p.sizeCs));
  const auto flag = [](const std::optional<bool>& v, std::string_view on, std::string_view off) {
    return v ? std::optional(std::string(*v ? on : off)) : std::nullopt;
  };
  scripts(out, "fo:font-weight", flag(p.bold, "bold", "normal"), flag(p.boldCs, "bold", "normal"));
  scripts(out, "fo:font-style", flag(p.italic, "italic", "normal"), flag(p.italicCs, "italic", "normal"));
  underline(out, p);
  line_through(out, p);
  if (p.color) {
    // A set colour without an RGB value is written as the window font colour, which the reading
    // program chooses against the background.
    if (p.color->rgb) {
      attr(out, "fo:color", color(*p.color->rgb));
    } else {
      attr(out, "style:use-window-font-color", "true");
    }
  }
  // Highlight and shading share one attribute. A real highlight wins, highlight None lets the
  // shading through, and None without shading writes transparent to clear an inherited background.
  if (p.highlight && *p.highlight != doc::Highlight::None) {
    if (const std::optional<doc::Rgb> rgb = doc::highlight_color(*p.highlight)) attr(out, "fo:background-color", color(*rgb));
  } else if (p.shading) {
    attr(out, "fo:background-color", color(*p.shading));
  } else if (p.highlight) {
    attr(out, "fo:background-color", "transparent");
  }
  if (p.border) {
    attr(out, "fo:border", border(*p.border));
    if (p.border->is_visible()) attr(out, "fo:padding", pt(p.border->space));
  }
  // Superscript and subscript win over a free position. A position is a share of the text size:
  // 3pt in 12pt text gives "25% 100%", held within 100 either way. The size test avoids dividing
  // by zero. A baseline or zero position still writes "0% 100%" to undo an inherited shift.
  if (p.vertAlign && *p.vertAlign != doc::VertAlign::Baseline) {
    attr(out, "style:text-position", *p.vertAlign == doc::VertAlign::Superscript ? "super 58%" : "sub 58%");
  } else if (p.position && *p.position != 0 && size > 0) {
    attr(out, "style:text-position", number(std::clamp(*p.position / size * 100, -100.0f, 100.0f)) + "% 100%");
  } else if (p.vertAlign || p.position) {
    attr(out, "style:text-position", "0% 100%");
  }
  on_off(out, "fo:text-transform", p.caps, "uppercase", "none");
  on_off(out, "fo:font-variant", p.smallCaps, "small-caps", "normal");
  // The values read inverted because the field says hidden while the attribute says displayed.
  on_off(out, "text:display", p.hidden, "none", "true");
  if (p.spacing) attr(out, "fo:letter-spacing", *p.spacing == 0 ? std::string("normal") : pt(*p.spacing));
  if (p.scale) attr(out, "style:text-scale", number(std::clamp(*p.scale, 1.0f, 600.0f)) + "%");
  // The attribute is only a switch, so the amount in `kern` is lost and just its sign counts.
  if (p.kern) attr(out, "style:letter-kerning", *p.kern > 0 ? "true" : "false");
  on_off(out, "style:text-outline", p.outline, "true", "false");
  on_off(out, "fo:text-shadow", p.shadow, "1pt 1pt", "none");
  // Emboss is tested first, so it wins when both are on. "none" is written only if at least one
  // was set and neither is on.
  if (p.emboss && *p.emboss) {
    attr(out, "style:font-relief", "embossed");
  } else if (p.engrave && *p.engrave) {
    attr(out, "style:font-relief", "engraved");
  } else if (p.emboss || p.engrave) {
    attr(out, "style:font-relief", "none");
  }
  // "zxx" is the language code for no linguistic content, so it takes the place of the record's
  // own Latin language. The complex-script language is still written.
  if (p.noProof && *p.noProof) {
    attr(out, "fo:language", "zxx");
    attr(out, "fo:country", "none");
  } else if (p.lang && !p.lang->empty()) {
    language(out, *p.lang, "");
  }
  if (p.langBidi && !p.langBidi->empty()) language(out, *p.langBidi, "-complex");
  return out;
}

std::string tab_stops(std::span<const doc::TabStop> tabs) {
  std::string out;
  for (const doc::TabStop& tab : tabs) {
    // Clear and Bar stops have no element here. If nothing remains, the empty element is returned,
    // which still replaces inherited stops.
    if (tab.align == doc::TabAlign::Clear || tab.align == doc::TabAlign::Bar) continue;
    out += "<style:tab-stop";
    attr(out, "style:position", pt(tab.pos));
    switch (tab.align) {
      case doc::TabAlign::Center: attr(out, "style:type", "center"); break;
      case doc::TabAlign::Right: attr(out, "style:type", "right"); break;
      case doc::TabAlign::Decimal:
        attr(out, "style:type", "char");
        attr(out, "style:char", ".");
        break;
      default: break;
    }
    // A leader as its line style and the character it is drawn with.
    static constexpr std::pair<std::string_view, std::string_view> kLeaders[] = {
        {}, {"dotted", "."}, {"dash", "-"}, {"solid", "_"}, {"dotted", "\u00B7"}};
    // The table is indexed by the enum's value, so its order must follow the enum. This check
    // catches a changed count, not a changed order.
    static_assert(std::size(kLeaders) == doc::enum_count<doc::TabLeader>());
    const auto& [line, character] = kLeaders[static_cast<std::size_t>(tab.leader)];
    if (!line.empty()) {
      attr(out, "style:leader-style", line);
      attr(out, "style:leader-text", character);
    }
    out += "/>";
  }
  if (out.empty()) return "<style:tab-stops/>";
  return "<style:tab-stops>" + out + "</style:tab-stops>";
}

ParagraphProperties paragraph_properties(const doc::ParaProps& p, const std::optional<std::vector<doc::TabStop>>& tabs) {
  ParagraphProperties out;
  std::string& a = out.attributes;
  if (p.align) {
    attr(a, "fo:text-align", align_value(*p.align));
    // Justify alone leaves the last line ragged, so Distribute stretches that one as well.
    if (*p.align == doc::Align::Distribute) attr(a, "fo:text-align-last", "justify");
  }
  if (p.indentLeft) attr(a, "fo:margin-left", pt(*p.indentLeft));
  if (p.indentRight) attr(a, "fo:margin-right", pt(*p.indentRight));
  if (p.indentFirst) attr(a, "fo:text-indent", pt(*p.indentFirst));
  if (p.spaceBefore) attr(a, "fo:margin-top", pt(*p.spaceBefore));
  if (p.spaceAfter) attr(a, "fo:margin-bottom", pt(*p.spaceAfter));
  // Multiple is a factor, so 1.15 becomes 115%. The other two rules are lengths, and a minimum has
  // an attribute of its own.
  if (p.lineSpacing) {
    switch (p.lineSpacing->rule) {
      case doc::LineSpacingRule::Multiple: attr(a, "fo:line-height", number(p.lineSpacing->value * 100) + "%"); break;
      case doc::LineSpacingRule::AtLeast: attr(a, "style:line-height-at-least", pt(p.lineSpacing->value)); break;
      case doc::LineSpacingRule::Exactly: attr(a, "fo:line-height", pt(p.lineSpacing->value)); break;
    }
  }
  on_off(a, "style:contextual-spacing", p.contextualSpacing, "true", "false");
  on_off(a, "fo:keep-with-next", p.keepNext, "always", "auto");
  on_off(a, "fo:keep-together", p.keepLines, "always", "auto");
  on_off(a, "fo:break-before", p.pageBreakBefore, "page", "auto");
  if (p.widowControl) {
    attr(a, "fo:widows", *p.widowControl ? "2" : "0");
    attr(a, "fo:orphans", *p.widowControl ? "2" : "0");
  }
  if (p.shading) attr(a, "fo:background-color", color(*p.shading));
  if (p.borders) {
    const doc::Borders& b = *p.borders;
    const std::pair<std::string_view, const std::optional<doc::Border>*> sides[] = {
        {"top", &b.top}, {"bottom", &b.bottom}, {"left", &b.left}, {"right", &b.right}};
    for (const auto& [side, value] : sides) {
      // An unset side stays inherited. A set but invisible side still writes its border attribute,
      // only without padding.
      if (!*value) continue;
      attr(a, "fo:border-" + std::string(side), border(**value));
      if ((*value)->is_visible()) attr(a, "fo:padding-" + std::string(side), pt((*value)->space));
    }
    // A visible line between paragraphs needs each neighbour to keep its own borders, so joining
    // is switched off for it.
    if (b.between) attr(a, "style:join-border", b.between->is_visible() ? "false" : "true");
  }
  on_off(a, "text:number-lines", p.suppressLineNumbers, "false", "true");
  on_off(a, "style:writing-mode", p.bidi, "rl-tb", "lr-tb");
  on_off(a, "style:line-break", p.kinsoku, "strict", "normal");
  on_off(a, "style:punctuation-wrap", p.overflowPunct, "hanging", "simple");
  // The caller's list wins even when it is empty, and then writes an empty element.
  if (tabs) {
    out.children += tab_stops(*tabs);
  } else if (p.tabs) {
    out.children += tab_stops(*p.tabs);
  }
  // One letter is dropped, over ten lines at the most. Zero writes no element.
  if (p.dropCap && *p.dropCap > 0) {
    out.children += R"(<style:drop-cap style:length="1" style:lines=")" + std::to_string(std::min<unsigned>(*p.dropCap, 10)) +
                    R"(" style:distance="0pt"/>)";
  }
  return out;
}

std::string style_content(const ParagraphProperties& paragraph, std::string_view text) {
  std::string out;
  if (!paragraph.empty()) {
    // The attribute text begins with a blank, so it can follow the element name directly. With
    // nothing to state, neither element is written and the result is empty.
    out += "<style:paragraph-properties" + paragraph.attributes;
    if (paragraph.children.empty()) {
      out += "/>";
    } else {
      out += ">" + paragraph.children + "</style:paragraph-properties>";
    }
  }
  if (!text.empty()) {
    out += "<style:text-properties";
    out += text;
    out += "/>";
  }
  return out;
}

}  // namespace odt::write
