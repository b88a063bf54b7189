// Blocks, paragraphs, runs and tables: what each form writes and leaves out, the reading
// defaults that differ from the model's, and the reader's errors.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "doc/block.h"
#include "engine/json/doc_blocks.h"
#include "engine/json/text_source.h"
#include "engine/json/write.h"

namespace {

using base::Json;

// K is deduced from kind alone, because K::value_type is a non-deduced context. The first argument
// can therefore convert to the type that kind writes.
template <class K>
std::string pretty(const typename K::value_type& v, const K& kind) {
  base::PrettyWriter w;
  json::write_pretty(w, v, kind);
  return w.take();
}

// Keys come back in the order items() walks them. The lists expected below are alphabetical, so
// they prove which members are present but not the order the writer emits them. Order is checked
// on the pretty text instead.
std::vector<std::string> keys_of(const Json& v) {
  std::vector<std::string> out;
  for (const auto& [k, _] : v.items()) out.push_back(k);
  return out;
}

// The failure message is only evaluated when the expectation fails, so r.error() is not touched on
// success. A failed read is recorded and a default Block returned, since a fatal ASSERT cannot be
// used in a function that returns a value.
doc::Block read_block(std::string_view text) {
  auto r = json::from_text(text, json::block_tagged());
  EXPECT_TRUE(r) << text << ": " << r.error().display();
  return r ? std::move(*r) : doc::Block{};
}

// Success gives the fixed text "no error", so accepted inputs can sit in the same tables as
// rejected ones.
std::string block_error(std::string_view text) {
  auto r = json::from_text(text, json::block_tagged());
  return r ? "no error" : r.error().display();
}

TEST(JsonDocBlocks, ParagraphForms) {
  doc::Paragraph p = doc::Paragraph::from_text("Hi", {});
  EXPECT_EQ(
      pretty(doc::Block(p), json::block_tagged()),
      "{\n  \"kind\": \"para\",\n  \"text\": \"Hi\",\n  \"runs\": [\n    {\n      \"len\": 2\n"
      "    }\n  ]\n}");
  EXPECT_EQ(json::to_value_paragraph(p), Json::parse(R"({"runs": [{"len": 2}], "text": "Hi"})"));

  // A mark whose only set field is false is not empty; an empty object list is left out.
  p.mark.bold = false;
  p.props.align = doc::Align::Right;
  // A section holding only default values still counts as present, so its key has to be written;
  // only an unset optional is left out.
  p.section = doc::SectionProps{};
  p.objects.push_back(doc::InlineObject::FieldEnd{});
  const Json v = json::to_value_paragraph(p);
  EXPECT_EQ(keys_of(v),
            (std::vector<std::string>{"mark", "objects", "props", "runs", "section", "text"}));
  EXPECT_EQ(v["mark"], Json::parse(R"({"bold": false})"));
  EXPECT_EQ(v["objects"], Json::parse(R"([{"type": "fieldEnd"}])"));
  const std::string text = pretty(doc::Block(p), json::block_tagged());
  // The written order is runs, props, mark, objects, section, the same order the array form uses.
  // Searching for the first "props" finds the paragraph's own because its single run has no
  // properties and so writes none.
  EXPECT_LT(text.find("\"runs\""), text.find("\"props\""));
  EXPECT_LT(text.find("\"props\""), text.find("\"mark\""));
  EXPECT_LT(text.find("\"mark\""), text.find("\"objects\""));
  EXPECT_LT(text.find("\"objects\""), text.find("\"section\""));
  // Reading gives the paragraph a new stamp, so this round trip holds only while equality leaves
  // stamps out.
  EXPECT_EQ(std::get<doc::Paragraph>(read_block(text).value), p);

  const doc::Paragraph empty;
  // Unlike an empty object list, empty text and empty runs are still written. The reader treats a
  // missing "runs" as an error, so dropping it would make the output unreadable.
  EXPECT_EQ(pretty(doc::Block(empty), json::block_tagged()),
            "{\n  \"kind\": \"para\",\n  \"text\": \"\",\n  \"runs\": []\n}");
  EXPECT_EQ(json::to_value_runs({doc::Run{3, {}}}), Json::parse(R"([{"len": 3}])"));
}

TEST(JsonDocBlocks, ParagraphReading) {
  // "kind" anywhere, unknown keys skipped, the array form, defaults of absent members.
  const doc::Block b =
      read_block(R"({"text": "a", "runs": [{"len": 1}], "note": {"kind": 7}, "kind": "para"})");
  const doc::Paragraph* p = b.para();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->text, "a");
  EXPECT_EQ(p->runs, (std::vector<doc::Run>{doc::Run{1, {}}}));
  EXPECT_TRUE(p->props.is_default());
  EXPECT_FALSE(p->section.has_value());
  // The array form is the tag followed by text, runs, props, mark, objects and section. Runs have
  // an array form too: [1] is a run of length 1 whose trailing properties may be absent. The final
  // null means no section.
  const doc::Block seq = read_block(R"(["para", "a", [[1]], {}, {"bold": true}, [], null])");
  ASSERT_NE(seq.para(), nullptr);
  EXPECT_EQ(seq.para()->runs, p->runs);
  EXPECT_EQ(seq.para()->mark.bold, true);
  // Each paragraph read takes a stamp of its own.
  EXPECT_NE(read_block(R"({"kind": "para", "text": "", "runs": []})").para()->stamp,
            read_block(R"({"kind": "para", "text": "", "runs": []})").para()->stamp);

  struct Case {
    std::string text;
    std::string message;
  };
  // Columns count from 1 and point at the last character consumed. A missing field is reported
  // just before the closing bracket: {"text": "a", "runs": []} is 25 characters long and gives
  // column 24. A bad scalar is reported at its own last character. Absent and null differ: props,
  // mark and objects may be left out but refuse null, while section accepts it.
  for (const Case& c : std::vector<Case>{
           {R"({"text": "a", "runs": []})", "missing field `kind` at line 1 column 24"},
           {R"([])", "missing field `kind` at line 1 column 1"},
           {R"({"kind": "para", "kind": "para", "text": "", "runs": []})",
            "duplicate field `kind` at line 1 column 23"},
           {R"({"kind": "list"})",
            "unknown variant `list`, expected `para` or `table` at line 1 column 15"},
           {R"({"kind": 1})",
            "invalid type: integer `1`, expected variant identifier at line 1 "
            "column 10"},
           {R"("para")",
            "invalid type: string \"para\", expected internally tagged enum Block at "
            "line 1 column 6"},
           {R"({"kind": "para", "text": "a"})", "missing field `runs` at line 1 column 28"},
           {R"(["para", "a"])",
            "invalid length 1, expected struct Paragraph with 6 elements at line 1 column 12"},
           {R"(["para", "a", [], {}, {}, [], null, 1])", "trailing characters at line 1 column 37"},
           {R"({"kind": "para", "text": "", "runs": [], "props": null})",
            "invalid type: null, expected struct ParaProps at line 1 column 54"},
           {R"({"kind": "para", "text": "", "runs": [], "mark": null})",
            "invalid type: null, expected struct CharProps at line 1 column 53"},
           {R"({"kind": "para", "text": "", "runs": [], "objects": null})",
            "invalid type: null, expected a sequence at line 1 column 56"},
           {R"({"kind": "para", "text": "", "runs": [], "section": null})", "no error"},
           {R"({"kind": "para", "text": "", "runs": [[]]})",
            "invalid length 0, expected struct Run with 2 elements at line 1 column 39"},
           {R"({"kind": "para", "text": "", "runs": [{"len": 1, "props": null}]})",
            "invalid type: null, expected struct CharProps at line 1 column 62"},
       }) {
    EXPECT_EQ(block_error(c.text), c.message) << c.text;
  }
}

TEST(JsonDocBlocks, TablePropertyForms) {
  const doc::TableProps none;
  // Unset table members are written as null and every look flag is spelled out, even when false.
  // The reader turns some absent look flags on, so a dropped false could come back as true. A
  // float and a format change are left out when unset.
  EXPECT_EQ(json::to_value_table_props(none),
            Json::parse(R"({"align": null, "borders": null, "caption": null, "cellMargins": null,
                "fixed": false, "indent": null, "look": {"bandedColumns": false,
                "bandedRows": false, "firstColumn": false, "headerRow": false,
                "lastColumn": false, "totalRow": false}, "shading": null, "style": null,
                "width": null, "widthPct": null})"));
  // A cell without a percentage has no "widthPct"; both read back unset.
  const doc::CellProps cell;
  const Json c = json::to_value_cell_props(cell);
  EXPECT_EQ(keys_of(c), (std::vector<std::string>{"borders", "margins", "noWrap", "shading", "span",
                                                  "textDirection", "valign", "vmerge", "width"}));
  EXPECT_EQ(json::to_value_row_props(doc::RowProps{}),
            Json::parse(R"({"cantSplit": false, "header": false, "height": null,
                            "heightRule": "auto"})"));
  // Only hAlign is set, so the rest shows the model's defaults. Note vRel is "paragraph" here,
  // while a float read without vRel gets "column".
  doc::TableFloat f;
  f.hAlign = doc::FloatAlign::Inside;
  EXPECT_EQ(json::to_value_table_float(f),
            Json::parse(R"({"dist": [0.0, 0.0, 0.0, 0.0], "hAlign": "inside", "hRel": "column",
                            "overlap": false, "vAlign": null, "vRel": "paragraph", "x": 0.0,
                            "y": 0.0})"));
  doc::RowProps changed;
  changed.fmtChange = doc::PropChange<doc::RowProps>{4, doc::RowProps{}};
  EXPECT_EQ(keys_of(json::to_value_row_props(changed)["fmtChange"]),
            (std::vector<std::string>{"old", "rev"}));
  // The value lists "old" before "rev", but the text must put "rev" first.
  const std::string text = pretty(changed, json::row_props_record());
  EXPECT_LT(text.find("\"rev\": 4"), text.find("\"old\""));
  EXPECT_EQ(json::to_value_height_rule(doc::HeightRule::Exact), "exact");
  EXPECT_EQ(json::to_value_vmerge(doc::VMerge::Continue), "continue");
  EXPECT_EQ(json::to_value_text_direction(doc::TextDirection::Down), "down");
}

TEST(JsonDocBlocks, TableReadingDefaults) {
  // An empty look object does not give the model's all-false look: header row, banded rows and
  // first column come out on.
  const doc::Block b = read_block(R"(["table", {"look": {}}, [], []])");
  const doc::Table* t = b.table();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->props.look, json::default_table_look());
  EXPECT_TRUE(t->props.look.headerRow && t->props.look.bandedRows && t->props.look.firstColumn);
  EXPECT_FALSE(t->props.look.totalRow || t->props.look.lastColumn || t->props.look.bandedColumns);
  // Leaving out props altogether must reach the same look as an empty look object.
  EXPECT_EQ(read_block(R"({"kind": "table", "grid": [], "rows": []})").table()->props.look,
            json::default_table_look());

  // The first cell has no props. The second has "float", which is not a cell property and is
  // skipped as an unknown key, even with a number as its value. The nested table does own a float,
  // and gives it as an empty object.
  const doc::Block cells = read_block(
      R"({"kind": "table", "grid": [10], "rows": [{"cells": [{"blocks": []},
          {"props": {"widthPct": 50, "float": 1}, "blocks": [{"kind": "table", "grid": [],
          "rows": [], "props": {"float": {}}}]}]}]})");
  const doc::Row& row = cells.table()->rows.at(0);
  EXPECT_EQ(row.cells.at(0).props.span, 0U);  // the model counts 0 as one column
  EXPECT_EQ(row.cells.at(1).props.widthPct, 50.0F);
  const doc::Table* nested = row.cells.at(1).blocks.at(0)->table();
  ASSERT_NE(nested, nullptr);
  // An empty object is enough to make the float present; its members then take the reading
  // defaults.
  ASSERT_TRUE(nested->props.float_.has_value());
  doc::TableFloat expected;
  // Starting from the model's default and changing this one member shows that vRel is the only
  // place where the two sets of defaults part.
  expected.vRel = doc::RelativeTo::Column;
  EXPECT_EQ(*nested->props.float_, expected);

  struct Case {
    std::string text;
    std::string message;
  };
  // The length in an array error is the index of the first required element that is missing. In
  // ["table"] nothing follows the tag, yet the error says 1: props at index 0 has a default, so
  // grid at index 1 is the first one needed. The last case gives table props 14 elements where 13
  // are read, so the error lands on the extra 1.
  for (const Case& c : std::vector<Case>{
           {R"(["table"])",
            "invalid length 1, expected struct Table with 3 elements at line 1 column 8"},
           {R"({"kind": "table", "grid": []})", "missing field `rows` at line 1 column 28"},
           {R"({"kind": "table", "grid": [null], "rows": []})",
            "invalid type: null, expected f32 at line 1 column 31"},
           {R"({"kind": "table", "grid": [], "rows": [{"props": {"heightRule": "exactly"}}]})",
            "unknown variant `exactly`, expected one of `auto`, `atLeast`, `exact` at line 1 "
            "column 73"},
           {R"({"kind": "table", "grid": [], "rows": [{}]})",
            "missing field `cells` at line 1 column 40"},
           {R"({"kind": "table", "grid": [], "rows": [], "props": {"fixed": null}})",
            "invalid type: null, expected a boolean at line 1 column 65"},
           {R"({"kind": "table", "grid": [], "rows": [], "props": {"fmtChange": {"rev": 3}}})",
            "missing field `old` at line 1 column 74"},
           {R"({"kind": "table", "grid": [], "rows": [], "props": [null, null, null, null, null,
               null, null, false, {}, null, null, null, null, 1]})",
            "trailing characters at line 2 column 63"},
       }) {
    EXPECT_EQ(block_error(c.text), c.message) << c.text;
  }
}

}  // namespace
