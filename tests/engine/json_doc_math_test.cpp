// Equations: the node text example, what runs and equations leave out, the settings and the
// caret position, and the reader's errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json_text.h"
#include "engine/json/doc_math.h"
#include "engine/json/text_source.h"
#include "engine/json/write.h"

namespace {

using base::Json;

doc::MList run(std::string text) { return {doc::MNode(doc::MRun::from_text(std::move(text)))}; }

std::string pretty_node(const doc::MNode& n) {
  base::PrettyWriter w;
  json::write_mnode(w, n);
  return w.take();
}

// The text must be an array of nodes, so a single node has to be put in brackets first. On failure
// the error is reported and an empty list is returned.
doc::MList read_nodes(std::string_view text) {
  auto r = json::from_text(text, json::list(json::mnode));
  EXPECT_TRUE(r) << text << ": " << r.error().display();
  return r ? std::move(*r) : doc::MList{};
}

// Gives the message with its position, or "no error" for accepted input, so that a wrongly
// accepted text fails the comparison instead of being asked for an error it does not have.
std::string nodes_error(std::string_view text) {
  auto r = json::from_text(text, json::list(json::mnode));
  return r ? "no error" : r.error().display();
}

TEST(JsonDocMath, ScriptExampleAndRuns) {
  // The empty "sub" list is written as [], since structure nodes write each of their fields, while
  // the runs inside show only "t" and "text" because their unset members are left out.
  const doc::MNode sq = doc::MScript{doc::ScriptKind::sup, run("x"), {}, run("2")};
  EXPECT_EQ(pretty_node(sq),
            "{\n"
            "  \"t\": \"script\",\n"
            "  \"kind\": \"sup\",\n"
            "  \"base\": [\n"
            "    {\n"
            "      \"t\": \"run\",\n"
            "      \"text\": \"x\"\n"
            "    }\n"
            "  ],\n"
            "  \"sub\": [],\n"
            "  \"sup\": [\n"
            "    {\n"
            "      \"t\": \"run\",\n"
            "      \"text\": \"2\"\n"
            "    }\n"
            "  ]\n"
            "}");
  // Two freedoms of the reader are covered: the absent "sub" becomes an empty list, and in the
  // last run the tag "t" comes after another member.
  EXPECT_EQ(read_nodes(R"([{"t": "script", "kind": "sup", "base": [{"t": "run", "text": "x"}],
                            "sup": [{"text": "2", "t": "run"}]}])"),
            doc::MList{sq});
  doc::MRun styled = doc::MRun::from_text("x");
  styled.sty = doc::MathSty::bold;
  EXPECT_EQ(json::to_value_mnode(styled),
            Json::parse(R"({"sty": "bold", "t": "run", "text": "x"})"));
  // An explicit null leaves an optional member of a run unset, the same as leaving the key out.
  const doc::MList r = read_nodes(R"([{"t": "run", "text": "y", "sty": null, "scr": "script",
                                       "brk": 3}])");
  ASSERT_NE(r[0].run(), nullptr);
  EXPECT_FALSE(r[0].run()->sty.has_value());
  EXPECT_EQ(r[0].run()->scr, doc::MathScr::script);
  EXPECT_EQ(r[0].run()->brk, 3);
}

TEST(JsonDocMath, StructureNodesWriteEveryField) {
  doc::MDelim d;
  d.elems = {run("a")};
  const Json v = json::to_value_mnode(d);
  EXPECT_EQ(v, Json::parse(R"({"beg": null, "elems": [[{"t": "run", "text": "a"}]], "end": null,
                               "grow": true, "sep": null, "shp_match": false, "t": "delim"})"));
  // Defaults of absent fields: no characters, a growing delimiter, a shown phantom.
  const doc::MList nodes = read_nodes(R"([{"t": "delim", "elems": []}, {"t": "phant", "e": []},
      ["lim", true, [], []], {"t": "nary", "chr": "\u2211", "e": [], "lim_loc": null}])");
  // The size check is fatal because the lines below index the list. The third node is in array
  // form, with the tag first and then the fields in their order.
  ASSERT_EQ(nodes.size(), 4U);
  EXPECT_EQ(std::get<doc::MDelim>(nodes[0]), doc::MDelim{});
  EXPECT_TRUE(std::get<doc::MPhant>(nodes[1]).show);
  EXPECT_TRUE(std::get<doc::MLim>(nodes[2]).upper);
  EXPECT_FALSE(std::get<doc::MNary>(nodes[3]).lim_loc.has_value());
  doc::MLim lim{false, run("lim"), run("n")};
  const std::string text = pretty_node(lim);
  // This fixes the order of the fields in the text: "upper", "e", "lim". The last search includes
  // the opening bracket because "lim" is also the value of the tag and the text of a run.
  EXPECT_LT(text.find("\"upper\""), text.find("\"e\""));
  EXPECT_LT(text.find("\"e\""), text.find("\"lim\": ["));
  // A character outside the Basic Multilingual Plane is one character.
  doc::MAcc acc{U'\U0001D53C', {}};
  // The character lies above U+FFFF, so a reader working in 16-bit units would see two units and
  // could refuse it as more than one character.
  EXPECT_EQ(read_nodes("[" + pretty_node(acc) + "]"), doc::MList{acc});
}

TEST(JsonDocMath, EquationRecordAndSettings) {
  // Default members are left out one by one, so a default equation record becomes an empty object,
  // not one filled with nulls.
  EXPECT_EQ(json::to_value_math(doc::Math{}), Json::object());
  doc::Math m;
  m.jc = doc::MathJc::right;
  m.linear = true;
  EXPECT_EQ(json::to_value_math(m), Json::parse(R"({"jc": "right", "linear": true})"));

  auto props = json::from_text("{}", json::math_props_record());
  ASSERT_TRUE(props);
  EXPECT_EQ(*props, (doc::MathProps{doc::BrkBin::before, doc::BrkBinSub::minusMinus, 72, false}));
  base::PrettyWriter w;
  json::write_math_props(w, doc::MathProps{});  // unset members: the defaults they read as
  EXPECT_EQ(w.take(),
            "{\n  \"brkBin\": \"before\",\n  \"brkBinSub\": \"minusMinus\",\n  \"wrapIndent\": "
            "72.0,\n  \"wrapRight\": false\n}");
  // An array that is too short is accepted here because the members it lacks have defaults. A run
  // in array form is stricter and needs its full length, as the ReadingErrors test shows.
  auto short_array = json::from_text(R"(["after"])", json::math_props_record());
  ASSERT_TRUE(short_array);
  EXPECT_EQ(short_array->brkBin, doc::BrkBin::after);
  EXPECT_EQ(short_array->wrapIndent, 72.0F);
  // An absent "brkBin" takes its default but a null is refused. The error points at column 12,
  // where null starts, and not at its end.
  auto bad = json::from_text(R"({"brkBin": null})", json::math_props_record());
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().display(), "expected value at line 1 column 12");

  EXPECT_EQ(json::to_value_math_pos(doc::MathPos{}), Json::parse(R"({"off": 0, "path": []})"));
  // A step is written as a pair of numbers, not as an object with named members, so its order
  // carries the meaning.
  EXPECT_EQ(json::to_value_math_pos(doc::MathPos{{doc::MathStep{2, 1}}, 3}),
            Json::parse(R"({"off": 3, "path": [[2, 1]]})"));
}

TEST(JsonDocMath, ReadingErrors) {
  struct Case {
    std::string text;
    std::string message;
  };
  // In array form the tag is not counted: "frac" with two more elements has length 2 and "run"
  // alone has length 0. A fraction without "kind" is reported for its missing "num", so "kind" may
  // be absent. Errors found at the end of an object give the last character before its closing
  // brace, as with column 13 for the bare "frac".
  for (const Case& c : std::vector<Case>{
           {R"([{"kind": "bar"}])", "missing field `t` at line 1 column 15"},
           {R"([{"t": "frac", "t": "frac"}])", "duplicate field `t` at line 1 column 18"},
           {R"([{"t": "fraction"}])",
            "unknown variant `fraction`, expected one of `run`, `frac`, `script`, `rad`, `nary`, "
            "`delim`, `func`, `lim`, `acc`, `bar`, `borderBox`, `boxed`, `groupChr`, `eqArr`, "
            "`matrix`, `phant` at line 1 column 17"},
           {R"([{"t": "frac"}])", "missing field `num` at line 1 column 13"},
           {R"([["frac", "skewed", []]])",
            "invalid length 2, expected struct variant MNode::Frac with 3 elements at line 1 "
            "column 22"},
           {R"([["run"]])",
            "invalid length 0, expected struct MRun with 9 elements at line 1 "
            "column 7"},
           {R"([{"t": "acc", "chr": "ab", "e": []}])",
            "invalid value: string \"ab\", expected a character at line 1 column 25"},
           {R"([{"t": "frac", "kind": "slash", "num": [], "den": []}])",
            "unknown variant `slash`, expected one of `bar`, `skewed`, `linear`, `noBar` at line 1 "
            "column 30"},
           {R"([{"t": "nary", "chr": "x", "e": [], "lim_loc": "over"}])",
            "unknown variant `over`, expected `undOvr` or `subSup` at line 1 column 53"},
           {R"([{"t": "bar", "top": null, "e": []}])",
            "invalid type: null, expected a boolean at line 1 column 25"},
           {R"([3])",
            "invalid type: integer `3`, expected internally tagged enum MNode at line 1 "
            "column 2"},
       }) {
    EXPECT_EQ(nodes_error(c.text), c.message) << c.text;
  }
}

}  // namespace
