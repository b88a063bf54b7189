// Undo and redo, cut, copy and the pastes, the clipboard ring with its limits, previews and
// index errors, and the format painter, through the session with the program's registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/text/edit.h"
#include "engine/session.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;

// Runs a command that should succeed. A failure is recorded without ending the test, and the null
// Json returned then makes the caller's own comparison fail as well.
Json run(Session& s, std::string_view id, const Json& params = Json::object()) {
  Reply r = s.execute(id, params);
  EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().fmt());
  return r ? *r : Json();
}

// The counterpart of run for commands that should fail. An unexpected success comes back as
// "<ok>", so the comparison shows a readable mismatch and no error is read from a good reply.
std::string error_of(Session& s, std::string_view id, const Json& params = Json::object()) {
  Reply r = s.execute(id, params);
  return r ? std::string("<ok>") : r.error().fmt();
}

// One entry per body block, so an index here equals the block's index in the body; a table holds
// its place as "<table>".
std::vector<std::string> texts(const Session& s) {
  std::vector<std::string> out;
  for (const doc::BlockPtr& b : s.doc.body) out.push_back(b->para() != nullptr ? b->para()->text : "<table>");
  return out;
}

// Sets anchor and focus directly, without a command, so a test does not depend on caret movement.
void select(Session& s, doc::Pos a, doc::Pos f) { s.selection = Selection{std::move(a), std::move(f)}; }

TEST(Clipboard, CopyFillsTheClipboardAndTheRingOnce) {
  Session s(doc_of({"alpha beta", "gamma"}), program_services());
  // Copying with nothing selected succeeds with an empty text and stores nothing, unlike edit.cut,
  // which reports an error.
  EXPECT_EQ(run(s, "edit.copy"), (Json{{"text", ""}}));
  EXPECT_FALSE(s.clipboard.has_value());
  EXPECT_TRUE(s.clipboard_ring.empty());

  // Offset 6 is the "b" of "beta" and offset 2 ends "ga", so the range spans two paragraphs and
  // their texts are joined by one line feed.
  select(s, at({0}, 6), at({1}, 2));
  EXPECT_EQ(run(s, "edit.copy"), (Json{{"text", "beta\nga"}}));
  // The same selection copied again must not add a second ring item.
  run(s, "edit.copy");
  ASSERT_EQ(s.clipboard_ring.size(), 1u);
  EXPECT_EQ(s.clipboard_text, "beta\nga");
  // The 7 is the length of "beta\nga" (4 + 1 + 2), so the expected size is 14 + 1024 = 1038.
  EXPECT_EQ(s.clipboard_ring[0].size, 2u * 7 + 256u * (1 + 2 + 0 + 1));

  // 25 different copies keep the 24 newest, newest first.
  Session many(doc_of({"abcdefghijklmnopqrstuvwxyz"}), program_services());
  // Each round copies one letter: i = 0 gives "a" and i = 24 gives "y". With room for 24 items "a"
  // falls out, which leaves "y" in front and "b" at the back.
  for (std::uint64_t i = 0; i < 25; ++i) {
    select(many, at({0}, i), at({0}, i + 1));
    run(many, "edit.copy");
  }
  ASSERT_EQ(many.clipboard_ring.size(), 24u);
  EXPECT_EQ(many.clipboard_ring.front().text, "y");
  EXPECT_EQ(many.clipboard_ring.back().text, "b");
}

TEST(Clipboard, AnItemOverTheSizeLimitStaysOutOfTheRing) {
  // One paragraph of 2,100,000 bytes is enough to pass the ring's limit. The limit applies to the
  // ring only: the clipboard itself still takes the whole text.
  Session s(doc_of({std::string(2'100'000, 'x')}), program_services());
  select(s, at({0}, 0), at({0}, 2'100'000));
  run(s, "edit.copy");
  EXPECT_TRUE(s.clipboard.has_value());
  EXPECT_EQ(s.clipboard_text.size(), 2'100'000u);
  EXPECT_TRUE(s.clipboard_ring.empty());
}

TEST(Clipboard, CutUndoRedoAndPasteRichOrPlain) {
  Session s(doc_of({"one two"}), program_services());
  EXPECT_EQ(error_of(s, "edit.cut"), "not available: edit.cut: nothing is selected");
  (**s.doc.para_mut(doc::StoryRef::body(), doc::Path{0})).runs[0].props.bold = true;
  // Bytes 0 to 4 take the space too, so "two" is left without a leading blank.
  select(s, at({0}, 0), at({0}, 4));
  EXPECT_EQ(run(s, "edit.cut"), (Json{{"text", "one "}}));
  EXPECT_EQ(texts(s), std::vector<std::string>{"two"});
  run(s, "edit.undo");
  EXPECT_EQ(texts(s), std::vector<std::string>{"one two"});
  EXPECT_EQ(s.clipboard_text, "one ");  // undo leaves the clipboard
  run(s, "edit.redo");
  EXPECT_EQ(texts(s), std::vector<std::string>{"two"});

  // The same text apart from CR LF pastes the rich copy (bold); other text pastes plain lines.
  s.selection = Selection::caret(at({0}, 3));
  run(s, "edit.paste", Json{{"text", "one "}});
  EXPECT_EQ(texts(s), std::vector<std::string>{"twoone "});
  // The text alone would look the same after a plain paste; the bold last run is what shows that
  // the rich copy was used.
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->runs.back().props.bold, std::optional<bool>(true));
  // The caret stands after "twoone ", so the first line joins that paragraph, the second becomes
  // its own paragraph, and the caret ends behind the "y".
  run(s, "edit.paste", Json{{"text", "x\r\ny"}});
  EXPECT_EQ(texts(s), (std::vector<std::string>{"twoone x", "y"}));
  EXPECT_EQ(s.selection, Selection::caret(at({1}, 1)));

  Session empty(doc_of({"a"}), program_services());
  EXPECT_EQ(error_of(empty, "edit.paste"), "the clipboard is empty");
}

TEST(Clipboard, ASelectedTablePastesAsATable) {
  // The table is made through the commands, then selected and copied; each paste at the end
  // (the rich one, the one given the copied text, the ring's) adds a table of its own.
  Session s(doc_of({"before"}), program_services());
  run(s, "caret.docEnd");
  run(s, "insert.table", Json{{"rows", 2}, {"cols", 2}});
  run(s, "text.insert", Json{{"text", "a1"}});
  run(s, "table.selectTable");
  // The copied text is kept because the second paste hands it back as its parameter, and a text
  // matching the clipboard selects the rich copy.
  const Json copied = run(s, "edit.copy");
  // Every paste first moves the caret to the document's end; otherwise it would act on the table
  // that is still selected or wherever the paste before left the caret.
  const auto paste_at_end = [&](std::string_view id, const Json& params) {
    run(s, "caret.docEnd");
    run(s, id, params);
  };
  paste_at_end("edit.paste", Json::object());
  paste_at_end("edit.paste", Json{{"text", copied["text"]}});
  paste_at_end("edit.pasteClipboardItem", Json{{"index", 0}});
  std::size_t tables = 0;
  for (const doc::BlockPtr& b : s.doc.body) {
    const doc::Table* t = b->table();
    if (t == nullptr) continue;
    ++tables;
    EXPECT_EQ(t->rows.size(), 2u);
    // "a1" was typed right after the insertion, so this also shows that the caret had been put
    // into the first cell.
    EXPECT_EQ(t->rows[0].cells[0].blocks[0]->para()->text, "a1");
  }
  // The original table plus three pastes.
  EXPECT_EQ(tables, 4u);
  EXPECT_EQ(texts(s).front(), "before");
}

TEST(Clipboard, PasteTextTakesTheCaretFormatting) {
  Session s(doc_of({"ab"}), program_services());
  (**s.doc.para_mut(doc::StoryRef::body(), doc::Path{0})).runs[0].props.italic = true;
  // The caret splits "ab", so the first pasted line joins the "a" and the last one goes before the
  // "b".
  s.selection = Selection::caret(at({0}, 1));
  run(s, "edit.pasteText", Json{{"text", "x\r\ny"}});
  EXPECT_EQ(texts(s), (std::vector<std::string>{"ax", "yb"}));
  // Both paragraphs are checked run by run, since pasted and old text may lie in separate runs;
  // none may lack the italic.
  for (const doc::Path& p : {doc::Path{0}, doc::Path{1}}) {
    for (const doc::Run& r : s.doc.para_at(doc::StoryRef::body(), p)->runs) {
      EXPECT_EQ(r.props.italic, std::optional<bool>(true));
    }
  }
}

TEST(ClipboardRing, ItemsPastesAndIndexErrors) {
  Session s(doc_of({"red green", ""}), program_services());
  select(s, at({0}, 0), at({0}, 3));
  run(s, "edit.copy");
  select(s, at({0}, 4), at({0}, 9));
  run(s, "edit.copy");
  EXPECT_EQ(run(s, "edit.clipboardItems"),
            Json::parse(R"([{"chars":5,"index":0,"objects":0,"preview":"green"},
                            {"chars":3,"index":1,"objects":0,"preview":"red"}])"));
  // With two items only 0 and 1 are valid. A number past the end gets its own message with the
  // count, while a negative index is answered as if it were absent.
  EXPECT_EQ(error_of(s, "edit.pasteClipboardItem", Json{{"index", 3}}),
            "bad parameters: no clipboard item 3 (there are 2)");
  EXPECT_EQ(error_of(s, "edit.pasteClipboardItem", Json{{"index", -1}}),
            "bad parameters: `index` (number, 0 = newest) is required");
  EXPECT_EQ(error_of(s, "edit.deleteClipboardItem", Json::object()),
            "bad parameters: `index` (number, 0 = newest) is required");

  s.selection = Selection::caret(at({1}, 0));
  // The fraction is cut off: 1.7 means item 1, "red". Rounding would give 2, which does not exist.
  run(s, "edit.pasteClipboardItem", Json{{"index", 1.7}});
  EXPECT_EQ(texts(s)[1], "red");
  // Pasting an older ring item does not make it the clipboard's content, so this paste gives
  // "green".
  run(s, "edit.paste");  // still the last copy
  EXPECT_EQ(texts(s)[1], "redgreen");
  run(s, "edit.pasteAllClipboard");  // oldest first
  EXPECT_EQ(texts(s)[1], "redgreenredgreen");
  // Pastes neither add ring items nor use them up.
  EXPECT_EQ(s.clipboard_ring.size(), 2u);

  // The reply lists the items that are left, so its size is 1 after one of two is deleted.
  EXPECT_EQ(run(s, "edit.deleteClipboardItem", Json{{"index", 0}}).size(), 1u);
  EXPECT_EQ(run(s, "edit.clearClipboard"), Json::array());
  EXPECT_EQ(error_of(s, "edit.pasteAllClipboard"), "not available: edit.pasteAllClipboard: the Clipboard pane is empty");
  EXPECT_EQ(run(s, "edit.clipboardPane"), (Json{{"count", 0}, {"value", true}}));
  // An explicit true sets the value and does not flip it: the pane is already on from the call
  // before and stays on.
  EXPECT_EQ(run(s, "edit.clipboardPane", Json{{"value", true}}), (Json{{"count", 0}, {"value", true}}));
}

TEST(ClipboardRing, Previews) {
  using commands::edit::clip_item_preview;
  // The limit is 120 characters before the ellipsis; a text of exactly 120 stays whole, as the
  // next check shows.
  EXPECT_EQ(clip_item_preview(std::string(130, 'a')), std::string(120, 'a') + "…");
  EXPECT_EQ(clip_item_preview(std::string(120, 'a')), std::string(120, 'a'));
  // Line feeds, tabs, the object placeholder U+FFFC and the no-break space all count as blanks:
  // runs of them shrink to one space and the ends are trimmed.
  EXPECT_EQ(clip_item_preview("  one\n\t two\uFFFCthree\u00a0 "), "one two three");
  EXPECT_EQ(clip_item_preview(std::string(120, 'a') + " b"), std::string(120, 'a') + "…");
}

TEST(FormatPainter, TogglesStickinessAndTheParagraphRule) {
  Session s(doc_of({"bold plain", "target words here"}), program_services());
  doc::Paragraph& first = **s.doc.para_mut(doc::StoryRef::body(), doc::Path{0});
  first.runs[0].props.bold = true;
  first.props.align = doc::Align::Center;
  s.selection = Selection::caret(at({0}, 1));
  EXPECT_EQ(run(s, "edit.formatPainter"), (Json{{"active", true}}));
  // A second call while formatting is loaded unloads it, so the paste that follows finds nothing
  // to apply.
  EXPECT_EQ(run(s, "edit.formatPainter"), (Json{{"active", false}}));
  EXPECT_EQ(error_of(s, "edit.pasteFormat"), "no formatting copied");

  // Inside a paragraph, after its first character: characters only; not sticky.
  run(s, "edit.formatPainter");
  // Bytes 7 to 12 are "words". The range neither starts the paragraph nor covers it, so the
  // centred alignment must stay behind.
  select(s, at({1}, 7), at({1}, 12));
  run(s, "edit.pasteFormat");
  const doc::Paragraph* target = s.doc.para_at(doc::StoryRef::body(), doc::Path{1});
  EXPECT_FALSE(target->props.align.has_value());
  EXPECT_EQ(target->run_at(8).bold, std::optional<bool>(true));
  EXPECT_EQ(target->run_at(3).bold, std::nullopt);
  EXPECT_FALSE(s.format_painter.has_value());

  // Sticky: stays loaded; from the paragraph start the paragraph properties come along.
  s.selection = Selection::caret(at({0}, 1));
  run(s, "edit.formatPainter", Json{{"sticky", true}});
  // Only "ta" is selected, but the range begins at offset 0, and that is enough for the alignment
  // to be applied.
  select(s, at({1}, 0), at({1}, 2));
  run(s, "edit.pasteFormat");
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{1})->props.align, std::optional(doc::Align::Center));
  EXPECT_TRUE(s.format_painter.has_value());

  // A collapsed caret formats the word around it.
  s.selection = Selection::caret(at({1}, 14));
  run(s, "edit.pasteFormat");
  // The paragraph is looked up again after the command, because an edit may replace the block that
  // the old pointer refers to.
  target = s.doc.para_at(doc::StoryRef::body(), doc::Path{1});
  EXPECT_EQ(target->run_at(15).bold, std::optional<bool>(true));
  // Offset 2 is the end of the "ta" range and still reads bold, so at a boundary run_at answers
  // with the run before it.
  EXPECT_EQ(target->run_at(2).bold, std::optional<bool>(true));  // from the sticky paste before
  EXPECT_EQ(target->run_at(5).bold, std::nullopt);
}

}  // namespace

namespace {

// "Ouch." with a footnote reference after it and "Ouch" commented, with a reply.
doc::Document noted() {
  doc::Document d = doc_of({"Ouch."});
  d.parts[1] = doc::Part{doc::PartKind::Footnote, doc::Blocks{doc::share_block(para("A footnote."))}};
  d.parts[2] = doc::Part{doc::PartKind::Comment, doc::Blocks{doc::share_block(para("Really?"))}};
  d.parts[3] = doc::Part{doc::PartKind::Comment, doc::Blocks{doc::share_block(para("Yes."))}};
  // The last value is the id of the part holding the comment's text, here part 2; the reply below
  // uses part 3 and names comment 0 as its parent.
  d.comments[0] = doc::Comment{"Ann", "A", "", std::nullopt, false, 2};
  d.comments[1] = doc::Comment{"Bo", "B", "", 0u, false, 3};
  // The three objects go in from the highest offset to the lowest (5, 4, 0), so no insertion
  // shifts the place of one still to come.
  doc::Paragraph& p = **d.para_mut(doc::StoryRef::body(), doc::Path{0});
  (void)p.insert_object(5, doc::InlineObject::NoteRef{doc::NoteKind::Footnote, 1, ""}, {});
  (void)p.insert_object(4, doc::InlineObject::CommentEnd{0}, {});
  (void)p.insert_object(0, doc::InlineObject::CommentStart{0}, {});
  return d;
}

// The texts of the notes the body's references point at, in order.
std::vector<std::string> note_texts(const Session& s) {
  std::vector<std::string> out;
  for (const doc::Path& path : s.doc.para_paths(doc::StoryRef::body())) {
    for (const doc::InlineObject& o : s.doc.para_at(doc::StoryRef::body(), path)->objects) {
      if (const auto* note = o.get_if<doc::InlineObject::NoteRef>()) {
        // A note reference's id is the id of the part with its text, so it leads straight to the
        // story.
        out.push_back(s.doc.story_text(doc::StoryRef::of_part(note->id)));
      }
    }
  }
  return out;
}

TEST(Clipboard, APasteIntoANewDocumentKeepsTheNotesAndComments) {
  Session s(noted(), program_services());
  run(s, "select.all");
  run(s, "edit.copy");
  run(s, "file.new");
  // The new document must hold no parts, or the notes found later could be left over and not come
  // from the clipboard.
  ASSERT_TRUE(s.doc.parts.empty());
  run(s, "edit.paste");
  EXPECT_EQ(note_texts(s), std::vector<std::string>{"A footnote."});
  ASSERT_EQ(s.doc.comments.size(), 2u);
  const auto& [first_id, first] = *s.doc.comments.begin();
  EXPECT_EQ(s.doc.story_text(doc::StoryRef::of_part(first.part)), "Really?");
  // The parent is compared with the id the first comment has now, not with 0, so the test holds
  // even if the paste gives out new ids.
  EXPECT_EQ(std::next(s.doc.comments.begin())->second.parent, first_id);

  // The Clipboard pane's item brings them too, and a second paste gives the new reference a
  // note of its own.
  run(s, "edit.pasteClipboardItem", Json{{"index", 0}});
  EXPECT_EQ(note_texts(s), (std::vector<std::string>{"A footnote.", "A footnote."}));
  std::vector<std::uint32_t> notes;
  for (const doc::InlineObject& o : s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->objects) {
    if (const auto* note = o.get_if<doc::InlineObject::NoteRef>()) notes.push_back(note->id);
  }
  ASSERT_EQ(notes.size(), 2u);
  // Equal texts are not enough: two references sharing one part would also read the same, so the
  // ids must differ.
  EXPECT_NE(notes[0], notes[1]);
  // Each of the two pastes brings the comment and its reply.
  EXPECT_EQ(s.doc.comments.size(), 4u);
}

}  // namespace
