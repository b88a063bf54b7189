// Cross-references through the session: listing targets, the inserted REF and PAGEREF fields,
// the "_Ref" bookmarks they mark or reuse, and the caret around them. Without a layout engine
// every page reads 1; pages on a real layout are tested with the codecs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/references/citations.h"
#include "commands/references/references.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using session_run_test::run_error;
using session_run_test::run_ok;

const std::string kMark(doc::kObjectPlaceholder);

doc::Paragraph styled(std::string_view text, std::string_view style) {
  doc::Paragraph p = para(text);
  p.props.style = std::string(style);
  return p;
}

// Title, a heading, two captions, a table cell heading, another heading and a plain paragraph
// for the caret.
doc::Document fixture(doc::Paragraph last = para("See ")) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(styled("  Introduction  ", "Heading1")));
  d.body.push_back(doc::share_block(styled("Figure 1: Sales", "Caption")));
  d.body.push_back(doc::share_block(styled("Figure 10: Costs", "Caption")));
  d.body.push_back(doc::share_block(styled("Table 1", "Caption")));
  doc::Table table = doc::Table::create(1, 1, 100.0F);
  table.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(styled("In a cell", "Heading2"))};
  d.body.push_back(doc::share_block(std::move(table)));
  doc::Paragraph own_outline = para("Direct outline only");
  own_outline.props.outlineLevel = 0;  // not from its style: not a heading target
  d.body.push_back(doc::share_block(std::move(own_outline)));
  d.body.push_back(doc::share_block(styled("Results", "Heading2")));
  d.body.push_back(doc::share_block(styled("   ", "Heading1")));
  d.body.push_back(doc::share_block(std::move(last)));
  return d;
}

const doc::Paragraph& block(const Session& s, std::size_t k) { return *s.doc.body.at(k)->para(); }

std::vector<std::pair<std::string, std::string>> fields_of(const doc::Paragraph& p) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const doc::InlineObject& o : p.objects) {
    if (const auto* f = o.get_if<doc::InlineObject::Field>()) out.emplace_back(f->instr, f->result);
  }
  return out;
}

std::vector<std::string> bookmark_names(const Session& s) {
  std::vector<std::string> out;
  for (const auto& [name, pos] : s.doc.bookmarks()) out.push_back(name);
  return out;
}

TEST(CrossReference, ListsTargetsOfEachKind) {
  Session s(fixture(), program_services());
  const doc::Blocks before = s.doc.body;
  const std::vector<std::string> headings{"Introduction", "In a cell", "Results"};
  struct Case {
    Json params;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {Json{{"to", "heading"}}, headings},
      {Json{{"to", "figures"}}, headings},  // not exactly "figure"
      {Json{{"to", "figure"}}, {"Figure 1: Sales", "Figure 10: Costs"}},
      {Json{{"to", "table"}}, {"Table 1"}},
      {Json{{"to", "equation"}}, {}},
      {Json{{"to", "bookmark"}}, {}},
      {Json{{"to", "heading"}, {"target", 7}}, headings},  // a target that is no string lists
  };
  for (const Case& c : cases) {
    const Json reply = run_ok(s, "insert.crossReference", c.params);
    EXPECT_EQ(reply, Json(c.texts)) << c.params;
  }
  // Without a kind, every kind by its name.
  const Json all{{"bookmark", Json::array()},
                 {"equation", Json::array()},
                 {"figure", Json::array({"Figure 1: Sales", "Figure 10: Costs"})},
                 {"heading", Json(headings)},
                 {"table", Json::array({"Table 1"})}};
  for (const Json& params : {Json::object(), Json(), Json{{"to", 3}}}) {
    EXPECT_EQ(run_ok(s, "insert.crossReference", params), all) << params;
  }
  EXPECT_EQ(s.doc.body, before);
}

TEST(CrossReference, InsertsFieldsAndReusesTheirBookmark) {
  Session s(fixture(), program_services());
  s.selection = Selection::caret(at({8}, 4));
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "heading"}, {"target", "Intro"}}),
            (Json{{"inserted", "Introduction"}}));
  // The heading is marked from its start to its end, untrimmed.
  const doc::Paragraph& heading = block(s, 0);
  EXPECT_EQ(heading.text, kMark + "  Introduction  " + kMark);
  EXPECT_EQ(bookmark_names(s), std::vector<std::string>{"_Ref000000001"});
  EXPECT_EQ(fields_of(block(s, 8)),
            (std::vector<std::pair<std::string, std::string>>{{"REF _Ref000000001 \\h", "Introduction"}}));
  EXPECT_EQ(s.selection, Selection::caret(at({8}, 4 + kMark.size())));

  // The second reference to the same heading reuses the bookmark; "page" reads 1 here.
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"target", "Introduction"}, {"show", "page"}}),
            (Json{{"inserted", "1"}}));
  EXPECT_EQ(bookmark_names(s), std::vector<std::string>{"_Ref000000001"});
  EXPECT_EQ(fields_of(block(s, 8)).back(), (std::pair<std::string, std::string>{"PAGEREF _Ref000000001 \\h", "1"}));

  // Above and below the caret; the field is a REF either way.
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"target", "Intro"}, {"show", "aboveBelow"}}),
            (Json{{"inserted", "above"}}));
  s.selection = Selection::caret(at({0}, kMark.size()));
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"target", "Results"}, {"show", "aboveBelow"}}),
            (Json{{"inserted", "below"}}));
  EXPECT_EQ(fields_of(block(s, 0)).back().first, "REF _Ref000000002 \\h");
  // A heading in a table cell is a target too.
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"target", "In a"}}), (Json{{"inserted", "In a cell"}}));
  EXPECT_EQ(bookmark_names(s), (std::vector<std::string>{"_Ref000000001", "_Ref000000003", "_Ref000000002"}));
}

TEST(CrossReference, CaptionNumbersAndTextsMarkTwoSpans) {
  Session s(fixture(), program_services());
  s.selection = Selection::caret(at({8}, 4));
  // "Figure 1" finds the first caption in document order, not "Figure 10".
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "figure"}, {"target", "Figure 1"}, {"show", "number"}}),
            (Json{{"inserted", "Figure 1"}}));
  EXPECT_EQ(block(s, 1).text, kMark + "Figure 1" + kMark + ": Sales");
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "figure"}, {"target", "Figure 1"}, {"show", "number"}}),
            (Json{{"inserted", "Figure 1"}}));
  EXPECT_EQ(bookmark_names(s), std::vector<std::string>{"_Ref000000001"});
  // The whole caption is another span, so another bookmark.
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "figure"}, {"target", "Figure 1"}}),
            (Json{{"inserted", "Figure 1: Sales"}}));
  EXPECT_EQ(bookmark_names(s), (std::vector<std::string>{"_Ref000000002", "_Ref000000001"}));
  EXPECT_EQ(block(s, 1).text, kMark + kMark + "Figure 1" + kMark + ": Sales" + kMark);
  // A caption without ":" never reuses a bookmark for "number".
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "table"}, {"target", "Table"}, {"show", "number"}}),
              (Json{{"inserted", "Table 1"}}));
  }
  EXPECT_EQ(bookmark_names(s).size(), 4u);
  EXPECT_EQ(fields_of(block(s, 8)).back().first, "REF _Ref000000004 \\h");
}

// A caption's number alone names it; a number is whole ("Figure 1" is not "Figure 10" while a
// "Figure 1" stands, and "2" is no figure here).
TEST(CrossReference, ACaptionIsFoundByItsNumber) {
  Session s(fixture(), program_services());
  s.selection = Selection::caret(at({8}, 4));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"10", "Figure 10: Costs"}, {"1", "Figure 1: Sales"}, {"Figure 10", "Figure 10: Costs"}};
  for (const auto& [target, shown] : cases) {
    EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "figure"}, {"target", target}}), (Json{{"inserted", shown}}))
        << target;
  }
  EXPECT_EQ(run_error(s, "insert.crossReference", Json{{"to", "figure"}, {"target", "2"}}),
            "bad parameters: no figure `2`");
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "table"}, {"target", "1"}, {"show", "number"}}),
            (Json{{"inserted", "Table 1"}}));
  // Only "Figure 10" left: the text "Figure 1" still finds it by its start.
  Session ten(fixture(), program_services());
  ASSERT_TRUE(ten.doc.remove_block(doc::StoryRef::body(), doc::Path{1}));
  EXPECT_EQ(run_ok(ten, "insert.crossReference", Json{{"to", "figure"}, {"target", "Figure 1"}}),
            (Json{{"inserted", "Figure 10: Costs"}}));
}

// Captions and references to them in turn: each new caption takes its number at once, though
// the references placed bookmarks on the captions before it.
TEST(CrossReference, CaptionsBetweenReferencesNumberInTurn) {
  Session s(doc_of({"Start."}), program_services());
  s.selection = Selection::caret(at({0}, 6));
  for (int n = 1; n <= 3; ++n) {
    run_ok(s, "references.caption", Json{{"text", "case " + std::to_string(n)}});
    const Json reply = run_ok(s, "insert.crossReference",
                              Json{{"to", "figure"}, {"target", std::to_string(n)}, {"show", "number"}});
    EXPECT_EQ(reply, (Json{{"inserted", "Figure " + std::to_string(n)}})) << n;
  }
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "figure"}}),
            (Json::array({"Figure 1: case 1Figure 1", "Figure 2: case 2Figure 2", "Figure 3: case 3Figure 3"})));
}

TEST(CrossReference, GeneratedNamesFollowTheLargestNumber) {
  struct Case {
    std::vector<std::string> existing;
    std::string next;
  };
  const Case cases[] = {
      {{"_Ref000000007", "_Ref12"}, "_Ref000000013"},
      {{"_Ref+41", "_Ref-50", "_Ref", "_Ref7x", "Ref90", "_ref80"}, "_Ref000000042"},
      {{"_Ref99999999999999999999"}, "_Ref000000001"},  // past 64 bits: ignored
      {{"_Ref1234567890123"}, "_Ref1234567890124"},
      {{"_Ref18446744073709551615"}, "_Ref18446744073709551615"},  // saturates
  };
  for (const Case& c : cases) {
    doc::Paragraph last = para("See ");
    for (const std::string& name : c.existing) {
      ASSERT_TRUE(last.insert_object(0, doc::obj::BookmarkStart{name}, doc::CharProps{}).has_value());
    }
    Session s(fixture(std::move(last)), program_services());
    s.selection = Selection::caret(at({8}, 0));
    run_ok(s, "insert.crossReference", Json{{"target", "Results"}});
    const doc::Paragraph& heading = block(s, 6);
    ASSERT_NE(heading.object_at(0), nullptr);
    EXPECT_EQ(heading.object_at(0)->get_if<doc::InlineObject::BookmarkStart>()->name, c.next) << c.existing[0];
  }
}

TEST(CrossReference, InTheTargetParagraphTheCaretKeepsItsPlace) {
  struct Case {
    std::uint64_t caret;
    std::uint64_t field_at;  // where the field lands after the two placeholders went in
  };
  // "Figure 1: Sales" marks "Figure 1" (the display "number").
  const Case cases[] = {{0, 0}, {3, 6}, {8, 14}, {15, 21}};
  for (const Case& c : cases) {
    Session s(fixture(), program_services());
    s.selection = Selection::caret(at({1}, c.caret));
    run_ok(s, "insert.crossReference", Json{{"to", "figure"}, {"target", "Figure 1"}, {"show", "number"}});
    const doc::Paragraph& caption = block(s, 1);
    const doc::InlineObject* field = caption.object_at(c.field_at);
    ASSERT_NE(field, nullptr) << c.caret;
    EXPECT_NE(field->get_if<doc::InlineObject::Field>(), nullptr) << c.caret;
    EXPECT_EQ(s.selection, Selection::caret(at({1}, c.field_at + kMark.size()))) << c.caret;
  }
}

TEST(CrossReference, BookmarksAndFailures) {
  doc::Paragraph see = para("alpha beta gamma");
  ASSERT_TRUE(see.insert_object(6, doc::obj::BookmarkStart{"open"}, doc::CharProps{}).has_value());  // no end
  ASSERT_TRUE(see.insert_object(0, doc::obj::BookmarkStart{"whole"}, doc::CharProps{}).has_value());
  ASSERT_TRUE(see.insert_object(see.text.size(), doc::obj::BookmarkEnd{"whole"}, doc::CharProps{}).has_value());
  Session s(fixture(std::move(see)), program_services());
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "bookmark"}}), (Json{"whole", "open"}));

  s.selection = Selection::caret(at({6}, 0));
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "bookmark"}, {"target", "open"}}),
            (Json{{"inserted", "beta gamma"}}));
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "bookmark"}, {"target", "whole"}, {"show", "page"}}),
            (Json{{"inserted", "1"}}));
  // A bookmark target adds no bookmark.
  EXPECT_EQ(bookmark_names(s), (std::vector<std::string>{"whole", "open"}));
  EXPECT_EQ(fields_of(block(s, 6)), (std::vector<std::pair<std::string, std::string>>{
                                        {"REF open \\h", "beta gamma"}, {"PAGEREF whole \\h", "1"}}));

  // The hidden bookmarks a reference to a heading adds, or an opened file brings, are not
  // listed; a reference can still name them.
  run_ok(s, "insert.crossReference", Json{{"target", "Introduction"}});
  ASSERT_TRUE(s.doc.para_mut(doc::StoryRef::body(), doc::Path{1})
                  .value()
                  ->insert_object(0, doc::obj::BookmarkStart{"_Toc1"}, doc::CharProps{}));
  EXPECT_EQ(bookmark_names(s), (std::vector<std::string>{"_Ref000000001", "_Toc1", "whole", "open"}));
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json{{"to", "bookmark"}}), (Json{"whole", "open"}));
  EXPECT_EQ(run_ok(s, "insert.crossReference", Json::object())["bookmark"], (Json{"whole", "open"}));
  EXPECT_TRUE(run_ok(s, "insert.crossReference", Json{{"to", "bookmark"}, {"target", "_Toc1"}}).contains("inserted"));

  const doc::Document before = s.doc;
  const std::size_t steps = s.history.undo_stack.size();
  EXPECT_EQ(run_error(s, "insert.crossReference", Json{{"to", "bookmark"}, {"target", "closed"}}),
            "bad parameters: no bookmark `closed`");
  EXPECT_EQ(run_error(s, "insert.crossReference", Json{{"to", "figure"}, {"target", "Figure 2"}}),
            "bad parameters: no figure `Figure 2`");
  EXPECT_EQ(run_error(s, "insert.crossReference", Json{{"to", "chapter"}, {"target", "Nowhere"}}),
            "bad parameters: no chapter `Nowhere`");
  EXPECT_EQ(s.doc.bookmarks(), before.bookmarks());
  EXPECT_EQ(s.doc.body.size(), before.body.size());
  EXPECT_EQ(s.history.undo_stack.size(), steps);
}

TEST(CrossReference, SelectionIsReplacedAndTheTargetFoundAgain) {
  Session s(fixture(), program_services());
  // Selecting "Intro" of the heading deletes it; the heading is then "duction", and the
  // target text "Introduction" is gone.
  s.selection = Selection{at({0}, 2), at({0}, 7)};
  EXPECT_EQ(run_error(s, "insert.crossReference", Json{{"target", "Introduction"}}),
            "bad parameters: no heading `Introduction`");
  EXPECT_EQ(block(s, 0).text, "  Introduction  ");

  // Replacing a selection elsewhere: the field takes its place and the caret follows it.
  s.selection = Selection{at({8}, 0), at({8}, 3)};
  run_ok(s, "insert.crossReference", Json{{"target", "Results"}});
  EXPECT_EQ(block(s, 8).text, kMark + " ");
  EXPECT_EQ(s.selection, Selection::caret(at({8}, kMark.size())));
  EXPECT_EQ(block(s, 6).text, kMark + "Results" + kMark);
}

TEST(CrossReference, TargetsByKindWithoutASession) {
  const doc::Document d = fixture();
  const auto figures = commands::references::reference_targets(d, "figure");
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[1].pos, at({2}, 0));
  const auto headings = commands::references::reference_targets(d, "heading");
  ASSERT_EQ(headings.size(), 3u);
  EXPECT_EQ(headings[1].pos, at({4, 0, 0, 0}, 0));
}

}  // namespace
