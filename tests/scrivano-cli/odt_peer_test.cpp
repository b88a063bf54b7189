// OpenDocument text with other programs: our packages of documents made by other producers
// open in LibreOffice with their text and pass xmllint part by part; saving one of our
// packages again is stable; .odt files made by LibreOffice and pandoc open with their text,
// headings and tables; a reviewed document keeps its header, page numbers, notes, comments
// and tracked changes in LibreOffice's reading of our package. A missing peer fails the test.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "container/zip.h"
#include "doc/document.h"
#include "docx/peer_test_util.h"
#include "docx/read.h"
#include "formats/model.h"
#include "odt/read.h"
#include "doc/walk.h"
#include "scrivano-cli/peer_sources.h"

namespace {

namespace fs = std::filesystem;
using docx::peer::read_text_file;
using docx::peer::run;
using docx::peer::TempDir;
using peer::add_words;
using peer::in_order;
using peer::join;
using namespace formats::model;

// words runs in reading order and takes in headings and table cells; headings and tables come from
// the top level alone, since outline_blocks drops those it meets inside cells.
struct Outline {
  std::vector<std::string> words;
  std::vector<std::string> headings;
  std::size_t tables = 0;
};

// Appends to `out` without clearing it, so a caller that wants one document's outline passes a
// fresh Outline.
void outline_blocks(const std::vector<ModelBlock>& blocks, Outline& out) {
  for (const ModelBlock& block : blocks) {
    if (const auto* p = block.para()) {
      const std::string text = inline_plain_text(p->inlines);
      add_words(text, out.words);
      // A heading that is also a list item adds its words but no entry to headings.
      if (p->kind == ModelParaKind::heading && !p->list_kind) {
        std::vector<std::string> w;
        add_words(text, w);
        std::string joined;
        // The words are joined again with one space, so "Pandoc title" compares equal however the
        // source spaced it.
        for (const auto& x : w) joined += (joined.empty() ? "" : " ") + x;
        out.headings.push_back(joined);
      }
    } else if (const auto* t = block.table()) {
      // Only tables met at this level count. A table with another table and a heading in one of
      // its cells adds 1 to tables and nothing to headings.
      ++out.tables;
      for (const auto& row : t->rows)
        for (const auto& cell : row) {
          // The cell gets an outline of its own so that its headings and nested tables are thrown
          // away; its words alone are carried over, in row and cell order.
          Outline inner;
          outline_blocks(cell.blocks, inner);
          out.words.insert(out.words.end(), inner.words.begin(), inner.words.end());
        }
    }
  }
}

// The result owns its bytes. Callers that open an archive on them keep the vector in a local
// variable for as long as they read parts from it.
std::vector<std::uint8_t> file_bytes(const fs::path& path) {
  const std::string bytes = read_text_file(path);
  return {bytes.begin(), bytes.end()};
}

// A file that cannot be read records a failure and gives an empty outline. EXPECT is needed here
// because gtest's ASSERT macros return without a value and do not compile in a function that
// returns one.
Outline docx_outline(const fs::path& file) {
  const auto bytes = file_bytes(file);
  const auto read = docx::read_bytes(bytes);
  EXPECT_TRUE(read.has_value()) << file;
  Outline out;
  if (read) outline_blocks(from_document(*read).blocks, out);
  return out;
}

Outline odt_outline(const fs::path& file) {
  const auto read = odt::read_odt(file_bytes(file));
  EXPECT_TRUE(read.has_value()) << file << ": " << (read ? "" : read.error().text);
  Outline out;
  if (read) outline_blocks(from_document(read->doc).blocks, out);
  return out;
}

// Words of `ours` found in order at the start or end of words of `theirs`: the other
// program's text export glues note marks and tracked deletions, which we drop, to words.
bool in_order_within(const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
  // `at` is the index of our next word to find and moves on by one at each match; their words that
  // don't match are passed over. With ours {club, open} and theirs {club1, the, open} it goes 0,
  // 1, 1, 2 and the result is true. An empty `ours` is true at once.
  std::size_t at = 0;
  for (const std::string& w : theirs)
    if (at < ours.size() && (w.starts_with(ours[at]) || w.ends_with(ours[at]))) ++at;
  return at == ours.size();
}

// The words of a document's body (its tables' too) without the results of its fields.
std::vector<std::string> body_words_without_fields(const doc::Document& d) {
  std::vector<std::string> out;
  // Only the body is walked: the text of headers, footers and notes is not asked of the caller's
  // comparison.
  for (const doc::BlockPtr& block : d.body) {
    doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) {
      std::string text;
      // How many fields are open at this point. It starts at 0 for each paragraph, so text is left
      // out only between a start and an end mark in the same paragraph, or from a start mark to
      // the paragraph's end.
      std::size_t depth = 0;
      // Counts the placeholders passed so far: the nth placeholder in the text stands for
      // p.objects[n]. It must go up at each placeholder, whatever its kind, or later field marks
      // would be looked up at the wrong object.
      std::size_t object = 0;
      for (std::size_t i = 0; i < p.text.size();) {
        if (p.text.compare(i, doc::kObjectPlaceholder.size(), doc::kObjectPlaceholder) == 0) {
          // A placeholder without an entry in p.objects is still stepped over, but not looked up.
          if (object < p.objects.size()) {
            if (p.objects[object].is<doc::InlineObject::FieldStart>()) ++depth;
            // An end mark without a start is ignored: depth is unsigned, and going below 0 would
            // wrap to a huge value and drop the rest of the paragraph.
            if (p.objects[object].is<doc::InlineObject::FieldEnd>() && depth > 0) --depth;
          }
          ++object;
          // The object becomes a space, so the text before and after it is split into separate
          // words instead of being run together.
          text.push_back(' ');
          // The loop header has no step of its own: a placeholder is skipped whole here, other
          // text moves on byte by byte below.
          i += doc::kObjectPlaceholder.size();
          continue;
        }
        // Bytes are copied singly but in order, so a UTF-8 character of several bytes arrives
        // intact.
        if (depth == 0) text.push_back(p.text[i]);
        ++i;
      }
      add_words(text, out, true);
    });
  }
  return out;
}

class OdtPeers : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes gtest skip the test's body, so a missing tool is reported by
  // its name and not as a failed conversion later on.
  void SetUp() override {
    ASSERT_EQ(run("command -v soffice").first, 0) << "LibreOffice (soffice) is missing: install libreoffice-writer-nogui";
    ASSERT_EQ(run("command -v xmllint").first, 0) << "xmllint is missing: install libxml2-utils (scripts/setup)";
    ASSERT_EQ(run("command -v pandoc").first, 0) << "pandoc is missing: install pandoc (scripts/setup)";
    // With an empty path the "cd" at the start of the commands below would have no argument and go
    // to the user's home folder, and the tests would write there.
    ASSERT_FALSE(dir_.path.empty());
  }

  // Runs the program inside the test's folder, so relative names such as "first.odt" land there.
  // `args` goes through the shell as it stands: callers quote whatever has spaces or quotes. The
  // pair is the exit status and the output.
  std::pair<int, std::string> cli(const std::string& args) const {
    return run("cd " + dir_.path.string() + " && " + SCRIVANO_CLI_PATH + " " + args);
  }

  // LibreOffice's conversion of files into `format` in the folder `out`.
  void office_convert(const std::string& format, const std::string& files, const fs::path& out) const {
    // `files` is joined straight after the output folder, so each name in it must have a space
    // before it, as in " club.odt". HOME and the profile point into the test's folder, which keeps
    // the run apart from the user's settings and from an office that is already open. A run over
    // 300 seconds is stopped, and its non-zero status fails the check.
    const std::string command = "cd " + dir_.path.string() + " && HOME=" + dir_.path.string() +
                                " timeout 300 soffice -env:UserInstallation=file://" + (dir_.path / "profile").string() +
                                " --headless --norestore --convert-to " + format + " --outdir " + out.string() + files +
                                " 2>&1";
    const auto [status, output] = run(command);
    // This ASSERT leaves only the helper. The test that called it goes on, and may then report
    // missing output files as well.
    ASSERT_EQ(status, 0) << output;
  }

  TempDir dir_{"odt-peer"};
};

std::vector<fs::path> sources(const fs::path& dir) {
  std::vector<fs::path> out = peer::make_sources(dir);
  // An EXPECT, so the documents that were made are still tested when one producer fails. With all
  // of them the list has 3 + 4 = 7 entries.
  EXPECT_EQ(out.size(), 3u) << "a producer of the sample documents failed (pandoc, python3-docx, LibreOffice)";
  for (const char* name : {"docx/data/python_docx_text.docx", "docx/data/python_docx_tables.docx",
                           "docx/data/handmade_review.docx", "formats/data/odt/rich_sample.docx"}) {
    out.push_back(fs::path(HALCYON_SOURCE_DIR) / "tests" / name);
  }
  return out;
}

TEST_F(OdtPeers, OurPackagesOpenInLibreOfficeAndPassXmllint) {
  const std::vector<fs::path> docs = sources(dir_.path);
  std::string odt_list;
  for (const fs::path& source : docs) {
    // The stem names the .odt here and the .txt that is read back below, so two sources with the
    // same stem would overwrite each other's files.
    const fs::path odt = dir_.path / (source.stem().string() + ".odt");
    ASSERT_EQ(cli("convert " + source.string() + " " + odt.string()).first, 0) << source;
    odt_list += " " + odt.string();

    const auto bytes = file_bytes(odt);
    auto archive = container::zip::Archive::open(bytes);
    ASSERT_TRUE(archive) << odt;
    for (const char* part : {"content.xml", "styles.xml", "meta.xml", "META-INF/manifest.xml"}) {
      const auto xml = archive->read(part, 1u << 28);
      ASSERT_TRUE(xml) << odt << " " << part;
      // One file name serves all the parts: opening it for writing truncates what the previous
      // part left.
      const fs::path extracted = dir_.path / "parts.xml";
      // The stream is a temporary that is destroyed at the end of this statement. That flushes and
      // closes the file before xmllint opens it.
      std::ofstream(extracted, std::ios::binary).write(reinterpret_cast<const char*>(xml->data()),
                                                       static_cast<std::streamsize>(xml->size()));
      // Without a validation option xmllint checks that the part is well-formed, not that it
      // follows the OpenDocument schema. --nonet keeps it from fetching anything over the network.
      const auto [status, output] = run("xmllint --noout --nonet " + extracted.string() + " 2>&1");
      EXPECT_EQ(status, 0) << odt << " " << part << ": " << output;
    }
  }
  // LibreOffice reads the source's words from our package, in order: every word of the body
  // but what fields show, which it works out again (a date, a page number), and words it
  // glues to the next at a change of format.
  office_convert("txt:Text", odt_list, dir_.path / "lo");
  for (const fs::path& source : docs) {
    std::string theirs;
    // All white space is taken out of the export, so words that come out glued still match: "The"
    // and "hall" are found in "Thehall" at 0 and 3. The cast is needed because isspace is
    // undefined for negative char values.
    for (const char c : read_text_file(dir_.path / "lo" / (source.stem().string() + ".txt")))
      if (!std::isspace(static_cast<unsigned char>(c))) theirs.push_back(c);
    const auto read = docx::read_bytes(file_bytes(source));
    ASSERT_TRUE(read.has_value()) << source;
    const std::vector<std::string> want = body_words_without_fields(*read);
    // Without this check a source read as empty would pass, as the loop below would have nothing
    // to look for.
    ASSERT_FALSE(want.empty()) << source;
    std::size_t at = 0;
    for (const std::string& word : want) {
      // Each search starts where the last match ended, which is what enforces the order; text of
      // theirs in between is skipped.
      const std::size_t found = theirs.find(word, at);
      EXPECT_NE(found, std::string::npos) << source << ": " << word << "\n" << theirs.substr(std::min(at, theirs.size()), 400);
      // Stops at the first lost word, so a source gives one failure and not one for each word
      // after it.
      if (found == std::string::npos) break;
      at = found + word.size();
    }
  }
}

// Every part of the second save is the third's; only meta.xml may differ, by the time each
// save stamps on it.
TEST_F(OdtPeers, SavingOurPackageAgainIsStable) {
  // The three file names are used again for each source, so every round overwrites the last one's
  // packages.
  for (const fs::path& source : sources(dir_.path)) {
    ASSERT_EQ(cli("convert " + source.string() + " first.odt").first, 0) << source;
    // first.odt is written from the .docx, while second.odt and third.odt are both written from a
    // package of ours. The comparison therefore begins with the second and does not ask the first
    // to match.
    ASSERT_EQ(cli("convert first.odt second.odt").first, 0) << source;
    ASSERT_EQ(cli("convert second.odt third.odt").first, 0) << source;
    const std::vector<std::uint8_t> second_bytes = file_bytes(dir_.path / "second.odt");
    const std::vector<std::uint8_t> third_bytes = file_bytes(dir_.path / "third.odt");
    auto second = container::zip::Archive::open(second_bytes);
    auto third = container::zip::Archive::open(third_bytes);
    ASSERT_TRUE(second && third) << source;
    for (const char* part : {"content.xml", "styles.xml", "settings.xml", "META-INF/manifest.xml"})
      EXPECT_EQ(second->read(part, 1u << 28), third->read(part, 1u << 28)) << source << " " << part;
  }
}

TEST_F(OdtPeers, PackagesOfOtherProgramsOpenWithTheirText) {
  const std::vector<fs::path> docs = sources(dir_.path);
  std::string docx_list;
  for (const fs::path& source : docs) docx_list += " " + source.string();
  const fs::path made = dir_.path / "made";
  // Comes before the pandoc step, which writes into the same folder: nothing else here creates it.
  office_convert("odt", docx_list, made);
  // pandoc's own writer, from Markdown.
  const fs::path md = dir_.path / "pandoc_odt.md";
  std::ofstream(md) << "# Pandoc title\n\nA paragraph with *emphasis* and a [link](http://example.com).\n\n"
                       "- one\n- two\n\n| A | B |\n|---|---|\n| a1 | b1 |\n";
  ASSERT_EQ(run("pandoc -o " + (made / "pandoc_odt.odt").string() + " " + md.string()).first, 0);

  std::string odt_list;
  // The list is taken from the folder and not from `docs`, so that pandoc's package is exported
  // along with LibreOffice's.
  for (const auto& entry : fs::directory_iterator(made))
    if (entry.path().extension() == ".odt") odt_list += " " + entry.path().string();
  office_convert("txt:Text", odt_list, dir_.path / "lo");

  std::size_t checked = 0;
  for (const auto& entry : fs::directory_iterator(made)) {
    if (entry.path().extension() != ".odt") continue;
    ++checked;
    const Outline got = odt_outline(entry.path());
    std::vector<std::string> office;
    add_words(read_text_file(dir_.path / "lo" / (entry.path().stem().string() + ".txt")), office);
    // Every word we read is the other program's, in its order.
    EXPECT_TRUE(in_order_within(got.words, office)) << entry.path() << "\nours: " << join(got.words)
                                                   << "\ntheirs: " << join(office);
    // Our headings are its outline headings.
    const std::string content = [&] {
      // The bytes stay in this lambda until the part has been copied into a string. A package that
      // won't open, or has no content.xml, gives an empty string and so no headings.
      auto bytes = file_bytes(entry.path());
      auto archive = container::zip::Archive::open(bytes);
      auto part = archive ? archive->read("content.xml", 1u << 28) : std::nullopt;
      return part ? std::string(part->begin(), part->end()) : std::string();
    }();
    std::size_t outline_headings = 0;
    // The space in "<text:h " keeps out end tags and longer element names that begin the same way.
    // Searching on from at + 1 makes sure the loop moves forward.
    for (std::size_t at = content.find("<text:h "); at != std::string::npos; at = content.find("<text:h ", at + 1))
      ++outline_headings;
    EXPECT_EQ(got.headings.size(), outline_headings) << entry.path();
    // Finds the .docx this package was made from by its stem. The Markdown document has none, so
    // an empty path marks it for the fixed expectations below.
    const fs::path docx_source = [&] {
      for (const fs::path& s : docs)
        if (s.stem() == entry.path().stem()) return s;
      return fs::path();
    }();
    if (!docx_source.empty()) {
      // Both counts come from outline_blocks, so tables inside cells are left out on both sides.
      const Outline want = docx_outline(docx_source);
      EXPECT_EQ(got.tables, want.tables) << entry.path();
    } else {
      EXPECT_EQ(got.headings, std::vector<std::string>{"Pandoc title"});
      EXPECT_EQ(got.tables, 1u);
    }
  }
  // The loop checks only files that exist, so a conversion that left one out would go unnoticed
  // without this: 7 sources and the Markdown document make 8.
  EXPECT_EQ(checked, docs.size() + 1);
}

// An A4 portrait page and an A4 landscape page, made by LibreOffice: our PDF of its .odt has
// the same two pages, the first with its margins.
TEST_F(OdtPeers, PageLayoutsOfOtherProgramsAreKept) {
  // The left margin is set on the first section in centimetres and checked in points at the end of
  // the test.
  const std::string script =
      "import docx, sys\n"
      "from docx.shared import Cm\n"
      "from docx.enum.section import WD_ORIENT, WD_SECTION\n"
      "d = docx.Document()\n"
      "s = d.sections[0]\n"
      "s.page_width, s.page_height, s.left_margin = Cm(21), Cm(29.7), Cm(2)\n"
      "d.add_paragraph('Portrait page')\n"
      "n = d.add_section(WD_SECTION.NEW_PAGE)\n"
      "n.orientation, n.page_width, n.page_height = WD_ORIENT.LANDSCAPE, Cm(29.7), Cm(21)\n"
      "d.add_paragraph('Landscape page')\n"
      "d.save(sys.argv[1])\n";
  ASSERT_EQ(docx::peer::run_python(dir_.path / "pages.py", script, (dir_.path / "pages.docx").string()).first, 0);
  office_convert("odt", " pages.docx", dir_.path);
  ASSERT_EQ(cli("convert pages.odt pages.pdf").first, 0);
  // The page range makes pdfinfo print a size line for each page and not just one for the
  // document.
  const auto [status, info] = run("pdfinfo -f 1 -l 9 " + (dir_.path / "pages.pdf").string());
  ASSERT_EQ(status, 0) << info;
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  // The width is printed first: 21 cm is 21 / 2.54 × 72 = 595.28 points and 29.7 cm is 841.89. A
  // page that lost its orientation would begin with the other number.
  EXPECT_NE(info.find("Page    1 size:  595.3"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  841.8"), std::string::npos) << info;
  const auto read = odt::read_odt(file_bytes(dir_.path / "pages.odt"));
  ASSERT_TRUE(read) << read.error().text;
  const std::vector<doc::SectionEntry> sections = read->doc.sections();
  ASSERT_FALSE(sections.empty());
  // pdfinfo doesn't show margins, so this one is read from the .odt: 2 cm is 2 / 2.54 × 72 =
  // 56.693 points, within the tolerance.
  EXPECT_NEAR(sections.front().props.marginLeft, 56.69, 0.01);
}

// A list that other paragraphs interrupt, its items on three levels ("3.1."), and headings
// numbered by their styles' outline list: LibreOffice shows the same labels in our .odt and
// .rtf as in the source.
TEST_F(OdtPeers, ListLabelsComeThroughOdtAndRtf) {
  // List 50 is tied to the two heading styles, so headings get their numbers without list
  // properties of their own; list 51 is set on each item directly. An abstractNum is inserted at
  // the front and its num appended at the end, because WordprocessingML wants the abstract
  // definitions before the lists that refer to them.
  const std::string script =
      "import docx, sys\n"
      "from docx.oxml import OxmlElement\n"
      "from docx.oxml.ns import qn\n"
      "d = docx.Document()\n"
      "numbering = d.part.numbering_part.element\n"
      "def add_list(abstract_id, levels):\n"
      "    a = OxmlElement('w:abstractNum'); a.set(qn('w:abstractNumId'), str(abstract_id))\n"
      "    for ilvl, (fmt, text, style) in enumerate(levels):\n"
      "        lvl = OxmlElement('w:lvl'); lvl.set(qn('w:ilvl'), str(ilvl))\n"
      "        for tag, val in (('w:start', '1'), ('w:numFmt', fmt), ('w:pStyle', style), ('w:lvlText', text)):\n"
      "            if val is None: continue\n"
      "            e = OxmlElement(tag); e.set(qn('w:val'), val); lvl.append(e)\n"
      "        a.append(lvl)\n"
      "    numbering.insert(0, a)\n"
      "    n = OxmlElement('w:num'); n.set(qn('w:numId'), str(abstract_id))\n"
      "    r = OxmlElement('w:abstractNumId'); r.set(qn('w:val'), str(abstract_id)); n.append(r)\n"
      "    numbering.append(n)\n"
      "def number(p, num_id, ilvl):\n"
      "    numpr = OxmlElement('w:numPr')\n"
      "    for tag, val in (('w:ilvl', ilvl), ('w:numId', num_id)):\n"
      "        e = OxmlElement(tag); e.set(qn('w:val'), str(val)); numpr.append(e)\n"
      "    p.insert(0, numpr)\n"
      "add_list(50, [('decimal', '%1.', 'Heading1'), ('decimal', '%1.%2', 'Heading2')])\n"
      "add_list(51, [('decimal', '%1.', None), ('decimal', '%1.%2.', None), ('lowerLetter', '%3)', None)])\n"
      "for level, name in enumerate(['Heading 1', 'Heading 2']):\n"
      "    number(d.styles[name].element.get_or_add_pPr(), 50, level)\n"
      "def item(text, level):\n"
      "    number(d.add_paragraph(text)._p.get_or_add_pPr(), 51, level)\n"
      "d.add_heading('Scope', 1)\n"
      "for i in range(1, 4): item('Point %d' % i, 0)\n"
      "d.add_paragraph('A paragraph between the points.')\n"
      "item('Point three one', 1)\n"
      "item('Point three one a', 2)\n"
      "d.add_heading('Details', 2)\n"
      "item('Point four', 0)\n"
      "d.add_heading('Results', 1)\n"
      "d.add_heading('Measured', 2)\n"
      // LibreOffice reads the last paragraph of an RTF file (of its own too) without its list
      // level: text ends the document.
      "d.add_paragraph('The end.')\n"
      "d.save(sys.argv[1])\n";
  ASSERT_EQ(docx::peer::run_python(dir_.path / "lists.py", script, (dir_.path / "lists.docx").string()).first, 0);
  ASSERT_EQ(cli("convert lists.docx ours_odt.odt").first, 0);
  ASSERT_EQ(cli("convert lists.docx ours_rtf.rtf").first, 0);
  // The source goes through the same export as our two files, so the labels of all three are
  // worked out by the same program.
  office_convert("txt:Text", " lists.docx ours_odt.odt ours_rtf.rtf", dir_.path / "lo");
  // Each line's label and first word, indentation left out.
  const auto labels = [&](const std::string& name) {
    std::vector<std::string> out;
    const std::string text = read_text_file(dir_.path / "lo" / name);
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      // A last line without a line break runs to the end of the text; `start` then passes the size
      // and ends the loop.
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      // A UTF-8 byte order mark goes first: left in place, it would stop the indentation from
      // being stripped and stick to the first label.
      if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
      // For a line of nothing but spaces and tabs the search gives npos, and the erase empties the
      // line.
      line.erase(0, line.find_first_not_of(" \t"));
      std::vector<std::string> words;
      add_words(line, words);
      // Blank lines and lines of a single word are left out.
      if (words.size() >= 2) out.push_back(words[0] + " " + words[1]);
    }
    return out;
  };
  const std::vector<std::string> want = labels("lists.txt");
  // The source's labels are pinned first, so that ours can't match a wrong reading of it. The two
  // lists count apart: "Details" takes 1.1 from the heading list, and the next point is still 4.
  // after 3.1. and a). The second top heading starts its sublevel again, hence 2.1.
  ASSERT_EQ(want, (std::vector<std::string>{"1. Scope", "1. Point", "2. Point", "3. Point", "A paragraph", "3.1. Point",
                                            "a) Point", "1.1 Details", "4. Point", "2. Results", "2.1 Measured",
                                            "The end."}));
  EXPECT_EQ(labels("ours_odt.txt"), want);
  EXPECT_EQ(labels("ours_rtf.txt"), want);
}


// A three-page document made with the program's commands, with a header, "x of y" page
// numbers, two footnotes, a comment with a reply, and a tracked insertion and deletion:
// LibreOffice prints the header, the numbers and the notes of our package, and its .docx of
// the package holds the changes, the comments and the notes; our own reader reads them back.
TEST_F(OdtPeers, AReviewedDocumentKeepsItsNotesCommentsHeadersAndChanges) {
  // The order matters: a select.text picks what the next command works on, and tracking is on just
  // for the insertion and the deletion, so the notes added later are not tracked changes. The two
  // page breaks make the three pages checked below.
  const std::vector<std::string> commands = {
      R"(document.setText={"text":"Welcome to the club.\nThe hall by the river is open.\nMembers bring their tools."})",
      R"(insert.header={"text":"Club header"})", R"(insert.closeHeader={})", R"(insert.pageNumber={"format":"x of y"})",
      R"(insert.closeHeader={})", R"(select.text={"text":"The hall"})", R"(select.collapse={})", R"(text.pageBreak={})",
      R"(select.text={"text":"Members"})", R"(select.collapse={})", R"(text.pageBreak={})",
      R"(review.trackChanges={"value":true})", R"(select.text={"text":"river"})", R"(text.insert={"text":"stream"})",
      R"(select.text={"text":"tools"})", R"(text.delete={})", R"(review.trackChanges={"value":false})",
      R"(select.text={"text":"Welcome"})", R"(review.newComment={"text":"A comment on the welcome."})",
      R"(review.reply={"id":0,"text":"A reply to it."})", R"(select.text={"text":"club"})", R"(select.collapse={})",
      R"(references.footnote={"text":"The first footnote."})",
      R"(caret.set={"pos":{"story":"body","path":[2],"off":8}})",
      R"(references.footnote={"text":"The second footnote."})", R"(file.saveAs={"path":"club.odt"})"};
  std::string args = "run";
  // Single quotes carry the JSON's double quotes and spaces through the shell, so a command's text
  // must not hold a single quote itself.
  for (const std::string& command : commands) args += " --cmd '" + command + "'";
  // All the commands go to one run of the program, as each builds on the document and selection
  // the ones before it left.
  const auto [status, output] = cli(args);
  ASSERT_EQ(status, 0) << output;

  office_convert("pdf", " club.odt", dir_.path / "lo");
  const std::string printed = run("pdftotext " + (dir_.path / "lo" / "club.pdf").string() + " -").second;
  for (const char* text : {"Club header", "Page 1 of 3", "Page 2 of 3", "Page 3 of 3", "The first footnote.",
                           "The second footnote."})
    EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
  EXPECT_NE(run("pdfinfo " + (dir_.path / "lo" / "club.pdf").string()).second.find("Pages:           3"), std::string::npos);

  office_convert("docx", " club.odt", dir_.path / "lo");
  const std::vector<std::uint8_t> docx_bytes = file_bytes(dir_.path / "lo" / "club.docx");
  auto package = container::zip::Archive::open(docx_bytes);
  ASSERT_TRUE(package);
  // A part that isn't there gives an empty string, so the searches below fail with their own
  // message.
  const auto part = [&](std::string_view name) {
    const auto bytes = package->read(name, 1u << 26);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  };
  const std::string document = part("word/document.xml");
  // The space after the name matters: "<w:ins" alone would also match w:instrText, and "<w:del"
  // would match w:delText.
  EXPECT_NE(document.find("<w:ins "), std::string::npos);
  EXPECT_NE(document.find(">stream</w:t>"), std::string::npos) << document;
  EXPECT_NE(document.find("<w:del "), std::string::npos);
  // Replacing "river" with "stream" can leave a deletion too, so the deleted word itself is looked
  // for.
  EXPECT_NE(document.find(">tools</w:delText>"), std::string::npos) << document;
  for (const char* text : {"A comment on the welcome.", "A reply to it."})
    EXPECT_NE(part("word/comments.xml").find(text), std::string::npos) << text;
  for (const char* text : {"The first footnote.", "The second footnote."})
    EXPECT_NE(part("word/footnotes.xml").find(text), std::string::npos) << text;

  // This reads the .odt the program saved, not LibreOffice's .docx, so it checks our writer and
  // reader against each other.
  const auto read = odt::read_odt(file_bytes(dir_.path / "club.odt"));
  ASSERT_TRUE(read) << read.error().text;
  const doc::Document& back = read->doc;
  ASSERT_EQ(back.comments.size(), 2u);
  // Of the two comments one has a parent: the reply.
  EXPECT_EQ(std::ranges::count_if(back.comments, [](const auto& c) { return c.second.parent.has_value(); }), 1);
  std::size_t notes = 0;
  bool inserted = false;
  bool deleted = false;
  for (const doc::BlockPtr& block : back.body) {
    doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) {
      // is<> gives a bool, which adds 1 for a note reference and 0 for other objects.
      for (const doc::InlineObject& object : p.objects) notes += object.is<doc::InlineObject::NoteRef>();
      for (const doc::Run& run : p.runs) {
        inserted = inserted || run.props.ins.has_value();
        deleted = deleted || run.props.del.has_value();
      }
    });
  }
  EXPECT_EQ(notes, 2u);
  EXPECT_TRUE(inserted);
  EXPECT_TRUE(deleted);
  // Must be an ASSERT, because the next line dereferences the header.
  ASSERT_TRUE(back.lastSection.headers.default_);
  EXPECT_EQ(back.story_text(doc::StoryRef::of_part(*back.lastSection.headers.default_)), "Club header");
}

}  // namespace
