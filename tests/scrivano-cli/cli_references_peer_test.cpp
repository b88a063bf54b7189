// A table of contents and a page cross-reference on real pagination: a python-docx document of
// about 25 pages gets its table at the empty first paragraph, a PAGEREF to one heading at the
// end and a field update; the exported PDF (read by pdftotext) must show every heading on the
// page its entry names, with that number in the footer, and LibreOffice must read the same
// numbers from the saved package.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../docx/peer_test_util.h"
#include "script_util.h"

namespace {

namespace peer = docx::peer;
using cli_script::script_of;

// 45 headings of levels 1 and 2 over body text of varied length, "Page " and a PAGE field in
// the footer, an empty first paragraph and a last one to hold the cross-reference.
constexpr const char* kMakeDocument = R"py(import sys, docx
from docx.oxml.ns import qn
from docx.oxml import OxmlElement
words = "the quick brown fox jumps over a lazy dog while seven wise owls read old books under pale moon light".split()
d = docx.Document()
d.add_paragraph("")
seed = 7
for i in range(45):
    level = 1 if i % 3 == 0 else 2
    d.add_heading("Topic %02d %s" % (i, "overview" if level == 1 else "details"), level=level)
    for k in range(1 + i % 3):
        text = []
        for j in range(70 + (i * 37 + k * 53) % 220):
            seed = (seed * 1103515245 + 12345) % 2147483648
            text.append(words[seed % len(words)])
        d.add_paragraph(" ".join(text).capitalize() + ".")
d.add_paragraph("See page ")
footer = d.sections[0].footer.paragraphs[0]
footer.add_run("Page ")
run = footer.add_run()
for kind, text in (("begin", None), (None, " PAGE "), ("separate", None), (None, "1"), ("end", None)):
    if kind:
        el = OxmlElement("w:fldChar")
        el.set(qn("w:fldCharType"), kind)
    elif text.strip() == "PAGE":
        el = OxmlElement("w:instrText")
        el.set(qn("xml:space"), "preserve")
        el.text = text
    else:
        el = OxmlElement("w:t")
        el.text = text
    run._r.append(el)
d.save(sys.argv[1])
)py";

// Compares the table's entries (read from the saved package) with the PDF's pages and
// footers, the PAGEREF result and LibreOffice's text; prints a summary and every mismatch.
constexpr const char* kCheck = R"py(import re, sys, zipfile
pdf_text, package, lo_text = sys.argv[1:4]
xml = zipfile.ZipFile(package).read("word/document.xml").decode()
entries = []
for p in re.findall(r"<w:p>.*?</w:p>|<w:p .*?</w:p>", xml):
    if not re.search(r'<w:pStyle w:val="TOC[12]"/>', p):
        continue
    text = "".join("\t" if piece == "<w:tab/>" else piece
                   for piece in re.findall(r"<w:tab/>|(?<=>)[^<]*(?=</w:t>)", p))
    title, page = text.rsplit("\t", 1)
    entries.append((title, int(page)))
print("entries", len(entries))
pages = open(pdf_text, encoding="utf-8").read().split("\f")
def footer(page_text):
    found = re.findall(r"^Page (\d+)$", page_text, re.M)
    return int(found[-1]) if found else None
where = {}
for title, page in entries:
    found = [n + 1 for n, text in enumerate(pages) if title in text.splitlines()]
    where[title] = found
    if found != [page] or footer(pages[page - 1]) != page:
        print("mismatch", title, "entry", page, "pdf", found, "footer", footer(pages[page - 1]))
print("body starts on page", entries[0][1] if entries else None)
ref = re.search(r"PAGEREF (_Ref\d+) \\h </w:instrText>.*?<w:t[^>]*>(\d+)</w:t>", xml)
target = re.search(r'<w:bookmarkStart w:id="\d+" w:name="%s"/>.*?<w:t[^>]*>([^<]*)</w:t>' % ref.group(1), xml) if ref else None
print("pageref", target.group(1) if target else None, int(ref.group(2)) == dict(entries).get(target.group(1)) if target else None)
lo = open(lo_text, encoding="utf-8-sig").read().splitlines()
shown = [tuple(line.rsplit("\t", 1)) for line in lo if "\t" in line]
print("libreoffice agrees", [(t, str(p)) for t, p in entries] == shown[:len(entries)])
)py";

TEST(ReferencesPeer, TableOfContentsAndPageReferenceMatchThePdfAndLibreOffice) {
  peer::TempDir dir("references-peer");
  ASSERT_FALSE(dir.path.empty());
  const std::string source = (dir.path / "source.docx").string();
  const auto made = peer::run_python(dir.path / "make.py", kMakeDocument, source);
  ASSERT_EQ(made.first, 0) << "python3-docx is missing: install python3-docx\n" << made.second;

  const std::string cli = SCRIVANO_CLI_PATH;
  const std::string saved = (dir.path / "out.docx").string();
  const std::string pdf = (dir.path / "out.pdf").string();
  const std::vector<std::string> script = {
      R"(references.toc={"levels": 2})",
      "caret.docEnd",
      R"(insert.crossReference={"target": "Topic 30", "show": "page"})",
      "references.updateFields",
      R"(file.exportPdf={"path": ")" + pdf + R"("})",
  };
  const auto ran = peer::run(cli + " run --file " + source + script_of(script) + " --save " + saved + " --print");
  ASSERT_EQ(ran.first, 0) << ran.second;

  ASSERT_EQ(peer::run("command -v pdftotext").first, 0) << "pdftotext is missing: install poppler-utils";
  const std::string pdf_text = (dir.path / "out.txt").string();
  const auto text = peer::run("pdftotext " + pdf + " " + pdf_text);
  ASSERT_EQ(text.first, 0) << text.second;

  ASSERT_EQ(peer::run("command -v soffice").first, 0) << "LibreOffice is missing: install libreoffice-writer-nogui";
  const auto converted = peer::convert_with_libreoffice(dir.path, "txt:Text", saved, dir.path / "lo");
  ASSERT_EQ(converted.first, 0) << converted.second;

  const auto checked = peer::run_python(dir.path / "check.py", kCheck,
                                        pdf_text + " " + saved + " " + (dir.path / "lo" / "out.txt").string());
  ASSERT_EQ(checked.first, 0) << checked.second;
  // Forty-five entries fill more than the first page, so the body starts on page 2 or later.
  const std::size_t at = checked.second.find("body starts on page ");
  ASSERT_NE(at, std::string::npos) << checked.second;
  EXPECT_GE(std::stoi(checked.second.substr(at + 20)), 2) << checked.second;
  const std::string first_page = checked.second.substr(at, checked.second.find('\n', at) - at + 1);
  EXPECT_EQ(checked.second, "entries 45\n" + first_page + "pageref Topic 30 overview True\nlibreoffice agrees True\n");
}

}  // namespace
