/*
 * Reads a picture stored as a header followed by records measured in 16-bit words, and plays them
 * in file order against one PlaybackState. read_wmf checks the optional placeable header and the
 * standard one, cuts out one record at a time and passes it to play, which decodes the parameters
 * and calls the state or a shape function. Parameters mostly lie in reverse order, last argument
 * first, which explains the descending offsets. No record played here opens a path bracket. The
 * frame is worked out after the last record, from the mapping then in force.
 */
#include "metafile/wmf.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "metafile/dib.h"
#include "metafile/shapes.h"

namespace metafile {

namespace {

// First four bytes of a file that has the optional placeable header; the standard header then
// starts 22 bytes in.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;

// Record functions handled.
enum : std::uint16_t {
  // These values are compared with the word at byte 4 of a record, after its 32-bit size.
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kSetMapMode = 0x0103,
  kSetPolyFillMode = 0x0106,
  kRestoreDc = 0x0127,
  kSelectObject = 0x012D,
  kDeleteObject = 0x01F0,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kSetViewportOrg = 0x020D,
  kSetViewportExt = 0x020E,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kCreatePenIndirect = 0x02FA,
  kCreateBrushIndirect = 0x02FC,
  kCreatePalette = 0x00F7,
  kDibCreatePatternBrush = 0x0142,
  kCreatePatternBrush = 0x01F9,
  kCreateFontIndirect = 0x02FB,
  kCreateRegion = 0x06FF,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kPolyPolygon = 0x0538,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kRoundRect = 0x061C,
  kArc = 0x0817,
  kChord = 0x0830,
  kPie = 0x081A,
  kDibBitBlt = 0x0940,
  kDibStretchBlt = 0x0B41,
  kStretchDib = 0x0F43,
};

// A point parameter: stored y first.
PointD point_at(const ByteReader& r, std::size_t k) { return {double(r.i16(k + 2)), double(r.i16(k))}; }

// `count` points of a point array (x first) from `off`; nothing when they leave the record.
std::optional<std::vector<PointD>> read_points(const ByteReader& r, std::uint64_t off, std::uint64_t count) {
  // Checked before the reservation, so a large count in a short record allocates nothing.
  if (!r.has(off, count * 4)) return std::nullopt;
  std::vector<PointD> points;
  points.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(off + 4 * i);
    points.push_back({double(r.i16(at)), double(r.i16(at + 2))});
  }
  return points;
}

// The point count is at byte 6 and the points follow from byte 8, so three points need 20 bytes,
// or 10 words. A count that runs past the record drops the whole shape.
void poly_record(PlaybackState& st, const ByteReader& r, bool closed) {
  const auto points = read_points(r, 8, r.u16(6));
  if (points) poly_shape(st, *points, closed);
}

// The polygon count is followed by one point count per polygon, then by all points back to back.
// Counts 3 and 4 sit at bytes 8 and 10, and their 7 points start at byte 12.
void poly_polygon_record(PlaybackState& st, const ByteReader& r) {
  const std::uint16_t polygons = r.u16(6);
  if (!r.has(8, 2ull * polygons)) return;
  std::vector<std::uint32_t> counts(polygons);
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < polygons; ++i) {
    counts[i] = r.u16(8 + 2 * i);
    total += counts[i];
  }
  // Tested before read_points builds its vector; a record over the limit is skipped whole.
  if (total > kMaxPolyPoints) return;
  const auto points = read_points(r, 8 + 2ull * polygons, total);
  if (points) poly_poly(st, *points, counts, true);
}

// Draws the bitmap at record offset k, header and rows back to back up to the record's end.
void dib_at(PlaybackState& st, const ByteReader& r, std::size_t k, std::uint32_t op, RectD src, RectD dst) {
  // Must come before the subtraction, which would wrap round for an offset beyond the record.
  if (k > r.size()) return;
  const Bytes rest = r.slice(k, r.size() - k);
  const auto layout = dib::dib_layout(rest);
  // Keeps the split within the remaining bytes, as first and subspan require. Everything before
  // the split, including any colour table, goes to the decoder as the header.
  if (!layout || layout->pixels_offset() > rest.size()) return;
  const auto split = static_cast<std::size_t>(layout->pixels_offset());
  draw_bitmap(st, rest.first(split), rest.subspan(split), false, RasterOp{op}, src, dst);
}

// Handles two layouts told apart by length. With a bitmap, the height, width, y and x of the
// destination start at byte 14 and the bitmap at byte 22.
void dib_bit_blt(PlaybackState& st, const ByteReader& r, std::uint32_t w) {
  const std::uint32_t op = r.u32(6);
  if (w < 13) {
    // The form without a bitmap has an extra word at byte 14, which moves the destination fields
    // two bytes on. An operation that needs a source draws nothing here.
    pattern_fill(st, {double(r.i16(22)), double(r.i16(20)), double(r.i16(18)), double(r.i16(16))}, op);
    return;
  }
  const double width = r.i16(16), height = r.i16(14);
  const RectD dst{double(r.i16(20)), double(r.i16(18)), width, height};
  // These operations ignore the source, so a bitmap that is present is not decoded.
  if (is_pattern_op(op)) {
    pattern_fill(st, dst, op);
    return;
  }
  // Source and destination share one size, so the copy is unscaled in logical units.
  dib_at(st, r, 22, op, {double(r.i16(12)), double(r.i16(10)), width, height}, dst);
}

// As dib_bit_blt, but with a separate source size, which puts the bitmap at byte 26. Up to 14
// words, the form has no bitmap and an extra word at byte 18 moves the destination fields two
// bytes on.
void dib_stretch_blt(PlaybackState& st, const ByteReader& r, std::uint32_t w) {
  const std::uint32_t op = r.u32(6);
  if (w < 15) {
    pattern_fill(st, {double(r.i16(26)), double(r.i16(24)), double(r.i16(22)), double(r.i16(20))}, op);
    return;
  }
  const RectD dst{double(r.i16(24)), double(r.i16(22)), double(r.i16(20)), double(r.i16(18))};
  if (is_pattern_op(op)) {
    pattern_fill(st, dst, op);
    return;
  }
  dib_at(st, r, 26, op, {double(r.i16(16)), double(r.i16(14)), double(r.i16(12)), double(r.i16(10))}, dst);
}

// The word at byte 10, between the operation and the source height, is not read; the bitmap starts
// at byte 28.
void stretch_dib(PlaybackState& st, const ByteReader& r) {
  const RectD src{double(r.i16(18)), double(r.i16(16)), double(r.i16(14)), double(r.i16(12))};
  const RectD dst{double(r.i16(26)), double(r.i16(24)), double(r.i16(22)), double(r.i16(20))};
  dib_at(st, r, 28, r.u32(6), src, dst);
}

// Plays one record of w words whose size was checked; short records are skipped.
void play(PlaybackState& st, std::uint16_t function, const ByteReader& r, std::uint32_t w) {
  // Size and function take the first three words, so parameters begin at byte 6 and w >= 4 means
  // that at least one is present. The other minimums follow the same count.
  switch (function) {
    case kSaveDc: st.save_state(); break;
    case kSetMapMode:
      if (w >= 4) st.mapping.map_mode = r.u16(6);
      break;
    case kSetPolyFillMode:
      // Mode 2 is the winding rule; any other value is taken as even-odd.
      if (w >= 4) st.even_odd = r.u16(6) != 2;
      break;
    case kRestoreDc:
      // Read as signed so that a relative level such as 0xFFFF arrives as -1.
      if (w >= 4) st.restore_state(r.i16(6));
      break;
    case kSelectObject:
      if (w >= 4) {
        const std::uint16_t v = r.u16(6);
        // Moves the 16-bit stock marker to the top bit the state expects: 0x8005 becomes
        // 0x80000005.
        st.select_object((v & 0x8000) != 0 ? kStockObjectFlag | (v & 0x7FFFu) : v);
      }
      break;
    case kDeleteObject:
      if (w >= 4) st.delete_object(r.u16(6));
      break;
    case kSetWindowOrg:
      if (w >= 5) st.mapping.window_org = point_at(r, 6);
      break;
    case kSetWindowExt:
      if (w >= 5) {
        st.mapping.window_ext = point_at(r, 6);
        // Tells read_wmf at the end that the window can serve as the frame.
        st.window_extent_set = true;
      }
      break;
    case kSetViewportOrg:
      if (w >= 5) st.mapping.viewport_org = point_at(r, 6);
      break;
    case kSetViewportExt:
      if (w >= 5) st.mapping.viewport_ext = point_at(r, 6);
      break;
    case kLineTo:
      if (w >= 5) line_to(st, point_at(r, 6));
      break;
    case kMoveTo:
      if (w >= 5) {
        const PointD p = point_at(r, 6);
        st.move_to(p.x, p.y);
      }
      break;
    case kCreatePenIndirect:
      // Style is at byte 6, width at 8 and colour at 12. The word at byte 10, the unused second
      // half of the width point, is passed over.
      if (w >= 8) st.add_object(Pen{double(r.i16(8)), r.u16(6), color_from_ref(r.u32(12))});
      break;
    case kCreateBrushIndirect:
      if (w >= 6) st.add_object(Brush{r.u16(6), color_from_ref(r.u32(8))});
      break;
    case kCreatePalette: case kDibCreatePatternBrush: case kCreatePatternBrush: case kCreateFontIndirect:
    case kCreateRegion:
      // No length check is needed because no parameter is read; even a short record takes its
      // place in the object table.
      st.add_object(GdiPlaceholder{});
      break;
    case kPolygon:
      if (w >= 4) poly_record(st, r, true);
      break;
    case kPolyline:
      if (w >= 4) poly_record(st, r, false);
      break;
    case kPolyPolygon:
      if (w >= 4) poly_polygon_record(st, r);
      break;
    case kEllipse:
      // Boxes are stored bottom, right, top, left, so the offsets descend to give left, top,
      // right, bottom.
      if (w >= 7) ellipse(st, r.i16(12), r.i16(10), r.i16(8), r.i16(6));
      break;
    case kRectangle:
      if (w >= 7) rectangle(st, r.i16(12), r.i16(10), r.i16(8), r.i16(6));
      break;
    case kRoundRect:
      if (w >= 9) round_rect(st, r.i16(16), r.i16(14), r.i16(12), r.i16(10), r.i16(8), r.i16(6));
      break;
    case kArc: case kChord: case kPie:
      if (w >= 11) {
        const ArcKind kind = function == kArc ? ArcKind::Arc : function == kChord ? ArcKind::Chord : ArcKind::Pie;
        // The end point comes first at byte 6, then the start point at byte 10, then the box from
        // byte 14.
        arc_shape(st, kind, r.i16(20), r.i16(18), r.i16(16), r.i16(14), point_at(r, 10), point_at(r, 6));
      }
      break;
    case kDibBitBlt:
      // Five words just cover the 32-bit operation at byte 6.
      if (w >= 5) dib_bit_blt(st, r, w);
      break;
    case kDibStretchBlt:
      if (w >= 5) dib_stretch_blt(st, r, w);
      break;
    case kStretchDib:
      if (w >= 5) stretch_dib(st, r);
      break;
    default: break;  // text, clipping, palettes, escapes and the rest draw nothing here
  }
}

}  // namespace

// Fails on a bad header or when no record could be played. A malformed record later on ends the
// reading but keeps what was drawn before it.
std::expected<PlaybackResult, MetafileError> read_wmf(Bytes bytes) {
  const ByteReader r(bytes);
  std::size_t header = 0;
  bool box_valid = false;
  PointD natural, box_min, box_max;
  if (r.size() >= 4 && r.u32(0) == kPlaceableKey) {
    if (r.size() < 14) return std::unexpected(MetafileError::BadHeader);
    // Box units per inch; a missing or zero value falls back to 1440. A box 2880 units wide at
    // 1440 per inch is then 2880 * 72 / 1440 = 144 points.
    const double per_inch = r.size() >= 16 && r.u16(14) != 0 ? r.u16(14) : 1440;
    box_min = {double(r.i16(6)), double(r.i16(8))};
    box_max = {double(r.i16(10)), double(r.i16(12))};
    // An empty or reversed box is not an error: the header is skipped and the size is sought in
    // the window instead.
    if (box_max.x - box_min.x > 0 && box_max.y - box_min.y > 0) {
      natural = {(box_max.x - box_min.x) * 72 / per_inch, (box_max.y - box_min.y) * 72 / per_inch};
      box_valid = true;
    }
    // 22 bytes of placeable header plus the four bytes needed to read the header size below.
    if (r.size() < 26) return std::unexpected(MetafileError::BadHeader);
    header = kPlaceableSize;
  } else if (r.size() < 4) {
    return std::unexpected(MetafileError::BadHeader);
  }
  const std::uint16_t header_words = r.u16(header + 2);
  // The size counts words, and the standard header itself takes 9 of them, or 18 bytes. A larger
  // value moves the first record further on.
  if (header_words < 9) return std::unexpected(MetafileError::BadHeader);

  PlaybackState st;
  std::uint64_t pos = header + 2ull * header_words;
  std::size_t counted = 0;
  // Six bytes hold the smallest record. Testing pos against the size first keeps the subtraction
  // from wrapping.
  while (!st.stop && pos <= r.size() && r.size() - pos >= 6) {
    const auto at = static_cast<std::size_t>(pos);
    const std::uint32_t w = r.u32(at);
    // A record must at least cover its own three words; a size of 0 would leave pos in place and
    // loop forever. The product is taken in 64 bits because w can use all 32.
    if (w < 3 || 2ull * w > r.size() - at) break;
    const std::uint16_t function = r.u16(at + 4);
    if (function == kEof) break;
    // The reader covers this record alone, so offsets in play count from its start.
    play(st, function, ByteReader(r.slice(at, 2ull * w)), w);
    // Records that play ignores count too, so a file made of them succeeds with no items.
    ++counted;
    pos += 2ull * w;
  }
  if (counted == 0) return std::unexpected(MetafileError::NoRecords);

  PlaybackResult out;
  // Minimum and absolute value turn a negative window extent or a flipped axis into a rectangle
  // with a non-negative size.
  auto corners = [&](PointD a, PointD b) {
    const PointD da = st.device_point(a), db = st.device_point(b);
    out.device_origin = {std::min(da.x, db.x), std::min(da.y, db.y)};
    out.device_size = {std::abs(db.x - da.x), std::abs(db.y - da.y)};
  };
  if (box_valid) {
    // The header's box gives the size; the drawing covers the window when the file sets one,
    // whatever units the box was written in.
    if (st.window_extent_set) {
      const PointD org = st.mapping.window_org, ext = st.mapping.window_ext;
      corners(org, {org.x + ext.x, org.y + ext.y});
    } else {
      // Without a window the box corners are taken as logical coordinates and mapped like any
      // drawing.
      corners(box_min, box_max);
    }
    // A natural size is useful only with a real rectangle to scale from, so a flat one is reported
    // as Unknown.
    const bool usable = out.device_size.x > 0 && out.device_size.y > 0;
    out.size_source = usable ? SizeSource::Natural : SizeSource::Unknown;
    out.natural_size = natural;
  } else if (st.window_extent_set) {
    const PointD org = st.mapping.window_org, ext = st.mapping.window_ext;
    corners(org, {org.x + ext.x, org.y + ext.y});
    out.size_source = SizeSource::Device;
  }
  out.items = st.take_items();
  out.cut_short = st.cut_short;
  return out;
}

}  // namespace metafile
