// Buffered content and the readers of tagged values: the rules every record follows when
// read from content, the dispatchers of blocks, inline objects, chart items and equation
// nodes, and the round trip of written blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_text.h"
#include "doc/block.h"
#include "engine/json/content.h"
#include "engine/json/doc_blocks.h"
#include "engine/json/props_char.h"
#include "engine/json/props_para.h"
#include "engine/json/text_source.h"
#include "engine/json/write.h"
#include "json_doc_fixture.h"

namespace {

// Expectations here are non-fatal because gtest's ASSERT macros need a function returning void. If
// buffering fails, the test is marked failed and an empty BufferedContent is returned, so the
// caller goes on. The streamed message is built only on failure, so v.error() is not asked for
// when v holds a value. The finish() check makes text left after the value a failure too.
json::BufferedContent content(std::string_view text) {
  json::TextSource s(text);
  json::Result<json::BufferedContent> v = json::buffer_content(s);
  EXPECT_TRUE(v) << text << ": " << v.error().display();
  EXPECT_TRUE(s.finish());
  return v ? std::move(*v) : json::BufferedContent{};
}

// The text is buffered first and the record is then read from the buffer, so messages compared
// through this helper come from the content path. The words "no error" stand in for success, so a
// row that should fail but reads well shows up as an ordinary string mismatch.
template <class K>
std::string error_of(std::string_view text, const K& kind) {
  auto r = json::from_content(content(text), kind);
  return r ? "no error" : r.error().display();
}

// Counterpart of error_of for input that must be accepted. On failure it records the message and
// hands back a default value, so the record's value type must be default constructible, and later
// expectations in the same test may fail as a consequence of the first.
template <class K>
typename K::value_type read(std::string_view text, const K& kind) {
  auto r = json::from_content(content(text), kind);
  EXPECT_TRUE(r) << text << ": " << r.error().display();
  return r ? std::move(*r) : typename K::value_type{};
}

// Takes a finished result rather than a record kind, so it also serves the dispatchers, which are
// plain functions with no kind to pass.
template <class R>
std::string error_text(const json::Result<R>& r) {
  return r ? "no error" : r.error().display();
}

// The path a block takes when it sits inside another one, such as in a table cell: it is buffered
// first and dispatched afterwards.
std::string block_error(std::string_view text) {
  return error_text(json::from_content_block(content(text)));
}

// Dispatches directly on the text, with no buffer made by the test. Only the outcome of the block
// is reported; finish() is not called, so text after the block would go unnoticed here.
std::string top_block_error(std::string_view text) {
  json::TextSource s(text);
  return error_text(json::from_text_block(s));
}

TEST(JsonContent, BuffersEveryKindInDocumentOrder) {
  const json::BufferedContent v = content(
      R"({"b": [null, true, 7, -3, 1.5, -0, 18446744073709551616, "x\u0041"], "a": 1, "b": {}})");
  ASSERT_EQ(v.kind, json::ValueKind::Object);
  // Fatal on purpose: the lines below index into entries, and an index past the end of a vector is
  // undefined behaviour. The size check on the elements does the same for e[0] to e[7].
  ASSERT_EQ(v.entries.size(), 3u);
  EXPECT_EQ(v.entries[0].first, "b");
  EXPECT_EQ(v.entries[1].first, "a");
  EXPECT_EQ(v.entries[2].first, "b");  // repeated keys are kept
  const auto& e = v.entries[0].second.elements;
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e[0].kind, json::ValueKind::Null);
  EXPECT_TRUE(e[1].boolean);
  EXPECT_EQ(e[2].kind, json::ValueKind::Unsigned);
  EXPECT_EQ(e[2].u, 7u);
  EXPECT_EQ(e[3].kind, json::ValueKind::Signed);
  EXPECT_EQ(e[3].i, -3);
  EXPECT_EQ(e[4].kind, json::ValueKind::Float);
  EXPECT_EQ(e[5].kind, json::ValueKind::Float);  // -0
  EXPECT_EQ(e[6].kind, json::ValueKind::Float);  // beyond u64
  EXPECT_EQ(e[7].text, "xA");
}

TEST(JsonContent, RecordRules) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const auto& para = json::paragraph_record();
  // Errors come in document order. In the second row the integer under the first `text` is
  // reported before the repeated key is reached, while in the first row the first `text` is good,
  // so the repeat is what stops the read. Key names are case-sensitive: `Text` is skipped as
  // unknown, leaving `text` unfilled. In array form ["a"] fills only the text and ends before the
  // required runs, hence length 1 of 6.
  const Case cases[] = {
      {R"({"text": "a", "runs": [], "text": "b"})", "duplicate field `text`"},
      {R"({"text": 5, "text": "b"})", "invalid type: integer `5`, expected a string"},
      {R"({"text": null, "text": "b", "runs": []})", "invalid type: null, expected a string"},
      {R"({"Text": "a", "runs": []})", "missing field `text`"},
      {R"({})", "missing field `text`"},
      {R"(["a"])", "invalid length 1, expected struct Paragraph with 6 elements"},
      {R"(5)", "invalid type: integer `5`, expected struct Paragraph"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text, para), c.error) << c.text;

  // Escaped keys are decoded; unknown keys are skipped whatever they hold.
  const doc::Paragraph p =
      read(R"({"te\u0078t": "ab", "extra": {"kind": 7}, "runs": [{"len": 2}]})", para);
  EXPECT_EQ(p.text, "ab");
  ASSERT_EQ(p.runs.size(), 1u);
  EXPECT_EQ(p.runs[0].len, 2u);
  // The array form with only the required fields defaults the rest.
  EXPECT_EQ(read(R"(["ab", [[2]]])", para).text, "ab");
}

TEST(JsonContent, SurplusElementsAndValueRules) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const auto& run = json::run_record();
  const auto& cp = json::char_props_record();
  // Too many elements and too few are worded differently: a surplus gives the number present and
  // the record's field count, without the struct's name. For numbers, 2 to the power 64 was
  // already buffered as floating point, so it fails on type, whereas -1 is an integer and fails on
  // value. A float is refused for an integer field even when whole, as 1.0 shows.
  const Case cases[] = {
      {R"([1, {}, 3])", "invalid length 3, expected 2 elements in sequence"},
      {R"({"len": 18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected usize"},
      {R"({"len": -1})", "invalid value: integer `-1`, expected usize"},
      {R"({"len": 1.0})", "invalid type: floating point `1.0`, expected usize"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text, run), c.error) << c.text;
  // A null counts as having seen the field, so `size` given as null and then as 3 is a duplicate.
  // An enum may be a string or a map with exactly one key, so both the empty map and the two-key
  // map are refused. A variant without data accepts no number as its content, and one with data,
  // such as `Rgb`, cannot be written as a bare string.
  const Case props[] = {
      {R"({"bold": 1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"ins": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"ins": 3.0})", "invalid type: floating point `3.0`, expected u32"},
      {R"({"size": null, "size": 3})", "duplicate field `size`"},
      {R"({"size": "11"})", "invalid type: string \"11\", expected f32"},
      {R"({"underline": {}})", "invalid value: map, expected map with a single key"},
      {R"({"underline": {"single": null, "double": null}})",
       "invalid value: map, expected map with a single key"},
      {R"({"underline": {"single": 1}})", "invalid type: integer `1`, expected unit"},
      {R"({"underline": 3})", "invalid type: integer `3`, expected string or map"},
      {R"({"underline": "Single"})",
       "unknown variant `Single`, expected one of `none`, `single`, `words`, `double`, `thick`, "
       "`dotted`, `dash`, `dotDash`, `dotDotDash`, `wave`, `doubleWave`"},
      {R"({"color": "Rgb"})", "invalid type: unit variant, expected newtype variant"},
      {R"({"color": "auto"})", "unknown variant `auto`, expected `Auto` or `Rgb`"},
      {R"({"shading": [255, 255]})", "invalid length 2, expected tuple struct Rgb with 3 elements"},
      {R"({"shading": "FFFF00"})", "invalid type: string \"FFFF00\", expected tuple struct Rgb"},
      {R"({"fmtChange": [2]})", "invalid length 1, expected struct PropChange with 2 elements"},
      {R"({"fmtChange": [2, {}, 0]})", "invalid length 3, expected 2 elements in sequence"},
      {R"({"fmtChange": {"rev": 2}})", "missing field `old`"},
  };
  for (const Case& c : props) EXPECT_EQ(error_of(c.text, cp), c.error) << c.text;
  // A long value is quoted by its start only.
  const std::string long_value(1'000'000, 'x');
  // The message keeps 64 characters of the value and then an ellipsis, so a string of a million
  // characters cannot swell the error text. Changing that limit means changing the 64 here and in
  // the next check.
  EXPECT_EQ(error_of(R"({"bold": ")" + long_value + "\"}", cp),
            "invalid type: string \"" + std::string(64, 'x') + "\u2026\", expected a boolean");
  // Only the beginning is compared, because the list of known variants follows the shortened name.
  EXPECT_TRUE(error_of(R"({"underline": ")" + long_value + "\"}", cp)
                  .starts_with("unknown variant `" + std::string(64, 'x') + "\u2026`, expected one of `none`"));

  // A plain variant's content may be null or {} in content.
  EXPECT_EQ(read(R"({"underline": {"single": {}}})", cp).underline, doc::Underline::Single);
  EXPECT_EQ(read(R"({"underline": {"single": null}})", cp).underline, doc::Underline::Single);
  // 1e39 is beyond the largest finite float, about 3.4e38. The read does not fail; the value
  // becomes infinity, so code that uses sizes read this way can meet one.
  const doc::CharProps big = read(R"({"size": 1e39, "color": {"Rgb": [255, 0, 0]}})", cp);
  ASSERT_TRUE(big.size);
  EXPECT_TRUE(std::isinf(*big.size));
  // In array form the fields are matched by position: `size` is third, and the nulls before it
  // leave two optional fields unset.
  EXPECT_EQ(read(R"([null, null, 14])", cp).size, 14.0F);
  // 255 is the highest value that fits a u8, so 256 is the first refused.
  EXPECT_EQ(error_of(R"({"outlineLevel": 256})", json::para_props_record()),
            "invalid value: integer `256`, expected u8");
}

TEST(JsonContent, Rgb) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // The colour has only a list form, so an object is refused by type before its keys matter. A
  // list of two names the tuple struct, while a list of four gets the surplus wording. Components
  // are whole numbers from 0 to 255: 256 fails on value and 2.5 on type.
  const Case cases[] = {
      {"[1, 2]", "invalid length 2, expected tuple struct Rgb with 3 elements"},
      {"[]", "invalid length 0, expected tuple struct Rgb with 3 elements"},
      {"[1, 2, 3, 4]", "invalid length 4, expected 3 elements in sequence"},
      {"[1, 2, 256]", "invalid value: integer `256`, expected u8"},
      {"[1, 2, 2.5]", "invalid type: floating point `2.5`, expected u8"},
      {"null", "invalid type: null, expected tuple struct Rgb"},
      {"{\"r\": 1}", "invalid type: map, expected tuple struct Rgb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(json::from_content_rgb(content(c.text))), c.error) << c.text;
  }
  const auto ok = json::from_content_rgb(content("[255, 0, 7]"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, (doc::Rgb{255, 0, 7}));
}

TEST(JsonContent, BlockDispatch) {
  struct Case {
    std::string_view text;
    std::string_view inside;  // in a table cell
    std::string_view top;     // straight from the text
  };
  // The two expected columns part mainly on number tags. Inside content 1 is a valid index, so the
  // repeated `kind` is what fails; from the text the first 1 is refused at once and the repeat is
  // not reached. A negative tag is a type error on both sides, not an index out of range. Lengths
  // leave out the tag: ["para", "Hello"] counts as 1 element. The wrong type `true` carries a line
  // and column only when read from the text.
  const Case cases[] = {
      {R"({"kind": 1, "kind": 1})", "duplicate field `kind`",
       "invalid type: integer `1`, expected variant identifier"},
      {R"({"kind": "table", "kind": "table"})", "duplicate field `kind`", "duplicate field `kind`"},
      {R"({"kind": 2})", "invalid value: integer `2`, expected variant index 0 <= i < 2",
       "invalid type: integer `2`, expected variant identifier"},
      {R"({"kind": -1})", "invalid type: integer `-1`, expected variant identifier",
       "invalid type: integer `-1`, expected variant identifier"},
      {R"({"kind": "paragraph"})", "unknown variant `paragraph`, expected `para` or `table`",
       "unknown variant `paragraph`, expected `para` or `table`"},
      {R"({"text": "a"})", "missing field `kind`", "missing field `kind`"},
      {"[]", "missing field `kind`", "missing field `kind`"},
      {R"(["para", "Hello"])", "invalid length 1, expected struct Paragraph with 6 elements",
       "invalid length 1, expected struct Paragraph with 6 elements"},
      {R"(["para", "a", [], {}, {}, [], null, 7])",
       "invalid length 7, expected 6 elements in sequence",
       "invalid length 7, expected 6 elements in sequence"},
      {R"(["table"])", "invalid length 1, expected struct Table with 3 elements",
       "invalid length 1, expected struct Table with 3 elements"},
      {"true", "invalid type: boolean `true`, expected internally tagged enum Block",
       "invalid type: boolean `true`, expected internally tagged enum Block at line 1 column 4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(block_error(c.text), c.inside) << c.text;
    EXPECT_EQ(top_block_error(c.text), c.top) << c.text;
  }

  // A number tag chooses by position inside content; the tag is never seen by the reader.
  auto t = json::from_content_block(content(R"({"kind": 1, "grid": [72], "rows": []})"));
  // Index 1 is the second name in the list `para`, `table`.
  ASSERT_TRUE(t) << t.error().display();
  ASSERT_TRUE(std::holds_alternative<doc::Table>((*t)->value));
  EXPECT_EQ(std::get<doc::Table>((*t)->value).grid, std::vector<float>{72});
  // A block just read has a single owner: the reader keeps no second reference to it.
  EXPECT_EQ(t->use_count(), 1);

  // After the tag come the text and the runs; [[5]] is one run in array form whose length, 5,
  // matches the five letters of "Hello". The result p is kept for the stamp comparison further
  // down, where the same text is read again.
  json::TextSource s(R"(["para", "Hello", [[5]]])");
  auto p = json::from_text_block(s);
  ASSERT_TRUE(p) << p.error().display();
  ASSERT_TRUE(std::holds_alternative<doc::Paragraph>((*p)->value));
  EXPECT_EQ(std::get<doc::Paragraph>((*p)->value).text, "Hello");

  // Only the block read straight from the text refuses an index; those below it take one.
  json::TextSource nested(
      R"({"kind": "table", "grid": [], "rows": [{"cells": [{"blocks": [[1, {}, [], []]]}]}]})");
  auto n = json::from_text_block(nested);
  ASSERT_TRUE(n) << n.error().display();
  // The inner array [1, {}, [], []] is the tag 1 followed by a table's three fields: properties,
  // grid and rows. The reference points into n, which therefore has to stay alive until the check
  // is done.
  const doc::Block& inner = *std::get<doc::Table>((*n)->value).rows[0].cells[0].blocks[0];
  EXPECT_TRUE(std::holds_alternative<doc::Table>(inner.value));

  // Each paragraph read gets a stamp of its own.
  json::TextSource again(R"(["para", "Hello", [[5]]])");
  auto q = json::from_text_block(again);
  ASSERT_TRUE(q);
  EXPECT_NE(std::get<doc::Paragraph>((*q)->value).stamp,
            std::get<doc::Paragraph>((*p)->value).stamp);

  // A table with no grid and no rows is accepted. The properties still need their place in the
  // array, here {}, because elements are matched by position.
  auto empty_table = json::from_content_block(content(R"(["table", {}, [], []])"));
  ASSERT_TRUE(empty_table) << empty_table.error().display();
  EXPECT_TRUE(std::get<doc::Table>((*empty_table)->value).rows.empty());
}

// Deep nesting stops in the text reader while buffering; a huge list is read element by
// element without trusting any length.
TEST(JsonContent, HostileInput) {
  // The 300 nested brackets sit where the paragraph's text belongs, yet the expected error is the
  // depth limit and not a wrong type.
  const std::string deep = "[\"para\", " + std::string(300, '[') + std::string(300, ']') + "]";
  json::TextSource s(deep);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test;
  // whatever follows the phrase in the message is left open.
  EXPECT_EQ(error_text(json::from_text_block(s)).rfind("recursion limit exceeded", 0), 0u);

  std::string many = R"({"kind": "para", "text": "", "runs": [)";
  for (int i = 0; i < 20000; ++i) many += i == 0 ? "[0]" : ",[0]";
  many += "]}";
  // The text is empty and the 20000 runs have length 0, so the lengths still add up to the text.
  // All of them must be kept: reading neither drops nor merges empty runs.
  auto p = json::from_content_block(content(many));
  ASSERT_TRUE(p) << p.error().display();
  EXPECT_EQ(std::get<doc::Paragraph>((*p)->value).runs.size(), 20000u);
}

TEST(JsonContent, InlineObjectGraphicItemAndNodeTags) {
  // There are 15 tags, numbered 0 to 14, so 15 is the first index out of range. Adding a kind of
  // inline object shifts this bound and lengthens the list in the next message.
  EXPECT_EQ(error_text(json::from_content_inline_object(content(R"({"type": 15})"))),
            "invalid value: integer `15`, expected variant index 0 <= i < 15");
  EXPECT_EQ(error_text(json::from_content_inline_object(content(R"({"type": "x"})"))),
            "unknown variant `x`, expected one of `image`, `graphic`, `shape`, `group`, `field`, "
            "`fieldStart`, `fieldEnd`, `noteRef`, `bookmarkStart`, `bookmarkEnd`, "
            "`commentStart`, `commentEnd`, `equation`, `opaque`, `rule`");
  EXPECT_EQ(error_text(json::from_content_inline_object(content(R"("image")"))),
            "invalid type: string \"image\", expected internally tagged enum InlineObject");
  // fieldEnd carries nothing: other entries of its object are ignored, an array must end.
  auto fe = json::from_content_inline_object(content(R"({"type": "fieldEnd", "x": [1]})"));
  ASSERT_TRUE(fe) << fe.error().display();
  EXPECT_TRUE(std::holds_alternative<doc::InlineObject::FieldEnd>(fe->value));
  // Index 6 is fieldEnd, counting from image as 0. The next check has two elements after the tag,
  // and the message counts just those two.
  EXPECT_TRUE(json::from_content_inline_object(content(R"([6])")));
  EXPECT_EQ(error_text(json::from_content_inline_object(content(R"(["fieldEnd", 1, 2])"))),
            "invalid length 2, expected 0 elements in sequence");

  EXPECT_EQ(error_text(json::from_content_graphic_item(content(R"({"type": 4})"))),
            "invalid value: integer `4`, expected variant index 0 <= i < 4");
  EXPECT_EQ(error_text(json::from_content_graphic_item(content(R"({"type": "line"})"))),
            "unknown variant `line`, expected one of `shape`, `path`, `text`, `image`");
  EXPECT_EQ(error_text(json::from_content_graphic_item(content(R"([])"))), "missing field `type`");

  // With 16 node kinds, 15 is the last valid index. The tag key differs between dispatchers: `t`
  // for nodes, `type` for inline objects and graphic items, `kind` for blocks.
  EXPECT_EQ(error_text(json::from_content_mnode(content(R"({"t": 16})"))),
            "invalid value: integer `16`, expected variant index 0 <= i < 16");
  EXPECT_EQ(error_text(json::from_content_mnode(content(R"({"t": "run", "t": "run"})"))),
            "duplicate field `t`");
  EXPECT_EQ(error_text(json::from_content_mnode(content(R"({"t": 1.0})"))),
            "invalid type: floating point `1.0`, expected variant identifier");

  EXPECT_EQ(error_text(json::from_content_mnode_list(content("null"))),
            "invalid type: null, expected a sequence");
  // Index 11 is `boxed`, so the list holds the same kind of node twice, once as an object and once
  // as an array.
  auto nodes = json::from_content_mnode_list(content(R"([{"t": "boxed", "e": []}, [11, []]])"));
  ASSERT_TRUE(nodes) << nodes.error().display();
  EXPECT_EQ(nodes->size(), 2u);
}

// The kind decides the layout: with json::block_tagged() a block is written together with its tag,
// which the dispatcher needs in order to read it back.
template <class K>
std::string pretty(const typename K::value_type& v, const K& kind) {
  base::PrettyWriter w;
  json::write_pretty(w, v, kind);
  return w.take();
}

// Every block the writers produce reads back equal through the block dispatcher.
TEST(JsonContent, WrittenBlocksReadBack) {
  const doc::Document d = json_doc_fixture::rich_document();
  // The vector takes copies of the pointers, so the blocks are shared with the document and not
  // cloned. The body comes first, then the blocks of each part.
  std::vector<doc::BlockPtr> blocks(d.body.begin(), d.body.end());
  for (const auto& [id, part] : d.parts) blocks.insert(blocks.end(), part.blocks.begin(), part.blocks.end());
  // Keeps the loops below from passing on nothing should the fixture document ever shrink.
  ASSERT_GE(blocks.size(), 3u);
  for (const doc::BlockPtr& b : blocks) {
    const std::string text = pretty(*b, json::block_tagged());
    json::TextSource s(text);
    auto r = json::from_text_block(s);
    ASSERT_TRUE(r) << text << "\n" << r.error().display();
    EXPECT_TRUE(s.finish());
    // Compares the blocks themselves; comparing the pointers would always differ, since the reader
    // builds a new block.
    EXPECT_EQ(**r, *b) << text;
  }

  // The same list through the list reader of the text.
  std::string list = "[";
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) list += ",";
    list += pretty(*blocks[i], json::block_tagged());
  }
  list += "]";
  json::TextSource s(list);
  // The list reader must return the blocks in the order written, because the loop below pairs them
  // by index; the size check before it keeps both indexes in range.
  auto all = json::from_text_block_list(s);
  ASSERT_TRUE(all) << all.error().display();
  ASSERT_EQ(all->size(), blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(*(*all)[i], *blocks[i]);
}

}  // namespace
