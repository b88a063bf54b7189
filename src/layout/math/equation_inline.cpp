/*
 * Lays out one equation of a paragraph as a single box and counts the equation numbers it uses up.
 * layout_paragraph_equation picks the nodes, parsing the linear text if need be, and sends them
 * one of four ways: a grey prompt for an empty equation, plain list layout for an inline one,
 * numbered_array for an array with "#" rows, or display_equation for the rest. The last hands
 * equations that are too wide or hold manual breaks to DisplayWrap. The caller owns the counter,
 * which only numbered_array advances; numbered_rows gives the count of such rows without laying
 * anything out.
 */
#include "layout/math/equation_inline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "base/utf8.h"
#include "fonts/fontdb.h"
#include "layout/inline/unicode.h"
#include "layout/math/layout.h"

namespace layout {

namespace fdb = fonts::fontdb;

namespace {

// The automatic number stops at this value instead of wrapping round to 0.
constexpr std::uint32_t kMaxCounter = 4294967295u;
// A whole style, not the flag bit of the same name in MathStyle.
constexpr MathStyle kDisplay = MathStyle::display_style();

// A break point of a wrapped display equation, keyed by the first box of the new line.
struct BreakEntry {
  bool manual = false;
  // Counts from 1 among the operators of the first line that allow a break; 0 means no alignment.
  std::uint8_t align = 0;
  bool repeat = false;
  std::size_t op = 0;  // the operator shown again at a repeating break
};

// The characters shown for an operator repeated at a line break.
struct OperatorCopies {
  std::optional<MathBox> start;  // begins the next line
  std::optional<MathBox> end;    // stands in for the operator at the end of the line
};

// Lines cover the boxes in order without gaps. Only the first line has no opening break.
struct Line {
  std::size_t first = 0;
  std::size_t last = 0;  // one past the line's last box
  float width = 0;
  std::optional<BreakEntry> opened_by;
};

// A width that is not finite becomes 0, so a display equation of several boxes then breaks
// wherever it can.
float clamp_width(float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, 100000.0f) : 0.0f; }

// Top-level caret stops of a line or number reach at least 0.72 and 0.22 of the font size.
void give_top_level_height(MathBox& box, float size) { give_caret_height(box, {}, size); }

// The character an operator box shows: the first glyph item shaped from exactly one character.
std::optional<char32_t> shown_char(const MathBox& box) {
  for (const auto& item : box.items) {
    const auto* run = std::get_if<MathItem::GlyphRun>(&item.value);
    if (run == nullptr || run->text.empty()) continue;
    const auto ch = unicode::decode(run->text, 0);
    // The decoded character must span the whole text, however many bytes it takes. Longer runs are
    // passed over and the search goes on.
    if (ch.length == run->text.size()) return ch.c;
  }
  return std::nullopt;
}

// Breaks a display equation into lines and stacks them. An object is good for one run, because
// assemble moves the boxes out, and the settings are held by reference and must outlive it.
class DisplayWrap {
 public:
  DisplayWrap(MathCtx& ctx, std::vector<MathBox> boxes, float width, const MathSettings& settings, float size)
      : ctx_(ctx), boxes_(std::move(boxes)), width_(width), settings_(settings), size_(size) {
    const float wrap = std::isfinite(settings.wrap_indent) ? std::clamp(settings.wrap_indent, 0.0f, 1584.0f) : 0.0f;
    // At most half the width, so that continuation lines keep at least the other half: width 100
    // with a wrap indent of 72 gives 50.
    indent_ = std::min(wrap, width_ / 2);
  }

  // The order matters: copies are made for the breaks found, and line breaking needs the spaces as
  // well as the widths of the copies.
  MathBox run() {
    spaces_ = math_spacing(boxes_, kDisplay, size_);
    find_breaks();
    make_copies();
    break_lines();
    return assemble();
  }

 private:
  // Uses the settled classes, so a minus sign that lacks an operand and has become ordinary is no
  // place to break.
  bool breakable(std::size_t i, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& classes) const {
    const auto [left, right] = classes[i];
    const auto bin = static_cast<std::uint8_t>(AtomClass::Bin), rel = static_cast<std::uint8_t>(AtomClass::Rel);
    return boxes_[i].operator_text && !boxes_[i].spacing_transparent && (left == bin || left == rel) && left == right;
  }

  void find_breaks() {
    const auto classes = math_atom_classes(boxes_);
    breakable_.assign(boxes_.size(), false);
    // Starts at 1, since a break before the first box would leave an empty first line.
    for (std::size_t i = 1; i < boxes_.size(); ++i) {
      const bool op = breakable(i, classes);
      breakable_[i] = op;
      if (op) {
        if (settings_.brk_bin == doc::BrkBin::before) {
          // Looking the key up is enough to insert an entry with default values, which is an
          // automatic break.
          breaks_[i];
        } else {
          // The operator stays at the end of its line, so the new line begins with the box after
          // it.
          BreakEntry& e = breaks_[i + 1];
          if (settings_.brk_bin == doc::BrkBin::repeat) {
            e.repeat = true;
            e.op = i;
          }
        }
      }
      if (boxes_[i].manual_break) {
        // A manual break on such an operator also moves behind it. It then shares the entry made
        // above and keeps its repeat flag.
        BreakEntry& e = breaks_[op && settings_.brk_bin != doc::BrkBin::before ? i + 1 : i];
        e.manual = true;
        e.align = boxes_[i].align_index;
      }
    }
    // An operator in last place puts its break past the end, where it would open an empty line.
    breaks_.erase(breaks_.lower_bound(boxes_.size()), breaks_.end());
  }

  void make_copies() {
    for (const auto& [at, e] : breaks_) {
      if (!e.repeat) continue;
      const MathBox& op = boxes_[e.op];
      const auto c = shown_char(op);
      // Without a single shown character there is nothing to copy, and the operator stays only at
      // the end of its line.
      if (!c) continue;
      char32_t end = *c, start = *c;
      // A minus can change sign across the break: plusMinus ends the line with + and starts the
      // next with a minus, minusPlus does the reverse, and any other setting gives a minus on both
      // sides.
      if (*c == U'-' || *c == 0x2212) {
        end = settings_.brk_bin_sub == doc::BrkBinSub::plusMinus ? U'+' : 0x2212;
        start = settings_.brk_bin_sub == doc::BrkBinSub::minusPlus ? U'+' : 0x2212;
      }
      OperatorCopies& copies = copies_[e.op];
      copies.start = math_char_box(ctx_, op, start, kDisplay);
      // The original box serves at the line end when the character is the same. A hyphen always
      // gets a copy, as it is replaced by U+2212 or +.
      if (end != *c) copies.end = math_char_box(ctx_, op, end, kDisplay);
    }
  }

  const OperatorCopies* copies_of(const BreakEntry& e) const {
    if (!e.repeat) return nullptr;
    const auto it = copies_.find(e.op);
    // The pointer leads into copies_, which no longer changes once make_copies is done.
    return it == copies_.end() ? nullptr : &it->second;
  }

  // Fills lines greedily with the segments between break points. A segment is never split, so one
  // wider than the room still gets a line to itself.
  void break_lines() {
    // The keys in breaks_ are sorted, at least 1 and below the box count, so the points rise
    // strictly and no segment is empty.
    std::vector<std::size_t> points{0};
    for (const auto& [at, e] : breaks_) points.push_back(at);
    points.push_back(boxes_.size());
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
      const std::size_t a = points[k], b = points[k + 1];
      float seg = 0;
      // Leaves out the space before the segment's first box; that is lead, which counts only when
      // the segment joins the current line.
      for (std::size_t i = a; i < b; ++i) seg += boxes_[i].width + (i > a ? spaces_[i] : 0.0f);
      const float lead = spaces_[a];
      if (k == 0) {
        lines_.push_back({a, b, seg, std::nullopt});
        continue;
      }
      const BreakEntry& e = breaks_.at(a);
      Line& cur = lines_.back();
      // The first line has the full width, later ones lose the indent unless they are set to the
      // right. With width 100 and indent 20 the room is 100.01 and then 80.01, the 0.01 absorbing
      // rounding.
      const float room = width_ - (lines_.size() == 1 || settings_.wrap_right ? 0.0f : indent_) + 0.01f;
      if (!e.manual && cur.width + lead + seg <= room) {
        cur.width += lead + seg;
        cur.last = b;
        continue;
      }
      // Only an automatic break sets this; assemble then measures against the available width.
      if (!e.manual) wrapped_ = true;
      const OperatorCopies* copies = copies_of(e);
      // The repeated operator takes up room at the start of the new line, together with the space
      // that follows it.
      const float start = copies && copies->start ? copies->start->width + lead : 0.0f;
      lines_.push_back({a, b, seg + start, e});
    }
  }

  // Builds a row per line, then places the rows below each other. The result's baseline is that of
  // the first line.
  MathBox assemble() {
    std::vector<MathBox> laid;
    laid.reserve(lines_.size());
    std::vector<float> align_points;
    for (std::size_t l = 0; l < lines_.size(); ++l) {
      const Line& line = lines_[l];
      std::vector<MathBox> parts;
      std::vector<std::size_t> source;  // index of the original box, or npos for a copy
      const OperatorCopies* starts = line.opened_by ? copies_of(*line.opened_by) : nullptr;
      if (starts && starts->start) {
        parts.push_back(*starts->start);
        source.push_back(std::string::npos);
      }
      const OperatorCopies* ends = nullptr;
      if (l + 1 < lines_.size() && lines_[l + 1].opened_by) {
        const OperatorCopies* next = copies_of(*lines_[l + 1].opened_by);
        // The copy may replace only the operator itself, so that operator must be the last box of
        // this line.
        if (next && next->end && lines_[l + 1].opened_by->op + 1 == line.last) ends = next;
      }
      for (std::size_t i = line.first; i < line.last; ++i) {
        if (ends && i + 1 == line.last) {
          MathBox copy = *ends->end;
          // The copy takes over the operator's caret stops, with x scaled to its own width: a stop
          // at 8 on a box 8 wide lands at 6 on a copy 6 wide. An operator without width puts them
          // all at 0.
          const float ratio = boxes_[i].width > 0 ? copy.width / boxes_[i].width : 0.0f;
          for (CaretStop stop : boxes_[i].caret_stops) {
            stop.x *= ratio;
            copy.caret_stops.push_back(std::move(stop));
          }
          parts.push_back(std::move(copy));
        } else {
          parts.push_back(std::move(boxes_[i]));
        }
        source.push_back(i);
      }
      // Spacing is computed anew for each line, since a break changes the neighbours: a binary
      // operator that now starts a line becomes ordinary and loses its space.
      const std::vector<float> spaces = math_spacing(parts, kDisplay, size_);
      MathBox row;
      float x = 0;
      for (std::size_t j = 0; j < parts.size(); ++j) {
        x += spaces[j];
        // Records the left edge of each breakable operator on the first line, for manual breaks
        // that align to it. Copies have no entry in breakable_, so the npos test must come first.
        if (l == 0 && source[j] != std::string::npos && breakable_[source[j]]) align_points.push_back(x);
        const float w = parts[j].width;
        row.place(std::move(parts[j]), x, 0);
        x += w;
      }
      row.width = x;
      give_top_level_height(row, size_);
      laid.push_back(std::move(row));
    }

    float widest = 0;
    for (const auto& row : laid) widest = std::max(widest, row.width);
    // Lines set to the right end at this x: the available width after an automatic break if that
    // is larger, otherwise the widest line.
    const float reference = wrapped_ && width_ > widest ? width_ : widest;
    MathBox out;
    float baseline = 0;
    float right = reference;
    for (std::size_t l = 0; l < laid.size(); ++l) {
      float x = 0;
      if (l > 0) {
        const auto& e = lines_[l].opened_by;
        // When the first line has fewer such operators than the index asks for, the line is placed
        // like an ordinary continuation.
        if (e && e->manual && e->align >= 1 && align_points.size() >= e->align) {
          x = align_points[e->align - 1];
        } else if (settings_.wrap_right) {
          x = std::max(reference - laid[l].width, 0.0f);
        } else {
          x = indent_;
        }
        // With size 10, descent 2 and ascent 7 need 2 + 2 + 7 = 11, so the minimum of 12.5
        // applies.
        baseline -= std::max(laid[l - 1].descent + 0.2f * size_ + laid[l].ascent, 1.25f * size_);
      }
      // An indented or aligned line may reach past the reference: 95 wide at x 20 makes the box
      // 115 wide.
      right = std::max(right, x + laid[l].width);
      out.place(std::move(laid[l]), x, baseline);
    }
    out.width = right;
    return out;
  }

  MathCtx& ctx_;
  std::vector<MathBox> boxes_;
  float width_;
  const MathSettings& settings_;
  float size_;
  float indent_ = 0;
  // Spaces of the equation as one unbroken row.
  std::vector<float> spaces_;
  std::vector<bool> breakable_;
  // Keyed by the first box of the new line, whereas copies_ is keyed by the operator's own index.
  std::map<std::size_t, BreakEntry> breaks_;
  std::map<std::size_t, OperatorCopies> copies_;
  std::vector<Line> lines_;
  bool wrapped_ = false;
};

MathBox display_equation(MathCtx& ctx, const doc::MList& nodes, float width, const MathSettings& settings, float size) {
  auto atoms = layout_equation(ctx, nodes, kDisplay, 0, 0);
  std::vector<MathBox> boxes;
  boxes.reserve(atoms.size());
  for (auto& a : atoms) boxes.push_back(std::move(a.box));
  const std::vector<float> spaces = math_spacing(boxes, kDisplay, size);
  float total = 0;
  bool manual = false;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    total += boxes[i].width + spaces[i];
    // A break mark on the very first box has no effect, as nothing stands before it.
    manual = manual || (i > 0 && boxes[i].manual_break);
  }
  // An equation that fits, or has a single box that cannot be broken, stays one joined row.
  if (boxes.size() <= 1 || (total <= width + 0.01f && !manual)) {
    MathBox line = MathBox::join_row(std::move(boxes), kDisplay, size);
    give_top_level_height(line, size);
    return line;
  }
  return DisplayWrap(ctx, std::move(boxes), width, settings, size).run();
}

// A display equation that is one equation array with at least one numbered row; none when no
// row carries a number.
std::optional<MathBox> numbered_array(MathCtx& ctx, const doc::MList& nodes, float width, float size,
                                      std::uint32_t& counter) {
  if (nodes.size() != 1) return std::nullopt;
  const auto* array = std::get_if<doc::MEqArr>(&nodes.front());
  if (array == nullptr) return std::nullopt;
  const std::size_t count = std::min(array->rows.size(), kMaxMathRows);
  std::vector<std::optional<EquationNumberSplit>> splits(count);
  bool any = false;
  for (std::size_t r = 0; r < count; ++r) {
    splits[r] = split_equation_number(array->rows[r]);
    any = any || splits[r].has_value();
  }
  // Nothing has been counted or laid out yet, so the caller can go on to treat the nodes as an
  // ordinary equation.
  if (!any) return std::nullopt;
  std::vector<doc::MList> parts(count);
  for (std::size_t r = 0; r < count; ++r) parts[r] = splits[r] ? std::move(splits[r]->equation) : array->rows[r];

  // The array is the only node, so its index is 0. layout_eq_array reads it from here for its path
  // steps, and the numbers below use the same step.
  ctx.index_stack.push_back(0);
  auto [box, baselines] = layout_eq_array(ctx, parts, kDisplay, 1);
  std::vector<std::pair<MathBox, float>> numbers;
  for (std::size_t r = 0; r < count; ++r) {
    if (!splits[r]) continue;
    // Each row with a mark uses up a number, even if it brings its own text. From 0, the rows
    // "a#", "b#(x)" and "c#" show (1), (x) and (3).
    if (counter < kMaxCounter) ++counter;
    // The number's caret stops continue the row after its "#"; an automatic number, which
    // stands for no characters of the row, has them all just after the mark.
    ctx.path.push_back({0, r});
    const std::size_t after_mark = splits[r]->mark_offset + 1;
    std::vector<MathBox> pieces;
    if (!splits[r]->number.empty()) {
      for (auto& a : layout_equation(ctx, splits[r]->number, kDisplay, 1, after_mark)) pieces.push_back(std::move(a.box));
    } else {
      const doc::MRun run = doc::MRun::from_text("(" + std::to_string(counter) + ")");
      for (auto& p : layout_math_run(ctx, run, kDisplay, after_mark, ctx.path)) pieces.push_back(std::move(p.box));
      for (auto& piece : pieces) {
        for (auto& stop : piece.caret_stops) stop.pos.off = after_mark;
      }
    }
    MathBox number = MathBox::join_row(std::move(pieces), kDisplay, size);
    const float top = std::max(number.ascent, 0.72f * size), bottom = std::max(number.descent, 0.22f * size);
    // Raises each stop to the full height of the number, measured from the stop's own baseline: a
    // stop at y 3 under a top of 8 gets an ascent of at least 5.
    for (auto& stop : number.caret_stops) {
      stop.ascent = std::max(stop.ascent, top - stop.y);
      stop.descent = std::max(stop.descent, stop.y + bottom);
    }
    ctx.path.pop_back();
    numbers.emplace_back(std::move(number), baselines[r]);
  }
  ctx.index_stack.pop_back();

  const float a = box.width;
  float n = 0;
  for (const auto& [number, y] : numbers) n = std::max(n, number.width);
  const float centred = std::max((width - a) / 2, 0.0f);
  float x = centred;
  // Array, left margin, a gap of one font size and the widest number. Width 400, array 200, size
  // 10 and number 20 give 330, so the array stays centred at 100.
  float total = a + centred + size + n;
  if (total > width) {
    // The array gives up its centring to make room: an array 360 wide moves from 20 to 10. One of
    // 390 starts at 0 and makes the box 420 wide, beyond the available 400.
    x = std::max(width - n - size - a, 0.0f);
    total = a + x + size + n;
  }
  total = std::max(total, width);

  MathBox out;
  out.width = total;
  // The caret before and after the whole array.
  for (std::size_t k = 0; k < 2; ++k) {
    CaretStop stop;
    stop.pos.off = k;
    stop.x = x + (k == 0 ? 0.0f : a);
    out.caret_stops.push_back(std::move(stop));
  }
  out.place(std::move(box), x, 0);
  // Comes after the two outer stops are added, so that they get their height too, and before the
  // numbers, whose stops were raised above.
  give_top_level_height(out, size);
  for (auto& [number, y] : numbers) {
    const float w = number.width;
    // Numbers end at the right edge, each on the baseline of its row.
    out.place(std::move(number), total - w, y);
  }
  return out;
}

}  // namespace

// A property that is not given leaves the default of MathSettings in place.
MathSettings MathSettings::of(const std::optional<doc::MathProps>& props) {
  MathSettings s;
  if (!props) return s;
  if (props->wrapIndent) s.wrap_indent = *props->wrapIndent;
  if (props->brkBin) s.brk_bin = *props->brkBin;
  if (props->brkBinSub) s.brk_bin_sub = *props->brkBinSub;
  if (props->wrapRight) s.wrap_right = *props->wrapRight;
  return s;
}

// Splits at the first "#" outside literal runs. Offsets count a run by its characters and any
// other node as 1, so "ab", a fraction and "c#1" give a mark offset of 2 + 1 + 1 = 4, with "1" as
// the number.
std::optional<EquationNumberSplit> split_equation_number(const doc::MList& row) {
  std::size_t offset = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const doc::MRun* run = row[i].run();
    if (run == nullptr) {
      ++offset;
      continue;
    }
    const auto hash = run->lit ? std::string::npos : run->text.find('#');
    if (hash == std::string::npos) {
      offset += base::utf8::scalar_count(run->text);
      continue;
    }
    EquationNumberSplit split;
    split.equation.assign(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(i));
    // A mark at the start or end of its run leaves no empty run behind.
    if (hash > 0) {
      doc::MRun before = *run;
      before.text = run->text.substr(0, hash);
      split.equation.emplace_back(std::move(before));
    }
    if (hash + 1 < run->text.size()) {
      doc::MRun after = *run;
      after.text = run->text.substr(hash + 1);
      // The run's break stays with the part before the mark.
      after.brk.reset();
      split.number.emplace_back(std::move(after));
    }
    split.number.insert(split.number.end(), row.begin() + static_cast<std::ptrdiff_t>(i) + 1, row.end());
    split.mark_offset = offset + base::utf8::scalar_count(std::string_view(run->text).substr(0, hash));
    return split;
  }
  return std::nullopt;
}

std::uint32_t numbered_rows(const doc::MList& nodes, bool display) {
  if (!display || nodes.size() != 1) return 0;
  const auto* array = std::get_if<doc::MEqArr>(&nodes.front());
  if (!array) return 0;
  std::uint32_t n = 0;
  // The same row limit as in numbered_array, so rows that are not laid out are not counted.
  const std::size_t rows = std::min(array->rows.size(), kMaxMathRows);
  for (std::size_t r = 0; r < rows; ++r) {
    if (doc::MNode::has_hash(array->rows[r])) ++n;
  }
  return n;
}

std::uint32_t numbered_rows(const doc::Math* math, std::string_view linear, bool display) {
  if (!display) return 0;
  // The same choice between nodes and linear text as in layout_paragraph_equation, so that both
  // look at the same equation.
  if (math != nullptr && (!math->nodes.empty() || math->linear)) return numbered_rows(math->nodes, display);
  // Without a "#" in the text no row can be numbered, which spares the parsing.
  if (linear.find('#') == std::string_view::npos) return 0;
  return numbered_rows(doc::MNode::parse_linear(linear), display);
}

MathBox layout_paragraph_equation(const doc::Math& math, std::string_view linear, const doc::EffectiveCharFormat& format,
                                  bool display, float available_width, const MathSettings& settings,
                                  std::uint32_t& counter) {
  // Raised or lowered text sets its equation at 0.65 of the size, so 20 becomes 13.
  float size = format.size * (format.vertAlign == doc::VertAlign::Baseline ? 1.0f : 0.65f);
  // Must come before the clamp, which would let a NaN through.
  if (!std::isfinite(size)) size = 11;
  size = std::clamp(size, 1.0f, 1638.0f);
  const doc::Rgb color = format.color.rgb.value_or(doc::Rgb{0, 0, 0});
  const float width = clamp_width(available_width);

  doc::MList parsed;
  const doc::MList* nodes = &math.nodes;
  if (math.nodes.empty() && !math.linear) {
    parsed = doc::MNode::parse_linear(linear);
    nodes = &parsed;
  }

  MathBox box;
  if (nodes->empty()) {
    const auto resolved = fdb::resolve_family(format.font, false, false);
    box = shape_math_run(*resolved.face, nullptr, *resolved.face, kEmptyEquationText, size, 0, doc::Rgb{128, 128, 128},
                         resolved.fake_bold, resolved.fake_italic);
    // The prompt is not content of the equation, so its character positions go and one caret stop
    // at the start remains.
    box.char_x.clear();
    box.single_glyph.reset();
    box.caret_stops.push_back({doc::MathPos{}, 0, 0, std::max(box.ascent, 0.72f * size),
                               std::max(box.descent, 0.22f * size)});
  } else {
    const fdb::MathFace face = fdb::math_face("Cambria Math");
    MathCtx ctx = MathCtx::make(*face.face, face.table, size, color, format.font);
    if (!display) {
      box = layout_math_list(ctx, *nodes, MathStyle::text_style(), 0);
    } else if (auto numbered = numbered_array(ctx, *nodes, width, size, counter)) {
      box = std::move(*numbered);
    } else {
      box = display_equation(ctx, *nodes, width, settings, size);
    }
  }
  for (auto& stop : box.caret_stops) {
    // A stop that still has no height would give an invisible caret.
    if (stop.ascent <= 0 && stop.descent <= 0) {
      stop.ascent = 0.75f * size;
      stop.descent = 0.25f * size;
    }
  }
  box.width = std::max(box.width, 0.0f);
  box.ascent = std::max(box.ascent, 0.0f);
  box.descent = std::max(box.descent, 0.0f);
  // These fields describe a single run or atom and do not hold for the finished equation.
  box.char_x.clear();
  box.single_glyph.reset();
  box.operator_text.reset();
  box.manual_break = false;
  box.align_index = 0;
  return box;
}

// Repeats each extender n times in place and keeps other parts once: two end pieces around one
// extender give 5 parts for n = 3, and for n = 0 just the ends.
std::vector<fonts::fontdb::GlyphPart> expand_glyph_assembly(std::span<const fonts::fontdb::GlyphPart> parts,
                                                            std::size_t n) {
  std::vector<fonts::fontdb::GlyphPart> out;
  for (const auto& p : parts) {
    const std::size_t times = p.extender ? n : 1;
    for (std::size_t i = 0; i < times; ++i) out.push_back(p);
  }
  return out;
}

}  // namespace layout
