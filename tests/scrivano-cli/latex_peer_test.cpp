// LaTeX written by the program, compiled by pdflatex and read by pandoc; LaTeX written by
// pandoc, opened by the program. Documents come from three producers (pandoc, python3-docx,
// LibreOffice) and the committed .docx fixtures. A missing peer fails the test.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/symbol_fonts.h"
#include "base/utf8.h"
#include "doc/document.h"
#include "docx/peer_test_util.h"
#include "doc/math.h"
#include "docx/read.h"
#include "formats/latex.h"
#include "formats/model.h"
#include "scrivano-cli/pandoc_outline.h"
#include "scrivano-cli/peer_sources.h"

namespace {

namespace fs = std::filesystem;
using docx::peer::read_text_file;
using docx::peer::run;
using docx::peer::TempDir;
using formats::model::ModelBlock;
using peer::add_words;
using peer::in_order;
using peer::join;
using peer::Outline;
using peer::pandoc_blocks;
using peer::pandoc_inlines;
using peer::Quotes;
using peer::make_sources;
using formats::model::ModelParaKind;

// A paragraph's text as the writers show it: a symbol font's private characters as the
// characters they stand for.
std::string shown_text(const formats::model::Inlines& inlines) {
  std::string out;
  for (const formats::model::ModelInline& item : inlines) {
    const auto* text = item.get_if<formats::model::ModelInline::Text>();
    if (text == nullptr || !text->style.font) {
      out += formats::model::inline_plain_text({item});
      continue;
    }
    for (std::size_t i = 0; i < text->text.size();) {
      const base::utf8::Decoded d = base::utf8::decode_lossy(text->text, i);
      base::utf8::append(out, base::map_symbol_char(*text->style.font, d.scalar).value_or(d.scalar));
      i += d.length;
    }
  }
  return out;
}

void outline_blocks(const std::vector<ModelBlock>& blocks, Outline& out, bool in_table) {
  for (const auto& block : blocks) {
    if (const auto* p = block.para()) {
      const std::string text = shown_text(p->inlines);
      add_words(text, out.words);
      if (in_table) continue;
      if (formats::model::written_as_list_item(*p)) {
        ++out.list_items;
      } else if (p->kind == ModelParaKind::heading) {
        std::vector<std::string> w;
        add_words(text, w);
        out.headings.push_back(join(w));
      }
    } else if (const auto* t = block.table()) {
      if (!in_table) {
        ++out.tables;
        out.table_rows += t->rows.size();
      }
      for (const auto& row : t->rows) {
        for (const auto& cell : row) outline_blocks(cell.blocks, out, true);
      }
    }
  }
}

Outline model_outline(const formats::model::ModelDoc& model) {
  Outline out;
  outline_blocks(model.blocks, out, false);
  return out;
}

// The body's outline, the title (which pandoc keeps in the metadata) first.
Outline pandoc_json_outline(const std::string& json) {
  const nlohmann::json ast = nlohmann::json::parse(json);
  Outline out;
  if (ast.contains("meta") && ast["meta"].contains("title") && ast["meta"]["title"].value("t", "") == "MetaInlines") {
    std::string title;
    pandoc_inlines(ast["meta"]["title"]["c"], title, Quotes::plain);
    add_words(title, out.words);
  }
  pandoc_blocks(ast["blocks"], out, false, Quotes::plain);
  return out;
}

Outline pandoc_outline(const fs::path& file, std::string_view from) {
  const auto [status, output] = run("pandoc -f " + std::string(from) + " -t json " + file.string());
  EXPECT_EQ(status, 0) << file << "\n" << output;
  if (status != 0) return {};
  return pandoc_json_outline(output);
}

formats::model::ModelDoc docx_model(const fs::path& file) {
  const std::string bytes = read_text_file(file);
  const auto read = docx::read_bytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(read.has_value()) << file;
  return read ? formats::model::from_document(*read) : formats::model::ModelDoc{};
}

// The error lines of a pdflatex log.
std::vector<std::string> latex_errors(const std::string& log) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    if (line.starts_with("! ")) out.push_back(line);
    start = end + 1;
  }
  return out;
}

// A word as pdftotext can give it back: the f-ligatures of the bold T1 fonts come out as a
// control character, and a character the fonts lack as a question mark, so ligatures,
// control characters and question marks are left out on both sides.
std::string without_ligatures(std::string word) {
  std::erase_if(word, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '?'; });
  for (const std::string_view ligature : {"ffi", "ffl", "ff", "fi", "fl"}) {
    for (std::size_t at = word.find(ligature); at != std::string::npos; at = word.find(ligature)) {
      word.erase(at, ligature.size());
    }
  }
  return word;
}

// The words of a source that pdflatex sets as text: a word holding a character no font sets
// (printed as "?") or a symbol set in maths type (which pdftotext reads as another
// character) is left out, and so is one with a soft hyphen (only a hyphenation point).
std::vector<std::string> printable_words(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (const std::string& w : words) {
    formats::latex::ScriptNeeds needs;
    formats::latex::set_scripts(w, needs, {formats::latex::CjkFamily::gbsn, formats::latex::CjkFamily::bsmi,
                                           formats::latex::CjkFamily::min});
    const bool printable = needs.unset.empty() && needs.symbols.empty() && needs.stand_ins.empty() &&
                           w.find("\u00AD") == std::string::npos;
    if (printable && !without_ligatures(w).empty()) out.push_back(without_ligatures(w));
  }
  return out;
}

// All words run together: pandoc drops some spacing commands (\quad) between words.
std::string squashed(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += w;
  return out;
}

// The words pdftotext finds in content order, with words hyphenated at line ends joined again.
std::vector<std::string> pdf_words(const fs::path& pdf) {
  const auto [status, text] = run("pdftotext -raw -enc UTF-8 " + pdf.string() + " -");
  EXPECT_EQ(status, 0) << text;
  std::string joined;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A word hyphenated at a line's end (a hyphen after a letter).
    if (text[i] == '-' && i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1])) && i + 1 < text.size() &&
        text[i + 1] == '\n') {
      ++i;
      continue;
    }
    joined += text[i];
  }
  std::vector<std::string> words;
  add_words(joined, words);
  for (std::string& w : words) w = without_ligatures(w);
  std::erase_if(words, [](const std::string& w) { return w.empty(); });
  return words;
}

class LatexPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pandoc", "pdflatex", "pdftotext"}) {
      ASSERT_EQ(run(std::string("command -v ") + tool).first, 0) << tool << " is missing: run scripts/setup";
    }
    ASSERT_FALSE(dir_.path.empty());
  }

  std::pair<int, std::string> cli(const std::string& args) const {
    return run("cd " + dir_.path.string() + " && " + SCRIVANO_CLI_PATH + " " + args);
  }

  // Compiles a .tex in the scratch folder; the log's error lines.
  std::vector<std::string> compile(const fs::path& tex) const {
    run("cd " + dir_.path.string() + " && timeout 120 pdflatex -interaction=nonstopmode -halt-on-error=false " +
        tex.filename().string() + " >/dev/null");
    fs::path log = tex;
    log.replace_extension(".log");
    return latex_errors(read_text_file(log));
  }

  TempDir dir_{"latex-peer"};
};

std::vector<fs::path> fixture_sources() {
  std::vector<fs::path> out;
  for (const char* name : {"python_docx_text.docx", "python_docx_tables.docx", "python_docx_special.docx",
                           "python_docx_sections.docx"}) {
    out.push_back(fs::path(HALCYON_SOURCE_DIR) / "tests/docx/data" / name);
  }
  return out;
}

// pandoc's LaTeX reader cannot read a tabular nested in another one.
bool has_nested_table(const formats::model::ModelDoc& model) {
  for (const ModelBlock& b : model.blocks) {
    if (!b.table()) continue;
    for (const auto& row : b.table()->rows) {
      for (const auto& cell : row) {
        for (const ModelBlock& inner : cell.blocks) {
          if (inner.table()) return true;
        }
      }
    }
  }
  return false;
}

TEST_F(LatexPeers, OurLatexCompilesAndPandocReadsIt) {
  std::vector<fs::path> sources = make_sources(dir_.path);
  ASSERT_EQ(sources.size(), 3u) << "a producer of the sample documents failed (pandoc, python3-docx, LibreOffice)";
  for (const fs::path& f : fixture_sources()) sources.push_back(f);
  // The program's own sample documents.
  for (const char* name : {"sample", "letter", "resume", "report"}) {
    ASSERT_EQ(cli(std::string("run --template ") + name + " --save " + name + ".docx").first, 0) << name;
    sources.push_back(dir_.path / (std::string(name) + ".docx"));
  }
  for (const fs::path& source : sources) {
    const std::string stem = source.stem().string();
    const fs::path tex = dir_.path / (stem + ".tex");
    ASSERT_EQ(cli("convert " + source.string() + " " + tex.string()).first, 0) << source;

    const formats::model::ModelDoc model = docx_model(source);
    const Outline want = model_outline(model);
    ASSERT_FALSE(want.words.empty()) << source;

    const std::vector<std::string> errors = compile(tex);
    EXPECT_TRUE(errors.empty()) << source << ": " << join(errors);
    fs::path pdf = tex;
    pdf.replace_extension(".pdf");
    const std::vector<std::string> words = pdf_words(pdf);
    const std::vector<std::string> printable = printable_words(want.words);
    EXPECT_TRUE(in_order(printable, words)) << source << "\nwant: " << join(printable) << "\ngot: " << join(words);

    if (has_nested_table(model)) continue;
    const Outline got = pandoc_outline(tex, "latex");
    EXPECT_EQ(squashed(got.words), squashed(want.words)) << tex;
    EXPECT_EQ(got.headings, want.headings) << tex;
    EXPECT_EQ(got.list_items, want.list_items) << tex;
    EXPECT_EQ(got.tables, want.tables) << tex;
  }
}

TEST_F(LatexPeers, PandocLatexOpensWithItsStructure) {
  std::vector<fs::path> sources = make_sources(dir_.path);
  ASSERT_EQ(sources.size(), 3u) << "a producer of the sample documents failed (pandoc, python3-docx, LibreOffice)";
  for (const fs::path& f : fixture_sources()) sources.push_back(f);
  for (const fs::path& source : sources) {
    // Its tables nest 26 deep, past the reader's nesting limit, and pandoc writes its gridless
    // table without the cell.
    if (source.filename() == "python_docx_tables.docx") continue;
    const fs::path tex = dir_.path / (source.stem().string() + "_pandoc.tex");
    const auto [status, output] = run("pandoc -s -t latex -o " + tex.string() + " " + source.string());
    ASSERT_EQ(status, 0) << output;
    // pandoc's own reading of the source (its LaTeX reader misreads its own table heads).
    const Outline want = pandoc_outline(source, "docx");
    const std::string text = read_text_file(tex);
    const formats::model::ModelDoc model = formats::latex::read_model(text);
    const Outline got = model_outline(model);
    EXPECT_EQ(squashed(got.words), squashed(want.words)) << tex;
    EXPECT_EQ(got.headings, want.headings) << tex;
    EXPECT_EQ(got.list_items, want.list_items) << tex;
    EXPECT_EQ(got.tables, want.tables) << tex;
  }
}

// A cell with a line break, a line break before "[" and an item starting with "[": the table
// keeps its two rows in pdflatex, pandoc and our reader.
TEST_F(LatexPeers, LineBreaksAndBracketsKeepTheirPlace) {
  using namespace formats::model;
  ModelParagraph cell_para;
  push_text(cell_para.inlines, "a\nb", {});
  ModelCell broken;
  broken.blocks = {cell_para};
  ModelCell plain;
  ModelParagraph plain_para;
  push_text(plain_para.inlines, "c", {});
  plain.blocks = {plain_para};
  ModelTable table;
  table.rows = {{broken, plain}, {plain, plain}};
  ModelParagraph bracket;
  push_text(bracket.inlines, "a\n[1] b", {});
  ModelParagraph item;
  push_text(item.inlines, "[TODO] fix", {});
  item.list_kind = ModelListKind::bullet;
  ModelDoc doc;
  doc.blocks = {table, bracket, item};
  const std::string latex = formats::latex::write_latex_model(doc);
  EXPECT_NE(latex.find("a\\newline\nb & c \\\\\n"), std::string::npos) << latex;
  EXPECT_NE(latex.find("a\\\\\n{}[1] b"), std::string::npos) << latex;
  EXPECT_NE(latex.find("\\item {}[TODO] fix"), std::string::npos) << latex;

  const fs::path tex = dir_.path / "mends.tex";
  std::ofstream(tex) << latex;
  EXPECT_TRUE(compile(tex).empty()) << latex;
  const std::vector<std::string> words = pdf_words(dir_.path / "mends.pdf");
  EXPECT_TRUE(in_order(printable_words({"a", "b", "c", "c", "c", "a", "[1]", "b", "\u2022", "[TODO]", "fix"}), words))
      << join(words);

  const Outline pandoc = pandoc_outline(tex, "latex");
  EXPECT_EQ(pandoc.tables, 1u);
  EXPECT_EQ(pandoc.table_rows, 2u);
  EXPECT_EQ(pandoc.list_items, 1u);
  const Outline ours = model_outline(formats::latex::read_model(latex));
  EXPECT_EQ(ours.table_rows, 2u);
  EXPECT_EQ(join(ours.words), "a b c c c a [1] b [TODO] fix");
}

// Words in Russian, Greek, Chinese and Japanese keep their letters through LaTeX: pdflatex
// sets them (an error stops it) and pdftotext reads every word back, in order. A dingbat is
// set by its command; the one character no font sets is reported once on standard error, not
// swallowed.
TEST_F(LatexPeers, EveryScriptKeepsItsWords) {
  const std::string script =
      "import docx, sys\n"
      "from docx.shared import Pt\n"
      "d = docx.Document()\n"
      "d.add_heading('\u041F\u0440\u043E\u0432\u0435\u0440\u043A\u0430 \u0434\u043E\u043A\u0443\u043C\u0435\u043D\u0442\u0430', 1)\n"
      "p = d.add_paragraph('\u042D\u0442\u043E \u0440\u0443\u0441\u0441\u043A\u0438\u0439 \u0442\u0435\u043A\u0441\u0442: "
      "\u043E\u0442\u043A\u0440\u044B\u0442\u044B\u0439 \u0434\u043E\u043A\u0443\u043C\u0435\u043D\u0442, ')\n"
      "p.add_run('\u0436\u0438\u0440\u043D\u044B\u0439').bold = True\n"
      "p.add_run(' \u0438 ')\n"
      "r = p.add_run('\u043A\u0443\u0440\u0441\u0438\u0432')\n"
      "r.italic = True\n"
      "r.font.size = Pt(14)\n"
      "d.add_paragraph('\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC: \u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 "
      "\u03BA\u03CC\u03C3\u03BC\u03B5, \u1F04\u03BD\u03B8\u03C1\u03C9\u03C0\u03BF\u03C2.')\n"
      "for t in ['\u7B2C\u4E00\u9879\uFF1A\u4E2D\u6587\u6587\u6863', '\u7B2C\u4E8C\u9879\uFF1A\u9879\u76EE\u7B26\u53F7']:\n"
      "    d.add_paragraph(t, style='List Bullet')\n"
      "d.add_paragraph('\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3002')\n"
      "d.add_paragraph().add_run('\u7C97\u4F53\u5B57').bold = True\n"
      "d.add_paragraph('Next \u279C step and \u2211 sums, \uD55C.')\n"
      "d.save(sys.argv[1])\n";
  const fs::path source = dir_.path / "scripts.docx";
  ASSERT_EQ(docx::peer::run_python(dir_.path / "scripts.py", script, source.string()).first, 0);
  const auto [converted, messages] = cli("convert " + source.string() + " scripts.tex");
  ASSERT_EQ(converted, 0) << messages;
  // The arrow is set from the dingbats font; Korean has no font.
  EXPECT_EQ(messages.find("U+279C"), std::string::npos) << messages;
  const std::string report = "U+D55C";
  EXPECT_NE(messages.find(report), std::string::npos) << messages;
  EXPECT_EQ(messages.find(report), messages.rfind(report)) << messages;

  const auto [status, output] =
      run("cd " + dir_.path.string() + " && timeout 120 pdflatex -interaction=nonstopmode -halt-on-error scripts.tex");
  ASSERT_EQ(status, 0) << join(latex_errors(read_text_file(dir_.path / "scripts.log")));
  const std::vector<std::string> want = printable_words(model_outline(docx_model(source)).words);
  ASSERT_EQ(want.size() + 3, model_outline(docx_model(source)).words.size()) << join(want);
  const std::vector<std::string> got = pdf_words(dir_.path / "scripts.pdf");
  EXPECT_TRUE(in_order(want, got)) << "want: " << join(want) << "\ngot: " << join(got);
}

// Every sample document (the .docx fixtures and the program's templates) gives LaTeX that
// pdflatex compiles without a single error, stopping at the first one.
TEST_F(LatexPeers, EverySampleCompilesWithHaltOnError) {
  std::vector<fs::path> sources = peer::docx_fixtures();
  for (const char* name : {"sample", "letter", "resume", "report"}) {
    ASSERT_EQ(cli(std::string("run --template ") + name + " --save " + name + ".docx").first, 0) << name;
    sources.push_back(dir_.path / (std::string(name) + ".docx"));
  }
  for (const fs::path& source : sources) {
    const std::string stem = source.stem().string() + "_strict";
    ASSERT_EQ(cli("convert " + source.string() + " " + stem + ".tex").first, 0) << source;
    const auto [status, output] =
        run("cd " + dir_.path.string() + " && timeout 120 pdflatex -interaction=nonstopmode -halt-on-error " + stem +
            ".tex");
    EXPECT_EQ(status, 0) << source << "\n" << join(latex_errors(read_text_file(dir_.path / (stem + ".log"))));
  }
}

// A document's footnotes and endnotes (one in a table) through our .docx: pandoc reads every
// note of our Markdown and every footnote of our LaTeX (it reads no endnotes package), and the
// PDF pdflatex makes of the LaTeX shows each note's text.
TEST_F(LatexPeers, NotesReachPandocAndThePdf) {
  std::ofstream(dir_.path / "noted.md") << "Drain the pump[^1] before the frost[^endnote-1].\n\n"
                                           "| Part | Note |\n|---|---|\n| Seal | dry[^2] |\n\n"
                                           "[^1]: Use the rotor kit.\n\n[^2]: Seven seals in a box.\n\n"
                                           "[^endnote-1]: Frost splits the housing.\n";
  ASSERT_EQ(cli("convert noted.md noted.docx").first, 0);
  ASSERT_EQ(cli("convert noted.docx noted_out.md").first, 0);
  ASSERT_EQ(cli("convert noted.docx noted_out.tex").first, 0);
  const auto notes_read = [&](const char* file, const char* from) {
    const auto [status, output] = run("pandoc -f " + std::string(from) + " -t json " + (dir_.path / file).string());
    EXPECT_EQ(status, 0) << output;
    return status == 0 ? peer::pandoc_notes(nlohmann::json::parse(output)) : 0;
  };
  EXPECT_EQ(notes_read("noted.docx", "docx"), 3u);
  EXPECT_EQ(notes_read("noted_out.md", "markdown"), 3u) << read_text_file(dir_.path / "noted_out.md");
  EXPECT_EQ(notes_read("noted_out.tex", "latex"), 2u) << read_text_file(dir_.path / "noted_out.tex");
  const std::vector<std::string> errors = compile(dir_.path / "noted_out.tex");
  EXPECT_TRUE(errors.empty()) << join(errors);
  // pdftotext joins a note's number to its first word.
  const std::string text = join(pdf_words(dir_.path / "noted_out.pdf"));
  for (const char* note : {"Use the rotor kit.", "Seven seals in a box.", "Frost splits the housing."})
    EXPECT_NE(text.find(note), std::string::npos) << note << "\ngot: " << text;
}

// A word longer than a line (a made word, a hash, an address) breaks within the line width:
// pdflatex's log has no overfull line.
TEST_F(LatexPeers, LongWordsBreakWithinTheLine) {
  std::string made;
  for (int i = 0; i < 400; ++i) made.push_back(static_cast<char>('a' + (i * 7 + i / 26) % 26));
  std::ofstream(dir_.path / "long.md")
      << "Before the word " << made << " after it.\n\n"
      << "A hash 9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08 and "
         "https://example.com/a/very/long/path/that/goes/on/and/on/index.html done.\n\n"
      << "GATTACAGATTACAGATTACAGATTACAGATTACAGATTACAGATTACAGATTACAGATTACAGATTACA sequence.\n";
  ASSERT_EQ(cli("convert long.md long.tex").first, 0);
  EXPECT_TRUE(compile(dir_.path / "long.tex").empty());
  const std::string log = read_text_file(dir_.path / "long.log");
  EXPECT_EQ(log.find("Overfull \\hbox"), std::string::npos) << log;
  EXPECT_TRUE(in_order({"Before", "the", "word"}, pdf_words(dir_.path / "long.pdf")));
}

// Lists that start two levels down, or step down more than one level, nest every level in an
// item of the one above: pdflatex compiles them and pandoc finds an item for each level.
TEST_F(LatexPeers, ListsStartingDeepCompile) {
  using namespace formats::model;
  const auto item = [](std::string text, ModelListKind kind, std::uint8_t level) {
    ModelParagraph p;
    push_text(p.inlines, text, {});
    p.list_kind = kind;
    p.list_level = level;
    return p;
  };
  ModelParagraph body;
  push_text(body.inlines, "Body", {});
  ModelDoc doc;
  doc.blocks = {body, item("deep", ModelListKind::ordered, 2), item("top", ModelListKind::bullet, 0),
                item("down", ModelListKind::bullet, 3), item("mid", ModelListKind::ordered, 1)};
  const fs::path tex = dir_.path / "deep.tex";
  std::ofstream(tex) << formats::latex::write_latex_model(doc);
  const auto [status, output] =
      run("cd " + dir_.path.string() + " && timeout 120 pdflatex -interaction=nonstopmode -halt-on-error deep.tex");
  EXPECT_EQ(status, 0) << read_text_file(tex) << join(latex_errors(read_text_file(dir_.path / "deep.log")));
  EXPECT_TRUE(in_order({"Body", "deep", "top", "down", "mid"}, pdf_words(dir_.path / "deep.pdf")));
  // deep: 2 levels above it; down: 2 levels between it and top; mid.
  EXPECT_EQ(pandoc_outline(tex, "latex").list_items, 8u);
}

// Ordered lists keep their labels and numbers in the PDF: letters, a list that goes on after a
// paragraph, the numbers of the list around a nested one; the file compiles without an error,
// and pandoc reads the letters and the start.
TEST_F(LatexPeers, ListLabelsAndNumbersShowInThePdf) {
  using namespace formats::model;
  const auto item = [](std::string text, std::uint8_t level, std::uint32_t number, doc::NumFormat format,
                       std::string labels) {
    ModelParagraph p;
    push_text(p.inlines, text, {});
    p.list_kind = ModelListKind::ordered;
    p.list_level = level;
    p.list_number = number;
    p.list_format = ModelListLevel{format, std::move(labels), 1, doc::LevelSuffix::Tab};
    return ModelBlock(std::move(p));
  };
  ModelParagraph body;
  push_text(body.inlines, "Between", {});
  ModelDoc doc;
  doc.blocks = {item("Alpha", 0, 1, doc::NumFormat::LowerLetter, "%1."), item("Beta", 0, 2, doc::NumFormat::LowerLetter, "%1."),
                body, item("Gamma", 0, 3, doc::NumFormat::LowerLetter, "%1."),
                item("Inner", 1, 1, doc::NumFormat::Decimal, "%1.%2)")};
  const fs::path tex = dir_.path / "labels.tex";
  std::ofstream(tex) << formats::latex::write_latex_model(doc);
  const auto [status, output] =
      run("cd " + dir_.path.string() + " && timeout 120 pdflatex -interaction=nonstopmode -halt-on-error labels.tex");
  EXPECT_EQ(status, 0) << read_text_file(tex) << join(latex_errors(read_text_file(dir_.path / "labels.log")));
  EXPECT_TRUE(in_order({"a.", "Alpha", "b.", "Beta", "Between", "c.", "Gamma", "c.1)", "Inner"},
                       pdf_words(dir_.path / "labels.pdf")))
      << join(pdf_words(dir_.path / "labels.pdf"));
  const auto [read, json] = run("pandoc -f latex -t json " + tex.string());
  ASSERT_EQ(read, 0) << json;
  const nlohmann::json blocks = nlohmann::json::parse(json)["blocks"];
  std::vector<nlohmann::json> lists;
  for (const auto& block : blocks)
    if (block["t"] == "OrderedList") lists.push_back(block["c"][0]);
  ASSERT_EQ(lists.size(), 2u) << json;
  EXPECT_EQ(lists[0], nlohmann::json::parse(R"([1, {"t": "LowerAlpha"}, {"t": "Period"}])"));
  EXPECT_EQ(lists[1], nlohmann::json::parse(R"([3, {"t": "LowerAlpha"}, {"t": "Period"}])"));
}

// Numbered headings show the document's numbers through their own numbering, a label shows
// the number of a level around it that has no item, and a label's character outside the T1
// fonts is set: the file compiles without an error and the PDF shows each number.
TEST_F(LatexPeers, HeadingNumbersAndLabelsShowInThePdf) {
  using namespace formats::model;
  const auto paragraph = [](std::string text, ModelParaKind kind, std::uint8_t level, std::string label) {
    ModelParagraph p;
    if (kind == ModelParaKind::heading) push_inline(p.inlines, ModelInline::Anchor{"h" + label});
    push_text(p.inlines, text, {});
    p.kind = kind;
    p.heading_level = level;
    p.list_kind = ModelListKind::ordered;
    p.list_label = std::move(label);
    return p;
  };
  ModelParagraph deep = paragraph("Deep", ModelParaKind::body, 0, "3.2.");
  deep.list_level = 1;
  deep.list_number = 2;
  deep.outer_numbers[0] = 3;
  deep.list_format = ModelListLevel{doc::NumFormat::Decimal, "%1.%2.", 1, doc::LevelSuffix::Tab};
  ModelParagraph circle = paragraph("Circle", ModelParaKind::body, 0, "\u25CB1");
  circle.list_number = 1;
  circle.list_format = ModelListLevel{doc::NumFormat::Decimal, "\u25CB%1", 1, doc::LevelSuffix::Tab};
  ModelDoc doc;
  doc.blocks = {paragraph("Intro", ModelParaKind::heading, 1, "1"),
                paragraph("\u0426\u0435\u043b\u0438", ModelParaKind::heading, 2, "1.1"),
                paragraph("Run", ModelParaKind::heading, 4, "1.1.0.1"), deep, paragraph("Between", ModelParaKind::body, 0, ""),
                circle};
  doc.blocks[4].para()->list_kind.reset();
  const fs::path tex = dir_.path / "numbers.tex";
  std::ofstream(tex) << formats::latex::write_latex_model(doc);
  const auto [status, output] =
      run("cd " + dir_.path.string() + " && timeout 120 pdflatex -interaction=nonstopmode -halt-on-error numbers.tex");
  EXPECT_EQ(status, 0) << read_text_file(tex) << join(latex_errors(read_text_file(dir_.path / "numbers.log")));
  const std::vector<std::string> words = pdf_words(dir_.path / "numbers.pdf");
  EXPECT_TRUE(in_order({"1", "Intro", "1.1", "\u0426\u0435\u043b\u0438", "1.1.0.1", "Run", "3.2.", "Deep", "Between", "Circle"}, words))
      << join(words);
  EXPECT_EQ(pandoc_outline(tex, "latex").headings.size(), 3u);
}

// A script of two characters, written bare in the linear form as the equation tree gives it
// (x^2n) or grouped (x^(2n)), is raised whole: both characters stand higher and smaller than
// the base in the PDF.
TEST_F(LatexPeers, GroupedExponentIsRaisedWhole) {
  using namespace formats::model;
  for (const std::string& linear :
       {std::string("x^(2n)"), doc::MNode::to_linear(doc::MNode::parse_linear("x^(2n)"))}) {
    ModelParagraph p;
    p.inlines.push_back(ModelInline::Equation{linear, true});
    ModelDoc doc;
    doc.blocks = {p};
    const std::string latex = formats::latex::write_latex_model(doc);
    EXPECT_NE(latex.find("x^{2n}"), std::string::npos) << linear << "\n" << latex;
    const fs::path tex = dir_.path / "power.tex";
    std::ofstream(tex) << latex;
    ASSERT_EQ(run("cd " + dir_.path.string() + " && timeout 120 pdflatex -interaction=nonstopmode -halt-on-error power.tex")
                  .first,
              0)
        << latex;
    // Each glyph run of the PDF with its top and height: x in the text font, 2 and n in the
    // script fonts.
    const auto [status, xml] = run("pdftohtml -xml -i -stdout " + (dir_.path / "power.pdf").string());
    ASSERT_EQ(status, 0) << xml;
    std::map<std::string, std::pair<int, int>> boxes;
    for (std::size_t at = xml.find("<text "); at != std::string::npos; at = xml.find("<text ", at + 1)) {
      const auto number = [&](const std::string& key) {
        const std::size_t k = xml.find(key + "=\"", at);
        return std::stoi(xml.substr(k + key.size() + 2));
      };
      const std::size_t open = xml.find('>', at) + 1;
      boxes[xml.substr(open, xml.find('<', open) - open)] = {number("top"), number("height")};
    }
    ASSERT_TRUE(boxes.contains("x") && boxes.contains("n")) << xml;
    EXPECT_LT(boxes["n"].first, boxes["x"].first) << xml;
    EXPECT_LT(boxes["n"].second, boxes["x"].second) << xml;
  }
}

// Linear forms whose scripts stack on one base, or run into the next base, give math that
// pdflatex sets without an error.
TEST_F(LatexPeers, StackedAndAdjacentScriptsCompile) {
  using namespace formats::model;
  ModelDoc doc;
  for (const char* linear :
       {"(x+a)^n=\u2211_(k=1)^n\u2592(\u222B_(t_1)^(t_2)\u2592((n\u00A6k)(f(x))^ka^(n-k)))\u25A1dx",
        "x^\u03B1e^(\u03B2x^\u03B3e^(\u03B4x^\u03F5))", "x^2^3", "x_1^2_3", "\u221A2n", "e^-i\u03C0"}) {
    ModelParagraph p;
    p.inlines.push_back(ModelInline::Equation{linear, true});
    doc.blocks.push_back(p);
  }
  const fs::path tex = dir_.path / "scripts.tex";
  std::ofstream(tex) << formats::latex::write_latex_model(doc);
  const auto [status, output] =
      run("cd " + dir_.path.string() + " && timeout 120 pdflatex -interaction=nonstopmode -halt-on-error scripts.tex");
  EXPECT_EQ(status, 0) << read_text_file(tex) << join(latex_errors(read_text_file(dir_.path / "scripts.log")));
}

// Equations read from LaTeX carry only their linear text; saved as .docx they become equation
// trees, and saved again as LaTeX they come back as they were.
TEST_F(LatexPeers, EquationsSurviveDocxBetweenTwoLatexFiles) {
  const std::string source =
      "\\documentclass{article}\n\\begin{document}\n"
      "Inline $\\frac{a+b}{c+d} + x^{2}$ and $\\sqrt[3]{x} \\le \\alpha$.\n\n"
      "\\[ \\sum_{i=1}^{n} \\sqrt{i} \\]\n\\end{document}\n";
  std::ofstream(dir_.path / "in.tex") << source;
  ASSERT_EQ(cli("convert in.tex mid.docx").first, 0);
  ASSERT_EQ(cli("convert mid.docx out.tex").first, 0);
  // Linear texts in the equation model's own form (spaces dropped, operands bare).
  const auto equations = [](const formats::model::ModelDoc& model) {
    std::vector<std::string> out;
    for (const ModelBlock& b : model.blocks) {
      if (!b.para()) continue;
      for (const auto& item : b.para()->inlines) {
        if (const auto* e = item.get_if<formats::model::ModelInline::Equation>()) {
          out.push_back(doc::MNode::to_linear(doc::MNode::parse_linear(e->linear)));
        }
      }
    }
    return out;
  };
  const std::vector<std::string> before = equations(formats::latex::read_model(source));
  ASSERT_EQ(before.size(), 3u);
  EXPECT_EQ(equations(docx_model(dir_.path / "mid.docx")), before);
  const std::string out = read_text_file(dir_.path / "out.tex");
  EXPECT_EQ(equations(formats::latex::read_model(out)), before) << out;
  // The equation model's LaTeX of the tree: every script's base and argument braced.
  EXPECT_NE(out.find("$\\frac{a+b}{c+d}+{x}^{2}$"), std::string::npos) << out;
  EXPECT_NE(out.find("\\[ \\sum_{i=1}^{n}"), std::string::npos) << out;
  const auto [status, output] =
      run("cd " + dir_.path.string() + " && timeout 120 pdflatex -interaction=nonstopmode -halt-on-error out.tex");
  EXPECT_EQ(status, 0) << join(latex_errors(read_text_file(dir_.path / "out.log")));
}

// The committed fixtures of pandoc's LaTeX (of the .docx fixtures) against pandoc's reading of
// each, kept beside them as JSON.
TEST(LatexFixtures, ReadLikePandoc) {
  const fs::path dir = fs::path(HALCYON_SOURCE_DIR) / "tests/formats/data/latex";
  std::size_t checked = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".tex" || !entry.path().stem().string().starts_with("pandoc_")) continue;
    fs::path oracle = entry.path();
    oracle.replace_extension(".json");
    const Outline want = pandoc_json_outline(read_text_file(oracle));
    const Outline got = model_outline(formats::latex::read_model(read_text_file(entry.path())));
    EXPECT_EQ(got.headings, want.headings) << entry.path();
    EXPECT_EQ(got.list_items, want.list_items) << entry.path();
    EXPECT_EQ(got.tables, want.tables) << entry.path();
    EXPECT_EQ(got.table_rows, want.table_rows) << entry.path();
    EXPECT_EQ(squashed(got.words), squashed(want.words)) << entry.path();
    ++checked;
  }
  EXPECT_EQ(checked, 3u);
}

}  // namespace
