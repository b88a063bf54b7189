/*
 * Checks what the icon painter draws by recording its calls as text and comparing them with
 * expected lines. The helper `paint` runs one icon through a recording painter, so a test sees the
 * shapes in drawing order with their coordinates, fill and stroke. Icons are designed on a 20 by
 * 20 grid, and in the default rectangle one unit is one point, so recorded numbers are grid
 * coordinates. Other rectangles test how the grid is scaled and centred. The rest covers the
 * placeholder for unknown names, names that share a drawing, and the colour scaling used for pale
 * fills.
 */
#include "ui/toolkit/icons.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

#include "ui/toolkit/headless.h"

namespace {

using ui::toolkit::Color;
using ui::toolkit::Rect;
using ui::toolkit::RecordingPainter;

// The two colours differ so that a recorded call shows whether a shape took the icon colour or the
// accent.
constexpr Color kIcon{0x42, 0x42, 0x42, 0xFF};
constexpr Color kAccent{0x3B, 0x5B, 0xDB, 0xFF};

// Uses a fresh painter on each call, so the result holds the calls of this one icon and nothing
// from an earlier one.
std::vector<std::string> paint(std::string_view name, Rect rect = {0, 0, 20, 20}, Color icon = kIcon,
                               Color accent = kAccent) {
  RecordingPainter painter;
  ui::icons::paint_icon(painter, rect, name, icon, accent);
  return painter.calls;
}

// The tail of a call that only outlines a shape in the icon colour at unit 1. It is a plain C
// string, so what stands before it has to be a `std::string` for `+` to work.
constexpr const char* kLine = " fill #00000000 stroke 1.250 #424242FF";

TEST(Icons, ExactGeometryOnTheGrid) {
  struct Case {
    const char* name;
    std::vector<std::string> calls;
  };
  const std::string accent_line = " fill #00000000 stroke 1.250 #3B5BDBFF";
  // Coordinates are exact to three decimals and the order of calls counts, since later shapes
  // cover earlier ones. `next` and `chevronRight` share their points and differ in colour alone.
  // The green and yellow in `picture` are neither of the two colours passed in, so they are fixed
  // parts of the drawing.
  const Case cases[] = {
      {"plus", {std::string("path open 10.000,4.000 10.000,16.000") + kLine,
                std::string("path open 4.000,10.000 16.000,10.000") + kLine}},
      {"minus", {std::string("path open 4.000,10.000 16.000,10.000") + kLine}},
      {"close", {std::string("path open 5.000,5.000 15.000,15.000") + kLine,
                 std::string("path open 15.000,5.000 5.000,15.000") + kLine}},
      {"chevronDown", {std::string("path open 4.000,7.000 10.000,13.000 16.000,7.000") + kLine}},
      {"chevronUp", {std::string("path open 4.000,13.000 10.000,7.000 16.000,13.000") + kLine}},
      {"chevronLeft", {std::string("path open 13.000,4.000 7.000,10.000 13.000,16.000") + kLine}},
      {"chevronRight", {std::string("path open 7.000,4.000 13.000,10.000 7.000,16.000") + kLine}},
      {"next", {"path open 7.000,4.000 13.000,10.000 7.000,16.000" + accent_line}},
      {"previous", {"path open 13.000,4.000 7.000,10.000 13.000,16.000" + accent_line}},
      {"launcher", {std::string("path open 5.000,5.000 5.000,15.000 15.000,15.000") + kLine,
                    std::string("path open 8.000,8.000 15.000,15.000") + kLine,
                    std::string("path open 11.000,15.000 15.000,15.000 15.000,11.000") + kLine}},
      {"fontdialog", {std::string("path open 13.000,13.000 17.000,17.000 17.000,13.000") + kLine}},
      {"dropdown", {"path closed 2.500,6.500 17.500,6.500 10.000,14.000 fill #424242FF stroke 0.000 #00000000"}},
      {"cut", {std::string("circle 6.000,15.000 2.500") + kLine, std::string("circle 14.000,15.000 2.500") + kLine,
               std::string("path open 7.500,13.000 14.000,3.000") + kLine,
               std::string("path open 12.500,13.000 6.000,3.000") + kLine}},
      {"comment", {std::string("path closed 2.500,3.500 17.500,3.500 17.500,13.500 9.000,13.500 5.000,17.000 "
                               "5.000,13.500 2.500,13.500") + kLine,
                   std::string("path open 5.500,7.000 14.500,7.000") + kLine,
                   std::string("path open 5.500,10.000 14.500,10.000") + kLine}},
      {"bold", {"text 10.000,10.500 1 1 15.000 3 #424242FF B"}},
      {"italic", {"text 10.000,10.500 1 1 15.000 0 #424242FF I"}},
      {"save", {std::string("path closed 3.000,3.000 14.000,3.000 17.000,6.000 17.000,17.000 3.000,17.000") + kLine,
                "rrect 6.000 3.000 13.000 7.500 radius 1.000 fill #3B5BDBFF stroke 0.000 #00000000",
                std::string("rrect 6.000 11.000 14.000 17.000 radius 1.000") + kLine}},
      {"picture", {std::string("rrect 2.500 4.000 17.500 16.000 radius 1.000") + kLine,
                   "path closed 4.000,14.500 8.500,8.000 12.000,14.500 fill #3B5BDBFF stroke 0.000 #00000000",
                   "path closed 9.500,14.500 13.000,10.000 16.000,14.500 fill #2E8B57FF stroke 0.000 #00000000",
                   "circle 13.500,7.000 1.500 fill #F2C811FF stroke 0.000 #00000000"}},
  };
  for (const Case& c : cases) EXPECT_EQ(paint(c.name), c.calls) << c.name;
}

TEST(Icons, CurvesAndGear) {
  const std::vector<std::string> undo = paint("undo");
  ASSERT_EQ(undo.size(), 4u);
  // Curves are recorded as many short lines, so the test samples them instead of listing them.
  // This one is a half circle of radius 4.5 around (13, 12.5) in steps of 15 degrees: the second
  // point is 13 + 4.5 sin 15 = 14.165 and 12.5 - 4.5 cos 15 = 8.153.
  EXPECT_TRUE(undo[1].starts_with("path open 13.000,8.000 14.165,8.153")) << undo[1];
  EXPECT_NE(undo[1].find(" 17.500,12.500 "), std::string::npos) << undo[1];
  EXPECT_NE(undo[1].find(" 13.000,17.000 fill"), std::string::npos) << undo[1];
  EXPECT_EQ(undo[3], "path closed 2.500,8.000 6.500,4.500 6.500,11.500 fill #3B5BDBFF stroke 0.000 #00000000");
  const std::vector<std::string> redo = paint("redo");
  // `redo` mirrors `undo` about x = 10, so x becomes 20 - x: the far side of the arc moves from
  // 17.5 to 2.5 and the arrow tip from 2.5 to 17.5.
  EXPECT_EQ(redo[0], std::string("path open 15.000,8.000 7.000,8.000") + kLine);
  EXPECT_NE(redo[1].find(" 2.500,12.500 "), std::string::npos) << redo[1];
  EXPECT_EQ(redo[3], "path closed 17.500,8.000 13.500,4.500 13.500,11.500 fill #3B5BDBFF stroke 0.000 #00000000");

  const std::vector<std::string> user = paint("user");
  ASSERT_EQ(user.size(), 2u);
  EXPECT_EQ(user[0], "circle 10.000,7.000 3.500 fill #3B5BDBFF stroke 0.000 #00000000");
  EXPECT_TRUE(user[1].starts_with("path closed 3.500,18.000 ")) << user[1];
  EXPECT_NE(user[1].find(" 10.000,12.000 "), std::string::npos) << user[1];
  EXPECT_NE(user[1].find(" 16.500,18.000 fill #3B5BDBFF stroke 0.000"), std::string::npos) << user[1];

  const std::vector<std::string> gear = paint("navOptions");
  ASSERT_EQ(gear.size(), 10u);
  EXPECT_EQ(gear[1], "circle 10.000,10.000 2.000 fill #00000000 stroke 1.250 #3B5BDBFF");
  // From here on the calls are the strokes around the rim. This one points right and the one two
  // entries later points down, a quarter turn clockwise because y grows downwards.
  EXPECT_EQ(gear[2], std::string("path open 15.500,10.000 18.000,10.000") + kLine);
  EXPECT_EQ(gear[4], std::string("path open 10.000,15.500 10.000,18.000") + kLine);
}

TEST(Icons, GridPlacementAndStrokeWidths) {
  // A wide rectangle centres the grid: unit 1, origin 10 to the right.
  EXPECT_EQ(paint("minus", {0, 0, 40, 20}), std::vector<std::string>{std::string("path open 14.000,10.000 26.000,10.000") + kLine});
  // 40 points: twice the unit, strokes 2.5 wide; the placeholder frame stays 1 wide.
  EXPECT_EQ(paint("minus", {0, 0, 40, 40}),
            std::vector<std::string>{"path open 8.000,20.000 32.000,20.000 fill #00000000 stroke 2.500 #424242FF"});
  EXPECT_EQ(paint("Plus", {0, 0, 40, 40})[0], "rrect 4.800 4.800 35.200 35.200 radius 3.000 fill #00000000 stroke 1.000 #424242FF");
  for (const char* name : {"paste", "save", "table", "cut", "undo", "navOptions", "comment"}) {
    for (const std::string& call : paint(name)) {
      const auto at = call.find(" stroke ");
      // Stops here if there is no match, as the offset below would otherwise wrap around and cut
      // out the wrong piece.
      ASSERT_NE(at, std::string::npos) << call;
      // The searched text is 8 characters long and a width such as 1.250 takes 5, so this cuts out
      // just the number. At unit 1 an outline is 1.250 and a pure fill has 0.000.
      const std::string width = call.substr(at + 8, 5);
      EXPECT_TRUE(width == "1.250" || width == "0.000") << name << ": " << call;
    }
  }
  // No room: strokes vanish, fills collapse to a point.
  const std::vector<std::string> flat = paint("plus", {5, 5, 5, 25});
  // The width is 0, so the unit is 0 too. The grid is centred at y = 5 + 20 / 2 = 15, and both
  // ends of the line land on (5, 15).
  EXPECT_EQ(flat[0], "path open 5.000,15.000 5.000,15.000 fill #00000000 stroke 0.000 #00000000");
  // A transparent icon colour paints strokes with width 0.
  EXPECT_EQ(paint("minus", {0, 0, 20, 20}, Color{0, 0, 0, 0})[0],
            "path open 4.000,10.000 16.000,10.000 fill #00000000 stroke 0.000 #00000000");
}

TEST(Icons, UnknownNamesPaintAPlaceholder) {
  struct Case {
    const char* name;
    const char* letter;  // nullptr: the frame alone
  };
  // Names are matched exactly, so a capital letter or a trailing space makes them unknown. The
  // placeholder shows the first character, not the first byte: the two-byte letter stays whole. An
  // ASCII letter is raised to upper case, while that one is left as it is.
  const Case cases[] = {{"Plus", "P"}, {"\xC3\xA4rger", "\xC3\xA4"}, {"", nullptr}, {"zoomy", "Z"},
                        {"1st", "1"},  {"plus ", "P"}};
  for (const Case& c : cases) {
    const std::vector<std::string> calls = paint(c.name, {0, 0, 40, 20});
    ASSERT_EQ(calls.size(), c.letter ? 2u : 1u) << c.name;
    // The frame follows the given rectangle and not the centred square grid of the real icons: it
    // is inset by 4.8 on all four sides, here in 40 by 20 just as in 40 by 40.
    EXPECT_EQ(calls[0], "rrect 4.800 4.800 35.200 15.200 radius 3.000 fill #00000000 stroke 1.000 #424242FF");
    if (c.letter) { EXPECT_EQ(calls[1], std::string("text 20.000,10.000 1 1 9.000 0 #3B5BDBFF ") + c.letter); }
    EXPECT_FALSE(ui::icons::is_known_icon(c.name));
  }
}

TEST(Icons, AliasesPaintTheSameShapes) {
  // The names on one line must produce identical calls. Adding or removing a shared drawing also
  // changes the count of distinct drawings below.
  const std::vector<std::vector<const char*>> lines = {
      {"addressBlock", "greetingLine", "highlightFields", "matchFields", "mergeField", "rules"},
      {"autofit", "colWidth", "distributeCols", "distributeRows", "rowHeight"},
      {"bibliography", "sources"},
      {"blockAuthors", "protect", "restrict"},
      {"combine", "compare"},
      {"editRecipients", "mailMerge", "recipients"},
      {"editor", "spelling"},
      {"draft", "justify"},
      {"first", "previous"},
      {"index", "markEntry"},
      {"indentLeft", "spaceAfter", "spaceBefore"},
      {"info", "properties"},
      {"language", "translate"},
      {"last", "next"},
      {"markCitation", "tableOfAuthorities"},
      {"markup", "reviewingPane"},
      {"multiplePages", "sideToSide"},
      {"position", "wrapText"},
      {"sideBySide", "switchWindows", "syncScroll"},
      {"splitCells", "splitTable"},
      {"update", "updateTable"},
      {"zoom", "zoomIn"}};
  for (const auto& line : lines) {
    // An off-centre rectangle that is not square makes sure placement agrees as well: 28 by 22
    // gives a unit of 1.1 and an origin of (6, 7).
    const std::vector<std::string> first = paint(line[0], {3, 7, 31, 29});
    for (const char* name : line) EXPECT_EQ(paint(name, {3, 7, 31, 29}), first) << name;
  }
  // 261 names; each drawing that is not on an alias line is distinct from every other.
  ASSERT_EQ(ui::icons::icon_names().size(), 261u);
  std::set<std::vector<std::string>> drawings;
  for (std::string_view name : ui::icons::icon_names()) drawings.insert(paint(name, {3, 7, 31, 29}));
  // The 22 lines above hold 55 names and account for 22 drawings, which saves 33: 261 - 33 = 228.
  // A new icon raises both totals, a new alias only the number of names.
  EXPECT_EQ(drawings.size(), 228u);
  for (std::string_view name : ui::icons::icon_names()) {
    EXPECT_TRUE(ui::icons::is_known_icon(name));
    EXPECT_GE(name.size(), 3u);
    EXPECT_LE(name.size(), 18u);
    // A known name never paints the placeholder's frame.
    for (const std::string& call : paint(name)) EXPECT_EQ(call.find("radius 3.000"), std::string::npos) << name;
  }
}

TEST(Icons, PencilAndMagnifiers) {
  const std::vector<std::string> pencil = paint("pencil");
  ASSERT_EQ(pencil.size(), 2u);
  // The outline repeats its first point at the end although the path is closed.
  EXPECT_EQ(pencil[0], std::string("path closed 4.000,16.000 14.000,6.000 16.000,8.000 6.000,18.000 3.500,18.500 "
                                   "4.000,16.000") + kLine);
  // The orange is neither the icon colour nor the accent, so it does not follow the palette.
  EXPECT_EQ(pencil[1], "path closed 14.000,6.000 15.500,4.500 17.500,6.500 16.000,8.000 fill #E07B1FFF stroke 0.000 #00000000");
  // search is all in the icon colour; find, zoom and zoomOut have an accent handle.
  EXPECT_EQ(paint("search")[1], std::string("path open 12.200,12.200 17.000,17.000") + kLine);
  for (const char* name : {"find", "zoom", "zoomOut"}) {
    EXPECT_EQ(paint(name)[1], "path open 12.200,12.200 17.000,17.000 fill #00000000 stroke 1.250 #3B5BDBFF") << name;
  }
  EXPECT_EQ(paint("zoom").size(), 4u);
  EXPECT_EQ(paint("zoomOut").size(), 3u);
}

TEST(Icons, FullSheetAndIndentDot) {
  const std::vector<std::string> sheet = paint("navNew");
  ASSERT_EQ(sheet.size(), 2u);
  // The outline cuts the top right corner from (12, 2) to (16, 6), and the second call draws the
  // fold inside that cut.
  EXPECT_EQ(sheet[0], std::string("path closed 4.000,2.000 12.000,2.000 16.000,6.000 16.000,18.000 4.000,18.000") + kLine);
  EXPECT_EQ(sheet[1], std::string("path open 12.000,2.000 12.000,6.000 16.000,6.000") + kLine);
  for (const char* name : {"printLayout", "header", "footer", "blankPage"}) {
    const std::vector<std::string> calls = paint(name);
    // At least three calls means the icon adds something to the bare sheet, and it keeps `begin()
    // + 2` within the vector.
    ASSERT_GE(calls.size(), 3u) << name;
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2), sheet) << name;
  }
  // Only indentRight moves the dot to the right.
  EXPECT_EQ(paint("indentLeft").back(), "circle 4.000,10.000 1.600 fill #3B5BDBFF stroke 0.000 #00000000");
  EXPECT_EQ(paint("indentRight").back(), "circle 16.000,10.000 1.600 fill #3B5BDBFF stroke 0.000 #00000000");
}

TEST(Icons, NestedPictureAndTranslucentAccent) {
  const std::vector<std::string> calls = paint("onlinePicture", {0, 0, 20, 40});
  // Four calls come from the nested `picture` and the last one is the icon's own.
  ASSERT_EQ(calls.size(), 5u);
  // "picture" in the top-left 16 × 32: unit 0.8, origin (0, 8).
  EXPECT_EQ(calls[0], "rrect 2.000 11.200 14.000 20.800 radius 1.000 fill #00000000 stroke 1.000 #424242FF");
  // This shape is back on the outer grid, with unit 1 and origin (0, 10), so grid point (15, 15)
  // lands on (15, 25) and the stroke has its full width.
  EXPECT_EQ(calls[4], "circle 15.000,25.000 3.000 fill #00000000 stroke 1.250 #3B5BDBFF");

  EXPECT_EQ(ui::icons::linear_multiply(kAccent, 1), kAccent);
  EXPECT_EQ(ui::icons::linear_multiply(kAccent, 0), (Color{0, 0, 0, 0}));
  // Alpha is scaled directly, 255 * 0.5 rounded to 128, while the colour channels are scaled in
  // linear light and encoded again. Half of full light encodes to about 0.735, which gives 188 and
  // not 128.
  EXPECT_EQ(ui::icons::linear_multiply(Color{255, 255, 255, 255}, 0.5F), (Color{188, 188, 188, 128}));
  const std::vector<std::string> paste = paint("paste");
  // The expected fill is computed with the same function, so this checks the factor 0.18 and the
  // choice of the accent, while the arithmetic is covered by the fixed values above.
  const Color sheet = ui::icons::linear_multiply(kAccent, 0.18F);
  EXPECT_NE(paste[2].find(fmt::format("fill #{:02X}{:02X}{:02X}{:02X}", sheet.r, sheet.g, sheet.b, sheet.a)),
            std::string::npos)
      << paste[2];
}

}  // namespace
