// Merge fields and rules: which instructions are merge fields, what they show and yield, the
// conditions of the rules, address blocks and greetings, the inserting commands and refresh.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "doc/document.h"
#include "commands/mailings/mailings.h"
#include "engine/session.h"
#include "mailings_test_util.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

namespace mm = commands::mailings;
using base::Json;
using engine::session::MailMergeState;
using engine::session::Session;
using mailings_test::Field;
using session_run_test::run_error;
using session_run_test::run_ok;

// Fills in columns and rows directly, without a session or CSV parsing. A row may be shorter than
// the column list; a test below passes an empty one.
MailMergeState state_of(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows) {
  MailMergeState state;
  state.columns = std::move(columns);
  state.rows = std::move(rows);
  return state;
}

TEST(MergeFields, ClassificationAndLabels) {
  // An empty `name` optional means the instruction is no MERGEFIELD. For `label`, nullopt and ""
  // differ: nullopt means the field gets no label from the mailings code, as with PAGE, while ""
  // means it is a merge rule that shows nothing.
  struct Case {
    const char* instr;
    std::optional<std::string> name;
    std::optional<std::string> label;
  };
  // MERGEFIELD must be in capitals, but the other keywords match in any case, as "greetingline"
  // and "NextIf" show. An unquoted name ends at white space, Unicode blanks included, so what
  // follows "Stadt" is dropped. A quoted name runs to the closing quote, or to the end if there is
  // none. An IF without a nested MERGEFIELD is not a merge rule.
  const Case cases[] = {
      {"MERGEFIELD City", "City", "\u00ABCity\u00BB"},
      {"  MERGEFIELD City \\* MERGEFORMAT ", "City", "\u00ABCity\u00BB"},
      {"MERGEFIELD \"First Name\" \\* MERGEFORMAT", "First Name", "\u00ABFirst Name\u00BB"},
      {"MERGEFIELD \"Open quote", "Open quote", "\u00ABOpen quote\u00BB"},
      {"MERGEFIELDCity", "City", "\u00ABCity\u00BB"},
      {"MERGEFIELD", "", "\u00AB\u00BB"},
      {"\u3000MERGEFIELD\u00A0Stadt\u2003x", "Stadt", "\u00ABStadt\u00BB"},
      {"mergefield City", std::nullopt, std::nullopt},
      {"ADDRESSBLOCK", std::nullopt, "\u00ABAddressBlock\u00BB"},
      {"greetingline \\f x", std::nullopt, "\u00ABGreetingLine\u00BB"},
      {"if { MERGEFIELD x } = \"1\" \"a\" \"b\"", std::nullopt, ""},
      {"IF x = 1", std::nullopt, std::nullopt},
      {"SKIPIF { MERGEFIELD Region } = \"North\"", std::nullopt, ""},
      {"NextIf { MERGEFIELD a } = \"b\"", std::nullopt, ""},
      {"NEXT", std::nullopt, ""},
      {"MERGEREC", std::nullopt, ""},
      {"PAGE", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mm::merge_field_name(c.instr), c.name) << c.instr;
    EXPECT_EQ(mm::field_label(c.instr), c.label) << c.instr;
  }
}

TEST(MergeFields, ConditionOperatorsNumbersAndTexts) {
  // The rows are picked for how they parse as numbers: "10a" does not, " 5" and "+7" do, and
  // "1e400" is too large for a double and counts as infinity.
  const MailMergeState state = state_of({"Amount", "City"}, {{"10", "paris"}, {"10a", "Paris"}, {" 5", ""},
                                                             {"nan", "b"}, {"+7", "abc"}, {"1e400", "INF"}});
  struct Case {
    std::size_t record;
    const char* instr;
    bool holds;
  };
  // Both sides must read as numbers for a numeric comparison; otherwise they are compared as
  // texts. So 10 > 9 holds in record 0, but in record 1 "10a" sorts before "9" because '1' comes
  // before '9'. Column names are found in any case, as `amount` shows, although the compared
  // values keep theirs.
  const Case cases[] = {
      {0, "SKIPIF { MERGEFIELD Amount } > \"9\"", true},  // numbers
      {1, "SKIPIF { MERGEFIELD Amount } > \"9\"", false},  // "10a" against "9" as texts
      {0, "SKIPIF { MERGEFIELD City } = \"Paris\"", false},  // case counts
      {1, "SKIPIF { MERGEFIELD City } = \"Paris\"", true},
      {0, "SKIPIF { MERGEFIELD City } <> \"Paris\"", true},
      {2, "SKIPIF { MERGEFIELD Amount } = \"5.0\"", true},  // " 5" and "5.0" as numbers
      {2, "SKIPIF { MERGEFIELD Amount } \"5\"", true},  // no operator: equal
      {2, "SKIPIF { MERGEFIELD amount } >= \"5\"", true},
      {2, "SKIPIF { MERGEFIELD Amount } <= \"4\"", false},
      {2, "SKIPIF { MERGEFIELD Amount } < \"40\"", true},
      {3, "SKIPIF { MERGEFIELD Amount } = \"nan\"", false},  // nan: only <> holds
      {3, "SKIPIF { MERGEFIELD Amount } <> \"NaN\"", true},
      {3, "SKIPIF { MERGEFIELD Amount } >= \"1\"", false},
      {4, "SKIPIF { MERGEFIELD Amount } = \"7\"", true},  // a leading plus
      {4, "SKIPIF { MERGEFIELD City } < \"abcd\"", true},  // a prefix sorts first
      {5, "SKIPIF { MERGEFIELD Amount } = \"infinity\"", true},
      {5, "SKIPIF { MERGEFIELD City } > \"1e9\"", true},  // "INF" is a number too
      {0, "SKIPIF { MERGEFIELD Missing } = \"\"", true},  // no column reads empty
      {0, "SKIPIF City = \"\"", true},  // no braces: the name is empty
      {0, "SKIPIF { MERGEFIELD Amount } = \"10", true},  // one quote: the rest of the tail
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mm::evaluate_condition(state, c.instr, c.record), c.holds) << c.record << " " << c.instr;
  }
}

// `kind` tells the merge what to do with the record, and `text` is what replaces the field.
// NotMerge marks a field the merge leaves as it is.
TEST(MergeFields, EvaluateOutcomes) {
  using Kind = mm::FieldOutcome::Kind;
  const MailMergeState state = state_of({"Name", "Region"}, {{"Ann", "North"}, {"Bo", "South"}});
  struct Case {
    std::size_t record;
    const char* instr;
    Kind kind;
    std::string text;
  };
  // Records are counted from 0, but MERGEREC prints from 1, so record 1 yields "2". Record 2 is
  // past the two rows and reads as empty rather than failing. A rule whose condition does not hold
  // yields an empty Text, and an IF without an else text does the same.
  const Case cases[] = {
      {1, "MERGEFIELD name", Kind::Text, "Bo"},
      {2, "MERGEFIELD Name", Kind::Text, ""},
      {0, "IF { MERGEFIELD Region } = \"North\" \"up\" \"down\"", Kind::Text, "up"},
      {1, "IF { MERGEFIELD Region } = \"North\" \"up\" \"down\"", Kind::Text, "down"},
      {1, "IF { MERGEFIELD Region } = \"North\" \"up\"", Kind::Text, ""},
      {0, "SKIPIF { MERGEFIELD Region } = \"North\"", Kind::Skip, ""},
      {1, "SKIPIF { MERGEFIELD Region } = \"North\"", Kind::Text, ""},
      {0, "NEXTIF { MERGEFIELD Region } = \"North\"", Kind::Next, ""},
      {1, "NEXTIF { MERGEFIELD Region } = \"North\"", Kind::Text, ""},
      {0, "NEXT", Kind::Next, ""},
      {1, "MERGEREC", Kind::Text, "2"},
      {0, "GREETINGLINE", Kind::Text, "Dear Sir or Madam,"},
      {0, "DATE", Kind::NotMerge, ""},
  };
  for (const Case& c : cases) {
    const mm::FieldOutcome out = mm::evaluate_field(state, c.instr, c.record);
    EXPECT_EQ(out.kind, c.kind) << c.instr;
    EXPECT_EQ(out.text, c.text) << c.instr;
  }
}

TEST(MergeFields, AddressBlockAndGreeting) {
  // "FirstName" and "Last Name" are both recognised, so a blank in a column name does not matter
  // here. The last row has no cells at all, and its values read as empty.
  const MailMergeState state =
      state_of({"Title", "FirstName", "Last Name", "Address", "City", "State", "PostalCode", "Company", "Country"},
               {{"Dr", "Jane", "Doe", "1 Main St", "Springfield", "IL", "62701", "", ""},
                {"", "", "Doe", "", "Oslo", "", "", "Acme", "Norway"},
                {"", "", "", "", "", "", "0150", "", ""},
                {}});
  // Empty parts take their separators with them: without company and country there are no blank
  // lines.
  EXPECT_EQ(mm::address_block_text(state, 0), "Dr Jane Doe\n1 Main St\nSpringfield, IL 62701");
  EXPECT_EQ(mm::address_block_text(state, 1), "Doe\nAcme\nOslo\nNorway");
  // With neither city nor state, the postal code stands alone, without a comma or blank before it.
  EXPECT_EQ(mm::address_block_text(state, 2), "0150");
  EXPECT_EQ(mm::address_block_text(state, 3), "");
  // The greeting leaves out the title "Dr" that the address block includes. It falls back to "Sir
  // or Madam" when both names are empty.
  EXPECT_EQ(mm::greeting_text(state, 0), "Dear Jane Doe,");
  EXPECT_EQ(mm::greeting_text(state, 1), "Dear Doe,");
  EXPECT_EQ(mm::greeting_text(state, 2), "Dear Sir or Madam,");
  // A list without any column the address block knows gives an empty text.
  EXPECT_EQ(mm::address_block_text(state_of({"Email"}, {{"a@b"}}), 0), "");
}

// The instruction and result of the one field of the body's first paragraph.
std::pair<std::string, std::string> first_field(const Session& s) {
  // Blocks that are not paragraphs, and paragraphs without a field, are passed over, so the search
  // can reach beyond the first paragraph.
  for (const doc::BlockPtr& b : s.doc.body) {
    if (!b || !b->para()) continue;
    for (const doc::InlineObject& obj : b->para()->objects) {
      if (const auto* f = obj.get_if<doc::obj::Field>()) return {f->instr, f->result};
    }
  }
  // A marker no real field has, so a missing field shows up as a readable mismatch in the caller's
  // comparison.
  return {"<none>", "<none>"};
}

TEST(MergeFieldCommands, InsertReplacesTheSelectionAtTheCaret) {
  Session s(doc::Document::create(), program_services());
  run_ok(s, "text.insert", Json{{"text", "Dear X"}});
  run_ok(s, "select.all", Json::object());
  // The select.all before this covers "Dear X"; moving the anchor to 5 leaves just the last
  // character, which the insertion must replace.
  s.selection.anchor.off = 5;  // "X" selected
  const Json reply = run_ok(s, "mailings.insertField", Json{{"field", "Last Name"}});
  // A name with a blank is quoted in the instruction, since an unquoted name would end at the
  // blank and read back as "Last". The label shows it without quotes.
  EXPECT_EQ(first_field(s), std::make_pair(std::string("MERGEFIELD \"Last Name\""), std::string("\u00ABLast Name\u00BB")));
  EXPECT_EQ(s.doc.body[0]->para()->plain_text(), "Dear \u00ABLast Name\u00BB");
  // Offsets count bytes of the stored text, where the field is one three-byte placeholder
  // character: 5 for "Dear " plus 3 gives 8, however long the label is.
  EXPECT_EQ(reply["focus"]["off"], 8);  // after the placeholder
  EXPECT_EQ(s.history.undo_stack.back()->label, "Insert Merge Field");

  // Typing goes on behind the field, which shows that the session's caret moved there along with
  // the reply's focus.
  run_ok(s, "text.insert", Json{{"text", ","}});
  EXPECT_EQ(s.doc.body[0]->para()->plain_text(), "Dear \u00ABLast Name\u00BB,");
  // A missing `field` is an error, while the empty string in the cases below is accepted and gives
  // a field without a name.
  EXPECT_EQ(run_error(s, "mailings.insertField", Json::object()), "bad parameters: `field` (string) is required");

  struct Case {
    const char* id;
    Json params;
    std::string instr;
    std::string result;
  };
  // Rule names match in any case, and an unknown or missing rule becomes NEXT instead of failing.
  // A missing `field` in a rule falls back to the name "Field". A `value` that is not a string,
  // such as 5, reads as empty.
  const std::vector<Case> cases = {
      {"mailings.insertField", Json{{"field", "City"}}, "MERGEFIELD City", "\u00ABCity\u00BB"},
      {"mailings.insertField", Json{{"field", ""}}, "MERGEFIELD ", "\u00AB\u00BB"},
      {"mailings.addressBlock", Json::object(), "ADDRESSBLOCK", "\u00ABAddressBlock\u00BB"},
      {"mailings.greetingLine", Json::object(), "GREETINGLINE", "\u00ABGreetingLine\u00BB"},
      {"mailings.rules", Json{{"rule", "skipif"}, {"field", "Region"}, {"value", "North"}},
       "SKIPIF { MERGEFIELD Region } = \"North\"", ""},
      {"mailings.rules", Json{{"rule", "NEXTIF"}, {"field", "Postal Code"}, {"value", 5}},
       "NEXTIF { MERGEFIELD \"Postal Code\" } = \"\"", ""},
      {"mailings.rules", Json{{"rule", "If"}, {"value", "1"}, {"then", "yes"}, {"else", "no"}},
       "IF { MERGEFIELD Field } = \"1\" \"yes\" \"no\"", ""},
      {"mailings.rules", Json{{"rule", "mergerec"}}, "MERGEREC", ""},
      {"mailings.rules", Json{{"rule", "ASK"}}, "NEXT", ""},
      {"mailings.rules", Json::object(), "NEXT", ""},
  };
  for (const Case& c : cases) {
    // A new session per case, because `first_field` stops at the first field it meets and would go
    // on reporting an earlier insertion.
    Session fresh(doc::Document::create(), program_services());
    run_ok(fresh, c.id, c.params);
    EXPECT_EQ(first_field(fresh), std::make_pair(c.instr, c.result)) << c.id << " " << c.params.dump();
  }
}

TEST(MergeFieldCommands, HighlightFlag) {
  Session s(doc::Document::create(), program_services());
  // Without `value` the command flips the flag; with `value` it sets it, so sending true twice
  // leaves it true.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.highlightFields", Json::object())), R"({"value":true})");
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.highlightFields", Json::object())), R"({"value":false})");
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.highlightFields", Json{{"value", true}})), R"({"value":true})");
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.highlightFields", Json{{"value", true}})), R"({"value":true})");
  // The flag is no document edit, so none of the four calls leaves an undo step.
  EXPECT_TRUE(s.history.undo_stack.empty());
}

// A preview writes the current record's values into the field results. NEXT moves on by one record
// for the fields after it in the same story, and the next story starts again from the current
// record.
TEST(RefreshFields, PreviewRestartsTheRecordInEachStory) {
  using mailings_test::para_of;
  doc::Document d = mailings_test::doc_of(
      {para_of({Field{"MERGEFIELD Name"}, ", ", Field{"NEXT"}, Field{"MERGEFIELD Name"}, Field{"PAGE"}}),
       para_of({"plain"})});
  doc::Blocks footer;
  // The footer has a NEXT of its own. If counting ran on from the body, it would start with "Bo"
  // instead of "Ann".
  footer.push_back(doc::share_block(para_of({Field{"MERGEFIELD Name"}, Field{"NEXT"}, Field{"MERGEFIELD Name"}})));
  const std::uint32_t footer_id = *d.add_part(doc::PartKind::Footer, footer);
  d.lastSection.footers.default_ = footer_id;
  Session s(std::move(d), program_services());
  // Taken before any refresh, so an equal stamp later shows that refreshing did not rewrite the
  // paragraph without fields.
  const std::uint64_t plain_stamp = s.doc.body[1]->para()->stamp;

  // No recipients: labels, even with the preview flag set.
  s.merge.preview = true;
  mailings_test::load_csv(s, "Name\n");
  // Both helpers look the paragraph up again on each call, so they read the document as the last
  // command left it.
  const auto body0 = [&] { return mailings_test::results_of(*s.doc.body[0]->para()); };
  const auto footer0 = [&] { return mailings_test::results_of(*s.doc.parts.at(footer_id).blocks[0]->para()); };
  // The four entries are the name, NEXT, the name and PAGE; the second and fourth show nothing.
  EXPECT_EQ(body0(), (std::vector<std::string>{"\u00ABName\u00BB", "", "\u00ABName\u00BB", ""}));

  mailings_test::load_csv(s, "Name\nAnn\nBo\nCy");
  EXPECT_EQ(body0(), (std::vector<std::string>{"Ann", "", "Bo", ""}));
  EXPECT_EQ(footer0(), (std::vector<std::string>{"Ann", "", "Bo"}));
  EXPECT_EQ(s.doc.body[1]->para()->stamp, plain_stamp);  // untouched paragraphs stay shared

  // Replies count records from 1, so moving on from the first of three gives 2.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.next", Json::object())), R"({"of":3,"record":2})");
  EXPECT_EQ(body0(), (std::vector<std::string>{"Bo", "", "Cy", ""}));
  EXPECT_EQ(footer0(), (std::vector<std::string>{"Bo", "", "Cy"}));
  run_ok(s, "mailings.next", Json::object());
  // The third call finds the last record already current and stays there, without wrapping or
  // failing.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.next", Json::object())), R"({"of":3,"record":3})");
  EXPECT_EQ(body0(), (std::vector<std::string>{"Cy", "", "", ""}));  // past the list: empty

  // Without `value`, preview toggles; it was on, so it goes off and the labels return while the
  // record stays at 3.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.preview", Json::object())), R"({"preview":false,"record":3})");
  EXPECT_EQ(footer0(), (std::vector<std::string>{"\u00ABName\u00BB", "", "\u00ABName\u00BB"}));
  // Stepping through the records switches the preview on again.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.previous", Json::object())), R"({"of":3,"record":2})");
  EXPECT_TRUE(s.merge.preview);
  run_ok(s, "mailings.previous", Json::object());
  // Two steps back from 2 would pass the start, so the position stops at 1.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.previous", Json::object())), R"({"of":3,"record":1})");
  // The preview is already on: an explicit true keeps it on, where a toggle would have turned it
  // off.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.preview", Json{{"value", true}})), R"({"preview":true,"record":1})");
  EXPECT_EQ(body0(), (std::vector<std::string>{"Ann", "", "Bo", ""}));
}

}  // namespace
