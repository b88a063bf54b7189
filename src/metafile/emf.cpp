/*
 * Plays an enhanced metafile's records in order against a playback state that holds the mapping,
 * pen, brush, current path and collected items. read_emf first has read_frame take the frame and
 * the device resolution from the header, then walks the records and hands each to play as a reader
 * limited to that record. play switches on the type and either changes the state or calls a shape
 * or bitmap helper that draws through it. Field offsets therefore count from the record's own
 * start, where type and size fill the first 8 bytes. Items stay in device units until
 * resolve_frame scales them.
 */
#include "metafile/emf.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "metafile/shapes.h"

namespace metafile {

namespace {

// Records never start before this offset, and a file at least this long has the device size fields
// at 72 to 87 that read_frame needs.
constexpr std::size_t kMinRecordsStart = 88;
// Frame coordinates are hundredths of a millimetre: 2540 of them make an inch, which is 72 points.
constexpr double kHundredthMmToPoints = 72.0 / 2540.0;

// Record types handled.
enum : std::uint32_t {
  kHeader = 1,
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyBezierTo = 5,
  kPolylineTo = 6,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kEof = 14,
  kSetMapMode = 17,
  kSetPolyFillMode = 19,
  kMoveToEx = 27,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kRectangle = 43,
  kRoundRect = 44,
  kArc = 45,
  kChord = 46,
  kPie = 47,
  kLineTo = 54,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kStrokeAndFillPath = 63,
  kStrokePath = 64,
  kBitBlt = 76,
  kStretchBlt = 77,
  kSetDiBitsToDevice = 80,
  kStretchDiBits = 81,
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyBezierTo16 = 88,
  kPolylineTo16 = 89,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
  kExtCreatePen = 95,
  kAlphaBlend = 114,
};

PointD point_at(const ByteReader& r, std::size_t off) { return {double(r.i32(off)), double(r.i32(off + 4))}; }

// Takes six consecutive floats, 24 bytes, in the order m11, m12, m21, m22, dx, dy. The callers
// check the record length first.
Xform xform_at(const ByteReader& r, std::size_t off) {
  return Xform{r.f32(off), r.f32(off + 4), r.f32(off + 8), r.f32(off + 12), r.f32(off + 16), r.f32(off + 20)};
}

// The last two values are a width and a height, not a right and bottom edge, and being signed they
// may be negative.
RectD rect_at(const ByteReader& r, std::size_t off) {
  return {double(r.i32(off)), double(r.i32(off + 4)), double(r.i32(off + 8)), double(r.i32(off + 12))};
}

// `count` points of 32-bit or 16-bit pairs from `off`; nothing when they leave the record.
std::optional<std::vector<PointD>> read_points(const ByteReader& r, std::uint64_t off, std::uint64_t count,
                                               bool small) {
  const std::uint64_t each = small ? 4 : 8;
  // Checking the range before the reserve ties the allocation to bytes that are really in the
  // record, not to the count it claims. Callers cap the count, so the product cannot overflow.
  if (!r.has(off, count * each)) return std::nullopt;
  std::vector<PointD> points;
  points.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(off + i * each);
    points.push_back(small ? PointD{double(r.i16(at)), double(r.i16(at + 2))} : point_at(r, at));
  }
  return points;
}

// Bytes 8 to 23 hold bounds that are not used; the count is at 24 and the points follow at 28.
void poly_record(PlaybackState& st, const ByteReader& r, std::uint32_t type) {
  if (r.size() < 28) return;
  const std::uint32_t count = r.u32(24);
  if (count > kMaxPolyPoints) return;
  const bool small = type >= kPolyBezier16;
  const auto points = read_points(r, 28, count, small);
  if (!points) return;
  // The five 16-bit types run in the same order as the 32-bit ones, 83 higher, so one switch
  // serves both: type 87 becomes 4, kPolyline. A new type added to play's poly case must keep that
  // distance.
  switch (small ? type - (kPolyBezier16 - kPolyBezier) : type) {
    case kPolyBezier: polybezier(st, *points); break;
    case kPolygon: poly_shape(st, *points, true); break;
    case kPolyline: poly_shape(st, *points, false); break;
    case kPolyBezierTo: polybezier_to(st, *points); break;
    default: polyline_to(st, *points); break;
  }
}

void poly_poly_record(PlaybackState& st, const ByteReader& r, bool small, bool closed) {
  if (r.size() < 28) return;
  const std::uint32_t subpaths = r.u32(24);
  // The counts array starts at 32 and must fit the record before it sizes a vector.
  if (subpaths > kMaxPolyPoints || !r.has(32, 4ull * subpaths)) return;
  std::vector<std::uint32_t> counts(subpaths);
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < subpaths; ++i) {
    counts[i] = r.u32(32 + 4 * std::size_t{i});
    total += counts[i];
    // Testing after each addition keeps the 64-bit total small whatever the single counts are, and
    // bounds the point read that follows.
    if (total > kMaxPolyPoints) return;
  }
  // The points of all subpaths lie in one run behind the counts: with 2 subpaths they start at 32
  // + 8 = 40.
  const auto points = read_points(r, 32 + 4ull * subpaths, total, small);
  if (!points) return;
  poly_poly(st, *points, counts, closed);
}

// The header and pixel ranges named by four offset and length fields at `at`.
struct BitmapRanges {
  Bytes header;
  Bytes bits;
};

std::optional<BitmapRanges> bitmap_ranges(const ByteReader& r, std::size_t at) {
  if (!r.has(at, 16)) return std::nullopt;
  const std::uint32_t header_off = r.u32(at), header_len = r.u32(at + 4);
  const std::uint32_t bits_off = r.u32(at + 8), bits_len = r.u32(at + 12);
  // Offsets are relative to the record, because the reader covers only that record, so a bitmap
  // cannot reach into a neighbouring one. An empty pixel range counts as no bitmap.
  if (bits_len == 0 || !r.has(header_off, header_len) || !r.has(bits_off, bits_len)) return std::nullopt;
  return BitmapRanges{r.slice(header_off, header_len), r.slice(bits_off, bits_len)};
}

void blt_record(PlaybackState& st, const ByteReader& r, std::uint32_t type) {
  if (r.size() < 44) return;
  const RectD dst = rect_at(r, 24);
  const std::uint32_t op = r.u32(40);
  // Pattern operations take their colour from the state and not from a bitmap, so they must be
  // handled before the source fields and bitmap ranges, which such a record need not fill in.
  if (is_pattern_op(op)) {
    pattern_fill(st, dst, op);
    return;
  }
  RectD src{double(r.i32(44)), double(r.i32(48)), 0, 0};
  // A plain BitBlt does not scale, so its source size is the destination size; a stretching record
  // carries its own at 100 and 104.
  if (type == kBitBlt) {
    src.w = dst.w;
    src.h = dst.h;
  } else if (r.size() > 103) {
    src.w = r.i32(100);
    src.h = r.i32(104);
  }
  const auto bmp = bitmap_ranges(r, 84);
  if (!bmp) return;
  draw_bitmap(st, bmp->header, bmp->bits, false, RasterOp{op}, src, dst);
}

void set_dibits_record(PlaybackState& st, const ByteReader& r) {
  if (r.size() < 72) return;
  const std::int32_t w = r.i32(40), h = r.i32(44);
  if (w <= 0 || h <= 0) return;
  // Both terms become doubles before the subtraction, so a start value above the source row goes
  // negative instead of wrapping: 10 and 25 give -15.
  const RectD src{double(r.i32(32)), double(r.i32(36)) - double(r.u32(68)), double(w), double(h)};
  // This record type has no scaling: source and destination share one width and height.
  const RectD dst{double(r.i32(24)), double(r.i32(28)), double(w), double(h)};
  const auto bmp = bitmap_ranges(r, 48);
  if (!bmp) return;
  draw_bitmap(st, bmp->header, bmp->bits, false, RasterOp{}, src, dst);
}

void stretch_dibits_record(PlaybackState& st, const ByteReader& r) {
  if (r.size() < 72) return;
  const RectD dst{double(r.i32(24)), double(r.i32(28)), double(r.i32(72)), double(r.i32(76))};
  const RectD src = rect_at(r, 32);
  const auto bmp = bitmap_ranges(r, 48);
  if (!bmp) return;
  draw_bitmap(st, bmp->header, bmp->bits, false, RasterOp{r.u32(68)}, src, dst);
}

void alpha_blend_record(PlaybackState& st, const ByteReader& r) {
  if (r.size() < 44) return;
  const RectD dst = rect_at(r, 24);
  // Byte 42 is the constant alpha for the whole bitmap; bit 0 of byte 43 says that the pixels
  // carry their own alpha, which is then also kept when the bitmap is decoded.
  const AlphaBlend blend{r.u8(42), (r.u8(43) & 1) != 0};
  const RectD src{double(r.i32(44)), double(r.i32(48)), double(r.i32(100)), double(r.i32(104))};
  const auto bmp = bitmap_ranges(r, 84);
  if (!bmp) return;
  draw_bitmap(st, bmp->header, bmp->bits, blend.per_pixel, blend, src, dst);
}

void ext_create_pen(PlaybackState& st, const ByteReader& r) {
  const std::uint32_t index = r.u32(8);
  if (index >= kMaxObjects) return;
  const std::uint32_t style = r.u32(28);
  Pen pen;
  // Only a pen with a type bit set, such as a geometric one, has a width in logical units. Others
  // get 0, which current_stroke turns into a hairline.
  pen.width = (style & 0x000F0000) != 0 ? double(r.u32(32)) : 0;
  // A pen whose brush style is 1 (null) paints nothing, so it is stored as style 5, the one for
  // which current_stroke returns no stroke.
  pen.style = r.u32(36) == 1 ? 5 : style & 0xF;
  pen.color = color_from_ref(r.u32(40));
  st.set_object_at(index, pen);
}

// Plays one record whose type and size were checked; short records are skipped.
void play(PlaybackState& st, std::uint32_t type, const ByteReader& r) {
  const std::size_t size = r.size();
  switch (type) {
    case kPolyBezier: case kPolygon: case kPolyline: case kPolyBezierTo: case kPolylineTo:
    case kPolyBezier16: case kPolygon16: case kPolyline16: case kPolyBezierTo16: case kPolylineTo16:
      poly_record(st, r, type);
      break;
    case kPolyPolyline: poly_poly_record(st, r, false, false); break;
    case kPolyPolygon: poly_poly_record(st, r, false, true); break;
    case kPolyPolyline16: poly_poly_record(st, r, true, false); break;
    case kPolyPolygon16: poly_poly_record(st, r, true, true); break;
    case kSetWindowExtEx:
      if (size < 16) break;
      st.mapping.window_ext = point_at(r, 8);
      // Records that the file set a window extent itself, apart from the value, which alone could
      // not tell that from a default.
      st.window_extent_set = true;
      break;
    case kSetWindowOrgEx:
      if (size >= 16) st.mapping.window_org = point_at(r, 8);
      break;
    case kSetViewportExtEx:
      if (size >= 16) st.mapping.viewport_ext = point_at(r, 8);
      break;
    case kSetViewportOrgEx:
      if (size >= 16) st.mapping.viewport_org = point_at(r, 8);
      break;
    case kSetMapMode:
      if (size >= 12) st.mapping.map_mode = r.u32(8);
      break;
    case kSetPolyFillMode:
      // Mode 2 is the winding rule; every other value falls back to even-odd.
      if (size >= 12) st.even_odd = r.u32(8) != 2;
      break;
    case kMoveToEx:
      if (size >= 16) st.move_to(r.i32(8), r.i32(12));
      break;
    case kSaveDc: st.save_state(); break;
    case kRestoreDc:
      if (size >= 12) st.restore_state(r.i32(8));
      break;
    case kSetWorldTransform:
      if (size >= 32) st.set_world_transform(xform_at(r, 8));
      break;
    case kModifyWorldTransform:
      if (size >= 36) st.modify_world_transform(xform_at(r, 8), r.u32(32));
      break;
    case kSelectObject:
      if (size >= 12) st.select_object(r.u32(8));
      break;
    case kCreatePen:
      // The index comes from the file, so it is checked against the table limit before an object
      // is stored there.
      if (size >= 28 && r.u32(8) < kMaxObjects) {
        st.set_object_at(r.u32(8), Pen{double(r.i32(16)), r.u32(12), color_from_ref(r.u32(24))});
      }
      break;
    case kCreateBrushIndirect:
      if (size >= 20 && r.u32(8) < kMaxObjects) {
        st.set_object_at(r.u32(8), Brush{r.u32(12), color_from_ref(r.u32(16))});
      }
      break;
    case kDeleteObject:
      if (size >= 12) st.delete_object(r.u32(8));
      break;
    case kEllipse:
      if (size >= 24) ellipse(st, r.i32(8), r.i32(12), r.i32(16), r.i32(20));
      break;
    case kRectangle:
      if (size >= 24) rectangle(st, r.i32(8), r.i32(12), r.i32(16), r.i32(20));
      break;
    case kRoundRect:
      if (size >= 32) round_rect(st, r.i32(8), r.i32(12), r.i32(16), r.i32(20), r.i32(24), r.i32(28));
      break;
    case kArc: case kChord: case kPie:
      if (size >= 40) {
        const ArcKind kind = type == kArc ? ArcKind::Arc : type == kChord ? ArcKind::Chord : ArcKind::Pie;
        arc_shape(st, kind, r.i32(8), r.i32(12), r.i32(16), r.i32(20), point_at(r, 24), point_at(r, 32));
      }
      break;
    case kLineTo:
      if (size >= 16) line_to(st, point_at(r, 8));
      break;
    case kBeginPath: st.begin_path(); break;
    case kEndPath: st.end_path(); break;
    case kCloseFigure: st.close_figure(); break;
    case kFillPath: st.fill_path(); break;
    case kStrokeAndFillPath: st.stroke_and_fill_path(); break;
    case kStrokePath: st.stroke_path(); break;
    case kBitBlt: case kStretchBlt: blt_record(st, r, type); break;
    case kSetDiBitsToDevice: set_dibits_record(st, r); break;
    case kStretchDiBits: stretch_dibits_record(st, r); break;
    case kExtCreatePen:
      if (size >= 44) ext_create_pen(st, r);
      break;
    case kAlphaBlend: alpha_blend_record(st, r); break;
    default: break;  // text, clipping, palettes, comments and the rest draw nothing here
  }
}

// The frame of the header, and the reference device's pixels per millimetre.
void read_frame(const ByteReader& r, PlaybackState& st, PlaybackResult& out) {
  const bool full = r.size() >= kMinRecordsStart;
  const double dev_px_w = r.i32(72), dev_px_h = r.i32(76);
  const double dev_mm_w = r.i32(80), dev_mm_h = r.i32(84);
  const bool device_known = full && dev_px_w > 0 && dev_px_h > 0 && dev_mm_w > 0 && dev_mm_h > 0;

  const double fl = r.i32(24), ft = r.i32(28), fr = r.i32(32), fb = r.i32(36);
  const double bl = r.i32(8), bt = r.i32(12), br = r.i32(16), bb = r.i32(20);
  if (device_known && fl < fr && ft < fb) {
    // Device pixels per hundredth of a millimetre. With 1920 pixels over 480 mm this is 0.04, so a
    // frame 2540 wide gives 101.6 device pixels and a natural width of 72 points.
    const PointD d{dev_px_w / dev_mm_w / 100, dev_px_h / dev_mm_h / 100};
    out.size_source = SizeSource::Natural;
    out.natural_size = {(fr - fl) * kHundredthMmToPoints, (fb - ft) * kHundredthMmToPoints};
    out.device_origin = {fl * d.x, ft * d.y};
    // Natural and device size describe the same frame in two units; resolve_frame divides one by
    // the other to get its scale.
    out.device_size = {(fr - fl) * d.x, (fb - ft) * d.y};
  } else if (br > bl && bb > bt) {
    out.size_source = SizeSource::Device;
    out.device_origin = {bl, bt};
    out.device_size = {br - bl, bb - bt};
  } else {
    out.size_source = SizeSource::Unknown;
  }

  if (device_known) {
    const PointD ratio{dev_px_w / dev_mm_w, dev_px_h / dev_mm_h};
    // The metric map modes multiply by this ratio, so the state keeps its previous value unless
    // both parts are finite and positive.
    if (std::isfinite(ratio.x) && std::isfinite(ratio.y) && ratio.x > 0 && ratio.y > 0) {
      st.mapping.pixels_per_mm = ratio;
    }
  }
}

}  // namespace

std::expected<PlaybackResult, MetafileError> read_emf(Bytes bytes) {
  const ByteReader r(bytes);
  PlaybackResult out;
  PlaybackState st;
  read_frame(r, st, out);

  // The header gives its own length at offset 4; the lower bound stops a small value from making
  // header fields play as records. The 64-bit position cannot wrap when sizes are added.
  std::uint64_t pos = std::max<std::uint64_t>(r.u32(4), kMinRecordsStart);
  std::size_t counted = 0;
  while (pos <= r.size() && r.size() - pos >= 8) {
    const auto at = static_cast<std::size_t>(pos);
    const std::uint32_t type = r.u32(at);
    const std::uint32_t size = r.u32(at + 4);
    // A size below 8 could stall the loop, and one past the end would leave the file. Such a
    // record ends playback but keeps the items drawn so far.
    if (size < 8 || size % 4 != 0 || size > r.size() - at || type == kEof) break;
    play(st, type, ByteReader(r.slice(at, size)));
    // Counts record types that play ignores too, so NoRecords means that not even one well-formed
    // record came before the end.
    ++counted;
    if (st.stop) break;
    pos += size;
  }
  if (counted == 0) return std::unexpected(MetafileError::NoRecords);
  out.items = st.take_items();
  out.cut_short = st.cut_short;
  return out;
}

}  // namespace metafile
