/*
 * Reads and writes drawings through descriptors that serve both directions: a record lists the
 * members of a struct, a kind handles one value. A graphic's record leads to its item list, each
 * item's tag picks the record of its variant, and a path item goes on to segments, which are names
 * with arrays of floats. Freeforms have a shorter chain of their own, down to points. The records
 * are function-local statics, built on first use and then shared. Segments and items are matched
 * by position, so their tables must keep the order of the alternatives in the C++ variants.
 */
#include "engine/json/doc_drawings.h"

#include <array>
#include <cstddef>
#include <string>

#include "engine/json/write.h"

namespace json {

namespace {

using doc::GraphicItem;
using doc::PathSeg;

// A point as the array [x, y]: "a tuple of size 2".
struct PointKind {
  using value_type = doc::FreePoint;

  // Index 0 fills x and index 1 fills y, so [3, 4] gives x = 3 and y = 4. The numbers go straight
  // into `out`, which can hold a new x beside an old y when the second one is refused.
  Status decode(Source& s, doc::FreePoint& out) const {
    return detail::decode_fixed(s, 2, "an array of length 2", [&](Source& e, std::size_t i) {
      return f32.decode(e, i == 0 ? out.x : out.y);
    });
  }
  void write(Sink& s, const doc::FreePoint& p) const {
    s.begin_array();
    s.element();
    f32.write(s, p.x);
    s.element();
    f32.write(s, p.y);
    s.end_array();
  }
};

// The numbers of a segment T, in the order of `members`: "tuple variant PathSeg::<Name>".
template <class T, std::size_t N>
struct SegKind {
  using value_type = T;
  const char* expected;  // "tuple variant PathSeg::Move", counted in a short array
  // Element i of the array is read into members[i] and written from it, so this list is the file
  // layout. All members are floats, and the compiler will not notice two that are swapped: new
  // text would still read back, but existing documents would come out wrong.
  std::array<float T::*, N> members;

  Status decode(Source& s, T& out) const {
    Result<ValueKind> k = s.peek();
    if (!k) return std::unexpected(std::move(k.error()));
    if (*k != ValueKind::Array) return std::unexpected(invalid_type(s, *k, "tuple variant"));
    std::size_t count = 0;
    // N is also the limit given to the source, which keeps count++ inside `members`. A shorter
    // array ends the walk without an error and is caught by the count below.
    Status st = s.array(N, [&](Source& e) { return f32.decode(e, out.*members[count++]); });
    if (!st) return st;
    // For {"cubic": [1, 2, 3, 4]} the count stops at 4 and the message reads: invalid length 4,
    // expected tuple variant PathSeg::Cubic with 6 elements.
    if (count < N) {
      std::string m = "invalid length " + std::to_string(count) + ", expected " + expected +
                      " with " + std::to_string(N) + " elements";
      return std::unexpected(s.error(std::move(m)));
    }
    return {};
  }
  void write(Sink& s, const T& v) const {
    s.begin_array();
    for (float T::*m : members) {
      s.element();
      f32.write(s, v.*m);
    }
    s.end_array();
  }
};

constexpr SegKind<PathSeg::Move, 2> kMove{"tuple variant PathSeg::Move",
                                          {&PathSeg::Move::x, &PathSeg::Move::y}};
constexpr SegKind<PathSeg::Line, 2> kLine{"tuple variant PathSeg::Line",
                                          {&PathSeg::Line::x, &PathSeg::Line::y}};
constexpr SegKind<PathSeg::Cubic, 6> kCubic{
    "tuple variant PathSeg::Cubic",
    {&PathSeg::Cubic::x1, &PathSeg::Cubic::y1, &PathSeg::Cubic::x2, &PathSeg::Cubic::y2,
     &PathSeg::Cubic::x, &PathSeg::Cubic::y}};

// The flag tells whether a name comes with content. A name's position is used twice, as the case
// number in PathSegKind::decode and as the variant index in PathSegKind::write, so a new segment
// must take the same position here, in the switch and in doc::PathSeg.
const detail::EnumCore& path_seg_core() {
  static const detail::EnumCore c = [] {
    detail::EnumCore core({{"move", true}, {"line", true}, {"cubic", true}, {"close", false}});
    core.content_shape = "tuple variant";
    return core;
  }();
  return c;
}

template <class T, class K>
Status read_seg(const K& kind, Source& content, PathSeg& out) {
  // The numbers are read into a local first, so a segment that fails halfway leaves `out` as it
  // was.
  T v;
  if (Status st = kind.decode(content, v); !st) return st;
  out.value = v;
  return {};
}

// Elements of lists are read into a value first; these have no empty value of their own.
PathSeg seed_seg() { return PathSeg{PathSeg::Close{}}; }
// The alternative chosen as seed does not show in a list that reads well, because the variant
// named by the tag replaces it whole.
GraphicItem seed_item() { return GraphicItem{GraphicItem::Image{}}; }

constexpr SeededListKind<PathSegKind> kSegs{path_seg, &seed_seg};
// Holds the function and not its result, so this constant can be built at compile time, before
// graphic_item_tagged has made its static.
constexpr SeededListKind<Ref<GraphicItemTagged>> kItems{
    Ref<GraphicItemTagged>{nullptr, &graphic_item_tagged}, &seed_item};

const Record<GraphicItem::Shape>& item_shape_record() {
  using S = GraphicItem::Shape;
  static const Record<S> r{"variant GraphicItem::Shape",
                           {
                               {"rect", &S::rect, array<4>(f32)},
                               {"kind", &S::kind, named<doc::ShapeKind>()},
                               {"fill", &S::fill, rgb, kNeeded},
                               {"stroke", &S::stroke, rgb, kNeeded},
                               {"stroke_width", &S::stroke_width, f32, kDef},
                           }};
  return r;
}

const Record<GraphicItem::Path>& item_path_record() {
  using P = GraphicItem::Path;
  static const Record<P> r{"variant GraphicItem::Path",
                           {
                               {"segs", &P::segs, kSegs},
                               {"fill", &P::fill, rgb, kNeeded},
                               {"stroke", &P::stroke, rgb, kNeeded},
                               {"stroke_width", &P::stroke_width, f32, kDef},
                           }};
  return r;
}

const Record<GraphicItem::Text>& item_text_record() {
  using T = GraphicItem::Text;
  // The function after the members sets the start value that an absent `align` keeps. Without it
  // such an item would keep whatever GraphicItem::Text starts with.
  static const Record<T> r{"variant GraphicItem::Text",
                           {
                               {"rect", &T::rect, array<4>(f32)},
                               {"text", &T::text, text},
                               {"size", &T::size, f32},
                               {"color", &T::color, rgb},
                               {"bold", &T::bold, boolean, kDef},
                               {"align", &T::align, named<doc::GraphicTextAlign>(), kDef},
                               {"font", &T::font, json::text, kOpt},
                           },
                           [](T& t) { t.align = doc::GraphicTextAlign::Center; }};
  return r;
}

const Record<GraphicItem::Image>& item_image_record() {
  using I = GraphicItem::Image;
  static const Record<I> r{"variant GraphicItem::Image",
                           {
                               {"rect", &I::rect, array<4>(f32)},
                               {"media", &I::media, text},
                           }};
  return r;
}

}  // namespace

// ---- Descriptors -----------------------------------------------------------------------------

const GraphicItemTagged& graphic_item_tagged() {
  using T = GraphicItemTagged;
  // Writing picks the entry by the item's variant index and reading stores the type of the entry
  // whose name matches, so the list must follow the alternatives of GraphicItem in order. Index 3
  // writes "type": "image" and then the members of item_image_record into the same object. An
  // alternative added at the end of the variant but not here would be written as null.
  static const T t{"GraphicItem",
                   "type",
                   {
                       T::fields<GraphicItem::Shape>("shape", &item_shape_record),
                       T::fields<GraphicItem::Path>("path", &item_path_record),
                       T::fields<GraphicItem::Text>("text", &item_text_record),
                       T::fields<GraphicItem::Image>("image", &item_image_record),
                   }};
  return t;
}

const Record<doc::Graphic>& graphic_record() {
  using G = doc::Graphic;
  // Members marked kDef may be absent and then keep the start values of doc::Graphic, so {"kind":
  // "chart"} is enough for a graphic.
  static const Record<G> r{"Graphic",
                           {
                               {"kind", &G::kind, named<doc::GraphicKind>()},
                               {"items", &G::items, kItems, kDef},
                               {"w", &G::w, f32, kDef},
                               {"h", &G::h, f32, kDef},
                           }};
  return r;
}

Status PathSegKind::decode(Source& s, PathSeg& out) const {
  return detail::decode_enum(s, path_seg_core(), [&](std::size_t i, Source* content) -> Status {
    // The case numbers are positions in path_seg_core. `content` is dereferenced just for the
    // three names declared with content; the default case handles "close" and leaves the pointer
    // alone.
    switch (i) {
      case 0:
        return read_seg<PathSeg::Move>(kMove, *content, out);
      case 1:
        return read_seg<PathSeg::Line>(kLine, *content, out);
      case 2:
        return read_seg<PathSeg::Cubic>(kCubic, *content, out);
      default:
        out.value = PathSeg::Close{};
        return {};
    }
  });
}

void PathSegKind::write(Sink& s, const PathSeg& p) const {
  detail::write_enum(s, path_seg_core(), p.value.index(), [&](Sink& c) {
    // At most one of these tests holds. Line{1, 2} has index 1 and gives {"line": [1.0, 2.0]}; a
    // close segment matches none of them, its name being the whole form.
    if (const auto* m = std::get_if<PathSeg::Move>(&p.value)) kMove.write(c, *m);
    if (const auto* l = std::get_if<PathSeg::Line>(&p.value)) kLine.write(c, *l);
    if (const auto* q = std::get_if<PathSeg::Cubic>(&p.value)) kCubic.write(c, *q);
  });
}

const Record<doc::Freeform>& freeform_record() {
  using F = doc::Freeform;
  // An unset `ink` is left out, unlike the unset `font` of a text item, which is written as null.
  static const Record<F> r{"Freeform",
                           {
                               {"w", &F::w, f32, kDef},
                               {"h", &F::h, f32, kDef},
                               {"paths", &F::paths, list(record(free_path_record)), kDef},
                               {"alpha", &F::alpha, f32, kDef},
                               {"ink", &F::ink, named<doc::InkTool>(), kOpt, Omit::WhenUnset},
                           }};
  return r;
}

const Record<doc::FreePath>& free_path_record() {
  using P = doc::FreePath;
  // `closed` is stored apart from the points: setting it adds nothing to `pts`, which keeps the
  // points in file order.
  static const Record<P> r{"FreePath",
                           {
                               {"pts", &P::pts, list(PointKind{}), kDef},
                               {"closed", &P::closed, boolean, kDef},
                           }};
  return r;
}

// ---- Value forms -----------------------------------------------------------------------------

base::Json to_value_shape_kind(doc::ShapeKind k) { return to_value(k, named<doc::ShapeKind>()); }
// The value forms go through the same records and kinds as the text form, so a member added to a
// record appears in both without a change here.
base::Json to_value_graphic(const doc::Graphic& g) { return to_value(g, graphic_record()); }
base::Json to_value_graphic_item(const GraphicItem& i) {
  return to_value(i, graphic_item_tagged());
}
base::Json to_value_vec_graphic_item(const std::vector<GraphicItem>& items) {
  return to_value(items, kItems);
}
base::Json to_value_path_seg(const PathSeg& s) { return to_value(s, path_seg); }
base::Json to_value_vec_path_seg(const std::vector<PathSeg>& segs) { return to_value(segs, kSegs); }
base::Json to_value_graphic_text_align(doc::GraphicTextAlign a) {
  return to_value(a, named<doc::GraphicTextAlign>());
}
base::Json to_value_freeform(const doc::Freeform& f) { return to_value(f, freeform_record()); }
base::Json to_value_free_path(const doc::FreePath& p) { return to_value(p, free_path_record()); }
// Builds the same list kind as the "paths" member of freeform_record; the two must stay alike for
// a list to look the same alone and inside its freeform.
base::Json to_value_vec_free_path(const std::vector<doc::FreePath>& paths) {
  return to_value(paths, list(record(free_path_record)));
}
base::Json to_value_ink_tool(doc::InkTool t) { return to_value(t, named<doc::InkTool>()); }
}  // namespace json
