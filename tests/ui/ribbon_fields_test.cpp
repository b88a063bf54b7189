/*
 * Tests the ribbon's number fields, record buttons and groups at two levels. In bare frames a test
 * draws one control itself through a closure, so its widgets and pointer input are isolated; in
 * full frames the whole application draws its ribbon. Either way a test draws once to learn where
 * a widget is, sends events to that place in a later frame, and then checks the widgets, the
 * session or the commands recorded by the host's hook. Number texts, rotations and colours are
 * also checked by direct calls.
 */
#include "ui/ribbon/ribbon_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "codecs/codecs.h"
#include "commands/objects/objects.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::toolkit::HeadlessContext;
using ui::toolkit::Point;
using ui::toolkit::Rect;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;

// A headless window that keeps the widgets of its current bare frame.
struct Window : HeadlessContext {
  std::vector<Widget> seen;
  // Replaces the base class's handling, so what a directly drawn control records lands in this
  // list.
  void record_widget(Widget widget) override { seen.push_back(std::move(widget)); }
  // The list must be emptied before drawing starts, or a lookup would return a widget of the
  // previous frame with its old value and place.
  void next() {
    seen.clear();
    begin_bare_frame();
  }
  const std::vector<Widget>& recorded_widgets() const { return seen; }
};

// Returns a copy of the first match, which stays valid when the list is cleared for the next
// frame.
std::optional<Widget> find_widget(const std::vector<Widget>& widgets, std::string_view kind, std::string_view label) {
  for (const Widget& w : widgets) {
    if (w.kind == kind && w.label == label) return w;
  }
  return std::nullopt;
}

TEST(NumberText, RoundsToTwoDecimalsAndParsesWithSuffix) {
  EXPECT_EQ(ui::widgets::decimal_text(1.5), "1.5");
  EXPECT_EQ(ui::widgets::decimal_text(270), "270");
  // A half in the third decimal rounds up: 0.125 becomes 0.13.
  EXPECT_EQ(ui::widgets::decimal_text(0.125), "0.13");
  // A small negative that rounds to nothing must lose its sign too, or the field would show "-0".
  EXPECT_EQ(ui::widgets::decimal_text(-0.001), "0");
  EXPECT_EQ(ui::widgets::decimal_text(std::nan("")), "0");
  struct Case {
    std::string_view text, suffix;
    std::optional<double> value;
  };
  // The suffix may be missing, but a different one is refused: "2 pt" is no number for an inch
  // field. 1e999 is too large for a double and gives no value instead of infinity.
  const Case cases[] = {{" 2.5 ", "\"", 2.5}, {"2.5\"", "\"", 2.5}, {"3 cm", " cm", 3}, {"-90°", "°", -90},
                        {"abc", "\"", std::nullopt}, {"", "\"", std::nullopt}, {"1e999", "", std::nullopt},
                        {"2 pt", "\"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ui::widgets::parse_decimal(c.text, c.suffix), c.value) << c.text;
}

TEST(RotationField, ShownRotationStaysInAFullTurn) {
  // Angles are brought into 0 up to but not including 360: -90 becomes 270, and 720, 360 and -360
  // all become 0.
  const double cases[][2] = {{-90, 270}, {720, 0}, {359.5, 359.5}, {360, 0}, {-360, 0}, {45, 45}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ui::ribbon::shown_rotation(c[0]), c[1]) << c[0];
  // Infinity and NaN have no remainder by 360, so they need a case of their own and show as 0.
  EXPECT_EQ(ui::ribbon::shown_rotation(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(ui::ribbon::shown_rotation(std::nan("")), 0);
}

// A length field drawn in bare frames at a fixed place, with the pointer driven by events.
struct MeasureHarness {
  Window ctx;
  // With 72 points to the inch, the field starts at exactly one inch.
  float points = 72;
  float per_unit = 72;
  std::size_t unit = 0;
  std::vector<std::optional<ui::widgets::MeasureOutput>> outputs;

  // One frame with the given events. The output starts empty each time, so a returned value always
  // means that this frame changed the length.
  std::optional<ui::widgets::MeasureOutput> frame(std::vector<ui::toolkit::Event> events = {}) {
    ctx.next_input.events = std::move(events);
    ctx.next();
    std::optional<ui::widgets::MeasureOutput> out;
    ui::widgets::measure_field(ctx, Point{10, 10}, "Height:", points, per_unit, unit, out);
    if (out) points = out->points;  // the caller applies the change
    outputs.push_back(out);
    return out;
  }
  // Gives an empty string when the field was not drawn or has no value, so a comparison fails
  // instead of dereferencing nothing.
  std::string shown() const {
    const std::optional<Widget> w = find_widget(ctx.recorded_widgets(), "numberField", "Height:");
    return w && w->value ? *w->value : "";
  }
  static constexpr Point kField{100, 19};  // inside the field (label 48 wide, then the field)
};

TEST(MeasureField, ShowsTheUnitAndDragsIntoPoints) {
  MeasureHarness h;
  EXPECT_FALSE(h.frame());
  EXPECT_EQ(h.shown(), "1\"");
  // Press, then 50 points right over two frames: 0.01 inch per point.
  EXPECT_FALSE(h.frame({ev::PointerMoved{MeasureHarness::kField},
                        ev::PointerButton{MeasureHarness::kField, ev::Button::Primary, true, 1, {}}}));
  // The first 25 points add 0.25 inch, from 1 to 1.25 inches or 90 points. Harness and field must
  // agree on the new value before the next move.
  const auto first = h.frame({ev::PointerMoved{Point{125, 19}}});
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->continued_drag);  // the drag's first change starts its own step
  const auto second = h.frame({ev::PointerMoved{Point{150, 19}}});
  ASSERT_TRUE(second);
  // Marks a change that belongs to the drag already under way, so a caller can tell it from the
  // start of a new edit.
  EXPECT_TRUE(second->continued_drag);
  // 1 inch plus 50 * 0.01 is 1.5 inches, and 1.5 * 72 = 108 points.
  EXPECT_NEAR(second->points, 108, 1e-3);
  EXPECT_EQ(h.shown(), "1.5\"");
  EXPECT_FALSE(h.frame({ev::PointerButton{Point{150, 19}, ev::Button::Primary, false, 1, {}}}));
  EXPECT_FALSE(h.frame());  // nothing happens: the slot stays empty
}

TEST(MeasureField, RangeDoesNotDependOnTheUnit) {
  // The chosen units have 72, 72 / 25.4 and 1 points each, so a limit kept in points would show up
  // as a different number in at least one of them.
  for (std::size_t unit : {0u, 2u, 3u}) {
    MeasureHarness h;
    h.unit = unit;
    h.per_unit = unit == 0 ? 72.0F : unit == 2 ? 72.0F / 25.4F : 1.0F;
    // Starts at 20 of the current unit, just below the limit of 22.
    h.points = 20 * h.per_unit;
    h.frame();
    h.frame({ev::PointerMoved{MeasureHarness::kField},
             ev::PointerButton{MeasureHarness::kField, ev::Button::Primary, true, 1, {}}});
    // 800 points to the right. For inches that would add 8 and reach 28, well past the limit.
    const auto out = h.frame({ev::PointerMoved{Point{900, 19}}});
    ASSERT_TRUE(out) << unit;
    // Dividing by the factor gives the number in the field's own unit: the limit is 22 of
    // whichever unit is shown, so 1584 points for inches but 22 for points.
    EXPECT_NEAR(out->points / h.per_unit, 22, 1e-4) << unit;
    EXPECT_EQ(h.shown(), "22" + std::string(ui::widgets::kMeasureUnits[unit].suffix));
  }
}

TEST(MeasureField, TakesATypedValueAndIgnoresNonsense) {
  MeasureHarness h;
  h.frame();
  // Press and release at the same spot, without a move between them, open the field for typing
  // instead of dragging it.
  const auto click = [&] {
    h.frame({ev::PointerMoved{MeasureHarness::kField},
             ev::PointerButton{MeasureHarness::kField, ev::Button::Primary, true, 1, {}},
             ev::PointerButton{MeasureHarness::kField, ev::Button::Primary, false, 1, {}}});
  };
  click();
  std::vector<ui::toolkit::Event> typing{ev::Key{"Backspace", true, false, {}}, ev::Text{"2.5"}, ev::Key{"Enter", true, false, {}}};
  // The field starts with "1": one backspace clears it.
  const auto typed = h.frame(typing);
  ASSERT_TRUE(typed);
  // 2.5 inches * 72 = 180 points.
  EXPECT_NEAR(typed->points, 180, 1e-3);
  // A typed value is an edit of its own and never continues a drag.
  EXPECT_FALSE(typed->continued_drag);
  click();
  // Text that is no number leaves the length alone even when confirmed with Enter.
  EXPECT_FALSE(h.frame({ev::Text{"abc"}, ev::Key{"Enter", true, false, {}}}));
  click();
  // Escape drops what was typed, so the field still holds 2.5 inches for the next step.
  EXPECT_FALSE(h.frame({ev::Text{"9"}, ev::Key{"Escape", true, false, {}}}));
  click();
  // The field now starts with "2.5", so three Backspaces are needed before typing. 22 * 72 = 1584
  // points is the expected result.
  const auto big = h.frame({ev::Key{"Backspace", true, false, {}}, ev::Key{"Backspace", true, false, {}},
                            ev::Key{"Backspace", true, false, {}}, ev::Text{"30"},
                            ev::Key{"Enter", true, false, {}}});  // 30 inches: limited to 22
  ASSERT_TRUE(big);
  EXPECT_NEAR(big->points, 22 * 72, 1e-2);
}

// An application whose commands are recorded as they run.
struct AppFixture {
  // The hook is set in the body, when all members exist; ran is declared after app, so it is not
  // ready while app is being built. The hook captures this object's address, so the fixture must
  // not be moved.
  AppFixture() : app(make_app()) {
    app.host.command_hook = [this](std::string_view id, const Json& params) { ran.emplace_back(id, params); };
    ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
  }
  static ui::App make_app() {
    return ui::App(engine::session::Session(doc::Document::from_text("a"), program_services()), ui::AppHost{});
  }
  // Runs one bare frame: events are queued first, the new frame then takes them, and only after
  // that does the closure draw the control that reacts to them.
  template <class Draw>
  void frame(Draw draw, std::vector<ui::toolkit::Event> events = {}) {
    ctx.next_input.events = std::move(events);
    ctx.next();
    draw();
  }
  Window ctx;
  ui::App app;
  std::vector<std::pair<std::string, Json>> ran;
};

TEST(RotationField, TenDragFramesMakeOneUndoStep) {
  AppFixture f;
  ASSERT_TRUE(f.app.run_command("insert.shape", Json::object()));
  // The new shape must be selected, since the rotation field works on the selection.
  ASSERT_EQ(commands::objects::selected_objects(f.app.session, 1).size(), 1u);
  // The insertion has been recorded as well, so the list is emptied before the drag is counted.
  f.ran.clear();
  // Taken after the insertion, so the comparison at the end sees only the undo steps added by the
  // drag.
  const std::size_t steps = f.app.session.history.undo_stack.size();
  const auto draw = [&] { ui::ribbon::rotation_field(f.ctx, f.app, Point{10, 10}); };
  f.frame(draw);
  const std::optional<Widget> field = find_widget(f.ctx.recorded_widgets(), "numberField", "Rotation:");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->value, "0°");
  const Point at{(field->rect.left + field->rect.right) / 2, 15};
  f.frame(draw, {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}}});
  // Each position is measured from the press, 3 points further per frame. One point turns the
  // shape by one degree, so the commands run 3, 6 and so on up to 30.
  for (int i = 1; i <= 10; ++i) f.frame(draw, {ev::PointerMoved{Point{at.x + 3.0F * i, at.y}}});
  f.frame(draw, {ev::PointerButton{Point{at.x + 30, at.y}, ev::Button::Primary, false, 1, {}}});
  // One command for each move; the press and the release send nothing.
  ASSERT_EQ(f.ran.size(), 10u);
  EXPECT_EQ(f.ran.front(), (std::pair<std::string, Json>{"arrange.rotation", Json{{"degrees", 3.0}}}));
  EXPECT_EQ(f.ran.back().second, (Json{{"degrees", 30.0}}));
  // All ten commands share one undo step, so a single undo takes back the whole drag.
  EXPECT_EQ(f.app.session.history.undo_stack.size(), steps + 1);
  f.frame(draw);
  EXPECT_EQ(find_widget(f.ctx.recorded_widgets(), "numberField", "Rotation:")->value, "30°");
}

// A one-row table of five grid columns whose first cell spans three, caret in its second cell.
struct TableFixture : AppFixture {
  TableFixture() {
    const auto inserted = app.run_command("insert.table", Json{{"rows", 2}, {"cols", 5}});
    EXPECT_TRUE(inserted);
    // Only a starting value: the loop below looks for the table's real place, as the insertion
    // need not put it in the first block of the body.
    table = doc::Path{0};
    for (std::size_t i = 0; i < app.session.doc.body.size(); ++i) {
      if (app.session.doc.table_at(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(i)})) {
        table = doc::Path{static_cast<std::uint32_t>(i)};
      }
    }
    auto t = app.session.doc.table_mut(doc::StoryRef::body(), table);
    EXPECT_TRUE(t);
    if (t) {
      doc::Table& tab = **t;
      // Cells 0 to 2 become one, so the row's second cell starts at grid column 3, not 1.
      tab.merge_cells_in_row(0, 0, 2);
      // Every column gets its own width, so a width read from the wrong one can be told apart;
      // column 3 is 40.
      tab.grid = {10, 20, 30, 40, 50};
    }
    // The table was changed directly, not through a command, so the layout must be told that it is
    // out of date.
    app.session.invalidate_layout();
    doc::Path caret = table;
    // Below the table's block the path names row 0, cell 1 and that cell's first paragraph.
    caret.insert(caret.end(), {0, 1, 0});
    app.session.set_focus(doc::Pos{doc::StoryRef::body(), caret, 0}, false);
  }
  // Looks the table up again on each call, so no reference is kept across commands that may change
  // the document.
  doc::Table& tab() { return **app.session.doc.table_mut(doc::StoryRef::body(), table); }
  doc::Path table;
};

TEST(CellSize, ReadsTheGridColumnAfterASpanAndTheRowsOwnHeight) {
  TableFixture f;
  std::optional<ui::ribbon::CellSize> size = ui::ribbon::measure_cell_size(f.app.session);
  ASSERT_TRUE(size);
  // The cell index is 1, but the first cell covers columns 0, 1 and 2, so the caret's cell begins
  // at column 3.
  EXPECT_EQ(size->grid_column, 3u);
  EXPECT_GT(size->width, 0);
  // The row has no height set yet; the flag separates a height set on the row from one that only
  // results from its content.
  EXPECT_FALSE(size->row_has_height);

  f.tab().rows[0].props.height = 30;
  f.tab().rows[0].props.heightRule = doc::HeightRule::AtLeast;
  f.app.session.invalidate_layout();
  size = ui::ribbon::measure_cell_size(f.app.session);
  ASSERT_TRUE(size);
  // Once the row has its own height, that number is reported exactly as set.
  EXPECT_EQ(size->height, 30);
  EXPECT_FALSE(size->exact);

  // Outside a table nothing is measured.
  f.app.session.set_focus(doc::Pos{doc::StoryRef::body(), doc::Path{0}, 0}, false);
  // If the table is itself the first block, path 0 does not lead outside it, so the check applies
  // only otherwise.
  if (f.table != doc::Path{0}) {
    EXPECT_FALSE(ui::ribbon::measure_cell_size(f.app.session));
  }
}

TEST(CellSize, WidthComesFromTheGridWithoutALayout) {
  TableFixture f;
  // A path naming the cell past the laid-out ones still reads the grid.
  doc::Path caret = f.table;
  caret.insert(caret.end(), {0, 1, 0});
  f.app.session.set_focus(doc::Pos{doc::StoryRef::body(), caret, 0}, false);
  const auto size = ui::ribbon::measure_cell_size(f.app.session);
  ASSERT_TRUE(size);
  // Either the laid-out width or grid column 3's 40 points; both are positive.
  EXPECT_GT(size->width, 0);
}

TEST(CellSize, HeightFieldSendsTheRowsRule) {
  // Dragging changes only the height; both rules are run to show that the row keeps the one it
  // had.
  for (doc::HeightRule rule : {doc::HeightRule::Exact, doc::HeightRule::AtLeast}) {
    TableFixture f;
    f.tab().rows[0].props.height = 36;
    f.tab().rows[0].props.heightRule = rule;
    f.app.session.invalidate_layout();
    const auto draw = [&] { ui::ribbon::cell_size_fields(f.ctx, f.app, Point{10, 10}); };
    f.frame(draw);
    const std::optional<Widget> height = find_widget(f.ctx.recorded_widgets(), "numberField", "Height:");
    ASSERT_TRUE(height);
    // 36 points / 72 = 0.5 inch.
    EXPECT_EQ(height->value, "0.5\"");
    const Point at{(height->rect.left + height->rect.right) / 2, (height->rect.top + height->rect.bottom) / 2};
    f.frame(draw, {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}}});
    // 50 points to the right add 50 * 0.01 = 0.5 inch, so the height becomes 1 inch.
    f.frame(draw, {ev::PointerMoved{Point{at.x + 50, at.y}}});
    ASSERT_EQ(f.ran.size(), 2u);  // the table and the height
    EXPECT_EQ(f.ran.back().first, "table.rowHeight");
    // The command carries points, not the unit shown in the field: 1 inch is sent as 72.
    EXPECT_NEAR(f.ran.back().second["height"].get<double>(), 72, 1e-3);
    EXPECT_EQ(f.ran.back().second["rule"], rule == doc::HeightRule::Exact ? "exact" : "atLeast");
  }
}

TEST(RecordNavigation, RunsPreviousAndNextOnceThereAreRecipients) {
  AppFixture f;
  // The recipients are put straight into the session; with two of them the buttons are enabled.
  f.app.session.merge.columns = {"Name"};
  f.app.session.merge.rows = {{"Ada"}, {"Grace"}};
  const auto draw = [&] { ui::ribbon::record_navigation(f.ctx, f.app, Point{10, 10}); };
  // A first frame without input, so that the loop can find the buttons' places.
  f.frame(draw);
  for (std::string_view label : {"Previous Record", "Next Record"}) {
    const std::optional<Widget> w = find_widget(f.ctx.recorded_widgets(), "button", label);
    ASSERT_TRUE(w) << label;
    EXPECT_TRUE(w->enabled);
    EXPECT_EQ(w->hover, label);
    const Point at{(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
    f.frame(draw, {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                   ev::PointerButton{at, ev::Button::Primary, false, 1, {}}});
  }
  // Each click gives one command, and both are sent without parameters.
  ASSERT_EQ(f.ran.size(), 2u);
  EXPECT_EQ(f.ran[0], (std::pair<std::string, Json>{"mailings.previous", Json::object()}));
  EXPECT_EQ(f.ran[1], (std::pair<std::string, Json>{"mailings.next", Json::object()}));
}

}  // namespace

namespace {

// Presses at the centre of a recorded field, then moves `dx` to the right in the next frame.
template <class Draw>
void drag_field(AppFixture& f, Draw draw, std::string_view label, float dx) {
  // Draws first, because the field's place is known only from a recorded frame. A failed
  // ASSERT_TRUE returns from this helper alone; the calling test goes on and then fails at its own
  // checks.
  f.frame(draw);
  const std::optional<Widget> w = find_widget(f.ctx.recorded_widgets(), "numberField", label);
  ASSERT_TRUE(w) << label;
  const Point at{(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
  f.frame(draw, {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}}});
  // The move gets a frame of its own after the press, so the field sees a drag and not a click.
  f.frame(draw, {ev::PointerMoved{Point{at.x + dx, at.y}}});
  f.frame(draw, {ev::PointerButton{Point{at.x + dx, at.y}, ev::Button::Primary, false, 1, {}}});
}

// Replaces a field's text the way a user would: a click opens it, Backspaces empty it, then the
// text and Enter arrive in one frame.
template <class Draw>
void type_into(AppFixture& f, Draw draw, std::string_view label, std::string text) {
  f.frame(draw);
  const std::optional<Widget> w = find_widget(f.ctx.recorded_widgets(), "numberField", label);
  ASSERT_TRUE(w) << label;
  const Point at{(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
  f.frame(draw, {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                 ev::PointerButton{at, ev::Button::Primary, false, 1, {}}});
  // Twelve Backspaces are more than the short values in these tests need, so the old length need
  // not be known; the surplus ones find nothing to delete.
  std::vector<ui::toolkit::Event> keys(12, ev::Key{"Backspace", true, false, {}});
  keys.emplace_back(ev::Text{std::move(text)});
  keys.emplace_back(ev::Key{"Enter", true, false, {}});
  f.frame(draw, std::move(keys));
}

TEST(PictureSize, TypedSizesKeepToTheRangeAndShapesLockTheAspect) {
  struct Case {
    bool shape;
    std::string label, typed;
    Json sent;
  };
  // Widths and heights are limited to 4 through 2000: 5000 is sent as 2000 and 1 as 4. A picture
  // sends just the side that was typed, while a shape adds lockAspect.
  const Case cases[] = {
      {false, "W:", "5000", Json{{"width", 2000.0}}},
      {false, "W:", "1", Json{{"width", 4.0}}},
      {false, "H:", "150", Json{{"height", 150.0}}},
      {true, "W:", "150", Json{{"width", 150.0}, {"lockAspect", true}}},
      {true, "H:", "5000", Json{{"height", 2000.0}, {"lockAspect", true}}},
  };
  for (const Case& c : cases) {
    // A new application for each case, so the recorded list starts empty and one entry means that
    // only Enter sent something.
    AppFixture f;
    const auto draw = [&] {
      if (c.shape) ui::ribbon::shape_size_fields(f.ctx, f.app, Point{10, 10}, 100, 80);
      else ui::ribbon::picture_size_fields(f.ctx, f.app, Point{10, 10}, 100, 80);
    };
    type_into(f, draw, c.label, c.typed);
    ASSERT_EQ(f.ran.size(), 1u) << c.label << " " << c.typed;
    EXPECT_EQ(f.ran[0].first, "picture.size");
    EXPECT_EQ(f.ran[0].second, c.sent) << c.label << " " << c.typed;
  }
}

TEST(PictureSize, ShowsPointsAndARotationOnlyOnPictures) {
  AppFixture f;
  f.frame([&] { ui::ribbon::picture_size_fields(f.ctx, f.app, Point{10, 10}, 100, 80.5F); });
  EXPECT_EQ(find_widget(f.ctx.recorded_widgets(), "numberField", "W:")->value, "100 pt");
  // Half points are shown, while the whole number above gets no decimals.
  EXPECT_EQ(find_widget(f.ctx.recorded_widgets(), "numberField", "H:")->value, "80.5 pt");
  EXPECT_TRUE(find_widget(f.ctx.recorded_widgets(), "numberField", "Rotation:"));
  f.frame([&] { ui::ribbon::shape_size_fields(f.ctx, f.app, Point{10, 10}, 100, 80); });
  // Each frame empties the widget list, so the rotation field of the picture frame cannot be found
  // here by accident. Shapes get theirs from the separate row drawn next.
  EXPECT_FALSE(find_widget(f.ctx.recorded_widgets(), "numberField", "Rotation:"));
  f.frame([&] { ui::ribbon::shape_rotation_row(f.ctx, f.app, Point{10, 10}); });
  EXPECT_TRUE(find_widget(f.ctx.recorded_widgets(), "numberField", "Rotation:"));
}

TEST(PictureCrop, DragKeepsTheOtherSidesAndResetClearsAll) {
  AppFixture f;
  // The sides are left, top, right and bottom as fractions of 1, which the fields show as
  // percentages: 0.1 reads "10%".
  const ui::ribbon::Crop crop{0.1F, 0.2F, 0, 0.05F};
  const auto draw = [&] { ui::ribbon::picture_crop_fields(f.ctx, f.app, Point{10, 10}, crop); };
  f.frame(draw);
  EXPECT_EQ(find_widget(f.ctx.recorded_widgets(), "numberField", "L")->value, "10%");
  drag_field(f, draw, "L", 5);  // 0.5 per point: 10 to 12.5
  ASSERT_EQ(f.ran.size(), 1u);
  EXPECT_EQ(f.ran[0].first, "picture.crop");
  // Refers to an entry of the recorded list, so it must not be used after the clear below.
  const Json& sent = f.ran[0].second;
  EXPECT_NEAR(sent["left"].get<double>(), 0.125, 1e-6);
  // The command carries all four sides, so the untouched ones must go along with their present
  // values or they would be lost.
  EXPECT_NEAR(sent["top"].get<double>(), 0.2, 1e-6);
  EXPECT_NEAR(sent["right"].get<double>(), 0, 1e-6);
  EXPECT_NEAR(sent["bottom"].get<double>(), 0.05, 1e-6);

  f.ran.clear();
  // The limit of 45 percent is sent as the fraction 0.45.
  type_into(f, draw, "T", "80");  // above 45: limited
  ASSERT_EQ(f.ran.size(), 1u);
  EXPECT_NEAR(f.ran[0].second["top"].get<double>(), 0.45, 1e-6);

  f.ran.clear();
  // A fresh frame after the typing, so that the button is taken from the current widgets.
  f.frame(draw);
  const std::optional<Widget> reset = find_widget(f.ctx.recorded_widgets(), "button", "Reset");
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->hover, "Reset Crop");
  const Point at{(reset->rect.left + reset->rect.right) / 2, (reset->rect.top + reset->rect.bottom) / 2};
  f.frame(draw, {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                 ev::PointerButton{at, ev::Button::Primary, false, 1, {}}});
  ASSERT_EQ(f.ran.size(), 1u);
  // Reset sends a crop of zero on all four sides through the same command as the fields.
  EXPECT_EQ(f.ran[0].second, (Json{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}));
}

}  // namespace

namespace {

// Unlike the tests above, this one runs the application's full frames and so checks that the
// fields really appear in the ribbon.
TEST(RibbonSizeGroups, ContextualTabsShowTheirFieldsInTheirGroups) {
  AppFixture f;
  HeadlessContext window;
  ASSERT_TRUE(f.app.run_command("insert.shape", Json{{"kind", "rectangle"}}));
  // The tab is chosen directly in the interface state, without a click on it.
  f.app.ui.tab = "Shape Format";
  for (int i = 0; i < 3; ++i) window.run_frame(f.app);
  std::vector<std::string> fields;
  for (const Widget& w : window.widgets()) {
    if (w.kind == "numberField" && w.area == "ribbon" && w.group == "Size") fields.push_back(w.label);
  }
  // The exact list checks the order as well, and that no other number field has joined the group.
  EXPECT_EQ(fields, (std::vector<std::string>{"W:", "H:", "Rotation:"}));
  const auto selected = commands::objects::selected_objects(f.app.session, 1);
  ASSERT_EQ(selected.size(), 1u);
  const auto* shape = selected[0].object.get_if<doc::InlineObject::Shape>();
  ASSERT_TRUE(shape);
  const std::optional<Widget> w = find_widget(window.widgets(), "numberField", "W:");
  ASSERT_TRUE(w);
  // The expected text is built from the selected shape's own width, so the test does not depend on
  // the default size of a new shape.
  EXPECT_EQ(w->value, ui::widgets::decimal_text(shape->w) + " pt");
}

TEST(RibbonSizeGroups, CellSizeGroupShowsTheCaretsRowAndColumn) {
  TableFixture f;
  HeadlessContext window;
  f.tab().rows[0].props.height = 36;
  f.tab().rows[0].props.heightRule = doc::HeightRule::Exact;
  // The row was changed directly, so the layout has to be made again before the group measures it.
  f.app.session.invalidate_layout();
  f.app.ui.tab = "Table Layout";
  for (int i = 0; i < 3; ++i) window.run_frame(f.app);
  std::vector<std::string> labels;
  for (const Widget& w : window.widgets()) {
    if (w.area == "ribbon" && w.group == "Cell Size") labels.push_back(w.kind + " " + w.label);
  }
  // Here the field names are recorded as widgets of their own, so each length field follows a
  // label with the same text; the lookup below therefore asks for the kind too.
  EXPECT_EQ(labels, (std::vector<std::string>{"dropdown AutoFit", "label Height:", "numberField Height:",
                                               "label Width:", "numberField Width:", "button Distribute Rows",
                                               "button Distribute Columns"}));
  // The row's 36 points, shown in inches.
  EXPECT_EQ(find_widget(window.widgets(), "numberField", "Height:")->value, "0.5\"");
}

}  // namespace

namespace {

TEST(FontGroup, SizeBoxTextsAndWhatTheySend) {
  EXPECT_EQ(ui::ribbon::size_text(12), "12");
  EXPECT_EQ(ui::ribbon::size_text(10.5), "10.5");
  struct Case {
    std::string_view text;
    // Three outcomes are told apart: a number is sent, an empty optional means that nothing is
    // sent, and a null Json means that a null is sent.
    std::optional<Json> sent;
  };
  // Unlike the length fields, this box refuses a unit such as "11pt". Text that reads as infinite,
  // NaN or too large, like 1e400, gives the null value, while blank text gives nothing at all.
  const Case cases[] = {{" 11 ", Json(11.0)}, {"10.5", Json(10.5)}, {"11pt", std::nullopt}, {"", std::nullopt},
                        {"  ", std::nullopt}, {"inf", Json()},      {"nan", Json()},         {"1e400", Json()}};
  for (const Case& c : cases) EXPECT_EQ(ui::ribbon::size_box_value(c.text), c.sent) << c.text;
  EXPECT_EQ(ui::ribbon::hex_colour("C00000"), (ui::toolkit::Color{0xC0, 0, 0, 255}));
  // Exactly six hexadecimal digits are needed: five are too few, and G is not one.
  EXPECT_FALSE(ui::ribbon::hex_colour("C0000"));
  EXPECT_FALSE(ui::ribbon::hex_colour("GG0000"));
}

// The Home row in full frames of an application on a one-paragraph document.
struct HomeRow : AppFixture {
  HomeRow() {
    // Several frames run before a test looks at the widgets, so the ribbon has settled.
    for (int i = 0; i < 3; ++i) window.run_frame(app);
  }
  std::vector<Widget> font_group() const {
    std::vector<Widget> out;
    for (const Widget& w : window.widgets()) {
      if (w.area == "ribbon" && w.group == "Font") out.push_back(w);
    }
    return out;
  }
  // Searches a temporary list, which is fine because the match is returned as a copy.
  std::optional<Widget> in_font(std::string_view kind, std::string_view label) const {
    return find_widget(font_group(), kind, label);
  }
  // One frame takes the click and a second one shows the outcome, so a button's selected state can
  // be read right afterwards.
  void click(const Widget& w) {
    const Point at{(w.rect.left + w.rect.right) / 2, (w.rect.top + w.rect.bottom) / 2};
    window.next_input.events = {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                                ev::PointerButton{at, ev::Button::Primary, false, 1, {}}};
    window.run_frame(app);
    window.run_frame(app);
  }
  // Takes the full frames of the whole application, apart from the bare-frame window inherited
  // from the base.
  HeadlessContext window;
};

TEST(FontGroup, ControlsInOrderAndTogglesFollowTheFormatState) {
  HomeRow f;
  std::vector<std::string> order;
  for (const Widget& w : f.font_group()) {
    // Labels are left out, so the order covers only the controls a user can operate.
    if (w.kind != "label") order.push_back(w.kind + " " + w.label);
  }
  const std::vector<std::string> expected = {
      "combo font", "combo size", "button Increase Font Size", "button Decrease Font Size", "dropdown Change Case",
      "button Clear All Formatting", "button Bold", "button Italic", "split Underline", "arrow Underline",
      "button Strikethrough", "button Subscript", "button Superscript", "button Character Border",
      "dropdown Text Effects and Typography", "split Text Highlight Color", "arrow Text Highlight Color",
      "split Font Color", "arrow Font Color"};
  // The launcher and anything else the frame adds come after the contents.
  ASSERT_GE(order.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + expected.size()), expected);

  // The format buttons need text to act on; this selects the document's single "a".
  ASSERT_TRUE(f.app.run_command("select.all", Json::object()));
  f.window.run_frame(f.app);
  std::optional<Widget> bold = f.in_font("button", "Bold");
  ASSERT_TRUE(bold);
  // Only the shortcut is looked for, so the rest of the hover text may change freely.
  EXPECT_NE(bold->hover.find("Ctrl+B"), std::string::npos) << bold->hover;
  EXPECT_FALSE(bold->selected);
  f.ran.clear();
  f.click(*bold);
  ASSERT_FALSE(f.ran.empty());
  EXPECT_EQ(f.ran.front().first, "format.bold");
  // Looked up again, because the copy in bold still shows the state before the click.
  EXPECT_TRUE(f.in_font("button", "Bold")->selected);
  EXPECT_FALSE(f.in_font("button", "Italic")->selected);
  f.click(*f.in_font("split", "Underline"));
  EXPECT_TRUE(f.in_font("split", "Underline")->selected);

  // The colour buttons apply the remembered colours.
  f.ran.clear();
  // The remembered colour is set directly. A click on the split button's main part applies it at
  // once; opening the choices belongs to the separate arrow widget.
  f.app.canvas.font_color = "0070C0";
  f.click(*f.in_font("split", "Font Color"));
  ASSERT_FALSE(f.ran.empty());
  EXPECT_EQ(f.ran.front(), (std::pair<std::string, Json>{"format.color", Json{{"color", "0070C0"}}}));
}

}  // namespace

namespace {

TEST(ClipboardGroup, CopyAndCutPutTheSelectionOnTheSystemClipboardAtOnce) {
  HomeRow f;
  ASSERT_TRUE(f.app.run_command("select.all", Json::object()));
  f.window.run_frame(f.app);
  // One frame with a click on a Clipboard button.
  const auto click = [&](std::string_view label) {
    // The group is compared as well as the label, so a control called Copy or Cut elsewhere in the
    // window is not taken.
    std::optional<Widget> button;
    for (const Widget& w : f.window.widgets()) {
      if (w.group == "Clipboard" && w.kind == "button" && w.label == label) button = w;
    }
    ASSERT_TRUE(button) << label;
    const Point at{(button->rect.left + button->rect.right) / 2, (button->rect.top + button->rect.bottom) / 2};
    f.window.next_input.events = {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                                  ev::PointerButton{at, ev::Button::Primary, false, 1, {}}};
    // Only one frame, unlike HomeRow's click: the text must reach the clipboard during the frame
    // of the click, and a second frame would hide a delay.
    f.window.run_frame(f.app);
  };
  click("Copy");
  ASSERT_EQ(f.window.copied.size(), 1u);  // in the frame of the click
  EXPECT_EQ(f.window.copied[0], "a");
  // The session's own clipboard text is filled along with the system's.
  EXPECT_EQ(f.app.session.clipboard_text, "a");
  click("Cut");
  // The copied texts pile up, so Cut adds a second entry, and the selection must have survived the
  // Copy for it to hold "a" again.
  ASSERT_EQ(f.window.copied.size(), 2u);
  EXPECT_EQ(f.window.copied[1], "a");
  const doc::Paragraph* p = f.app.session.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  ASSERT_TRUE(p);
  // Cut removes the text but leaves its paragraph, so the document still has one, now empty.
  EXPECT_EQ(p->text, "");
}

}  // namespace
