/*
 * Checks what a session keeps beside its undo steps: caret formatting, the selection, word counts,
 * save properties, layouts and find highlights. A test builds a small document in memory, gives it
 * to a Session, sets the session's public fields or runs commands by identifier, then reads the
 * fields back. Sessions from test_session use the registry of session_test_util.h, where
 * "para.alignLeft" inserts an "x" at the caret, so here it serves as a plain edit that moves the
 * revision on. Several tests depend on that revision, because cached layouts and highlights are
 * valid for one revision only.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "commands/command_kit.h"
#include "commands/text/edit_find.h"
#include "engine/session.h"
#include "layout/result.h"
#include "program_services.h"
#include "session_test_util.h"

namespace session_test {
namespace {

using engine::session::LayoutSettings;
using engine::session::ViewMode;

doc::CharProps bold() {
  doc::CharProps c;
  c.bold = true;
  return c;
}

// Sets the link and the character style together, since formatting at the caret has to drop both
// once the caret is past the link.
doc::CharProps linked(std::string url) {
  doc::CharProps c;
  c.link = std::move(url);
  c.style = "Hyperlink";
  return c;
}

// A paragraph of runs given as (text, props).
doc::Paragraph runs_para(std::vector<std::pair<std::string, doc::CharProps>> runs) {
  doc::Paragraph p;
  for (auto& [text, props] : runs) {
    p.text += text;
    // A run stores the length of its own text, not a start offset, so the lengths add up to the
    // paragraph's text: "bold" and "plain" give "boldplain" with runs of 4 and 5.
    p.runs.push_back(doc::Run{text.size(), props});
  }
  return p;
}

doc::Document doc_with(doc::Paragraph p) {
  doc::Document d = doc::Document::create();
  // Takes out whatever create() put in the body, so that the given paragraph is block 0 and path
  // {0} reaches it.
  d.body.clear();
  d.body.push_back(doc::share_block(std::move(p)));
  return d;
}

TEST(Session, NewSessionStartsInTheFirstParagraphOfTheBody) {
  doc::Document d = doc::Document::create();
  doc::Table t = doc::Table::create(1, 2, 400);
  t.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(para("cell"))};
  // The table goes in front of the existing body, so the first paragraph in reading order is the
  // one inside its first cell.
  d.body.insert(d.body.begin(), doc::share_block(std::move(t)));
  Session s(std::move(d), program_services());
  // The path reads block 0, row 0, cell 0, then block 0 within that cell.
  EXPECT_EQ(s.selection, Selection::caret(at({0, 0, 0, 0}, 0)));
  EXPECT_EQ(s.author, "Scrivano User");
  EXPECT_EQ(s.revision, 1u);
  EXPECT_TRUE(s.history.undo_stack.empty());
  EXPECT_EQ(s.registry().find("para.alignLeft"), program_services().registry->find("para.alignLeft"));
}

TEST(Session, CaretFormattingTakesTheRunBeforeTheCaret) {
  Session s = test_session(doc_with(runs_para({{"bold", bold()}, {"plain", {}}})));
  struct Case {
    std::uint64_t off;
    bool bold;
  };
  // The runs meet at offset 4. There the caret still follows the "d" of "bold" and is bold; at 5
  // it follows the "p" and is plain. Offset 0 has no run before it and takes the first run
  // instead.
  for (const Case& c : {Case{0, true}, Case{2, true}, Case{4, true}, Case{5, false}, Case{9, false}}) {
    s.selection = Selection::caret(at({0}, c.off));
    EXPECT_EQ(s.caret_char_props().bold.value_or(false), c.bold) << "offset " << c.off;
  }
  // Pending formatting wins; a caret in no paragraph gets nothing.
  s.caret_props = linked("x");
  EXPECT_EQ(s.caret_char_props(), linked("x"));
  s.caret_props.reset();
  // The document has a single block, so path {7} leads to no paragraph; the result must be empty
  // properties, not a failure.
  s.selection = Selection::caret(at({7}, 0));
  EXPECT_EQ(s.caret_char_props(), doc::CharProps{});
}

TEST(Session, CaretFormattingContinuesAHyperlinkOnlyInsideIt) {
  // The text is "see linkhere": link "a" covers offsets 4 to 8 and link "b" 8 to 12. Offset 8
  // touches both links but is inside neither, so text typed there belongs to no link.
  Session s = test_session(
      doc_with(runs_para({{"see ", {}}, {"link", linked("a")}, {"here", linked("b")}})));
  struct Case {
    std::uint64_t off;
    std::optional<std::string> link;
  };
  const Case cases[] = {
      {6, "a"},           // inside the link
      {8, std::nullopt},  // at its end, another link follows
      {12, std::nullopt}, // at the end of the paragraph
      {10, "b"},
  };
  for (const Case& c : cases) {
    s.selection = Selection::caret(at({0}, c.off));
    const doc::CharProps got = s.caret_char_props();
    EXPECT_EQ(got.link, c.link) << "offset " << c.off;
    // The style must go with the link; otherwise text typed after a link would look like one and
    // lead nowhere.
    if (!c.link) {
      EXPECT_FALSE(got.style.has_value()) << "offset " << c.off;
    }
  }
  // A link at the very start is not continued either.
  Session t = test_session(doc_with(runs_para({{"link", linked("a")}})));
  // A new session's caret is at offset 0, where formatting comes from the first run. That run is a
  // link, so its link has to be removed here as well.
  EXPECT_FALSE(t.caret_char_props().link.has_value());
  // An empty paragraph gives its mark's properties.
  doc::Paragraph empty;
  // With no runs to take formatting from, the paragraph mark is the only source.
  empty.mark = bold();
  Session u = test_session(doc_with(std::move(empty)));
  EXPECT_EQ(u.caret_char_props(), bold());
}

TEST(Session, ReplaceDocumentResetsWhatBelongedToTheOldOne) {
  Session s = test_session(doc_of({"abc"}));
  s.path = "/tmp/a.docx";
  s.view.zoom = 1.5F;
  s.find.find_text = "b";
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  ASSERT_TRUE(s.execute("edit.undo", Json::object()));
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  s.password.emplace("secret");
  s.caret_props = bold();
  s.added_objects.push_back(at({0}, 0));
  s.column_mode = true;
  s.column_selection = engine::session::ColumnSelection{};
  s.selection = Selection::caret(at({0}, 2));
  // Read after the commands above have moved the revision, so the check below sees the step made
  // by replace_document alone.
  const std::uint64_t rev = s.revision;
  // The counts and the layout keep what they were made from until the document goes.
  (void)s.word_count();
  (void)s.has_revisions();
  (void)s.sections();
  // Weak pointers watch the old layout and block without keeping them alive. They expire only when
  // the session's last reference is gone, including those in cached counts, undo steps and
  // sections.
  const std::weak_ptr<const layout::DocumentLayout> old_layout = s.layout();
  const std::weak_ptr<doc::Block> old_block = s.doc.body[0];
  // Shows that the session itself holds the layout at this point; without this, the expiry check
  // after the replacement would prove nothing.
  ASSERT_FALSE(old_layout.expired());

  doc::Document next = doc::Document::create();
  next.body.clear();  // normalised on the way in
  s.replace_document(std::move(next));
  EXPECT_TRUE(old_block.expired()) << "the old document's blocks are still held";
  EXPECT_TRUE(old_layout.expired()) << "the old document's layout is still held";

  // The body went in empty and came out with one block, which gives the caret at path {0} a place
  // to stand.
  EXPECT_EQ(s.doc.body.size(), 1u);
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 0)));
  EXPECT_TRUE(s.history.undo_stack.empty());
  EXPECT_TRUE(s.history.redo_stack.empty());
  EXPECT_FALSE(s.password.has_value());
  EXPECT_FALSE(s.caret_props.has_value());
  EXPECT_TRUE(s.added_objects.empty());
  EXPECT_FALSE(s.column_mode);
  EXPECT_FALSE(s.column_selection.has_value());
  // The revision continues from the old count instead of starting again at 1, so highlights cached
  // for an earlier revision can't be taken for the new document's.
  EXPECT_EQ(s.revision, rev + 1);
  EXPECT_EQ(s.doc_generation, 2u);
  EXPECT_FALSE(s.dirty);
  // The path, the zoom and the search text belong to the session rather than to the document's
  // content, so they survive the replacement.
  EXPECT_EQ(s.path, std::filesystem::path("/tmp/a.docx"));
  EXPECT_EQ(s.view.zoom, 1.5F);
  EXPECT_EQ(s.find.find_text, "b");
}

TEST(Session, NormalizeSelectionKeepsEditingARealEquation) {
  Session s = test_session(doc_of({"ab"}));
  doc::obj::Equation eq;
  doc::Math m;
  m.nodes.push_back(doc::MNode{doc::MRun{}});
  eq.math = m;
  // The equation lands between "a" and "b", at offset 1, which is the position the edit state
  // below names.
  ASSERT_TRUE(s.doc.insert_object(at({0}, 1), doc::InlineObject(eq), {}));
  s.equation_edit = engine::session::EquationEdit{at({0}, 1), {}};
  s.selection = Selection::caret(at({0}, 1));
  s.normalize_selection();
  EXPECT_TRUE(s.equation_edit.has_value());
  s.equation_edit->object.off = 0;  // no equation there
  s.normalize_selection();
  EXPECT_FALSE(s.equation_edit.has_value());
}

TEST(Session, SelectedTextSpansParagraphs) {
  Session s = test_session(doc_of({"abc", "def"}));
  // The ends are given with the later one first. The text must still come out in document order:
  // "bc" from offset 1 of the first paragraph, a line break, then "de" up to offset 2 of the
  // second.
  s.selection = Selection{at({1}, 2), at({0}, 1)};
  EXPECT_EQ(s.selected_text(), "bc\nde");
  s.selection = Selection::caret(at({0}, 1));
  EXPECT_EQ(s.selected_text(), "");
}

TEST(Session, WordCountFollowsCountAllStories) {
  doc::Document d = doc::Document::create();
  auto note = d.add_part(doc::PartKind::Footnote, doc::Blocks{doc::share_block(para("three four five"))});
  ASSERT_TRUE(note);
  d.body = doc::Blocks{doc::share_block(para("one two"))};
  // The note's reference sits at the end of "one two". Body and footnote together have 2 + 3 = 5
  // words; the body alone has 2.
  ASSERT_TRUE(d.insert_object(at({0}, 7), doc::InlineObject(doc::obj::NoteRef{doc::NoteKind::Footnote, *note, ""}), {}));
  Session s = test_session(std::move(d));
  EXPECT_EQ(s.word_count(), 5u);
  s.count_all_stories = false;
  EXPECT_EQ(s.word_count(), 2u);
  // Edits between counts are followed, and so is undo.
  s.count_all_stories = true;
  s.selection = Selection::caret(at({0}, 0));
  ASSERT_TRUE(s.execute("text.insert", base::Json{{"text", "zero "}}));
  EXPECT_EQ(s.word_count(), 6u);
  ASSERT_TRUE(s.execute("edit.undo", base::Json::object()));
  EXPECT_EQ(s.word_count(), 5u);
  // From here the session's count is compared with one taken directly from the document, so a
  // stale cached count would show.
  ASSERT_TRUE(s.execute("text.insert", base::Json{{"text", "more words "}}));
  EXPECT_EQ(s.word_count(), s.doc.total_word_count());
  s.count_all_stories = false;
  EXPECT_EQ(s.word_count(), s.doc.word_count());
}

TEST(Session, SavePropertiesStampCreatedOnceAndRevisionWithoutWrapping) {
  Session s = test_session(doc_of({"abc"}));
  s.author = "Ana";
  s.stamp_save_properties();
  const std::string created = s.doc.core.created;
  EXPECT_EQ(created.size(), 20u);
  EXPECT_EQ(s.doc.core.modified, created);
  EXPECT_EQ(s.doc.core.lastModifiedBy, "Ana");
  EXPECT_EQ(s.doc.core.revision, 1u);
  // A creation time that is already set must stay, while the revision still goes from 1 to 2.
  s.doc.core.created = "2001-01-01T00:00:00Z";
  s.stamp_save_properties();
  EXPECT_EQ(s.doc.core.created, "2001-01-01T00:00:00Z");
  EXPECT_EQ(s.doc.core.revision, 2u);
  // At the largest 32-bit value the revision stays where it is; adding one would wrap it to 0.
  s.doc.core.revision = std::numeric_limits<std::uint32_t>::max();
  s.stamp_save_properties();
  EXPECT_EQ(s.doc.core.revision, std::numeric_limits<std::uint32_t>::max());
}

TEST(Session, ColumnRangesOnlyWhileTheBlockBelongsToTheSelection) {
  Session s = test_session(doc_of({"abcdef", "ghijkl"}));
  s.selection = Selection{at({0}, 1), at({1}, 3)};
  EXPECT_EQ(s.column_ranges(), nullptr);
  // The block records the two selection ends it was made for, followed by one range for each
  // paragraph it crosses.
  s.column_selection = engine::session::ColumnSelection{
      at({0}, 1), at({1}, 3), {{at({0}, 1), at({0}, 3)}, {at({1}, 1), at({1}, 3)}}, 10, 30};
  ASSERT_NE(s.column_ranges(), nullptr);
  EXPECT_EQ(s.column_ranges()->size(), 2u);
  // The focus no longer matches the recorded end, so column_ranges() gives null although
  // column_selection is still set.
  s.selection.focus.off = 2;
  EXPECT_EQ(s.column_ranges(), nullptr);
}

TEST(Session, LayoutSettingsHideDeletions) {
  struct Case {
    const char* delete_mark;
    bool insertions_deletions;
    bool show_markup;
    bool hidden;
  };
  // Deletions show only when the mark isn't "hidden" and both switches are on, as in the first
  // case. Either switch turned off hides them whatever the mark is.
  const Case cases[] = {
      {"strikethrough", true, true, false}, {"hidden", true, true, true},
      {"strikethrough", false, true, true}, {"strikethrough", true, false, true},
      {"caret", false, false, true},
  };
  Session s = test_session(doc_of({"abc"}));
  for (const Case& c : cases) {
    s.markup.deleteMark = c.delete_mark;
    s.markup.insertionsDeletions = c.insertions_deletions;
    s.view.showMarkup = c.show_markup;
    EXPECT_EQ(s.layout_settings().hide_deletions, c.hidden)
        << c.delete_mark << " " << c.insertions_deletions << " " << c.show_markup;
  }
  s.view.mode = ViewMode::Web;
  s.view.webWidth = 500;
  s.view.marks = true;
  s.view.proofing = false;
  const LayoutSettings got = s.layout_settings();
  EXPECT_EQ(got.width, 500.0F);
  EXPECT_EQ(got.mode, ViewMode::Web);
  EXPECT_TRUE(got.marks);
  EXPECT_FALSE(got.proofing);
}

// Counts the layouts it makes and the times its cache is emptied.
struct FakeEngine : engine::session::LayoutEngine {
  // The session gets its engine from a factory and the test never holds the object, so the
  // counters are static. They outlive a session and have to be zeroed before counting.
  static inline int made = 0;
  static inline int cleared = 0;
  engine::session::SharedLayout lay_out(const doc::Document&, const LayoutSettings&) override {
    ++made;
    // A new object for every call lets the test tell a reused layout from a new one by comparing
    // pointers.
    return std::make_shared<const layout::DocumentLayout>();
  }
  void clear_cache() override { ++cleared; }
};

TEST(Session, LayoutIsReusedWhileItsKeyHolds) {
  engine::session::Services services = services_with(test_registry());
  // The factory has to be replaced before the session is built from these services, which is why
  // test_session isn't used here.
  services.layout_engine = [] -> std::unique_ptr<engine::session::LayoutEngine> { return std::make_unique<FakeEngine>(); };
  Session s(doc_of({"abc"}), services);
  FakeEngine::made = 0;
  FakeEngine::cleared = 0;

  auto first = s.layout();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(s.layout(), first);
  s.view.webWidth = 400;  // print view ignores the width
  EXPECT_EQ(s.layout(), first);
  s.view.mode = ViewMode::Web;
  auto web = s.layout();
  // The test still holds the first layout, so a new one can't happen to get the same address.
  EXPECT_NE(web, first);
  s.view.webWidth = 600;  // the web view does not
  EXPECT_NE(s.layout(), web);

  // Two edits between paints: one layout, at the later revision.
  const int before = FakeEngine::made;
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  auto edited = s.layout();
  // Edits only move the revision; the layout is made when asked for. Two edits followed by one
  // request therefore add one to the count.
  EXPECT_EQ(FakeEngine::made, before + 1);
  EXPECT_EQ(s.layout(), edited);

  s.view.marks = true;  // not part of the key: the command that changes it invalidates
  EXPECT_EQ(s.layout(), edited);
  s.invalidate_layout();
  // A total of 1 also shows that the changes of mode, width and revision above made new layouts
  // without emptying the engine's cache.
  EXPECT_EQ(FakeEngine::cleared, 1);
  EXPECT_NE(s.layout(), edited);
}

TEST(Session, FindHighlightsServeTheCacheOfTheCurrentRevisionOnly) {
  Session s = test_session(doc_of({"abc"}));
  const engine::session::FindMatch m{at({0}, 0), at({0}, 1)};
  // Plants a match that no search has produced. Getting it back proves that the cache was served
  // rather than a fresh search.
  s.find.highlight_cache = engine::session::FindState::HighlightCache{s.revision, {m}};
  EXPECT_TRUE(commands::edit::find_highlights(s).empty());  // highlighting off
  s.find.highlight = true;
  ASSERT_EQ(commands::edit::find_highlights(s).size(), 1u);
  EXPECT_EQ(commands::edit::find_highlights(s).front(), m);
  ASSERT_TRUE(s.execute("para.alignLeft", Json::object()));
  EXPECT_TRUE(commands::edit::find_highlights(s).empty());  // recomputed at the new revision
  ASSERT_TRUE(s.find.highlight_cache.has_value());
  EXPECT_EQ(s.find.highlight_cache->revision, s.revision);
}

}  // namespace
}  // namespace session_test
