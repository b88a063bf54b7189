// The document file: its exact bytes for a new document, the number and string forms of the
// text, the order of id-keyed maps, the defaults of absent members, and that what is written
// opens again as the same document.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "doc/block.h"
#include "doc/document.h"
#include "engine/json/doc_blocks.h"
#include "engine/json/doc_document.h"
#include "engine/json/doc_values.h"
#include "engine/json/text_source.h"
#include "engine/json/write.h"
#include "json_doc_fixture.h"

namespace {

using base::Json;

// Returns the writer's text as it stands, with no line break after the closing brace. The tests
// compare and search these exact bytes, so nothing may be trimmed or added here.
std::string document_text(const doc::Document& d) {
  base::PrettyWriter w;
  json::write_document(w, d);
  return w.take();
}

// EXPECT_TRUE is used because the ASSERT macros need a function that returns void. The streamed
// r.error() is evaluated only when the check fails, so a successful result is not asked for its
// error. After a failure the caller gets a default doc::Document and goes on, so later mismatches
// in the same test may just follow from this one.
doc::Document read_document(const std::string& text) {
  auto r = json::from_text(text, json::document_record());
  EXPECT_TRUE(r) << r.error().display();
  return r ? std::move(*r) : doc::Document{};
}

// The text of one member of the top-level object, from its key line to its last line.
std::string member_text(const std::string& text, const std::string& key) {
  // Top-level keys have exactly two spaces before the quotation mark. A nested key has at least
  // four, and a line break inside a string value is escaped in JSON, so neither can match. A key
  // that is not there gives an empty string.
  const std::size_t start = text.find("\n  \"" + key + "\": ");
  if (start == std::string::npos) return {};
  // The member ends before the next top-level key, or before the closing brace if it is the last
  // one. When the second line of the text is the member "a": 1, start is 1 and the next key's line
  // break is at 11, so substr(2, 9) takes that line with its comma and without either line break.
  std::size_t end = text.find("\n  \"", start + 1);
  if (end == std::string::npos) end = text.rfind("\n}");
  std::string m = text.substr(start + 1, end - start - 1);
  // A comma follows each member but the last. Dropping it keeps the expected texts independent of
  // the member's place in the object.
  if (!m.empty() && m.back() == ',') m.pop_back();
  return m;
}

// Lays out one color as the writer does, with the three numbers two spaces deeper than the
// brackets. No comma or line break follows the closing bracket, so the caller adds the separators.
std::string rgb_lines(int r, int g, int b, const std::string& indent) {
  return indent + "[\n" + indent + "  " + std::to_string(r) + ",\n" + indent + "  " +
         std::to_string(g) + ",\n" + indent + "  " + std::to_string(b) + "\n" + indent + "]";
}

TEST(JsonDocDocument, NewDocumentText) {
  const std::string text = document_text(doc::Document::create());
  // The two layout checks are fatal because the key scan and member_text below rely on a line
  // break and two spaces before each top-level key.
  ASSERT_TRUE(text.starts_with("{\n  \"body\": [\n"));
  ASSERT_TRUE(text.ends_with("\n}"));
  // The eleven members, in order, each once.
  std::vector<std::string> keys;
  // i + 4 skips the line break, the two spaces and the opening quotation mark. For "body" the
  // closing mark is at i + 8, so the length is 8 - 4 = 4. The next search starts at i + 1 to get
  // past the current match.
  for (std::size_t i = text.find("\n  \""); i != std::string::npos;
       i = text.find("\n  \"", i + 1)) {
    keys.push_back(text.substr(i + 4, text.find('"', i + 4) - i - 4));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"body", "lastSection", "parts", "styles", "numbering",
                                            "comments", "revisions", "settings", "core", "sources",
                                            "customProps"}));
  EXPECT_EQ(member_text(text, "body"),
            "  \"body\": [\n"
            "    {\n"
            "      \"kind\": \"para\",\n"
            "      \"text\": \"\",\n"
            "      \"runs\": []\n"
            "    }\n"
            "  ]");
  // A float with a whole value keeps its ".0" while the integer count is a bare 1, so a change of
  // a member's type shows up here. Unset optional members of a section are written as null, not
  // left out.
  EXPECT_EQ(member_text(text, "lastSection"),
            "  \"lastSection\": {\n"
            "    \"start\": \"nextPage\",\n"
            "    \"pageW\": 612.0,\n"
            "    \"pageH\": 792.0,\n"
            "    \"landscape\": false,\n"
            "    \"marginTop\": 72.0,\n"
            "    \"marginBottom\": 72.0,\n"
            "    \"marginLeft\": 72.0,\n"
            "    \"marginRight\": 72.0,\n"
            "    \"header\": 36.0,\n"
            "    \"footer\": 36.0,\n"
            "    \"gutter\": 0.0,\n"
            "    \"columns\": {\n"
            "      \"count\": 1,\n"
            "      \"space\": 36.0,\n"
            "      \"separator\": false,\n"
            "      \"widths\": []\n"
            "    },\n"
            "    \"headers\": {\n"
            "      \"default\": null,\n"
            "      \"first\": null,\n"
            "      \"even\": null\n"
            "    },\n"
            "    \"footers\": {\n"
            "      \"default\": null,\n"
            "      \"first\": null,\n"
            "      \"even\": null\n"
            "    },\n"
            "    \"titlePage\": false,\n"
            "    \"pageNumStart\": null,\n"
            "    \"pageNumFormat\": \"decimal\",\n"
            "    \"lineNumbers\": null,\n"
            "    \"valign\": \"top\",\n"
            "    \"pageBorders\": null,\n"
            "    \"rtl\": false\n"
            "  }");
  EXPECT_EQ(member_text(text, "parts"), "  \"parts\": {}");
  EXPECT_EQ(member_text(text, "numbering"),
            "  \"numbering\": {\n    \"abstracts\": [],\n    \"nums\": []\n  }");
  EXPECT_EQ(member_text(text, "comments"), "  \"comments\": {}");
  EXPECT_EQ(member_text(text, "revisions"), "  \"revisions\": []");
  std::string theme;
  const int colors[12][3] = {{0, 0, 0},      {255, 255, 255}, {14, 40, 65},   {232, 232, 232},
                             {21, 96, 130},  {233, 113, 50},  {25, 107, 36},  {15, 158, 213},
                             {160, 43, 147}, {78, 167, 46},   {70, 120, 134}, {150, 96, 125}};
  for (const auto& c : colors) {
    // The separator goes before each color but the first, so the last one carries no comma, as
    // JSON requires. Six spaces is the depth of an entry of "themeColors": two for the member, two
    // for the array and two for its elements.
    theme += (theme.empty() ? "" : ",\n") + rgb_lines(c[0], c[1], c[2], "      ");
  }
  // The exact text also proves that "math" and the compatibility members are left out of a new
  // document, although an unset "watermark" or "protection" is written as null.
  EXPECT_EQ(member_text(text, "settings"),
            "  \"settings\": {\n"
            "    \"trackChanges\": false,\n"
            "    \"defaultTab\": 36.0,\n"
            "    \"evenOddHeaders\": false,\n"
            "    \"mirrorMargins\": false,\n"
            "    \"autoHyphenation\": false,\n"
            "    \"pageColor\": null,\n"
            "    \"watermark\": null,\n"
            "    \"majorFont\": \"Aptos Display\",\n"
            "    \"minorFont\": \"Aptos\",\n"
            "    \"themeColors\": [\n" +
                theme +
                "\n"
                "    ],\n"
                "    \"themeName\": \"Brinwick\",\n"
                "    \"footnoteFormat\": \"decimal\",\n"
                "    \"endnoteFormat\": \"lowerRoman\",\n"
                "    \"protection\": null,\n"
                "    \"compatMode\": 15,\n"
                "    \"gridH\": 9.0,\n"
                "    \"gridV\": 9.0\n"
                "  }");
  EXPECT_EQ(member_text(text, "core"),
            "  \"core\": {\n"
            "    \"title\": \"\",\n"
            "    \"subject\": \"\",\n"
            "    \"creator\": \"\",\n"
            "    \"keywords\": \"\",\n"
            "    \"description\": \"\",\n"
            "    \"category\": \"\",\n"
            "    \"lastModifiedBy\": \"\",\n"
            "    \"created\": \"\",\n"
            "    \"modified\": \"\",\n"
            "    \"revision\": 0\n"
            "  }");
  EXPECT_TRUE(text.ends_with("\n  \"sources\": [],\n  \"customProps\": []\n}"));
  // It reads back as a new document.
  EXPECT_EQ(read_document(text), doc::Document::create());
}

// Document::create() starts with one empty paragraph, so the body is cleared first. The first
// block passed is then body[0], which the tests that index the body depend on.
doc::Document with_body(std::vector<doc::Block> blocks) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (auto& b : blocks) d.body.push_back(doc::share_block(std::move(b)));
  return d;
}

TEST(JsonDocDocument, StringsAndNumbersOfTheText) {
  // Escapes: quotation mark, reverse solidus, tab, U+0001 and U+001B; "/", U+007F and
  // non-ASCII characters stay raw.
  const std::string tricky = "\"\\\t\x01\x1b/\x7f\xC3\xA9\xEF\xBF\xBC";
  doc::Table t;
  // The values sit on both sides of the points where the notation changes: 1e-6 and 1e12 are
  // written out, 1e-7 and 1e13 take an exponent. The digits are the shortest that read back as the
  // same float, so 0.1F gives 0.1 and not the longer digits of its value as a double. Negative
  // zero keeps its sign.
  t.grid = {12,
            0.1F,
            1e-6F,
            1e-7F,
            1e12F,
            1e13F,
            -0.0F,
            std::numeric_limits<float>::quiet_NaN(),
            std::numeric_limits<float>::infinity(),
            3.4028235e38F,
            1e-45F};
  t.props.width = std::numeric_limits<float>::quiet_NaN();
  t.props.widthPct = -std::numeric_limits<float>::infinity();
  doc::Paragraph p;
  p.text = tricky;
  // A run's length counts bytes, not characters: the string has 9 characters but 12 bytes, since
  // the last two take 2 and 3 bytes in UTF-8.
  p.runs = {doc::Run{tricky.size(), {}}};
  const std::string text = document_text(with_body({p, t}));
  EXPECT_NE(text.find("\"text\": \"\\\"\\\\\\t\\u0001\\u001b/\x7f\xC3\xA9\xEF\xBF\xBC\""),
            std::string::npos);
  // The grid refuses null: a NaN or an infinity is written as 0, the reading default.
  EXPECT_NE(text.find("\"grid\": [\n"
                      "        12.0,\n"
                      "        0.1,\n"
                      "        0.000001,\n"
                      "        1e-7,\n"
                      "        1000000000000.0,\n"
                      "        1e+13,\n"
                      "        -0.0,\n"
                      "        0.0,\n"
                      "        0.0,\n"
                      "        3.4028235e+38,\n"
                      "        1e-45\n"
                      "      ]"),
            std::string::npos)
      << text;
  // An optional number writes null for a value that is not finite.
  EXPECT_NE(text.find("\"width\": null,\n        \"widthPct\": null,"), std::string::npos);
  // The result is checked member by member, because a document holding NaN cannot equal the one
  // read back: NaN compares unequal to itself and was replaced in the text.
  const doc::Document back = read_document(text);
  const doc::Table* read = back.body[1]->table();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->grid[7], 0.0F);
  EXPECT_FALSE(read->props.width.has_value());
  EXPECT_EQ(back.body[0]->para()->text, tricky);
}

TEST(JsonDocDocument, PartsAndCommentsInNumericOrder) {
  doc::Document d = doc::Document::create();
  // The ids go in out of order, and 2 and 10 tell the two possible orders apart: sorted as text,
  // "10" would come before "2".
  for (std::uint32_t id : {2u, 10u, 1u}) {
    d.parts[id] = doc::Part{doc::PartKind::Footnote, doc::one_empty_paragraph()};
    d.comments[id] = doc::Comment{"Ann", "A", "2024-01-02T03:04:05Z", std::nullopt, false, id};
  }
  // Parent 0 is a real value and must not turn into null. The other two comments keep an unset
  // parent, so the text holds both forms, and the final comparison checks that they stay distinct.
  d.comments[10].parent = 0;
  const std::string text = document_text(d);
  const std::string parts = member_text(text, "parts");
  // The closing quotation mark in the search text keeps "1" from matching inside "10".
  EXPECT_LT(parts.find("\"1\": {"), parts.find("\"2\": {"));
  EXPECT_LT(parts.find("\"2\": {"), parts.find("\"10\": {"));
  EXPECT_NE(member_text(text, "comments").find("\"parent\": null"), std::string::npos);
  EXPECT_EQ(read_document(text), d);
}

TEST(JsonDocDocument, AbsentMembersTakeTheirDefaults) {
  // An empty object gives the same document as create(), so an absent "body" means one empty
  // paragraph and not an empty list.
  doc::Document empty = read_document("{}");
  EXPECT_EQ(empty, doc::Document::create());

  // One input covers several rules: an empty object makes an optional record present with its
  // defaults, null leaves "math" unset, a part may be an array of its members in order, and an
  // unknown key is skipped together with its nested value.
  doc::Document d = read_document(
      "{\"settings\": {\"trackChanges\": true, \"watermark\": {}, \"math\": null},"
      " \"revisions\": [{}], \"parts\": {\"3\": [\"footer\", []], \"3\": [\"header\", []]},"
      " \"comments\": {\"0\": {\"parent\": 0}}, \"unknown\": [1, {\"x\": null}]}");
  doc::Settings settings;
  settings.trackChanges = true;
  settings.watermark = doc::Watermark{};
  EXPECT_EQ(d.settings, settings);
  EXPECT_EQ(d.settings.watermark->color, (doc::Rgb{192, 192, 192}));
  EXPECT_EQ(d.revisions, (std::vector<doc::Revision>{doc::Revision{}}));
  // A repeated id in a map is accepted and keeps one entry, whereas a repeated member of a record
  // is refused, as the "core" case in ReadingErrors shows.
  ASSERT_EQ(d.parts.size(), 1U);
  EXPECT_EQ(d.parts.at(3).kind, doc::PartKind::Header);  // the later entry of an id wins
  EXPECT_EQ(d.comments.at(0).parent, 0U);
  // Without "math" the settings are written without it.
  EXPECT_EQ(member_text(document_text(d), "settings").find("\"math\""), std::string::npos);
}

TEST(JsonDocDocument, CompatibilitySettingsOpenAgain) {
  // Off or empty, they are not written, so documents without them keep their bytes.
  doc::Document d = doc::Document::create();
  const std::string plain = member_text(document_text(d), "settings");
  for (const char* key : {"doNotUseHTMLParagraphAutoSpacing", "compatOptions", "compatSettings"})
    EXPECT_EQ(plain.find(key), std::string::npos) << key;
  d.settings.doNotUseHTMLParagraphAutoSpacing = true;
  // One option has no value and the other has the text "0". Both forms must survive, so an absent
  // value may not be read back as a string or the other way round.
  d.settings.compatOptions = {{"layoutRawTableWidth", std::nullopt}, {"doNotExpandShiftReturn", "0"}};
  d.settings.compatSettings = {{"enableOpenTypeFeatures", "http://schemas.microsoft.com/office/word", "1"}};
  const std::string text = document_text(d);
  EXPECT_NE(member_text(text, "settings").find("\"doNotUseHTMLParagraphAutoSpacing\": true"), std::string::npos);
  const doc::Document back = read_document(text);
  EXPECT_TRUE(back.settings.doNotUseHTMLParagraphAutoSpacing);
  EXPECT_EQ(back.settings.compatOptions, d.settings.compatOptions);
  EXPECT_EQ(back.settings.compatSettings, d.settings.compatSettings);
  EXPECT_EQ(back, d);
  // The writer leaves the flag out when it is off, but the reader must still accept an explicit
  // false.
  EXPECT_FALSE(read_document("{\"settings\": {\"doNotUseHTMLParagraphAutoSpacing\": false}}")
                   .settings.doNotUseHTMLParagraphAutoSpacing);
}

TEST(JsonDocDocument, EveryRecordOpensAgainUnchanged) {
  const doc::Document d = json_doc_fixture::rich_document();
  const std::string text = document_text(d);
  // The general JSON parser checks the syntax on its own first, so a malformed text is told apart
  // from a fault in reading the records. The text is printed because the later failures would be
  // hard to place without it.
  ASSERT_TRUE(base::parse_json(text)) << text;
  EXPECT_EQ(read_document(text), d);
  // Writing is a function of the model: the text read back writes the same bytes.
  EXPECT_EQ(document_text(read_document(text)), text);
}

TEST(JsonDocDocument, NonFiniteNumbersOpenAgain) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  doc::Document d = json_doc_fixture::rich_document();
  d.settings.defaultTab = nan;
  d.settings.math->wrapIndent = nan;
  d.lastSection.columns.widths = {{nan, inf}};
  // The indices follow the fixture's body order: body[0] is the paragraph with the objects and
  // body[1] is the table. Changing that order there breaks the dereferences here.
  doc::Paragraph& p = *d.body[0]->para();
  p.props.lineSpacing = doc::LineSpacing{doc::LineSpacingRule::Multiple, nan};
  p.mark.size = nan;  // optional: null, read back unset
  // Only images, shapes and graphics get bad numbers; objects of the other kinds pass through
  // unchanged.
  for (doc::InlineObject& o : p.objects) {
    if (auto* img = o.get_if<doc::InlineObject::Image>()) {
      img->w = nan;
      img->float_.x = -inf;
      img->float_.rot = nan;
      img->crop[0] = nan;
    } else if (auto* sh = o.get_if<doc::InlineObject::Shape>()) {
      sh->effects.glow->size = nan;
      // The freeform is copied out, changed and put back with set(), not edited in place. The
      // graphic below is handled the same way.
      doc::Freeform f = *sh->freeform;
      f.paths[0].pts[0].x = nan;
      sh->freeform.set(f);
    } else if (auto* g = o.get_if<doc::InlineObject::Graphic>()) {
      doc::Graphic gr = *g->graphic;
      // These indices rely on the order in every_object(): item 0 is a shape, item 1 a path, and
      // the path's third segment a cubic. std::get throws if another kind stands there.
      std::get<doc::GraphicItem::Shape>(gr.items[0].value).rect[2] = nan;
      std::get<doc::PathSeg::Cubic>(
          std::get<doc::GraphicItem::Path>(gr.items[1].value).segs[2].value)
          .x1 = nan;
      g->graphic.set(gr);
    }
  }
  d.body[1]->table()->grid[0] = nan;
  const std::string text = document_text(d);
  const doc::Document back = read_document(text);
  // Null is refused for this member, as ReadingErrors shows, so a NaN has to come back as the
  // default. The fixture's wrapIndent of 36 likewise returns as 72, which proves that the default
  // is used and not the old value.
  EXPECT_EQ(back.settings.defaultTab, 36.0F);  // the default of an absent key
  EXPECT_EQ(back.settings.math->wrapIndent, 72.0F);
  EXPECT_EQ(back.lastSection.columns.widths[0],
            (std::pair<float, float>{0.0F, 0.0F}));
  EXPECT_EQ(back.body[1]->table()->grid[0], 0.0F);
  const doc::Paragraph& q = *back.body[0]->para();
  EXPECT_EQ(q.props.lineSpacing->value, 1.0F);
  EXPECT_FALSE(q.mark.size.has_value());
  for (const doc::InlineObject& o : q.objects) {
    if (const auto* img = o.get_if<doc::InlineObject::Image>()) {
      EXPECT_EQ(img->w, 0.0F);
      EXPECT_EQ(img->float_.x, 0.0F);
      EXPECT_EQ(img->float_.rot, 0.0F);
      EXPECT_EQ(img->crop[0], 0.0F);
    } else if (const auto* sh = o.get_if<doc::InlineObject::Shape>()) {
      // The replacement is each member's own default, not zero throughout: a glow falls back to 5
      // and line spacing to 1, while sizes and coordinates here fall back to 0.
      EXPECT_EQ(sh->effects.glow->size, 5.0F);
      EXPECT_EQ(sh->freeform->paths[0].pts[0].x, 0.0F);
    } else if (const auto* g = o.get_if<doc::InlineObject::Graphic>()) {
      EXPECT_EQ(std::get<doc::GraphicItem::Shape>(g->graphic->items[0].value).rect[2], 0.0F);
    }
  }
}

// A body whose first block is a table nested `depth` deep, the innermost cell holding one
// paragraph.
doc::Document nested_tables(int depth) {
  doc::Blocks content = doc::one_empty_paragraph();
  // Builds from the inside out: each pass wraps the current content in a one-cell table, which
  // becomes the content of the next pass. A depth of 0 would leave just the paragraph.
  for (int i = 0; i < depth; ++i) {
    doc::Cell c;
    c.blocks = content;
    doc::Table t;
    t.grid = {10};
    t.rows = {doc::Row{doc::RowProps{}, {c}}};
    content = doc::Blocks{doc::share_block(t)};
  }
  doc::Document d = doc::Document::create();
  d.body = content;
  return d;
}

TEST(JsonDocDocument, NestingWithinTheReadersLimit) {
  // Tables nested as deep as the model allows (16) open again; each level takes six levels
  // of JSON, so a document nested 21 deep is written but refused on reading.
  const doc::Document ok = nested_tables(16);
  // Sixteen tables take 16 * 6 = 96 levels. The top object, the body array, the innermost
  // paragraph and its runs array add four, giving 100. At 21 deep the same sum is 130.
  EXPECT_EQ(read_document(document_text(ok)), ok);
  auto deep = json::from_text(document_text(nested_tables(21)), json::document_record());
  ASSERT_FALSE(deep);
  // Only the message is compared, so the test does not depend on the position at which the reader
  // gives up.
  EXPECT_EQ(deep.error().message, "recursion limit exceeded");
}

TEST(JsonDocDocument, ReadingErrors) {
  struct Case {
    std::string text;
    std::string message;
  };
  // "[]" is accepted because a record may also be an array of its members, and each absent member
  // of the document has a default. A part has required members, so its short array is refused. The
  // column is mostly the last character read: in the repeated "core" case, 19 is the closing
  // quotation mark of the second key. A bad map key is reported at its opening mark instead.
  for (const Case& c : std::vector<Case>{
           {"[]", "no error"},
           {"7", "invalid type: integer `7`, expected struct Document at line 1 column 1"},
           {"{\"core\": {}, \"core\": {}}", "duplicate field `core` at line 1 column 19"},
           {"{\"parts\": {\"1\": {\"kind\": \"header\"}}}",
            "missing field `blocks` at line 1 column 33"},
           {"{\"parts\": {\"1\": [\"header\"]}}",
            "invalid length 1, expected struct Part with 2 elements at line 1 column 25"},
           {"{\"parts\": {\"x\": 1}}",
            "invalid value: expected key to be a number in quotes at line 1 column 12"},
           {"{\"parts\": {\"1\": [\"page\", []]}}",
            "unknown variant `page`, expected one of `header`, `footer`, `footnote`, `endnote`, "
            "`comment`, `textBox` at line 1 column 23"},
           {"{\"revisions\": [{\"kind\": \"move\"}]}",
            "unknown variant `move`, expected one of `insert`, `delete`, `format` at line 1 "
            "column 30"},
           {"{\"settings\": {\"defaultTab\": null}}",
            "invalid type: null, expected f32 at line 1 column 32"},
           {"{\"comments\": {\"1\": {\"resolved\": null}}}",
            "invalid type: null, expected a boolean at line 1 column 36"},
           {"{\"settings\": 5}",
            "invalid type: integer `5`, expected struct Settings at line 1 "
            "column 14"},
           {"{} x", "trailing characters at line 1 column 4"},
       }) {
    // Success is turned into a string too, so accepted and refused inputs share one table.
    auto r = json::from_text(c.text, json::document_record());
    EXPECT_EQ(r ? std::string("no error") : r.error().display(), c.message) << c.text;
  }
}

doc::CoreProps core_props(std::uint32_t revision) {
  doc::CoreProps p;
  p.revision = revision;
  return p;
}

TEST(JsonDocDocument, ValueFormsSortTheirKeys) {
  doc::Source s;
  s.tag = "Knu84";
  s.year = "1984";
  const Json v = json::to_value_source(s);
  std::vector<std::string> keys;
  // The value form lists its keys alphabetically, unlike the text writer, which keeps the order of
  // the record. Members that were not set, such as "city", are present as well.
  for (const auto& [k, _] : v.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"author", "city", "journal", "kind", "pages",
                                            "publisher", "tag", "title", "url", "volume", "year"}));
  EXPECT_EQ(v["tag"], "Knu84");
  const Json core = json::to_value_core_props(core_props(3));
  EXPECT_EQ(core["revision"], base::json_u64(3));
  EXPECT_EQ(core.size(), 10U);
  EXPECT_EQ(json::to_value_vec_custom_prop({doc::CustomProp{"Client", "lpwstr", "ACME"}}),
            Json::parse(R"([{"kind": "lpwstr", "name": "Client", "value": "ACME"}])"));
  EXPECT_EQ(json::to_value_part_kind(doc::PartKind::TextBox), "textBox");
}

TEST(JsonDocDocument, ReplyHelpers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In a reply a number that is not finite becomes null, even in a pair, where the document text
  // would write 0. 2.5 has an exact binary form, so the comparison as double needs no tolerance.
  const Json pair = json::to_value_f32_pair(nan, 2.5F);
  ASSERT_EQ(pair.size(), 2U);
  EXPECT_TRUE(pair[0].is_null());
  EXPECT_TRUE(pair[1].is_number_float());
  EXPECT_EQ(pair[1].get<double>(), 2.5);

  Json original = Json::object();
  original["u"] = base::json_u64(5);
  original["f"] = base::json_f64(5.0);
  original["nested"] = Json::array({Json::object({{"k", -3}}), Json::array()});
  const Json copy = json::copy_value(original);
  EXPECT_EQ(copy, original);
  // The equality above is not enough: this JSON library treats 5 and 5.0 as equal, so a copy that
  // changed the stored number type would pass it. The kinds are therefore checked one by one.
  EXPECT_TRUE(copy["u"].is_number_unsigned());
  EXPECT_TRUE(copy["f"].is_number_float());
  EXPECT_TRUE(copy["nested"][0]["k"].is_number_integer());

  Json obj = Json::object();
  json::value_field_f32(obj, "x", 0.1F);
  json::value_field_f32(obj, "y", -std::numeric_limits<float>::infinity());
  EXPECT_EQ(obj["x"].get<double>(), 0.1);  // the shortest decimal that reads back as 0.1F
  EXPECT_TRUE(obj["y"].is_null());
  // The empty second row must stay as an empty array and not be dropped.
  EXPECT_EQ(json::to_value_string_table(std::vector<std::vector<std::string>>{{"a", "b"}, {}}),
            Json::parse(R"([["a", "b"], []])"));
}

}  // namespace
