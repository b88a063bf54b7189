// The content: white space, notes, comments, tracked changes, fields, indexes, sections, the
// depth limit.
#include "read_package.h"

namespace {

using namespace odt_fixtures;

TEST(OdtContent, WhiteSpace) {
  struct Case {
    std::string body;
    std::string text;
  };
  const Case cases[] = {
      {"<text:p>two  words</text:p>", "two words"},
      {R"(<text:p>a<text:s text:c="3"/>b</text:p>)", "a   b"},
      {"<text:p>  x  </text:p>", "x"},
      // White space after a tab or a line break counts once, as other programs read it.
      {"<text:p>a<text:tab/>  b</text:p>", "a\t b"},
      {"<text:p>a<text:line-break/> b</text:p>", "a\n b"},
      {"<text:p>a\n\tb</text:p>", "a b"},
      // White space before a bookmark that ends the paragraph ends it all the same.
      {R"(<text:p>int <text:bookmark-end text:name="x"/></text:p>)", "int\xEF\xBF\xBC"},
  };
  for (const Case& c : cases) {
    const odt::Opened read = read_body(c.body);
    EXPECT_EQ(texts(read.doc.body), std::vector<std::string>{c.text}) << c.body;
  }
}

// A note stands in its paragraph as a mark; its text is a story that opens with its mark.
// The notes configuration numbers them.
TEST(OdtContent, NotesWithTheirMarks) {
  const std::string body =
      R"(<text:p>A<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation>)"
      R"(<text:note-body><text:p>Foot</text:p></text:note-body></text:note> and B<text:note text:note-class="endnote">)"
      R"(<text:note-citation text:label="*">*</text:note-citation><text:note-body><text:p>End</text:p></text:note-body></text:note>.</text:p>)";
  const std::string styles = styles_xml(
      R"(<style:style style:name="Footnote_20_Symbol" style:family="text"/>)"
      R"(<text:notes-configuration text:note-class="footnote" text:citation-style-name="Footnote_20_Symbol" style:num-format="a"/>)"
      R"(<text:notes-configuration text:note-class="endnote" style:num-format="I"/>)");
  const odt::Opened read = read_body(body, "", {{"styles.xml", bytes_of(styles)}});
  const doc::Document& d = read.doc;
  const auto refs = objects<doc::InlineObject::NoteRef>(d.body);
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].kind, doc::NoteKind::Footnote);
  EXPECT_EQ(refs[1].kind, doc::NoteKind::Endnote);
  EXPECT_EQ(refs[1].custom, "*");
  EXPECT_EQ(d.body[0]->para()->plain_text(), "A and B.");
  const doc::Part& foot = d.parts.at(refs[0].id);
  EXPECT_EQ(foot.kind, doc::PartKind::Footnote);
  EXPECT_EQ(texts(foot.blocks), std::vector<std::string>{"\xEF\xBF\xBC Foot"});
  const auto own = objects<doc::InlineObject::NoteRef>(foot.blocks);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].id, refs[0].id);
  EXPECT_EQ(foot.blocks[0]->para()->runs[0].props.style, "FootnoteSymbol");
  EXPECT_EQ(d.parts.at(refs[1].id).kind, doc::PartKind::Endnote);
  EXPECT_EQ(d.settings.footnoteFormat, doc::NumFormat::LowerLetter);
  EXPECT_EQ(d.settings.endnoteFormat, doc::NumFormat::UpperRoman);
}

// Comments as LibreOffice writes them: one over a range to its end mark, one at a point, a
// reply to the first, their authors, initials, dates and resolved state, and a comment in a
// header.
TEST(OdtContent, CommentsWithRangesRepliesAndState) {
  const auto annotation = [](std::string attributes, std::string author, std::string text) {
    return "<office:annotation" + attributes + "><dc:creator>" + author +
           "</dc:creator><dc:date>2024-03-01T09:00:00.123</dc:date><meta:creator-initials>" + author.substr(0, 1) +
           "</meta:creator-initials><text:p>" + text + "</text:p></office:annotation>";
  };
  const std::string body =
      "<text:p>Before " + annotation(R"( office:name="c1" loext:resolved="true")", "Ann", "Range") + "ranged" +
      R"(<office:annotation-end office:name="c1"/> after)" + annotation("", "Bo", "Point") +
      annotation(R"( loext:parent-name="c1")", "Cy", "Reply") + "</text:p>";
  const std::string styles = styles_xml(
      "", "", R"(<style:master-page style:name="Standard"><style:header><text:p>Head)" + annotation("", "Di", "In header") +
                  "</text:p></style:header></style:master-page>");
  const odt::Opened read = read_body(body, "", {{"styles.xml", bytes_of(styles)}});
  const doc::Document& d = read.doc;
  ASSERT_EQ(d.comments.size(), 4u);
  std::map<std::string, std::pair<std::uint32_t, doc::Comment>> by_text;
  for (const auto& [id, comment] : d.comments) by_text[d.story_text(doc::StoryRef::of_part(comment.part))] = {id, comment};
  const auto& [range_id, range] = by_text.at("Range");
  EXPECT_EQ(range.author, "Ann");
  EXPECT_EQ(range.initials, "A");
  EXPECT_EQ(range.date, "2024-03-01T09:00:00Z");
  EXPECT_TRUE(range.resolved);
  EXPECT_FALSE(by_text.at("Point").second.resolved);
  EXPECT_EQ(by_text.at("Reply").second.parent, std::optional<std::uint32_t>(range_id));
  // The range covers its text; the point comment's marks stand together; the reply has none.
  const doc::Paragraph& p = *d.body.at(0)->para();
  EXPECT_EQ(p.plain_text(), "Before ranged after");
  const std::size_t start = p.text.find(doc::kObjectPlaceholder);
  EXPECT_EQ(p.text.substr(start), "\xEF\xBF\xBCranged\xEF\xBF\xBC after\xEF\xBF\xBC\xEF\xBF\xBC");
  ASSERT_EQ(p.objects.size(), 4u);
  EXPECT_EQ(p.objects[0], doc::InlineObject(doc::InlineObject::CommentStart{range_id}));
  EXPECT_EQ(p.objects[1], doc::InlineObject(doc::InlineObject::CommentEnd{range_id}));
  EXPECT_TRUE(p.objects[2].is<doc::InlineObject::CommentStart>());
  EXPECT_TRUE(p.objects[3].is<doc::InlineObject::CommentEnd>());
  // The header's comment stands in the header.
  const std::uint32_t header = *d.lastSection.headers.default_;
  const auto in_header = objects<doc::InlineObject::CommentStart>(d.parts.at(header).blocks);
  ASSERT_EQ(in_header.size(), 1u);
  EXPECT_EQ(in_header[0].id, by_text.at("In header").first);
}

// Tracked changes: an insertion over a paragraph's end, a deletion of text across a paragraph
// end where it stood (its text and the paragraph end deleted), a change of formatting; each
// its own revision with its author and date.
TEST(OdtContent, TrackedChanges) {
  const auto region = [](std::string id, std::string kind, std::string author, std::string content = "") {
    return R"(<text:changed-region text:id=")" + id + R"("><text:)" + kind + "><office:change-info><dc:creator>" + author +
           "</dc:creator><dc:date>2024-01-02T03:04:05</dc:date><text:p>a remark</text:p></office:change-info>" + content +
           "</text:" + kind + "></text:changed-region>";
  };
  const std::string body =
      R"(<text:tracked-changes text:track-changes="true">)" + region("i", "insertion", "Ann") +
      region("d", "deletion", "Bo", "<text:p>gone</text:p><text:p>too</text:p>") + region("f", "format-change", "Cy") +
      "</text:tracked-changes>"
      R"(<text:p>one <text:change-start text:change-id="i"/>new</text:p><text:p>line<text:change-end text:change-id="i"/> two</text:p>)"
      R"(<text:p>keep<text:change text:change-id="d"/>rest</text:p>)"
      R"(<text:p><text:change-start text:change-id="f"/>styled<text:change-end text:change-id="f"/></text:p>)";
  const odt::Opened read = read_body(body);
  const doc::Document& d = read.doc;
  EXPECT_TRUE(d.settings.trackChanges);
  ASSERT_EQ(d.revisions.size(), 3u);
  EXPECT_EQ(d.revisions[0], (doc::Revision{doc::RevisionKind::Insert, "Ann", "2024-01-02T03:04:05Z"}));
  EXPECT_EQ(d.revisions[1].kind, doc::RevisionKind::Delete);
  EXPECT_EQ(d.revisions[2].kind, doc::RevisionKind::Format);
  const auto ps = paragraphs(d.body);
  ASSERT_EQ(ps.size(), 5u);
  EXPECT_EQ(text_where(*ps[0], [](const doc::CharProps& c) { return c.ins == 0u; }), "new");
  EXPECT_EQ(ps[0]->mark.ins, std::optional<std::uint32_t>(0));
  EXPECT_EQ(text_where(*ps[1], [](const doc::CharProps& c) { return c.ins == 0u; }), "line");
  EXPECT_FALSE(ps[1]->mark.ins);
  EXPECT_EQ(ps[2]->text, "keepgone");
  EXPECT_EQ(text_where(*ps[2], [](const doc::CharProps& c) { return c.del == 1u; }), "gone");
  EXPECT_EQ(ps[2]->mark.del, std::optional<std::uint32_t>(1));
  EXPECT_EQ(ps[3]->text, "toorest");
  EXPECT_EQ(text_where(*ps[3], [](const doc::CharProps& c) { return c.del == 1u; }), "too");
  EXPECT_FALSE(ps[3]->mark.del);
  EXPECT_EQ(text_where(*ps[4], [](const doc::CharProps& c) { return c.fmtChange && c.fmtChange->rev == 2; }), "styled");
}

// Fields keep what they show and say what they are as the model's fields do; a field of a kind
// the model has no place for keeps its text and is named.
TEST(OdtContent, Fields) {
  struct Case {
    std::string element;
    std::string instr;
    std::string result;
  };
  const Case cases[] = {
      {R"(<text:page-number text:select-page="current">3</text:page-number>)", "PAGE", "3"},
      {R"(<text:page-number style:num-format="i">iii</text:page-number>)", "PAGE \\* roman", "iii"},
      {"<text:page-count>9</text:page-count>", "NUMPAGES", "9"},
      {R"(<text:date text:fixed="true" text:date-value="2024-05-01">May 1</text:date>)", "DATE", "May 1"},
      {"<text:time>10:00</text:time>", "TIME", "10:00"},
      {"<text:title>Report</text:title>", "TITLE", "Report"},
      {"<text:author-name>Ann</text:author-name>", "AUTHOR", "Ann"},
      {R"(<text:chapter text:display="name" text:outline-level="1">Intro</text:chapter>)", "STYLEREF \"Heading 1\"", "Intro"},
      {R"(<text:bookmark-ref text:reference-format="page" text:ref-name="here">2</text:bookmark-ref>)", "PAGEREF here \\h", "2"},
      {R"(<text:bookmark-ref text:reference-format="text" text:ref-name="my mark">Text</text:bookmark-ref>)",
       "REF \"my mark\" \\h", "Text"},
      {R"(<text:sequence text:name="Figure" style:num-format="1">1</text:sequence>)", "SEQ Figure \\* ARABIC", "1"},
  };
  for (const Case& c : cases) {
    const odt::Opened read = read_body("<text:p>a " + c.element + " b</text:p>");
    const auto fields = objects<doc::InlineObject::Field>(read.doc.body);
    ASSERT_EQ(fields.size(), 1u) << c.element;
    EXPECT_EQ(fields[0].instr, c.instr) << c.element;
    EXPECT_EQ(fields[0].result, c.result) << c.element;
    EXPECT_EQ(read.doc.body[0]->para()->plain_text(), "a " + c.result + " b") << c.element;
    EXPECT_TRUE(read.warnings.empty()) << c.element;
  }
  // A sequence that a reference names gets a bookmark of that name around it.
  const odt::Opened numbered =
      read_body(R"(<text:p><text:sequence text:name="Table" text:ref-name="refTable0">1</text:sequence></text:p>)");
  EXPECT_EQ(objects<doc::InlineObject::BookmarkStart>(numbered.doc.body).at(0).name, "refTable0");
  const odt::Opened variable = read_body(R"(<text:p>a <text:variable-get text:name="v">value</text:variable-get></text:p>)");
  EXPECT_TRUE(objects<doc::InlineObject::Field>(variable.doc.body).empty());
  EXPECT_EQ(variable.doc.body[0]->para()->text, "a value");
  EXPECT_EQ(variable.warnings, std::vector<std::string>{"fields of kinds this program does not have were kept as their text"});
}

// A table of contents is the model's: a field of its levels at the end of its title, its
// entries after it in the entry styles.
TEST(OdtContent, TableOfContents) {
  const std::string styles = styles_xml(
      R"(<style:style style:name="Contents_20_Heading" style:family="paragraph"/><style:style style:name="Contents_20_1" style:family="paragraph"/>)");
  const std::string body =
      R"(<text:table-of-content text:name="Contents"><text:table-of-content-source text:outline-level="2">)"
      R"(<text:index-title-template>Contents</text:index-title-template></text:table-of-content-source><text:index-body>)"
      R"(<text:index-title><text:p text:style-name="Contents_20_Heading">Contents</text:p></text:index-title>)"
      R"(<text:p text:style-name="Contents_20_1">Intro<text:tab/>1</text:p></text:index-body></text:table-of-content>)"
      "<text:h text:outline-level=\"1\">Intro</text:h>";
  const odt::Opened read = read_body(body, "", {{"styles.xml", bytes_of(styles)}});
  const auto ps = paragraphs(read.doc.body);
  ASSERT_EQ(ps.size(), 3u);
  EXPECT_EQ(ps[0]->props.style, std::optional<std::string>("TOCHeading"));
  EXPECT_EQ(ps[0]->text, "Contents\xEF\xBF\xBC");
  EXPECT_EQ(ps[0]->objects.at(0), doc::InlineObject(doc::InlineObject::Field{"TOC \\o \"1-2\" \\h \\z \\u", "", false}));
  EXPECT_EQ(ps[1]->props.style, std::optional<std::string>("TOC1"));
  EXPECT_EQ(ps[1]->text, "Intro\t1");
}

// A text section with columns of its own is a section of the document that starts where the
// text goes on (no new page), and ends where the section does; a protected one says so.
TEST(OdtContent, SectionsWithColumns) {
  const std::string automatic =
      R"(<style:style style:name="Sect1" style:family="section"><style:section-properties>)"
      R"(<style:columns fo:column-count="2" fo:column-gap="0.5in"/></style:section-properties></style:style>)";
  const std::string body =
      R"(<text:p>before</text:p><text:section text:style-name="Sect1" text:name="S" text:protected="true">)"
      R"(<text:p>in two columns</text:p></text:section><text:p>after</text:p>)";
  const odt::Opened read = read_body(body, automatic);
  const std::vector<doc::SectionEntry> sections = read.doc.sections();
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].props.columns.count, 1u);
  EXPECT_EQ(sections[1].props.columns.count, 2u);
  EXPECT_EQ(sections[1].props.columns.space, 36.0f);
  EXPECT_EQ(sections[1].props.start, doc::SectionStart::Continuous);
  EXPECT_EQ(sections[2].props.columns.count, 1u);
  EXPECT_EQ(sections[2].props.start, doc::SectionStart::Continuous);
  EXPECT_EQ(texts(read.doc.body), (std::vector<std::string>{"before", "in two columns", "after"}));
  EXPECT_EQ(read.warnings, std::vector<std::string>{"protected sections were read as ordinary text"});
}

// Past 512 elements deep only paragraphs and their text are read, which keeps the text of deep
// spans and of tables read as their cells' paragraphs; what else stood there is named once.
TEST(OdtContent, ContentPastTheDepthLimitKeepsItsText) {
  const auto nested = [](int depth, std::string open, std::string close, std::string inner) {
    std::string body;
    for (int i = 0; i < depth; ++i) body += open;
    body += inner;
    for (int i = 0; i < depth; ++i) body += close;
    return body;
  };
  const odt::Opened spans = read_body("<text:p>" + nested(600, "<text:span>", "</text:span>", "deep") + "</text:p><text:p>after</text:p>");
  EXPECT_EQ(texts(spans.doc.body), (std::vector<std::string>{"deep", "after"}));
  EXPECT_EQ(spans.warnings.size(), 1u);
  // Sections keep no more than their columns: deep ones say nothing.
  const odt::Opened sections =
      read_body(nested(600, "<text:section>", "</text:section>", "<text:p>deep</text:p>") + "<text:p>after</text:p>");
  EXPECT_EQ(texts(sections.doc.body), (std::vector<std::string>{"deep", "after"}));
  EXPECT_TRUE(sections.warnings.empty());
}

}  // namespace
