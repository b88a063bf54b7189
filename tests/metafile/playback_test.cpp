/*
 * Drives PlaybackState by hand, without any file bytes, to fix the rules that record playback
 * follows. Logical points pass through the world transform, then the window and viewport, to
 * device coordinates; the selected pen and brush decide whether a shape becomes an item, and an
 * open path bracket collects it instead. Saved states, the object table and the item list are
 * bounded. Running over the saved-state or item limit sets stop, while a full object table just
 * takes nothing more.
 */
#include "metafile/playback.h"

#include <gtest/gtest.h>

#include <cmath>

namespace metafile {
namespace {

MetaCmd mv(double x, double y) { return MetaCmd::move_to({x, y}); }
MetaCmd ln(double x, double y) { return MetaCmd::line_to({x, y}); }

// Modes 2 to 6 have a fixed unit, so their scale depends on pixels per millimetre and the extents
// are ignored; y is negative because it grows upwards. Modes 7 and 8 divide the viewport extent by
// the window extent.
TEST(PlaybackMapping, MapModes) {
  struct Case {
    const char* name;
    std::uint32_t mode;
    PointD window_ext, viewport_ext;
    PointD expect_scale;
  };
  const double px = 4.0;  // pixels per millimetre
  // Low english is 0.01 inch, 0.254 mm, times 4 = 1.016. Isotropic has 200 / 100 = 2 and 50 / 100
  // = 0.5, so both axes take 0.5 and each keeps its sign. In the zero extent row the scale itself
  // becomes 1; an extent of 1 would have given 3.
  const Case cases[] = {
      {"text", 1, {1, 1}, {1, 1}, {1, 1}},
      {"low metric", 2, {1, 1}, {1, 1}, {0.4, -0.4}},
      {"high metric", 3, {1, 1}, {1, 1}, {0.04, -0.04}},
      {"low english", 4, {1, 1}, {1, 1}, {1.016, -1.016}},
      {"high english", 5, {1, 1}, {1, 1}, {0.1016, -0.1016}},
      {"twips", 6, {1, 1}, {1, 1}, {0.017638888888888888 * 4, -0.017638888888888888 * 4}},
      {"isotropic keeps the smaller scale", 7, {100, 100}, {200, -50}, {0.5, -0.5}},
      {"anisotropic", 8, {100, 100}, {200, -50}, {2, -0.5}},
      {"anisotropic, zero window extent uses 1", 8, {0, 10}, {3, 20}, {1, 2}},
      {"unknown mode behaves as anisotropic", 42, {10, 10}, {30, 5}, {3, 0.5}},
  };
  for (const Case& c : cases) {
    PlaybackState st;
    st.mapping.map_mode = c.mode;
    st.mapping.pixels_per_mm = {px, px};
    st.mapping.window_ext = c.window_ext;
    st.mapping.viewport_ext = c.viewport_ext;
    const PointD s = st.map_scale();
    EXPECT_NEAR(s.x, c.expect_scale.x, 1e-12) << c.name;
    EXPECT_NEAR(s.y, c.expect_scale.y, 1e-12) << c.name;
  }
}

TEST(PlaybackMapping, DevicePointAppliesWorldWindowAndViewport) {
  PlaybackState st;
  st.mapping.map_mode = 8;
  st.mapping.window_org = {10, 20};
  st.mapping.window_ext = {100, 100};
  st.mapping.viewport_org = {5, 7};
  st.mapping.viewport_ext = {200, 50};
  st.set_world_transform({1, 0, 0, 1, 3, 4});  // translate by (3, 4)
  // The world shift makes (20, 40), the window origin leaves (10, 20), the scale gives (20, 10)
  // and the viewport origin (25, 17). Doing the steps in another order would give other numbers.
  const PointD d = st.device_point(17, 36);
  EXPECT_DOUBLE_EQ(d.x, 5 + (20 - 10) * 2.0);
  EXPECT_DOUBLE_EQ(d.y, 7 + (40 - 20) * 0.5);
}

// Mode 2 applies the new matrix before the old one, mode 3 after it. For x = 1 that is 1 * 2 + 10
// = 12 against (1 + 10) * 2 = 22.
TEST(PlaybackMapping, ModifyWorldTransformOrder) {
  const Xform scale{2, 0, 0, 2, 0, 0};
  const Xform shift{1, 0, 0, 1, 10, 0};
  PlaybackState left;
  left.set_world_transform(shift);
  left.modify_world_transform(scale, 2);  // scale first, then the old shift
  EXPECT_DOUBLE_EQ(left.device_point(1, 0).x, 12);
  PlaybackState right;
  right.set_world_transform(shift);
  right.modify_world_transform(scale, 3);  // the old shift first, then scale
  EXPECT_DOUBLE_EQ(right.device_point(1, 0).x, 22);
  // Mode 1 resets to the identity and ignores the matrix it is given. After it, an unknown mode
  // must not let the scale through.
  right.modify_world_transform(scale, 1);
  EXPECT_EQ(right.mapping.world, Xform{});
  right.modify_world_transform(scale, 9);
  EXPECT_EQ(right.mapping.world, Xform{});
}

TEST(PlaybackPen, StrokeWidthFollowsTransformAndMapping) {
  PlaybackState st;
  // The initialiser order is width, style, colour. The stroke's width is in device units: 2 times
  // the world scale of 3 makes 6.
  st.pen = {2, 0, {1, 2, 3, 255}};
  st.set_world_transform({3, 0, 0, 3, 0, 0});
  ASSERT_TRUE(st.current_stroke());
  EXPECT_DOUBLE_EQ(st.current_stroke()->width, 6);
  EXPECT_EQ(st.current_stroke()->color, (Rgba{1, 2, 3, 255}));

  st.set_world_transform({});
  st.mapping.map_mode = 2;  // 0.1 mm per unit at 10 pixels per mm: one pixel per unit
  st.mapping.pixels_per_mm = {10, 10};
  // Both the negative width and the flipped y axis of mode 2 must come out as a positive width.
  st.pen.width = -4;
  EXPECT_DOUBLE_EQ(st.current_stroke()->width, 4);

  st.pen.width = 0;
  EXPECT_DOUBLE_EQ(st.current_stroke()->width, 0);  // hairline
  st.pen.style = 0x10005;  // null pen in the low four bits
  // A null pen gives no stroke at all, unlike width 0, which still draws. The higher style bits
  // must be masked off before the comparison.
  EXPECT_FALSE(st.current_stroke());
}

// A saved state holds pen, brush, mapping and fill rule together. A negative number counts back
// from the latest save, a positive one is the position from the first, and restoring removes the
// chosen state along with those above it.
TEST(PlaybackState, SaveAndRestore) {
  PlaybackState st;
  st.pen.width = 1;
  st.save_state();
  st.pen.width = 2;
  st.mapping.map_mode = 8;
  st.even_odd = false;
  st.save_state();
  st.pen.width = 3;
  st.brush.style = 1;

  // With two states saved, 5 and -3 point outside the stack and 0 names none, so neither the
  // current state nor the stack may change.
  st.restore_state(5);  // beyond the stack: ignored
  st.restore_state(0);
  st.restore_state(-3);
  EXPECT_EQ(st.pen.width, 3);
  EXPECT_EQ(st.saved_count(), 2u);

  // Comes back to the second save: width 2, mode 8, winding fill. The brush had not been changed
  // by then, so its style returns to 0.
  st.restore_state(-1);
  EXPECT_EQ(st.pen.width, 2);
  EXPECT_EQ(st.mapping.map_mode, 8u);
  EXPECT_FALSE(st.even_odd);
  EXPECT_EQ(st.brush.style, 0u);
  EXPECT_EQ(st.saved_count(), 1u);

  st.save_state();
  st.save_state();
  // Three states are on the stack here. Choosing the first empties it, and a later restore would
  // have nothing to go back to.
  st.restore_state(1);  // absolute: the first saved state, dropping all later ones
  EXPECT_EQ(st.pen.width, 1);
  EXPECT_EQ(st.mapping.map_mode, 1u);
  EXPECT_EQ(st.saved_count(), 0u);
}

TEST(PlaybackState, SavedStatesAreBounded) {
  PlaybackState st;
  for (std::size_t i = 0; i < kMaxSavedStates; ++i) st.save_state();
  EXPECT_FALSE(st.stop);
  // The limit itself is allowed; one save more is refused and stops playback, so a file cannot
  // make the stack grow without end.
  st.save_state();
  EXPECT_TRUE(st.stop);
  EXPECT_EQ(st.saved_count(), kMaxSavedStates);
}

// Each number either sets the brush, sets the pen or leaves both alone. Brush style 1 and pen
// style 5 are the null ones, which other tests select to switch off filling or stroking.
TEST(PlaybackObjects, StockObjects) {
  struct Case {
    std::uint32_t number;
    std::optional<Brush> brush;
    std::optional<Pen> pen;
  };
  const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255};
  const Case cases[] = {
      {0, Brush{0, white}, {}},
      {1, Brush{0, {192, 192, 192, 255}}, {}},
      {2, Brush{0, {128, 128, 128, 255}}, {}},
      {3, Brush{0, {64, 64, 64, 255}}, {}},
      {4, Brush{0, black}, {}},
      {5, Brush{1, black}, {}},
      {18, Brush{0, white}, {}},
      {6, {}, Pen{0, 0, white}},
      {7, {}, Pen{0, 0, black}},
      {19, {}, Pen{0, 0, black}},
      {8, {}, Pen{0, 5, black}},
      {10, {}, {}},  // a stock font changes nothing
  };
  for (const Case& c : cases) {
    PlaybackState st;
    // Starting values that no stock object has, so an untouched pen or brush can be told from one
    // that was reset.
    const Pen pen0{7, 2, {9, 9, 9, 255}};
    const Brush brush0{2, {9, 9, 9, 255}};
    st.pen = pen0;
    st.brush = brush0;
    st.select_object(kStockObjectFlag | c.number);
    EXPECT_EQ(st.brush, c.brush.value_or(brush0)) << c.number;
    EXPECT_EQ(st.pen, c.pen.value_or(pen0)) << c.number;
  }
}

// Objects get into the table in two ways: at a number the caller names, or in the lowest free
// slot. Both stop at the same limit.
TEST(PlaybackObjects, TableSlots) {
  PlaybackState st;
  st.set_object_at(4095, Pen{1, 0, {1, 1, 1, 255}});
  // Slot 4095 is the last one, and using it makes the table 4096 long. Number 4096 is ignored, so
  // selecting it later leaves the earlier pen in place.
  st.set_object_at(4096, Pen{1, 0, {2, 2, 2, 255}});
  EXPECT_EQ(st.object_count(), 4096u);
  st.select_object(4095);
  EXPECT_EQ(st.pen.color, (Rgba{1, 1, 1, 255}));
  st.select_object(4096);  // never created
  EXPECT_EQ(st.pen.color, (Rgba{1, 1, 1, 255}));

  // Created objects take the lowest free slot; a full table creates nothing.
  PlaybackState w;
  // A placeholder takes a slot like a pen or brush does. Without it, later objects would land in
  // lower slots than the file's select records expect.
  w.add_object(GdiPlaceholder{});
  w.add_object(Pen{});
  w.add_object(Brush{});
  w.delete_object(0);
  w.add_object(Brush{0, {5, 5, 5, 255}});
  // Deleting slot 0 frees it for the next object, although slots 1 and 2 are still in use.
  EXPECT_TRUE(std::holds_alternative<Brush>(*w.object(0)));
  w.delete_object(1);
  w.delete_object(99);  // outside: ignored
  w.add_object(GdiPlaceholder{});
  EXPECT_TRUE(std::holds_alternative<GdiPlaceholder>(*w.object(1)));
  // The count is the length of the table, which deleting and refilling slots does not change.
  EXPECT_EQ(w.object_count(), 3u);
  for (std::uint32_t i = 3; i < kMaxObjects; ++i) w.add_object(GdiPlaceholder{});
  w.add_object(Pen{});
  EXPECT_EQ(w.object_count(), kMaxObjects);
}

// Deleting the object leaves the current pen as it was, and selecting the empty slot does not
// reset it, so the path is still drawn in the deleted pen's red.
TEST(PlaybackObjects, SelectedObjectsAreCopies) {
  PlaybackState st;
  st.set_object_at(0, Pen{1, 0, {200, 0, 0, 255}});
  st.select_object(0);
  st.delete_object(0);
  st.select_object(0);  // now empty: ignored
  st.emit_commands({mv(0, 0), ln(5, 5)}, false, true);
  ASSERT_EQ(st.items().size(), 1u);
  EXPECT_EQ(std::get<RawPath>(st.items()[0]).stroke->color, (Rgba{200, 0, 0, 255}));
}

// The two flags of emit_commands ask for fill and stroke, but the brush and pen have the last
// word. A hatched brush does not fill, and with a null pen as well there is nothing to draw, so no
// item is added.
TEST(PlaybackDrawing, FillNeedsASolidBrush) {
  PlaybackState st;
  st.brush = {2, {1, 2, 3, 255}};  // hatched
  st.select_object(kStockObjectFlag | 8);  // null pen
  st.emit_commands({mv(0, 0), ln(1, 0), ln(1, 1)}, true, true);
  EXPECT_TRUE(st.items().empty());

  st.select_object(kStockObjectFlag | 7);
  st.emit_commands({mv(0, 0), ln(1, 0), ln(1, 1)}, true, true);
  ASSERT_EQ(st.items().size(), 1u);
  const RawPath& p = std::get<RawPath>(st.items()[0]);
  // The fill was asked for and refused, yet the item is kept for its stroke.
  EXPECT_FALSE(p.fill);
  EXPECT_TRUE(p.stroke);
  EXPECT_TRUE(p.even_odd);

  st.brush.style = 0;
  st.even_odd = false;
  st.emit_commands({mv(0, 0)}, true, true);  // a single command draws nothing
  st.emit_commands({mv(0, 0), ln(1, 0), ln(1, 1)}, true, false);
  ASSERT_EQ(st.items().size(), 2u);
  const RawPath& q = std::get<RawPath>(st.items()[1]);
  EXPECT_TRUE(q.fill);
  EXPECT_EQ(q.fill_color, (Rgba{1, 2, 3, 255}));
  // Here the black pen could stroke, but the caller did not ask for it.
  EXPECT_FALSE(q.stroke);
  EXPECT_FALSE(q.even_odd);
}

// While the bracket is open, shapes go into the path in device coordinates whatever pen and brush
// are selected; those matter only when the path is stroked or filled.
TEST(PlaybackDrawing, PathBracketCollectsAndTakes) {
  PlaybackState st;
  st.select_object(kStockObjectFlag | 8);  // null pen
  st.select_object(kStockObjectFlag | 5);  // null brush
  st.mapping.map_mode = 8;
  st.mapping.viewport_ext = {2, 2};
  st.begin_path();
  st.move_to(1, 1);
  st.emit_commands({mv(0, 0), ln(3, 0), ln(3, 3)}, true, true);
  st.close_figure();
  st.end_path();
  EXPECT_TRUE(st.items().empty());
  // The move, the three emitted commands and the close make five. The viewport extent doubles the
  // coordinates, so (3, 3) is stored as (6, 6).
  ASSERT_EQ(st.path().size(), 5u);
  EXPECT_EQ(st.path()[0], MetaCmd::move_to({2, 2}));  // device coordinates
  EXPECT_EQ(st.path()[3], MetaCmd::line_to({6, 6}));
  // The current point stays in logical units, and neither the emitted shape nor the close moves
  // it.
  EXPECT_EQ(st.current, (PointD{1, 1}));

  st.stroke_path();  // null pen: nothing, but the path is taken all the same
  EXPECT_TRUE(st.items().empty());
  // The path is gone even though nothing was drawn, so selecting a visible pen afterwards cannot
  // bring it back; a new bracket is needed.
  EXPECT_TRUE(st.path().empty());

  st.begin_path();
  st.emit_commands({mv(0, 0), ln(3, 0)}, false, true);
  st.end_path();
  st.select_object(kStockObjectFlag | 7);
  st.stroke_path();
  ASSERT_EQ(st.items().size(), 1u);
  st.stroke_path();  // the first took the path
  EXPECT_EQ(st.items().size(), 1u);

  st.begin_path();
  st.move_to(4, 4);
  st.end_path();
  // The black brush would fill, so the missing item is due to the path having a single command.
  st.select_object(kStockObjectFlag | 4);
  st.fill_path();  // one move-to draws nothing
  EXPECT_EQ(st.items().size(), 1u);
}

// An item refused at the limit is not stored and sets stop. Reaching the limit exactly is still
// allowed.
TEST(PlaybackDrawing, ItemCountIsBounded) {
  PlaybackState st;
  const std::vector<MetaCmd> two{mv(0, 0), ln(1, 1)};
  for (std::size_t i = 0; i < kMaxItems; ++i) ASSERT_TRUE(st.add_item(RawPath{std::nullopt, two, true, {}, false}));
  EXPECT_FALSE(st.stop);
  // Path memory is charged per command, here two for each item.
  EXPECT_EQ(st.total_bytes(), kMaxItems * 2 * kPathCommandCost);
  EXPECT_FALSE(st.add_item(RawPath{std::nullopt, two, true, {}, false}));
  EXPECT_TRUE(st.stop);
  EXPECT_EQ(st.items().size(), kMaxItems);
}

TEST(PlaybackDrawing, ColourReferenceIgnoresTopByte) {
  // Red is the lowest byte, then green, then blue. The top byte does not turn into alpha; the
  // colour is always opaque.
  EXPECT_EQ(color_from_ref(0xFF332211), (Rgba{0x11, 0x22, 0x33, 255}));
}

}  // namespace
}  // namespace metafile
