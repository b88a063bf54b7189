// The records of blocks, drawings, markers and equations read from buffered content: the
// messages each one gives in content, where the array form carries no position and a
// surplus element names the record's field count.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/json/content.h"
#include "engine/json/doc_blocks.h"
#include "engine/json/doc_drawings.h"
#include "engine/json/doc_math.h"
#include "engine/json/doc_objects.h"
#include "engine/json/props_char.h"
#include "engine/json/props_para.h"
#include "engine/json/props_section.h"
#include "engine/json/text_source.h"

namespace {

using Reader = std::function<std::string(const json::BufferedContent&)>;

json::BufferedContent content(std::string_view text) {
  json::TextSource s(text);
  json::Result<json::BufferedContent> v = json::buffer_content(s);
  EXPECT_TRUE(v) << text << ": " << v.error().display();
  return v ? std::move(*v) : json::BufferedContent{};
}

template <class R>
std::string outcome(const json::Result<R>& r) {
  return r ? "ok" : r.error().display();
}

template <class K>
Reader by(const K& kind) {
  return [&kind](const json::BufferedContent& v) { return outcome(json::from_content(v, kind)); };
}

const Reader kObject = [](const json::BufferedContent& v) {
  return outcome(json::from_content_inline_object(v));
};
const Reader kItem = [](const json::BufferedContent& v) {
  return outcome(json::from_content_graphic_item(v));
};
const Reader kNode = [](const json::BufferedContent& v) {
  return outcome(json::from_content_mnode(v));
};
const Reader kBlock = [](const json::BufferedContent& v) {
  return outcome(json::from_content_block(v));
};

struct Case {
  const Reader* read;
  std::string_view text;
  std::string_view want;  // "ok" or the error
};

void run(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ((*c->read)(content(c->text)), c->want) << c->text;
  }
}

TEST(JsonContentRecords, TablesRowsCellsAndSections) {
  const Reader table_props = by(json::table_props_record());
  const Reader cell_props = by(json::cell_props_record());
  const Reader section = by(json::section_props_record());
  const Case cases[] = {
      {&table_props, R"({"look": null})", "invalid type: null, expected struct TableLook"},
      {&table_props, R"({"cellMargins": [1, 2, 3]})",
       "invalid length 3, expected an array of length 4"},
      {&table_props, R"({"cellMargins": [1, 2, 3, 4, 5]})",
       "invalid length 5, expected 4 elements in sequence"},
      {&table_props, R"({"fmtChange": null, "fmtChange": null})", "duplicate field `fmtChange`"},
      {&cell_props, R"({"span": -1})", "invalid value: integer `-1`, expected u32"},
      {&cell_props, R"({"vmerge": {"restart": 1}})", "invalid type: integer `1`, expected unit"},
      {&cell_props, R"({"vmerge": {"restart": {}}})", "ok"},
      {&cell_props, R"("x")", "invalid type: string \"x\", expected struct CellProps"},
      {&section, R"({"columns": {"widths": [[200]]}})",
       "invalid length 1, expected a tuple of size 2"},
      {&section, R"({"columns": {"widths": [200, 36]}})",
       "invalid type: integer `200`, expected a tuple of size 2"},
      {&section, R"({"columns": {"widths": [[200, 36, 0]]}})",
       "invalid length 3, expected 2 elements in sequence"},
      {&section, R"({"start": {"continuous": {}}})", "ok"},
      {&section, R"({"headers": {"first": 1, "first": 2}})", "duplicate field `first`"},
      {&section, R"({"columns": [1, 36, false, [], 0]})",
       "invalid length 5, expected 4 elements in sequence"},
      // The first element is the table's properties, read as a TableProps array.
      {&kBlock, R"(["table", [100], []])", "invalid type: integer `100`, expected a string"},
      {&kBlock, R"({"kind": "table", "grid": [100, true], "rows": []})",
       "invalid type: boolean `true`, expected f32"},
      {&kBlock, R"({"kind": "table", "grid": [], "rows": [[]]})",
       "invalid length 1, expected struct Row with 2 elements"},
      {&kBlock, R"({"kind": "table", "grid": [], "rows": [{"cells": [{}]}]})",
       "missing field `blocks`"},
      {&kBlock,
       R"({"kind": "table", "grid": [], "rows": [{"id": 7, "cells": [{"blocks": [{"kind": 1, "grid": [], "rows": []}]}]}]})",
       "ok"},
      {&kBlock, R"({"kind": "para", "text": "a", "runs": [{"len": 2.0}]})",
       "invalid type: floating point `2.0`, expected usize"},
      {&kBlock, R"({"kind": "para", "text": "a", "runs": [], "objects": null})",
       "invalid type: null, expected a sequence"},
  };
  run(std::begin(cases), std::end(cases));

  auto c = json::from_content(content(R"({"vmerge": "restart"})"), json::cell_props_record());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->span, 0u);  // a cell's span reads as 0 when absent
  auto s = json::from_content(content(R"({"columns": {"count": 0}})"), json::section_props_record());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->columns.count, 0u);  // stored as read
}

TEST(JsonContentRecords, CharacterAndParagraphProperties) {
  const Reader para = by(json::para_props_record());
  const Reader chr = by(json::char_props_record());
  const Case cases[] = {
      {&para, R"({"lineSpacing": {"value": 1.15, "rule": "multiple"}})", "ok"},
      {&para, R"({"lineSpacing": ["exactly", 12]})", "ok"},
      {&para, R"({"lineSpacing": 1.15})",
       "invalid type: floating point `1.15`, expected adjacently tagged enum LineSpacing"},
      {&para, R"({"lineSpacing": ["exactly"]})",
       "invalid length 1, expected adjacently tagged enum LineSpacing"},
      {&para, R"({"lineSpacing": ["exactly", 1, 2]})",
       "invalid length 3, expected 2 elements in sequence"},
      {&para, R"({"lineSpacing": [3, 1]})",
       "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {&para, R"({"lineSpacing": {"rule": {"multiple": {}}, "value": 1}})", "ok"},
      {&para, R"({"lineSpacing": [2, 1]})", "ok"},
      {&para, R"({"lineSpacing": [{"multiple": null}, 1]})",
       "invalid type: map, expected variant identifier"},
      {&para, R"({"lineSpacing": ["double", 1]})",
       "unknown variant `double`, expected one of `multiple`, `atLeast`, `exactly`"},
      {&para, R"({"lineSpacing": {"rule": "multiple"}})", "missing field `value`"},
      {&para, R"({"align": "both"})",
       "unknown variant `both`, expected one of `left`, `center`, `right`, `justify`, "
       "`distribute`"},
      {&para, R"({"numbering": [3]})", "invalid length 1, expected struct NumRef with 2 elements"},
      {&para, R"({"tabs": [[]]})", "invalid length 0, expected struct TabStop with 3 elements"},
      {&para, R"({"tabs": [{"pos": 72}, [144, "decimal", "dot"]]})", "ok"},
      {&para, R"j({"numChange": [4, "a)", 0]})j", "invalid length 3, expected 2 elements in sequence"},
      {&para, R"({"keepNext": null, "keepNext": true})", "duplicate field `keepNext`"},
      {&chr, R"({"border": {"style": null}})", "invalid type: null, expected string or map"},
      {&chr, R"({"border": "single"})", "invalid type: string \"single\", expected struct Border"},
      {&chr, R"({"fmtChange": {"rev": 2, "old": null}})", "invalid type: null, expected struct CharProps"},
  };
  run(std::begin(cases), std::end(cases));
}

TEST(JsonContentRecords, DrawingsAndGraphics) {
  const Reader effects = by(json::shape_effects_record());
  const Reader freeform = by(json::freeform_record());
  const Reader graphic = by(json::graphic_record());
  const Case cases[] = {
      {&effects, R"({"shadow": {"color": [255, 0]}})",
       "invalid length 2, expected tuple struct Rgb with 3 elements"},
      {&effects, R"({"shadow": null, "shadow": {}})", "duplicate field `shadow`"},
      {&effects, "[null, null, null, null]", "invalid length 4, expected 3 elements in sequence"},
      {&freeform, R"({"ink": "Pen"})",
       "unknown variant `Pen`, expected one of `pen`, `pencil`, `highlighter`"},
      {&freeform, R"({"ink": {"highlighter": null}})", "ok"},
      {&freeform, R"({"paths": [{"pts": [[0]]}]})",
       "invalid length 1, expected an array of length 2"},
      {&freeform, R"({"paths": [{"pts": [[0, 0, 0]]}]})",
       "invalid length 3, expected 2 elements in sequence"},
      {&freeform, R"({"paths": [{"pts": [0, 0]}]})",
       "invalid type: integer `0`, expected an array of length 2"},
      {&graphic, "[]", "invalid length 0, expected struct Graphic with 4 elements"},
      {&graphic, R"(["diagram"])", "ok"},
      {&graphic, R"({})", "missing field `kind`"},
      {&graphic, R"({"kind": "chart", "items": [{"type": "image", "rect": [0,0,1,1], "media": "m"}, {"type": "text"}]})",
       "missing field `rect`"},
      {&kItem, R"(["shape", [0, 0, 300, 200], "rectangle", [255, 255, 255], null])", "ok"},
      {&kItem, R"(["shape", [0, 0, 300, 200], "rectangle"])",
       "invalid length 2, expected struct variant GraphicItem::Shape with 5 elements"},
      {&kItem, R"({"type": "shape", "rect": [0, 0, 10, 10, 1]})",
       "invalid length 5, expected 4 elements in sequence"},
      {&kItem, R"({"type": "path", "segs": ["move"]})",
       "invalid type: unit variant, expected tuple variant"},
      {&kItem, R"({"type": "path", "segs": [{"move": [0]}]})",
       "invalid length 1, expected tuple variant PathSeg::Move with 2 elements"},
      {&kItem, R"({"type": "path", "segs": [{"line": [0, 0, 1]}]})",
       "invalid length 3, expected 2 elements in sequence"},
      {&kItem, R"({"type": "path", "segs": [{"arc": [0, 0]}]})",
       "unknown variant `arc`, expected one of `move`, `line`, `cubic`, `close`"},
      {&kItem, R"({"type": "path", "segs": [{"close": {}}, {"move": [0, 0], "line": [1, 1]}]})",
       "invalid value: map, expected map with a single key"},
      {&kItem, R"({"type": "path", "segs": [{"cubic": 3}]})",
       "invalid type: integer `3`, expected tuple variant"},
      {&kItem, R"({"type": "text", "rect": [0, 0, 1, 1], "text": "Q", "size": 9, "color": [0, 0, 0], "align": "justify"})",
       "unknown variant `justify`, expected one of `left`, `center`, `right`"},
      {&kObject, R"(["shape", "rectangle", 1, 2])",
       "invalid length 3, expected struct variant InlineObject::Shape with 10 elements"},
      {&kObject, R"(["shape", "rectangle", 1, 2, null, null])", "ok"},
      {&kObject, R"({"type": "shape", "kind": "ellipse", "w": 1, "h": 1, "effects": null})",
       "invalid type: null, expected struct ShapeEffects"},
      {&kObject, R"(["graphic", 1, 2, "", {}])",
       "invalid length 4, expected struct variant InlineObject::Graphic with 5 elements"},
      {&kObject, R"({"type": "image", "media": "m", "w": 1, "h": 1, "story": -1})", "ok"},
      {&kObject, R"({"type": "shape", "kind": "line", "w": 1, "h": 1, "story": -1})",
       "invalid value: integer `-1`, expected u32"},
      {&kObject, R"({"type": "image", "media": "m", "w": 1, "h": 1, "float": null})",
       "invalid type: null, expected struct Float"},
      {&kObject, R"(["group", 1, 2])",
       "invalid length 3, expected struct variant InlineObject::Group with 6 elements"},
      {&kObject, R"({"type": "group", "w": 1, "h": 1, "children": [{"obj": {"w": 1}}]})",
       "missing field `type`"},
      {&kObject, R"({"type": "image", "media": "m", "w": 1, "h": 1, "crop": [1, 2, 3]})",
       "invalid length 3, expected an array of length 4"},
      {&kObject, R"({"type": "image", "media": "m", "w": 1, "h": 1, "float": {"wrap": {"behindText": {}}}})",
       "ok"},
      {&kObject, R"({"type": "image", "media": "m", "w": 1, "h": 1, "float": {"flipV": 1}})",
       "invalid type: integer `1`, expected a boolean"},
  };
  run(std::begin(cases), std::end(cases));
}

TEST(JsonContentRecords, MarkersAndEquations) {
  const Case cases[] = {
      {&kObject, R"({"type": "field"})", "missing field `instr`"},
      {&kObject, R"({"type": "field", "instr": "A", "instr": "B"})", "duplicate field `instr`"},
      {&kObject, R"(["field"])",
       "invalid length 0, expected struct variant InlineObject::Field with 3 elements"},
      {&kObject, R"(["field", "PAGE", "3", true, 1])",
       "invalid length 4, expected 3 elements in sequence"},
      {&kObject, R"({"type": "noteRef", "id": 2})", "missing field `kind`"},
      {&kObject, R"(["noteRef", "footnote", 7])", "ok"},
      {&kObject, R"(["bookmarkStart", "intro", "x"])",
       "invalid length 2, expected 1 element in sequence"},
      {&kObject, R"({"type": "opaque", "xml": "x"})", "missing field `format`"},
      {&kObject, R"({"type": "equation", "linear": "x", "math": {"jc": null}})",
       "invalid type: null, expected string or map"},
      {&kObject, R"({"type": "equation", "linear": "x", "math": {"omml": "m", "omml": "n"}})",
       "duplicate field `omml`"},
      {&kObject, R"({"type": "equation", "linear": "x", "display": null})",
       "invalid type: null, expected a boolean"},
      {&kObject, R"(["equation", "x", true, {}, 1])",
       "invalid length 4, expected 3 elements in sequence"},
      {&kObject, R"({"type": "equation", "linear": "x", "math": {"nodes": [{"t": "nope"}]}})",
       "unknown variant `nope`, expected one of `run`, `frac`, `script`, `rad`, `nary`, "
       "`delim`, `func`, `lim`, `acc`, `bar`, `borderBox`, `boxed`, `groupChr`, `eqArr`, "
       "`matrix`, `phant`"},
      {&kObject, R"({"type": "equation", "linear": "x", "math": [[], "m", "right", true, 0]})",
       "invalid length 5, expected 4 elements in sequence"},
      {&kNode, R"({"t": "nary"})", "missing field `chr`"},
      {&kNode, R"({"t": "nary", "chr": "ab", "e": []})",
       "invalid value: string \"ab\", expected a character"},
      {&kNode, R"({"t": "nary", "chr": "x", "lim_loc": "over", "e": []})",
       "unknown variant `over`, expected `undOvr` or `subSup`"},
      {&kNode, R"(["nary", "x"])",
       "invalid length 7, expected struct variant MNode::Nary with 8 elements"},
      {&kNode, R"(["nary", "x", null, false, false, false, [], [], [], 1])",
       "invalid length 9, expected 8 elements in sequence"},
      {&kNode, R"({"t": "nary", "chr": "x", "lim_loc": null, "lim_loc": "undOvr", "e": []})",
       "duplicate field `lim_loc`"},
      {&kNode, R"(["phant", []])", "invalid type: sequence, expected a boolean"},
      {&kNode, R"({"t": "borderBox", "hide": [true], "e": []})",
       "invalid length 1, expected an array of length 4"},
      {&kNode, R"({"t": "matrix", "rows": [[[], []], [[]]], "col_jc": null})",
       "invalid type: null, expected a sequence"},
      {&kNode, R"({"t": "run", "text": "x", "brk": 256})",
       "invalid value: integer `256`, expected u8"},
      {&kNode, R"({"t": "eqArr", "rows": [[1]]})",
       "invalid type: integer `1`, expected internally tagged enum MNode"},
      {&kNode, R"j(["delim", "(", ")", null, true, false, [[]]])j", "ok"},
      {&kNode, R"(["lim", true, [], []])", "ok"},
      {&kNode, R"(["delim", "("])",
       "invalid length 1, expected struct variant MNode::Delim with 6 elements"},
      {&kNode, R"j(["delim", "(", ")"])j",
       "invalid length 5, expected struct variant MNode::Delim with 6 elements"},
      {&kNode, R"({"t": "delim", "elems": [[]]})", "ok"},
  };
  run(std::begin(cases), std::end(cases));

  auto same = json::from_content_mnode(content(R"(["run", "x"])"));
  auto keyed = json::from_content_mnode(content(R"({"t": "run", "text": "x"})"));
  ASSERT_TRUE(same && keyed);
  EXPECT_EQ(*same, *keyed);
}

}  // namespace

namespace {

template <class K>
typename K::value_type value_of(std::string_view text, const K& kind) {
  auto r = json::from_content(content(text), kind);
  EXPECT_TRUE(r) << text << ": " << r.error().display();
  return r ? std::move(*r) : typename K::value_type{};
}

// The reading defaults that differ from the model's start values, and values kept as read.
TEST(JsonContentRecords, ReadingDefaults) {
  const doc::TableProps tp = value_of(R"({"look": [false]})", json::table_props_record());
  EXPECT_FALSE(tp.look.headerRow);
  EXPECT_TRUE(tp.look.bandedRows);
  EXPECT_TRUE(tp.look.firstColumn);
  EXPECT_TRUE(value_of("[]", json::table_props_record()).look.headerRow);

  const doc::ShapeEffects fx = value_of(R"({"shadow": [], "glow": [[255, 255, 0], 8]})",
                                        json::shape_effects_record());
  ASSERT_TRUE(fx.shadow && fx.glow);
  EXPECT_EQ(fx.shadow->color, (doc::Rgb{0, 0, 0}));
  EXPECT_EQ(fx.shadow->blur, 4.0F);
  EXPECT_EQ(fx.glow->size, 8.0F);
  EXPECT_EQ(fx.glow->transparency, 60.0F);
  const doc::ShapeEffects glow = value_of(R"({"glow": {}})", json::shape_effects_record());
  ASSERT_TRUE(glow.glow);
  EXPECT_EQ(glow.glow->color, (doc::Rgb{21, 96, 130}));
  EXPECT_EQ(glow.glow->size, 5.0F);
  const doc::ShapeEffects kept =
      value_of(R"({"shadow": {"transparency": 150, "blur": -2}})", json::shape_effects_record());
  EXPECT_EQ(kept.shadow->transparency, 150.0F);
  EXPECT_EQ(kept.shadow->blur, -2.0F);

  const doc::Freeform ff = value_of("[100, 50, [[[[0, 0], [100, 50]], true]]]", json::freeform_record());
  EXPECT_EQ(ff.w, 100.0F);
  ASSERT_EQ(ff.paths.size(), 1u);
  EXPECT_TRUE(ff.paths[0].closed);
  EXPECT_EQ(ff.alpha, 1.0F);

  auto text = json::from_content_graphic_item(content(
      R"({"type": "text", "rect": [10, 10, 80, 14], "text": "Q1", "size": 9, "color": [0, 0, 0]})"));
  ASSERT_TRUE(text) << text.error().display();
  EXPECT_EQ(std::get<doc::GraphicItem::Text>(text->value).align, doc::GraphicTextAlign::Center);

  auto eq = json::from_content_inline_object(content(R"(["equation", "x"])"));
  auto eq2 = json::from_content_inline_object(content(R"({"type": "equation", "linear": "x"})"));
  ASSERT_TRUE(eq && eq2);
  EXPECT_EQ(*eq, *eq2);

  auto note = json::from_content_inline_object(content(R"({"type": "noteRef", "kind": "endnote", "id": 4294967295})"));
  EXPECT_TRUE(note) << note.error().display();
  EXPECT_EQ(outcome(json::from_content_inline_object(content(R"({"type": "noteRef", "kind": "endnote", "id": 4294967296})"))),
            "invalid value: integer `4294967296`, expected u32");
}

}  // namespace
