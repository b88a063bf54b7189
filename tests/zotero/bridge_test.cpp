// Zotero's integration calls against a session: the call table, the argument readers, the
// activation, the bibliography style, and citation fields in the text and the notes.
#include <gtest/gtest.h>

#include "bridge_test_util.h"

namespace {

using zotero_test::body_at;
using zotero_test::Bridge;
using zotero_test::doc_of;
using zotero_test::Selection;

// UTF-8 bytes of U+FFFC, which stands in a paragraph's text for an inline object. Offsets here
// count bytes, so each object pushes what follows by 3: a field whose start mark is at 6 has its
// result at 9.
constexpr std::string_view kPlaceholder = "\xEF\xBF\xBC";

// Dereferences the parse result unchecked, so json must be a well-formed call. The reader tests
// below build such calls around the one argument they vary.
zotero::ZoteroCall call_with(std::string_view json) { return *zotero::client::read_reply(json); }

// Each case gets its own bridge, so activation counts and field ids start afresh. Failures are
// checked by their full text, since the reply is what the caller receives in place of a value.
TEST(ZoteroCalls, RepliesOfAFreshState) {
  struct Case {
    std::vector<std::string> calls;  // the last one's reply is checked
    std::string reply;
  };
  // An activation replies with two numbers. The first is the requested one held to 1..3 (7 gives
  // 3, 0 gives 1), with 3 when it is absent or a string; the second rises with each activation.
  // Method names are case-sensitive. Id errors differ by cause: "x" is not a number, -1 is a bad
  // id, and 99 is a usable id that no field has. In id lists, strings count too: " 9 " is trimmed
  // to 9, while "7x" is refused whole.
  const Case cases[] = {
      {{R"(["Application_getActiveDocument",[3]])"}, "[3,1]"},
      {{R"(["Application_getActiveDocument",[3]])", R"(["Application_getActiveDocument",[3]])"}, "[3,2]"},
      {{R"(["Application_getActiveDocument",[7]])"}, "[3,1]"},
      {{R"(["Application_getActiveDocument",[0]])"}, "[1,1]"},
      {{R"(["Application_getActiveDocument",[]])"}, "[3,1]"},
      {{R"(["Application_getActiveDocument",["2"]])"}, "[3,1]"},
      {{R"(["Application_getActiveDocument",[18446744073709551615]])"}, "[3,1]"},
      {{R"(["Nope",[1]])"}, "ERR:Scrivano doesn't support Nope"},
      {{R"(["document_complete",[1]])"}, "ERR:Scrivano doesn't support document_complete"},
      {{R"(["Document_exportDocument",[1]])"},
       "ERR:Scrivano doesn't support Zotero's document transfer; the citations are already stored the way Word "
       "keeps them"},
      {{R"(["Field_setText",[1,-1,"x",false]])"}, "ERR:Field_setText: bad field id"},
      {{R"(["Field_setText",[1,1]])"}, "ERR:Field_setText: missing argument 3"},
      {{R"(["Field_getText",[1,99]])"}, "ERR:no field with id 99"},
      {{R"(["Field_delete",[1,"x"]])"}, "ERR:Field_delete: argument 2 is not a number"},
      {{R"(["Document_convert",[1,"x"]])"}, "ERR:field ids must be an array"},
      {{R"(["Document_convert",[1]])"}, "ERR:Document_convert: missing argument 2"},
      {{R"(["Document_convert",[1,[-1]]])"}, "ERR:bad field id"},
      {{R"(["Document_convert",[1,["7x"]]])"}, "ERR:bad field id"},
      {{R"(["Document_convert",[1,[" 9 "]]])"}, "ERR:no field with id 9"},
      {{R"(["Document_convertPlaceholdersToFields",[1,{}]])"}, "ERR:placeholder ids must be an array"},
      {{R"(["Document_convertPlaceholdersToFields",[1,["k"]]])"}, "ERR:placeholder k was not found"},
      {{R"(["Document_displayAlert",[1,"Replace?",0,3]])"}, "2"},
      {{R"(["Document_displayAlert",[1,"Note",0,1]])"}, "1"},
      {{R"(["Document_displayAlert",[1]])"}, "ERR:Document_displayAlert: missing argument 2"},
      {{R"(["Document_canInsertField",[1]])"}, "true"},
      {{R"(["Document_getFields",[1]])"}, "[[],[],[],[]]"},
      {{R"(["Document_cursorInField",[1]])"}, "null"},
      {{R"(["Document_getDocumentData",[1]])"}, R"("")"},
      {{R"(["Document_setBibliographyStyle",[1,0,0,"a",0]])"},
       "ERR:Document_setBibliographyStyle: argument 4 is not a number"},
  };
  for (const Case& c : cases) {
    Bridge b(doc_of({"text"}));
    std::string reply;
    // Goes through call() and not ok(), because many cases expect an ERR reply. Earlier calls just
    // set up state, and their replies are overwritten.
    for (const std::string& json : c.calls) reply = b.call(json);
    EXPECT_EQ(reply, c.reply) << c.calls.back();
  }
}

// Argument positions count from 1 and include the leading document id, so position 2 in
// ["M",[0,x]] is x. int_arg and string_arg are told the position, while bool_arg reads the fourth
// argument.
TEST(ZoteroCalls, ArgumentReaders) {
  using zotero::bridge::bool_arg;
  using zotero::bridge::int_arg;
  using zotero::bridge::string_arg;
  struct IntCase {
    std::string arg;
    std::optional<std::int64_t> value;
  };
  // Fractions are cut toward zero (2.9 gives 2, -2.9 gives -2), and large values are held to plus
  // or minus 10^12 instead of overflowing. Strings are trimmed and may carry a sign, but must then
  // be whole integers: "+7" reads as 7, "7.5" is an error although the bare number 2.9 is not.
  for (const IntCase& c : {IntCase{"true", 1}, IntCase{"false", 0}, IntCase{"-4", -4}, IntCase{"2.9", 2},
                           IntCase{"-2.9", -2}, IntCase{"1e20", 1000000000000}, IntCase{"-1e20", -1000000000000},
                           IntCase{"18446744073709551615", 1000000000000}, IntCase{R"(" -15 ")", -15},
                           IntCase{R"("+7")", 7}, IntCase{R"("7.5")", std::nullopt}, IntCase{"null", std::nullopt},
                           IntCase{"[1]", std::nullopt}, IntCase{"{}", std::nullopt}}) {
    const auto v = int_arg(call_with(R"(["M",[0,)" + c.arg + "]]"), 2);
    if (c.value) {
      ASSERT_TRUE(v) << c.arg;
      EXPECT_EQ(*v, *c.value) << c.arg;
    } else {
      ASSERT_FALSE(v) << c.arg;
      EXPECT_EQ(v.error().text, "M: argument 2 is not a number");
    }
  }
  // An absent argument has its own message, so a short call can be told apart from one with a
  // value of the wrong type.
  EXPECT_EQ(int_arg(call_with(R"(["M",[0]])"), 2).error().text, "M: missing argument 2");

  struct BoolCase {
    std::string arg;
    bool value;
  };
  // A number is true when it isn't zero, and 0.5 shows that it isn't cut to an integer first. Of
  // the strings, "1" and "true" count as true, and the match is case-sensitive. Null and arrays
  // read as false without an error, unlike in int_arg.
  for (const BoolCase& c : {BoolCase{"true", true}, BoolCase{"0", false}, BoolCase{"-3", true}, BoolCase{"0.5", true},
                            BoolCase{R"("1")", true}, BoolCase{R"("true")", true}, BoolCase{R"("TRUE")", false},
                            BoolCase{"null", false}, BoolCase{"[1]", false}}) {
    const auto v = bool_arg(call_with(R"(["M",[0,0,0,)" + c.arg + "]]"));
    ASSERT_TRUE(v) << c.arg;
    EXPECT_EQ(*v, c.value) << c.arg;
  }
  EXPECT_EQ(bool_arg(call_with(R"(["M",[0,0,0]])")).error().text, "M: missing argument 4");

  // string_arg takes values that aren't strings as well: null becomes empty text, and an object
  // becomes compact JSON with its keys sorted, so "b" before "a" comes back as "a" before "b".
  EXPECT_EQ(*string_arg(call_with(R"(["M",[0,null]])"), 2), "");
  EXPECT_EQ(*string_arg(call_with(R"(["M",[0,{"b":1,"a":[2]}]])"), 2), R"({"a":[2],"b":1})");
  EXPECT_EQ(*string_arg(call_with(R"(["M",[0,"t"]])"), 2), "t");
}

// The arguments after the document id are first-line indent, left indent, line spacing, space
// after and an optional tab list. Lengths are divided by 20 to give points, and line spacing is
// divided by 240 to give a factor.
TEST(ZoteroCalls, BibliographyStyle) {
  struct Case {
    std::string args;
    float first, left, after, factor;
    std::vector<float> tabs;
  };
  // Worked values: -360 / 20 = -18 for the first line. Line spacing 2400 / 240 = 10 is held to 5,
  // 60 / 240 = 0.25 is raised to 0.5, and zero or a negative value gives 1. A negative space after
  // becomes 0, and indents stop at 1584 either way. A tab of 720 lands at 36; bad entries in the
  // list don't make the call fail.
  const Case cases[] = {
      {"-360,360,240,0", -18, 18, 0, 1.0f, {}},
      {"0,0,2400,-100", 0, 0, 0, 5.0f, {}},
      {"0,0,60,200", 0, 0, 10, 0.5f, {}},
      {"0,0,-240,0", 0, 0, 0, 1.0f, {}},
      {"99999,-99999,0,0,[720,\"x\",-5,1.5]", 1584, -1584, 0, 1.0f, {36, 0}},
  };
  for (const Case& c : cases) {
    Bridge b(doc_of({"text"}));
    b.ok(R"(["Application_getActiveDocument",[3]])");
    b.ok(R"(["Document_setBibliographyStyle",[1,)" + c.args + "]]");
    const doc::Style* style = b.session.doc.styles.get("Bibliography");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->name, "Bibliography");
    EXPECT_EQ(style->basedOn, "Normal");
    EXPECT_EQ(style->para.indentFirst, c.first) << c.args;
    EXPECT_EQ(style->para.indentLeft, c.left) << c.args;
    EXPECT_EQ(style->para.spaceBefore, 0.0f);
    EXPECT_EQ(style->para.spaceAfter, c.after) << c.args;
    EXPECT_EQ(style->para.lineSpacing, doc::LineSpacing::multiple(c.factor)) << c.args;
    std::vector<float> tabs;
    // A style without tabs reads as an empty list here, so it compares equal to a case that lists
    // none.
    for (const doc::TabStop& t : style->para.tabs.value_or(std::vector<doc::TabStop>{})) tabs.push_back(t.pos);
    EXPECT_EQ(tabs, c.tabs) << c.args;
    // The step is in the history as soon as the change is made; no Document_complete was sent.
    EXPECT_EQ(b.zotero_steps(), 1u);
  }
}

// Writing back the same data must not give the user an undo step that changes nothing.
TEST(ZoteroCalls, DocumentDataRoundTripRecordsNoStepWhenUnchanged) {
  Bridge b(doc_of({"text"}));
  b.ok(R"(["Application_getActiveDocument",[3]])");
  b.ok(R"(["Document_setDocumentData",[1,"<data fieldType=\"x\"/>"]])");
  EXPECT_EQ(b.zotero_steps(), 1u);
  // A new activation is needed for the last check to mean anything: changes within one activation
  // share a step, so a needless write in the first one would not raise the count.
  b.ok(R"(["Application_getActiveDocument",[3]])");
  const std::string data = b.ok(R"(["Document_getDocumentData",[1]])");
  // The reply is already a quoted and escaped JSON string, so it is spliced in as it stands.
  b.ok(R"(["Document_setDocumentData",[1,)" + data + "]]");
  EXPECT_EQ(b.zotero_steps(), 1u);
}

// Follows one citation through its life: insert at the caret, set code and text, complete, inspect
// the stored paragraph, then undo.
TEST(ZoteroFieldsInText, InsertSetTextAndComplete) {
  Bridge b(doc_of({"Before after"}));
  b.session.selection = Selection::caret(body_at({0}, 6));
  b.ok(R"(["Application_getActiveDocument",[3]])");
  EXPECT_EQ(b.ok(R"(["Document_insertField",[1,"Field",0]])"), R"([1,"",0])");
  EXPECT_EQ(b.ok(R"(["Field_getText",[1,1]])"), R"("{Citation}")");
  // The code is trimmed before it is stored, and the document keeps it behind the prefix "ADDIN
  // ZOTERO_". The calls hand it back without the prefix, as the next list and the check of instr
  // show.
  b.ok(R"(["Field_setCode",[1,1," ITEM CSL_CITATION {} "]])");
  // With true as the last argument the text is read as markup, so the tags become character
  // properties and Field_getText returns plain text.
  b.ok(R"(["Field_setText",[1,1,"<i>Smith</i>, 2020",true]])");
  EXPECT_EQ(b.ok(R"(["Field_getText",[1,1]])"), R"("Smith, 2020")");
  EXPECT_EQ(b.ok(R"(["Document_getFields",[1]])"), R"([[1],["ITEM CSL_CITATION {}"],[0],[-1]])");
  // Moves the caret away first, so that finding it behind the field afterwards proves that
  // Document_complete put it there.
  b.session.selection = Selection::caret(body_at({0}, 0));
  b.ok(R"(["Document_complete",[1]])");
  const auto fields = b.fields();
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(b.session.selection, Selection::caret(fields[0].after_end()));
  const doc::Paragraph& p = *b.session.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_EQ(p.text, "Before" + std::string(kPlaceholder) + "Smith, 2020" + std::string(kPlaceholder) + " after");
  const auto* start = p.object_at(6)->get_if<doc::InlineObject::FieldStart>();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->instr, "ADDIN ZOTERO_ITEM CSL_CITATION {}");
  // "Smith" fills offsets 9 to 14, so 10 is inside the italic run and 18 is in the year, where
  // italic is unset and not false.
  EXPECT_EQ(p.run_at(10).italic, true);
  EXPECT_EQ(p.run_at(18).italic, std::nullopt);
  // The caret was in the field's result; the cursor call names it.
  b.session.selection = Selection::caret(fields[0].result_start());
  EXPECT_EQ(b.ok(R"(["Document_cursorInField",[1]])"), R"([1,"ITEM CSL_CITATION {}",0])");
  // Field.start lies before the start mark, which is outside the field; result_start, three bytes
  // on, is inside.
  b.session.selection = Selection::caret(fields[0].start);
  EXPECT_EQ(b.ok(R"(["Document_cursorInField",[1]])"), "null");
  // One activation, one undo step; undoing it removes the field.
  EXPECT_EQ(b.zotero_steps(), 1u);
  ASSERT_TRUE(b.session.undo());
  EXPECT_TRUE(b.fields().empty());
  // Looks the paragraph up again, because p refers to the one from before the undo.
  EXPECT_EQ(b.session.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text, "Before after");
}

// Ids are handed out per field and stay with it, so deleting field 1 must leave the other one
// reachable as 2. The three activations also show which ones leave a step behind.
TEST(ZoteroFieldsInText, SelectRestoresTheSelectionAndDeleteKeepsOtherIds) {
  Bridge b(doc_of({"abcdef"}));
  b.session.selection = Selection::caret(body_at({0}, 2));
  b.ok(R"(["Application_getActiveDocument",[3]])");
  b.ok(R"(["Document_insertField",[1,"Field",0]])");
  b.ok(R"(["Document_insertField",[1,"Field",0]])");
  b.ok(R"(["Document_complete",[1]])");
  // A range and not a caret, so that both ends of the selection have to be restored. Nothing is
  // inserted in the next activation, so completing it returns to this selection instead of going
  // behind a field.
  const Selection user{body_at({0}, 0), body_at({0}, 1)};
  b.session.selection = user;
  b.ok(R"(["Application_getActiveDocument",[3]])");
  b.ok(R"(["Field_select",[1,2]])");
  EXPECT_EQ(b.session.selection.anchor, b.fields()[1].start);
  b.ok(R"(["Document_complete",[1]])");
  EXPECT_EQ(b.session.selection, user);
  b.ok(R"(["Application_getActiveDocument",[3]])");
  b.ok(R"(["Field_delete",[1,1]])");
  EXPECT_EQ(b.ok(R"(["Document_getFields",[1]])"), R"([[2],[""],[0],[-1]])");
  // Removing the code drops the field's marks but keeps its text, so one "{Citation}" stays
  // between "ab" and "cdef"; Field_delete took the other with its text.
  b.ok(R"(["Field_removeCode",[1,2]])");
  EXPECT_TRUE(b.fields().empty());
  EXPECT_EQ(b.session.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text, "ab{Citation}cdef");
  // The first and third activations changed the document. The second one just moved the selection
  // and recorded nothing.
  EXPECT_EQ(b.zotero_steps(), 2u);
}

// A field whose code starts with BIBL gets the paragraph style when its text is set, even though
// no Document_setBibliographyStyle call came first. Each line break in the text starts a
// paragraph, and Field_getText joins them with line breaks again.
TEST(ZoteroFieldsInText, BibliographyParagraphsTakeTheStyle) {
  Bridge b(doc_of({"Text"}));
  b.session.selection = Selection::caret(body_at({0}, 4));
  b.ok(R"(["Application_getActiveDocument",[3]])");
  b.ok(R"(["Document_insertField",[1,"Field",0]])");
  b.ok(R"(["Field_setCode",[1,1,"BIBL {}"]])");
  b.ok(R"(["Field_setText",[1,1,"One\nTwo\nThree",false]])");
  EXPECT_EQ(b.ok(R"(["Field_getText",[1,1]])"), R"("One\nTwo\nThree")");
  std::size_t styled = 0;
  // Adds 1 for each paragraph with the style. It dereferences para(), so the body must hold
  // nothing but paragraphs.
  for (const auto& block : b.session.doc.body) styled += block->para()->props.style == "Bibliography";
  EXPECT_EQ(styled, 3u);
  ASSERT_NE(b.session.doc.styles.get("Bibliography"), nullptr);
}

// Offsets 5 to 9 cover "DROP". The three letters of "new" take its place at 5 to 8, which leaves
// the caret at 8, and the markup is read as bold.
TEST(ZoteroFieldsInText, InsertTextReplacesTheSelection) {
  Bridge b(doc_of({"keep DROP keep"}));
  b.session.selection = Selection{body_at({0}, 5), body_at({0}, 9)};
  b.ok(R"(["Application_getActiveDocument",[3]])");
  b.ok(R"(["Document_insertText",[1,"<b>new</b>"]])");
  const doc::Paragraph& p = *b.session.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_EQ(p.text, "keep new keep");
  EXPECT_EQ(p.run_at(6).bold, true);
  EXPECT_EQ(b.session.selection, Selection::caret(body_at({0}, 8)));
}

TEST(ZoteroFieldsInText, PlaceholdersBecomeFieldsWithoutTheirLinks) {
  doc::CharProps link;
  // The placeholder's id is the part of the link between "?" and "&", here "abc". The id passed to
  // the conversion must match it.
  link.link = "https://www.zotero.org/?abc&x=1";
  doc::Paragraph p = doc::Paragraph::from_text("See ", {});
  ASSERT_TRUE(p.insert_text(4, "(Smith)", link));
  ASSERT_TRUE(p.insert_text(11, " end", {}));
  // Starts from an empty body, so the hand-built paragraph is the one at path 0.
  doc::Document d = doc_of({});
  d.body.push_back(doc::share_block(std::move(p)));
  Bridge b(std::move(d));
  b.ok(R"(["Application_getActiveDocument",[3]])");
  EXPECT_EQ(b.ok(R"(["Document_convertPlaceholdersToFields",[1,["abc"],0]])"), R"([[1],[""],[0]])");
  // The raw string needs its own delimiter, because the expected text contains a closing
  // parenthesis followed by a quote.
  EXPECT_EQ(b.ok(R"(["Field_getText",[1,1]])"), R"x("(Smith)")x");
  const doc::Paragraph& q = *b.session.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  // The link has served to find the placeholder and must be gone from each run, or the finished
  // citation would still look like one waiting to be converted.
  for (const doc::Run& r : q.runs) EXPECT_EQ(r.props.link, std::nullopt);
}

// ---- Placement ----

TEST(ZoteroPlacement, RefusedOutsideTheTextAndTheNotes) {
  for (doc::PartKind kind : {doc::PartKind::Header, doc::PartKind::Footer, doc::PartKind::Comment,
                             doc::PartKind::TextBox}) {
    doc::Document d = doc_of({"body"});
    const std::uint32_t id = *d.add_part(kind, doc::one_empty_paragraph());
    Bridge b(std::move(d));
    b.session.selection = Selection::caret(doc::Pos{doc::StoryRef::of_part(id), {0}, 0});
    b.ok(R"(["Application_getActiveDocument",[3]])");
    // Copied after the activation opens, so the comparison below covers the refused insert alone:
    // no stray mark, no changed text and no undo step.
    const doc::Document before = b.session.doc;
    EXPECT_EQ(b.ok(R"(["Document_canInsertField",[1]])"), "false");
    EXPECT_EQ(b.call(R"(["Document_insertField",[1,"Field",0]])"),
              "ERR:a citation can't go here (only in the text, a footnote or an endnote)");
    EXPECT_TRUE(b.session.doc == before);
    EXPECT_EQ(b.zotero_steps(), 0u);
  }
}

TEST(ZoteroPlacement, InsideAnExistingNoteNoFurtherNoteIsMade) {
  for (std::string_view command : {"references.footnote", "references.endnote"}) {
    Bridge b(doc_of({"body"}));
    ASSERT_TRUE(b.session.execute(command, base::Json::object()).has_value());
    // The command leaves the caret inside the new note. The position is kept, since the field's
    // start must equal it.
    const doc::Pos in_note = b.session.selection.focus;
    ASSERT_FALSE(in_note.story.is_body());
    b.ok(R"(["Application_getActiveDocument",[3]])");
    EXPECT_EQ(b.ok(R"(["Document_canInsertField",[1]])"), "true");
    // A footnote asked for inside a note goes into that note.
    EXPECT_EQ(b.ok(R"(["Document_insertField",[1,"Field",1]])"), R"([1,"",1])");
    // Still the one part that the command made, also where a footnote was asked for inside an
    // endnote.
    EXPECT_EQ(b.session.doc.parts.size(), 1u);
    ASSERT_EQ(b.fields().size(), 1u);
    EXPECT_EQ(b.fields()[0].start, in_note);
  }
}

TEST(ZoteroPlacement, TableCellOfTheBody) {
  Bridge b(doc_of({"x"}));
  ASSERT_TRUE(b.session.execute("insert.table", base::Json{{"rows", 2}, {"cols", 2}}).has_value());
  const doc::Pos cell = b.session.selection.focus;
  // Four indexes lead through the table to a paragraph in a cell, where a plain body paragraph has
  // one. This guards the test against a caret left outside the table.
  ASSERT_EQ(cell.path.size(), 4u);
  b.ok(R"(["Application_getActiveDocument",[3]])");
  EXPECT_EQ(b.ok(R"(["Document_insertField",[1,"Field",0]])"), R"([1,"",0])");
  ASSERT_EQ(b.fields().size(), 1u);
  EXPECT_EQ(b.fields()[0].start.path, cell.path);
}

TEST(ZoteroPlacement, OneUndoStepPerActivation) {
  Bridge b(doc_of({"abc"}));
  b.ok(R"(["Application_getActiveDocument",[3]])");
  b.ok(R"(["Document_insertField",[1,"Field",0]])");
  // Note type 1 makes a footnote through the note command, which would record a step by itself
  // outside an activation.
  b.ok(R"(["Document_insertField",[1,"Field",1]])");
  b.ok(R"(["Document_complete",[1]])");
  EXPECT_EQ(b.zotero_steps(), 1u);
  EXPECT_EQ(b.session.history.undo_stack.size(), 1u);  // the note command recorded nothing of its own
  EXPECT_EQ(b.fields().size(), 2u);
  b.ok(R"(["Application_getActiveDocument",[3]])");
  b.ok(R"(["Document_insertField",[1,"Field",0]])");
  EXPECT_EQ(b.zotero_steps(), 2u);
  // Takes back the second activation alone. The next undo removes both earlier fields together
  // with the note that held one of them.
  ASSERT_TRUE(b.session.undo());
  EXPECT_EQ(b.fields().size(), 2u);
  ASSERT_TRUE(b.session.undo());
  EXPECT_TRUE(b.fields().empty());
  EXPECT_TRUE(b.session.doc.parts.empty());
}

// Opens an activation and inserts a field after "Some" with the note type.
void cite_in_some_words(Bridge& b, int note_type) {
  // The activation is left open, so further calls by the test join the same undo step until it
  // completes or opens another. Note type 0 puts the field in the text, 1 in a footnote and 2 in
  // an endnote.
  b.session.selection = Selection::caret(body_at({0}, 4));
  b.ok(R"(["Application_getActiveDocument",[3]])");
  b.ok(R"(["Document_insertField",[1,"Field",)" + std::to_string(note_type) + "]]");
}

// Each case inserts in one activation and converts in another, so the undo count shows whether the
// conversion changed anything.
TEST(ZoteroConversion, Decisions) {
  // From where, to which note type: whether the field moves and where it ends.
  struct Case {
    std::string name;
    int make;      // note type the field is inserted with
    int to;        // note type converted to
    bool moves;
    std::size_t parts_after;
    std::uint32_t note_index_after;
  };
  // A note type other than 1 or 2, such as 7, means the text. Moving from one kind of note to the
  // other still ends with one part, so the emptied note has to go. A conversion to the kind the
  // field already has leaves the document equal and records no step.
  const Case cases[] = {
      {"body to footnote", 0, 1, true, 1, 1},
      {"body to endnote", 0, 2, true, 1, 1},
      {"body to body", 0, 0, false, 0, 0},
      {"footnote to body", 1, 0, true, 0, 0},
      {"footnote to endnote", 1, 2, true, 1, 1},
      {"footnote to footnote", 1, 1, false, 1, 1},
      {"endnote to footnote", 2, 1, true, 1, 1},
      {"endnote to text (type 7)", 2, 7, true, 0, 0},
  };
  for (const Case& c : cases) {
    Bridge b(doc_of({"Some words."}));
    cite_in_some_words(b, c.make);
    b.ok(R"(["Field_setCode",[1,1,"CODE"]])");
    b.ok(R"(["Document_complete",[1]])");
    // Counted after Document_complete, so the insert's step is already included and the difference
    // is due to the conversion.
    const std::size_t steps = b.session.history.undo_stack.size();
    const doc::Document before = b.session.doc;
    b.ok(R"(["Application_getActiveDocument",[3]])");
    b.ok(R"(["Field_convert",[1,1,null,)" + std::to_string(c.to) + "]]");
    EXPECT_EQ(b.session.doc == before, !c.moves) << c.name;
    EXPECT_EQ(b.session.history.undo_stack.size(), steps + (c.moves ? 1 : 0)) << c.name;
    EXPECT_EQ(b.session.doc.parts.size(), c.parts_after) << c.name;
    const auto fields = b.fields();
    ASSERT_EQ(fields.size(), 1u) << c.name;
    EXPECT_EQ(fields[0].code, "CODE") << c.name;
    // The index is 0 for a field in the text and counts notes from 1.
    EXPECT_EQ(fields[0].note_index, c.note_index_after) << c.name;
    if (c.parts_after == 0) {
      // Back in the text where the mark stood.
      EXPECT_EQ(fields[0].start, body_at({0}, 4)) << c.name;
      EXPECT_EQ(b.session.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text,
                "Some" + std::string(kPlaceholder) + "{Citation}" + std::string(kPlaceholder) + " words.")
          << c.name;
    }
  }
}

// Uses both conversion calls: Field_convert takes one id, Document_convert a list whose ids may be
// strings. The note type given with that list may be a single number, as here, or a list, as in
// the next test.
TEST(ZoteroConversion, ToAFootnoteAndBackLeavesNoEmptyNote) {
  Bridge b(doc_of({"Some words."}));
  cite_in_some_words(b, 0);
  const doc::Document before = b.session.doc;
  b.ok(R"(["Field_convert",[1,1,null,1]])");
  ASSERT_EQ(b.session.doc.parts.size(), 1u);
  EXPECT_EQ(b.fields().at(0).note_index, 1u);
  b.ok(R"(["Document_convert",[1,["1"],0]])");
  EXPECT_TRUE(b.session.doc.parts.empty());
  // Compares the text and not the whole document, which is enough to show that the reference mark
  // is gone and the field is back.
  EXPECT_EQ(b.session.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text,
            before.para_at(doc::StoryRef::body(), doc::Path{0})->text);
  EXPECT_EQ(b.fields().at(0).start, body_at({0}, 4));
  // The insert and both conversions ran in one activation, so they form one step.
  EXPECT_EQ(b.zotero_steps(), 1u);
}

TEST(ZoteroConversion, FootnoteWithOtherTextStaysAndTheFieldFollowsItsMark) {
  Bridge b(doc_of({"Some words."}));
  cite_in_some_words(b, 1);
  // The caret is in the footnote after the insert, so this text lands there. It keeps the note
  // from being empty when the field leaves it.
  b.ok(R"(["Document_insertText",[1," more"]])");
  b.ok(R"(["Document_convert",[1,[1],[0]]])");
  ASSERT_EQ(b.session.doc.parts.size(), 1u);
  const auto fields = b.fields();
  ASSERT_EQ(fields.size(), 1u);
  // The reference mark stays at 4 and takes three bytes, which puts the field at 7.
  EXPECT_EQ(fields[0].start, body_at({0}, 7));  // just after the reference mark
}

TEST(ZoteroConversion, DeletingTheOnlyCitationOfAFootnoteRemovesIt) {
  Bridge b(doc_of({"Some words."}));
  cite_in_some_words(b, 1);
  b.ok(R"(["Field_delete",[1,1]])");
  EXPECT_TRUE(b.session.doc.parts.empty());
  EXPECT_EQ(b.session.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text, "Some words.");
  // The note and its mark are both gone, and the caret goes to where the mark stood instead of
  // staying in a removed part.
  EXPECT_EQ(b.session.selection, Selection::caret(body_at({0}, 4)));
}

// Moving a field to a note depends on the note command, which a protected document refuses. The
// field must then be found in its old place, code and text included.
TEST(ZoteroConversion, AFailedNoteCommandPutsTheFieldBack) {
  Bridge b(doc_of({"Some words."}));
  cite_in_some_words(b, 0);
  // Copied before protection is switched on. Protection is cleared again before the comparison, so
  // that the setting itself doesn't count as a difference.
  const doc::Document before = b.session.doc;
  b.session.doc.settings.protection = "readOnly";
  const std::string reply = b.call(R"(["Field_convert",[1,1,null,1]])");
  EXPECT_TRUE(reply.starts_with("ERR:not available: references.footnote: the document is protected")) << reply;
  b.session.doc.settings.protection.reset();
  EXPECT_TRUE(b.session.doc == before);
}

TEST(ZoteroInsertion, AFailurePartWayLeavesNoHalfField) {
  // The placeholder text holds a shape with a text box, which cannot be pasted once no part
  // id is left.
  doc::Document d = doc_of({});
  const std::uint32_t box = *d.add_part(doc::PartKind::TextBox, doc::one_empty_paragraph());
  // Takes the highest part id, after which add_part has none to give. The text box has to be added
  // first, while ids are left.
  d.parts[doc::Document::kMaxPartId] = doc::Part{doc::PartKind::Header, doc::one_empty_paragraph()};
  doc::CharProps link;
  link.link = "https://www.zotero.org/?7";
  doc::Paragraph p = doc::Paragraph::from_text("ab", link);
  doc::InlineObject::Shape shape;
  shape.story = box;
  // The shape carries the same link as the letters around it, so the whole paragraph belongs to
  // placeholder 7 and the conversion has to move the shape too.
  ASSERT_TRUE(p.insert_object(1, shape, link));
  d.body.push_back(doc::share_block(std::move(p)));
  Bridge b(std::move(d));
  b.ok(R"(["Application_getActiveDocument",[3]])");
  const std::string reply = b.call(R"(["Document_convertPlaceholdersToFields",[1,[7]]])");
  EXPECT_TRUE(reply.starts_with("ERR:")) << reply;
  // A start mark without its end, or the reverse, would count as an orphan. The call fails after
  // inserting has begun, so this checks that what it inserted was taken out again.
  EXPECT_FALSE(b.session.doc.has_orphan_field_marks());
  EXPECT_TRUE(b.fields().empty());
  EXPECT_EQ(b.zotero_steps(), 1u);
}

}  // namespace
