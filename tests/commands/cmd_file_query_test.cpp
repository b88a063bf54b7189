/*
 * Runs the commands that report on a document, or set its properties, author name or text, and
 * checks the JSON they answer with. A test builds a document in memory, moves it into a Session
 * with a set of services and sends commands by id: run_ok gives back the reply, run_error the
 * failure text. State carries over inside a test, so a command run early changes what later lines
 * see and the order of the calls matters. Checks look at the reply and also at the session's own
 * fields, such as the undo stack, the dirty flag and the selection.
 */
#include <gtest/gtest.h>

#include "engine/io.h"

#include <string>

#include "base/json_text.h"
#include "doc/block.h"
#include "doc/table.h"
#include "engine/session.h"
#include "layout/document_layout.h"
#include "layout/result.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::session::Selection;
using engine::session::Session;

using session_run_test::run_error;
using session_run_test::run_ok;

// A created document already holds a paragraph, so the body is cleared first. Text number i is
// then body block i, reached by the path {i}.
doc::Document doc_of(std::initializer_list<std::string_view> texts) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (std::string_view t : texts) d.body.push_back(doc::share_block(doc::Paragraph::from_text(t, {})));
  return d;
}

// The path {1} means the second body block, and a longer path goes into a table.
doc::Pos at(doc::Path path, std::uint64_t off) { return doc::Pos{doc::StoryRef::body(), std::move(path), off}; }

TEST(FileProperties, CoreAndCustomProperties) {
  Session s(doc_of({"a"}), program_services());
  // A title that is not a string does not fail the command; the title is simply still empty
  // afterwards. The author and comments parameters come back under other names, creator and
  // description.
  Json reply = run_ok(s, "file.properties", Json{{"title", 5}, {"author", "Editor"}, {"comments", "c"}});
  EXPECT_EQ(reply["title"], "");
  EXPECT_EQ(reply["creator"], "Editor");
  EXPECT_EQ(reply["description"], "c");
  EXPECT_EQ(reply["lastModifiedBy"], "");
  EXPECT_EQ(reply["custom"], Json::array());
  EXPECT_EQ(s.history.undo_stack.back()->label, "Properties");
  EXPECT_TRUE(s.dirty);

  // Custom names match without regard to case. Dept and dept are one property, which keeps the
  // first spelling and takes the later value B. A null removes a property, and removing X, which
  // was never there, is no error.
  reply = run_ok(s, "file.properties", Json{{"custom", {{"Dept", "A"}, {"dept", "B"}, {"X", nullptr}}}});
  EXPECT_EQ(base::to_compact(reply["custom"]), R"([{"kind":"lpwstr","name":"Dept","value":"B"}])");

  const std::string names_text = "bad parameters: custom property names are 1\u2013255 characters";
  EXPECT_EQ(run_error(s, "file.properties", Json{{"custom", {{"  ", "x"}}}}), names_text);
  EXPECT_EQ(run_error(s, "file.properties", Json{{"custom", {{std::string(256, 'n'), "x"}}}}), names_text);
  // The length is taken with the trailing spaces: 255 letters and 45 spaces make 300, so the name
  // is refused although the letters alone would fit.
  EXPECT_EQ(run_error(s, "file.properties", Json{{"custom", {{std::string(255, 'n') + std::string(45, ' '), "x"}}}}),
            names_text);
  // Exactly 255 characters pass. The size is 2 because Dept is still there and the refused calls
  // above added nothing.
  EXPECT_EQ(run_ok(s, "file.properties", Json{{"custom", {{std::string(255, 'n'), "x"}}}})["custom"].size(), 2u);
  EXPECT_EQ(run_error(s, "file.properties", Json{{"custom", 3}}),
            "bad parameters: `custom` must be an object of name \u2192 string or null");

  // A failing entry undoes the whole command, title included.
  const std::size_t steps = s.history.undo_stack.size();
  // The value is one byte over the limit. The title sent with it is valid, so it would show up
  // below if the command kept the parts that had succeeded.
  EXPECT_EQ(run_error(s, "file.properties", Json{{"title", "T"}, {"custom", {{"Big", std::string(1048577, 'v')}}}}),
            "bad parameters: custom property `Big` must be a string (\u2264 1048576 bytes) or null");
  EXPECT_EQ(s.doc.core.title, "");
  EXPECT_EQ(s.history.undo_stack.size(), steps);
  EXPECT_EQ(run_error(s, "file.properties", Json{{"custom", {{"N", 1}}}}),
            "bad parameters: custom property `N` must be a string (\u2264 1048576 bytes) or null");
}

TEST(FileInfo, NewDocument) {
  Session s(doc::Document::create(), program_services());
  const Json info = run_ok(s, "file.info", Json::object());
  EXPECT_TRUE(info["path"].is_null());
  EXPECT_EQ(info["dirty"], false);
  EXPECT_EQ(info["encrypted"], false);
  EXPECT_EQ(info["sections"], 1u);
  EXPECT_EQ(info["paragraphs"], 1u);
  EXPECT_EQ(info["words"], 0u);
  EXPECT_EQ(info["properties"]["revision"], 0u);
  // Fixes the number of members in the reply, so adding or dropping one fails here.
  EXPECT_EQ(info.size(), 11u);
}

// A long document's pages are counted by a run that keeps no layout, unless the session keeps
// one already; a short document's layout is kept for the commands after.
TEST(FileInfo, ALongDocumentsPagesAreCountedWithoutKeepingItsLayout) {
  std::string text;
  for (std::size_t i = 0; i < 4000; ++i) {
    // Makes 640,000 words of varying width. For i = 1 and w = 2, (1 + 2) % 2 is 1, so two letters
    // are taken, and 2 * 1 % 97 is 2, which gives "ab2".
    for (std::size_t w = 0; w < 160; ++w) text += std::string("ab", 1 + (i + w) % 2) + std::to_string(w * i % 97) + ' ';
    text += '\n';
  }
  Session s(doc::Document::from_text(text), program_services());
  // Guards the premise: if this text stopped counting as long, the checks below would test the
  // short case.
  ASSERT_TRUE(layout::worth_windows(s.doc));
  const Json counted = run_ok(s, "file.info", Json::object());
  EXPECT_EQ(s.kept_layout(), nullptr);
  EXPECT_TRUE(counted["layoutMs"].is_number());
  // Asking for the layout makes the session keep it, so the null check has to come before this
  // call.
  const engine::session::SharedLayout kept = s.layout();
  ASSERT_GT(kept->pages.size(), 100u);
  EXPECT_EQ(counted["pages"], kept->pages.size());
  // The time reported is now that of the kept layout, which shows that it was reused and not run
  // again.
  EXPECT_EQ(run_ok(s, "file.info", Json::object())["layoutMs"], base::json_f64(kept->layout_ms));

  Session short_one(doc::Document::from_text("one\ntwo"), program_services());
  EXPECT_EQ(run_ok(short_one, "file.info", Json::object())["pages"], 1u);
  EXPECT_NE(short_one.kept_layout(), nullptr);
}

TEST(FileSetAuthor, CleansTheName) {
  Session s(doc::Document::create(), program_services());
  // The tab is dropped, not turned into a space, and the outer spaces are trimmed.
  EXPECT_EQ(run_ok(s, "file.setAuthor", Json{{"name", "  Team\tLead  "}})["name"], "TeamLead");
  EXPECT_EQ(s.author, "TeamLead");
  // Only spaces and control characters, the two-byte U+0085 among them, so nothing is left after
  // cleaning and the name counts as blank.
  EXPECT_EQ(run_error(s, "file.setAuthor", Json{{"name", " \x01\x7F \xC2\x85 "}}), "bad parameters: `name` must not be blank");
  EXPECT_EQ(run_error(s, "file.setAuthor", Json{{"name", 3}}), "bad parameters: `name` (string) is required");
  EXPECT_EQ(s.author, "TeamLead");
  // A name that is too long is cut to 255 characters, whereas an overlong custom property name is
  // an error.
  run_ok(s, "file.setAuthor", Json{{"name", std::string(300, 'a')}});
  EXPECT_EQ(s.author, std::string(255, 'a'));
  // The author name belongs to the session and not to the document, so setting it neither marks
  // the document edited nor adds an undo step.
  EXPECT_FALSE(s.dirty);
  EXPECT_TRUE(s.history.undo_stack.empty());
}

TEST(DocumentInspect, BlocksRunsTablesAndLimits) {
  doc::Paragraph hello = doc::Paragraph::from_text("Hello ", {});
  doc::CharProps bold;
  bold.bold = true;
  (void)hello.insert_text(6, "world", bold);
  doc::Table t = doc::Table::create(1, 3, 300);
  t.rows[0].cells.resize(2);
  // The spans 2 + 4 make the six columns reported below, although the table was created with
  // three.
  t.rows[0].cells[0].props.span = 2;
  t.rows[0].cells[1].props.span = 4;
  t.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(doc::Paragraph::from_text("x", {})),
                                          doc::share_block(doc::Paragraph::from_text("y", {}))};
  doc::Document d = doc_of({"plain"});
  d.body.push_back(doc::share_block(std::move(hello)));
  d.body.push_back(doc::share_block(std::move(t)));
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("", {})));
  Session s(std::move(d), program_services());

  Json r = run_ok(s, "document.inspect", Json::object());
  EXPECT_EQ(base::to_compact(r["blocks"][0]), R"({"index":0,"len":5,"style":"Normal","text":"plain","type":"paragraph"})");
  // Only the bold run is listed. The plain "Hello " before it, offsets 0 to 6, has no formatting
  // of its own and is left out.
  EXPECT_EQ(base::to_compact(r["blocks"][1]["runs"]), R"([{"end":11,"props":{"bold":true},"start":6}])");
  EXPECT_EQ(base::to_compact(r["blocks"][2]),
            R"({"cells":[["x\ny",""]],"cols":6,"index":2,"rows":1,"style":"TableGrid","type":"table"})");
  // The five are plain, Hello, world, x and y.
  EXPECT_EQ(r["words"], 5u);  // table cells count
  EXPECT_EQ(r["canUndo"], false);
  EXPECT_EQ(base::to_compact(r["selection"]["text"]), R"("")");
  // The end is inclusive: 3 is the index of the last of the four blocks.
  EXPECT_EQ(r["sections"][0]["endBlock"], 3u);

  s.selection = Selection{at({0}, 1), at({1}, 5)};
  r = run_ok(s, "document.inspect", Json{{"text", false}});
  EXPECT_EQ(r["blocks"][0].count("text"), 0u);
  // Turning text off affects the blocks only. The selection still gives its text, with a line
  // break where it crosses from one paragraph to the next.
  EXPECT_EQ(r["selection"]["text"], "lain\nHello");
  // A value that is not a boolean is ignored, and the text is listed as by default.
  EXPECT_EQ(run_ok(s, "document.inspect", Json{{"text", "no"}})["blocks"][0]["text"], "plain");
}

TEST(DocumentInspect, ListsTheFirst2000BlocksAndCountsAllWords) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (int i = 0; i < 2500; ++i) d.body.push_back(doc::share_block(doc::Paragraph::from_text("word", {})));
  Session s(std::move(d), program_services());
  const Json r = run_ok(s, "document.inspect", Json::object());
  ASSERT_EQ(r["blocks"].size(), 2000u);
  EXPECT_EQ(r["blocks"][1999]["index"], 1999u);
  EXPECT_EQ(r["words"], 2500u);
  EXPECT_EQ(r["totalBlocks"], 2500u);
  EXPECT_EQ(r["more"], true);
  // This is the offset to pass in the next call.
  EXPECT_EQ(r["nextBlock"], 2000u);

  // The rest, window by window.
  const Json rest = run_ok(s, "document.inspect", Json{{"offset", 2000}});
  ASSERT_EQ(rest["blocks"].size(), 500u);
  // The index counts from the start of the body, not of the window.
  EXPECT_EQ(rest["blocks"][0]["index"], 2000u);
  EXPECT_EQ(rest["more"], false);
  EXPECT_TRUE(rest["nextBlock"].is_null());
  const Json window = run_ok(s, "document.inspect", Json{{"offset", 10}, {"limit", 3}});
  ASSERT_EQ(window["blocks"].size(), 3u);
  EXPECT_EQ(window["blocks"][2]["index"], 12u);
  EXPECT_EQ(window["nextBlock"], 13u);
  // An offset past the end gives an empty list, not an error.
  EXPECT_EQ(run_ok(s, "document.inspect", Json{{"offset", 9999}})["blocks"].size(), 0u);
  // A limit above 2000 is lowered to 2000.
  EXPECT_EQ(run_ok(s, "document.inspect", Json{{"limit", 99999}})["blocks"].size(), 2000u);
}

TEST(DocumentQueries, TextParagraphSetText) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(doc::Table::create(1, 1, 100)));
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("after", {})));
  const auto header = d.add_part(doc::PartKind::Header, doc::Blocks{doc::share_block(doc::Paragraph::from_text("Head", {}))});
  ASSERT_TRUE(header);
  Session s(std::move(d), program_services());

  // No path is given and block 0 is a table, so no paragraph is found.
  EXPECT_EQ(run_error(s, "document.paragraph", Json::object()), "bad parameters: no paragraph there");
  // The path leads through the table's only cell to the paragraph inside it.
  EXPECT_EQ(run_ok(s, "document.paragraph", Json{{"path", {0, 0, 0, 0}}})["resolved"]["style"], "Normal");
  EXPECT_EQ(run_ok(s, "document.paragraph", Json{{"path", {1}}})["paragraph"]["text"], "after");
  EXPECT_TRUE(run_error(s, "document.paragraph", Json{{"path", {-1}}}).starts_with("bad parameters: "));
  EXPECT_TRUE(run_error(s, "document.paragraph", Json{{"path", "0"}}).starts_with("bad parameters: "));

  // A part that does not exist reads as empty text.
  EXPECT_EQ(run_ok(s, "document.text", Json{{"story", {{"part", 999}}}})["text"], "");
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::of_part(*header), {0}, 0});
  // With no story named, the caret's story is read, here the header.
  EXPECT_EQ(run_ok(s, "document.text", Json::object())["text"], "Head");
  // The empty table cell gives the empty first line.
  EXPECT_EQ(run_ok(s, "document.text", Json{{"story", "body"}})["text"], "\nafter");
  // With "labels", a list item's label as the document shows it, as `scrivano-cli text` prints.
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), {1}, 0});
  run_ok(s, "para.numbering", Json::object());
  EXPECT_EQ(run_ok(s, "document.text", Json{{"story", "body"}})["text"], "\nafter");
  EXPECT_EQ(run_ok(s, "document.text", Json{{"story", "body"}, {"labels", true}})["text"], "\n1.\tafter");
  EXPECT_EQ(run_ok(s, "document.text", Json{{"story", "body"}, {"labels", true}})["text"], engine::io::plain_text(s.doc));
  ASSERT_TRUE(s.undo());

  run_ok(s, "document.setText", Json{{"text", "a\r\nb\n"}});
  // Both kinds of line break end a paragraph, and the last one leaves an empty paragraph behind
  // it: a, b and an empty one.
  ASSERT_EQ(s.doc.body.size(), 3u);
  EXPECT_EQ(s.doc.story_text(doc::StoryRef::body()), "a\nb\n");
  // The header part survives, as only the body is replaced.
  EXPECT_EQ(s.doc.parts.size(), 1u);
  EXPECT_EQ(s.history.undo_stack.back()->label, "Replace Document Text");
  EXPECT_TRUE(s.undo());
  EXPECT_NE(s.doc.body[0]->table(), nullptr);
  EXPECT_EQ(run_error(s, "document.setText", Json::object()), "bad parameters: `text` (string) is required");
}

TEST(DocumentQueries, SelectionAndLayoutWithoutALayout) {
  Session s(doc_of({"Hello world"}), without_layout());
  s.selection = Selection{at({0}, 0), at({0}, 5)};
  const Json sel = run_ok(s, "document.selection", Json::object());
  EXPECT_EQ(sel["text"], "Hello");
  EXPECT_EQ(sel["format"]["bold"], false);
  EXPECT_EQ(sel.count("anchor"), 1u);
  // Without a layout the command still succeeds, with nulls and no pages.
  EXPECT_EQ(base::to_compact(run_ok(s, "document.layout", Json::object())), R"({"caret":null,"ms":null,"pages":[]})");
}

}  // namespace
