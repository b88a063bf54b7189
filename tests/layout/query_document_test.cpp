// The caret, hit-testing and selection queries on documents laid out by the document layout:
// pages, headers and table cells with turned text.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "doc_fixture.h"
#include "layout/query/caret.h"
#include "layout/query/caret_move.h"
#include "layout/query/selection_rects.h"
#include "query_fixture.h"

namespace {

using namespace doc_test;
using query_test::body_pos;

// Thirty five-line paragraphs (three pages) under a header, then a table whose first cell's
// text runs down.
struct Laid {
  doc::Document document = doc_test::document();
  // Identifier of the header part; the header test turns it into a story with `StoryRef::of_part`.
  std::uint32_t header = 0;
  layout::DocumentLayout layout;

  Laid() {
    for (int i = 0; i < 30; ++i) add(document, lines(5));
    header = add_part(document, doc::PartKind::Header, {text("Header text")});
    document.lastSection.headers.default_ = header;
    auto table = doc::Table::create(1, 2, 300);
    table.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(text("down text"))};
    table.rows[0].cells[0].props.textDirection = doc::TextDirection::Down;
    table.rows[0].cells[1].blocks = doc::Blocks{doc::share_block(text("plain"))};
    add(document, std::move(table));
    // Runs after every edit above, so the layout covers the header and the table as well as the
    // paragraphs.
    layout = lay_out(document);
  }
};

// Built on the first call and then shared by the tests; handing it out as const keeps one test
// from changing what another sees.
const Laid& laid() {
  static const Laid l;
  return l;
}

TEST(QueryDocument, ClickingTheCaretGivesBackItsPosition) {
  const Laid& l = laid();
  ASSERT_GE(l.layout.pages.size(), 3u);
  std::size_t turned = 0;
  for (const doc::Path& path : l.document.para_paths(doc::StoryRef::body())) {
    const doc::Paragraph* p = l.document.para_at(doc::StoryRef::body(), path);
    ASSERT_NE(p, nullptr);
    // The bound is inclusive because a caret can also stand after the last byte; an empty
    // paragraph still gets its one stop at 0.
    for (std::uint64_t off = 0; off <= p->text.size(); ++off) {
      const doc::Pos pos{doc::StoryRef::body(), path, off};
      const auto caret = l.layout.caret_at(pos, 0);
      ASSERT_TRUE(caret.has_value()) << pos.fmt() << ":" << off;
      // A caret is a bar with extent in one direction only: height in upright text, width in
      // turned text. That is how turned stops are told apart below.
      ASSERT_TRUE((caret->height > 0) != (caret->width > 0));
      if (caret->width > 0) ++turned;
      // Clicks the middle of the bar, since its ends lie on the line's edges, where a neighbouring
      // line could answer instead.
      const float x = caret->x + caret->width * 0.5f;
      const float y = caret->y + caret->height * 0.5f;
      EXPECT_EQ(l.layout.position_at(caret->page, x, y, doc::StoryRef::body()), pos) << pos.fmt() << ":" << off;
    }
  }
  // "down text" has 9 bytes, so the turned cell contributes 10 stops, offsets 0 to 9.
  EXPECT_EQ(turned, std::string("down text").size() + 1);
}

TEST(QueryDocument, CaretUpAndDownCrossPages) {
  const Laid& l = laid();
  const auto boxes = l.layout.pages[0].line_boxes(doc::StoryRef::body());
  ASSERT_FALSE(boxes.empty());
  const layout::LineBox& last = boxes.back();
  const doc::Pos from{last.story, doc::Path(last.path.begin(), last.path.end()),
                      last.paragraph->lines[last.line].text_start + 2};
  // No goal x is given, so the caret's own is used and returned as `second`. The move up passes it
  // back, which brings the caret to the same column and offset.
  const auto down = l.layout.vertical_neighbor(from, false, 0, 1, 0);
  ASSERT_TRUE(down.has_value());
  const auto below = l.layout.caret_at(down->first, 0);
  ASSERT_TRUE(below.has_value());
  EXPECT_EQ(below->page, 1u);
  const auto next_boxes = l.layout.pages[1].line_boxes(doc::StoryRef::body());
  EXPECT_FLOAT_EQ(below->y, next_boxes.front().top);
  const auto up = l.layout.vertical_neighbor(down->first, true, down->second, -1, 1);
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->first, from);
}

TEST(QueryDocument, HeaderCaretStandsOnTheHintedPage) {
  const Laid& l = laid();
  const doc::Pos pos{doc::StoryRef::of_part(l.header), {0}, 3};
  const auto on_third = l.layout.caret_at(pos, 2);
  // Page 99 does not exist, so the caret falls back to the header on page 0, at the same height.
  const auto past = l.layout.caret_at(pos, 99);
  ASSERT_TRUE(on_third && past);
  EXPECT_EQ(on_third->page, 2u);
  EXPECT_EQ(past->page, 0u);
  EXPECT_FLOAT_EQ(on_third->y, past->y);
  // One unit below the caret's top puts the click inside the header line, not on its edge.
  EXPECT_EQ(l.layout.position_at(2, on_third->x, on_third->y + 1, doc::StoryRef::of_part(l.header)), pos);
}

TEST(QueryDocument, SelectingEverythingCoversEveryLineOnItsPage) {
  const Laid& l = laid();
  const auto paths = l.document.para_paths(doc::StoryRef::body());
  const doc::Path& last = paths.back();
  const doc::Pos end{doc::StoryRef::body(), last, l.document.para_at(doc::StoryRef::body(), last)->text.size()};
  const auto rects = l.layout.selection_rects(l.document, body_pos(0, 0), end, 0);
  std::map<std::uint64_t, std::size_t> per_page;
  for (const auto& r : rects) {
    EXPECT_GT(r.width, 0);
    EXPECT_GT(r.height, 0);
    ++per_page[r.page];
  }
  // One rectangle a line: the upright lines of each page and the turned cell's line.
  for (std::size_t page = 0; page < l.layout.pages.size(); ++page) {
    // `line_boxes` leaves out turned fragments, so the last page, where the table ends the
    // document, expects one rectangle more than it has boxes.
    const std::size_t turned = page + 1 == l.layout.pages.size() ? 1 : 0;
    EXPECT_EQ(per_page[page], l.layout.pages[page].line_boxes(doc::StoryRef::body()).size() + turned) << page;
  }
  // Column selection gives a row for each line too.
  const auto rows = l.layout.column_selection(l.document, body_pos(0, 0), end, 72, 100, 0, 100000);
  EXPECT_EQ(rows.size(), rects.size());
}

}  // namespace
