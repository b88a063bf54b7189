/*
 * Tests how links and headings become places to go in the file. For links, a small reader scans
 * the exported bytes for annotations and maps destination objects to page positions with qpdf, so
 * the tests can compare areas, addresses and targets. For the outline, the tree building is
 * checked on bare levels first, then the collecting of headings from laid-out pages, and last the
 * outline of a finished file as qpdf reports it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pdf/outline.h"
#include "pdf_test_util.h"

namespace {

using namespace pdf_test;
using layout::DisplayItem;

// ---- Link annotations, read from an uncompressed file ----

struct Link {
  // The area is in file coordinates, with y growing upward from the bottom edge. A web link fills
  // uri and leaves page at 0; an internal link does the reverse, with page -1 if its destination
  // object is not a page.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string uri;
  int page = 0;  // 1-based destination page
  double x = 0, y = 0;
};

std::map<int, int> page_numbers(const PdfFile& file) {
  const Command r = run("qpdf --json --json-key=pages '" + file.path() + "'");
  std::map<int, int> out;
  EXPECT_EQ(r.status, 0) << r.output;
  const nlohmann::json json = nlohmann::json::parse(r.output);
  for (const auto& page : json["pages"]) {
    // The object comes as a reference such as "12 0 R"; atoi stops at the blank and leaves the
    // object number 12 as the key.
    out[std::atoi(page["object"].get<std::string>().c_str())] = page["pageposfrom1"].get<int>();
  }
  return out;
}

// The bytes must come from an uncompressed export, because the annotations are found by plain text
// search. They are returned in file order, which the tests rely on when they index the result.
std::vector<Link> links(const std::vector<std::uint8_t>& bytes) {
  PdfFile file(bytes);
  file.expect_valid();
  const std::map<int, int> pages = page_numbers(file);
  const std::string text = as_text(bytes);
  std::vector<Link> out;
  const std::string key = "/Subtype /Link /Rect [";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    Link l;
    std::istringstream rect(text.substr(at + key.size(), 200));
    rect >> l.x0 >> l.y0 >> l.x1 >> l.y1;
    // The search for an address or destination stops at the end of this object, so that one
    // belonging to a later annotation is not taken for this one's.
    const std::size_t end = text.find("endobj", at);
    const std::string body = text.substr(at, end - at);
    if (const std::size_t u = body.find("/URI ("); u != std::string::npos) {
      // The address is read up to the first closing parenthesis, so test targets should contain
      // none.
      l.uri = body.substr(u + 6, body.find(')', u) - u - 6);
    } else if (const std::size_t d = body.find("/Dest ["); d != std::string::npos) {
      // Reads the page reference, the /XYZ word and the position in turn: "5 0 R /XYZ 90 492"
      // gives object 5, x 90 and y 492.
      std::istringstream dest(body.substr(d + 7));
      int obj = 0, gen = 0;
      std::string r, xyz;
      dest >> obj >> gen >> r >> xyz >> l.x >> l.y;
      l.page = pages.count(obj) ? pages.at(obj) : -1;
    }
    out.push_back(l);
  }
  return out;
}

// The size of 10 enters into the expected areas below: the top lies 8.5 above the baseline and the
// bottom 2.5 beneath it.
DisplayItem::GlyphRun linked(std::string_view text, float x, float y, std::string target) {
  auto run = shaped_run(dejavu(), text, 10, x, y);
  run.link = std::move(target);
  return run;
}

// Neighbouring runs with the same target on one line share an area. A new line or another target
// starts a new one, so six runs leave three annotations.
TEST(PdfLinks, RunsOfOneLinkMergePerLine) {
  const layout::DisplayList items = {
      linked("one", 72, 100, "https://example.org/a b"),
      linked("two", 92, 100, "https://example.org/a b"),
      linked("three", 115, 100, "https://example.org/a b"),
      // The next line: a second area.
      linked("four", 72, 114, "https://example.org/a b"),
      // Another target next to it: a third.
      linked("five", 100, 114, "mailto:x@example.org"),
      // Only spaces: nothing.
      linked("six", 72, 130, "   "),
  };
  const auto bytes = export_items(doc::Document::create(), items, raw_options(), 612, 792);
  ASSERT_TRUE(bytes.has_value());
  const std::vector<Link> found = links(*bytes);
  ASSERT_EQ(found.size(), 3u);
  // The blank in the target is percent-encoded in the file.
  EXPECT_EQ(found[0].uri, "https://example.org/a%20b");
  EXPECT_NEAR(found[0].x0, 72, 0.01);
  // The third run begins at 115, so an area reaching past that covers all three runs.
  EXPECT_GT(found[0].x1, 115);
  // y downward on the page, upward in the file: top = 100 − 0.85·10, bottom = 100 + 0.25·10.
  EXPECT_NEAR(found[0].y1, 792 - 91.5, 0.01);
  EXPECT_NEAR(found[0].y0, 792 - 102.5, 0.01);
  // The second line's baseline is 114, so its top is 114 - 8.5 = 105.5 from the page's top.
  EXPECT_NEAR(found[1].y1, 792 - 105.5, 0.01);
  EXPECT_EQ(found[2].uri, "mailto:x@example.org");
}

doc::Paragraph para(std::string_view text, std::optional<std::uint8_t> outline_level = std::nullopt) {
  doc::Paragraph p = doc::Paragraph::from_text(text, doc::CharProps{});
  p.props.outlineLevel = outline_level;
  return p;
}

doc::Paragraph with_bookmark(std::string_view text, std::string name) {
  doc::Paragraph p = para(text);
  // The bookmark starts before the first character. No end is inserted; the start is enough for a
  // link to find it.
  EXPECT_TRUE(p.insert_object(0, doc::InlineObject::BookmarkStart{std::move(name)}, doc::CharProps{}).has_value());
  return p;
}

// An internal link is written only if its bookmark exists and its paragraph has a fragment on an
// exported page. Links that fail this leave no annotation, and the export still succeeds.
TEST(PdfLinks, InternalLinksGoToTheBookmarksFirstExportedFragment) {
  doc::Document document = doc::Document::create();
  document.body = {doc::share_block(para("start")), doc::share_block(with_bookmark("target text", "Target")),
                   doc::share_block(with_bookmark("elsewhere", "Hidden"))};
  TestLayout t;
  for (int i = 0; i < 3; ++i) t.add_page();
  t.add_fragment(0, doc::StoryRef::body(), {0}, 72, 80,
                 {linked("go", 72, 90, "#Target"), linked("no", 72, 120, "#Missing"), linked("hid", 72, 140, "#Hidden"),
                  linked("case", 72, 160, "#target")});
  t.add_other(1, {});
  t.add_fragment(1, doc::StoryRef::body(), {1}, 90, 300, {});
  // The same paragraph as on the second page, continued here.
  t.add_fragment(2, doc::StoryRef::body(), {1}, 72, 72, {}, 1);
  t.add_fragment(2, doc::StoryRef::body(), {2}, 72, 100, {});

  pdf::PdfExportOptions options = raw_options();
  options.pages = std::vector<std::size_t>{0, 1};
  auto bytes = pdf::build_pdf_for_pages(document, t.layout, options, t.services());
  ASSERT_TRUE(bytes.has_value());
  std::vector<Link> found = links(*bytes);
  // Of four links one remains: "Missing" is no bookmark, "Hidden" lies on the page left out, and
  // "#target" differs from "Target" in case.
  ASSERT_EQ(found.size(), 1u);
  // The destination is the fragment's own corner, x 90 and y 300 from the top, and the page number
  // counts within the exported file.
  EXPECT_EQ(found[0].page, 2);
  EXPECT_NEAR(found[0].x, 90, 0.01);
  EXPECT_NEAR(found[0].y, 792 - 300, 0.01);

  // Without the target's first page, the continuation on the third page is the goal.
  options.pages = std::vector<std::size_t>{2, 0};
  bytes = pdf::build_pdf_for_pages(document, t.layout, options, t.services());
  ASSERT_TRUE(bytes.has_value());
  found = links(*bytes);
  ASSERT_EQ(found.size(), 2u);
  // The third layout page is exported first, so it is page 1 of the file.
  EXPECT_EQ(found[0].page, 1);
  EXPECT_NEAR(found[0].y, 792 - 72, 0.01);
  EXPECT_EQ(found[1].page, 1);  // #Hidden is on that page too now
}

// ---- Outline ----

std::vector<pdf::OutlineEntry> entries(std::initializer_list<std::uint8_t> levels) {
  std::vector<pdf::OutlineEntry> out;
  // Titles number the entries in input order, which lets the expected trees show where each one
  // went.
  for (std::uint8_t l : levels) out.push_back({"h" + std::to_string(out.size()), 0, 0, 0, l});
  return out;
}

// Writes a tree as text, children in parentheses after their parent. Every level drops its own
// last blank, so "h0(h1 h2)" has none before the parenthesis.
std::string shape(const std::vector<pdf::gen::OutlineNode>& nodes) {
  std::string s;
  for (const auto& n : nodes) {
    s += n.title;
    if (!n.children.empty()) s += "(" + shape(n.children) + ")";
    s += " ";
  }
  if (!s.empty()) s.pop_back();
  return s;
}

// An entry goes under the nearest earlier one of a lower level still open. With 0, 2, 1 both later
// entries are children of h0, as level 1 closes level 2. Skipped levels add no empty nodes, and
// the first entry is a root whatever its level: 3, 3, 8, 0 has three roots.
TEST(PdfOutline, TreeByLevel) {
  struct Case {
    std::initializer_list<std::uint8_t> levels;
    std::string tree;
  };
  for (const Case& c : {Case{{0, 2, 1}, "h0(h1 h2)"}, Case{{1, 0}, "h0 h1"}, Case{{0, 1, 2, 1, 0}, "h0(h1(h2) h3) h4"},
                        Case{{3, 3, 8, 0}, "h0 h1(h2) h3"}, Case{{}, ""}}) {
    EXPECT_EQ(shape(pdf::build_outline(entries(c.levels))), c.tree);
  }
}

TEST(PdfOutline, HeadingsOfTheExportedBody) {
  doc::Document document = doc::Document::create();
  doc::Paragraph deleted = para("gone", 1);
  // The run is marked deleted by revision 0, the one pushed next.
  deleted.runs.front().props.del = 0;
  document.revisions.push_back(doc::Revision{doc::RevisionKind::Delete, "A", ""});
  doc::Table table = doc::Table::create(1, 1, 100);
  table.rows[0].cells[0].blocks = {doc::share_block(para("In a cell", 1))};
  // The fragments below address these blocks by position: 3 is the table, 4 the deleted heading, 6
  // the last one.
  document.body = {doc::share_block(para("  Chapter\tone  ", 0)),
                   doc::share_block(para("body text")),
                   doc::share_block(para(std::string(250, 'x'), 2)),
                   doc::share_block(std::move(table)),
                   doc::share_block(std::move(deleted)),
                   doc::share_block(para("Level nine", 9)),
                   doc::share_block(para("Deep", 7))};
  const auto header = document.add_part(doc::PartKind::Header, {doc::share_block(para("Header heading", 0))});
  ASSERT_TRUE(header.has_value());

  TestLayout t;
  t.add_page();
  t.add_page();
  t.add_fragment(0, doc::StoryRef::body(), {0}, 72, 80, {});
  t.add_fragment(0, doc::StoryRef::body(), {1}, 72, 100, {});
  t.add_fragment(0, doc::StoryRef::body(), {2}, 72, 700, {});
  // The header's paragraph has outline level 0 too, yet it must give no entry: the outline is made
  // from the body.
  t.add_header_fragment(0, *header, {0}, {});
  t.add_fragment(1, doc::StoryRef::body(), {2}, 72, 72, {}, 1);  // continued: no second entry
  // A path into a table goes by block, row, cell and the block within the cell.
  t.add_fragment(1, doc::StoryRef::body(), {3, 0, 0, 0}, 80, 120, {});
  t.add_fragment(1, doc::StoryRef::body(), {4}, 72, 200, {});
  t.add_fragment(1, doc::StoryRef::body(), {5}, 72, 220, {});
  t.add_fragment(1, doc::StoryRef::body(), {6}, 72, 240, {});
  t.add_fragment(1, doc::StoryRef::body(), {9}, 72, 260, {});  // no such paragraph

  // Pages are visited in order and append to one list, so an entry from an earlier page comes
  // first and a continued paragraph can be told from a new one.
  const auto collect = [&](bool show_markup) {
    std::vector<pdf::OutlineEntry> entries;
    for (std::size_t page = 0; page < t.layout.pages.size(); ++page) {
      pdf::add_outline_entries(document, doc::StyleLookup(document.styles), t.layout.pages[page], page, show_markup,
                                 entries);
    }
    return entries;
  };
  const auto found = collect(false);
  // What remains is Chapter, the long heading, the cell's heading and Deep. Plain text, the
  // continuation, the deleted heading, level nine and the path to no paragraph give nothing.
  ASSERT_EQ(found.size(), 4u);
  // Outer blanks are trimmed and the tab becomes a blank.
  EXPECT_EQ(found[0].title, "Chapter one");
  // Titles are cut at 200 characters; the heading has 250.
  EXPECT_EQ(found[1].title, std::string(200, 'x'));
  EXPECT_EQ(found[1].level, 2);
  EXPECT_EQ(found[2].title, "In a cell");
  EXPECT_EQ(found[2].page, 1u);
  EXPECT_EQ(found[3].title, "Deep");
  EXPECT_EQ(found[3].level, 7);
  // With markup shown the deleted heading is visible, so it counts as a fifth entry.
  EXPECT_EQ(collect(true).size(), 5u);

  auto bytes = pdf::build_pdf_for_pages(document, t.layout, pdf::PdfExportOptions{}, t.services());
  ASSERT_TRUE(bytes.has_value());
  PdfFile file(*bytes);
  file.expect_valid();
  const Command r = run("qpdf --json --json-key=outlines '" + file.path() + "'");
  const auto outlines = nlohmann::json::parse(r.output)["outlines"];
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0]["title"], "Chapter one");
  EXPECT_EQ(outlines[0]["destpageposfrom1"], 1);
  // The levels 0, 2, 1, 7 make the long heading and the cell's heading children of the chapter,
  // and Deep a child of the cell's heading despite the gap between 1 and 7.
  ASSERT_EQ(outlines[0]["kids"].size(), 2u);
  EXPECT_EQ(outlines[0]["kids"][1]["title"], "In a cell");
  EXPECT_EQ(outlines[0]["kids"][1]["destpageposfrom1"], 2);
  ASSERT_EQ(outlines[0]["kids"][1]["kids"].size(), 1u);
  EXPECT_EQ(outlines[0]["kids"][1]["kids"][0]["title"], "Deep");
}

}  // namespace
