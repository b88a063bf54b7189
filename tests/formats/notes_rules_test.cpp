// Notes and horizontal rules through Markdown, HTML and LaTeX: our writers write them in each
// format's own form and our readers read them back as notes of their kinds and as rules.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/white_space.h"
#include "doc/document.h"
#include "doc/walk.h"
#include "formats/html.h"
#include "formats/html_read.h"
#include "formats/latex.h"
#include "formats/markdown.h"
#include "formats/markdown_read.h"
#include "writer_fixtures.h"

namespace {

using namespace fixtures;
using doc::NoteKind;
using Strings = std::vector<std::string>;

ModelInline ref(NoteKind kind, std::uint32_t number) { return ModelInline::NoteRef{kind, number}; }

// A footnote and an endnote in a body paragraph, and a footnote of two paragraphs in a table
// cell.
ModelDoc noted_model() {
  ModelDoc m;
  ModelParagraph p = para("Drain the pump");
  p.inlines.push_back(ref(NoteKind::Footnote, 1));
  push_text(p.inlines, " before the frost", {});
  p.inlines.push_back(ref(NoteKind::Endnote, 1));
  push_text(p.inlines, ".", {});
  m.blocks.emplace_back(p);
  ModelCell seal = cell("Seal");
  seal.blocks[0].para()->inlines.push_back(ref(NoteKind::Footnote, 2));
  ModelTable table;
  table.rows = {{cell("Part"), seal}};
  m.blocks.emplace_back(table);
  m.blocks.emplace_back(para("After."));
  m.notes = {{NoteKind::Footnote, 1, {para("Use the kit.")}},
             {NoteKind::Endnote, 1, {para("Frost splits it.")}},
             {NoteKind::Footnote, 2, {para("Seven seals."), para("Keep them dry.")}}};
  return m;
}

struct Note {
  NoteKind kind;
  Strings paragraphs;
  friend bool operator==(const Note&, const Note&) = default;
};

// The notes the body refers to, in reading order (table cells included), each with the
// trimmed texts of its paragraphs.
std::vector<Note> notes_of(const doc::Document& d) {
  std::vector<Note> out;
  for (const doc::BlockPtr& block : d.body) {
    doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) {
      for (const doc::InlineObject& o : p.objects) {
        const auto* r = o.get_if<doc::InlineObject::NoteRef>();
        if (!r) continue;
        Note note{r->kind, {}};
        const auto part = d.parts.find(r->id);
        if (part == d.parts.end()) continue;
        for (const doc::BlockPtr& b : part->second.blocks)
          if (const doc::Paragraph* q = b->para()) note.paragraphs.emplace_back(base::trim_white_space(q->plain_text()));
        out.push_back(std::move(note));
      }
    });
  }
  return out;
}

const std::vector<Note> kWanted{{NoteKind::Footnote, {"Use the kit."}},
                                {NoteKind::Endnote, {"Frost splits it."}},
                                {NoteKind::Footnote, {"Seven seals.", "Keep them dry."}}};

doc::Document read_latex_text(const std::string& text) {
  return formats::latex::read_latex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

struct Format {
  const char* name;
  std::function<std::string(const doc::Document&)> write;
  std::function<doc::Document(const std::string&)> read;
};

const Format kFormats[] = {
    {"md", [](const doc::Document& d) { return formats::markdown::write_markdown(d); },
     [](const std::string& t) { return formats::markdown::read_markdown(t); }},
    {"html", [](const doc::Document& d) { return formats::html::write_html(d); },
     [](const std::string& t) { return formats::html::read_html(t); }},
    {"tex", [](const doc::Document& d) { return formats::latex::write_latex(d); }, &read_latex_text},
};

TEST(Notes, TheModelsNotesBecomeNoteParts) {
  const doc::Document d = to_document(noted_model());
  EXPECT_EQ(notes_of(d), kWanted);
  // Each note opens with its own mark, in the note styles, as an inserted note does.
  for (const auto& [id, part] : d.parts) {
    const doc::Paragraph& first = *part.blocks.front()->para();
    ASSERT_FALSE(first.objects.empty());
    const auto* mark = first.objects.front().get_if<doc::InlineObject::NoteRef>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->id, id);
    EXPECT_EQ(first.props.style, part.kind == doc::PartKind::Footnote ? "FootnoteText" : "EndnoteText");
  }
  EXPECT_NE(d.styles.get("FootnoteReference"), nullptr);
  EXPECT_NE(d.styles.get("EndnoteText"), nullptr);
}

TEST(Notes, EveryNoteComesBackThroughEachFormat) {
  const doc::Document d = to_document(noted_model());
  for (const Format& f : kFormats) {
    const std::string written = f.write(d);
    EXPECT_EQ(notes_of(f.read(written)), kWanted) << f.name << ":\n" << written;
    // Written again, the notes are the same.
    EXPECT_EQ(notes_of(f.read(f.write(f.read(written)))), kWanted) << f.name;
  }
}

TEST(Notes, EachFormatWritesNotesInItsOwnForm) {
  const doc::Document d = to_document(noted_model());
  const std::string md = formats::markdown::write_markdown(d);
  for (const char* piece : {"pump[^1] before the frost[^endnote-1].", "Seal[^2]", "[^1]: Use the kit.",
                            "[^2]: Seven seals.\n\n    Keep them dry.", "[^endnote-1]: Frost splits it."})
    EXPECT_NE(md.find(piece), std::string::npos) << piece << " in\n" << md;
  // Each reference links to its note and each note back to its reference.
  const std::string html = formats::html::write_html(d);
  for (const char* piece : {R"(<a href="#fn1" id="fn1ref")", R"(<li id="fn1">)", R"(<a href="#fn1ref")",
                            R"(<a href="#en1" id="en1ref")", R"(<li id="en1">)", R"(<a href="#en1ref")",
                            R"(<a href="#fn2" id="fn2ref")", R"(<li id="fn2">)"})
    EXPECT_NE(html.find(piece), std::string::npos) << piece << " in\n" << html;
  const std::string tex = formats::latex::write_latex(d);
  for (const char* piece : {"pump\\footnote{Use the kit.} before the frost\\endnote{Frost splits it.}.",
                            "Seal\\footnote{Seven seals.\\par Keep them dry.}", "\\usepackage{endnotes}",
                            "\\theendnotes"})
    EXPECT_NE(tex.find(piece), std::string::npos) << piece << " in\n" << tex;
}

// In the document's title a note is LaTeX's \thanks; where a note cannot stand (a table inside
// a cell) LaTeX writes its mark, and its text after the block under the number the mark got; a
// heading holds its note.
TEST(Notes, LatexDefersNotesItCannotSetInPlace) {
  ModelDoc m;
  ModelParagraph title = para("Title");
  title.kind = ModelParaKind::title;
  title.inlines.push_back(ref(NoteKind::Footnote, 1));
  m.blocks.emplace_back(title);
  ModelParagraph heading = para("Heading");
  heading.kind = ModelParaKind::heading;
  heading.heading_level = 1;
  heading.inlines.push_back(ref(NoteKind::Footnote, 3));
  m.blocks.emplace_back(heading);
  ModelCell inner = cell("deep");
  inner.blocks[0].para()->inlines.push_back(ref(NoteKind::Footnote, 2));
  ModelTable nested;
  nested.rows = {{inner}};
  ModelCell outer;
  outer.blocks.emplace_back(nested);
  ModelTable table;
  table.rows = {{outer, cell("x")}};
  m.blocks.emplace_back(table);
  m.notes = {{NoteKind::Footnote, 1, {para("On the title.")}},
             {NoteKind::Footnote, 2, {para("Deep down.")}},
             {NoteKind::Footnote, 3, {para("On the heading.")}}};
  const std::string tex = formats::latex::write_latex(to_document(m));
  for (const char* piece : {"\\title{Title\\thanks{On the title.}}", "\\section*{Heading\\footnote{On the heading.}}",
                            "deep\\footnotemark{}", "\\end{longtable}\n\n\\footnotetext[2]{Deep down.}"})
    EXPECT_NE(tex.find(piece), std::string::npos) << piece << " in\n" << tex;
  EXPECT_EQ(notes_of(read_latex_text(tex)),
            (std::vector<Note>{{NoteKind::Footnote, {"On the heading."}}, {NoteKind::Footnote, {"Deep down."}}}));
}

// A reference whose label no definition gives is text; a definition's indented lines and the
// lines that carry its paragraph on belong to it.
TEST(Notes, MarkdownReadsDefinitionsAsTheirNotes) {
  const doc::Document d = formats::markdown::read_markdown(
      "One[^a] two[^missing] three[^b].\n\n"
      "[^a]: First line\ncarried on.\n\n    Second paragraph.\n\n"
      "[^b]: Other.\n\nAfter the notes.\n");
  EXPECT_EQ(notes_of(d), (std::vector<Note>{{NoteKind::Footnote, {"First line carried on.", "Second paragraph."}},
                                            {NoteKind::Footnote, {"Other."}}}));
  Strings body;
  for (const doc::BlockPtr& b : d.body) body.push_back(b->para()->plain_text());
  EXPECT_EQ(body, (Strings{"One two[^missing] three.", "After the notes."}));
}

// A rule, alone or between the text of its paragraph, is a rule in each format and back.
TEST(Rules, ARuleComesBackThroughEachFormat) {
  doc::Document d = doc::Document::from_text("before");
  doc::Paragraph& p = *d.body.front()->para();
  ASSERT_TRUE(p.insert_object(p.text.size(), doc::InlineObject::Rule{}, {}));
  ASSERT_TRUE(p.insert_text(p.text.size(), "after", {}));
  doc::Paragraph alone;
  ASSERT_TRUE(alone.insert_object(0, doc::InlineObject::Rule{0, 100, 2, doc::Rgb{0, 128, 128}, doc::FloatAlign::Center, true}, {}));
  d.body.push_back(doc::share_block(std::move(alone)));
  for (const Format& f : kFormats) {
    const std::string written = f.write(d);
    Strings shape;
    for (const doc::BlockPtr& b : f.read(written).body) {
      const doc::Paragraph& q = *b->para();
      const bool rule = q.objects.size() == 1 && q.objects[0].is<doc::InlineObject::Rule>();
      if (rule || !q.plain_text().empty()) shape.push_back(rule ? "rule" : q.plain_text());
    }
    EXPECT_EQ(shape, (Strings{"before", "rule", "after", "rule"})) << f.name << ":\n" << written;
  }
}

}  // namespace
