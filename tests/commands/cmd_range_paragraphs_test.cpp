// Which paragraphs the paragraph commands change: a selected paragraph (whose selection ends at
// offset 0 of the next one, its mark included) changes only itself, in the body, a table cell,
// a header and a note; a caret changes its own paragraph; a range that ends inside a paragraph
// takes that one too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doc/document.h"
#include "para_cmd_util.h"
#include "program_services.h"

namespace {

using namespace para_test;

// A paragraph command and what it leaves on a paragraph it changed.
struct ParagraphCase {
  const char* id;
  Json params;
  std::function<bool(const doc::Paragraph&)> changed;
};

std::vector<ParagraphCase> paragraph_cases() {
  return {
      {"para.style", Json{{"style", "Heading 1"}}, [](const doc::Paragraph& p) { return p.props.style == "Heading1"; }},
      {"para.alignCenter", Json::object(), [](const doc::Paragraph& p) { return p.props.align == doc::Align::Center; }},
      {"para.bullets", Json::object(),
       [](const doc::Paragraph& p) { return p.props.numbering && p.props.numbering->num != 0; }},
      {"para.numbering", Json::object(),
       [](const doc::Paragraph& p) { return p.props.numbering && p.props.numbering->num != 0; }},
      {"para.indent", Json::object(), [](const doc::Paragraph& p) { return p.props.indentLeft.value_or(0) > 0; }},
      {"para.lineSpacing", Json{{"value", 2}}, [](const doc::Paragraph& p) { return p.props.lineSpacing.has_value(); }},
      {"format.clear", Json::object(), [](const doc::Paragraph& p) { return !p.props.keepNext.has_value(); }},
  };
}

// Every paragraph of the story starts with a direct property that format.clear takes away.
void mark_all(Session& s, doc::StoryRef story) {
  for (const doc::Path& path : s.doc.para_paths(story)) {
    doc::Paragraph& p = **s.doc.para_mut(story, path);
    p.props.keepNext = true;
  }
}

// Which paragraphs of the story, in story order, the case changed.
std::vector<bool> changed_paragraphs(const Session& s, doc::StoryRef story, const ParagraphCase& c) {
  std::vector<bool> out;
  for (const doc::Path& path : s.doc.para_paths(story)) out.push_back(c.changed(*s.doc.para_at(story, path)));
  return out;
}

doc::Blocks blocks_of(std::initializer_list<std::string_view> texts) {
  doc::Blocks blocks;
  for (std::string_view t : texts) blocks.push_back(doc::share_block(para(t)));
  return blocks;
}

// Where the selection is made, and the paragraphs (in story order) that must change.
struct Place {
  const char* name;
  std::function<doc::StoryRef(Session&)> prepare;  // selects; answers the story
  std::vector<bool> changed;
};

std::vector<Place> places() {
  const auto select_paragraph_at = [](Session& s, doc::Pos caret) {
    s.selection = Selection::caret(std::move(caret));
    EXPECT_TRUE(s.execute("select.paragraph", Json::object()).has_value());
  };
  return {
      {"the first body paragraph, selected",
       [=](Session& s) {
         select_paragraph_at(s, at({0}, 3));
         return doc::StoryRef::body();
       },
       {true, false, false}},
      {"a caret in the second paragraph",
       [](Session& s) {
         s.selection = Selection::caret(at({1}, 0));
         return doc::StoryRef::body();
       },
       {false, true, false}},
      {"only the first paragraph's mark",
       [](Session& s) {
         s.selection = Selection{at({1}, 0), at({0}, 10)};
         return doc::StoryRef::body();
       },
       {true, false, false}},
      {"from the first into the middle of the third",
       [](Session& s) {
         s.selection = Selection{at({0}, 0), at({2}, 3)};
         return doc::StoryRef::body();
       },
       {true, true, true}},
      {"the first of two paragraphs of a cell, selected",
       [=](Session& s) {
         doc::Table t = doc::Table::create(1, 2, 200);
         t.rows[0].cells[0].blocks = blocks_of({"cell one", "cell two"});
         s.doc.body.insert(s.doc.body.begin() + 1, doc::share_block(std::move(t)));
         mark_all(s, doc::StoryRef::body());
         select_paragraph_at(s, at({1, 0, 0, 0}, 0));
         return doc::StoryRef::body();
       },
       {false, true, false, false, false, false}},
      {"the first header paragraph, selected",
       [=](Session& s) {
         const std::uint32_t id = *s.doc.add_part(doc::PartKind::Header, blocks_of({"Head one", "Head two"}));
         const doc::StoryRef header = doc::StoryRef::of_part(id);
         mark_all(s, header);
         select_paragraph_at(s, at({0}, 0, header));
         return header;
       },
       {true, false}},
      {"the first note paragraph, selected",
       [=](Session& s) {
         const std::uint32_t id = *s.doc.add_part(doc::PartKind::Footnote, blocks_of({"Note one", "Note two"}));
         const doc::StoryRef note = doc::StoryRef::of_part(id);
         mark_all(s, note);
         select_paragraph_at(s, at({0}, 0, note));
         return note;
       },
       {true, false}},
  };
}

TEST(RangeParagraphs, ParagraphCommandsTakeOnlyTheParagraphsTheRangeCovers) {
  for (const ParagraphCase& c : paragraph_cases()) {
    for (const Place& place : places()) {
      Session s = session_of({"Title line", "Body one.", "Body two."});
      mark_all(s, doc::StoryRef::body());
      const doc::StoryRef story = place.prepare(s);
      run(s, c.id, c.params);
      EXPECT_EQ(changed_paragraphs(s, story, c), place.changed) << c.id << " over " << place.name;
    }
  }
}

TEST(RangeParagraphs, ASelectedParagraphIsOneParagraphForStylesSortsAndTables) {
  // The style takes the direct size away as in a caret's paragraph; the next keeps its own.
  Session styled = session_of({"Title line", "Body one."});
  for (std::uint32_t block : {0u, 1u}) para_mut(styled, block).runs.front().props.size = 20.0f;
  run(styled, "select.paragraph");
  run(styled, "para.style", Json{{"style", "Heading 1"}});
  EXPECT_FALSE(props(styled, 1).style.has_value());
  EXPECT_FALSE(styled.doc.para_at(doc::StoryRef::body(), doc::Path{0})->runs.front().props.size.has_value());
  EXPECT_EQ(styled.doc.para_at(doc::StoryRef::body(), doc::Path{1})->runs.front().props.size, 20.0f);

  // Sorting the paragraphs from the first to the start of the third sorts two of them.
  Session sorted = session_of({"b", "a", "0"});
  sorted.selection = Selection{at({0}, 0), at({2}, 0)};
  run(sorted, "para.sort");
  EXPECT_EQ(text_of(sorted, {0}) + text_of(sorted, {1}) + text_of(sorted, {2}), "ab0");

  // A selected paragraph becomes a table of one row; the next stays a paragraph.
  Session table = session_of({"x\ty", "Body one."});
  run(table, "select.paragraph");
  run(table, "table.fromText");
  const doc::Table* made = table.doc.table_at(doc::StoryRef::body(), doc::Path{0});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->rows.size(), 1u);
  EXPECT_EQ(text_of(table, {1}), "Body one.");
}

}  // namespace
