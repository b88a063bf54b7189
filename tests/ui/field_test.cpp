/*
 * Exercises the form behind the Field dialog, mostly without drawing anything. A form is given its
 * bookmark and merge field lists, a field name is selected, and the instruction text and insert
 * parameters are compared with exact strings. The last test builds the form from a real document
 * and passes its parameters to the insert command, tying the text rules to what the engine
 * accepts.
 */
#include "ui/dialogs/field.h"

#include <gtest/gtest.h>

#include "codecs/codecs.h"
#include "ui/shell/app.h"
#include "program_services.h"

namespace {

using base::Json;

// Builds a form with a name already selected. The lists must be in place before select_name, which
// takes its default target from their first entry.
ui::FieldForm picked(std::string_view name, std::vector<std::string> bookmarks = {},
                     std::vector<std::string> merge = {}) {
  ui::FieldForm form;
  form.bookmarks = std::move(bookmarks);
  form.merge_fields = std::move(merge);
  form.select_name(name);
  return form;
}

// The parts come in a fixed order: name, target, format switch, then MERGEFORMAT when preserve is
// set.
TEST(FieldDialog, InstructionsOfEachKind) {
  struct Case {
    const char* name;
    std::string target;
    std::string number_format;
    bool preserve;
    std::string expected;
  };
  // Targets are cleaned by kind. REF and SEQ trim the ends and turn a run of spaces into one
  // underscore, so " My  Table " gives My_Table. A blank REF target drops \h too, and a blank SEQ
  // target becomes Figure. MERGEFIELD keeps its spaces, adds quotes when there are some and drops
  // a quote typed inside. TOC ignores preserve.
  const Case cases[] = {
      {"DATE", "", "", true, R"(DATE \@ "M/d/yyyy" \* MERGEFORMAT)"},
      {"TIME", "", "", true, R"(TIME \@ "h:mm am/pm" \* MERGEFORMAT)"},
      {"PAGE", "", "roman", true, R"(PAGE \* roman \* MERGEFORMAT)"},
      {"PAGE", "", "roman", false, R"(PAGE \* roman)"},
      {"REF", "two words", "", true, R"(REF two_words \h \* MERGEFORMAT)"},
      {"REF", "  ", "", true, R"(REF \* MERGEFORMAT)"},
      {"SEQ", "", "", true, R"(SEQ Figure \* MERGEFORMAT)"},
      {"SEQ", "", "ALPHABETIC", true, R"(SEQ Figure \* ALPHABETIC \* MERGEFORMAT)"},
      {"SEQ", " My  Table ", "", false, R"(SEQ My_Table)"},
      {"TOC", "", "", true, R"(TOC \o "1-3" \h \z \u)"},
      {"TOC", "", "", false, R"(TOC \o "1-3" \h \z \u)"},
      {"MERGEFIELD", "First Name", "", true, R"(MERGEFIELD "First Name" \* MERGEFORMAT)"},
      {"MERGEFIELD", "Fir\"st Name", "", true, R"(MERGEFIELD "First Name" \* MERGEFORMAT)"},
      {"MERGEFIELD", "City", "", true, R"(MERGEFIELD City \* MERGEFORMAT)"},
      {"AUTHOR", "", "roman", true, R"(AUTHOR \* MERGEFORMAT)"},  // no number format for other kinds
  };
  for (const Case& c : cases) {
    // The name is selected first because that resets the target and number format, which would
    // wipe values set earlier.
    ui::FieldForm form = picked(c.name);
    form.target = c.target;
    form.number_format = c.number_format;
    form.preserve = c.preserve;
    EXPECT_EQ(form.instruction(), c.expected) << c.name << " " << c.target;
  }
  ui::FieldForm form = picked("DATE");
  // The pattern is itself written between quotes, so quotes inside it are dropped: d "of" MMMM
  // becomes d of MMMM.
  form.date_format = "d \"of\" MMMM";
  EXPECT_EQ(form.instruction(), R"(DATE \@ "d of MMMM" \* MERGEFORMAT)");
}

TEST(FieldDialog, PickingANameResetsItsOptions) {
  ui::FieldForm form = picked("TIME");
  EXPECT_EQ(form.date_format, "h:mm am/pm");
  form.select_name("PAGE");
  EXPECT_EQ(form.date_format, "h:mm am/pm") << "other kinds keep the last pattern";
  // Selecting a name also rebuilds the code text.
  EXPECT_EQ(form.code, R"(PAGE \* MERGEFORMAT)");
  form.number_format = "roman";
  // Changing the name clears "roman", and with no bookmarks to offer the target is left empty.
  form.select_name("REF");
  EXPECT_EQ(form.number_format, "");
  EXPECT_EQ(form.target, "");
  // With a list to draw on, the first entry becomes the target. SEQ needs no list and starts from
  // Figure.
  EXPECT_EQ(picked("REF", {"Intro", "Outro"}).target, "Intro");
  EXPECT_EQ(picked("SEQ").target, "Figure");
  EXPECT_EQ(picked("MERGEFIELD", {}, {"City", "Name"}).target, "City");
  EXPECT_EQ(picked("DATE").date_format, "M/d/yyyy");
}

// A merge field carries a placeholder result, its name between « and », next to the instruction.
TEST(FieldDialog, InsertParamsAddTheMergeResultAndLimitTheLength) {
  ui::FieldForm form = picked("MERGEFIELD");
  form.target = "First Name";
  EXPECT_EQ(*form.insert_params(),
            (Json{{"instr", R"(MERGEFIELD "First Name" \* MERGEFORMAT)"}, {"result", "«First Name»"}}));
  form.target = "City";
  EXPECT_EQ((*form.insert_params())["result"], "«City»");

  // From here the typed code is used in place of the form's fields.
  form.codes = true;
  struct Case {
    std::string code;
    std::optional<Json> expected;
  };
  // Typed code is trimmed at both ends but otherwise sent as written. The merge field keyword is
  // matched whatever its case, an unclosed quote still yields the name, and a missing name gives
  // «». Blank code yields no parameters, and neither does code over the limit: 4096 characters
  // pass, 4097 do not.
  const Case cases[] = {
      {"  mergefield Name \\* Upper ", Json{{"instr", "mergefield Name \\* Upper"}, {"result", "«Name»"}}},
      {"MERGEFIELD \"Last", Json{{"instr", "MERGEFIELD \"Last"}, {"result", "«Last»"}}},
      {"MERGEFIELD", Json{{"instr", "MERGEFIELD"}, {"result", "«»"}}},
      {"PAGE \\* roman", Json{{"instr", "PAGE \\* roman"}}},
      {"    ", std::nullopt},
      {std::string(4096, 'A'), Json{{"instr", std::string(4096, 'A')}}},
      {std::string(4097, 'A'), std::nullopt},
  };
  for (const Case& c : cases) {
    form.code = c.code;
    // Cut to 40 characters so that a failure in the long cases stays readable.
    EXPECT_EQ(form.insert_params(), c.expected) << c.code.substr(0, 40);
  }
  form.codes = false;  // the typed code stays but is no longer used
  // The target is still City from above, so the instruction is built from the fields again.
  EXPECT_EQ((*form.insert_params())["instr"], R"(MERGEFIELD City \* MERGEFORMAT)");
}

TEST(FieldDialog, TablesAndCategories) {
  EXPECT_EQ(std::size(ui::dialogs::kFieldTypes), 18u);
  EXPECT_EQ(std::size(ui::dialogs::kDatePatterns), 16u);
  EXPECT_EQ(std::size(ui::dialogs::kFieldNumberFormats), 9u);
  EXPECT_EQ(ui::dialogs::field_names_in("Numbering"), (std::vector<std::string_view>{"PAGE", "SECTION", "SECTIONPAGES", "SEQ"}));
  EXPECT_EQ(ui::dialogs::field_names_in("(All)").size(), 18u);
  EXPECT_EQ(ui::dialogs::number_format_label("OrdText"), "First, Second, Third, …");
  // An unknown format falls back to the label for no format.
  EXPECT_EQ(ui::dialogs::number_format_label("bogus"), "(none)");
  EXPECT_EQ(ui::dialogs::field_kind("date"), ui::dialogs::FieldKind::Other) << "names compare exactly";
}

// Opening the form gathers its lists from the session, so bookmarks and recipients are set up
// first.
TEST(FieldDialog, OpensOnDateWithTheDocumentsBookmarksAndRecipients) {
  ui::App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
  ASSERT_TRUE(app.run_command("document.setText", Json{{"text", "Hello world"}}).has_value());
  ASSERT_TRUE(app.session.execute("insert.bookmark", Json{{"name", "Zed"}}).has_value());
  // Added after Zed on purpose: the expected order Alpha, Zed shows sorting, not order of
  // insertion.
  ASSERT_TRUE(app.session.execute("insert.bookmark", Json{{"name", "Alpha"}}).has_value());
  ASSERT_TRUE(app.session.execute("mailings.recipients", Json{{"csv", "Name,City\nAda,Paris\n"}}).has_value());
  const ui::FieldForm form = ui::dialogs::field_form(app);
  EXPECT_EQ(form.name, "DATE");
  EXPECT_EQ(form.code, R"(DATE \@ "M/d/yyyy" \* MERGEFORMAT)");
  EXPECT_EQ(form.bookmarks, (std::vector<std::string>{"Alpha", "Zed"}));
  // The CSV header row in column order. Unlike the bookmarks it is not sorted, or City would come
  // first.
  EXPECT_EQ(form.merge_fields, (std::vector<std::string>{"Name", "City"}));
  ASSERT_TRUE(app.session.execute("insert.field", *form.insert_params()).has_value());
}

}  // namespace
