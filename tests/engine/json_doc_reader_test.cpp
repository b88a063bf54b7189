// The document reader from JSON text, its record readers on a shared cursor, and what the
// opener does with a read document: the reserved part id, run boundaries inside characters
// and runs that do not tile their text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/para.h"
#include "engine/io.h"
#include "engine/json/doc_reader.h"
#include "engine/json/text_source.h"
#include "io_test_util.h"
#include "json_doc_fixture.h"

namespace {

using io_test::bytes_of;

// Success and failure become one string, so a single table can hold both kinds of case.
std::string outcome(const json::Result<doc::Document>& r) {
  return r ? std::string("ok") : r.error().display();
}

TEST(JsonDocReader, DocumentShapesAndErrors) {
  struct Case {
    std::string text;
    std::string want;
  };
  // A document given as an array takes its members by position and has eleven of them. The twelfth
  // element, the 0 in column 46, is therefore reported as trailing.
  const std::string twelve = "[[], {}, {}, {}, {}, {}, [], {}, {}, [], [], 0]";
  // The nesting limit counts the outer object as well. Here it is 1 + 126 = 127 levels, which
  // pass; one more array makes 128 and fails at the bracket that opens it, column 6 + 127 = 133.
  // The name "x" is unknown to the document, so the limit holds for skipped values too.
  const std::string deep127 = "{\"x\": " + std::string(126, '[') + std::string(126, ']') + "}";
  const std::string deep128 = "{\"x\": " + std::string(127, '[') + std::string(127, ']') + "}";
  for (const Case& c : std::vector<Case>{
           {" \n{}\t\r\n", "ok"},
           {"[]", "ok"},
           {twelve, "trailing characters at line 1 column 46"},
           {"", "EOF while parsing a value at line 1 column 0"},
           {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
           {"null", "invalid type: null, expected struct Document at line 1 column 4"},
           {"{\"body\": [], \"body\": []}", "duplicate field `body` at line 1 column 19"},
           {"{\"zz\": 1, \"zz\": {\"a\": [true]}, \"BODY\": 5}", "ok"},
           {"{\"parts\": {\"a\": 1}}",
            "invalid value: expected key to be a number in quotes at line 1 column 12"},
           {"{\"parts\": {\"01\": 1}}", "invalid number at line 1 column 14"},
           {"{\"parts\": {\"1x\": 1}}", "expected `\"` at line 1 column 14"},
           {"{\"core\": null}", "invalid type: null, expected struct CoreProps at line 1 column 13"},
           {"{\"core\": [1]}",
            "invalid type: integer `1`, expected a string at line 1 column 11"},
           {"{\"core\": {\"revision\": \"3\"}}",
            "invalid type: string \"3\", expected u32 at line 1 column 25"},
           {"{\"core\": {\"revision\": 3.0}}",
            "invalid type: floating point `3.0`, expected u32 at line 1 column 25"},
           {"{\"core\": {\"revision\": 4294967296}}",
            "invalid value: integer `4294967296`, expected u32 at line 1 column 32"},
           {"{\"parts\": {\"1\": {\"kind\": \"header\"\n}}}",
            "missing field `blocks` at line 2 column 0"},
           {"{\"parts\": {\"1\": {}}}", "missing field `kind` at line 1 column 17"},
           {"{\"parts\": {\"1\": []}}",
            "invalid length 0, expected struct Part with 2 elements at line 1 column 17"},
           {"{\"parts\": {\"1\": [\"TextBox\", []]}}",
            "unknown variant `TextBox`, expected one of `header`, `footer`, `footnote`, "
            "`endnote`, `comment`, `textBox` at line 1 column 26"},
           {"{\"revisions\": [{\"kind\": 1}]}", "expected value at line 1 column 25"},
           {"{\"comments\": {\"1\": {\"part\": null}}}",
            "invalid type: null, expected u32 at line 1 column 32"},
           {deep127, "ok"},
           {deep128, "recursion limit exceeded at line 1 column 133"},
           {"{\"settings\": {\"footnoteFormat\": null}}", "expected value at line 1 column 33"},
           {"{} x", "trailing characters at line 1 column 4"},
           // A 32-bit float field refuses a magnitude beyond its range; a tiny one is zero.
           {"{\"settings\": {\"gridH\": 1e39}}", "number out of range at line 1 column 27"},
           {"{\"settings\": {\"gridH\": -4e38}}", "number out of range at line 1 column 28"},
           {"{\"settings\": {\"gridH\": 1e-50}}", "ok"},
           {"{\"settings\": {\"gridH\": 340282346638528859811704183484516925440}}", "ok"},
           // Blocks are read whole first: an error inside one stands at its closing brace.
           {"{\"body\": [{\"kind\": \"para\", \"text\": 5, \"runs\": []}]}",
            "invalid type: integer `5`, expected a string at line 1 column 48"},
           {"{\"parts\": {\"1\": [\"header\", [{\"kind\": \"para\",\n \"text\": \"x\", "
            "\"runs\": [], \"mark\": {\"color\": {\"Rgb\": [1, 2]}}}\n]]}}",
            "invalid length 2, expected tuple struct Rgb with 3 elements at line 2 column 60"},
       }) {
    EXPECT_EQ(outcome(json::from_text_document(c.text)), c.want) << c.text;
  }
}

TEST(JsonDocReader, FloatsRoundOnceToThirtyTwoBits) {
  // Just above the midpoint between 1 and the next float: rounded once it is 1 + 2^-23, but
  // its nearest double is the midpoint itself, which would then round to even (1.0).
  auto d = json::from_text_document(
      "{\"settings\": {\"gridH\": 1.00000005960464477539062500001}}");
  // A failed parse ends the test here, before d is dereferenced.
  ASSERT_TRUE(d) << d.error().display();
  EXPECT_EQ(d->settings.gridH, 1.0f + 0x1p-23f);
}

TEST(JsonDocReader, AbsentMembersKeepTheNewDocumentAndGivenOnesReplaceIt) {
  // Both empty forms give exactly what Document::create builds. The default for an absent member
  // is thus the new document's content and not an empty member.
  ASSERT_EQ(json::from_text_document("{}"), doc::Document::create());
  ASSERT_EQ(json::from_text_document("[]"), doc::Document::create());

  // Entries of a numbered map may repeat, unlike members of a record, and the last one wins: part
  // 1 is first a header and ends up a footnote. The entries are also given out of order, 2 before
  // 1, to show that the map sorts them.
  auto d = json::from_text_document(
      "{\"parts\": {\"2\": [\"footer\", []], \"1\": [\"header\", []], \"1\": [\"footnote\", []]},"
      " \"styles\": {\"styles\": [{\"id\": \"A\", \"name\": \"A\"}, {\"id\": \"B\", \"name\": \"B\"}]},"
      " \"comments\": {\"4\": {\"parent\": null}}, \"body\": [],"
      " \"customProps\": [[\"Owner\", \"text\", \"Ann\"]]}");
  ASSERT_TRUE(d) << d.error().display();
  ASSERT_EQ(d->parts.size(), 2U);
  EXPECT_EQ(d->parts.begin()->first, 1U);
  EXPECT_EQ(d->parts.at(1).kind, doc::PartKind::Footnote);  // the later entry of a number
  EXPECT_TRUE(d->parts.at(2).blocks.empty());                // read as given: nothing added
  // An explicit empty body replaces the one a new document starts with, so the reader adds no
  // paragraph of its own.
  EXPECT_TRUE(d->body.empty());
  ASSERT_EQ(d->styles.styles.size(), 2U);
  EXPECT_EQ(d->styles.styles[1].id, "B");
  // A null parent leaves the comment equal to a default one, whereas a null part is refused in the
  // table above.
  EXPECT_EQ(d->comments.at(4), doc::Comment{});
  ASSERT_EQ(d->customProps.size(), 1U);
  EXPECT_EQ(d->customProps[0].name, "Owner");
  EXPECT_EQ(d->customProps[0].value, "Ann");
  EXPECT_EQ(d->settings, doc::Settings{});
}

// One reader on its own cursor: "ok" and the text that follows, or the error.
using Reader = std::function<json::Status(json::TextSource&)>;

// Wraps a record reader of whatever result type so that they all fit one table: the value is
// dropped and just the outcome kept. The callable is captured by copy, so the wrapper does not
// depend on the argument living on.
template <class F>
Reader reader(F f) {
  return [f](json::TextSource& s) -> json::Status {
    auto r = f(s);
    if (!r) return std::unexpected(std::move(r.error()));
    return {};
  };
}

// Reads one record and then calls finish, so "ok" means that the record used up the whole text.
// The "after: " prefix tells an error in the remaining text from one inside the record.
std::string run_reader(const Reader& read, const std::string& text) {
  json::TextSource s(text);
  if (json::Status st = read(s); !st) return st.error().display();
  if (json::Status st = s.finish(); !st) return "after: " + st.error().display();
  return "ok";
}

TEST(JsonDocReader, RecordReadersOnTheirOwnCursor) {
  // The table below stores pointers to these wrappers, so they have to outlive it; as locals of
  // the test they do.
  const Reader part = reader(json::from_text_part);
  const Reader comment = reader(json::from_text_comment);
  const Reader chr = reader(json::from_text_char_props);
  const Reader para = reader(json::from_text_para_props);
  const Reader settings = reader(json::from_text_settings);
  const Reader section = reader(json::from_text_section_props);
  const Reader kind = reader(json::from_text_part_kind);
  const Reader color = reader(json::from_text_option_text_color);
  const Reader margins = reader(json::from_text_option_f32x4);
  struct Case {
    const Reader* read;
    std::string text;
    std::string want;
  };
  // Character properties have 38 positions. The first 38 nulls fill 189 columns after the bracket,
  // a comma takes column 191, and the 39th null is refused where it starts, at 192.
  std::string nulls39 = "[";
  for (int i = 0; i < 39; ++i) nulls39 += i == 0 ? "null" : ",null";
  nulls39 += "]";
  // A null still counts as given, so "bold" after a null "bold" is a duplicate, and so is a second
  // null "fmtChange". Within fmtChange both members are required and rev is checked first, which
  // is why {} names rev while {"rev": 3} names old. The settings array has 22 elements for 21
  // members, so its final 0 is trailing.
  for (const Case& c : std::vector<Case>{
           {&part, "{\"kind\": \"header\"}", "missing field `blocks` at line 1 column 17"},
           {&part, "[\"header\", [], 1]", "trailing characters at line 1 column 16"},
           {&comment, "[\"a\", \"b\", \"c\", 3, true, 7]", "ok"},
           {&comment, "{\"parent\": -1}", "invalid value: integer `-1`, expected u32 at line 1 column 13"},
           {&kind, "{\"comment\": null}", "ok"},
           {&kind, "{\"comment\": 1}", "invalid type: integer `1`, expected unit at line 1 column 13"},
           {&kind, "{}", "expected value at line 1 column 2"},
           {&chr, "{\"bold\": null, \"bold\": true}", "duplicate field `bold` at line 1 column 21"},
           {&chr, nulls39, "trailing characters at line 1 column 192"},
           {&chr, "{\"fmtChange\": {\"rev\": 3}}", "missing field `old` at line 1 column 23"},
           {&chr, "{\"fmtChange\": {}}", "missing field `rev` at line 1 column 15"},
           {&chr, "{\"fmtChange\": [3]}",
            "invalid length 1, expected struct PropChange with 2 elements at line 1 column 16"},
           {&chr, "{\"fmtChange\": {\"rev\": 3, \"old\": null}}",
            "invalid type: null, expected struct CharProps at line 1 column 36"},
           {&para, "{\"outlineLevel\": 1.5}",
            "invalid type: floating point `1.5`, expected u8 at line 1 column 20"},
           {&para, "{\"dropCap\": -1}", "invalid value: integer `-1`, expected u8 at line 1 column 14"},
           {&settings, "[false, 36, false, false, false, null, null, \"a\", \"b\", [], \"t\", "
                       "\"decimal\", \"decimal\", null, 15, 9, 9, null, false, [], [], 0]",
            "trailing characters at line 1 column 124"},
           {&settings, "{\"footnoteFormat\": \"Decimal\"}",
            "unknown variant `Decimal`, expected one of `decimal`, `upperRoman`, `lowerRoman`, "
            "`upperLetter`, `lowerLetter`, `ordinal`, `cardinalText`, `ordinalText`, "
            "`decimalZero`, `bullet`, `none` at line 1 column 28"},
           {&section, "{\"pageW\": null}", "invalid type: null, expected f32 at line 1 column 14"},
           {&section, "{\"columns\": {\"widths\": [[200, 18], [150]]}}",
            "invalid length 1, expected a tuple of size 2 at line 1 column 39"},
           {&section, "{\"fmtChange\": null, \"fmtChange\": null}",
            "duplicate field `fmtChange` at line 1 column 31"},
           {&color, "null", "ok"},
           {&color, "{\"Rgb\": [255, 0, 0]}", "ok"},
           {&margins, "[1, 2, 3]", "invalid length 3, expected an array of length 4 at line 1 column 8"},
           {&margins, "[1, 2, 3, 4, 5]", "trailing characters at line 1 column 14"},
       }) {
    EXPECT_EQ(run_reader(*c.read, c.text), c.want) << c.text;
  }
  // A name given where a colour must follow.
  EXPECT_TRUE(run_reader(chr, "{\"color\": \"Rgb\"}").starts_with("invalid type: unit variant, "));
}

// The message of a failure without its position, or "ok".
std::string message_of(const Reader& read, const std::string& text) {
  // The search runs from the end, so the cut is made at the last " at line ", which is the
  // position and not part of a quoted text. "ok" has no such suffix and comes back whole.
  const std::string r = run_reader(read, text);
  const std::size_t at = r.rfind(" at line ");
  return at == std::string::npos ? r : r.substr(0, at);
}

TEST(JsonDocReader, SmallNumberingAndStyleRecords) {
  // Positions are stripped in this test, so its cases pin down which error is raised and leave the
  // columns to the tables above.
  const Reader math = reader(json::from_text_math_props);
  const Reader spacing = reader(json::from_text_line_spacing);
  const Reader tab = reader(json::from_text_tab_stop);
  const Reader num_ref = reader(json::from_text_num_ref);
  const Reader rgb = reader(json::from_text_rgb);
  const Reader num_change = reader(json::from_text_num_change);
  const Reader numbering = reader(json::from_text_numbering);
  const Reader level = reader(json::from_text_level);
  const Reader num = reader(json::from_text_num);
  const Reader style = reader(json::from_text_style);
  const Reader sheet = reader(json::from_text_style_sheet);
  const Reader parts = reader(json::from_text_table_style_parts);
  struct Case {
    const Reader* read;
    std::string text;
    std::string want;
  };
  // A line spacing accepts its value before its rule, so the number has to be kept until the rule
  // is known; both are required. Limits follow the member's type: 256 in a colour and 300 as a
  // level are beyond the 255 a u8 holds. Null is accepted for optional members such as headerFill
  // and basedOn, but refused for records, lists and enumerations such as headerChr, styles and
  // kind.
  for (const Case& c : std::vector<Case>{
           {&math, "[\"after\"]", "ok"},
           {&spacing, "{\"value\": 12, \"rule\": \"exactly\"}", "ok"},
           {&spacing, "{\"rule\": \"exactly\"}", "missing field `value`"},
           {&spacing, "{\"value\": 12}", "missing field `rule`"},
           {&spacing, "{\"rule\": \"multiple\", \"value\": 1.5, \"rule\": \"exactly\"}",
            "duplicate field `rule`"},
           {&spacing, "[\"multiple\"]",
            "invalid length 1, expected adjacently tagged enum LineSpacing"},
           {&spacing, "{\"value\": \"12\", \"rule\": \"exactly\"}",
            "invalid type: string \"12\", expected f32"},
           {&tab, "{\"align\": \"right\"}", "missing field `pos`"},
           {&num_ref, "[3]", "invalid length 1, expected struct NumRef with 2 elements"},
           {&rgb, "[255, 128]", "invalid length 2, expected tuple struct Rgb with 3 elements"},
           {&rgb, "[255, 128, 0, 7]", "trailing characters"},
           {&rgb, "[256, 0, 0]", "invalid value: integer `256`, expected u8"},
           {&rgb, "{}", "invalid type: map, expected tuple struct Rgb"},
           {&num_change, "{\"original\": null}", "invalid type: null, expected a string"},
           {&numbering, "{\"abstracts\": null}", "invalid type: null, expected a sequence"},
           {&level, "[\"7\"]", "invalid type: string \"7\", expected u32"},
           {&level, "{\"chr\": null}", "invalid type: null, expected struct CharProps"},
           {&level, "{\"tab\": null, \"Start\": 5}", "ok"},
           {&num, "{\"startOverrides\": [[0]]}", "invalid length 1, expected a tuple of size 2"},
           {&num, "{\"startOverrides\": [[0, 5, 9]]}", "trailing characters"},
           {&num, "{\"levelOverrides\": [[300, {}]]}", "invalid value: integer `300`, expected u8"},
           {&num, "{\"id\": -1}", "invalid value: integer `-1`, expected u32"},
           {&style, "{\"kind\": \"Table\"}",
            "unknown variant `Table`, expected one of `paragraph`, `character`, `table`, "
            "`numbering`"},
           {&style, "{\"kind\": null}", "expected value"},
           {&style, "{\"quick\": 1}", "invalid type: integer `1`, expected a boolean"},
           {&style, "{\"basedOn\": null, \"basedOn\": \"Normal\"}", "duplicate field `basedOn`"},
           {&sheet, "{\"styles\": null}", "invalid type: null, expected a sequence"},
           {&parts, "{\"cellMargins\": {}}", "invalid type: map, expected an array of length 4"},
           {&parts, "{\"headerChr\": null}", "invalid type: null, expected struct CharProps"},
           {&parts, "{\"headerFill\": null, \"cellMargins\": [5.4, 0, 5.4, 0]}", "ok"},
       }) {
    EXPECT_EQ(message_of(*c.read, c.text), c.want) << c.text;
  }
}

TEST(JsonDocReader, RecordValuesAsRead) {
  {
    // The array stops after three of the 38 positions, and the rest keep their defaults. The
    // leading null leaves the first member unset, so just font and size differ from a default
    // CharProps.
    json::TextSource s("[null, \"Aptos\", 12]");
    auto p = json::from_text_char_props(s);
    ASSERT_TRUE(p) << p.error().display();
    doc::CharProps want;
    want.font = "Aptos";
    want.size = 12.0F;
    EXPECT_EQ(*p, want);
  }
  {
    // A change record holds the old properties, which may hold a change record of their own. The
    // outer one is given as an array and the inner one as an object, with rev 3 and 4 to tell the
    // levels apart.
    json::TextSource s("{\"fmtChange\": [3, {\"fmtChange\": {\"rev\": 4, \"old\": []}}]}");
    auto p = json::from_text_para_props(s);
    ASSERT_TRUE(p) << p.error().display();
    ASSERT_TRUE(p->fmtChange);
    EXPECT_EQ(p->fmtChange->rev, 3U);
    ASSERT_TRUE(p->fmtChange->old.fmtChange);
    EXPECT_EQ(p->fmtChange->old.fmtChange->rev, 4U);
  }
  {
    // By position these are the start, the page width and the page height. Members past the end of
    // the array, such as marginTop, keep the default of SectionProps.
    json::TextSource s("[\"continuous\", 595.3, 841.9]");
    auto p = json::from_text_section_props(s);
    ASSERT_TRUE(p) << p.error().display();
    EXPECT_EQ(p->start, doc::SectionStart::Continuous);
    EXPECT_EQ(p->pageH, 841.9F);
    EXPECT_EQ(p->marginTop, doc::SectionProps{}.marginTop);
  }
  {
    json::TextSource s("{\"diagonal\": false}");
    auto w = json::from_text_option_watermark(s);
    ASSERT_TRUE(w) << w.error().display();
    // There are two layers to check: w says whether the read succeeded, and the optional inside
    // says whether a watermark was given. An object with one member is enough to give one, and its
    // other members take their defaults.
    ASSERT_TRUE(w->has_value());
    EXPECT_FALSE((*w)->diagonal);
    EXPECT_EQ((*w)->text, "DRAFT");
    EXPECT_EQ((*w)->color, (doc::Rgb{192, 192, 192}));
  }
  {
    json::TextSource s("null");
    auto c = json::from_text_option_prop_change_char(s);
    ASSERT_TRUE(c);
    // The read succeeded, but the null left the optional inside it empty.
    EXPECT_FALSE(*c);
  }
}

// ---- The opener ----------------------------------------------------------------------------

std::string open_error(const std::string& name, const std::string& text) {
  auto r = engine::io::open_bytes(io_test::engine_codecs(), name, bytes_of(text), std::nullopt);
  return r ? std::string("opened") : r.error().text;
}

TEST(JsonDocOpen, NewDocumentErrorsAndTheReservedPartId) {
  auto fresh = engine::io::open_bytes(io_test::engine_codecs(), "d.json", bytes_of("{}"), std::nullopt);
  ASSERT_TRUE(fresh) << fresh.error().text;
  EXPECT_EQ(fresh->doc, doc::Document::create());

  // The upper-case extension still selects the JSON reader, and the message begins with the name
  // exactly as passed, directory included. The missing member is placed after "header" in column
  // 34, just before the closing brace.
  EXPECT_EQ(open_error("some dir/Doc.JSON", "{\n  \"parts\": {\"1\": {\"kind\": \"header\"}\n}"),
            "some dir/Doc.JSON: missing field `blocks` at line 2 column 34");
  // The number 4294967295 fits a u32, so the text itself reads; it is the opener that refuses this
  // id. The id one lower is accepted.
  EXPECT_EQ(open_error("p.json", "{\"parts\": {\"4294967295\": [\"header\", []]}}"),
            "p.json: part id 4294967295 is reserved");
  EXPECT_EQ(open_error("p.json", "{\"parts\": {\"4294967294\": [\"header\", []]}}"), "opened");
}

// A paragraph block with the given text and runs (lengths, the odd ones bold).
std::string para_json(const std::string& text, const std::vector<std::string>& lens) {
  std::string out = "{\"kind\": \"para\", \"text\": \"" + text + "\", \"runs\": [";
  for (std::size_t i = 0; i < lens.size(); ++i) {
    if (i > 0) out += ", ";
    out += "{\"len\": " + lens[i] + (i % 2 == 1 ? ", \"props\": {\"bold\": true}}" : "}");
  }
  return out + "]}";
}

// The lengths count bytes of the UTF-8 text, not characters.
std::vector<std::uint64_t> lengths(const doc::Paragraph& p) {
  std::vector<std::uint64_t> out;
  for (const doc::Run& r : p.runs) out.push_back(r.len);
  return out;
}

// Runs tile the text, none is empty, neighbours differ and every boundary starts a character.
void expect_settled(const doc::Paragraph& p) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < p.runs.size(); ++i) {
    EXPECT_GT(p.runs[i].len, 0U);
    // Equal neighbours should have been merged into one run, so their properties must differ.
    if (i > 0) {
      EXPECT_NE(p.runs[i].props, p.runs[i - 1].props);
    }
    sum += p.runs[i].len;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so a boundary must not stand on
    // one. The end of the text is left out because no character starts there.
    if (sum < p.text.size()) {
      EXPECT_NE(static_cast<unsigned char>(p.text[sum]) & 0xC0, 0x80);
    }
  }
  EXPECT_EQ(sum, p.text.size());
}

TEST(JsonDocOpen, RunsAreSettledOnCharacterBoundaries) {
  // "a" 1 byte, e-acute 2, euro 3, a four-byte emoji, "b": 11 bytes.
  const std::string text = "a\\u00e9\\u20ac\\ud83d\\ude00b";
  // This is the largest 64-bit value. Added to the first run's 1 it would wrap round to 0, so the
  // lengths have to be cut at the text's end before they are summed.
  const std::string huge = "18446744073709551615";
  struct Case {
    std::vector<std::string> lens;
    std::vector<std::uint64_t> want;
  };
  // A boundary inside a character moves forward to the next one. For 2, 4, 5 the boundaries are 2,
  // 6 and 11: 2 becomes 3 and 6 already starts the emoji, which gives 3, 3, 5. For 1, 1, 1, 8 the
  // second boundary moves from 2 to 3, the third run is left empty and dropped, and the bold runs
  // on either side of it merge into 10. For a single 7 the boundary moves to 10 and the last byte
  // joins that run.
  for (const Case& c : std::vector<Case>{
           {{"2", "4", "5"}, {3, 3, 5}},        // 2 and 6 fall inside characters
           {{"1", "1", "1", "8"}, {1, 10}},      // the third run ends where the second now does
           {{"7"}, {11}},                       // a short list gets the tail, merged
           {{"1", huge, huge, "3"}, {1, 10}},   // lengths past the text are cut at its end
           {{"0", "0", "11", "0"}, {11}},
           {{}, {11}},
       }) {
    // The same paragraph is placed in the body and in a table cell inside a header part, so the
    // case fails if settling does not reach nested blocks or other parts.
    const std::string doc_text =
        "{\"body\": [" + para_json(text, c.lens) + "], \"parts\": {\"1\": [\"header\", [" +
        "{\"kind\": \"table\", \"grid\": [10], \"rows\": [{\"cells\": [{\"blocks\": [" +
        para_json(text, c.lens) + "]}]}]}]]}}";
    auto r = engine::io::open_bytes(io_test::engine_codecs(), "h.json", bytes_of(doc_text), std::nullopt);
    ASSERT_TRUE(r) << r.error().text;
    // The at calls throw if a block is missing, so a lost paragraph or table ends the test instead
    // of reading out of range.
    const doc::Paragraph& body = *r->doc.body.at(0)->para();
    EXPECT_EQ(lengths(body), c.want) << c.lens.size();
    expect_settled(body);
    const doc::Table& t = *r->doc.parts.at(1).blocks.at(0)->table();
    const doc::Paragraph& cell = *t.rows.at(0).cells.at(0).blocks.at(0)->para();
    EXPECT_EQ(lengths(cell), c.want);
    expect_settled(cell);
  }
}

TEST(JsonDocOpen, SavedDocumentOpensEqualInEveryMember) {
  doc::Document d = json_doc_fixture::rich_document();
  doc::ensure_trailing_paragraphs(d);  // as every opened or edited document is
  // The name passed here and to open_bytes ends in .json, which selects the JSON codec in both
  // directions.
  auto bytes = engine::io::serialize(io_test::engine_codecs(), "rich.json", d);
  ASSERT_TRUE(bytes) << bytes.error().text;
  auto back = engine::io::open_bytes(io_test::engine_codecs(), "rich.json", *bytes, std::nullopt);
  ASSERT_TRUE(back) << back.error().text;
  const doc::Document& e = back->doc;
  // Each member is compared on its own so that a failure names the one that was lost or changed.
  EXPECT_EQ(e.body, d.body);
  EXPECT_EQ(e.lastSection, d.lastSection);
  EXPECT_EQ(e.parts, d.parts);
  EXPECT_EQ(e.styles, d.styles);
  EXPECT_EQ(e.numbering, d.numbering);
  EXPECT_EQ(e.comments, d.comments);
  EXPECT_EQ(e.revisions, d.revisions);
  EXPECT_EQ(e.settings, d.settings);
  EXPECT_EQ(e.core, d.core);
  EXPECT_EQ(e.sources, d.sources);
  EXPECT_EQ(e.customProps, d.customProps);
  // Media is checked for being empty and is not compared with d: a document opened from this text
  // has no media entries.
  EXPECT_TRUE(e.media.empty());
}

}  // namespace
