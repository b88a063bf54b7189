// Inline objects, their placement and effects, and drawings: members written and left out,
// reading defaults, the graphic text example, and the reader's errors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "engine/json/doc_drawings.h"
#include "engine/session_state_json.h"
#include "engine/json/doc_objects.h"
#include "engine/json/text_source.h"
#include "engine/json/write.h"

namespace {

using base::Json;
using doc::InlineObject;

// K is deduced from kind alone, since typename K::value_type is a non-deduced context, and v then
// converts to the type the descriptor names. A descriptor without a nested value_type cannot be
// used with this helper or with read.
template <class K>
std::string pretty(const typename K::value_type& v, const K& kind) {
  base::PrettyWriter w;
  json::write_pretty(w, v, kind);
  return w.take();
}

// Returns the names in the order items() walks them. The lists it is compared with are
// alphabetical, so it checks the sorted members of a value; the order of members in written text
// has to be checked through pretty.
std::vector<std::string> keys_of(const Json& v) {
  std::vector<std::string> out;
  for (const auto& [k, _] : v.items()) out.push_back(k);
  return out;
}

// The streamed r.error() is evaluated only when EXPECT_TRUE fails, so a successful result is not
// asked for an error it does not hold. After a failure a default value is returned and the test
// runs on, so a second mismatch may follow the real one.
template <class K>
typename K::value_type read(std::string_view text, const K& kind) {
  auto r = json::from_text(text, kind);
  EXPECT_TRUE(r) << text << ": " << r.error().display();
  return r ? std::move(*r) : typename K::value_type{};
}

// A text that reads without trouble gives "no error", so a failure that was expected but did not
// happen shows up as a plain string mismatch.
template <class K>
std::string error_of(std::string_view text, const K& kind) {
  auto r = json::from_text(text, kind);
  return r ? "no error" : r.error().display();
}

// Handles failure as read does, with the descriptor fixed. A bad text still yields a default
// InlineObject, which is why callers assert the pointer from get_if before they use it.
InlineObject read_object(std::string_view text) {
  auto r = json::from_text(text, json::inline_object);
  EXPECT_TRUE(r) << text << ": " << r.error().display();
  return r ? std::move(*r) : InlineObject{};
}

TEST(JsonDocObjects, PlacementWritesWhatDiffersFromInline) {
  const InlineObject pic =
      read_object(R"({"media": "image1.png", "type": "image", "w": 5, "h": 6})");
  const auto* img = pic.get_if<InlineObject::Image>();
  ASSERT_NE(img, nullptr);
  // An image read without a float gets a Float whose vRel is Column, so the expected value sets
  // that one field. The later writes start from the same object.
  doc::Float inline_float;
  inline_float.vRel = doc::RelativeTo::Column;
  EXPECT_EQ(img->float_, inline_float);
  EXPECT_EQ(img->alt, "");
  const Json v = json::to_value_inline_object(pic);
  // The text gave no alt, crop or float, yet all three are written: an image writes these members
  // even at their defaults.
  EXPECT_EQ(keys_of(v),
            (std::vector<std::string>{"alt", "crop", "float", "h", "media", "type", "w"}));
  // Nine members are written for an untouched float. The rotation, the flips, the alignments and
  // layoutInCell are missing because they are written only when they differ from their defaults.
  EXPECT_EQ(keys_of(v["float"]),
            (std::vector<std::string>{"dist", "distBottom", "distTop", "effect", "hRel", "vRel",
                                      "wrap", "x", "y"}));

  doc::Float f = inline_float;
  // Negative zero compares equal to zero, so this rotation counts as none and is left out. A
  // writer that looked at the sign bit would emit it.
  f.rot = -0.0F;
  f.flipH = false;
  EXPECT_FALSE(json::to_value_float(f).contains("rot"));
  f.rot = 90;
  f.flipH = true;
  f.vAlign = doc::FloatAlign::End;
  const Json turned = json::to_value_float(f);
  EXPECT_EQ(turned["rot"], 90.0);
  EXPECT_EQ(turned["flipH"], true);
  EXPECT_FALSE(turned.contains("flipV"));
  EXPECT_EQ(turned["vAlign"], "end");
  const std::string text = pretty(f, json::float_record());
  // Written text follows the descriptor's order, effect, rot, flipH, whereas a sorted value would
  // put flipH before rot. That is why this check searches the text and not the Json value.
  EXPECT_LT(text.find("\"effect\""), text.find("\"rot\""));
  EXPECT_LT(text.find("\"rot\""), text.find("\"flipH\""));
  EXPECT_EQ(read(text, json::float_record()), f);
  // An explicit null alignment reads the same as one that was never given.
  EXPECT_FALSE(read(R"({"hAlign": null})", json::float_record()).hAlign.has_value());
  // Laying out in the cell is the default and left out; off is written and read back.
  EXPECT_FALSE(turned.contains("layoutInCell"));
  f.layoutInCell = false;
  EXPECT_EQ(json::to_value_float(f)["layoutInCell"], false);
  EXPECT_EQ(read(pretty(f, json::float_record()), json::float_record()), f);
}

TEST(JsonDocObjects, ShapesAndEffects) {
  InlineObject::Shape s;
  s.kind = doc::ShapeKind::Star;
  // With only the kind set, two kinds of empty member show up: fill, stroke and story are written
  // as null, while freeform and effects vanish. Readers of the output can rely on the first three
  // names being there.
  const Json bare = json::to_value_inline_object(InlineObject(s));
  EXPECT_TRUE(bare["fill"].is_null());
  EXPECT_TRUE(bare["stroke"].is_null());
  EXPECT_TRUE(bare["story"].is_null());
  EXPECT_FALSE(bare.contains("freeform"));
  EXPECT_FALSE(bare.contains("effects"));
  // Only the effect that is set appears inside "effects". The integers 4 and 5 come out as 4.0 and
  // 5.0 because size and transparency are floating-point members, while the colour stays three
  // integers.
  s.effects.glow = doc::Glow{doc::Rgb{1, 2, 3}, 4, 5};
  EXPECT_EQ(json::to_value_inline_object(InlineObject(s))["effects"],
            Json::parse(R"({"glow": {"color": [1, 2, 3], "size": 4.0, "transparency": 5.0}})"));
  // Written on its own, a record with no effects is an empty object; it is the enclosing shape
  // that drops the member altogether.
  EXPECT_EQ(pretty(doc::ShapeEffects{}, json::shape_effects_record()), "{}");
  // Reading an empty object succeeds because each member has a reading default. For the glow these
  // are the colour 21, 96, 130, size 5 and transparency 60.
  EXPECT_EQ(read("{}", json::shadow_record()),
            (doc::Shadow{doc::Rgb{0, 0, 0}, 60, 4, 3, 45, false}));
  EXPECT_EQ(read("{}", json::glow_record()), (doc::Glow{doc::Rgb{21, 96, 130}, 5, 60}));
  // Null stands for "not set" for both freeform and shadow, and a null shadow does not disturb the
  // softEdge of 3 beside it.
  const InlineObject read_back =
      read_object(R"({"type": "shape", "kind": "heart", "w": 1, "h": 2, "freeform": null,
                      "effects": {"shadow": null, "softEdge": 3}})");
  const auto* shape = read_back.get_if<InlineObject::Shape>();
  ASSERT_NE(shape, nullptr);
  EXPECT_FALSE(shape->freeform.has_value());
  EXPECT_EQ(shape->effects.softEdge, 3.0F);
  EXPECT_FALSE(shape->effects.shadow.has_value());
}

TEST(JsonDocObjects, MarkersFieldsAndEquations) {
  EXPECT_EQ(pretty(InlineObject(InlineObject::FieldEnd{}), json::inline_object),
            "{\n  \"type\": \"fieldEnd\"\n}");
  // A member that the tagged kind does not have is skipped, not refused, so "instr" on a fieldEnd
  // has no effect.
  EXPECT_TRUE(
      read_object(R"({"type": "fieldEnd", "instr": "stray"})").is<InlineObject::FieldEnd>());
  EXPECT_EQ(json::to_value_inline_object(InlineObject::NoteRef{}),
            Json::parse(R"({"custom": "", "id": 0, "kind": "footnote", "type": "noteRef"})"));
  // In the array form the tag comes first and the members follow by position. Trailing members
  // that have a default may be left off, so custom becomes "". The id 4294967295 is the largest a
  // u32 holds; one more is refused in ReadingErrors.
  EXPECT_EQ(read_object(R"(["noteRef", "endnote", 4294967295])"),
            InlineObject(InlineObject::NoteRef{doc::NoteKind::Endnote, 4294967295U, ""}));
  EXPECT_EQ(read_object(R"({"type": "field", "instr": "DATE"})"),
            InlineObject(InlineObject::Field{"DATE", "", false}));
  EXPECT_EQ(read_object(R"(["bookmarkEnd", "b"])"), InlineObject(InlineObject::BookmarkEnd{"b"}));

  // An equation whose tree has no nodes writes no "math".
  InlineObject::Equation eq;
  eq.linear = "a+b";
  eq.math.set(doc::Math{});
  const Json v = json::to_value_inline_object(InlineObject(eq));
  EXPECT_EQ(v, Json::parse(R"({"display": false, "linear": "a+b", "type": "equation"})"));
  const InlineObject back = read_object(pretty(InlineObject(eq), json::inline_object));
  // The fields are checked one by one because the round trip is not exact: eq holds an empty tree,
  // and the object read back holds no tree at all.
  EXPECT_EQ(back.get_if<InlineObject::Equation>()->linear, "a+b");
  EXPECT_FALSE(back.get_if<InlineObject::Equation>()->math.has_value());

  InlineObject::Group g;
  // The inner group has no children of its own, which shows that an empty child list is written as
  // [] and that a nested object carries its own "type".
  g.children.push_back(doc::GroupChild{1, 2, InlineObject::Group{}});
  const Json group = json::to_value_inline_object(InlineObject(g));
  EXPECT_EQ(group["children"][0]["obj"]["children"], Json::array());
  EXPECT_EQ(group["children"][0]["obj"]["type"], "group");
}

TEST(JsonDocObjects, ReadingErrors) {
  // Messages are compared with their position. A missing member is reported just before the
  // closing brace: the first text has its brace in column 33, so the column is 32. A wrong name is
  // reported at the end of its string, so "Image" gives column 16.
  struct Case {
    std::string text;
    std::string message;
  };
  // In the array form the reported length leaves out the tag: ["image", "m", 1] has three elements
  // but counts as 2 of 6. Too few elements give a length error, while too many give "trailing
  // characters" at the first extra one, as the two crop arrays of three and five numbers show.
  for (const Case& c : std::vector<Case>{
           {R"({"type": "shape", "w": 1, "h": 1})", "missing field `kind` at line 1 column 32"},
           {R"({"type": "image", "w": 1, "h": 1})", "missing field `media` at line 1 column 32"},
           {R"({"type": "noteRef", "kind": "footnote"})", "missing field `id` at line 1 column 38"},
           {R"({"type": "equation"})", "missing field `linear` at line 1 column 19"},
           {R"({"type": "Image"})",
            "unknown variant `Image`, expected one of `image`, `graphic`, `shape`, `group`, "
            "`field`, `fieldStart`, `fieldEnd`, `noteRef`, `bookmarkStart`, `bookmarkEnd`, "
            "`commentStart`, `commentEnd`, `equation`, `opaque`, `rule` at line 1 column 16"},
           {R"({"kind": "shape"})", "missing field `type` at line 1 column 16"},
           {R"(["image", "m", 1, 1, "", {}, [0, 0, 0]])",
            "invalid length 3, expected an array of length 4 at line 1 column 37"},
           {R"(["image", "m", 1, 1, "", {}, [0, 0, 0, 0, 0]])",
            "trailing characters at line 1 column 43"},
           {R"(["image", "m", 1])",
            "invalid length 2, expected struct variant InlineObject::Image with 6 elements at "
            "line 1 column 16"},
           {R"(["commentStart"])",
            "invalid length 0, expected struct variant InlineObject::CommentStart with 1 "
            "element at line 1 column 15"},
           {R"({"type": "commentEnd", "id": 4294967296})",
            "invalid value: integer `4294967296`, expected u32 at line 1 column 39"},
           {R"({"type": "commentEnd", "id": -1})",
            "invalid value: integer `-1`, expected u32 at line 1 column 31"},
           {R"({"type": "commentEnd", "id": 1.5})",
            "invalid type: floating point `1.5`, expected u32 at line 1 column 32"},
           {R"({"type": "group", "w": 1, "h": 1, "ch_w": 1, "ch_h": 1, "children": [[1, 2]]})",
            "invalid length 2, expected struct GroupChild with 3 elements at line 1 column 74"},
           {R"({"type": "image", "media": "m", "w": 1, "h": 1, "float": {"wrap": "around"}})",
            "unknown variant `around`, expected one of `inline`, `square`, `tight`, `through`, "
            "`topAndBottom`, `behindText`, `inFrontOfText` at line 1 column 74"},
           {R"(5)",
            "invalid type: integer `5`, expected internally tagged enum InlineObject at "
            "line 1 column 1"},
       }) {
    EXPECT_EQ(error_of(c.text, json::inline_object), c.message) << c.text;
  }
}

TEST(JsonDocObjects, TaggedValuesFromParameters) {
  // The same descriptors read in-memory values: the tag is found wherever the map puts it.
  auto o =
      json::from_value(Json::parse(R"({"instr": "X", "type": "fieldStart"})"), json::inline_object);
  ASSERT_TRUE(o) << o.error().display();
  EXPECT_EQ(*o, InlineObject(InlineObject::FieldStart{"X", false}));
  // An error from an in-memory value has no line or column, since there is no text to point into.
  auto missing = json::from_value(Json::parse(R"({"instr": "X"})"), json::inline_object);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().display(), "missing field `type`");
  // Here the length counts the whole array, tag included, so ["commentEnd", 1, 2] gives 3. The
  // text reader counts only what follows the tag.
  auto extra = json::from_value(Json::parse(R"(["commentEnd", 1, 2])"), json::inline_object);
  ASSERT_FALSE(extra);
  EXPECT_EQ(extra.error().display(), "invalid length 3, expected fewer elements in array");
}

TEST(JsonDocDrawings, GraphicText) {
  doc::Graphic g;
  g.w = 100;
  g.h = 50;
  // The path has no fill but has a stroke, so the expected text covers both an empty and a filled
  // optional colour.
  g.items.push_back(doc::GraphicItem{doc::GraphicItem::Path{
      {doc::PathSeg{doc::PathSeg::Move{0, 0}}, doc::PathSeg{doc::PathSeg::Line{10, 0}},
       doc::PathSeg{doc::PathSeg::Close{}}},
      std::nullopt,
      doc::Rgb{0, 0, 0},
      0.75F}});
  // An absent fill is written as null. Segments with coordinates become an object with one member,
  // while Close, which carries nothing, is a bare string. Whole floats keep a ".0" and colour
  // components do not.
  EXPECT_EQ(pretty(g, json::graphic_record()),
            "{\n"
            "  \"kind\": \"chart\",\n"
            "  \"items\": [\n"
            "    {\n"
            "      \"type\": \"path\",\n"
            "      \"segs\": [\n"
            "        {\n"
            "          \"move\": [\n"
            "            0.0,\n"
            "            0.0\n"
            "          ]\n"
            "        },\n"
            "        {\n"
            "          \"line\": [\n"
            "            10.0,\n"
            "            0.0\n"
            "          ]\n"
            "        },\n"
            "        \"close\"\n"
            "      ],\n"
            "      \"fill\": null,\n"
            "      \"stroke\": [\n"
            "        0,\n"
            "        0,\n"
            "        0\n"
            "      ],\n"
            "      \"stroke_width\": 0.75\n"
            "    }\n"
            "  ],\n"
            "  \"w\": 100.0,\n"
            "  \"h\": 50.0\n"
            "}");
  const Json v = json::to_value_graphic(g);
  // The same graphic as a value has its members sorted, so "h" leads here while "kind" leads in
  // the text above.
  EXPECT_EQ(keys_of(v), (std::vector<std::string>{"h", "items", "kind", "w"}));
  EXPECT_EQ(keys_of(v["items"][0]),
            (std::vector<std::string>{"fill", "segs", "stroke", "stroke_width", "type"}));
  EXPECT_EQ(v["items"][0]["segs"],
            Json::parse(R"([{"move": [0.0, 0.0]}, {"line": [10.0, 0.0]}, "close"])"));
  EXPECT_EQ(read(pretty(g, json::graphic_record()), json::graphic_record()), g);
}

TEST(JsonDocDrawings, ItemsSegmentsAndFreeforms) {
  // The three items use three accepted spellings: an object whose tag is not its first member, the
  // array form with align left off, and {"close": null} in place of the bare "close". The missing
  // w and h are accepted too.
  const doc::Graphic g = read(
      R"({"kind": "diagram", "items": [
            {"kind": "ellipse", "type": "shape", "rect": [0, 0, 10, 10]},
            ["text", [0, 0, 1, 1], "t", 9, [1, 2, 3]],
            {"type": "path", "segs": [{"close": null}]}]})",
      json::graphic_record());
  ASSERT_EQ(g.items.size(), 3U);
  const auto& text = std::get<doc::GraphicItem::Text>(g.items[1].value);
  EXPECT_EQ(text.align, doc::GraphicTextAlign::Center);  // not the first name
  EXPECT_EQ(json::to_value_graphic_item(g.items[1])["align"], "center");
  EXPECT_EQ(std::get<doc::GraphicItem::Path>(g.items[2].value).segs,
            (std::vector<doc::PathSeg>{doc::PathSeg{doc::PathSeg::Close{}}}));
  // A cubic segment needs all six numbers. With five, the position is that of the last number,
  // column 62, just before the closing bracket.
  EXPECT_EQ(error_of(R"({"kind": "chart", "items": [["path", [{"cubic": [1, 2, 3, 4, 5]}]]]})",
                     json::graphic_record()),
            "invalid length 5, expected tuple variant PathSeg::Cubic with 6 elements at line 1 "
            "column 62");
  EXPECT_EQ(error_of(R"({"kind": "chart", "items": [{"type": "text", "rect": [0, 0, 0, 0]}]})",
                     json::graphic_record()),
            "missing field `text` at line 1 column 65");
  EXPECT_EQ(error_of("[]", json::graphic_record()),
            "invalid length 0, expected struct Graphic with 4 elements at line 1 column 1");
  // With two names the message joins them with "or"; longer lists are worded "expected one of".
  EXPECT_EQ(error_of(R"({"kind": "map"})", json::graphic_record()),
            "unknown variant `map`, expected `chart` or `diagram` at line 1 column 14");

  // A null ink equals no ink, and the writer then omits the member while it still writes alpha, h,
  // paths and w at their defaults.
  const doc::Freeform empty = read("{\"ink\": null}", json::freeform_record());
  EXPECT_EQ(empty, doc::Freeform{});
  EXPECT_EQ(json::to_value_freeform(empty),
            Json::parse(R"({"alpha": 1.0, "h": 0.0, "paths": [], "w": 0.0})"));
  doc::Freeform ink;
  ink.ink = doc::InkTool::Pencil;
  // One path has a point and the other is empty, so the round trip below covers both.
  ink.paths = {doc::FreePath{{doc::FreePoint{1, 2}}, false}, doc::FreePath{}};
  EXPECT_EQ(json::to_value_freeform(ink)["ink"], "pencil");
  EXPECT_EQ(json::to_value_free_path(ink.paths[1]), Json::parse(R"({"closed": false, "pts": []})"));
  EXPECT_EQ(read(pretty(ink, json::freeform_record()), json::freeform_record()), ink);
  EXPECT_EQ(error_of(R"({"paths": [{"pts": [[1]]}]})", json::freeform_record()),
            "invalid length 1, expected an array of length 2 at line 1 column 22");
}

TEST(JsonDocDrawings, InkStateAndViewMode) {
  engine::session::DrawSettings d;
  // The drawing tools are written as an object under "pen", so Pencil gives {"pen": "pencil"},
  // while Eraser is a bare name. Code that reads a mode has to accept both forms.
  d.mode = engine::session::DrawMode::Pencil;
  const Json v = json::to_value_draw_settings(d);
  EXPECT_EQ(keys_of(v), (std::vector<std::string>{"highlighter", "mode", "pen", "pencil"}));
  EXPECT_EQ(v["mode"], Json::parse(R"({"pen": "pencil"})"));
  EXPECT_EQ(v["pen"], Json::parse(R"({"color": [0, 0, 0], "width": 1.5})"));
  EXPECT_EQ(json::to_value_draw_mode(engine::session::DrawMode::Eraser), "eraser");
  EXPECT_EQ(json::to_value_draw_mode(engine::session::DrawMode::Highlighter),
            Json::parse(R"({"pen": "highlighter"})"));
  EXPECT_EQ(json::to_value_view_mode(engine::session::ViewMode::Draft), "draft");
  EXPECT_EQ(json::to_value_shape_kind(doc::ShapeKind::RoundedRectangle), "roundedRectangle");
}

}  // namespace
