// The Style Inspector through Session::execute: the report's four layers and clearing each.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/styles.h"
#include "commands/format/inspector.h"
#include "engine/session.h"
#include "object_doc_util.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::session::Selection;
using engine::session::Session;
using object_doc_test::body_at;
using object_doc_test::body_of;
using session_run_test::run_error;
using session_run_test::run_ok;

// A paragraph made of runs, each a text with its properties.
doc::Paragraph runs_of(std::vector<std::pair<std::string, doc::CharProps>> pieces, doc::ParaProps props = {}) {
  doc::Paragraph p;
  for (auto& [text, chr] : pieces) {
    p.text += text;
    p.runs.push_back(doc::Run{text.size(), chr});
  }
  p.props = std::move(props);
  return p;
}

doc::CharProps bold() {
  doc::CharProps c;
  c.bold = true;
  return c;
}
doc::CharProps italic() {
  doc::CharProps c;
  c.italic = true;
  return c;
}
doc::ParaProps in_style(std::string id) {
  doc::ParaProps p;
  p.style = std::move(id);
  return p;
}

// Body: 0 "Bold" (direct bold) "Ital" (direct italic) "Link" (a link, a language, a
// character style) in Heading1, which this sheet makes bold; 1 a plain paragraph; 2 a
// paragraph in a style the sheet lacks.
Session fixture() {
  doc::CharProps link;
  link.link = "https://example.com/";
  link.lang = "de-DE";
  link.style = "Strong";
  link.noProof = true;
  doc::Document d = body_of({
      runs_of({{"Bold", bold()}, {"Ital", italic()}, {"Link", link}}, in_style("Heading1")),
      doc::Paragraph::from_text("Plain", {}),
      runs_of({{"Odd", {}}}, in_style("Mystery")),
  });
  doc::Style heading = *d.styles.get("Heading1");
  heading.chr.bold = true;
  d.styles.set_style(heading);
  return Session(std::move(d), program_services());
}

Json entry(const char* prop, Json value) { return Json{{"prop", prop}, {"value", std::move(value)}}; }

TEST(StyleInspector, DirectFormattingThatChangesNothingIsLeftOut) {
  Session s = fixture();
  // "Bold" in a bold heading: nothing direct.
  s.selection = Selection{body_at({0}, 1), body_at({0}, 3)};
  Json report = run_ok(s, "styles.inspect", Json::object());
  EXPECT_EQ(report["paragraph"], (Json{{"style", "Heading1"}, {"styleName", "Heading 1"}, {"direct", Json::array()}}));
  EXPECT_EQ(report["character"], (Json{{"style", nullptr}, {"styleName", nullptr}, {"direct", Json::array()}}));

  // "Ital": direct italic is listed. The selection is read from its earlier end.
  s.selection = Selection{body_at({0}, 8), body_at({0}, 5)};
  report = run_ok(s, "styles.inspect", Json::object());
  EXPECT_EQ(report["character"]["direct"], Json::array({entry("italic", true)}));
  EXPECT_EQ(report, commands::inspector::reveal(s));
}

TEST(StyleInspector, LinksLanguagesAndCharacterStylesAreNotDirectFormatting) {
  Session s = fixture();
  s.selection = Selection{body_at({0}, 9), body_at({0}, 12)};
  const Json report = run_ok(s, "styles.inspect", Json::object());
  EXPECT_EQ(report["character"]["style"], "Strong");
  EXPECT_EQ(report["character"]["styleName"], "Strong");
  EXPECT_EQ(report["character"]["direct"], Json::array());
}

TEST(StyleInspector, ParagraphStyleNamesAndDirectParagraphFormatting) {
  Session s = fixture();
  // No style: "Normal". A collapsed caret reads what typing would get.
  s.selection = Selection::caret(body_at({1}, 2));
  Json report = run_ok(s, "styles.inspect", Json::object());
  EXPECT_EQ(report["paragraph"]["style"], "Normal");
  EXPECT_EQ(report["paragraph"]["styleName"], "Normal");

  // An unknown style: the name repeats the id.
  s.selection = Selection::caret(body_at({2}, 0));
  report = run_ok(s, "styles.inspect", Json::object());
  EXPECT_EQ(report["paragraph"]["style"], "Mystery");
  EXPECT_EQ(report["paragraph"]["styleName"], "Mystery");

  // Direct paragraph properties: the ones that change the result, in key order; a space
  // after equal to the style's, list numbering and the style itself are left out.
  doc::Paragraph& p = *s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value();
  p.props.align = doc::Align::Center;
  p.props.keepNext = true;  // Heading1 keeps with next already
  p.props.spaceAfter = 4;   // as Heading1
  p.props.indentLeft = 18;
  p.props.numbering = doc::NumRef{1, 0};
  s.selection = Selection::caret(body_at({0}, 0));
  report = run_ok(s, "styles.inspect", Json::object());
  EXPECT_EQ(report["paragraph"]["direct"], Json::array({entry("align", "center"), entry("indentLeft", 18.0)}));
}

TEST(StyleInspector, ThePaneFlagToggles) {
  Session s = fixture();
  Json report = run_ok(s, "styles.inspector", Json::object());
  EXPECT_EQ(report["pane"], true);
  EXPECT_TRUE(report.contains("paragraph") && report.contains("character"));
  EXPECT_EQ(run_ok(s, "styles.inspector", Json{{"value", "x"}})["pane"], false);
  EXPECT_EQ(run_ok(s, "styles.inspector", Json{{"value", false}})["pane"], false);
  EXPECT_FALSE(s.view.styleInspector);
  EXPECT_EQ(run_ok(s, "view.state", Json::object())["styleInspector"], false);
  EXPECT_TRUE(s.history.undo_stack.empty());
}

TEST(StyleInspectorClear, ParagraphLevels) {
  Session s = fixture();
  doc::Paragraph& p = *s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value();
  p.props.align = doc::Align::Right;
  p.props.numbering = doc::NumRef{2, 1};
  s.selection = Selection{body_at({0}, 2), body_at({1}, 1)};

  run_ok(s, "styles.inspectorClear", Json{{"level", "paragraphFormatting"}});
  const doc::Paragraph* first = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  doc::ParaProps expected = in_style("Heading1");
  expected.numbering = doc::NumRef{2, 1};  // still in its list
  EXPECT_EQ(first->props, expected);
  EXPECT_EQ(first->runs.size(), 3u);  // character formatting untouched
  EXPECT_EQ(s.history.undo_stack.back()->label, "Clear Formatting Level");

  run_ok(s, "styles.inspectorClear", Json{{"level", "paragraphStyle"}});
  expected.style.reset();
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->props, expected);
  EXPECT_EQ(run_ok(s, "styles.inspect", Json::object())["paragraph"]["style"], "Normal");
  // The paragraph after the selection keeps its style.
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{2})->props.style, "Mystery");
}

TEST(StyleInspectorClear, CharacterLevels) {
  Session s = fixture();
  s.selection = Selection{body_at({0}, 0), body_at({0}, 12)};
  run_ok(s, "styles.inspectorClear", Json{{"level", "characterFormatting"}});
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  ASSERT_EQ(p->runs.size(), 2u);
  EXPECT_TRUE(p->runs[0].props.is_default());
  EXPECT_EQ(p->runs[0].len, 8u);
  // The link's run keeps its style, link, language and proofing flag.
  EXPECT_EQ(p->runs[1].props.style, "Strong");
  EXPECT_EQ(p->runs[1].props.link, "https://example.com/");
  EXPECT_EQ(p->runs[1].props.lang, "de-DE");
  EXPECT_EQ(p->runs[1].props.noProof, true);

  run_ok(s, "styles.inspectorClear", Json{{"level", "characterStyle"}});
  p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_FALSE(p->runs.back().props.style.has_value());
  EXPECT_EQ(p->runs.back().props.link, "https://example.com/");

  // A collapsed caret between words clears the pending caret formatting.
  Session caret = fixture();
  caret.selection = Selection::caret(body_at({1}, 5));
  doc::CharProps pending = italic();
  pending.style = "Emphasis";
  caret.caret_props = pending;
  run_ok(caret, "styles.inspectorClear", Json{{"level", "characterFormatting"}});
  ASSERT_TRUE(caret.caret_props.has_value());
  EXPECT_EQ(caret.caret_props->style, "Emphasis");
  EXPECT_FALSE(caret.caret_props->italic.has_value());
  run_ok(caret, "styles.inspectorClear", Json{{"level", "characterStyle"}});
  EXPECT_FALSE(caret.caret_props->style.has_value());
}

TEST(StyleInspectorClear, LevelErrorsChangeNothing) {
  Session s = fixture();
  const doc::Document before = s.doc;
  const struct {
    Json params;
    const char* error;
  } cases[] = {
      {Json::object(), "bad parameters: `level` (string) is required"},
      {Json{{"level", 1}}, "bad parameters: `level` (string) is required"},
      {Json{{"level", "ParagraphStyle"}},
       "bad parameters: unknown level `ParagraphStyle`; expected one of paragraphStyle, "
       "paragraphFormatting, characterStyle, characterFormatting"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_error(s, "styles.inspectorClear", c.params), c.error) << c.params.dump();
  }
  EXPECT_TRUE(s.doc == before);
  EXPECT_TRUE(s.history.undo_stack.empty());
}

}  // namespace
