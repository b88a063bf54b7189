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

// Here only the value itself is checked: finish() is not called, so a row with stray text after
// its value would still pass. A text that cannot be buffered fails the test and gives an empty
// BufferedContent, which is then read like any other input.
json::BufferedContent content(std::string_view text) {
  json::TextSource s(text);
  json::Result<json::BufferedContent> v = json::buffer_content(s);
  EXPECT_TRUE(v) << text << ": " << v.error().display();
  return v ? std::move(*v) : json::BufferedContent{};
}

// Success becomes "ok", so one table of cases can mix inputs that must be read with inputs that
// must be refused, and a single string comparison covers both.
template <class R>
std::string outcome(const json::Result<R>& r) {
  return r ? "ok" : r.error().display();
}

// The lambda holds a reference to the kind and not a copy, so the kind must outlive the returned
// Reader.
template <class K>
Reader by(const K& kind) {
  return [&kind](const json::BufferedContent& v) { return outcome(json::from_content(v, kind)); };
}

// The dispatchers take no kind, so they are wrapped by hand to fit the Reader type. They stand at
// namespace scope because the case tables of several tests refer to them by address.
const Reader kObject = [](const json::BufferedContent& v) {
  return outcome(json::from_content_inline_object(v));
};
const Reader kItem = [](const json::BufferedContent& v) {
  return outcome(json::from_content_graphic_item(v));
};
const Reader kNode = [](const json::BufferedContent& v) {
  return outcome(json::from_content_mnode(v));
};
// Reads a block the way it is read below another block, so a number is accepted as `kind` here.
const Reader kBlock = [](const json::BufferedContent& v) {
  return outcome(json::from_content_block(v));
};

// Nothing is owned by a row: the Reader must be a named object that lives as long as the table,
// and the text and the expected message are views, here of string literals.
struct Case {
  const Reader* read;
  std::string_view text;
  std::string_view want;  // "ok" or the error
};

// Takes a half-open range, so end is not read. The expectation is non-fatal: a failing row does
// not stop the rest, and the JSON printed with it tells which row it was.
void run(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ((*c->read)(content(c->text)), c->want) << c->text;
  }
}

TEST(JsonContentRecords, TablesRowsCellsAndSections) {
  const Reader table_props = by(json::table_props_record());
  const Reader cell_props = by(json::cell_props_record());
  const Reader section = by(json::section_props_record());
  // Fixed arrays and pairs follow the same split as records: 3 margins give "expected an array of
  // length 4", 5 give "expected 4 elements in sequence". `widths` is a list of pairs, so in [200,
  // 36] the first number already fails. For the empty row the message says length 1, not 0: the
  // first field has a default and the read stops at the second, `cells`. The reported length is
  // thus the position of the first field that could not be filled.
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
  // A column count of 0 is not raised to 1 on reading, so code that divides by the count has to
  // deal with zero itself.
  auto s = json::from_content(content(R"({"columns": {"count": 0}})"), json::section_props_record());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->columns.count, 0u);  // stored as read
}

TEST(JsonContentRecords, CharacterAndParagraphProperties) {
  const Reader para = by(json::para_props_record());
  const Reader chr = by(json::char_props_record());
  // LineSpacing is a pair of `rule` and `value`: an object with the keys in either order, or an
  // array with the rule first. The rule may be an index, 2 for `exactly`, with 3 the first out of
  // range. The map form of the rule works under the key `rule` but not as the first array element.
  // The `numChange` row uses the delimiter j because its JSON contains a closing parenthesis
  // followed by a quote, which would end a plain raw string.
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
  // In array form some fields that may be null must still be present. ["shape", "rectangle", 1, 2]
  // stops at length 3, because the next place has to be filled, and adding two nulls makes it
  // readable; the places after them have defaults. `story` shows how keys depend on the type: -1
  // is out of range for a shape, while an image has no such field and skips it. Path segments are
  // one-key maps, so an element holding both `move` and `line` is refused, though the `close`
  // before it was good.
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
  // Lengths reported for short arrays include the fields filled by default. ["nary", "x"] gives 1
  // element, six more take defaults, and the required `e` at position 7 is the one lacking, hence
  // "length 7". For delim, ["delim", "("] stops at 1, since the closing character has no default
  // in array form; once it is given, the next three fields default and the read stops at 5, at
  // `elems`. The object form may leave both delimiter characters out.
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

  // The array and the object must give equal nodes, fields left out included, so both forms have
  // to share the same defaults.
  auto same = json::from_content_mnode(content(R"(["run", "x"])"));
  auto keyed = json::from_content_mnode(content(R"({"t": "run", "text": "x"})"));
  ASSERT_TRUE(same && keyed);
  EXPECT_EQ(*same, *keyed);
}

}  // namespace

namespace {

// Used where the content of a successful read matters. A failed read is recorded and a default
// value returned, so a line that goes on to use an optional member should check first that it is
// set.
template <class K>
typename K::value_type value_of(std::string_view text, const K& kind) {
  auto r = json::from_content(content(text), kind);
  EXPECT_TRUE(r) << text << ": " << r.error().display();
  return r ? std::move(*r) : typename K::value_type{};
}

// The reading defaults that differ from the model's start values, and values kept as read.
TEST(JsonContentRecords, ReadingDefaults) {
  // The one-element array sets only the first flag, headerRow; the other flags take their reading
  // defaults. The last of these checks covers properties with no `look` at all, where headerRow is
  // on.
  const doc::TableProps tp = value_of(R"({"look": [false]})", json::table_props_record());
  EXPECT_FALSE(tp.look.headerRow);
  EXPECT_TRUE(tp.look.bandedRows);
  EXPECT_TRUE(tp.look.firstColumn);
  EXPECT_TRUE(value_of("[]", json::table_props_record()).look.headerRow);

  // An empty array is a present effect with default values, which is different from an absent one.
  // The glow array fills colour and size, so the transparency of 60 is the default.
  const doc::ShapeEffects fx = value_of(R"({"shadow": [], "glow": [[255, 255, 0], 8]})",
                                        json::shape_effects_record());
  // Fatal, since the lines below dereference both optionals.
  ASSERT_TRUE(fx.shadow && fx.glow);
  EXPECT_EQ(fx.shadow->color, (doc::Rgb{0, 0, 0}));
  EXPECT_EQ(fx.shadow->blur, 4.0F);
  EXPECT_EQ(fx.glow->size, 8.0F);
  EXPECT_EQ(fx.glow->transparency, 60.0F);
  const doc::ShapeEffects glow = value_of(R"({"glow": {}})", json::shape_effects_record());
  ASSERT_TRUE(glow.glow);
  // The default glow has a colour of its own, not the black used for a shadow, and size 5 when
  // none is given.
  EXPECT_EQ(glow.glow->color, (doc::Rgb{21, 96, 130}));
  EXPECT_EQ(glow.glow->size, 5.0F);
  const doc::ShapeEffects kept =
      value_of(R"({"shadow": {"transparency": 150, "blur": -2}})", json::shape_effects_record());
  // Reading does not limit the numbers: 150 and -2 come through unchanged, so any clamping is left
  // to the code that uses them.
  EXPECT_EQ(kept.shadow->transparency, 150.0F);
  EXPECT_EQ(kept.shadow->blur, -2.0F);

  // From the outside in: width 100, height 50, then a list of one path, which is itself an array
  // of its points and its closed flag. The points are pairs. The fields after the paths are left
  // out and take defaults, as alpha shows.
  const doc::Freeform ff = value_of("[100, 50, [[[[0, 0], [100, 50]], true]]]", json::freeform_record());
  EXPECT_EQ(ff.w, 100.0F);
  ASSERT_EQ(ff.paths.size(), 1u);
  EXPECT_TRUE(ff.paths[0].closed);
  EXPECT_EQ(ff.alpha, 1.0F);

  auto text = json::from_content_graphic_item(content(
      R"({"type": "text", "rect": [10, 10, 80, 14], "text": "Q1", "size": 9, "color": [0, 0, 0]})"));
  ASSERT_TRUE(text) << text.error().display();
  // Text in a graphic is centred when `align` is not given.
  EXPECT_EQ(std::get<doc::GraphicItem::Text>(text->value).align, doc::GraphicTextAlign::Center);

  auto eq = json::from_content_inline_object(content(R"(["equation", "x"])"));
  auto eq2 = json::from_content_inline_object(content(R"({"type": "equation", "linear": "x"})"));
  ASSERT_TRUE(eq && eq2);
  EXPECT_EQ(*eq, *eq2);

  // 4294967295 is the highest u32 and must be accepted; the following check takes the next number,
  // 4294967296, which is refused. Together they pin the bound exactly.
  auto note = json::from_content_inline_object(content(R"({"type": "noteRef", "kind": "endnote", "id": 4294967295})"));
  EXPECT_TRUE(note) << note.error().display();
  EXPECT_EQ(outcome(json::from_content_inline_object(content(R"({"type": "noteRef", "kind": "endnote", "id": 4294967296})"))),
            "invalid value: integer `4294967296`, expected u32");
}

}  // namespace

namespace {

// Checks two things in turn: that the text reads, and that the object is of type T. The pointer
// refers into r, so the value is copied out before r goes out of scope. On either failure the test
// is marked and an empty T returned, which lets a call with its result ignored still serve as a
// check.
template <class T>
T object_of(std::string_view text) {
  auto r = json::from_content_inline_object(content(text));
  EXPECT_TRUE(r) << text << ": " << r.error().display();
  const T* v = r ? r->get_if<T>() : nullptr;
  EXPECT_NE(v, nullptr) << text;
  return v ? *v : T{};
}

// Same pattern as object_of for equation nodes. std::get_if wants a pointer to the variant itself,
// so the node is first viewed as its MNodeVariant; the cast is to a reference, which keeps the
// pointer aimed into r and not at a temporary.
template <class T>
T node_of(std::string_view text) {
  auto r = json::from_content_mnode(content(text));
  EXPECT_TRUE(r) << text << ": " << r.error().display();
  const T* v = r ? std::get_if<T>(&static_cast<const doc::MNodeVariant&>(*r)) : nullptr;
  EXPECT_NE(v, nullptr) << text;
  return v ? *v : T{};
}

TEST(JsonContentRecords, TableRecordEdges) {
  const Reader table_props = by(json::table_props_record());
  const Reader table_float = by(json::table_float_record());
  const Reader row_props = by(json::row_props_record());
  const Reader cell_props = by(json::cell_props_record());
  // Whether null is accepted depends on the field. `margins`, `cellMargins` and `height` are
  // optional, so null means unset. `span`, `dist` and `heightRule` do have defaults, but those
  // apply only when the key is absent; an explicit null is an error.
  const Case cases[] = {
      {&cell_props, R"({"span": 1.5})", "invalid type: floating point `1.5`, expected u32"},
      {&cell_props, R"({"span": null})", "invalid type: null, expected u32"},
      {&cell_props, R"({"margins": null})", "ok"},
      {&cell_props, R"({"vmerge": {"restart": null, "continue": null}})",
       "invalid value: map, expected map with a single key"},
      {&cell_props, R"({"vmerge": "Restart"})",
       "unknown variant `Restart`, expected one of `none`, `restart`, `continue`"},
      {&table_props, R"({"cellMargins": null})", "ok"},
      {&table_props, R"({"float": {"dist": null}})",
       "invalid type: null, expected an array of length 4"},
      {&table_float, R"({"dist": null})", "invalid type: null, expected an array of length 4"},
      {&table_float, R"({"x": "5"})", "invalid type: string \"5\", expected f32"},
      {&table_float, "[]", "ok"},
      {&table_float, "null", "invalid type: null, expected struct TableFloat"},
      {&row_props, R"({"height": null})", "ok"},
      {&row_props, R"({"heightRule": null})", "invalid type: null, expected string or map"},
  };
  run(std::begin(cases), std::end(cases));

  // The six flags are written out, because the defaults applied on reading are what is under test;
  // comparing with a default-made TableLook would test the model's start values instead.
  const doc::TableLook look{true, false, true, true, false, false};
  // Leaving `look` out and giving it empty must come to the same, in object and in array form. The
  // long condition below fails as soon as any one of the optional members is set.
  for (const char* text : {"{}", "[]", R"({"look": {}})", R"({"look": []})"}) {
    const doc::TableProps tp = value_of(text, json::table_props_record());
    EXPECT_EQ(tp.look, look) << text;
    EXPECT_FALSE(tp.fixed) << text;
    EXPECT_FALSE(tp.style || tp.width || tp.widthPct || tp.align || tp.indent || tp.borders ||
                 tp.cellMargins || tp.shading || tp.caption || tp.float_ || tp.fmtChange)
        << text;
  }
  const doc::TableProps margins = value_of(R"({"cellMargins": [1, 2, 3, 4]})", json::table_props_record());
  EXPECT_EQ(margins.cellMargins, (doc::CellMargins{1, 2, 3, 4}));

  // The three spellings of a variant without data, a string, a map to null and a map to an empty
  // object, must give the same value.
  for (const char* text : {R"({"vmerge": "restart"})", R"({"vmerge": {"restart": null}})",
                           R"({"vmerge": {"restart": {}}})"}) {
    EXPECT_EQ(value_of(text, json::cell_props_record()).vmerge, doc::VMerge::Restart) << text;
  }
  EXPECT_FALSE(value_of(R"({"height": null})", json::row_props_record()).height);

  const doc::TableProps floating = value_of(R"({"float": {"hAlign": "center"}})", json::table_props_record());
  ASSERT_TRUE(floating.float_);
  // Both relative positions are set by hand, so the expected value does not lean on how the model
  // initialises them. Only `hAlign` is in the text; Column for both must come from the reader.
  doc::TableFloat want;
  want.hRel = doc::RelativeTo::Column;
  want.vRel = doc::RelativeTo::Column;
  want.hAlign = doc::FloatAlign::Center;
  EXPECT_EQ(*floating.float_, want);
  EXPECT_EQ(value_of(R"({"x": 5})", json::table_float_record()).x, 5.0F);

  // A key differing only in case is not the field: it is skipped and the default stays.
  const doc::TableFloat cased = value_of(R"({"X": 9, "Overlap": true})", json::table_float_record());
  EXPECT_EQ(cased.x, 0.0F);
  EXPECT_FALSE(cased.overlap);
  EXPECT_EQ(value_of(R"({"Span": 4})", json::cell_props_record()).span, 0u);
}

TEST(JsonContentRecords, SectionRecordEdges) {
  const Reader section = by(json::section_props_record());
  // The record has 23 fields, and the long array fills 23 places and adds a 0, so it fails on
  // length alone: the elements before it must be good, or another message would come first. The
  // line break inside that literal is plain JSON whitespace. For `lineNumbers` a null followed by
  // an object is still a repeated key.
  const Case cases[] = {
      {&section, R"({"pageW": null})", "invalid type: null, expected f32"},
      {&section, R"({"pageW": "612"})", "invalid type: string \"612\", expected f32"},
      {&section, R"({"pageNumStart": -1})", "invalid value: integer `-1`, expected u32"},
      {&section, R"({"pageNumStart": 1.0})", "invalid type: floating point `1.0`, expected u32"},
      {&section, R"({"start": "Continuous"})",
       "unknown variant `Continuous`, expected one of `nextPage`, `continuous`, `evenPage`, "
       "`oddPage`, `nextColumn`"},
      {&section, R"({"start": null})", "invalid type: null, expected string or map"},
      {&section, R"({"valign": "middle"})",
       "unknown variant `middle`, expected one of `top`, `center`, `bottom`"},
      {&section, R"({"columns": null})", "invalid type: null, expected struct Columns"},
      {&section, R"({"columns": {"widths": null}})", "invalid type: null, expected a sequence"},
      {&section, R"({"headers": null})", "invalid type: null, expected struct HeaderSet"},
      {&section, R"({"lineNumbers": {"restart": "newPage"}})",
       "unknown variant `newPage`, expected one of `page`, `section`, `continuous`"},
      {&section, R"({"lineNumbers": null, "lineNumbers": {}})", "duplicate field `lineNumbers`"},
      {&section, R"({"rtl": true, "rtl": true})", "duplicate field `rtl`"},
      {&section, R"(["nextPage", 612, 792, false, 72, 72, 72, 72, 36, 36, 0, {}, {}, {}, false,
                    null, "decimal", null, "top", null, false, null, null, 0])",
       "invalid length 24, expected 23 elements in sequence"},
      {&section, R"("section")", "invalid type: string \"section\", expected struct SectionProps"},
      {&section, "true", "invalid type: boolean `true`, expected struct SectionProps"},
  };
  run(std::begin(cases), std::end(cases));

  // Unlike the table look, a section reads its defaults straight from the model: an empty object
  // and an empty array both equal a new SectionProps. Changing a start value in the model
  // therefore changes how stored documents that leave the field out are read.
  const doc::SectionProps fresh;
  EXPECT_EQ(fresh.pageW, 612.0F);  // the model's start values are the read defaults
  EXPECT_EQ(fresh.columns.space, 36.0F);
  EXPECT_EQ(value_of("{}", json::section_props_record()), fresh);
  EXPECT_EQ(value_of("[]", json::section_props_record()), fresh);

  doc::SectionProps turned;
  turned.pageW = 842;
  turned.pageH = 595;
  turned.landscape = true;
  EXPECT_EQ(value_of(R"({"pageW": 842, "pageH": 595, "landscape": true})", json::section_props_record()), turned);
  // By position the array holds start, page width, page height and landscape, and the remaining
  // fields default. It must equal the object form, which names only three of these because
  // nextPage is the default start.
  EXPECT_EQ(value_of(R"(["nextPage", 842, 595, true])", json::section_props_record()), turned);
  EXPECT_EQ(value_of(R"({"pageW": 612.5})", json::section_props_record()).pageW, 612.5F);

  // Null leaves the page number start unset, while 0 is kept as a real value. Code must test
  // whether the optional is set, not whether the number is zero.
  EXPECT_FALSE(value_of(R"({"pageNumStart": null})", json::section_props_record()).pageNumStart);
  EXPECT_EQ(value_of(R"({"pageNumStart": 0})", json::section_props_record()).pageNumStart, 0u);
  for (const char* text : {R"({"start": "continuous"})", R"({"start": {"continuous": null}})",
                           R"({"start": {"continuous": {}}})"}) {
    EXPECT_EQ(value_of(text, json::section_props_record()).start, doc::SectionStart::Continuous) << text;
  }
  EXPECT_EQ(value_of(R"({"pageNumFormat": "lowerRoman"})", json::section_props_record()).pageNumFormat,
            doc::NumFormat::LowerRoman);

  EXPECT_EQ(value_of(R"({"columns": {}})", json::section_props_record()).columns, doc::Columns{});
  const doc::Columns two =
      value_of(R"({"columns": {"count": 2, "widths": [[200, 36], [200, 0]]}})", json::section_props_record()).columns;
  EXPECT_EQ(two.count, 2u);
  // The pairs are kept in order and exactly as given, including the 0 in the last one.
  EXPECT_EQ(two.widths, (std::vector<std::pair<float, float>>{{200, 36}, {200, 0}}));

  EXPECT_EQ(value_of(R"({"headers": {"default": 3}})", json::section_props_record()).headers,
            (doc::HeaderSet{3, std::nullopt, std::nullopt}));
  // By position the null leaves the default header unset and 4 goes to the second slot. In the
  // object form above, the key `default` fills the first slot.
  EXPECT_EQ(value_of(R"({"headers": [null, 4]})", json::section_props_record()).headers,
            (doc::HeaderSet{std::nullopt, 4, std::nullopt}));

  // An empty object turns line numbering on with default settings, whereas null, in the next
  // check, leaves it off. A writer that confused the two would change the document.
  EXPECT_EQ(value_of(R"({"lineNumbers": {}})", json::section_props_record()).lineNumbers,
            doc::LineNumbering{});
  EXPECT_FALSE(value_of(R"({"lineNumbers": null})", json::section_props_record()).lineNumbers);

  // The old properties of a tracked change are a full section of their own, so {} becomes a
  // complete default section and not a list of differences.
  const doc::SectionProps changed = value_of(R"({"fmtChange": {"rev": 1, "old": {}}})", json::section_props_record());
  ASSERT_TRUE(changed.fmtChange);
  EXPECT_EQ(changed.fmtChange->rev, 1u);
  EXPECT_EQ(changed.fmtChange->old, fresh);
  // `MarginTop` differs in case, so it neither overwrites 72 nor counts as a duplicate.
  EXPECT_EQ(value_of(R"({"marginTop": 72, "MarginTop": 10})", json::section_props_record()).marginTop, 72.0F);
}

TEST(JsonContentRecords, DrawingObjectEdges) {
  // The four-element arrays `crop` and `effect` use the same pair of messages for too short and
  // too long as the margins of a table. `fill` and `story` can be null, yet the null still marks
  // the key as seen, so a second value is a duplicate rather than a replacement.
  const Case cases[] = {
      {&kObject, R"({"type": "image", "media": "m", "w": 1, "h": 1, "crop": [1, 2, 3, 4, 5]})",
       "invalid length 5, expected 4 elements in sequence"},
      {&kObject, R"({"type": "image", "media": "m", "w": 1, "h": 1, "float": {"effect": [1, 2, 3]}})",
       "invalid length 3, expected an array of length 4"},
      {&kObject, R"({"type": "image", "media": "m", "w": 1, "h": 1, "float": {"effect": [1, 2, 3, 4, 5]}})",
       "invalid length 5, expected 4 elements in sequence"},
      {&kObject, R"({"type": "image", "media": "m", "w": 1, "h": 1, "float": {"hRel": null}})",
       "invalid type: null, expected string or map"},
      {&kObject, R"({"type": "shape", "kind": "line", "w": 1, "h": 1, "story": 4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {&kObject, R"({"type": "shape", "kind": "line", "w": 1, "h": 1, "fill": null, "fill": [0, 0, 0]})",
       "duplicate field `fill`"},
      {&kObject, R"({"type": "shape", "kind": "line", "w": 1, "h": 1, "story": null, "story": 2})",
       "duplicate field `story`"},
  };
  run(std::begin(cases), std::end(cases));

  const auto image = object_of<doc::InlineObject::Image>(R"({"type": "image", "media": "m", "w": 4, "h": 3})");
  EXPECT_EQ(image.alt, "");
  EXPECT_EQ(image.float_.wrap, doc::Wrap::Inline);
  EXPECT_EQ(image.float_.hRel, doc::RelativeTo::Column);
  EXPECT_EQ(image.float_.vRel, doc::RelativeTo::Column);
  // Leaving out `float` and giving an empty one must amount to the same placement.
  EXPECT_EQ(image.float_, value_of("{}", json::float_record()));
  EXPECT_EQ(image.crop, (doc::Sides{0, 0, 0, 0}));
  EXPECT_FALSE(image.embed);

  // The expected placement for the rest of the test. Apart from vRel it keeps the start values of
  // doc::Float, so this test fails if a start value and the matching reading default drift apart.
  doc::Float placement;
  placement.vRel = doc::RelativeTo::Column;
  EXPECT_EQ(value_of("{}", json::float_record()), placement);
  EXPECT_EQ(value_of("[]", json::float_record()), placement);
  EXPECT_EQ(value_of(R"({"hAlign": null})", json::float_record()), placement);
  for (const char* text : {R"({"wrap": {"behindText": null}})", R"({"wrap": {"behindText": {}}})",
                           R"({"wrap": "behindText"})"}) {
    EXPECT_EQ(value_of(text, json::float_record()).wrap, doc::Wrap::BehindText) << text;
  }

  const auto plain = object_of<doc::InlineObject::Shape>(R"({"type": "shape", "kind": "ellipse", "w": 1, "h": 2})");
  // Null for `fill` and `story` and an empty `effects` must be the same as leaving the keys out,
  // so the result equals the plain shape member by member.
  EXPECT_EQ(object_of<doc::InlineObject::Shape>(
                R"({"type": "shape", "kind": "ellipse", "w": 1, "h": 2, "fill": null, "effects": {}, "story": null})"),
            plain);
  // The array has to carry the two nulls for fill and stroke, but the fields after them may be
  // left out.
  const auto nulls = object_of<doc::InlineObject::Shape>(R"(["shape", "ellipse", 1, 2, null, null])");
  EXPECT_EQ(nulls, plain);
  EXPECT_FALSE(nulls.fill || nulls.stroke || nulls.story);
  EXPECT_EQ(nulls.stroke_width, 0.0F);
  EXPECT_EQ(nulls.float_, placement);

  const auto empty = object_of<doc::InlineObject::Group>(
      R"({"type": "group", "w": 1, "h": 1, "ch_w": 1, "ch_h": 1, "children": []})");
  EXPECT_TRUE(empty.children.empty());
  // The outer child is an object with named x, y and obj; the inner one is an array with the same
  // three by position, its last element being a tagged array. So both forms can be mixed at
  // different depths. The literal runs over two lines, which JSON takes as whitespace.
  const auto nested = object_of<doc::InlineObject::Group>(
      R"({"type": "group", "w": 1, "h": 1, "ch_w": 1, "ch_h": 1, "children": [{"x": 2, "y": 3, "obj":
          {"type": "group", "w": 1, "h": 1, "ch_w": 1, "ch_h": 1, "children": [[0, 0, ["bookmarkEnd", "b"]]]}}]})");
  ASSERT_EQ(nested.children.size(), 1u);
  EXPECT_EQ(nested.children[0].x, 2.0F);
  // The pointer refers into `nested`, which must stay alive while it is used. The two fatal checks
  // guard the dereference and the index.
  const auto* inner = nested.children[0].obj.get_if<doc::InlineObject::Group>();
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->children.size(), 1u);
  EXPECT_TRUE(inner->children[0].obj.is<doc::InlineObject::BookmarkEnd>());

  // Keys naming no member are skipped whatever their values hold.
  EXPECT_EQ(object_of<doc::InlineObject::Image>(
                R"({"type": "image", "id": {"x": [null, "y"]}, "name": 5, "media": "m", "w": 4, "h": 3})"),
            image);
}

TEST(JsonContentRecords, MarkerObjectEdges) {
  // The markers have defaults for `result` and `locked`, but a null is refused: these are a plain
  // string and a plain boolean, not optionals. For fieldEnd even one element after the tag is too
  // many.
  const Case cases[] = {
      {&kObject, R"({"type": "field", "instr": "PAGE", "result": null})",
       "invalid type: null, expected a string"},
      {&kObject, R"({"type": "field", "instr": "PAGE", "locked": null})",
       "invalid type: null, expected a boolean"},
      {&kObject, R"({"type": "noteRef", "kind": "endnote", "id": -1})",
       "invalid value: integer `-1`, expected u32"},
      {&kObject, R"(["noteRef", "footnote"])",
       "invalid length 1, expected struct variant InlineObject::NoteRef with 3 elements"},
      {&kObject, R"({"type": "bookmarkEnd"})", "missing field `name`"},
      {&kObject, R"(["fieldEnd", 1])", "invalid length 1, expected 0 elements in sequence"},
  };
  run(std::begin(cases), std::end(cases));

  // Only the instruction is required; the result defaults to an empty string and the lock to
  // false. The three reads below reach this value from an object, from an array, and from an
  // object with an unknown key before the required one.
  const doc::InlineObject::Field page{"PAGE", "", false};
  EXPECT_EQ(object_of<doc::InlineObject::Field>(R"({"type": "field", "instr": "PAGE"})"), page);
  EXPECT_EQ(object_of<doc::InlineObject::Field>(R"(["field", "PAGE"])"), page);
  EXPECT_EQ(object_of<doc::InlineObject::Field>(R"({"type": "field", "comment": [1, {}], "instr": "PAGE"})"), page);
  EXPECT_EQ(object_of<doc::InlineObject::NoteRef>(R"({"type": "noteRef", "kind": "endnote", "id": 2})"),
            (doc::InlineObject::NoteRef{doc::NoteKind::Endnote, 2, ""}));
  EXPECT_EQ(object_of<doc::InlineObject::NoteRef>(R"(["noteRef", "footnote", 7])").id, 7u);
  EXPECT_EQ(object_of<doc::InlineObject::BookmarkEnd>(R"({"type": "bookmarkEnd", "name": "intro"})").name, "intro");
  // `author` is not a member of the comment marker, so it is passed over and only the id is kept.
  EXPECT_EQ(object_of<doc::InlineObject::CommentStart>(R"({"type": "commentStart", "id": 3, "author": "x"})").id, 3u);
  EXPECT_EQ(object_of<doc::InlineObject::Opaque>(R"({"type": "opaque", "format": "f", "xml": "x"})"),
            (doc::InlineObject::Opaque{"f", "x", ""}));
  // The returned value is dropped because the helper does the checking: it fails the test if the
  // text is refused or gives another kind of object.
  object_of<doc::InlineObject::FieldEnd>(R"({"type": "fieldEnd", "note": 1})");
  object_of<doc::InlineObject::FieldEnd>(R"(["fieldEnd"])");
}

TEST(JsonContentRecords, EquationNodeEdges) {
  // `chr` must be a string of exactly one character, so "" fails here as "ab" does in the test
  // above. A character is a code point and not a byte: 𝔸 takes four bytes in UTF-8 and is
  // accepted. A number is not taken as a code point. For frac the first field, `kind`, has a
  // default, so ["frac"] reports length 1, the position of the numerator.
  const Case cases[] = {
      {&kNode, R"({"t": "nary", "e": []})", "missing field `chr`"},
      {&kNode, R"({"t": "nary", "chr": "", "e": []})",
       "invalid value: string \"\", expected a character"},
      {&kNode, R"({"t": "nary", "chr": null, "e": []})", "invalid type: null, expected a character"},
      {&kNode, R"({"t": "nary", "chr": 8721, "e": []})",
       "invalid type: integer `8721`, expected a character"},
      {&kNode, R"({"t": "nary", "chr": "𝔸", "e": []})", "ok"},
      {&kNode, R"({"t": "nary", "chr": "x", "lim_loc": {"subSup": 1}, "e": []})",
       "invalid type: integer `1`, expected unit"},
      {&kNode, R"({"t": "nary", "chr": "x", "grow": null, "e": []})",
       "invalid type: null, expected a boolean"},
      {&kNode, R"({"t": "nary", "chr": "x", "sub": null, "e": []})",
       "invalid type: null, expected a sequence"},
      {&kNode, R"(["nary"])", "invalid length 0, expected struct variant MNode::Nary with 8 elements"},
      {&kNode, R"(["nary", "∑", null, false, false, false, [], [], []])", "ok"},
      {&kNode, R"({"t": "nary", "chr": "∑", "e": [], "e": []})", "duplicate field `e`"},
      {&kNode, R"({"t": "frac", "kind": null, "num": [], "den": []})",
       "invalid type: null, expected string or map"},
      {&kNode, R"(["frac"])", "invalid length 1, expected struct variant MNode::Frac with 3 elements"},
      {&kNode, R"(["frac", "skewed", []])",
       "invalid length 2, expected struct variant MNode::Frac with 3 elements"},
      {&kNode, R"({"t": "script", "base": []})", "missing field `kind`"},
      {&kNode, R"(["phant", true, false, false, false])",
       "invalid length 4, expected struct variant MNode::Phant with 5 elements"},
      {&kNode, R"({"t": "borderBox", "hide": [true, false, false, false, true], "e": []})",
       "invalid length 5, expected 4 elements in sequence"},
      {&kNode, R"({"t": "run"})", "missing field `text`"},
      {&kNode, R"({"t": "run", "text": "x", "scr": null})", "invalid type: null, expected string or map"},
      // [1] is a node whose tag is the index of "frac", short of its fields.
      {&kObject, R"({"type": "equation", "linear": "x", "math": {"nodes": [[1]]}})",
       "invalid length 1, expected struct variant MNode::Frac with 3 elements"},
  };
  run(std::begin(cases), std::end(cases));

  // `limLoc` is not the field's name, which is `lim_loc`; it is skipped, and its value "x", which
  // is not a known variant, causes no error. The next read shows that an explicit null also leaves
  // the location unset.
  const auto nary = node_of<doc::MNary>(R"({"t": "nary", "chr": "∑", "e": [], "limLoc": "x"})");
  EXPECT_EQ(nary.chr, U'∑');
  EXPECT_FALSE(nary.lim_loc || nary.grow || nary.sub_hide || nary.sup_hide);
  EXPECT_TRUE(nary.sub.empty() && nary.sup.empty() && nary.e.empty());
  EXPECT_EQ(node_of<doc::MNary>(R"({"t": "nary", "chr": "∑", "lim_loc": null, "e": []})"), nary);
  for (const char* text : {R"({"t": "nary", "chr": "∑", "lim_loc": {"subSup": null}, "e": []})",
                           R"({"t": "nary", "chr": "∑", "lim_loc": {"subSup": {}}, "e": []})"}) {
    EXPECT_EQ(node_of<doc::MNary>(text).lim_loc, doc::LimLoc::subSup) << text;
  }
  // The character is held as one 32-bit value, so a code point that needs two UTF-16 units still
  // compares as one.
  EXPECT_EQ(node_of<doc::MNary>(R"({"t": "nary", "chr": "𝔸", "e": []})").chr, U'𝔸');

  EXPECT_EQ(node_of<doc::MFrac>(R"({"t": "frac", "num": [], "den": []})").kind, doc::FracKind::bar);
  // The numerator is an object node in one text and an array node in the other, and the fraction
  // is written once in each form. Equality shows that the spelling leaves no trace in the model.
  EXPECT_EQ(node_of<doc::MFrac>(R"(["frac", "skewed", [{"t": "run", "text": "1"}], []])"),
            node_of<doc::MFrac>(R"({"t": "frac", "kind": "skewed", "num": [["run", "1"]], "den": []})"));

  // The array ends after the base, and the parts for sub and sup are then empty lists, even though
  // the kind is `sub`. Reading does not tie the kind to which parts are filled.
  const auto script = node_of<doc::MScript>(R"(["script", "sub", []])");
  EXPECT_EQ(script.kind, doc::ScriptKind::sub);
  EXPECT_TRUE(script.base.empty() && script.sub.empty() && script.sup.empty());

  // The one element is an empty list, so a delimiter with one empty slot differs from one with
  // none. Characters left out stay unset, so the reader does not put parentheses in their place;
  // `grow` is on by default.
  const auto delim = node_of<doc::MDelim>(R"({"t": "delim", "elems": [[]]})");
  EXPECT_FALSE(delim.beg || delim.end || delim.sep);
  EXPECT_TRUE(delim.grow);
  EXPECT_FALSE(delim.shp_match);
  EXPECT_EQ(delim.elems.size(), 1u);

  const auto phant = node_of<doc::MPhant>(R"({"t": "phant", "e": []})");
  // A phantom is shown unless told otherwise, while the three flags that zero its sizes start off.
  EXPECT_TRUE(phant.show);
  EXPECT_FALSE(phant.zero_wid || phant.zero_asc || phant.zero_desc);

  // In array form the base comes before the limit: after the flag, "b" belongs to `e` and "l" to
  // `lim`. The object lists the keys the other way round, so the equality below would fail if the
  // two positions were swapped.
  const auto lim = node_of<doc::MLim>(R"(["lim", true, [["run", "b"]], [["run", "l"]]])");
  EXPECT_EQ(lim, node_of<doc::MLim>(R"({"t": "lim", "upper": true, "lim": [["run", "l"]], "e": [["run", "b"]]})"));
  ASSERT_EQ(lim.e.size(), 1u);
  EXPECT_EQ(lim.e[0].run()->text, "b");

  EXPECT_EQ(node_of<doc::MBorderBox>(R"({"t": "borderBox", "hide": [true, false, false, false], "e": []})").hide,
            (std::array<bool, 4>{true, false, false, false}));

  const auto matrix = node_of<doc::MMatrix>(R"({"t": "matrix", "rows": [[[], []], [[]]]})");
  // Rows may differ in length. The first has two cells and the second one, and the reader neither
  // pads nor refuses them, so code walking the columns must look at the size of each row.
  ASSERT_EQ(matrix.rows.size(), 2u);
  EXPECT_EQ(matrix.rows[0].size(), 2u);
  EXPECT_EQ(matrix.rows[1].size(), 1u);
  EXPECT_TRUE(matrix.col_jc.empty());
  EXPECT_EQ(node_of<doc::MMatrix>(R"({"t": "matrix", "rows": [], "col_jc": ["left", "right"]})").col_jc,
            (std::vector<doc::ColJc>{doc::ColJc::left, doc::ColJc::right}));

  const auto mrun = node_of<doc::MRun>(R"({"t": "run", "text": "x", "sty": null})");
  // A null style is the same as none, so the node equals one built directly from its text. This
  // ties the reading defaults of a run to those of MRun::from_text.
  EXPECT_EQ(mrun, doc::MRun::from_text("x"));
  EXPECT_FALSE(mrun.sty || mrun.size || mrun.color || mrun.font || mrun.brk || mrun.nor || mrun.lit);
  EXPECT_EQ(mrun.scr, doc::MathScr::roman);
  EXPECT_EQ(node_of<doc::MRun>(R"({"t": "run", "text": "x", "size": 11})").size, 11.0F);
}

}  // namespace
