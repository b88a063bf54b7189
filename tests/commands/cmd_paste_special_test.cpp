// Paste Special through the session: the forms on offer and the dialog request, the format
// names, the messages for missing content and oversized parameters, plain-text pastes,
// formatted pastes of the internal clipboard, and merging an imported document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/table.h"
#include "commands/text/paste.h"
#include "engine/io_codecs.h"
#include "engine/session.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;

std::string error_of(Session& s, const Json& params) {
  // A success comes back as "<ok>", so a test that expects a message fails with readable text when
  // the paste goes through.
  Reply r = s.execute("edit.pasteSpecial", params);
  return r ? std::string("<ok>") : r.error().fmt();
}

std::vector<std::string> texts(const Session& s) {
  std::vector<std::string> out;
  for (const doc::BlockPtr& b : s.doc.body) out.push_back(b->para() != nullptr ? b->para()->text : "<table>");
  return out;
}

// Form names ignore case, and "plain" and "unformatted" mean the same as "text". Both "\r\n" and
// "\n" count as one break, so pasting at the middle of "xy" splits it: the first piece joins "x",
// the last goes before "y", and the caret ends up after the pasted "c".
TEST(PasteSpecial, TextFormPastesParagraphsAtTheCaret) {
  for (std::string_view as : {"text", "TEXT", "Plain", "unformatted"}) {
    Session s(doc_of({"xy"}), program_services());
    s.selection = Selection::caret(at({0}, 1));
    Reply r = s.execute("edit.pasteSpecial", Json{{"as", as}, {"text", "a\r\nb\nc"}});
    ASSERT_TRUE(r) << r.error().fmt();
    EXPECT_EQ((*r)["pastedAs"], "text");
    EXPECT_EQ(texts(s), (std::vector<std::string>{"xa", "b", "cy"})) << as;
    EXPECT_EQ(s.selection, Selection::caret(at({2}, 1)));
  }
}

// Without `as` nothing is pasted. The command replies with the available forms and queues a dialog
// request, even when the list is empty.
TEST(PasteSpecial, OffersFormsAndQueuesTheDialog) {
  Session s(doc_of({"hello"}), program_services());
  Reply r = s.execute("edit.pasteSpecial", Json::object());
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, Json::parse(R"({"formats": []})"));
  ASSERT_EQ(s.ui_requests.size(), 1u);
  EXPECT_EQ(s.ui_requests[0], Json::parse(R"({"formats": [], "open": "pasteSpecial"})"));
  EXPECT_EQ(error_of(s, Json{{"as", "text"}}), "the clipboard is empty");

  s.selection = Selection{at({0}, 0), at({0}, 5)};
  // The copy fills the session's internal clipboard. The "formatted" form is offered below because
  // the passed text equals what was copied.
  ASSERT_TRUE(s.execute("edit.copy", Json::object()));
  r = s.execute("edit.pasteSpecial", Json{{"text", "hello"}, {"html", "<p>x</p>"}});
  ASSERT_TRUE(r);
  // The reply carries ids with labels, while the queued request lists ids alone and hands over the
  // given text and html. No rtf was passed, so that form isn't offered.
  EXPECT_EQ(*r, Json::parse(R"({"formats": [{"id": "formatted", "label": "Formatted Text"},
                                           {"id": "html", "label": "HTML Format"},
                                           {"id": "text", "label": "Unformatted Text"}]})"));
  EXPECT_EQ(s.ui_requests.back(),
            Json::parse(R"({"formats": ["formatted", "html", "text"], "html": "<p>x</p>", "open": "pasteSpecial",
                            "text": "hello"})"));
}

TEST(PasteSpecial, MessagesForMissingContentAndBadParameters) {
  Session s(doc_of({""}), program_services());
  EXPECT_EQ(error_of(s, Json{{"as", "pdf"}, {"text", "x"}}),
            "bad parameters: unknown format `pdf` (formatted, rtf, html or text)");
  EXPECT_EQ(error_of(s, Json{{"as", "rtf"}, {"text", "abcde"}}), "the clipboard has no rtf content (available: text)");
  // The limit is 16 × 1024 × 1024 = 16,777,216 bytes, and this text is one byte over it.
  EXPECT_EQ(error_of(s, Json{{"text", std::string(16'777'217, 'a')}}), "bad parameters: `text` is larger than 16 MB");
  // Sizes are checked for content that isn't asked for as well: the form is "text", but the
  // oversized `rtf` fails the command.
  EXPECT_EQ(error_of(s, Json{{"as", "text"}, {"rtf", std::string(16'777'217, 'a')}}),
            "bad parameters: `rtf` is larger than 16 MB");
  // Exactly at the limit is still accepted. No form is named, so this only offers the forms and
  // doesn't paste the text.
  Reply at_limit = s.execute("edit.pasteSpecial", Json{{"text", std::string(16'777'216, 'a')}});
  EXPECT_TRUE(at_limit);

  Session copied(doc_of({"abcde"}), program_services());
  copied.selection = Selection{at({0}, 0), at({0}, 5)};
  ASSERT_TRUE(copied.execute("edit.copy", Json::object()));
  EXPECT_EQ(error_of(copied, Json{{"as", "rtf"}, {"text", "abcde"}}),
            "the clipboard has no rtf content (available: formatted, text)");
  // Text that differs from the copy means the clipboard has since changed hands, so the internal
  // copy no longer counts and only "text" remains.
  EXPECT_EQ(error_of(copied, Json{{"as", "formatted"}, {"text", "other"}}),
            "the clipboard has no formatted content (available: text)");
  EXPECT_EQ(texts(copied), std::vector<std::string>{"abcde"});
}

TEST(PasteSpecial, FormattedPastesTheCopyWithItsFormatting) {
  Session s(doc_of({"bold", ""}), program_services());
  (**s.doc.para_mut(doc::StoryRef::body(), doc::Path{0})).runs[0].props.bold = true;
  s.selection = Selection{at({0}, 0), at({0}, 4)};
  ASSERT_TRUE(s.execute("edit.copy", Json::object()));
  s.selection = Selection::caret(at({1}, 0));
  // "keep" is another name for the formatted form. The text must repeat the copied "bold", or the
  // internal copy would not be used.
  Reply r = s.execute("edit.pasteSpecial", Json{{"as", "keep"}, {"text", "bold"}});
  ASSERT_TRUE(r) << r.error().fmt();
  EXPECT_EQ((*r)["pastedAs"], "formatted");
  EXPECT_EQ(text_of(s, {1}), "bold");
  // Offset 2 lies within the four pasted characters, so the run found there has to come from the
  // copy.
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{1})->run_at(2).bold, std::optional<bool>(true));
}

TEST(PasteSpecial, ReadContentIsMergedAndTrackedWhenTrackingIsOn) {
  // An imported document with list 1, a "Heading1" of its own, a picture the open document
  // already holds, and a table.
  doc::Document imported = doc::Document::create();
  imported.body.clear();
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G'};
  const std::string media = imported.add_media(png, "png");
  imported.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  doc::Paragraph item = doc::Paragraph::from_text("item", {});
  // The number refers to a list of the imported document, and the merge has to translate it to one
  // of the open document.
  item.props.numbering = doc::NumRef{imported.numbering.nums.back().id, 0};
  item.props.style = "Heading1";
  doc::obj::Image image;
  image.media = media;
  ASSERT_TRUE(item.insert_object(0, doc::InlineObject(image), {}));
  imported.body.push_back(doc::share_block(std::move(item)));
  doc::Table table = doc::Table::create(1, 1, 100);
  table.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(doc::Paragraph::from_text("cell", {}))};
  imported.body.push_back(doc::share_block(std::move(table)));
  // Changing the imported heading makes the two definitions differ, so the check on Heading1 after
  // the paste can tell which of them won.
  for (doc::Style& st : imported.styles.styles) {
    if (st.id == "Heading1") st.para.spaceBefore = 99;
  }

  // Working on a copy of the codecs replaces one reader for this session and leaves the shared
  // services as they were.
  engine::io::Codecs with_reader = *program_services().codecs;
  // Static: the slots are plain function pointers, so the fakes capture nothing.
  static std::optional<doc::Document> read;
  read = imported;
  // The fake checks just the opening of the text and then returns the prepared document, so the
  // test covers the merge and not the parsing.
  with_reader.read_rtf_clipboard = [](std::string_view rtf) -> base::Result<doc::Document> {
    if (!rtf.starts_with("{\\rtf")) return std::unexpected(base::Failure("not an RTF document"));
    return *read;
  };
  Session s(doc_of({"", "end"}), services_with(std::move(with_reader)));
  // Three lists already in place keep the imported list's number from being right by chance. After
  // the merge there are four, and the pasted item must point to the last.
  for (int i = 0; i < 3; ++i) s.doc.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Bullet));
  // The same bytes as in the imported picture are stored here, so the pasted image must refer to
  // this entry.
  const std::string existing = s.doc.add_media(png, "png");
  const doc::Style heading_before = *s.doc.styles.get("Heading1");
  s.doc.settings.trackChanges = true;

  // The reader's own failure text is passed on behind the prefix "bad RTF: ".
  EXPECT_EQ(error_of(s, Json{{"as", "rtf"}, {"rtf", "abcde"}}), "bad RTF: not an RTF document");
  Reply r = s.execute("edit.pasteSpecial", Json{{"as", "rtf"}, {"rtf", "{\\rtf1 x}"}});
  ASSERT_TRUE(r) << r.error().fmt();

  const doc::Paragraph* pasted = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->props.numbering->num, s.doc.numbering.nums.back().id);
  EXPECT_EQ(s.doc.numbering.nums.size(), 4u);
  // On a clash of style ids the open document's definition stays, so the imported space before of
  // 99 must not appear.
  EXPECT_EQ(*s.doc.styles.get("Heading1"), heading_before);
  ASSERT_EQ(pasted->objects.size(), 1u);
  EXPECT_EQ(std::get<doc::obj::Image>(pasted->objects[0].value).media, existing);
  for (const doc::Run& run : pasted->runs) EXPECT_TRUE(run.props.ins.has_value());
  // The cell's text must be marked as inserted too: tracking has to reach into pasted tables and
  // not stop at the top-level paragraphs.
  const doc::Paragraph* cell = s.doc.para_at(doc::StoryRef::body(), doc::Path{1, 0, 0, 0});
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->runs[0].props.ins.has_value());
}

}  // namespace
