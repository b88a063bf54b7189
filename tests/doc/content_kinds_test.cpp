// Which of the kinds of content that not every format holds a document holds: found in its
// body (tables included), its parts and its sections.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "doc/content_kinds.h"
#include "document_test_util.h"

namespace doc {
namespace {

using namespace doc::test;
using K = ContentKind;

// The bar in "a|b" becomes the object's placeholder character, so the object sits inside the text
// of a single paragraph. para_objs takes one object per bar and throws if the list runs short.
Document with_object(InlineObject object) { return doc_of(one(para_objs("a|b", {std::move(object)}))); }

// Two sections: the first ends at the first paragraph with `first`, the last is `last`.
Document two_sections(const SectionProps& first, const SectionProps& last) {
  Paragraph end = text_para("one");
  // A section that ends inside the body is stored on its last paragraph, while the final section
  // is held by the document itself, so the two are set in different places.
  end.section = first;
  Document d = doc_of(Blocks{});
  d.body.push_back(share_block(std::move(end)));
  d.body.push_back(pb("two"));
  d.lastSection = last;
  return d;
}

TEST(ContentKinds, WhatTheDocumentHoldsOfEachKind) {
  SectionProps portrait;
  SectionProps landscape;
  std::swap(landscape.pageW, landscape.pageH);
  SectionProps continuous;
  // After a portrait section this one yields PageLayouts alone, whereas a second section left at
  // the default start also yields SectionBreaks.
  continuous.start = SectionStart::Continuous;
  SectionProps columns;
  columns.columns.count = 2;
  SectionProps odd_page;
  // Position matters here: as the last section it adds SectionSettings and SectionBreaks, but as
  // the first one, before a landscape section, it adds neither.
  odd_page.start = SectionStart::OddPage;
  struct Case {
    std::string name;
    // Each document is built when its case runs. The [&] lambdas refer to the section locals
    // above, which must therefore stay alive and unchanged until the loop is done.
    std::function<Document()> make;
    ContentKinds want;
  };
  const Case cases[] = {
      {"plain text", [] { return doc_of(list_of({"a", "b"})); }, {}},
      {"a note reference in a table cell",
       [] { return doc_of(one(table_of({{one(para_objs("|", {note_ref(1)}))}}))); }, {K::Notes}},
      {"comment marks", [] { return with_object(InlineObject::CommentStart{}); }, {K::Comments}},
      {"a comment without marks",
       [] {
         // The comment is entered only in the document's map; no mark in the body refers to it,
         // and the kind is still expected.
         Document d = doc_of(list_of({"a"}));
         d.comments.emplace(1, Comment{});
         return d;
       },
       {K::Comments}},
      {"a header",
       [] {
         // No section is made to refer to the header; its presence among the parts is enough.
         Document d = doc_of(list_of({"a"}));
         (void)d.add_part(PartKind::Header, list_of({"head"}));
         return d;
       },
       {K::HeadersFooters}},
      {"headers of empty paragraphs and of bookmarks only",
       [] {
         // Empty text, spaces and bookmarks do not count as content, so having a header or footer
         // part is not sufficient by itself.
         Document d = doc_of(list_of({"a"}));
         (void)d.add_part(PartKind::Header, list_of({"", " "}));
         (void)d.add_part(PartKind::Footer, one(para_objs(" | ", {InlineObject::BookmarkStart{"_top"}})));
         return d;
       },
       {}},
      {"a footer of a page number",
       [] {
         // The footer has no text besides the field's placeholder, yet it counts. Fields is not
         // expected, because a field in a footer is reported as HeadersFooters only.
         Document d = doc_of(list_of({"a"}));
         (void)d.add_part(PartKind::Footer, one(para_objs("|", {InlineObject::FieldStart{"PAGE", false}})));
         return d;
       },
       {K::HeadersFooters}},
      {"a text box", [] { return with_object(shape_with(std::nullopt)); }, {K::Drawings}},
      {"a drawing", [] { return with_object(InlineObject::Graphic{}); }, {K::Drawings}},
      {"a picture", [] { return with_object(InlineObject::Image{}); }, {K::Pictures}},
      {"a simple field", [] { return with_object(InlineObject::Field{"PAGE", "1", false}); }, {K::Fields}},
      {"a complex field", [] { return with_object(InlineObject::FieldStart{"DATE", false}); }, {K::Fields}},
      {"a tracked deletion",
       [] {
         Paragraph p = text_para("gone");
         // The deleted text stays in the paragraph; the mark on its run is what makes the kind
         // appear.
         p.runs.front().props.del = 1;
         return doc_of(one(std::move(p)));
       },
       {K::TrackedChanges}},
      {"a tracked change of a table row",
       [] {
         Table t = row_table({"a"});
         // The mark sits on the row's properties and the cell text has none, so looking at runs
         // alone would miss it.
         t.rows[0].props.fmtChange = PropChange<RowProps>{1, RowProps{}};
         return doc_of(one(std::move(t)));
       },
       {K::TrackedChanges}},
      {"sections of different pages", [&] { return two_sections(portrait, landscape); }, {K::PageLayouts}},
      {"a new page of the same layout", [&] { return two_sections(portrait, portrait); },
       {K::PageLayouts, K::SectionBreaks}},
      {"an odd page of the same layout", [&] { return two_sections(portrait, odd_page); },
       {K::PageLayouts, K::SectionSettings, K::SectionBreaks}},
      {"a first section that starts on an odd page", [&] { return two_sections(odd_page, landscape); },
       {K::PageLayouts}},
      {"a continuous section of the same layout", [&] { return two_sections(portrait, continuous); },
       {K::PageLayouts}},
      {"text at the middle of its pages",
       [&] {
         Document d = doc_of(list_of({"a"}));
         // One section is enough for PageLayouts once its settings leave the defaults; the plain
         // text case, with default settings, expects none.
         d.lastSection.valign = VAlign::Center;
         return d;
       },
       {K::PageLayouts, K::PageAlignment}},
      {"one section in two columns",
       [&] {
         Document d = doc_of(list_of({"a"}));
         d.lastSection = columns;
         return d;
       },
       {K::PageLayouts, K::SectionSettings}},
  };
  for (const Case& c : cases) {
    // Every document has formatting, which the text formats carry only in part.
    ContentKinds want = c.want;
    want.add(K::Formatting);
    // Whole sets are compared, so a kind reported in excess fails a case just as a missing one
    // does.
    EXPECT_EQ(content_kinds(c.make()), want) << c.name;
  }
}

}  // namespace
}  // namespace doc
