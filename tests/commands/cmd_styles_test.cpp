// The style commands and listings through the session: applying paragraph styles and the
// shortcuts, creating, modifying, updating and deleting styles (linked twins, built-in and
// table styles), visibility, gallery and pane, "styles.list" and "styles.manage".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "doc/table.h"
#include "commands/format/para.h"
#include "commands/table/table_style.h"
#include "para_cmd_util.h"
#include "program_services.h"

namespace {

using namespace para_test;

// The id doubles as the name, so lookups by either find the style. All else but the kind stays at
// the struct's defaults, so a test that needs a base, a link, a priority or a gallery flag sets it
// on the copy it gets back.
doc::Style custom(std::string id, doc::StyleKind kind = doc::StyleKind::Paragraph) {
  doc::Style s;
  s.id = id;
  s.name = id;
  s.kind = kind;
  return s;
}

// "ab" in 14 pt Courier red, "cd" bold, a mark in 20 pt.
Session formatted() {
  doc::CharProps run;
  run.font = "Courier";
  run.fontCs = "Courier";
  run.size = 14;
  run.sizeCs = 14;
  run.color = doc::TextColor::of(doc::Rgb{255, 0, 0});
  run.bold = true;
  Session s = session_of({"abcd", "second"});
  doc::Paragraph& p = para_mut(s, 0);
  // A single run of length 4 spans all of "abcd", so font, size, colour and bold hold for each of
  // its letters. A run's length has to match the text it covers. The paragraph mark carries its
  // own size, apart from the runs, which lets tests check the two separately.
  p.runs = {doc::Run{4, run}};
  p.mark.size = 20;
  // List 3 at level 1, a nonzero list, so that tests can tell styles that take a paragraph out of
  // its list from those that leave it there.
  p.props.numbering = doc::NumRef{3, 1};
  p.props.spaceAfter = 4;
  p.props.keepLines = true;
  return s;
}

TEST(ParaStyle, ResolvesNamesAndClearsDirectFontAtACaret) {
  Session s = formatted();
  // A bare caret in the middle of the run: the command still works on the whole paragraph, so the
  // font, size and colour go from all four letters and from the mark, not just around offset 2.
  s.selection = Selection::caret(at({0}, 2));
  // The style is given by its name in lower case, while the paragraph ends up with the id
  // "Heading1".
  run(s, "para.style", {{"style", "heading 1"}});
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_EQ(p->props.style, "Heading1");
  EXPECT_FALSE(p->props.numbering.has_value()) << "headings leave their lists";
  ASSERT_EQ(p->runs.size(), 1u);
  EXPECT_FALSE(p->runs[0].props.font || p->runs[0].props.fontCs || p->runs[0].props.size ||
               p->runs[0].props.sizeCs || p->runs[0].props.color);
  EXPECT_EQ(p->runs[0].props.bold, true) << "other direct formatting stays";
  EXPECT_FALSE(p->mark.size.has_value());

  // Across two paragraphs the direct character formatting stays; list 0 stays too.
  Session t = formatted();
  // Replaces list 3 from the helper with list 0, the reference that has to come through the change
  // of style untouched.
  para_mut(t, 0).props.numbering = doc::NumRef{0, 0};
  // Reaching into the second paragraph is what switches off the clearing seen above: size 14
  // survives here, while the same run lost it with a caret.
  select_blocks(t, 0, 1);
  run(t, "para.normal");
  EXPECT_EQ(props(t, 0).style, "Normal");
  EXPECT_EQ(props(t, 1).style, "Normal");
  EXPECT_EQ(props(t, 0).numbering, (doc::NumRef{0, 0}));
  EXPECT_EQ(t.doc.para_at(doc::StoryRef::body(), doc::Path{0})->runs[0].props.size, 14.0f);

  // Other styles keep list membership.
  Session u = formatted();
  run(u, "para.style", {{"style", "Quote"}});
  EXPECT_EQ(props(u, 0).numbering, (doc::NumRef{3, 1}));
}

TEST(ParaStyle, ShortcutsAndErrors) {
  const std::pair<const char*, const char*> shortcuts[] = {{"para.heading1", "Heading1"},
                                                           {"para.heading2", "Heading2"},
                                                           {"para.heading3", "Heading3"},
                                                           {"para.normal", "Normal"}};
  for (const auto& [id, style] : shortcuts) {
    // A fresh session for each shortcut, so a style left by one command can't make the check of
    // the next one pass.
    Session s = session_of({"a"});
    run(s, id);
    EXPECT_EQ(props(s, 0).style, style) << id;
  }
  Session s = session_of({"a"});
  // Set but empty: even pending formatting that changes nothing has to be gone after the command,
  // so the check is on the optional itself and not on its contents.
  s.caret_props = doc::CharProps{};
  run(s, "para.style", {{"style", "Title"}});
  EXPECT_FALSE(s.caret_props.has_value()) << "the pending caret formatting is dropped";
  EXPECT_EQ(error_of(s, "para.style"), "bad parameters: `style` (string) is required");
  EXPECT_EQ(error_of(s, "para.style", {{"style", "Nope Style"}}), "bad parameters: no style `Nope Style`");
}

// A document whose sheet holds only "Normal" (as many files do) gets the built-in style it
// asks for, with its ancestors, in the same undo step as the change of style.
TEST(ParaStyle, BuiltInStylesAreAddedWhenMissing) {
  // Cuts the sheet down by hand, outside any command, and then empties the undo stack. The
  // "edit.undo" that follows can therefore take back nothing but the command under test.
  const auto bare = [] {
    Session s = session_of({"a", "b"});
    std::erase_if(s.doc.styles.styles, [](const doc::Style& st) { return st.id != "Normal"; });
    s.history.undo_stack.clear();
    return s;
  };
  const doc::StyleSheet builtin = doc::StyleSheet::builtin();
  struct Case {
    const char* command;
    base::Json params;
    const char* id;
  };
  // The routes to a built-in style: shortcuts, names in mixed and lower case, names whose id drops
  // the space ("Heading 9" becomes "Heading9"), and "styles.apply".
  const Case cases[] = {{"para.heading1", base::Json::object(), "Heading1"},
                        {"para.heading3", base::Json::object(), "Heading3"},
                        {"para.style", {{"style", "Heading 9"}}, "Heading9"},
                        {"para.style", {{"style", "title"}}, "Title"},
                        {"para.style", {{"style", "Subtitle"}}, "Subtitle"},
                        {"para.style", {{"style", "List Paragraph"}}, "ListParagraph"},
                        {"para.style", {{"style", "Quote"}}, "Quote"},
                        {"styles.apply", {{"style", "Heading 2"}}, "Heading2"}};
  for (const Case& c : cases) {
    Session s = bare();
    run(s, c.command, c.params);
    EXPECT_EQ(props(s, 0).style, c.id) << c.command;
    ASSERT_NE(s.doc.styles.get(c.id), nullptr) << c.command;
    // Compares the whole definition with the built-in sheet, since a bare entry with the right id
    // would satisfy the check before it.
    EXPECT_EQ(*s.doc.styles.get(c.id), *builtin.get(c.id)) << c.command;
    // Two styles are "Normal" and the one asked for: a parent that is already in the sheet is not
    // added a second time.
    EXPECT_EQ(s.doc.styles.styles.size(), 2u) << c.command;
    run(s, "edit.undo");
    EXPECT_EQ(s.doc.styles.get(c.id), nullptr) << "one undo step takes both back: " << c.command;
    // The paragraph had no style at all before the command, so undo has to bring back the missing
    // value and not an explicit "Normal".
    EXPECT_EQ(props(s, 0).style, std::nullopt) << c.command;
  }
  // A missing parent comes along; a character style goes onto the runs.
  Session s = session_of({"one two"});
  // This sheet lacks even "Normal", so the command has to add the parent as well. The checks below
  // also fix the order, parent before child.
  s.doc.styles = doc::StyleSheet::empty();
  run(s, "para.style", {{"style", "Heading 1"}});
  ASSERT_EQ(s.doc.styles.styles.size(), 2u);
  EXPECT_EQ(s.doc.styles.styles[0].id, "Normal");
  EXPECT_EQ(s.doc.styles.styles[1].id, "Heading1");
  select_blocks(s, 0, 0);
  run(s, "format.charStyle", {{"style", "Strong"}});
  EXPECT_NE(s.doc.styles.get("Strong"), nullptr);
  // The document's own style of that name wins over the built-in one.
  Session own = bare();
  // Id and name differ on purpose: the shortcut has to find "Kop1" through its name "Heading 1". A
  // search by the id "Heading1" alone would miss it and add the built-in style beside it.
  doc::Style mine = custom("Kop1");
  mine.name = "Heading 1";
  own.doc.styles.set_style(mine);
  run(own, "para.heading1");
  EXPECT_EQ(props(own, 0).style, "Kop1");
  EXPECT_EQ(own.doc.styles.get("Heading1"), nullptr);
  // A name that is neither in the document nor built in still fails and adds nothing.
  Session none = bare();
  // "Heading 9" is built in, as a case above shows, and "Heading 10" is just past it. The sheet
  // size of 1 checks that the failed lookup left nothing half added.
  EXPECT_EQ(error_of(none, "para.style", {{"style", "Heading 10"}}), "bad parameters: no style `Heading 10`");
  EXPECT_EQ(none.doc.styles.styles.size(), 1u);
}

// The commands that give paragraphs, runs or tables a built-in style of their own choosing
// add its definition (with its parents) to a sheet that lacks it, in the same undo step, so
// that a saved file defines every style it names.
TEST(BuiltInStyles, CommandsDefineTheStylesTheyApply) {
  struct Case {
    const char* command;
    base::Json params;
    std::vector<const char*> ids;
  };
  // The ids are those that must be present after the command, parents included where the sheet
  // lacks them: a footnote needs its text style, its reference style and the character default
  // that the reference style builds on. A command may add more than its row names.
  const Case cases[] = {
      {"para.bullets", base::Json::object(), {"ListParagraph"}},
      {"para.numbering", base::Json::object(), {"ListParagraph"}},
      {"insert.table", {{"rows", 2}, {"cols", 2}}, {"TableGrid"}},
      {"references.footnote", base::Json::object(), {"FootnoteText", "FootnoteReference", "DefaultParagraphFont"}},
      {"references.endnote", base::Json::object(), {"EndnoteText", "EndnoteReference", "DefaultParagraphFont"}},
      {"references.caption", base::Json::object(), {"Caption"}},
      {"references.toc", base::Json::object(), {"TOCHeading", "Heading1"}},
      {"insert.link", {{"url", "https://example.com"}}, {"Hyperlink", "DefaultParagraphFont"}},
      {"insert.header", {{"text", "Head"}}, {"Header"}},
  };
  const doc::StyleSheet builtin = doc::StyleSheet::builtin();
  for (const Case& c : cases) {
    Session s = session_of({"a", "b"});
    std::erase_if(s.doc.styles.styles, [](const doc::Style& st) { return st.id != "Normal"; });
    s.history.undo_stack.clear();
    run(s, c.command, c.params);
    for (const char* id : c.ids) {
      ASSERT_NE(s.doc.styles.get(id), nullptr) << c.command << ": " << id;
      EXPECT_EQ(*s.doc.styles.get(id), *builtin.get(id)) << c.command << ": " << id;
    }
    run(s, "edit.undo");
    // Back to "Normal" alone. Counting the sheet also catches styles that the command added
    // without being listed in its case.
    EXPECT_EQ(s.doc.styles.styles.size(), 1u) << "one undo takes the command and its styles back: " << c.command;
  }
  // A style the sheet has already is left as it is.
  Session s = session_of({"a"});
  doc::Style own = *builtin.get("ListParagraph");
  // Makes the document's copy differ from the built-in one. Without this change the comparison
  // below would pass even if the command had overwritten the style.
  own.para.indentLeft = 10;
  s.doc.styles.set_style(own);
  run(s, "para.bullets");
  EXPECT_EQ(*s.doc.styles.get("ListParagraph"), own);
}

TEST(ParaStyle, CharacterStylesActLikeTheCharacterCommands) {
  Session s = session_of({"one two"});
  // In "one two" the second word covers offsets 4 to 7, so 5 is between "t" and "w". The style
  // goes onto that word's run, and offset 1 in "one" stays without it.
  s.selection = Selection::caret(at({0}, 5));  // inside "two": the whole word
  run(s, "para.style", {{"style", "Strong"}});
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_EQ(p->run_at(1).style, std::nullopt);
  EXPECT_EQ(p->run_at(5).style, "Strong");
  EXPECT_FALSE(p->props.style.has_value()) << "the paragraph keeps its style";

  // Offset 3 lies between "one" and the space. There is no word around the caret to restyle, so
  // the style waits in caret_props for text typed next and the document's runs stay as they are.
  s.selection = Selection::caret(at({0}, 3));  // at a word edge: the pending caret formatting
  run(s, "para.style", {{"style", "emphasis"}});
  ASSERT_TRUE(s.caret_props.has_value());
  EXPECT_EQ(s.caret_props->style, "Emphasis");
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->run_at(1).style, std::nullopt);
}

TEST(StylesApply, RunsParaStyleOrOpensThePane) {
  Session s = session_of({"a"});
  // Without a style the command is a request for the pane. It changes the view and not the
  // document, hence the empty undo stack.
  EXPECT_EQ(run(s, "styles.apply"), (Json{{"pane", true}}));
  EXPECT_TRUE(s.view.stylesPane);
  EXPECT_TRUE(s.history.undo_stack.empty());
  // A style that is given but unusable is an error and doesn't fall back to opening the pane. A
  // string of blanks counts as empty.
  EXPECT_EQ(error_of(s, "styles.apply", {{"style", "  "}}), "bad parameters: `style` must not be empty");
  EXPECT_EQ(error_of(s, "styles.apply", {{"style", 1}}), "bad parameters: `style` must be a string (name or id)");
  run(s, "styles.apply", {{"style", "Heading 2"}});
  EXPECT_EQ(props(s, 0).style, "Heading2");
  // Exactly one step: neither opening the pane nor the two refused calls left anything on the
  // stack.
  ASSERT_EQ(s.history.undo_stack.size(), 1u);
  EXPECT_EQ(s.history.undo_stack.back()->label, "Apply Style");

  // The pane is still open from the first "styles.apply", so this toggle closes it and the next
  // one opens it again.
  run(s, "styles.pane");
  EXPECT_FALSE(s.view.stylesPane);
  run(s, "styles.pane");
  EXPECT_TRUE(s.view.stylesPane);
}

TEST(StylesCreate, MakesAStyleFromTheCaretAndAppliesIt) {
  Session s = formatted();
  s.selection = Selection::caret(at({0}, 2));
  // Two lenient inputs at once: the blanks around the name are trimmed, and a base that doesn't
  // exist is no error but leaves the style based on "Normal".
  const Json reply = run(s, "styles.create", {{"name", "  My Style  "}, {"basedOn", "No such"}});
  // The command picks the id, so the test takes it from the reply and looks the style up with it
  // instead of assuming how it is formed from the name.
  const std::string id = reply["id"].get<std::string>();
  EXPECT_EQ(id, s.doc.styles.get(id)->id);
  const doc::Style& style = *s.doc.styles.get(id);
  EXPECT_EQ(style.name, "My Style");
  EXPECT_EQ(style.basedOn, "Normal");
  EXPECT_EQ(style.next, id);
  EXPECT_EQ(style.priority, 50u);
  EXPECT_TRUE(style.quick);
  EXPECT_FALSE(style.builtin);
  EXPECT_EQ(style.para.spaceAfter, 4.0f);
  // The source paragraph is in list 3, but list membership is not copied into the style, unlike
  // its spacing.
  EXPECT_FALSE(style.para.numbering.has_value());
  EXPECT_EQ(style.chr.font, "Courier");
  EXPECT_EQ(style.chr.bold, true);
  EXPECT_EQ(props(s, 0).style, id);

  Session t = formatted();
  // With fromSelection off, nothing of the Courier text at the caret reaches the style. The base
  // is given by name and stored as the id "Heading1".
  const Json plain = run(t, "styles.create", {{"name", "Plain"}, {"fromSelection", false}, {"basedOn", "heading 1"}});
  const doc::Style& p = *t.doc.styles.get(plain["id"].get<std::string>());
  EXPECT_TRUE(p.para.style == std::nullopt && !p.para.spaceAfter && p.chr.is_default());
  EXPECT_EQ(p.basedOn, "Heading1");

  // Names clash without regard to case and after trimming: " heading 1 " collides with the
  // built-in heading, and the message quotes it trimmed but in the case it was typed. A name of
  // blanks gets a different message from a missing one.
  const std::pair<Json, std::string> errors[] = {
      {{{"name", "NORMAL"}}, "a style named `NORMAL` already exists"},
      {{{"name", " heading 1 "}}, "a style named `heading 1` already exists"},
      {{{"name", "   "}}, "bad parameters: name is empty"},
      {Json::object(), "bad parameters: `name` (string) is required"},
  };
  for (const auto& [params, want] : errors) EXPECT_EQ(error_of(t, "styles.create", params), want);
}

TEST(StylesModify, OverlaysRecordsAndRenames) {
  Session s = session_of({"a"});
  s.doc.styles.set_style(custom("Mine"));
  // Finds "Mine" by a lower-case name. "Ghost" names no style in the sheet and is recorded all the
  // same, while a blank new name is ignored and the old one stays.
  run(s, "styles.modify", {{"style", "mine"}, {"chr", {{"bold", true}}}, {"para", {{"spaceAfter", 6}}},
                           {"next", "Ghost"}, {"name", "  "}});
  const doc::Style& m = *s.doc.styles.get("Mine");
  EXPECT_EQ(m.chr.bold, true);
  EXPECT_EQ(m.para.spaceAfter, 6.0f);
  EXPECT_EQ(m.next, "Ghost");
  EXPECT_EQ(m.name, "Mine");
  EXPECT_TRUE(s.dirty);
  // The second patch mentions italic alone, and bold from the first one has to survive: a patch is
  // laid over the record and doesn't replace it. A name that isn't blank is stored with its outer
  // spaces, where "styles.create" trims them.
  run(s, "styles.modify", {{"style", "Mine"}, {"chr", {{"italic", true}}}, {"name", " New "}});
  // Looked up again instead of read through m, which refers to the entry as it was found before
  // this second command.
  EXPECT_EQ(s.doc.styles.get("Mine")->chr.bold, true);
  EXPECT_EQ(s.doc.styles.get("Mine")->name, " New ");
  EXPECT_TRUE(error_of(s, "styles.modify", {{"style", "Mine"}, {"para", 3}}).starts_with("bad parameters: invalid type"));
}

TEST(StylesUpdateToMatch, MovesDirectFormattingIntoTheStyle) {
  Session s = formatted();
  // Set directly on the paragraph, because applying the style by command at a caret would clear
  // the direct font, size and colour that this test needs to see moved.
  para_mut(s, 0).props.style = "Quote";
  s.selection = Selection::caret(at({0}, 1));
  // With no parameter the target is the paragraph's own style, here "Quote".
  run(s, "styles.updateToMatch");
  const doc::Style& quote = *s.doc.styles.get("Quote");
  EXPECT_EQ(quote.chr.font, "Courier");
  EXPECT_EQ(quote.para.keepLines, true);
  EXPECT_EQ(quote.para.align, doc::Align::Center) << "what the paragraph does not set stays";
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_TRUE(p->runs[0].props.is_default());
  EXPECT_EQ(p->props.style, "Quote");
  // List membership and the mark's size stay on the paragraph. The run's formatting and the
  // spacing are cleared from it, as the style now supplies them.
  EXPECT_EQ(p->props.numbering, (doc::NumRef{3, 1}));
  EXPECT_FALSE(p->props.spaceAfter.has_value());
  EXPECT_EQ(p->mark.size, 20.0f);

  Session t = formatted();
  // A named target need not be the style of the paragraph: the paragraph has none here, and
  // "Title" still takes over its font.
  run(t, "styles.updateToMatch", {{"style", "Title"}});
  EXPECT_EQ(t.doc.styles.get("Title")->chr.font, "Courier");
  EXPECT_EQ(error_of(t, "styles.updateToMatch", {{"style", "zz"}}), "bad parameters: no style `zz`");
}

TEST(StylesDelete, RemovesLinkedTwinsAndRestylesTheirParagraphs) {
  Session s = session_of({"a", "b"});
  doc::Style para_half = custom("Fancy");
  para_half.basedOn = "Heading1";
  // The halves name each other. Deleting "fancy" alone therefore has to remove both, and text
  // using either half must let go of it.
  para_half.linked = "FancyChar";
  doc::Style char_half = custom("FancyChar", doc::StyleKind::Character);
  char_half.linked = "Fancy";
  char_half.basedOn = "Heading1";  // another kind: its runs lose the reference
  s.doc.styles.set_style(para_half);
  s.doc.styles.set_style(char_half);
  para_mut(s, 0).props.style = "Fancy";
  para_mut(s, 1).runs[0].props.style = "FancyChar";
  const Json reply = run(s, "styles.delete", {{"style", "fancy"}});
  // Two restyled: the paragraph that used "Fancy", which falls back to its base "Heading1", and
  // the run that used "FancyChar", which can't take a paragraph style and is left without one.
  EXPECT_EQ(reply, (Json{{"deleted", {"Fancy", "FancyChar"}}, {"restyled", 2u}}));
  EXPECT_EQ(s.doc.styles.get("Fancy"), nullptr);
  EXPECT_EQ(s.doc.styles.get("FancyChar"), nullptr);
  EXPECT_EQ(props(s, 0).style, "Heading1");
  EXPECT_FALSE(s.doc.para_at(doc::StoryRef::body(), doc::Path{1})->runs[0].props.style.has_value());

  EXPECT_EQ(error_of(s, "styles.delete", {{"style", "Heading 1"}}),
            "`Heading1` is a built-in style and can't be deleted");
  EXPECT_EQ(error_of(s, "styles.delete", {{"style", "Strong"}}), "`Strong` is a built-in style and can't be deleted");
  EXPECT_EQ(error_of(s, "styles.delete", {{"style", "Nope"}}), "bad parameters: no style `Nope`");
}

TEST(StylesDelete, TableStylesRebaseAndRestyleTheirTables) {
  doc::Document d = doc_of({"a"});
  doc::Style c = custom("Blue", doc::StyleKind::Table);
  c.name = "Blue Grid";
  c.basedOn = "TableGrid";
  // Bold and the header fill are set on "Blue" alone. After the deletion they can appear in
  // "Darker" only if the command copied them there.
  c.chr.bold = true;
  doc::TableStyleParts parts;
  parts.headerFill = doc::Rgb{1, 2, 3};
  c.table = parts;
  doc::Style derived = custom("Darker", doc::StyleKind::Table);
  derived.basedOn = "Blue";
  derived.chr.italic = true;
  d.styles.set_style(c);
  d.styles.set_style(derived);
  auto table_with = [](std::optional<std::string> style) {
    doc::Table t = doc::Table::create(1, 1, 100);
    t.props.style = std::move(style);
    return t;
  };
  doc::Table outer = table_with(std::nullopt);
  // Puts a "Blue" table inside a cell of a table that has no style, to check that the search for
  // users goes into cells. The empty paragraph after it closes the cell.
  outer.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(table_with("Blue")), doc::share_block(para(""))};
  // Body blocks end up as 0 "a", 1 a "Blue" table, 2 the outer table, 3 another "Blue" table and 4
  // "end". The paths below rely on this order.
  d.body.push_back(doc::share_block(table_with("Blue")));
  d.body.push_back(doc::share_block(outer));
  d.body.push_back(doc::share_block(table_with("Blue")));
  d.body.push_back(doc::share_block(para("end")));
  Session s(std::move(d), program_services());

  const Json reply = run(s, "styles.delete", {{"style", "blue grid"}});
  // Three tables: blocks 1 and 3 and the nested one. The outer table never used the style, so it
  // isn't counted and gains none.
  EXPECT_EQ(reply, (Json{{"deleted", {"Blue"}}, {"rebased", {"Darker"}}, {"tables", 3u}, {"restyled", 3u}}));
  EXPECT_EQ(s.doc.table_at(doc::StoryRef::body(), doc::Path{1})->props.style, "TableGrid");
  // The path reads block 2, row 0, cell 0, block 0: the table inside the outer one.
  EXPECT_EQ(s.doc.table_at(doc::StoryRef::body(), doc::Path{2, 0, 0, 0})->props.style, "TableGrid");
  EXPECT_FALSE(s.doc.table_at(doc::StoryRef::body(), doc::Path{2})->props.style.has_value());
  const doc::Style& d2 = *s.doc.styles.get("Darker");
  EXPECT_EQ(d2.basedOn, "TableGrid");
  // "Darker" now builds on "TableGrid", so what it used to inherit from "Blue" is written into it:
  // bold and the header fill join its own italic, and its tables keep their look.
  EXPECT_EQ(d2.chr.bold, true);
  EXPECT_EQ(d2.chr.italic, true);
  ASSERT_TRUE(d2.table.has_value());
  EXPECT_EQ(d2.table->headerFill, (doc::Rgb{1, 2, 3}));

  EXPECT_EQ(error_of(s, "styles.delete", {{"style", "TableGrid"}}),
            "`Table Grid` is a built-in table style and can't be deleted");
  // Called directly to reach the check of the style's kind. Through "styles.delete" a built-in
  // paragraph style is refused for being built in, as "Heading 1" shows in the test before.
  const engine::session::Reply not_table = commands::table_style::delete_style(s, "Normal");
  ASSERT_FALSE(not_table);
  EXPECT_EQ(not_table.error().fmt(), "bad parameters: `Normal` isn't a table style");
}

TEST(StylesDelete, WithoutTableGridTheTablesLoseTheStyle) {
  doc::Document d = doc_of({"a"});
  // "Solo" has no base either, so with "TableGrid" gone there is nothing to fall back on and the
  // table's style has to be cleared, not left pointing at a deleted id.
  std::erase_if(d.styles.styles, [](const doc::Style& st) { return st.id == "TableGrid"; });
  d.styles.set_style(custom("Solo", doc::StyleKind::Table));
  doc::Table t = doc::Table::create(1, 1, 100);
  t.props.style = "Solo";
  d.body.insert(d.body.begin(), doc::share_block(std::move(t)));
  Session s(std::move(d), program_services());
  run(s, "styles.delete", {{"style", "Solo"}});
  EXPECT_FALSE(s.doc.table_at(doc::StoryRef::body(), doc::Path{0})->props.style.has_value());
}

TEST(StylesVisibility, GalleryAndHiddenFlags) {
  Session s = session_of({"a"});
  s.doc.styles.set_style(custom("X"));
  EXPECT_EQ(error_of(s, "styles.setVisibility", {{"style", "X"}}), "bad parameters: give `gallery` and/or `hidden`");
  // A value that isn't a boolean counts as not given, so this call gets the same message as one
  // with neither flag.
  EXPECT_EQ(error_of(s, "styles.setVisibility", {{"style", "X"}, {"hidden", "yes"}}),
            "bad parameters: give `gallery` and/or `hidden`");
  // The flags exclude each other. When both are asked for, the gallery wins and hidden stays
  // false; hiding the style afterwards takes it out of the gallery again.
  EXPECT_EQ(run(s, "styles.setVisibility", {{"style", "X"}, {"gallery", true}, {"hidden", true}}),
            (Json{{"style", "X"}, {"inGallery", true}, {"hidden", false}}));
  EXPECT_EQ(run(s, "styles.setVisibility", {{"style", "X"}, {"hidden", true}}),
            (Json{{"style", "X"}, {"inGallery", false}, {"hidden", true}}));
  // A table style doesn't enter the gallery: the call succeeds, and the reply reports that the
  // flag had no effect.
  EXPECT_EQ(run(s, "styles.setVisibility", {{"style", "Table Grid"}, {"gallery", true}})["inGallery"], false);

  run(s, "styles.addToGallery", {{"style", "X"}, {"value", false}});
  EXPECT_FALSE(s.doc.styles.get("X")->quick);
  run(s, "styles.addToGallery", {{"style", "X"}});
  EXPECT_TRUE(s.doc.styles.get("X")->quick);
  EXPECT_EQ(error_of(s, "styles.addToGallery"), "bad parameters: `style` (string) is required");
}

// ---- Listings ----

TEST(StyleListings, ListShowsEveryStyleWithItsRawBase) {
  Session s = session_of({"a"});
  doc::Style orphan = custom("Orphan");
  // The base names no style in the sheet. The listing passes the stored id on as it is, neither
  // dropping it nor failing.
  orphan.basedOn = "Gone";
  s.doc.styles.set_style(orphan);
  const Json list = run(s, "styles.list");
  ASSERT_EQ(list.size(), s.doc.styles.styles.size());
  EXPECT_EQ(list[0], (Json{{"id", "Normal"}, {"name", "Normal"}, {"kind", "paragraph"}, {"quick", true}, {"basedOn", nullptr}}));
  EXPECT_EQ(list.back()["basedOn"], "Gone");
  // This listing is plain data. "styles.manage" in contrast also asks the interface to open a
  // dialog.
  EXPECT_TRUE(s.ui_requests.empty());
}

// A sheet of only these styles.
Session with_styles(std::vector<doc::Style> styles) {
  Session s = session_of({"a"});
  // Replaces the whole built-in sheet, "Normal" included, so the expected listings below can be
  // exact.
  s.doc.styles.styles = std::move(styles);
  return s;
}

std::vector<std::string> ids_of(const Json& entries) {
  std::vector<std::string> out;
  for (const Json& e : entries) out.push_back(e["id"].get<std::string>());
  return out;
}

TEST(StyleListings, ManageOrdersByPriorityAndLowerCasedName) {
  auto named = [](std::string id, std::string name, std::optional<std::uint32_t> priority) {
    doc::Style st = custom(std::move(id));
    st.name = std::move(name);
    st.priority = priority;
    return st;
  };
  Session s = with_styles({named("a", "Item 2", 5), named("b", "Item 10", 5), named("c", "zeta", std::nullopt),
                           named("d", "Alpha", 98), named("e", "ITEM 2", 5), named("f", "beta", 100),
                           custom("n", doc::StyleKind::Numbering)});
  // Priority comes first, then the lower-cased name as plain text: "item 10" sorts before "item 2"
  // because "1" precedes "2". "Item 2" and "ITEM 2" tie and appear in sheet order. The style
  // without a priority lands after 98 and before 100, and the numbering style is left out.
  EXPECT_EQ(ids_of(run(s, "styles.manage")), (std::vector<std::string>{"b", "a", "e", "d", "c", "f"}));
  EXPECT_EQ(ids_of(run(s, "styles.manage", {{"sort", "alphabetical"}})),
            (std::vector<std::string>{"d", "f", "b", "a", "e", "c"}));
  // A sort that isn't a string is ignored and gives the default order, while an unknown string is
  // refused, and the match is case-sensitive.
  EXPECT_EQ(ids_of(run(s, "styles.manage", {{"sort", 5}})), ids_of(run(s, "styles.manage")));
  EXPECT_EQ(error_of(s, "styles.manage", {{"sort", "Alphabetical"}}),
            "bad parameters: unknown sort `Alphabetical` (recommended|alphabetical)");
  // Line up the calls that succeed: the default order, the alphabetical one, and the two on either
  // side of the comparison with sort 5.
  EXPECT_EQ(s.ui_requests.size(), 4u) << "one request per listing, none for the error";
  EXPECT_EQ(s.ui_requests.back(), (Json{{"open", "manageStyles"}}));
}

TEST(StyleListings, ManageEntriesDescribeTypesBasesAndFormats) {
  doc::Style linked_para = custom("P");
  linked_para.name = "Para";
  linked_para.linked = "C";
  linked_para.priority = 1;
  linked_para.quick = true;
  linked_para.chr.size = 11;
  linked_para.chr.color = doc::TextColor::of(doc::Rgb{0x0F, 0x47, 0x61});
  // Set to false, not left unset. The entry has to show "bold": false, since a style can use it to
  // switch off what its base turns on.
  linked_para.chr.bold = false;
  linked_para.para.align = doc::Align::Center;
  linked_para.para.lineSpacing = doc::LineSpacing::multiple(1.5f);
  doc::Style linked_char = custom("C", doc::StyleKind::Character);
  linked_char.linked = "P";
  doc::Style dangling = custom("D");
  // The twin doesn't exist, yet the entry is still typed "linked". "E" below is the counterpart:
  // its link leads to an existing paragraph style, which makes it a plain "paragraph".
  dangling.linked = "Missing";
  dangling.basedOn = "P";
  dangling.priority = 2;
  dangling.hidden = true;
  // Hidden and in the gallery at once, a state "styles.setVisibility" doesn't produce. The listing
  // lets hidden win and reports inGallery as false.
  dangling.quick = true;
  // An automatic colour has no RRGGBB value and exact spacing is no multiple of a line, so neither
  // appears and the entry's format is an empty object.
  dangling.chr.color = doc::TextColor::automatic();
  dangling.para.lineSpacing = doc::LineSpacing::exactly(12);
  doc::Style to_para = custom("E");
  to_para.linked = "D";
  to_para.priority = 3;
  // Nothing marks this style as built in, and its id is in lower case. The listing recognises it
  // all the same, and as a table style it stays out of the gallery in spite of its quick flag.
  doc::Style grid = custom("tablegrid", doc::StyleKind::Table);
  grid.priority = 4;
  grid.quick = true;
  Session s = with_styles({linked_para, linked_char, dangling, to_para, grid});

  const Json entries = run(s, "styles.manage");
  // "C" is missing because the entry of "P" stands for the pair. The rest follow their priorities
  // 1 to 4.
  ASSERT_EQ(ids_of(entries), (std::vector<std::string>{"P", "D", "E", "tablegrid"}));
  EXPECT_EQ(entries[0], (Json{{"id", "P"}, {"name", "Para"}, {"type", "linked"}, {"builtIn", false},
                              {"inGallery", true}, {"hidden", false}, {"basedOn", nullptr}, {"priority", 1u},
                              {"format", {{"size", 11}, {"color", "0F4761"}, {"bold", false}, {"align", "center"},
                                          {"lineSpacing", 1.5}}}}));
  EXPECT_EQ(entries[1]["type"], "linked");
  // The base is shown by its name "Para", where "styles.list" gives the stored id.
  EXPECT_EQ(entries[1]["basedOn"], "Para");
  EXPECT_EQ(entries[1]["inGallery"], false);
  EXPECT_EQ(entries[1]["hidden"], true);
  EXPECT_EQ(entries[1]["format"], Json::object());
  EXPECT_EQ(entries[2]["type"], "paragraph");
  EXPECT_EQ(entries[3]["type"], "table");
  EXPECT_EQ(entries[3]["builtIn"], true);
  EXPECT_EQ(entries[3]["inGallery"], false);
  EXPECT_EQ(run(s, "styles.list").size(), 5u) << "both halves of the pair are listed there";
}

}  // namespace
