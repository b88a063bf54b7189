/*
 * Turns drawing calls into PDF content stream operators, leaving out settings that already hold.
 * Output goes to the innermost layer: the page's own, or that of the innermost open opacity group,
 * which pop hands to the recorder and draws into the layer below. state_ mirrors what the stream
 * has set so far; pushes save it and pop restores it, in step with q and Q. The current fill and
 * stroke lie outside that stack and survive a pop.
 */
#include "pdf/gen/surface.h"

#include <algorithm>
#include <cmath>

#include "pdf/gen/page.h"
#include "pdf/gen/syntax.h"

namespace pdf::gen {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::int64_t quantise(double v) { return std::isfinite(v) ? std::llround(v * 1000.0) : 0; }
int alpha_units(float opacity) {
  if (!std::isfinite(opacity)) return 1000;
  return static_cast<int>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 1000.0f));
}

void put_color(std::string& o, Rgb c, const char* op) {
  put_real(o, c.r / 255.0, 4);
  o += ' ';
  put_real(o, c.g / 255.0, 4);
  o += ' ';
  put_real(o, c.b / 255.0, 4);
  o += op;
}

Transform multiply(const Transform& m, const Transform& n) {
  // The transform that applies m first, then n.
  return {m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d,       m.c * n.a + m.d * n.c,
          m.c * n.b + m.d * n.d, m.e * n.a + m.f * n.c + n.e, m.e * n.b + m.f * n.d + n.f};
}

// Bytes for the end of a string, gathered here and appended a batch at a time, so that a
// glyph's few bytes cost no append of their own. Writers that append to the string itself
// take it through flushed().
class Tail {
 public:
  explicit Tail(std::string& out) : out_(out) {}
  ~Tail() { flush(); }
  Tail(const Tail&) = delete;
  Tail& operator=(const Tail&) = delete;

  void put(char c) {
    *room(1) = c;
    ++used_;
  }
  void put(std::string_view s) {
    if (s.size() > sizeof buffer_) {
      flushed().append(s);
      return;
    }
    std::copy(s.begin(), s.end(), room(s.size()));
    used_ += s.size();
  }
  // Room for n bytes (at most the buffer's size) past what was put; wrote(k) takes k of them.
  char* room(std::size_t n) {
    if (n > sizeof buffer_ - used_) flush();
    return buffer_ + used_;
  }
  void wrote(std::size_t n) { used_ += n; }
  // Empties the buffer first; a writer that appended to the string while bytes waited here would
  // land ahead of them.
  std::string& flushed() {
    flush();
    return out_;
  }

 private:
  void flush() {
    out_.append(buffer_, used_);
    used_ = 0;
  }

  std::string& out_;
  char buffer_[512];
  std::size_t used_ = 0;
};

bool finite(const Transform& t) {
  return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) && std::isfinite(t.e) &&
         std::isfinite(t.f);
}

}  // namespace

Surface::Surface(PageRecorder& recorder, float width, float height)
    : recorder_(recorder), width_(width), height_(height) {
  layers_.push_back(Layer{});
  // Page space: y downward from the top-left corner.
  std::string& o = ops();
  o.reserve(16384);
  // With a height of 792 this writes 1 0 0 -1 0 792 cm, which sends y = 0 to 792 and y = 792 to 0.
  // ctm_ leaves this flip out, so it maps to page points with y downward.
  o += "1 0 0 -1 0 ";
  put_real(o, height, 3);
  o += " cm\n";
  // These are the defaults PDF gives a new page, so a first draw that uses them writes no
  // operators for them. The dash text must match what apply_paint builds for a solid line, byte
  // for byte.
  state_.fill = Rgb{};
  state_.stroke = Rgb{};
  state_.width = quantise(1);
  state_.miter = quantise(10);
  state_.cap = LineCap::Butt;
  state_.join = LineJoin::Miter;
  state_.dash = std::string("[] 0 d");
  state_.alpha = std::pair{1000, 1000};
  state_.render = 0;
}

void Surface::push_transform(const Transform& t) {
  pushes_.push_back(Push::Transform);
  saved_.push_back(state_);
  ctms_.push_back(ctm_);
  // One bad number makes the whole matrix zero, which collapses what is drawn under it to a point;
  // the q is still written, so the matching pop stays balanced.
  const Transform safe = finite(t) ? t : Transform{0, 0, 0, 0, 0, 0};
  ctm_ = multiply(safe, ctm_);
  std::string& o = ops();
  o += "q ";
  // The linear part to six decimals, the translation to three.
  const double parts[6] = {safe.a, safe.b, safe.c, safe.d, safe.e, safe.f};
  for (std::size_t i = 0; i < 6; ++i) {
    put_real(o, parts[i], i < 4 ? 6 : 3);
    o += ' ';
  }
  o += "cm\n";
}

void Surface::push_clip(const Path& path) {
  pushes_.push_back(Push::Clip);
  saved_.push_back(state_);
  std::string& o = ops();
  o += "q\n";
  if (path.empty()) {
    o += "0 0 0 0 re W n\n";
  } else {
    put_path(path);
    o += "W n\n";
  }
}

void Surface::push_opacity(float opacity) {
  pushes_.push_back(Push::Group);
  saved_.push_back(state_);
  Layer layer;
  layer.opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f;
  layer.ctm = ctm_;
  layers_.push_back(std::move(layer));
  // Unset fields equal no value, so the group's first draw writes every setting it needs instead
  // of relying on the page's.
  state_ = State{};  // a group starts from an unknown state
}

void Surface::pop() {
  if (pushes_.empty()) return;
  const Push kind = pushes_.back();
  pushes_.pop_back();
  // Right for groups too: their operators went to another layer, so this layer's settings are
  // still those of the push.
  state_ = saved_.back();
  saved_.pop_back();
  switch (kind) {
    case Push::Transform:
      ctm_ = ctms_.back();
      ctms_.pop_back();
      ops() += "Q\n";
      break;
    case Push::Clip:
      ops() += "Q\n";
      break;
    case Push::Group: {
      // Taken off before anything is written, so that ops() and put_resource below reach the
      // enclosing layer.
      Layer layer = std::move(layers_.back());
      layers_.pop_back();
      if (layer.content.ops.empty()) break;
      // The group's box: the page rectangle in the group's own coordinates.
      const Transform& m = layer.ctm;
      const double det = m.a * m.d - m.b * m.c;
      if (!std::isfinite(det) || std::abs(det) < 1e-12) break;
      const double corners[4][2] = {{0, 0}, {width_, 0}, {0, height_}, {width_, height_}};
      double bbox[4] = {1e300, 1e300, -1e300, -1e300};
      for (const auto& p : corners) {
        // Inverts the group's transform for each corner; all four count, as rotation can make any
        // of them the extreme. With scale 2, translation (10, 20) and a 100 by 200 page, the box
        // runs from (-5, -10) to (45, 90).
        const double x = p[0] - m.e;
        const double y = p[1] - m.f;
        const double u = (m.d * x - m.c * y) / det;
        const double v = (-m.b * x + m.a * y) / det;
        bbox[0] = std::min(bbox[0], u);
        bbox[1] = std::min(bbox[1], v);
        bbox[2] = std::max(bbox[2], u);
        bbox[3] = std::max(bbox[3], v);
      }
      const std::uint32_t form = recorder_.add_group(std::move(layer.content), bbox);
      const int a = alpha_units(layer.opacity);
      const std::uint32_t gs = recorder_.gstate(a, a);
      // The q and Q confine the group's alpha to this one Do, so state_.alpha needs no update.
      ops() += "q ";
      put_resource('G', gs);
      ops() += " gs ";
      put_resource('X', form);
      ops() += " Do Q\n";
      break;
    }
  }
}

void Surface::apply_alpha(float fill_alpha, float stroke_alpha) {
  const std::pair<int, int> want{alpha_units(fill_alpha), alpha_units(stroke_alpha)};
  if (state_.alpha == want) return;
  state_.alpha = want;
  put_resource('G', recorder_.gstate(want.first, want.second));
  ops() += " gs\n";
}

void Surface::put_resource(char kind, std::uint32_t number) {
  Content& content = layers_.back().content;
  NameUse use;
  // Taken before the name is appended: for kind X and number 12 the four bytes /X12 start at this
  // offset. It counts within this layer's ops, so text inserted ahead of the name would make it
  // wrong.
  use.at = static_cast<std::uint32_t>(content.ops.size());
  use.number = number;
  use.kind = kind;
  content.ops += '/';
  content.ops += kind;
  put_int(content.ops, number);
  use.length = static_cast<std::uint8_t>(content.ops.size() - use.at);
  content.names.push_back(use);
}

Content Surface::finish() {
  while (open_marks_ > 0) end_mark();
  while (!pushes_.empty()) pop();
  return std::move(layers_.front().content);
}

void Surface::apply_paint(bool fill, bool stroke) {
  std::string& o = ops();
  const float fill_alpha = fill ? fill_->opacity : 1.0f;
  const float stroke_alpha = stroke ? stroke_->opacity : 1.0f;
  apply_alpha(fill_alpha, stroke_alpha);
  if (fill && state_.fill != fill_->color) {
    state_.fill = fill_->color;
    put_color(o, fill_->color, " rg\n");
  }
  if (!stroke) return;
  const Stroke& s = *stroke_;
  if (state_.stroke != s.color) {
    state_.stroke = s.color;
    put_color(o, s.color, " RG\n");
  }
  // The number written comes from the quantised value, so state_ holds exactly what the stream
  // says. A negative width becomes 0 and one that is not finite 1.
  const std::int64_t w = quantise(std::isfinite(s.width) ? std::max(s.width, 0.0f) : 1.0f);
  if (state_.width != w) {
    state_.width = w;
    put_real(o, static_cast<double>(w) / 1000.0, 3);
    o += " w\n";
  }
  const std::int64_t miter = quantise(std::isfinite(s.miter_limit) ? std::max(s.miter_limit, 1.0f) : 10.0f);
  if (state_.miter != miter) {
    state_.miter = miter;
    put_real(o, static_cast<double>(miter) / 1000.0, 3);
    o += " M\n";
  }
  if (state_.cap != s.cap) {
    state_.cap = s.cap;
    put_int(o, static_cast<int>(s.cap));
    o += " J\n";
  }
  if (state_.join != s.join) {
    state_.join = s.join;
    put_int(o, static_cast<int>(s.join));
    o += " j\n";
  }
  // Built as text and compared as a whole: lengths 3 and 2 with phase 1 give [3 2] 1 d. PDF does
  // not allow a pattern of zeros only, so without a positive length the line is solid.
  std::string dash = "[";
  bool any_positive = false;
  for (float v : s.dash) any_positive = any_positive || (std::isfinite(v) && v > 0);
  if (any_positive) {
    for (std::size_t i = 0; i < s.dash.size(); ++i) {
      if (i) dash += ' ';
      put_real(dash, std::isfinite(s.dash[i]) ? std::max(s.dash[i], 0.0f) : 0.0f, 3);
    }
    dash += "] ";
    put_real(dash, s.dash_phase, 3);
  } else {
    dash += "] 0";
  }
  dash += " d";
  if (state_.dash != dash) {
    o += dash;
    o += '\n';
    state_.dash = std::move(dash);
  }
}

void Surface::put_path(const Path& path) {
  std::string& o = ops();
  for (const PathEl& el : path.elements()) {
    switch (el.kind) {
      case PathEl::Kind::Move:
      case PathEl::Kind::Line:
        put_real(o, el.p[0].x, 3);
        o += ' ';
        put_real(o, el.p[0].y, 3);
        o += el.kind == PathEl::Kind::Move ? " m\n" : " l\n";
        break;
      case PathEl::Kind::Cubic:
        for (int i = 0; i < 3; ++i) {
          put_real(o, el.p[i].x, 3);
          o += ' ';
          put_real(o, el.p[i].y, 3);
          o += ' ';
        }
        o += "c\n";
        break;
      case PathEl::Kind::Close:
        o += "h\n";
        break;
    }
  }
}

void Surface::draw_path(const Path& path) {
  const bool fill = fill_.has_value();
  const bool stroke = stroke_.has_value();
  if (path.empty() || (!fill && !stroke)) return;
  // A path must start with a move; leading elements before one are dropped.
  const auto& els = path.elements();
  auto first = std::find_if(els.begin(), els.end(), [](const PathEl& e) { return e.kind == PathEl::Kind::Move; });
  if (first == els.end()) return;
  // Must come before the path: PDF allows no colour or state operators between a path's
  // construction and its painting.
  apply_paint(fill, stroke);
  if (first == els.begin()) {
    put_path(path);
  } else {
    Path rest;
    for (auto it = first; it != els.end(); ++it) {
      switch (it->kind) {
        case PathEl::Kind::Move:
          rest.move_to(it->p[0].x, it->p[0].y);
          break;
        case PathEl::Kind::Line:
          rest.line_to(it->p[0].x, it->p[0].y);
          break;
        case PathEl::Kind::Cubic:
          rest.cubic_to(it->p[0].x, it->p[0].y, it->p[1].x, it->p[1].y, it->p[2].x, it->p[2].y);
          break;
        case PathEl::Kind::Close:
          rest.close();
          break;
      }
    }
    put_path(rest);
  }
  const bool even_odd = fill && fill_->even_odd;
  std::string& o = ops();
  if (fill && stroke) {
    o += even_odd ? "B*\n" : "B\n";
  } else if (fill) {
    o += even_odd ? "f*\n" : "f\n";
  } else {
    o += "S\n";
  }
}

void Surface::draw_image(ImageId image, float width, float height) {
  if (!recorder_.has_image(image) || !std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
    return;
  }
  // Alpha is set before the q, so that it outlasts the Q below and state_.alpha stays true. The
  // current fill's opacity does not apply to images.
  apply_alpha(1, 1);
  std::string& o = ops();
  o += "q ";
  // PDF draws an image in a unit square with its top at y = 1. For 200 by 100 the matrix is 200 0
  // 0 -100 0 100, which puts that top at y = 0 and the bottom at y = 100.
  put_real(o, width, 4);
  o += " 0 0 ";
  put_real(o, -height, 4);
  o += " 0 ";
  put_real(o, height, 4);
  o += " cm ";
  put_resource('I', image);
  ops() += " Do Q\n";
}

void Surface::draw_glyphs(FontId font_id, float size, float x, float y, std::span<const TextGlyph> glyphs,
                          std::string_view text) {
  EmbeddedFont* font = recorder_.font(font_id);
  const bool fill = fill_.has_value();
  const bool stroke = stroke_.has_value();
  if (!font || glyphs.empty() || (!fill && !stroke) || !std::isfinite(size) || size <= 0 || !std::isfinite(x) ||
      !std::isfinite(y)) {
    return;
  }
  apply_paint(fill, stroke);
  std::string& ops_text = ops();
  ops_text.reserve(ops_text.size() + glyphs.size() * 12 + 96);
  // Text render modes: 0 fills, 1 strokes, 2 does both. The mode outlasts ET, hence its place in
  // state_.
  const int render = fill && stroke ? 2 : (stroke ? 1 : 0);
  ops_text += "BT\n";
  put_resource('F', font_id);
  ops_text += ' ';
  put_real(ops_text, size, 3);
  ops_text += " Tf\n";
  if (state_.render != render) {
    state_.render = render;
    put_int(ops_text, render);
    ops_text += " Tr\n";
  }
  // From here on text goes through o; a direct append to ops_text would overtake bytes still in
  // the buffer.
  Tail o(ops_text);

  bool in_array = false;
  bool in_hex = false;
  bool positioned = false;
  double rise = 0;
  const double per_unit = 100'000.0 / size;  // hundredths of the adjustment unit per point
  double target = x;                         // where the next glyph's origin belongs
  double pen = x;                            // where the text matrix puts it
  // Operators cannot stand inside a TJ array, so Tm, BDC, EMC and ET each need this first.
  auto close_array = [&] {
    if (in_hex) o.put('>');
    if (in_array) o.put("] TJ\n");
    in_hex = false;
    in_array = false;
  };

  const std::size_t n = glyphs.size();
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && glyphs[j].text_start == glyphs[i].text_start && glyphs[j].text_end == glyphs[i].text_end) ++j;
    const std::size_t start = std::min<std::size_t>(glyphs[i].text_start, text.size());
    const std::size_t end = std::clamp<std::size_t>(glyphs[i].text_end, start, text.size());
    const std::string_view piece = text.substr(start, end - start);
    const std::uint16_t first_glyph = glyphs[i].glyph > 0xFFFF ? 0 : static_cast<std::uint16_t>(glyphs[i].glyph);
    // Only a single glyph can claim its text with the recorder. Several glyphs for one range, or a
    // refused claim, get a span that carries the text itself.
    const bool actual = !(j - i == 1 && recorder_.claim_text(*font, first_glyph, piece));
    if (actual) {
      close_array();
      o.put("/Span << /ActualText ");
      put_text_string(o.flushed(), piece);
      o.put(" >> BDC\n");
    }
    for (std::size_t k = i; k < j; ++k) {
      const TextGlyph& g = glyphs[k];
      const std::uint16_t gid = g.glyph > 0xFFFF ? 0 : static_cast<std::uint16_t>(g.glyph);
      const double r = std::isfinite(g.y_offset) ? static_cast<double>(g.y_offset) * size : 0.0;
      // The first glyph and each change of rise need a new text matrix, which also wipes out any
      // drift between pen and target. The -1 undoes the page's flip so glyphs stand upright; a
      // rise of 3 at y = 100 gives 97.
      if (!positioned || std::abs(r - rise) > 1e-4) {
        close_array();
        rise = r;
        pen = target;
        positioned = true;
        o.put("1 0 0 -1 ");
        put_real(o.flushed(), target, 3);
        o.put(' ');
        put_real(o.flushed(), y - rise, 3);
        o.put(" Tm\n");
      }
      if (!in_array) {
        o.put('[');
        in_array = true;
      }
      char* hex = o.room(5);
      if (!in_hex) *hex++ = '<';
      hex[0] = kHex[(gid >> 12) & 15];
      hex[1] = kHex[(gid >> 8) & 15];
      hex[2] = kHex[(gid >> 4) & 15];
      hex[3] = kHex[gid & 15];
      o.wrote(in_hex ? 4 : 5);
      in_hex = true;
      font->use(gid);
      // The pen moves by the font's width, the target by the advance asked for. From a common
      // start at size 10, a width of 600 and an advance of 0.55 put the pen 0.5 points ahead: 5000
      // hundredths, an adjustment of 50, which TJ subtracts.
      pen += font->width(gid) / 1000.0 * size;
      target += std::isfinite(g.x_advance) ? static_cast<double>(g.x_advance) * size : 0.0;
      // Differences below 1/20,000 em are left to the next glyph's correction.
      const double hundredths = (pen - target) * per_unit;
      if (std::abs(hundredths) < 4.5) continue;
      const double adjust = std::round(hundredths) / 100.0;
      if (std::abs(adjust) >= 0.05 && std::abs(adjust) < 1e7) {
        o.put('>');
        in_hex = false;
        put_real(o.flushed(), adjust, 2);
        // Takes off the rounded amount, so the rounding error stays in pen and is corrected later
        // rather than adding up.
        pen -= adjust * size / 1000.0;
      }
    }
    if (actual) {
      close_array();
      o.put("EMC\n");
    }
    i = j;
  }
  close_array();
  o.put("ET\n");
}

std::optional<std::uint32_t> Surface::begin_mark(Mark mark) {
  std::string& o = ops();
  ++open_marks_;
  switch (mark) {
    case Mark::Artifact:
      o += "/Artifact BMC\n";
      return std::nullopt;
    case Mark::WatermarkArtifact:
      o += "/Artifact << /Type /Pagination /Subtype /Watermark >> BDC\n";
      return std::nullopt;
    case Mark::Span:
    case Mark::Figure:
      break;
  }
  // Identifiers run from 0 without gaps, which makes next_mcid_ the count that mark_count returns.
  const std::uint32_t id = next_mcid_++;
  o += mark == Mark::Span ? "/Span << /MCID " : "/Figure << /MCID ";
  put_int(o, id);
  o += " >> BDC\n";
  return id;
}

void Surface::end_mark() {
  if (open_marks_ == 0) return;
  --open_marks_;
  ops() += "EMC\n";
}

}  // namespace pdf::gen
