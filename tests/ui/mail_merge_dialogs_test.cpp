/*
 * Checks the functions behind the mail-merge dialogs without drawing a dialog. One group turns
 * typed text into command parameters or an error, another edits the recipient table's field names
 * and rows together, and a third reads a command's reply into a dialog's starting state. The
 * functions are called directly on plain values, so the tests share no state and can run in any
 * order.
 */
#include "ui/dialogs/recipient_list.h"

#include <gtest/gtest.h>

#include "ui/dialogs/dialog.h"

namespace {

using base::Json;
namespace dialogs = ui::dialogs;
using Rows = dialogs::RecipientRows;

TEST(RecipientListDialog, ValidationMessagesInOrder) {
  struct Case {
    std::vector<std::string> fields;
    Rows rows;
    std::string message;
  };
  // Each case gets past the checks before it, which pins their order. The third shows that names
  // are compared without case or outer spaces: "Name" and " name " clash. The fourth has rows, but
  // none with visible text, and gives the same message as having no rows.
  const Case cases[] = {
      {{}, {{"x"}}, "Add at least one field."},
      {{"Name", "  "}, {{"x", "y"}}, "Every field needs a name."},
      {{"Name", " name "}, {{"x", "y"}}, "Field names must be different."},
      {{"Name", "City"}, {{" ", ""}, {}}, "Type at least one recipient."},
      {{"Name", "City"}, {}, "Type at least one recipient."},
  };
  for (const Case& c : cases) {
    const auto params = dialogs::recipient_list_params(c.fields, c.rows);
    ASSERT_FALSE(params.has_value());
    EXPECT_EQ(params.error().text, c.message);
  }
  // Field names are trimmed but cells are not, so " Ada " keeps its spaces. The blank first row is
  // dropped, and the short row {"Bo"} is sent without being padded to two cells.
  const auto params = dialogs::recipient_list_params({" Name ", "City"}, {{"", " "}, {" Ada ", ""}, {"Bo"}});
  ASSERT_TRUE(params.has_value());
  EXPECT_EQ(*params, (Json{{"fields", {"Name", "City"}}, {"rows", {{" Ada ", ""}, {"Bo"}}}}));
}

TEST(RecipientListDialog, TableEdits) {
  std::vector<std::string> fields{"A", "B", "C"};
  Rows rows{{"a1", "b1", "c1"}, {"a2"}, {"a3", "b3"}};
  dialogs::remove_recipient_field(fields, rows, 1);
  EXPECT_EQ(fields, (std::vector<std::string>{"A", "C"}));
  // Rows may be shorter than the field list: {"a2"} has no cell at index 1 and stays as it was.
  EXPECT_EQ(rows, (Rows{{"a1", "c1"}, {"a2"}, {"a3"}}));
  // An index past the end changes nothing, for fields as for rows.
  dialogs::remove_recipient_field(fields, rows, 5);
  dialogs::remove_recipient(rows, 7);
  EXPECT_EQ(rows.size(), 3u);
  dialogs::remove_recipient(rows, 1);
  EXPECT_EQ(rows, (Rows{{"a1", "c1"}, {"a3"}}));
  dialogs::add_recipient_field(fields, rows);
  EXPECT_EQ(fields.back(), "");
  // One cell is appended to each row rather than padding it to the field count: {"a3"} becomes two
  // cells although there are now three fields.
  EXPECT_EQ(rows, (Rows{{"a1", "c1", ""}, {"a3", ""}}));
  dialogs::add_recipient(fields, rows);
  EXPECT_EQ(rows.back(), (std::vector<std::string>(3)));
  std::vector<std::string> single{"Only"};
  Rows one{{"x"}};
  dialogs::remove_recipient_field(single, one, 0);
  EXPECT_EQ(single.size(), 1u) << "the last field stays";
  // One column would need 16 + 154 + 18 = 188, which is raised to the minimum of 340; twenty would
  // need 3114, which is cut to 720.
  EXPECT_EQ(dialogs::recipient_page_width(1, 8), 340);
  EXPECT_EQ(dialogs::recipient_page_width(3, 8), 16 + 3 * 154 + 18);
  EXPECT_EQ(dialogs::recipient_page_width(20, 8), 720);
}

TEST(MergeDialogs, ParamsTrimOnlyTheKeyText) {
  EXPECT_EQ(dialogs::insert_merge_field_params("  City "), (Json{{"field", "City"}}));
  EXPECT_FALSE(dialogs::insert_merge_field_params("   ").has_value());
  EXPECT_EQ(dialogs::find_recipient_params(" ada "), (Json{{"text", "ada"}}));
  EXPECT_FALSE(dialogs::find_recipient_params(" \t").has_value());
  ui::MergeRuleDialog rule{"SKIPIF", {}, " City ", " Paris ", "x", "y"};
  // The comparison value keeps its spaces, and the "x" and "y" texts are left out for SKIPIF; IF
  // sends them as "then" and "else".
  EXPECT_EQ(dialogs::merge_rule_params(rule), (Json{{"rule", "SKIPIF"}, {"field", "City"}, {"value", " Paris "}}));
  rule.rule = "IF";
  EXPECT_EQ(dialogs::merge_rule_params(rule),
            (Json{{"rule", "IF"}, {"field", "City"}, {"value", " Paris "}, {"then", "x"}, {"else", "y"}}));
  rule.field = " ";
  EXPECT_FALSE(dialogs::merge_rule_params(rule).has_value());
}

TEST(MergeDialogs, ReportsReadOnlyValuesOfTheRightKind) {
  const Json address{{"firstName", "Name"}, {"city", 4}};
  EXPECT_EQ(dialogs::matched_column(address, "firstName"), "Name");
  EXPECT_FALSE(dialogs::matched_column(address, "city").has_value());
  EXPECT_FALSE(dialogs::matched_column(Json::array(), "city").has_value());
}

TEST(MergeDialogs, OpenFromRepliesOfAnyShape) {
  const Json reply{{"fields", {"Name", 3, nullptr, "City"}},
                   {"address", {{"city", "City"}}},
                   {"unknownFields", {"Zip", true}},
                   {"records", 12}};
  const ui::MatchFieldsDialog match = dialogs::open_match_fields(reply);
  EXPECT_EQ(match.fields, (std::vector<std::string>{"Name", "City"})) << "elements that are not strings are skipped";
  EXPECT_EQ(match.address, (Json{{"city", "City"}}));
  const ui::CheckErrorsDialog check = dialogs::open_check_errors(reply);
  EXPECT_EQ(check.unknown, (std::vector<std::string>{"Zip"}));
  EXPECT_EQ(check.records, 12u);

  // Replies of the wrong shape give an empty dialog instead of a failure; even the negative record
  // count of -3 reads as 0.
  for (const Json& odd : {Json(nullptr), Json::array({"x"}), Json("fields"),
                          Json{{"fields", "Name"}, {"unknownFields", {{"a", "b"}}}, {"records", -3}}}) {
    const ui::MatchFieldsDialog m = dialogs::open_match_fields(odd);
    EXPECT_TRUE(m.fields.empty()) << odd;
    EXPECT_TRUE(m.address.is_null()) << odd;
    const ui::CheckErrorsDialog c = dialogs::open_check_errors(odd);
    EXPECT_TRUE(c.unknown.empty()) << odd;
    EXPECT_EQ(c.records, 0u) << odd;
  }
}

}  // namespace
