// Pressing and dragging a floating shape on the headless page view: select, move, resize,
// rotate, Escape, the cursors over it, and no object handling while a header is edited.
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "commands/objects/objects.h"
#include "engine/json/pos.h"
#include "page_view_fixture.h"
#include "ui/page_view/objects.h"

namespace {

using base::Json;
using page_view_test::mods;
using page_view_test::PageView;
using page_view_test::Sent;
using ui::toolkit::Modifiers;
using ui::toolkit::Point;
namespace ev = ui::toolkit::event;

// A page view with one floating rectangle (108 x 72 points) in the first paragraph.
struct WithShape : PageView {
  // The steps depend on each other: the shape is inserted selected, the wrap command acts on that
  // selection, and the anchor is read from it. The last frame lays out the result, and take_sent()
  // drops the setup's commands so tests start with an empty list. EXPECT is used because a fatal
  // ASSERT cannot stand in a constructor.
  WithShape() : PageView(page_view_test::paged(2)) {
    frame();
    EXPECT_TRUE(app.run_command("insert.shape", Json{{"select", true}}));
    EXPECT_TRUE(app.run_command("arrange.wrap", Json::object()));
    anchor = engine::cmd::objects::selected_object(app.session).value().first;
    frame();
    take_sent();
  }
  // Looks the shape up in the current layout on each call, so it follows earlier moves once a
  // frame has run. The result is a copy: a frame fetched before a drag still holds the old
  // rectangle. If the shape is missing, the test fails but goes on with an empty frame.
  layout::ObjectFrame object() {
    auto f = app.session.layout()->find_object_on_page(anchor, 0);
    EXPECT_TRUE(f.has_value());
    return f.value_or(layout::ObjectFrame{});
  }
  void unselect() {
    doc::Pos end = anchor;
    // The shape's selection ends three offsets past its anchor, as the select.range check below
    // shows, so a caret set here stands just behind it.
    end.off += 3;
    EXPECT_TRUE(app.run_command("caret.set", Json{{"pos", json::to_value_pos(end)}}));
    frame();
    take_sent();
  }
  // Screen units per page point on page 0. Tests divide screen travel by it to get page points: at
  // a scale of 1.5, a drag of 30 would be 20 points.
  float scale() { return ui::canvas::page_scale(app, 0); }
  // Press at `from`, move through `to` in two frames, release there.
  void drag(Point from, Point to, Modifiers m = {}, bool escape = false) {
    frame({ev::PointerMoved{from}, ev::PointerButton{from, ev::Button::Primary, true, 1, m}});
    const Point mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
    frame({ev::PointerMoved{mid}});
    frame({ev::PointerMoved{to}});
    if (escape) frame({ev::Key{"Escape", true, false, m}});
    frame({ev::PointerButton{to, ev::Button::Primary, false, 1, m}});
  }
  doc::Pos anchor;
};

TEST(ObjectDrag, PressSelectsAndADragMovesByOneCommand) {
  WithShape v;
  v.unselect();
  const layout::ObjectFrame f = v.object();
  // at() takes page points and gives the screen point, which is what pointer events need.
  const Point centre = v.at(0, f.rect.x + f.rect.w / 2, f.rect.y + f.rect.h / 2);
  // A click without travel selects only.
  v.click(centre);
  std::vector<Sent> sent = v.take_sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, "select.range");
  EXPECT_EQ(sent[0].params["focus"], json::to_value_pos([&] {
              doc::Pos p = v.anchor;
              p.off += 3;
              return p;
            }()));
  EXPECT_TRUE(engine::cmd::objects::selected_object(v.app.session).has_value());
  // A drag of 30 screen points right and 15 down.
  v.drag(centre, Point{centre.x + 30, centre.y + 15});
  sent = v.take_sent();
  // The press may add a selection command first, so the move is looked for at the end of the list.
  ASSERT_FALSE(sent.empty());
  const Sent& last = sent.back();
  EXPECT_EQ(last.id, "arrange.bounds");
  EXPECT_EQ(last.params["page"], 0);
  EXPECT_NEAR(last.params["x"].get<double>(), f.rect.x + 30 / v.scale(), 0.05);
  EXPECT_NEAR(last.params["y"].get<double>(), f.rect.y + 15 / v.scale(), 0.05);
  // The pointer moved in two frames, yet the bounds go out once. Sending them on each move would
  // fail here.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const Sent& s) { return s.id == "arrange.bounds"; }), 1);
  EXPECT_FALSE(v.app.canvas.object_drag.has_value());
  // The document followed.
  v.frame();
  EXPECT_NEAR(v.object().rect.x, f.rect.x + 30 / v.scale(), 0.05);
}

TEST(ObjectDrag, SmallTravelAndEscapeSendNothing) {
  WithShape v;
  const layout::ObjectFrame f = v.object();
  const Point centre = v.at(0, f.rect.x + f.rect.w / 2, f.rect.y + f.rect.h / 2);
  // Two units of travel count as a click, so the press selects and no bounds are sent.
  v.drag(centre, Point{centre.x + 2, centre.y});
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"select.range"});
  v.drag(centre, Point{centre.x + 50, centre.y + 50}, {}, true);
  // The press has already sent its selection when Escape arrives, so that command remains and only
  // the move is dropped.
  EXPECT_EQ(v.take_ids(), std::vector<std::string>{"select.range"});
  v.frame();
  // Compared exactly, without a tolerance: neither drag may have touched the document.
  EXPECT_EQ(v.object().rect, f.rect);
}

TEST(ObjectDrag, CornerResizeAndShiftRotation) {
  WithShape v;
  const layout::ObjectFrame f = v.object();
  // The bottom-right corner of a shape: the proportions are free without Shift.
  const Point corner = v.at(0, f.rect.x + f.rect.w, f.rect.y + f.rect.h);
  EXPECT_EQ(ui::objects::cursor_for(v.app, *v.app.session.layout(), v.app.canvas.page_rects, v.scale(), corner),
            ui::toolkit::Cursor::ResizeNwse);
  // The pointer moves only sideways, so an unchanged height shows that the two sides are
  // independent. With the ratio kept, the height would have grown too.
  v.drag(corner, Point{corner.x + 40, corner.y});
  std::vector<Sent> sent = v.take_sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().id, "arrange.bounds");
  EXPECT_NEAR(sent.back().params["width"].get<double>(), f.rect.w + 40 / v.scale(), 0.05);
  EXPECT_NEAR(sent.back().params["height"].get<double>(), f.rect.h, 0.05);
  EXPECT_EQ(sent.back().params["page"], 0);
  // With Shift the shape keeps its proportions.
  v.frame();
  // Read again because the first resize changed the rectangle. The old corner would no longer be
  // under the handle.
  const layout::ObjectFrame g = v.object();
  const Point corner2 = v.at(0, g.rect.x + g.rect.w, g.rect.y + g.rect.h);
  v.drag(corner2, Point{corner2.x + 60, corner2.y}, mods(true, false, false));
  sent = v.take_sent();
  ASSERT_FALSE(sent.empty());
  const double w = sent.back().params["width"].get<double>();
  const double h = sent.back().params["height"].get<double>();
  EXPECT_NEAR(w / h, g.rect.w / g.rect.h, 0.01);
  // The rotation knob, 22 screen points above the top edge: Shift gives 15-degree steps.
  v.frame();
  const layout::ObjectFrame r = v.object();
  const Point top = v.at(0, r.rect.x + r.rect.w / 2, r.rect.y);
  // The rise is in screen units, so it is subtracted after the conversion to the screen and does
  // not grow with the zoom. Subtracting it from the page coordinate would miss the knob at any
  // scale other than 1.
  const Point knob{top.x, top.y - ui::objects::kRotationHandleRise};
  EXPECT_EQ(ui::objects::cursor_for(v.app, *v.app.session.layout(), v.app.canvas.page_rects, v.scale(), knob),
            ui::toolkit::Cursor::Crosshair);
  const Point centre = v.at(0, r.rect.x + r.rect.w / 2, r.rect.y + r.rect.h / 2);
  // About 20 degrees right of straight up: 15 with Shift.
  const float radius = 100;
  const float angle = 20 * 3.14159265F / 180;
  // The angle is measured clockwise from straight up and screen y grows downwards, hence plus sine
  // for x and minus cosine for y. At 20 degrees the point is about 34 right of the centre and 94
  // above it. 20 / 15 is about 1.33, which rounds to 1 step, so 15 degrees.
  const Point aim{centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
  v.drag(knob, aim, mods(true, false, false));
  sent = v.take_sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().id, "arrange.rotation");
  EXPECT_EQ(sent.back().params["degrees"].get<double>(), 15);
}

// Filters the recorded drawing calls by the start of their text and keeps their order, so tests
// can count one kind of call or compare its arguments.
std::vector<std::string> calls_starting(PageView& v, std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& c : v.ctx.recorded().calls) {
    if (c.starts_with(prefix)) out.push_back(c);
  }
  return out;
}

TEST(ObjectDrag, MoveShowsTheGhostFromThePagePictureAndAResizeTheOutline) {
  WithShape v;
  const layout::ObjectFrame f = v.object();
  const Point centre = v.at(0, f.rect.x + f.rect.w / 2, f.rect.y + f.rect.h / 2);
  const float s = v.scale();
  // The events are sent one by one instead of through drag(), because the ghost has to be examined
  // while the button is still down.
  v.frame({ev::PointerMoved{centre}, ev::PointerButton{centre, ev::Button::Primary, true, 1, {}}});
  v.frame({ev::PointerMoved{{centre.x + 30, centre.y + 15}}});
  v.frame();
  // The ghost: the object's part of page 0's picture at its new place, white at two-thirds.
  std::vector<std::string> ghosts = calls_starting(v, "image-part");
  ASSERT_EQ(ghosts.size(), 1U);
  const ui::toolkit::Rect page = v.app.canvas.page_rects[0];
  // The 30 and 15 are screen units and are added after scaling, unlike the rectangle, which is in
  // page points.
  const float left = page.left + f.rect.x * s + 30;
  const float top = page.top + f.rect.y * s + 15;
  // The whole text is compared, so these floats must come out the same as the painter's to the
  // last digit. The uv values are fractions of the 612 x 792 point page and use the shape's old
  // position, since the picture still shows it there: an x of 153 would give 0.25. The tint's AA
  // is 170 of 255, which is two-thirds.
  EXPECT_EQ(ghosts[0], fmt::format("image-part page0 {} {} {} {} uv {} {} {} {} tint #AAAAAAAA", left, top,
                                   left + f.rect.w * s, top + f.rect.h * s, f.rect.x / 612, f.rect.y / 792,
                                   (f.rect.x + f.rect.w) / 612, (f.rect.y + f.rect.h) / 792));
  // Without the page's picture only the outline shows.
  v.app.canvas.page_textures.erase(0);
  v.ctx.recorded().calls.clear();
  // Calls the painter directly with the drag still under way and the call list just cleared, so
  // the two checks below see its output alone.
  ui::objects::paint_handles(v.app, v.ctx.recorded(), ui::theme::InterfacePalette::light(), *v.app.session.layout(),
                             v.app.canvas.page_rects, s);
  EXPECT_TRUE(calls_starting(v, "image-part").empty());
  EXPECT_FALSE(calls_starting(v, "path closed").empty());
  // Ends the first drag at its last position. The resize below needs a fresh press, and the
  // shape's new place is read after another frame.
  v.frame({ev::PointerButton{{centre.x + 30, centre.y + 15}, ev::Button::Primary, false, 1, {}}});
  v.take_sent();

  // A shape's resize: the translucent outline, no ghost.
  v.frame();
  const layout::ObjectFrame g = v.object();
  const Point corner = v.at(0, g.rect.x + g.rect.w, g.rect.y + g.rect.h);
  v.frame({ev::PointerMoved{corner}, ev::PointerButton{corner, ev::Button::Primary, true, 1, {}}});
  v.frame({ev::PointerMoved{{corner.x + 40, corner.y}}});
  v.frame();
  EXPECT_TRUE(calls_starting(v, "image-part").empty());
  EXPECT_EQ(calls_starting(v, "path closed").size() >= 2, true) << "the filled outline and the plain box";
  v.frame({ev::PointerButton{{corner.x + 40, corner.y}, ev::Button::Primary, false, 1, {}}});
}

TEST(ObjectDrag, LeftToTheTextWhileAHeaderIsEdited) {
  WithShape v;
  v.unselect();
  const layout::ObjectFrame f = v.object();
  const Point centre = v.at(0, f.rect.x + f.rect.w / 2, f.rect.y + f.rect.h / 2);
  // Shows that the shape does answer at this point before the header is opened. Without this, the
  // empty cursor below could simply mean that the point missed the shape.
  EXPECT_EQ(ui::objects::cursor_for(v.app, *v.app.session.layout(), v.app.canvas.page_rects, v.scale(), centre),
            ui::toolkit::Cursor::Move);
  ASSERT_TRUE(v.app.run_command("insert.editHeader", Json::object()));
  v.frame();
  v.take_sent();
  EXPECT_FALSE(ui::objects::cursor_for(v.app, *v.app.session.layout(), v.app.canvas.page_rects, v.scale(), centre));
  v.click(centre);
  // The click may send other commands, so only the one that selects the shape is ruled out.
  for (const std::string& id : v.take_ids()) EXPECT_NE(id, "select.range");
  EXPECT_FALSE(v.app.canvas.object_drag.has_value());
}

}  // namespace
