/*
 * Reads DrawingML colours, fills, effects and custom shapes into the document model. Colour
 * readers find a base colour, and read_color then applies its modifiers, going through HSL for the
 * lightness ones. read_custom_geometry flattens path commands into point lists in path units,
 * scales them to the shape's size and passes the result through sanitize. What cannot be read
 * becomes an empty optional or a default value, and fixed limits bound the paths and points taken
 * from one shape. The functions keep no state between calls.
 */
#include "docx/read/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/char_props.h"
#include "docx/read/body.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

// English Metric Units in one point: 914,400 per inch divided by 72.
constexpr float kEmu = 12'700;
// 360 degrees in the 60,000ths of a degree that DrawingML angles use.
constexpr std::int64_t kFullTurn = 21'600'000;
constexpr std::size_t kMaxPaths = 256;
constexpr std::size_t kMaxSubPaths = 256;
constexpr std::size_t kMaxPoints = 5'000;
constexpr double kMaxCoord = 1e12;

bool is_color_element(std::string_view name) {
  return name == "a:srgbClr" || name == "a:sysClr" || name == "a:schemeClr";
}

// Maps a scheme colour name to its index in the theme's colour list. The text and background names
// share the slots of the dark and light ones, so "tx1" and "dk1" both give 0.
std::optional<std::size_t> theme_position(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::size_t>, 16> kNames{{
      {"dk1", 0}, {"tx1", 0}, {"lt1", 1}, {"bg1", 1}, {"dk2", 2}, {"tx2", 2},
      {"lt2", 3}, {"bg2", 3}, {"accent1", 4}, {"accent2", 5}, {"accent3", 6},
      {"accent4", 7}, {"accent5", 8}, {"accent6", 9}, {"hlink", 10}, {"folHlink", 11},
  }};
  for (const auto& [n, pos] : kNames)
    if (n == name) return pos;
  return std::nullopt;
}

// The "val" of a modifier divided by 100,000, clamped to -10..10; 0 when unreadable.
double modifier_amount(const XmlElement& e) {
  const auto val = e.attr("val");
  const auto v = val ? parse_int(*val) : std::nullopt;
  if (!v) return 0;
  return std::clamp(static_cast<double>(*v) / 100'000.0, -10.0, 10.0);
}

// Rounds and clamps before the cast, since converting NaN or an out-of-range double to an 8-bit
// integer is undefined. 63.75 becomes 64 and 300 becomes 255.
std::uint8_t channel(double v) {
  const double r = std::round(v);
  return static_cast<std::uint8_t>(std::isnan(r) ? 0 : std::clamp(r, 0.0, 255.0));
}

// All three values are fractions from 0 to 1; the hue is a fraction of a full turn, not degrees.
struct Hsl {
  double h = 0, s = 0, l = 0;
};

Hsl to_hsl(doc::Rgb c) {
  const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
  const double mx = std::max({r, g, b});
  const double mn = std::min({r, g, b});
  Hsl out;
  out.l = (mx + mn) / 2;
  // Greys keep hue and saturation 0; going on would divide by a zero difference.
  if (mx == mn) return out;
  const double d = mx - mn;
  out.s = out.l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  // The 6 keeps the hue from going negative when blue exceeds green. For (255, 0, 128) this gives
  // -0.502 + 6 = 5.498, and the division below makes it 0.916.
  if (mx == r) out.h = (g - b) / d + (g < b ? 6 : 0);
  else if (mx == g) out.h = (b - r) / d + 2;
  else out.h = (r - g) / d + 4;
  out.h /= 6;
  return out;
}

doc::Rgb with_lightness(doc::Rgb c, double (*change)(double, double), double amount) {
  const Hsl hsl = to_hsl(c);
  const double l = std::clamp(change(hsl.l, amount), 0.0, 1.0);
  // std::clamp lets NaN through, so it is caught here before the conversion back.
  return hsl_to_rgb(hsl.h, hsl.s, std::isnan(l) ? 0.0 : l);
}

// Modifiers apply in document order, and each works on the rounded 8-bit result of the one before.
// On black, lumMod 75,000 then lumOff 25,000 gives lightness 0.25 and grey 64; the reverse order
// gives 0.1875 and grey 48.
doc::Rgb apply_modifiers(const XmlElement& color, doc::Rgb c) {
  for (const XmlNode& n : color.children) {
    const XmlElement* m = n.element();
    if (!m) continue;
    if (m->name == "a:tint") {
      // Mixes towards white: with an amount of 0.4, a channel of 100 becomes 40 + 153 = 193.
      const double t = modifier_amount(*m);
      c = {channel(c.r * t + (1 - t) * 255), channel(c.g * t + (1 - t) * 255),
           channel(c.b * t + (1 - t) * 255)};
    } else if (m->name == "a:shade") {
      // Scales towards black: with an amount of 0.5, a channel of 200 becomes 100.
      const double s = modifier_amount(*m);
      c = {channel(c.r * s), channel(c.g * s), channel(c.b * s)};
    } else if (m->name == "a:lumMod") {
      c = with_lightness(c, [](double l, double a) { return l * a; }, modifier_amount(*m));
    } else if (m->name == "a:lumOff") {
      c = with_lightness(c, [](double l, double a) { return l + a; }, modifier_amount(*m));
    }
  }
  return c;
}

// An integer attribute clamped to 0..100,000.
std::optional<std::int64_t> fraction_val(const XmlElement& e) {
  const auto val = e.attr("val");
  const auto v = val ? parse_int(*val) : std::nullopt;
  if (!v) return std::nullopt;
  return std::clamp<std::int64_t>(*v, 0, 100'000);
}

float emu_attr(const XmlElement& e, std::string_view name) {
  const auto text = e.attr(name);
  const auto v = text ? parse_length(*text, kEmu) : std::nullopt;
  return v ? *v : 0.0f;
}

float direction_attr(const XmlElement& e) {
  const auto text = e.attr("dir");
  const auto v = text ? parse_int(*text) : std::nullopt;
  if (!v) return 0;
  // The remainder keeps the sign of the dividend, so negative angles are moved up by one turn.
  // -5,400,000 becomes 16,200,000, which is 270 degrees.
  std::int64_t r = *v % kFullTurn;
  if (r < 0) r += kFullTurn;
  return static_cast<float>(static_cast<double>(r) / 60'000.0);
}

// The first two words of a text split at Unicode white space.
std::array<std::string_view, 2> first_two_words(std::string_view text) {
  std::array<std::string_view, 2> words{};
  std::size_t count = 0;
  std::size_t i = 0;
  std::size_t word_start = std::string_view::npos;
  // The loop also visits i == text.size(), where the end of the text counts as a space and closes
  // a last word that nothing follows.
  while (i <= text.size() && count < words.size()) {
    bool space = i == text.size();
    std::size_t len = 1;
    if (!space) {
      const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
      space = base::is_white_space(d.scalar);
      len = d.length;
    }
    if (space) {
      // A space with no word open adds nothing, so leading and repeated spaces yield no empty
      // words.
      if (word_start != std::string_view::npos) words[count++] = text.substr(word_start, i - word_start);
      word_start = std::string_view::npos;
    } else if (word_start == std::string_view::npos) {
      word_start = i;
    }
    i += len;
  }
  return words;
}

struct Pt {
  double x = 0, y = 0;
};

// One run of connected points in path units. The starting point is not repeated at the end; closed
// records that a close command ended it.
struct SubPath {
  std::vector<Pt> pts;
  bool closed = false;
};

// The first `max` a:pt children whose x and y both read as integers.
std::vector<Pt> command_points(const XmlElement& command, std::size_t max) {
  std::vector<Pt> out;
  for (const XmlNode& n : command.children) {
    if (out.size() == max) break;
    const XmlElement* p = n.element();
    if (!p || p->name != "a:pt") continue;
    const auto xs = p->attr("x");
    const auto ys = p->attr("y");
    const auto x = xs ? parse_int(*xs) : std::nullopt;
    const auto y = ys ? parse_int(*ys) : std::nullopt;
    // A point with a missing or unreadable coordinate does not count towards max, so the next
    // readable one is used instead.
    if (!x || !y) continue;
    out.push_back({std::clamp(static_cast<double>(*x), -kMaxCoord, kMaxCoord),
                   std::clamp(static_cast<double>(*y), -kMaxCoord, kMaxCoord)});
  }
  return out;
}

// The points of a Bézier curve at t = 1/8 .. 8/8, by repeated interpolation.
void append_curve(std::vector<Pt>& out, const std::vector<Pt>& control) {
  // control must not be empty, or work.size() - 1 below would wrap around. Its first entry is the
  // point the caller has already stored, which is why the steps start at 1 and not 0.
  std::vector<Pt> work(control.size());
  for (int step = 1; step <= 8; ++step) {
    const double t = step / 8.0;
    work = control;
    // Each level replaces neighbours by the point between them until one is left. For (0,0),
    // (4,8), (8,0) at t = 0.5 the first level gives (2,4) and (6,4), the second (4,4). Rising i
    // reads work[i + 1] before it is overwritten.
    for (std::size_t level = work.size() - 1; level > 0; --level) {
      for (std::size_t i = 0; i < level; ++i) {
        work[i].x += (work[i + 1].x - work[i].x) * t;
        work[i].y += (work[i + 1].y - work[i].y) * t;
      }
    }
    out.push_back(work[0]);
  }
}

// The finished sub-paths of one a:path.
std::vector<SubPath> read_sub_paths(const XmlElement& path) {
  std::vector<SubPath> done;
  std::vector<Pt> current;
  // Stores the points gathered so far as one sub-path and starts afresh. Without points it does
  // nothing, so a close right after another close leaves no empty sub-path.
  auto finish = [&](bool closed) {
    if (current.empty()) return;
    done.push_back(SubPath{std::move(current), closed});
    current.clear();
  };
  for (const XmlNode& n : path.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    // Tested between commands, so a curve can take current a few points past the limit, and the
    // final finish can add one more sub-path. read_custom_geometry trims both.
    if (current.size() >= kMaxPoints || done.size() >= kMaxSubPaths) break;
    const std::string_view cmd = c->local_name();
    if (cmd == "moveTo") {
      const std::vector<Pt> pts = command_points(*c, 1);
      // The previous sub-path ends here even when the moveTo itself has no readable point.
      finish(false);
      if (!pts.empty()) current.push_back(pts.front());
    } else if (cmd == "lnTo") {
      const std::vector<Pt> pts = command_points(*c, 1);
      if (!pts.empty()) current.push_back(pts.front());
    } else if (cmd == "close") {
      finish(true);
    } else if (cmd == "quadBezTo" || cmd == "cubicBezTo") {
      // A curve of its degree: extra points of a malformed command are not read, which keeps
      // the interpolation small.
      const std::vector<Pt> pts = command_points(*c, cmd == "quadBezTo" ? 2 : 3);
      if (pts.empty()) continue;
      // A curve needs a starting point. With none, only its last point is kept, as the start of
      // the sub-path.
      if (current.empty()) {
        current.push_back(pts.back());
        continue;
      }
      // The current point comes first, so two points read for a quadratic curve make three control
      // points, and three for a cubic make four.
      std::vector<Pt> control;
      control.reserve(pts.size() + 1);
      control.push_back(current.back());
      control.insert(control.end(), pts.begin(), pts.end());
      append_curve(current, control);
    }
  }
  finish(false);
  return done;
}

}  // namespace

// Expects the hue as a fraction of a turn. q and p are the highest and lowest channel levels, and
// the three channels sample the same curve a third of a turn apart. For hue 0, saturation 1 and
// lightness 0.5, q is 1 and p is 0, giving red (255, 0, 0).
doc::Rgb hsl_to_rgb(double hue, double saturation, double lightness) {
  if (saturation == 0) {
    const std::uint8_t v = channel(lightness * 255);
    return {v, v, v};
  }
  const double q = lightness < 0.5 ? lightness * (1 + saturation)
                                   : lightness + saturation - lightness * saturation;
  const double p = 2 * lightness - q;
  auto value = [&](double t) {
    // The third added or subtracted below can leave 0..1 by less than one turn, so a single
    // correction is enough for a hue in that range.
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    double v;
    if (t < 1.0 / 6) v = p + (q - p) * 6 * t;
    else if (t < 0.5) v = q;
    else if (t < 2.0 / 3) v = p + (q - p) * (2.0 / 3 - t) * 6;
    else v = p;
    return channel(v * 255);
  };
  return {value(hue + 1.0 / 3), value(hue), value(hue - 1.0 / 3)};
}

// Takes the element itself when it is a colour, otherwise its first colour child. The result is
// none when the base colour cannot be read, and modifiers are then not looked at.
std::optional<doc::Rgb> read_color(const XmlElement& e, ThemeColors theme) {
  const XmlElement* color = is_color_element(e.name) ? &e : nullptr;
  if (!color) {
    for (const XmlNode& n : e.children) {
      const XmlElement* c = n.element();
      if (c && is_color_element(c->name)) {
        color = c;
        break;
      }
    }
  }
  if (!color) return std::nullopt;
  std::optional<doc::Rgb> base;
  if (color->name == "a:srgbClr") {
    if (const auto v = color->attr("val")) base = doc::parse_hex_color(*v);
  } else if (color->name == "a:sysClr") {
    if (const auto v = color->attr("lastClr")) base = doc::parse_hex_color(*v);
  } else if (const auto v = color->attr("val")) {
    // A theme with fewer colours than the slot needs gives none instead of reading past its end.
    if (const auto pos = theme_position(*v); pos && *pos < theme.size()) base = theme[*pos];
  }
  if (!base) return std::nullopt;
  return apply_modifiers(*color, *base);
}

// Reduces any fill to a single colour: a gradient is represented by one of its stops and a pattern
// by its foreground. Other elements, a:solidFill among them, go to read_color.
std::optional<doc::Rgb> fill_color(const XmlElement& fill, ThemeColors theme) {
  const std::string_view name = fill.name;
  if (name == "a:noFill" || name == "a:blipFill") return std::nullopt;
  if (name == "a:gradFill") {
    const XmlElement* list = fill.child("a:gsLst");
    const XmlElement* stop = list ? list->child("a:gs") : nullptr;
    return stop ? read_color(*stop, theme) : std::nullopt;
  }
  if (name == "a:pattFill") {
    const XmlElement* fg = fill.child("a:fgClr");
    return fg ? read_color(*fg, theme) : std::nullopt;
  }
  return read_color(fill, theme);
}

// Only direct children count, and the first of the three fill kinds decides. If its colour cannot
// be read the answer is none, even when another fill follows.
std::optional<doc::Rgb> first_fill_color(const XmlElement& e, ThemeColors theme) {
  for (const XmlNode& n : e.children) {
    const XmlElement* c = n.element();
    if (c && (c->name == "a:solidFill" || c->name == "a:gradFill" || c->name == "a:pattFill"))
      return fill_color(*c, theme);
  }
  return std::nullopt;
}

// Opacity from 0 to 1, so an a:alpha of 40,000 gives 0.4. A null element, another kind of fill or
// a missing alpha all count as opaque.
float read_fill_alpha(const XmlElement* e) {
  const XmlElement* solid = e ? e->child("a:solidFill") : nullptr;
  if (!solid) return 1;
  const XmlElement* color = nullptr;
  for (const XmlNode& n : solid->children) {
    if ((color = n.element())) break;
  }
  const XmlElement* alpha = color ? color->child("a:alpha") : nullptr;
  const auto v = alpha ? fraction_val(*alpha) : std::nullopt;
  return v ? static_cast<float>(static_cast<double>(*v) / 100'000.0) : 1.0f;
}

// The second value is transparency in percent, the opposite sense to read_fill_alpha: an a:alpha
// of 40,000 gives 60. No theme is available here, so a scheme colour returns no colour but still
// its transparency, and read_effects puts in its default colour.
std::pair<std::optional<doc::Rgb>, float> read_effect_color(const XmlElement& effect) {
  for (const XmlNode& n : effect.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    const std::string_view name = c->name;
    std::optional<doc::Rgb> color;
    if (name == "a:srgbClr") {
      if (const auto v = c->attr("val")) color = doc::parse_hex_color(*v);
    } else if (name == "a:sysClr") {
      if (const auto v = c->attr("lastClr")) color = doc::parse_hex_color(*v);
    } else if (name == "a:prstClr") {
      // An absent attribute is an empty optional, which equals none of these names, so the colour
      // stays unset.
      const auto v = c->attr("val");
      if (v == "black") color = doc::Rgb{0, 0, 0};
      else if (v == "white") color = doc::Rgb{255, 255, 255};
      else if (v == "gray" || v == "grey") color = doc::Rgb{128, 128, 128};
    } else if (name != "a:scrgbClr" && name != "a:schemeClr" && name != "a:hslClr") {
      continue;
    }
    float transparency = 0;
    if (const XmlElement* alpha = c->child("a:alpha")) {
      if (const auto v = fraction_val(*alpha))
        transparency = 100.0f - static_cast<float>(static_cast<double>(*v) / 1'000.0);
    }
    return {color, transparency};
  }
  return {std::nullopt, 0.0f};
}

doc::ShapeEffects read_effects(const XmlElement& effect_list) {
  doc::ShapeEffects raw;
  if (const XmlElement* e = effect_list.child("a:outerShdw")) {
    const auto [color, transparency] = read_effect_color(*e);
    doc::Shadow s;
    s.color = color.value_or(doc::Rgb{0, 0, 0});
    s.transparency = transparency;
    s.angle = direction_attr(*e);
    // Absent means true; attr_bool is asked only when the attribute is there.
    s.rotWithShape = !e->attr("rotWithShape") || attr_bool(*e, "rotWithShape");
    s.blur = emu_attr(*e, "blurRad");
    s.distance = emu_attr(*e, "dist");
    raw.shadow = s;
  }
  if (const XmlElement* e = effect_list.child("a:glow")) {
    const auto [color, transparency] = read_effect_color(*e);
    doc::Glow g;
    g.color = color.value_or(doc::Rgb{21, 96, 130});
    g.transparency = transparency;
    g.size = emu_attr(*e, "rad");
    raw.glow = g;
  }
  if (const XmlElement* e = effect_list.child("a:softEdge")) raw.softEdge = emu_attr(*e, "rad");
  return raw.sanitize();
}

std::optional<doc::Freeform> read_custom_geometry(const XmlElement& props, float width,
                                                  float height) {
  const XmlElement* geometry = props.child("a:custGeom");
  const XmlElement* list = geometry ? geometry->child("a:pathLst") : nullptr;
  if (!list) return std::nullopt;
  doc::Freeform out;
  out.w = width;
  out.h = height;
  // Counts a:path elements even when they yield no points, so a long list of empty paths also
  // stops at the limit.
  std::size_t looked_at = 0;
  for (const XmlNode& n : list->children) {
    const XmlElement* path = n.element();
    if (!path || path->name != "a:path") continue;
    if (looked_at++ >= kMaxPaths || out.paths.size() >= kMaxPaths) break;
    // The size of the path's own coordinate space. Without a positive value it is the shape's size
    // in EMU, which makes the scale below 1/12,700.
    auto extent = [&](std::string_view name, float shape_size) {
      const auto text = path->attr(name);
      const auto v = text ? parse_int(*text) : std::nullopt;
      return v && *v > 0 ? static_cast<double>(*v) : static_cast<double>(shape_size) * kEmu;
    };
    const double pw = extent("w", width);
    const double ph = extent("h", height);
    // Path units to shape units: a shape 100 wide with a path w of 200 has a scale of 0.5, so x =
    // 50 lands at 25. The other branch avoids dividing by zero for a shape without width.
    const double sx = pw > 0 ? width / pw : 1.0 / kEmu;
    const double sy = ph > 0 ? height / ph : 1.0 / kEmu;
    // A missing fill attribute differs from "none", so such a path counts as filled. With "none",
    // its sub-paths are stored as not closed.
    const bool filled = path->attr("fill") != "none";
    for (SubPath& sub : read_sub_paths(*path)) {
      if (out.paths.size() >= kMaxPaths) break;
      doc::FreePath fp;
      fp.closed = sub.closed && filled;
      const std::size_t count = std::min(sub.pts.size(), kMaxPoints);
      fp.pts.reserve(count);
      for (std::size_t i = 0; i < count; ++i)
        fp.pts.push_back({static_cast<float>(sub.pts[i].x * sx), static_cast<float>(sub.pts[i].y * sy)});
      out.paths.push_back(std::move(fp));
    }
  }
  doc::Freeform clean = out.sanitize();
  // An element with no usable path left after sanitize is answered like one without custom
  // geometry.
  if (clean.paths.empty()) return std::nullopt;
  return clean;
}

std::optional<doc::InkTool> ink_tool_from_words(std::string_view text) {
  const auto words = first_two_words(text);
  // The first word must be exactly "Ink", in that letter case, and the second names the tool.
  // Later words are ignored, so "Ink X 3" passes on just "X".
  if (words[0] != "Ink" || words[1].empty()) return std::nullopt;
  return doc::parse_ink_tool(words[1]);
}

}  // namespace docx::read
