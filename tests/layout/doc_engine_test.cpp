// The layout engine behind the editing session: layouts kept per revision and view, the
// paragraph cache reused across edits and emptied on request, hidden deletions, and the
// one-off layout.
#include <gtest/gtest.h>

#include "doc_fixture.h"
#include "engine/session.h"
#include "layout/engine_adapter.h"
#include "proof/dict.h"
#include "program_services.h"

namespace {

using namespace doc_test;
namespace session = engine::session;

class SessionLayout : public ::testing::Test {
 protected:

  static doc::Document two_paragraphs() {
    auto d = document();
    d.revisions.push_back(doc::Revision{doc::RevisionKind::Delete, "a", ""});
    add(d, text("kept"));
    auto gone = text("gone");
    gone.runs[0].props.del = 0;
    add(d, gone);
    return d;
  }
};

TEST_F(SessionLayout, LayoutIsKeptPerRevisionAndView) {
  session::Session s(two_paragraphs(), program_services());
  const auto first = s.layout();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->pages.size(), 1u);
  EXPECT_EQ(s.layout(), first);
  s.view.webWidth = 300;  // the print view ignores the web width
  EXPECT_EQ(s.layout(), first);
  ++s.revision;
  const auto second = s.layout();
  EXPECT_NE(second, first);
  EXPECT_EQ(first->pages.size(), 1u);  // the older layout is still whole for whoever holds it
  s.invalidate_layout();
  EXPECT_NE(s.layout(), second);
}

TEST_F(SessionLayout, HiddenDeletionsFollowTheMarkupSettings) {
  session::Session s(two_paragraphs(), program_services());
  const auto hidden_bytes = [&] {
    const auto l = s.layout();
    const auto f = fragments(*l, 1);
    std::uint64_t n = 0;
    for (const auto& [a, b] : f.at(0).second->paragraph->hidden_ranges) n += b - a;
    return n;
  };
  EXPECT_EQ(hidden_bytes(), 0u);
  s.markup.deleteMark = "hidden";
  s.invalidate_layout();
  EXPECT_EQ(hidden_bytes(), 4u);
  s.markup.deleteMark = "strikethrough";
  s.view.showMarkup = false;
  s.invalidate_layout();
  EXPECT_EQ(hidden_bytes(), 4u);
}

TEST_F(SessionLayout, SpellingMarksFollowTheViewAndTheUserDictionary) {
  auto d = document();
  add(d, text("The qzxwrnog cat sat."));
  session::Session s(std::move(d), program_services());
  const auto spelling_marks = [&] {
    const auto l = s.layout();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    for (const auto& m : fragments(*l, 0).at(0).second->paragraph->proof_marks)
      if (m.kind == layout::ProofMarkKind::Spelling) out.emplace_back(m.start, m.end);
    return out;
  };
  s.view.proofing = true;
  s.invalidate_layout();
  EXPECT_EQ(spelling_marks(), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{4, 12}}));
  proof::dict::add_user_word("Qzxwrnog");
  EXPECT_EQ(spelling_marks().size(), 1u) << "the kept layout stays until it is invalidated";
  s.invalidate_layout();
  EXPECT_TRUE(spelling_marks().empty());
  s.view.proofing = false;
  s.invalidate_layout();
  add(s.doc, text("Anothr wrnog paragraph."));
  ++s.revision;
  EXPECT_TRUE(fragments(*s.layout(), 1).at(0).second->paragraph->proof_marks.empty());
}

// A sort moves rows without marking their paragraphs changed: a paragraph moved into a band
// of the table style takes the band's size from the cache's key, not its old layout.
TEST_F(SessionLayout, SortedRowsTakeTheStyleOfTheirNewPlace) {
  auto d = document();
  doc::TableStyleParts parts;
  parts.bandChr.size = 20;
  d.styles.set_style(doc::Style::builtin_table("Bands", "Bands", parts));
  auto t = table(4, {200});
  t.props.style = "Bands";
  t.props.look.bandedRows = true;
  const char* keys[] = {"d", "c", "b", "a"};
  for (std::size_t r = 0; r < 4; ++r) set_text(t.rows[r].cells[0], doc::Paragraph::from_text(keys[r], {}));
  add(d, std::move(t));
  add(d, text("after"));
  session::Session s(std::move(d), program_services());
  s.selection = session::Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{0, 0, 0, 0}, 0});
  // Each row's first line height, and its text, as laid out.
  const auto rows = [](const layout::DocumentLayout& l) {
    std::vector<float> out;
    for (std::uint32_t r = 0; r < 4; ++r) {
      const auto it = l.fragments.find(layout::ParagraphRef{doc::StoryRef::body(), doc::Path{0, r, 0, 0}});
      if (it == l.fragments.end() || it->second.empty()) return std::vector<float>{};
      const auto& [page, item] = it->second.front();
      const auto& f = std::get<layout::PageItem::LineFragment>(l.pages[page].body[item].value);
      out.push_back(f.paragraph->lines.front().height);
    }
    return out;
  };
  const std::vector<float> before = rows(*s.layout());
  ASSERT_EQ(before.size(), 4u);
  ASSERT_NE(before[0], before[1]);  // the bands show

  ASSERT_TRUE(s.execute("table.sort", base::Json{{"column", 0}}));
  EXPECT_EQ(s.doc.body[0]->table()->rows[0].cells[0].blocks[0]->para()->text, "a");
  const std::vector<float> reused = rows(*s.layout());
  EXPECT_EQ(reused, rows(*layout::layout_once(s.doc)));
  EXPECT_EQ(reused, before);  // each place keeps its band's height, whatever row moved there
}

TEST_F(SessionLayout, OptionsAndOneOffLayout) {
  session::LayoutSettings settings;
  settings.width = 500;
  settings.mode = session::ViewMode::Draft;
  settings.marks = true;
  settings.hide_deletions = true;
  settings.proofing = true;
  const layout::LayoutOptions o = layout::options_of(settings);
  EXPECT_EQ(o, (layout::LayoutOptions{500, 2, true, true, true}));
  const auto once = layout::layout_once(two_paragraphs());
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once->pages.size(), 1u);
}

}  // namespace
