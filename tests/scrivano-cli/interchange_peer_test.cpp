// HTML and Markdown written by the program, read back by other applications: pandoc reads
// both with the same text, headings, list items and tables as the source document, and
// LibreOffice opens the HTML with the text intact. A missing peer fails the test.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "doc/block.h"
#include "doc/walk.h"
#include "docx/peer_test_util.h"
#include "docx/read.h"
#include "engine/io.h"
#include "formats/dispatch.h"
#include "formats/model.h"
#include "scrivano-cli/pandoc_outline.h"
#include "scrivano-cli/peer_sources.h"
#include "program_services.h"
#include "rtf/rtf.h"

namespace {

namespace fs = std::filesystem;
using docx::peer::read_text_file;
using docx::peer::run;
using docx::peer::TempDir;
using peer::add_words;
using peer::in_order;
using peer::join;
using peer::Outline;
using peer::pandoc_blocks;
using peer::Quotes;

// Adds the model's blocks to an outline that can be compared with one built from pandoc's output.
// It adds to what `out` already holds, so callers start with an empty outline. It does not fill
// table_rows, so outlines from here can't be compared on that field.
void outline_blocks(const std::vector<formats::model::ModelBlock>& blocks, Outline& out, bool breaks_split = false) {
  using formats::model::ModelParaKind;
  for (const auto& block : blocks) {
    if (const auto* p = block.para()) {
      const std::string text = formats::model::inline_plain_text(p->inlines);
      add_words(text, out.words, breaks_split);
      // The list test comes before the heading test: a heading that is written as a list item
      // counts as an item and is not added to the headings.
      if (formats::model::written_as_list_item(*p)) {
        ++out.list_items;
      } else if (p->kind == ModelParaKind::heading || p->kind == ModelParaKind::title) {
        // Splitting the heading into words and joining them again evens out the spacing, so two
        // programs that space a heading differently still compare equal.
        std::vector<std::string> w;
        add_words(text, w);
        out.headings.push_back(join(w));
      }
    } else if (const auto* t = block.table()) {
      ++out.tables;
      for (const auto& row : t->rows) {
        for (const auto& cell : row) {
          // Cells hold plain text in pipe tables: count their words, not their structure.
          if (!cell.continuation) add_words(formats::model::cell_plain_text(cell), out.words, breaks_split);
        }
      }
    }
  }
}

// Has pandoc parse the file as the format named by `from` and builds the outline from the JSON
// tree it prints. The check is an EXPECT because an ASSERT can't be used in a function that
// returns a value.
Outline pandoc_outline(const fs::path& file, std::string_view from) {
  const auto [status, output] = run("pandoc -f " + std::string(from) + " -t json " + file.string());
  EXPECT_EQ(status, 0) << output;
  Outline out;
  // Without this return, the parser below would be given whatever a failed run printed and could
  // throw. The caller gets an empty outline and the failure is already recorded.
  if (status != 0) return out;
  pandoc_blocks(nlohmann::json::parse(output)["blocks"], out, false, Quotes::marked);
  return out;
}

// The reference side of the comparisons: the .docx as the program's own reader and model see it. A
// failed read is recorded and gives an empty outline, which is why callers that compare for
// equality first assert that there are words.
Outline source_outline(const fs::path& docx_file, bool breaks_split = false) {
  const std::string bytes = read_text_file(docx_file);
  const auto read = docx::read_bytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(read.has_value()) << docx_file;
  Outline out;
  if (read) outline_blocks(formats::model::from_document(*read).blocks, out, breaks_split);
  return out;
}

// LibreOffice run headless in the folder, with its own profile there.
std::pair<int, std::string> soffice(const fs::path& dir, const std::string& args) {
  // A profile of its own keeps this run apart from a LibreOffice the user may have open. When the
  // 300 seconds run out, timeout ends the process with a nonzero status, so a hang shows up as a
  // failed conversion. The arguments reach the shell as written.
  return run("cd " + dir.string() + " && HOME=" + dir.string() + " timeout 300 soffice -env:UserInstallation=file://" +
             (dir / "profile").string() + " --headless --norestore " + args);
}

// LibreOffice's plain text of each converted file (named after its source) holds the
// source's words in order (with `breaks_split`, a column break the format keeps ends a word).
void expect_lo_text_keeps_words(const fs::path& dir, const std::vector<fs::path>& sources, const std::string& files,
                                bool breaks_split = false) {
  // A failed ASSERT leaves this helper but not the test that called it, so the calls stand at the
  // end of their tests.
  ASSERT_EQ(run("command -v soffice").first, 0) << "LibreOffice (soffice) is missing: install libreoffice-writer-nogui";
  // `files` is appended directly after the output folder, so it must begin with a space, as the
  // lists built by the callers do.
  const auto [status, output] = soffice(dir, "--convert-to txt:Text --outdir " + (dir / "lo").string() + files);
  ASSERT_EQ(status, 0) << output;
  for (const fs::path& source : sources) {
    std::vector<std::string> words;
    // LibreOffice names its output after the input's stem, so report.html gives lo/report.txt. The
    // converted files must therefore share their stems with the sources, and no two sources may
    // have the same stem.
    add_words(read_text_file(dir / "lo" / (source.stem().string() + ".txt")), words);
    const Outline want = source_outline(source, breaks_split);
    // This asks for order, not equality: LibreOffice's text may hold further words, such as list
    // markers, between those of the source.
    EXPECT_TRUE(in_order(want.words, words)) << source << "\nwant: " << join(want.words) << "\ngot: " << join(words);
  }
}

// GoogleTest creates a new fixture object for each test, so each starts with its own temporary
// folder and may reuse file names such as those made by make_sources.
class InterchangePeers : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on pandoc
    // and the folder being there.
    ASSERT_EQ(run("command -v pandoc").first, 0) << "pandoc is missing: install pandoc (scripts/setup)";
    ASSERT_FALSE(dir_.path.empty());
  }

  // Runs the program inside the temporary folder, so relative names in `args` are read and written
  // there. Returns the exit status and the output.
  std::pair<int, std::string> cli(const std::string& args) const {
    return run("cd " + dir_.path.string() + " && " + SCRIVANO_CLI_PATH + " " + args);
  }

  TempDir dir_{"interchange-peer"};
};

TEST_F(InterchangePeers, NewDocumentSavesExactBytes) {
  // The second pass saves over the files of the first and must give the same result.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(cli("run --save new.html").first, 0);
    ASSERT_EQ(cli("run --save new.md").first, 0);
    const std::string html = read_text_file(dir_.path / "new.html");
    EXPECT_NE(html.find("<html lang=\"en-US\">\n"), std::string::npos);
    // The new document's one empty paragraph is written with a nonbreaking space, since browsers
    // collapse a paragraph that has no content. In Markdown the same document is a single line
    // break.
    EXPECT_TRUE(html.ends_with("<body>\n<p>&nbsp;</p>\n</body>\n</html>\n")) << html;
    EXPECT_EQ(read_text_file(dir_.path / "new.md"), "\n");
  }
}

TEST_F(InterchangePeers, PandocAndLibreOfficeReadConvertedDocuments) {
  // make_sources leaves the check of its producers to the caller: a count other than three means
  // that one of them gave no document, and the test stops rather than compare fewer files.
  std::vector<fs::path> sources = peer::make_sources(dir_.path);
  ASSERT_EQ(sources.size(), 3u) << "a producer of the sample documents failed (pandoc, python3-docx, LibreOffice)";
  for (const char* name : {"python_docx_text.docx", "python_docx_tables.docx"}) {
    sources.push_back(fs::path(HALCYON_SOURCE_DIR) / "tests/docx/data" / name);
  }
  std::string html_list;
  for (const fs::path& source : sources) {
    const std::string stem = source.stem().string();
    const fs::path html = dir_.path / (stem + ".html");
    const fs::path md = dir_.path / (stem + ".md");
    ASSERT_EQ(cli("convert " + source.string() + " " + html.string()).first, 0) << source;
    ASSERT_EQ(cli("convert " + source.string() + " " + md.string()).first, 0) << source;
    // LibreOffice gets just the HTML files; the Markdown is checked through pandoc alone.
    html_list += " " + html.string();

    const Outline want = source_outline(source);
    // Two empty outlines would compare equal, so a source that gives no words has to stop the test
    // here.
    ASSERT_FALSE(want.words.empty()) << source;
    // The Markdown is read with pandoc's GitHub dialect, which has the pipe tables counted below.
    for (const auto& [file, from] : {std::pair{html, "html"}, std::pair{md, "gfm"}}) {
      const Outline got = pandoc_outline(file, from);
      // Pandoc has to give exactly the source's words, with none added, which is stricter than the
      // order check used for LibreOffice.
      EXPECT_EQ(join(got.words), join(want.words)) << file;
      EXPECT_EQ(got.headings, want.headings) << file;
      EXPECT_EQ(got.list_items, want.list_items) << file;
      EXPECT_EQ(got.tables, want.tables) << file;
    }
  }

  expect_lo_text_keeps_words(dir_.path, sources, html_list);
}

// The sample documents (every .docx fixture and the program's templates) written as HTML
// and as Markdown: pandoc finds the same headings, list items and tables in both.
TEST_F(InterchangePeers, HtmlAndMarkdownOfOneDocumentHaveOneStructure) {
  std::vector<fs::path> sources = peer::docx_fixtures();
  for (const char* name : {"sample", "letter", "resume", "report"}) {
    // The templates are saved as .docx first, so they go through the same conversion as the
    // fixtures.
    ASSERT_EQ(cli(std::string("run --template ") + name + " --save " + name + ".docx").first, 0) << name;
    sources.push_back(dir_.path / (std::string(name) + ".docx"));
  }
  for (const fs::path& source : sources) {
    // Both files are written and read back within one round, so a later source with the same stem
    // overwrites them without mixing two documents.
    const std::string stem = source.stem().string() + "_both";
    ASSERT_EQ(cli("convert " + source.string() + " " + stem + ".html").first, 0) << source;
    ASSERT_EQ(cli("convert " + source.string() + " " + stem + ".md").first, 0) << source;
    const Outline html = pandoc_outline(dir_.path / (stem + ".html"), "html");
    const Outline md = pandoc_outline(dir_.path / (stem + ".md"), "gfm");
    // Both outlines come from pandoc, so table_rows is filled on both sides and can be compared
    // too. Words are left out of this comparison.
    EXPECT_EQ(md.headings, html.headings) << source;
    EXPECT_EQ(md.list_items, html.list_items) << source;
    EXPECT_EQ(md.tables, html.tables) << source;
    EXPECT_EQ(md.table_rows, html.table_rows) << source;
  }
}

// Every picture of a Markdown file is a file in the folder named after it, and pandoc finds
// it there; saving again over the folder gives the same files.
TEST_F(InterchangePeers, MarkdownPicturesAreFilesBesideIt) {
  for (const char* fixture : {"tests/formats/data/odt/rich_sample.docx", "tests/docbin/data/lists_notes.docx"}) {
    const fs::path source = fs::path(HALCYON_SOURCE_DIR) / fixture;
    const std::string stem = source.stem().string();
    // The second pass converts onto the Markdown file and picture folder left by the first, and
    // all checks on the targets run again.
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_EQ(cli("convert " + source.string() + " " + stem + ".md").first, 0) << source;
      const auto [status, output] = run("pandoc -f gfm -t json " + (dir_.path / (stem + ".md")).string());
      ASSERT_EQ(status, 0) << output;
      std::vector<std::string> targets;
      // The lambda calls itself for the children, which needs a named std::function captured by
      // reference. Pictures are found this way at whatever depth they sit, such as inside lists or
      // table cells.
      std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        // Pandoc writes a picture as its attributes, its alternative text and a pair of target and
        // title, so c[2][0] is the path. The object test must come first, because value() throws
        // on other kinds of JSON.
        if (node.is_object() && node.value("t", "") == "Image") targets.push_back(node["c"][2][0].get<std::string>());
        if (node.is_object() || node.is_array()) {
          for (const auto& child : node) walk(child);
        }
      };
      walk(nlohmann::json::parse(output)["blocks"]);
      // Without a picture the loop below would check nothing and the test would pass.
      ASSERT_FALSE(targets.empty()) << source;
      for (const std::string& target : targets) {
        // Targets are relative to the Markdown file: those of rich_sample.md must begin with
        // "rich_sample_files/". They are resolved against the temporary folder because the test
        // itself runs elsewhere.
        EXPECT_TRUE(target.starts_with(stem + "_files/")) << target;
        EXPECT_TRUE(fs::is_regular_file(dir_.path / target)) << target;
        EXPECT_GT(fs::file_size(dir_.path / target), 0u) << target;
      }
    }
  }
  // A file where the picture folder belongs: the save fails and writes no Markdown.
  std::ofstream(dir_.path / "blocked_files") << "x";
  // This fixture was shown above to contain pictures, so saving it as blocked.md needs the folder
  // blocked_files, whose name is now taken by a plain file.
  const fs::path source = fs::path(HALCYON_SOURCE_DIR) / "tests/formats/data/odt/rich_sample.docx";
  EXPECT_NE(cli("convert " + source.string() + " blocked.md").first, 0);
  EXPECT_FALSE(fs::exists(dir_.path / "blocked.md"));
}

// The marker "100. " is five columns wide where "99. " is four, so text nested under item 100
// needs a deeper indent to stay inside it. The script writes 120 numbered items and puts a
// second-level item after 100, 101 and 120: the first wide marker, the one right after a nested
// list, and the last item.
TEST_F(InterchangePeers, SubItemsAfterItemHundredStayNested) {
  const std::string py =
      "import docx, sys\n"
      "d = docx.Document()\n"
      "from docx.oxml import OxmlElement\n"
      "from docx.oxml.ns import qn\n"
      "num = d.styles['List Number'].element.pPr.numPr.numId.val\n"
      "for i in range(1, 121):\n"
      "    d.add_paragraph('item %d' % i, style='List Number')\n"
      "    if i in (100, 101, 120):\n"
      "        p = d.add_paragraph('sub %d' % i, style='List Number')\n"
      "        numPr = OxmlElement('w:numPr')\n"
      "        for tag, val in (('w:ilvl', '1'), ('w:numId', str(num))):\n"
      "            e = OxmlElement(tag)\n"
      "            e.set(qn('w:val'), val)\n"
      "            numPr.append(e)\n"
      "        p._p.get_or_add_pPr().append(numPr)\n"
      "d.save(sys.argv[1])\n";
  ASSERT_EQ(docx::peer::run_python(dir_.path / "list.py", py, (dir_.path / "list.docx").string()).first, 0);
  ASSERT_EQ(cli("convert list.docx list.md").first, 0);
  // Read as pandoc's own Markdown here, not as the GitHub dialect used by the other tests.
  const auto [status, output] = run("pandoc -f markdown -t json " + (dir_.path / "list.md").string());
  ASSERT_EQ(status, 0) << output;
  const nlohmann::json ast = nlohmann::json::parse(output)["blocks"];
  // One block means one list: a sub-item that fell out of its parent, or numbering that broke off,
  // would leave more blocks at the top level.
  ASSERT_EQ(ast.size(), 1u) << read_text_file(dir_.path / "list.md");
  ASSERT_EQ(ast[0]["t"], "OrderedList");
  // Pandoc stores an ordered list as its numbering attributes followed by its items, and an item
  // is itself an array of blocks.
  const auto& items = ast[0]["c"][1];
  ASSERT_EQ(items.size(), 120u);
  for (int i : {100, 101, 120}) {
    // Items are numbered from 1 in the document but from 0 in the array.
    const auto& item = items[i - 1];
    // The two blocks are the item's own text and the list nested under it. A sub-item read as
    // running text would leave just one.
    ASSERT_EQ(item.size(), 2u) << "item " << i << " has no nested list:\n" << read_text_file(dir_.path / "list.md");
    EXPECT_EQ(item[1]["t"], "OrderedList");
  }
}

}  // namespace

namespace {

// Our reading of an HTML or Markdown file, in the terms of the outline.
Outline our_outline(const fs::path& file) {
  // Goes through the codecs the program installs and then through the same outline_blocks as
  // source_outline, so both count by the same rules. A failed read is recorded and gives an empty
  // outline.
  const std::string bytes = read_text_file(file);
  const auto read = engine::io::open_bytes(*program_services().codecs, file.filename().string(),
                                           std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                           std::nullopt);
  EXPECT_TRUE(read) << file;
  Outline out;
  if (read) outline_blocks(formats::model::from_document(read->doc).blocks, out);
  return out;
}

TEST_F(InterchangePeers, ReadersOpenWhatOtherProgramsWrite) {
  // The roles are reversed here: pandoc and LibreOffice write the files and the program reads
  // them.
  std::vector<fs::path> sources = peer::make_sources(dir_.path);
  ASSERT_EQ(sources.size(), 3u) << "a producer of the sample documents failed (pandoc, python3-docx, LibreOffice)";
  for (const char* name : {"python_docx_text.docx", "python_docx_tables.docx"}) {
    sources.push_back(fs::path(HALCYON_SOURCE_DIR) / "tests/docx/data" / name);
  }
  // LibreOffice's output gets a folder of its own, and pandoc's files carry a suffix, so the two
  // HTML versions of one source stay apart.
  const fs::path lo = dir_.path / "lo";
  fs::create_directories(lo);
  std::vector<std::pair<fs::path, std::string>> made;  // file, pandoc's name of its format
  std::string lo_list;
  for (const fs::path& source : sources) {
    const std::string stem = source.stem().string();
    const fs::path html = dir_.path / (stem + "_pandoc.html");
    const fs::path md = dir_.path / (stem + "_pandoc.md");
    ASSERT_EQ(run("pandoc -s -t html5 -o " + html.string() + " " + source.string()).first, 0) << source;
    // Without raw HTML, which this dialect keeps as literal text.
    ASSERT_EQ(run("pandoc -t gfm-raw_html -o " + md.string() + " " + source.string()).first, 0) << source;
    made.emplace_back(html, "html");
    made.emplace_back(md, "gfm");
    // This file does not exist yet. LibreOffice writes it in the single run after the loop, and
    // the check that it exists comes later.
    made.emplace_back(lo / (stem + ".html"), "html");
    lo_list += " " + source.string();
  }
  ASSERT_EQ(run("command -v soffice").first, 0) << "LibreOffice (soffice) is missing: install libreoffice-writer-nogui";
  const auto [status, output] = run("cd " + dir_.path.string() + " && HOME=" + dir_.path.string() +
                                    " timeout 300 soffice -env:UserInstallation=file://" +
                                    (dir_.path / "profile").string() +
                                    " --headless --norestore --convert-to html --outdir " + lo.string() + lo_list);
  ASSERT_EQ(status, 0) << output;
  for (const auto& [file, format] : made) {
    ASSERT_TRUE(fs::exists(file)) << file;
    // The reference is pandoc's reading of the same file, not the source .docx, so anything the
    // writing program dropped or changed is not counted against our reader.
    const Outline want = pandoc_outline(file, format);
    const Outline got = our_outline(file);
    EXPECT_EQ(join(got.words), join(want.words)) << file;
    EXPECT_EQ(got.headings, want.headings) << file;
    EXPECT_EQ(got.list_items, want.list_items) << file;
    EXPECT_EQ(got.tables, want.tables) << file;
  }
}

}  // namespace

namespace {

// LibreOffice's text of an RTF file without what our reader leaves out by design: list
// markers and the reference marks of footnotes and endnotes ("note1" is "note").
std::vector<std::string> lo_words_without_marks(std::string_view text) {
  std::vector<std::string> words;
  add_words(text, words);
  std::vector<std::string> out;
  for (std::string w : words) {
    // A number marker is digits with one closing dot: in "12." the first character that is not a
    // digit is at 2, the last position. "3.5." stays, because its first dot is at 1. A sentence
    // that ends in a number, such as "2024.", loses that word too, so the check does not cover it.
    const bool marker = w == "\xE2\x80\xA2" || w == "\xE2\x97\xA6" || w == "\xE2\x96\xAA" ||
                        (w.size() >= 2 && w.back() == '.' && w.find_first_not_of("0123456789") == w.size() - 1);
    if (marker) continue;
    for (std::string_view note : {"note", "endnote", "footnote"}) {
      // Reference marks may be digits or small roman numerals, so "endnote2" becomes "endnote" and
      // "noteiv" becomes "note". "notes" stays whole because "s" is not among the allowed
      // characters, and a bare "note" has nothing to cut.
      if (w.starts_with(note) && w.size() > note.size() &&
          w.find_first_not_of("0123456789ivx", note.size()) == std::string::npos) {
        w.resize(note.size());
      }
    }
    out.push_back(w);
  }
  return out;
}

// The RTF without its creation time: a source that names none (LibreOffice's .docx of a web
// page) is given the time it was opened, so two writings a minute apart differ only there.
std::string without_creation_time(std::string rtf) {
  // The group is cut from its opening brace up to and including the next closing brace, which
  // relies on it holding no inner group. Text without the group is returned unchanged.
  const std::size_t at = rtf.find("{\\creatim");
  if (at != std::string::npos) rtf.erase(at, rtf.find('}', at) + 1 - at);
  return rtf;
}

TEST_F(InterchangePeers, RtfWrittenIsSevenBitStableAndReadByPeers) {
  std::vector<fs::path> sources = peer::make_sources(dir_.path);
  ASSERT_EQ(sources.size(), 3u) << "a producer of the sample documents failed (pandoc, python3-docx, LibreOffice)";
  for (const char* name : {"python_docx_text.docx", "python_docx_tables.docx", "python_docx_special.docx"}) {
    sources.push_back(fs::path(HALCYON_SOURCE_DIR) / "tests/docx/data" / name);
  }
  std::string rtf_list;
  for (const fs::path& source : sources) {
    const fs::path rtf = dir_.path / (source.stem().string() + ".rtf");
    ASSERT_EQ(cli("convert " + source.string() + " " + rtf.string()).first, 0) << source;
    // The first result has to be read before the second conversion, which writes to the same path.
    const std::string first = read_text_file(rtf);
    ASSERT_EQ(cli("convert " + source.string() + " " + rtf.string()).first, 0) << source;
    EXPECT_EQ(without_creation_time(read_text_file(rtf)), without_creation_time(first)) << source;
    // The cast matters where char is signed: the byte 0xE9 would be -23 there, which is below
    // 0x80, and would pass unnoticed.
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << source;
    const Outline want = source_outline(source);
    ASSERT_FALSE(want.words.empty()) << source;
    const Outline got = pandoc_outline(rtf, "rtf");
    // Pandoc's reading of the RTF may add words, but the source's words must appear in it in
    // order. Structure is not compared for RTF.
    EXPECT_TRUE(in_order(want.words, got.words)) << rtf << "\nwant: " << join(want.words) << "\ngot: " << join(got.words);
    rtf_list += " " + rtf.string();
  }
  // RTF keeps column breaks (pandoc passes over them, LibreOffice shows them).
  expect_lo_text_keeps_words(dir_.path, sources, rtf_list, true);
}

TEST_F(InterchangePeers, PandocReadsEveryWordOfRtfInOtherScripts) {
  // Accented Latin, Cyrillic, Japanese and the euro sign all lie outside seven-bit text, so the
  // RTF writer has to escape them and pandoc has to turn the escapes back into the same
  // characters.
  const std::string text =
      "Caf\u00e9 au lait, tr\u00e8s appr\u00e9ci\u00e9 \u00e0 Paris.\n"
      "Gr\u00fc\u00dfe aus M\u00fcnchen und \u00fcber Stra\u00dfen.\n"
      "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440 and \u65e5\u672c\u8a9e and \u20ac 5.\n";
  std::ofstream(dir_.path / "scripts.txt", std::ios::binary) << text;
  ASSERT_EQ(cli("convert scripts.txt scripts.rtf").first, 0);
  std::vector<std::string> want;
  // The wanted words come straight from the text, not from the program's reading of it, so a loss
  // while opening the .txt file fails the test as well.
  add_words(text, want);
  const Outline got = pandoc_outline(dir_.path / "scripts.rtf", "rtf");
  EXPECT_EQ(join(got.words), join(want));
}

TEST_F(InterchangePeers, RtfFromPeersOpensWithTheirText) {
  std::vector<fs::path> sources = peer::make_sources(dir_.path);
  ASSERT_EQ(sources.size(), 3u) << "a producer of the sample documents failed (pandoc, python3-docx, LibreOffice)";
  for (const char* name : {"python_docx_text.docx", "python_docx_tables.docx", "handmade_review.docx"}) {
    sources.push_back(fs::path(HALCYON_SOURCE_DIR) / "tests/docx/data" / name);
  }
  const fs::path lo = dir_.path / "lo_rtf";
  const fs::path txt = dir_.path / "lo_txt";
  std::string docx_list;
  std::vector<fs::path> made;
  for (const fs::path& source : sources) {
    // The suffix also keeps the later text files apart: LibreOffice writes the text of both RTF
    // versions into one folder, named by stem, so x_pandoc.txt and x.txt do not collide.
    const fs::path rtf = dir_.path / (source.stem().string() + "_pandoc.rtf");
    ASSERT_EQ(run("pandoc -s -t rtf -o " + rtf.string() + " " + source.string()).first, 0) << source;
    made.push_back(rtf);
    made.push_back(lo / (source.stem().string() + ".rtf"));
    docx_list += " " + source.string();
  }
  ASSERT_EQ(run("command -v soffice").first, 0) << "LibreOffice (soffice) is missing: install libreoffice-writer-nogui";
  // The first of two LibreOffice runs turns the .docx sources into RTF. It has to finish before
  // the second, which makes plain text from those files and from pandoc's.
  ASSERT_EQ(soffice(dir_.path, "--convert-to rtf --outdir " + lo.string() + docx_list).first, 0);
  std::string rtf_list;
  for (const fs::path& file : made) rtf_list += " " + file.string();
  ASSERT_EQ(soffice(dir_.path, "--convert-to txt:Text --outdir " + txt.string() + rtf_list).first, 0);
  for (const fs::path& file : made) {
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::string bytes = read_text_file(file);
    // Calls the RTF reader directly, without the codecs. The result is not const because its
    // deletion marks are cleared below.
    auto read = rtf::read_rtf(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(read) << file;
    // LibreOffice's plain text keeps the text of tracked deletions (LibreOffice's .rtf of
    // handmade_review.docx marks "deleted" with \deleted): ours is counted with it too.
    for (doc::BlockPtr& block : read->body) {
      // Clearing the mark makes a deleted run count as ordinary text. This has to happen before
      // the outline is built from the document.
      doc::visit_paragraphs_mut(doc::make_mut(block), 0, [](doc::Paragraph& p) {
        for (doc::Run& r : p.runs) r.props.del.reset();
      });
    }
    Outline ours;
    outline_blocks(formats::model::from_document(*read).blocks, ours);
    // Stops at a file from which our reader got no text, before its words are compared.
    ASSERT_FALSE(ours.words.empty()) << file;
    // Every word of LibreOffice's text is ours, in the same order (LibreOffice leaves out
    // nested tables and merged-away cells, which we keep).
    const std::vector<std::string> theirs = lo_words_without_marks(read_text_file(txt / (file.stem().string() + ".txt")));
    // The arguments are the other way round than in expect_lo_text_keeps_words: LibreOffice's
    // words must be found in ours, and ours may have more. A word that our reader loses but
    // LibreOffice shows fails here.
    EXPECT_TRUE(in_order(theirs, ours.words)) << file << "\nours: " << join(ours.words) << "\nLibreOffice: " << join(theirs);
  }
}

}  // namespace
