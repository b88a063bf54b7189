/*
 * Turns the shape tree of a diagram drawing or a canvas into graphic items measured in points.
 * Both entry points lead to shape_tree_items, which flattens nested groups into shapes with their
 * own transforms, measures how far they reach, picks one shrink factor and passes the shapes on in
 * document order. read_diagram_shape then emits a picture, a shape item or an outline path,
 * followed by the shape's lines of text. Source coordinates stay in EMU, held as doubles, until
 * the final transform, which also carries the division by 12,700. ShapeTreeNames supplies the
 * element names that differ between the two kinds of tree.
 */
#include "docx/read/diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/utf8.h"
#include "base/white_space.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

using doc::GraphicItem;
using doc::PathSeg;
using doc::Rgb;
using doc::ShapeKind;

// EMU per point; kMaxEmu bounds coordinates as read and kMaxPt bounds them as written. kFullTurn
// is 360 degrees in units of 1/60,000 degree.
constexpr double kEmu = 12'700;
constexpr double kMaxEmu = 1e9;
constexpr double kMaxPt = 14'400;
constexpr std::int64_t kFullTurn = 21'600'000;

// NaN needs its own case because std::clamp would hand it back unchanged; infinities end at the
// limits.
double clamp_pt(double v) { return std::isnan(v) ? 0 : std::clamp(v, -kMaxPt, kMaxPt); }

std::optional<double> int_attr(const XmlElement* e, std::string_view name) {
  if (!e) return std::nullopt;
  const auto text = e->attr(name);
  const auto v = text ? parse_int(*text) : std::nullopt;
  if (!v) return std::nullopt;
  return static_cast<double>(*v);
}

double clamped_attr(const XmlElement* e, std::string_view name) {
  return std::clamp(int_attr(e, name).value_or(0), -kMaxEmu, kMaxEmu);
}

bool is_true(const XmlElement& e, std::string_view name) {
  const auto v = e.attr(name);
  return v && (*v == "true" || *v == "1");
}

const XmlElement* first_child_of(const XmlElement* e, std::initializer_list<std::string_view> names) {
  if (!e) return nullptr;
  // Children are the outer loop, so the first match in document order wins; the order of names
  // gives no priority.
  for (const XmlNode& n : e->children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    for (const std::string_view name : names)
      if (c->name == name) return c;
  }
  return nullptr;
}

// The colour of a style reference (a:fillRef, a:lnRef, a:fontRef); a fill or line reference
// of index 0 means none.
std::optional<Rgb> style_color(const XmlElement& sp, std::string_view ref, ThemeColors theme,
                               const ShapeTreeNames& names) {
  const XmlElement* style = sp.child(names.style);
  const XmlElement* r = style ? style->child(ref) : nullptr;
  if (!r) return std::nullopt;
  // Only the reference's own colour is used. The index matters just as zero or not, and a missing
  // index counts as not zero.
  if (const auto idx = r->attr("idx"); idx && *idx == "0" && ref != "a:fontRef") return std::nullopt;
  return read_color(*r, theme);
}

using Point = std::pair<double, double>;

// Polygon in the shape's own box, from (0, 0) to (w, h) with y running down, before flips and
// rotation. An open outline gets neither a closing segment nor a fill.
struct Outline {
  std::vector<Point> points;
  bool closed = true;
};

// Points of the ellipse with radii rx, ry about (cx, cy), 37 of them from `start` over `sweep`
// degrees.
void arc_points(std::vector<Point>& out, double cx, double cy, double rx, double ry, double start,
                double sweep, bool reverse) {
  for (int k = 0; k <= 36; ++k) {
    // Walking backwards lets a second arc start at the angle where the first one ended, so that
    // the two join into one ring-shaped polygon.
    const int i = reverse ? 36 - k : k;
    const double a = (start + sweep * i / 36.0) * std::numbers::pi / 180.0;
    out.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
}

double reduce_degrees(double d) {
  // fmod keeps the sign of its input, so -90 gives -90 and needs the added turn to become 270.
  // Equal start and end angles give a sweep of 0, not a full circle.
  double r = std::fmod(d, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

Outline preset_outline(std::string_view prst, const XmlElement* geom, double w, double h) {
  const double ss = std::min(w, h);
  auto adj = [geom](std::string_view name, double fallback) {
    // Guide values are in 1/100,000, so 50000 becomes 0.5. The pie and blockArc angles use another
    // unit and call preset_adjust directly.
    return preset_adjust(geom, name, fallback) / 100'000.0;
  };
  auto len = [](double v) { return std::max(v, 0.0); };
  Outline o;
  auto& p = o.points;
  if (prst == "roundRect") {
    // For a 200 by 100 box and the default guide, the radius is 100 * 0.16667, about 16.7. The cap
    // of half the shorter side keeps neighbouring corners from overlapping.
    const double r = std::min(len(ss * adj("adj", 16667)), ss / 2);
    const std::array<std::pair<Point, double>, 4> corners{{
        {{w - r, r}, -90}, {{w - r, h - r}, 0}, {{r, h - r}, 90}, {{r, r}, 180}}};
    // The corners run clockwise from the top right, with seven points per quarter circle at 15
    // degree steps. The straight edges come from joining the last point of one corner to the first
    // of the next.
    for (const auto& [c, from] : corners)
      for (int i = 0; i <= 6; ++i) {
        const double a = (from + 15.0 * i) * std::numbers::pi / 180.0;
        p.emplace_back(c.first + r * std::cos(a), c.second + r * std::sin(a));
      }
  } else if (prst == "triangle") {
    const double x = std::min(len(w * adj("adj", 50000)), w);
    p = {{x, 0}, {w, h}, {0, h}};
  } else if (prst == "rtTriangle") {
    p = {{0, 0}, {0, h}, {w, h}};
  } else if (prst == "diamond") {
    p = {{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}};
  } else if (prst == "pentagon") {
    for (int k = 0; k < 5; ++k) {
      // The points lie on the ellipse that fills the box, starting at the top. The lowest two sit
      // at h/2 + h/2 * sin(54°), about 0.905 h, so the figure does not reach the bottom edge.
      const double a = (-90.0 + 72.0 * k) * std::numbers::pi / 180.0;
      p.emplace_back(w / 2 + w / 2 * std::cos(a), h / 2 + h / 2 * std::sin(a));
    }
  } else if (prst == "hexagon") {
    const double x = std::min(len(ss * adj("adj", 25000)), w / 2);
    p = {{0, h / 2}, {x, 0}, {w - x, 0}, {w, h / 2}, {w - x, h}, {x, h}};
  } else if (prst == "chevron") {
    const double x = std::min(len(ss * adj("adj", 50000)), w);
    p = {{0, 0}, {w - x, 0}, {w, h / 2}, {w - x, h}, {0, h}, {x, h / 2}};
  } else if (prst == "homePlate") {
    const double x = w - std::min(len(ss * adj("adj", 50000)), w);
    p = {{0, 0}, {x, 0}, {w, h / 2}, {x, h}, {0, h}};
  } else if (prst == "trapezoid") {
    const double x = std::min(len(ss * adj("adj", 25000)), w / 2);
    p = {{0, h}, {x, 0}, {w - x, 0}, {w, h}};
  } else if (prst == "parallelogram") {
    const double x = std::min(len(ss * adj("adj", 25000)), w);
    p = {{0, h}, {x, 0}, {w, 0}, {w - x, h}};
  } else if (prst == "rightArrow" || prst == "leftArrow" || prst == "upArrow" ||
             prst == "downArrow") {
    const bool along_x = prst == "rightArrow" || prst == "leftArrow";
    // The arrow is built once, pointing right, with length and thickness swapped for vertical
    // ones. The loop then mirrors it for left, exchanges the axes for down, and does both for up.
    const auto poly = arrow_polygon(along_x ? w : h, along_x ? h : w, adj("adj1", 50000),
                                    adj("adj2", 50000));
    for (const auto& [a, c] : poly) {
      if (prst == "rightArrow") p.emplace_back(a, c);
      else if (prst == "leftArrow") p.emplace_back(w - a, c);
      else if (prst == "upArrow") p.emplace_back(c, h - a);
      else p.emplace_back(c, a);
    }
  } else if (prst == "leftRightArrow" || prst == "upDownArrow") {
    const bool along_x = prst == "leftRightArrow";
    const double L = along_x ? w : h;
    const double T = along_x ? h : w;
    // The head depth k is capped at half the length so that the two heads can meet but not cross.
    // s is half the shaft's thickness: with T = 100 and the default guide it is 25, and the shaft
    // spans 25 to 75.
    const double k = std::min(len(ss * adj("adj2", 50000)), L / 2);
    const double s = std::min(len(T * adj("adj1", 50000) / 2), T / 2);
    const std::array<Point, 10> poly{{{0, T / 2},
                                      {k, 0},
                                      {k, T / 2 - s},
                                      {L - k, T / 2 - s},
                                      {L - k, 0},
                                      {L, T / 2},
                                      {L - k, T},
                                      {L - k, T / 2 + s},
                                      {k, T / 2 + s},
                                      {k, T}}};
    for (const auto& [a, c] : poly) {
      if (along_x) p.emplace_back(a, c);
      else p.emplace_back(c, a);
    }
  } else if (prst == "pie" || prst == "blockArc") {
    const bool pie = prst == "pie";
    const double a1 = preset_adjust(geom, "adj1", pie ? 0 : 10'800'000);
    const double a2 = preset_adjust(geom, "adj2", pie ? 16'200'000 : 0);
    const double start = a1 / 60'000.0;
    // Angles are in 1/60,000 degree and grow clockwise because y runs down. The blockArc defaults
    // give start 180 and a raw difference of -180, which reduces to a sweep of 180: the upper
    // half.
    const double sweep = reduce_degrees((a2 - a1) / 60'000.0);
    // Starting at the centre makes the closed polygon a wedge; without this point it would be cut
    // off by a chord.
    if (pie) p.emplace_back(w / 2, h / 2);
    arc_points(p, w / 2, h / 2, w / 2, h / 2, start, sweep, false);
    if (!pie) {
      // The band is at most half the shorter side thick, so the inner radii never go below zero.
      const double t = std::min(len(ss * preset_adjust(geom, "adj3", 25000) / 100'000.0), ss / 2);
      arc_points(p, w / 2, h / 2, w / 2 - t, h / 2 - t, start, sweep, true);
    }
  } else if (prst == "line" || prst == "straightConnector1") {
    p = {{0, 0}, {w, h}};
    o.closed = false;
  } else {
    p = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  }
  return o;
}

// Presets drawn as a shape item of their own kind, and presets that need an outline path
// (none); every other name is a rectangle.
constexpr std::array<std::pair<std::string_view, std::optional<ShapeKind>>, 25> kPresetKinds{{
    {"line", ShapeKind::Line},
    {"straightConnector1", ShapeKind::Line},
    {"star4", ShapeKind::Star},
    {"star5", ShapeKind::Star},
    {"star6", ShapeKind::Star},
    {"heart", ShapeKind::Heart},
    {"triangle", ShapeKind::Triangle},
    {"ellipse", ShapeKind::Ellipse},
    {"diamond", ShapeKind::Diamond},
    {"roundRect", ShapeKind::RoundedRectangle},
    {"rightArrow", ShapeKind::Arrow},
    {"pie", std::nullopt},
    {"pentagon", std::nullopt},
    {"blockArc", std::nullopt},
    {"upArrow", std::nullopt},
    {"chevron", std::nullopt},
    {"hexagon", std::nullopt},
    {"leftArrow", std::nullopt},
    {"downArrow", std::nullopt},
    {"homePlate", std::nullopt},
    {"trapezoid", std::nullopt},
    {"rtTriangle", std::nullopt},
    {"upDownArrow", std::nullopt},
    {"leftRightArrow", std::nullopt},
    {"parallelogram", std::nullopt},
}};

// preset_outline has no case for these names and would return a rectangle. They therefore stay
// shape items even when rotated or flipped, drawn in the unturned box.
bool stays_shape(std::string_view prst) {
  return prst == "ellipse" || prst == "star4" || prst == "star5" || prst == "star6" ||
         prst == "heart";
}

bool is_unicode_space_at(std::string_view s, std::size_t i, std::size_t& len) {
  const auto d = base::utf8::decode(s, i);
  if (!d) {
    // A length of 1 for bytes that do not decode keeps the caller's scan moving; they count as
    // part of a word.
    len = 1;
    return false;
  }
  len = d->length;
  return base::is_white_space(d->scalar);
}

// The words are views into text, which must outlive them. Runs of white space and spaces at either
// end yield no empty words.
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len = 1;
    if (is_unicode_space_at(text, i, len)) {
      if (i > start) words.push_back(text.substr(start, i - start));
      start = i + len;
    }
    i += len;
  }
  if (start < text.size()) words.push_back(text.substr(start));
  return words;
}

struct TextLine {
  std::string text;
  std::size_t paragraph = 0;
};

// One format serves a whole paragraph. The size is in points, before the autofit and drawing
// scales are applied.
struct ParagraphFormat {
  float size = 18;
  Rgb color;
  bool bold = false;
  std::optional<std::string> font;
  doc::GraphicTextAlign align = doc::GraphicTextAlign::Center;
};

ParagraphFormat paragraph_format(const XmlElement& para, Rgb default_color, ThemeColors theme) {
  ParagraphFormat f;
  f.color = default_color;
  const XmlElement* run = nullptr;
  for (const XmlNode& n : para.children) {
    const XmlElement* c = n.element();
    // The first run that has a text element sets the format; differing formats of later runs are
    // not kept.
    if (c && c->name == "a:r" && c->child("a:t")) {
      run = c;
      break;
    }
  }
  if (const XmlElement* rpr = run ? run->child("a:rPr") : nullptr) {
    // sz is in hundredths of a point, so 1200 means 12 pt.
    if (const auto sz = int_attr(rpr, "sz")) f.size = static_cast<float>(std::clamp(*sz / 100.0, 1.0, 400.0));
    if (const XmlElement* fill = rpr->child("a:solidFill"))
      if (const auto c = read_color(*fill, theme)) f.color = *c;
    f.bold = is_true(*rpr, "b");
    if (const XmlElement* latin = rpr->child("a:latin")) {
      const auto face = latin->attr("typeface");
      // A face starting with "+" refers to a theme font, not to a typeface, so the font stays
      // unset.
      if (face && !face->empty() && face->front() != '+') f.font = std::string(*face);
    }
  }
  const XmlElement* ppr = para.child("a:pPr");
  const auto algn = ppr ? ppr->attr("algn") : std::nullopt;
  if (algn && (*algn == "l" || *algn == "just" || *algn == "dist"))
    f.align = doc::GraphicTextAlign::Left;
  else if (algn && *algn == "r")
    f.align = doc::GraphicTextAlign::Right;
  return f;
}

// Wraps the shape's paragraphs by an estimated character width and appends one text item per line.
// All lines are collected first because vertical anchoring needs their total height.
void read_shape_text(const XmlElement& sp, const DiagramTransform& t, const DiagramBox& box, bool filled,
                     ThemeColors theme, double text_scale, std::vector<GraphicItem>& items,
                     const ShapeTreeNames& names) {
  // An empty text_holder name means that the text body sits directly in the shape; otherwise one
  // wrapper element lies between them.
  const XmlElement* holder = names.text_holder.empty() ? &sp : sp.child(names.text_holder);
  const XmlElement* body = holder ? holder->child(names.text_body) : nullptr;
  if (!body) return;
  const XmlElement* body_pr = body->child("a:bodyPr");
  double font_scale = 1;
  // fontScale is in 1/100,000, so 62500 shrinks the text to 0.625. The upper bound of 1 means
  // autofit never enlarges it.
  if (const XmlElement* fit = body_pr ? body_pr->child("a:normAutofit") : nullptr)
    if (const auto fs = int_attr(fit, "fontScale")) font_scale = std::clamp(*fs / 100'000.0, 0.1, 1.0);

  DiagramBox tb;
  const XmlElement* tx_xfrm = names.text_box.empty() ? nullptr : sp.child(names.text_box);
  // A text box with its own position is used as it stands. Insets apply only when the box is
  // derived from the shape, by default 7.2 pt at the sides and 3.6 pt above and below.
  if (const auto own = tx_xfrm ? read_diagram_xfrm(*tx_xfrm) : std::nullopt) {
    tb = *own;
  } else {
    auto inset = [body_pr](std::string_view name, double fallback) {
      const auto v = int_attr(body_pr, name);
      return v ? std::clamp(*v, 0.0, kMaxEmu) : fallback;
    };
    const double l = inset("lIns", 91'440), tp = inset("tIns", 45'720);
    const double r = inset("rIns", 91'440), b = inset("bIns", 45'720);
    tb = {box.x + l, box.y + tp, std::max(box.cx - l - r, 0.0), std::max(box.cy - tp - b, 0.0)};
  }
  const double x0 = t.sx * tb.x + t.ox, x1 = t.sx * (tb.x + tb.cx) + t.ox;
  const double y0 = t.sy * tb.y + t.oy, y1 = t.sy * (tb.y + tb.cy) + t.oy;
  const double left = clamp_pt(std::min(x0, x1)), top = clamp_pt(std::min(y0, y1));
  const double width = clamp_pt(std::max(x0, x1) - std::min(x0, x1));
  const double height = clamp_pt(std::max(y0, y1) - std::min(y0, y1));

  // Text on a filled shape takes the second theme colour and other text the first, with white and
  // black as fallbacks. A fontRef colour overrides this, and a run's solid fill overrides both in
  // paragraph_format.
  Rgb color = filled ? (theme.size() >= 2 ? theme[1] : Rgb{255, 255, 255})
                     : (!theme.empty() ? theme[0] : Rgb{0, 0, 0});
  if (const auto c = style_color(sp, "a:fontRef", theme, names)) color = *c;

  std::vector<ParagraphFormat> formats;
  std::vector<std::pair<std::size_t, std::string>> lines;  // format index, text
  std::vector<double> sizes;
  for (const XmlNode& n : body->children) {
    const XmlElement* para = n.element();
    if (!para || para->name != "a:p") continue;
    // Lines waiting to be emitted count towards the item limit too, which stops the wrapping of
    // further paragraphs early.
    if (items.size() + lines.size() >= kMaxDiagramItems) break;
    const std::string text = paragraph_run_text(*para);
    if (text.empty()) continue;
    formats.push_back(paragraph_format(*para, color, theme));
    // Text shrinks with the drawing: 18 pt at autofit 0.9 and drawing scale 0.5 becomes 8.1 pt.
    const double s = formats.back().size * font_scale * text_scale;
    sizes.push_back(s);
    const bool breaks = width > 0 && s > 0;
    // No font is measured; a character is taken as 0.55 of the size. At 18 pt that is 9.9, so a
    // width of 100 holds ten characters (99) and an eleventh breaks the line.
    const double char_w = s * 0.55;
    std::string line;
    std::size_t line_chars = 0;
    for (const std::string_view word : split_words(text)) {
      const std::size_t chars = base::utf8::scalar_count(word);
      // The 1 stands for the joining space. A line breaks only when it already holds a word, so a
      // word wider than the box stays whole and runs over.
      if (line_chars > 0 && breaks && (line_chars + 1 + chars) * char_w > width) {
        lines.emplace_back(formats.size() - 1, std::move(line));
        // The moved-from string has an unspecified value, so it is cleared before reuse.
        line.clear();
        line_chars = 0;
      }
      if (line_chars > 0) {
        line.push_back(' ');
        ++line_chars;
      }
      line.append(word);
      line_chars += chars;
    }
    if (line_chars > 0) lines.emplace_back(formats.size() - 1, std::move(line));
  }
  double total = 0;
  for (const auto& [f, text] : lines) total += 1.2 * sizes[f];
  const std::string_view anchor =
      names.text_anchor && body_pr ? body_pr->attr("anchor").value_or("ctr") : std::string_view("ctr");
  // Text taller than the box is not cut. Centred, a total of 60 in a height of 40 starts 10 above
  // the top; anchored at the bottom, it starts 20 above.
  double y = anchor == "t" ? top : anchor == "b" ? top + height - total : top + (height - total) / 2;
  for (auto& [f, text] : lines) {
    if (items.size() >= kMaxDiagramItems) break;
    const ParagraphFormat& pf = formats[f];
    const double s = sizes[f];
    GraphicItem::Text item;
    item.rect = {static_cast<float>(left), static_cast<float>(y), static_cast<float>(width),
                 static_cast<float>(1.2 * s)};
    item.text = std::move(text);
    item.size = static_cast<float>(s);
    item.color = pf.color;
    item.bold = pf.bold;
    item.font = pf.font;
    item.align = pf.align;
    items.push_back({std::move(item)});
    y += 1.2 * s;
  }
}

}  // namespace

// All four numbers must be present and parse, or there is no box. Offsets may be negative, while
// negative sizes become 0.
std::optional<DiagramBox> read_diagram_xfrm(const XmlElement& xfrm) {
  const XmlElement* off = xfrm.child("a:off");
  const XmlElement* ext = xfrm.child("a:ext");
  const auto x = int_attr(off, "x"), y = int_attr(off, "y");
  const auto cx = int_attr(ext, "cx"), cy = int_attr(ext, "cy");
  if (!x || !y || !cx || !cy) return std::nullopt;
  return DiagramBox{std::clamp(*x, -kMaxEmu, kMaxEmu), std::clamp(*y, -kMaxEmu, kMaxEmu),
                    std::clamp(*cx, 0.0, kMaxEmu), std::clamp(*cy, 0.0, kMaxEmu)};
}

// Builds the mapping parent = scale * child + offset. With off 1000, ext 2000, chOff 100 and chExt
// 1000, sx is 2 and ox is 1000 - 100 * 2 = 800, so child x 100 lands on 1000. A null xfrm gives
// the default transform.
DiagramTransform group_transform(const XmlElement* xfrm) {
  DiagramTransform g;
  if (!xfrm) return g;
  const XmlElement* ext = xfrm->child("a:ext");
  const XmlElement* ch_ext = xfrm->child("a:chExt");
  const XmlElement* off = xfrm->child("a:off");
  const XmlElement* ch_off = xfrm->child("a:chOff");
  const double cx = clamped_attr(ext, "cx"), cy = clamped_attr(ext, "cy");
  const double ccx = clamped_attr(ch_ext, "cx"), ccy = clamped_attr(ch_ext, "cy");
  // A child extent of 0 would divide by zero, so that axis keeps scale 1.
  g.sx = cx >= 0 && ccx > 0 ? cx / ccx : 1;
  g.sy = cy >= 0 && ccy > 0 ? cy / ccy : 1;
  g.ox = clamped_attr(off, "x") - clamped_attr(ch_off, "x") * g.sx;
  g.oy = clamped_attr(off, "y") - clamped_attr(ch_off, "y") * g.sy;
  return g;
}

// Appends shapes in document order, which becomes the drawing order. The entries point into the
// XML tree, which must outlive them. Groups beyond the depth limit are skipped with all they
// contain, and shapes beyond the count limit are dropped.
void collect_diagram_shapes(const XmlElement& e, const DiagramTransform& t, int depth,
                            std::vector<DiagramShape>& shapes, const ShapeTreeNames& names) {
  for (const XmlNode& n : e.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    if (c->name == names.shape) {
      if (shapes.size() < kMaxDiagramShapes) shapes.push_back({c, t});
    } else if (c->name == names.group && depth < kMaxDiagramGroupDepth) {
      const XmlElement* props = c->child(names.group_props);
      const DiagramTransform g = group_transform(props ? props->child("a:xfrm") : nullptr);
      // The group's mapping applies first and the outer one second: t.sx * (g.sx * x + g.ox) +
      // t.ox, multiplied out. The members go in the order sx, ox, sy, oy.
      const DiagramTransform child{g.sx * t.sx, g.ox * t.sx + t.ox, g.sy * t.sy, g.oy * t.sy + t.oy};
      collect_diagram_shapes(*c, child, depth + 1, shapes, names);
    }
  }
}

// None means "draw as an outline path", not "unknown name"; callers must keep the two apart.
std::optional<ShapeKind> preset_shape_kind(std::string_view p) {
  for (const auto& [name, kind] : kPresetKinds)
    if (name == p) return kind;
  return ShapeKind::Rectangle;
}

// Returns the guide's raw number, leaving its unit to the caller. The first guide of that name
// decides: if its formula is anything but "val" and a finite number, the fallback is used and
// later guides are not tried.
double preset_adjust(const XmlElement* geom, std::string_view guide, double fallback) {
  const XmlElement* list = geom ? geom->child("a:avLst") : nullptr;
  if (!list) return fallback;
  for (const XmlNode& n : list->children) {
    const XmlElement* gd = n.element();
    if (!gd || gd->name != "a:gd" || gd->attr("name") != guide) continue;
    const auto fmla = gd->attr("fmla");
    if (!fmla || !fmla->starts_with("val ")) return fallback;
    const auto v = parse_decimal(base::trim_white_space(fmla->substr(4)));
    if (!v || !std::isfinite(*v)) return fallback;
    return std::clamp(*v, -1e9, 1e9);
  }
  return fallback;
}

// Right-pointing arrow of length L and thickness T, with a1 and a2 as fractions. For L = 200, T =
// 100 and both 0.5, s is 25 and k is 50: the shaft spans 25 to 75 up to x = 150, and the head ends
// at 200. The caps keep the shaft within T and the head within half of L.
std::array<std::pair<double, double>, 7> arrow_polygon(double L, double T, double a1, double a2) {
  const double s = std::min(std::max(T * a1 / 2, 0.0), T / 2);
  const double k = std::min(std::max(std::min(L, T) * a2, 0.0), L / 2);
  return {{{0, T / 2 - s},
           {L - k, T / 2 - s},
           {L - k, 0},
           {L, T / 2},
           {L - k, T},
           {L - k, T / 2 + s},
           {0, T / 2 + s}}};
}

std::string paragraph_run_text(const XmlElement& para) {
  std::string raw;
  for (const XmlNode& n : para.children) {
    const XmlElement* r = n.element();
    // Only direct a:r children give text, so other children such as a:br and a:fld add nothing,
    // not even a space.
    if (!r || r->name != "a:r") continue;
    if (const XmlElement* t = r->child("a:t")) raw += t->text();
  }
  std::string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    const auto d = base::utf8::decode_lossy(raw, i);
    // Control characters, tabs and newlines among them, become spaces, which split_words can then
    // break at.
    if (d.scalar < 32 || (d.scalar >= 127 && d.scalar <= 159))
      out.push_back(' ');
    else
      out.append(raw, i, d.length);
    i += d.length;
  }
  return std::string(base::trim_white_space(out));
}

// Draws one shape and then its text; t must already map to points. The item goes in before the
// text so that the text lies on top.
void read_diagram_shape(const XmlElement& sp, const DiagramTransform& t, const DiagramBox& box, ThemeColors theme,
                        double text_scale, const PictureLoader& load_picture, std::vector<GraphicItem>& items,
                        const ShapeTreeNames& names) {
  const double x0 = t.sx * box.x + t.ox, x1 = t.sx * (box.x + box.cx) + t.ox;
  const double y0 = t.sy * box.y + t.oy, y1 = t.sy * (box.y + box.cy) + t.oy;
  // Must come before the conversions to float and the size arithmetic below, which expect finite
  // numbers.
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return;
  const double left = std::min(x0, x1), top = std::min(y0, y1);
  const double w = std::max(x0, x1) - left, h = std::max(y0, y1) - top;
  const doc::GraphicRect rect{static_cast<float>(clamp_pt(left)), static_cast<float>(clamp_pt(top)),
                              static_cast<float>(std::min(w, kMaxPt)),
                              static_cast<float>(std::min(h, kMaxPt))};

  const XmlElement* props = sp.child(names.shape_props);
  const XmlElement* xfrm = props ? props->child("a:xfrm") : nullptr;
  double rotation = 0;
  bool flip_h = false, flip_v = false;
  if (xfrm) {
    // The second modulo handles negative angles, because % keeps the sign: -5,400,000 becomes
    // 16,200,000, which is 270 degrees.
    if (const auto rot = xfrm->attr("rot") ? parse_int(*xfrm->attr("rot")) : std::nullopt)
      rotation = static_cast<double>(((*rot % kFullTurn) + kFullTurn) % kFullTurn) / 60'000.0;
    flip_h = is_true(*xfrm, "flipH");
    flip_v = is_true(*xfrm, "flipV");
  }

  const XmlElement* blip_fill = props ? props->child("a:blipFill") : nullptr;
  const XmlElement* blip = blip_fill ? blip_fill->find_descendant("a:blip") : nullptr;
  std::optional<Rgb> fill;
  // A picture fill replaces shape, fill and line. If the picture cannot be loaded, no item is
  // added, yet the text is still read, coloured as on an unfilled shape since fill stays empty.
  if (blip) {
    const auto id = blip->attr("r:embed");
    if (auto media = id && load_picture ? load_picture(*id) : std::nullopt)
      items.push_back({GraphicItem::Image{rect, std::move(*media)}});
  } else {
    // A fill element in the properties, a:noFill included, keeps the style's fill reference from
    // being consulted.
    if (const XmlElement* f =
            first_child_of(props, {"a:noFill", "a:solidFill", "a:gradFill", "a:pattFill"}))
      fill = fill_color(*f, theme);
    else
      fill = style_color(sp, "a:fillRef", theme, names);

    const XmlElement* ln = props ? props->child("a:ln") : nullptr;
    double stroke_width = 0.75;
    // The width is in EMU, so 12,700 gives 1 pt. It is not shrunk along with the drawing.
    if (const auto wv = int_attr(ln, "w")) stroke_width = std::clamp(*wv / kEmu, 0.0, 100.0);
    std::optional<Rgb> stroke;
    if (const XmlElement* f = first_child_of(ln, {"a:noFill", "a:solidFill", "a:gradFill"})) {
      // Width 0 and no stroke colour switch the line off, and the style's line reference is not
      // consulted.
      if (f->name == "a:noFill")
        stroke_width = 0;
      else
        stroke = fill_color(*f, theme);
    } else {
      stroke = style_color(sp, "a:lnRef", theme, names);
    }

    const XmlElement* geom = props ? props->child("a:prstGeom") : nullptr;
    const std::string_view prst = geom && geom->attr("prst") ? *geom->attr("prst") : "rect";
    const auto kind = preset_shape_kind(prst);
    const bool turned = rotation != 0 || flip_h || flip_v;
    // Shape items are given no rotation or flip, so a turned shape has to become a path with its
    // points already moved, apart from the presets stays_shape names.
    if (kind && (!turned || stays_shape(prst))) {
      items.push_back({GraphicItem::Shape{*kind, rect, fill, stroke, static_cast<float>(stroke_width)}});
    } else {
      const Outline outline = preset_outline(prst, geom, w, h);
      if (!outline.points.empty()) {
        const double a = rotation * std::numbers::pi / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        GraphicItem::Path path;
        path.segs.reserve(outline.points.size() + 1);
        for (std::size_t i = 0; i < outline.points.size(); ++i) {
          double px = outline.points[i].first, py = outline.points[i].second;
          // Flips come before rotation, since flipping afterwards would reverse the direction of
          // turn. Rotation is about the box centre: for w = 100, h = 50 and 90 degrees, the point
          // (100, 25) has dx = 50 and dy = 0 and lands 75 below the top, at half the width.
          if (flip_h) px = w - px;
          if (flip_v) py = h - py;
          const double dx = px - w / 2, dy = py - h / 2;
          const auto x = static_cast<float>(clamp_pt(left + w / 2 + c * dx - s * dy));
          const auto y = static_cast<float>(clamp_pt(top + h / 2 + s * dx + c * dy));
          if (i == 0)
            path.segs.push_back({PathSeg::Move{x, y}});
          else
            path.segs.push_back({PathSeg::Line{x, y}});
        }
        if (outline.closed) {
          path.segs.push_back({PathSeg::Close{}});
          path.fill = fill;
        }
        path.stroke = stroke;
        path.stroke_width = static_cast<float>(stroke_width);
        items.push_back({std::move(path)});
      }
    }
  }
  // The text gets the plain box, so it stays upright whatever the shape's rotation or flips.
  read_shape_text(sp, t, box, fill.has_value(), theme, text_scale, items, names);
}

namespace {

// The items of the shapes below `tree`, mapped by `start` and shrunk to fit the drawing.
std::vector<GraphicItem> shape_tree_items(const XmlElement& tree, const DiagramTransform& start,
                                          const ShapeTreeNames& names, ThemeColors theme, float width, float height,
                                          const PictureLoader& load_picture) {
  std::vector<DiagramShape> collected;
  collect_diagram_shapes(tree, start, 0, collected, names);

  struct Kept {
    DiagramShape shape;
    DiagramBox box;
  };
  std::vector<Kept> kept;
  kept.reserve(collected.size());
  double cw = 0, ch = 0;
  for (const DiagramShape& s : collected) {
    const XmlElement* props = s.sp->child(names.shape_props);
    const XmlElement* xfrm = props ? props->child("a:xfrm") : nullptr;
    const auto box = xfrm ? read_diagram_xfrm(*xfrm) : std::nullopt;
    // Shapes without a complete position and size are dropped, text included, and do not affect
    // the measured extent.
    if (!box) continue;
    const DiagramTransform& t = s.transform;
    // The extent is measured from the origin, not from the leftmost or topmost shape, so parts at
    // negative coordinates do not enlarge it.
    cw = std::max({cw, t.sx * box->x + t.ox, t.sx * (box->x + box->cx) + t.ox});
    ch = std::max({ch, t.sy * box->y + t.oy, t.sy * (box->y + box->cy) + t.oy});
    kept.push_back({s, *box});
  }

  // A frame size that is not finite and positive becomes 0, which turns off shrinking on that
  // axis.
  auto frame = [](float v) { return std::isfinite(v) && v > 0 ? v * kEmu : 0.0; };
  const double fw = frame(width), fh = frame(height);
  const double wf = fw > 0 && cw > 0 && fw / cw < 1 ? fw / cw : 1;
  const double hf = fh > 0 && ch > 0 && fh / ch < 1 ? fh / ch : 1;
  // The smaller factor serves both axes, which keeps proportions, and neither factor exceeds 1, so
  // drawings are never enlarged. An extent of 5,080,000 EMU (400 pt) in a 200 pt frame gives 0.5.
  const double scale = std::min(wf, hf);
  // Joins the shrinking and the change from EMU to points, so offsets need it as much as scales
  // do. At scale 0.5, 5,080,000 EMU becomes 200 pt.
  const double k = scale / kEmu;

  std::vector<GraphicItem> items;
  for (const Kept& s : kept) {
    if (items.size() >= kMaxDiagramItems) break;
    const DiagramTransform& t = s.shape.transform;
    read_diagram_shape(*s.shape.sp, {t.sx * k, t.ox * k, t.sy * k, t.oy * k}, s.box, theme, scale, load_picture, items,
                       names);
  }
  return items;
}

}  // namespace

std::vector<GraphicItem> read_diagram_drawing(const XmlElement& root, ThemeColors theme, float width, float height,
                                              const PictureLoader& load_picture) {
  // Starts from the default transform; group properties of the tree element itself are not applied
  // here, unlike those of a canvas.
  const XmlElement* tree = root.find_descendant("dsp:spTree");
  if (!tree) return {};
  return shape_tree_items(*tree, {}, kDiagramNames, theme, width, height, load_picture);
}

std::vector<GraphicItem> read_canvas_drawing(const XmlElement& canvas, ThemeColors theme, float width, float height,
                                             const PictureLoader& load_picture) {
  // The canvas is a group: its a:grpSpPr maps the children's coordinates into its own box.
  const XmlElement* props = canvas.child(kCanvasNames.group_props);
  const DiagramTransform start = group_transform(props ? props->child("a:xfrm") : nullptr);
  return shape_tree_items(canvas, start, kCanvasNames, theme, width, height, load_picture);
}

}  // namespace docx::read
