// "edit.goto" with a page number over a laid-out document: the caret goes to the start of
// the first body line on that page, 0 counts as 1 and numbers past the end mean the last page.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "doc_fixture.h"
#include "engine/io_codecs.h"
#include "engine/session.h"
#include "layout/caret_queries.h"
#include "layout/engine_adapter.h"

namespace {

using namespace doc_test;
namespace session = engine::session;
using base::Json;

class GoToPage : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::io::codecs();
    engine::io::Codecs with_queries = *saved_;
    with_queries.caret = layout::caret_queries();
    engine::io::install_codecs(std::move(with_queries));
    session::install_layout_engine(layout::make_layout_engine());
  }
  void TearDown() override {
    session::install_layout_engine(nullptr);
    engine::io::install_codecs(*saved_);
  }

  std::shared_ptr<const engine::io::Codecs> saved_;
};

TEST_F(GoToPage, CaretGoesToTheFirstBodyLineOfThePage) {
  // One paragraph of 200 lines spread over several pages, then a short one.
  doc::Document d = document();
  add(d, lines(200));
  add(d, text("tail"));
  session::Session s(std::move(d));
  const session::SharedLayout laid = s.layout();
  ASSERT_TRUE(laid);
  const engine::io::CaretQueries q = layout::caret_queries();
  const std::size_t pages = q.page_count(*laid);
  ASSERT_GE(pages, 3u);

  for (const auto& [page, expected_page] :
       std::vector<std::pair<double, std::size_t>>{{2, 1}, {0, 0}, {1.7, 0}, {1e30, pages - 1}, {3, 2}}) {
    SCOPED_TRACE(page);
    s.ui_requests.clear();
    const session::Reply r = s.execute("edit.goto", Json{{"page", page}});
    ASSERT_TRUE(r) << r.error().fmt();
    EXPECT_TRUE(s.selection.is_collapsed());
    const auto box = q.caret_at(*laid, s.selection.focus, expected_page);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->page, expected_page);
    EXPECT_EQ(s.caret_hint, expected_page);
    EXPECT_EQ(s.ui_requests.back(), (Json{{"scrollTo", "caret"}}));
    // The line the caret starts is the first one on its page.
    const auto start = q.page_start(*laid, expected_page);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(s.selection.focus, *start);
    if (expected_page > 0) {
      const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), s.selection.focus.path);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->text[s.selection.focus.off - 1], '\n');
    }
  }
  EXPECT_TRUE(s.undo_stack.empty());
}

}  // namespace
