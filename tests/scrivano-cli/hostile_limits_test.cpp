// Hostile files through the real program: each gives its reader's limit message (or, for a
// picture, a document with the picture left out) in bounded time and memory. The program
// runs under a hard time-out and address-space limit; these tests run one at a time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "docx/package.h"
#include "scrivano-cli/program_folder.h"
#include "scrivano-cli/run_program.h"
#include "sanitized.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using cli_test::Outcome;

using test_build::kSanitized;

constexpr std::uint64_t kMiB = 1024 * 1024;
// Well under what the machine has, and far below what the hostile files would cost without
// their limits; the tests also check the peak the program reached.
constexpr std::uint64_t kAddressGuard = 3072 * kMiB;
constexpr std::uint64_t kPeakAllowed = 1536 * kMiB;
constexpr unsigned kSecondsGuard = 60;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

constexpr std::string_view kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";
constexpr std::string_view kPackageRels =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";
constexpr std::string_view kDocumentOpen =
    R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>)";
constexpr std::string_view kDocumentClose = "</w:body></w:document>";

std::string paragraph(std::string_view text) { return "<w:p><w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p>"; }

struct Part {
  std::string name;
  Bytes bytes;
};

// A package of the three parts every document has, the body given, then the extra parts.
Bytes package(const std::string& body, const std::vector<Part>& extra = {},
              std::string_view document_rels = "") {
  std::string document;
  document.reserve(kDocumentOpen.size() + body.size() + kDocumentClose.size());
  document.append(kDocumentOpen).append(body).append(kDocumentClose);
  const Bytes types = bytes_of(kContentTypes), rels = bytes_of(kPackageRels), doc_bytes = bytes_of(document);
  const Bytes doc_rels = bytes_of(document_rels);
  std::vector<docx::package::PartToWrite> parts{
      {"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"word/document.xml", doc_bytes}};
  if (!document_rels.empty()) parts.push_back({"word/_rels/document.xml.rels", doc_rels});
  for (const Part& p : extra) parts.push_back({p.name, p.bytes});
  auto zip = docx::package::write_package(parts);
  EXPECT_TRUE(zip) << (zip ? "" : zip.error().fmt());
  return zip ? std::move(*zip) : Bytes{};
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}
std::uint32_t get32(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
  return v;
}

// Makes the archive declare `size` as the uncompressed size of the named entry, in its
// directory record and its local header.
void declare_size(Bytes& zip, std::string_view name, std::uint32_t size) {
  bool found = false;
  for (std::size_t i = 0; i + 46 <= zip.size(); ++i) {
    if (get32(zip, i) != 0x02014b50) continue;
    const std::size_t name_len = zip[i + 28] | (zip[i + 29] << 8);
    if (std::string_view(reinterpret_cast<const char*>(&zip[i + 46]), name_len) != name) continue;
    put32(zip, i + 24, size);
    put32(zip, get32(zip, i + 42) + 22, size);
    found = true;
  }
  ASSERT_TRUE(found) << name;
}

constexpr int kPast = 500'001;  // one more paragraph than a read may build

std::string repeated(std::string_view piece, int n) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out.append(piece);
  return out;
}

class HostileLimits : public cli_test::ProgramFolder {
 protected:
  HostileLimits() : ProgramFolder("cli_limits_") {}

  // Runs the program under the guards and checks it stayed within them.
  Outcome guarded(const std::vector<std::string>& args) const {
    const Outcome o =
        cli_test::run_program(dir_, args, {.address_bytes = kSanitized ? 0 : kAddressGuard, .seconds = kSecondsGuard});
    EXPECT_NE(o.signal, SIGALRM) << "timed out: " << args[0] << ' ' << args[1];
    if (!kSanitized) {
      EXPECT_LT(o.peak_kib * 1024, kPeakAllowed) << args[1];
    }
    return o;
  }

  // The program refuses the file with the reader's message as its last words and writes
  // nothing else.
  void expect_refused(const std::vector<std::string>& args, const std::string& message) const {
    const Outcome o = guarded(args);
    EXPECT_EQ(o.status, 1) << args[1];
    EXPECT_TRUE(o.err.starts_with("scrivano-cli: ")) << o.err;
    EXPECT_TRUE(o.err.ends_with(" " + message + "\n")) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    EXPECT_EQ(o.out, "");
  }

};

TEST_F(HostileLimits, DamagedEntryLeavesOnlyTheTextOnStandardOutput) {
  const std::string body = paragraph("First line") + paragraph("Second line");
  const Bytes extra = bytes_of(std::string(4000, 'a') + std::string(4000, 'b'));
  Bytes zip = package(body, {{"docProps/custom.xml", extra}});
  write("intact.docx", zip);
  // Spoil the compressed data of the extra part; the reader skips it with a warning.
  bool damaged = false;
  for (std::size_t i = 0; i + 30 <= zip.size() && !damaged; ++i) {
    if (get32(zip, i) != 0x04034b50) continue;
    const std::size_t name_len = zip[i + 26] | (zip[i + 27] << 8);
    const std::size_t extra_len = zip[i + 28] | (zip[i + 29] << 8);
    if (std::string_view(reinterpret_cast<const char*>(&zip[i + 30]), name_len) != "docProps/custom.xml") continue;
    const std::size_t data = i + 30 + name_len + extra_len;
    for (std::size_t k = 2; k < 8; ++k) zip[data + k] ^= 0x5A;
    damaged = true;
  }
  ASSERT_TRUE(damaged);
  write("damaged.docx", zip);

  const Outcome intact = guarded({"text", "intact.docx"});
  const Outcome o = guarded({"text", "damaged.docx"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(intact.out, "First line\nSecond line\n");
  EXPECT_EQ(o.out, intact.out);
  EXPECT_EQ(o.err, "");
}

TEST_F(HostileLimits, DeflateBombsStopAtTheAllowances) {
  const std::string body = paragraph("bomb");
  {
    const Bytes over(268'435'457, 0);
    Bytes zip = package(body, {{"word/media/big.bin", over}});
    write("honest.docx", zip);
    declare_size(zip, "word/media/big.bin", 10);
    write("lying.docx", zip);
  }
  {
    const Bytes part(200 * kMiB, 0);
    write("three.docx", package(body, {{"a.bin", part}, {"b.bin", part}, {"c.bin", part}}));
  }
  expect_refused({"text", "honest.docx"}, "limit exceeded: part word/media/big.bin declares 268435457 bytes");
  expect_refused({"text", "lying.docx"}, "limit exceeded: part word/media/big.bin decompresses past the size limit");
  expect_refused({"convert", "three.docx", "out.pdf"}, "limit exceeded: part c.bin decompresses past the size limit");
  EXPECT_FALSE(fs::exists(dir_ / "out.pdf"));
}

TEST_F(HostileLimits, CountAndNestingLimits) {
  {
    std::vector<Part> many;
    for (int i = 0; i < 20'000 - 2; ++i) many.push_back({"e/" + std::to_string(i), {}});
    write("entries.docx", package(paragraph("many"), many));
  }
  write("deep.docx", package(paragraph("kept") + repeated("<w:p>", 100'000) + repeated("</w:p>", 100'000)));
  write("wide.docx", package(repeated("<w:proofErr/>", 8'100'000)));
  write("deep.json", bytes_of(std::string(5'000, '[') + std::string(5'000, ']')));

  expect_refused({"text", "entries.docx"}, "limit exceeded: 20001 zip entries");
  // Elements nested past the XML reader's depth are passed over; what stands above them opens.
  const Outcome deep = guarded({"text", "deep.docx"});
  EXPECT_EQ(deep.status, 0) << deep.err;
  EXPECT_EQ(deep.out, "kept\n\n");  // the outermost of the nested paragraphs is an empty one
  EXPECT_EQ(deep.err, "deep.docx: content nested more than 256 XML elements deep was left out\n");
  expect_refused({"convert", "wide.docx", "out.json"}, "limit exceeded: too many XML elements");
  const Outcome json = guarded({"text", "deep.json"});
  EXPECT_EQ(json.status, 1);
  EXPECT_TRUE(json.err.starts_with("scrivano-cli: deep.json: recursion limit exceeded at line 1 column ")) << json.err;
}

// A table longer than the model's row limit keeps every row: the rows past it continue in a
// following table, the program says so on standard error, and a save keeps them all.
TEST_F(HostileLimits, TablesPastTheRowLimitKeepEveryRow) {
  const int count = 32'767 + 3;
  std::string rows;
  std::string want;
  for (int r = 0; r < count; ++r) {
    rows += "<w:tr><w:tc>" + paragraph("r" + std::to_string(r)) + "</w:tc></w:tr>";
    want += "r" + std::to_string(r) + "\n";
  }
  want += "after\n";
  write("rows.docx", package("<w:tbl>" + rows + "</w:tbl>" + paragraph("after")));

  const Outcome text = guarded({"text", "rows.docx"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, want);
  EXPECT_EQ(text.err, "rows.docx: a table of more than 32767 rows continues in a following table\n");
  for (const std::string target : {"rows.odt", "rows.html", "rows.json"}) {
    const Outcome saved = guarded({"convert", "rows.docx", target});
    EXPECT_EQ(saved.status, 0) << saved.err;
    const Outcome back = guarded({"text", target});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(back.out.starts_with(want)) << target;  // the saved tables are within the limits
    EXPECT_EQ(back.err, "") << target;
  }
}

// A PNG header claiming 100,000 × 100,000 pixels: the picture is left out or drawn as a
// placeholder, and the document still converts.
TEST_F(HostileLimits, HugePictureHeaderStillConverts) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t side : {100'000u, 100'000u}) {
    for (int k = 3; k >= 0; --k) png.push_back(static_cast<std::uint8_t>(side >> (8 * k)));
  }
  for (std::uint8_t b : {8, 6, 0, 0, 0, 0x00, 0x00, 0x00, 0x00}) png.push_back(b);  // depth, colour, ..., CRC
  const std::string drawing =
      R"(<w:p><w:r><w:t>Before</w:t></w:r><w:r><w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/>)"
      R"(<wp:docPr id="1" name="Huge"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
      R"(<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="huge.png"/><pic:cNvPicPr/></pic:nvPicPr>)"
      R"(<pic:blipFill><a:blip r:embed="rIdPic"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>)"
      R"(<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm><a:prstGeom prst="rect"/></pic:spPr>)"
      R"(</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r><w:r><w:t>After</w:t></w:r></w:p>)";
  const std::string rels =
      R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rIdPic" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/huge.png"/></Relationships>)";
  write("huge.docx", package(drawing, {{"word/media/huge.png", png}}, rels));

  const Outcome text = guarded({"text", "huge.docx"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Before"), std::string::npos) << text.out;
  for (std::string target : {"out.pdf", "out.png", "out.docx"}) {
    const Outcome o = guarded({"convert", "huge.docx", target});
    EXPECT_EQ(o.status, 0) << target << ": " << o.err;
    EXPECT_EQ(o.err, "wrote " + target + "\n");
    const std::string written = cli_test::read_file(dir_ / target);
    EXPECT_TRUE(written.starts_with(target.ends_with("pdf") ? "%PDF-" : target.ends_with("png") ? "\x89PNG" : "PK"))
        << target;
  }
}

// Every reader of outside bytes builds within one budget of paragraphs and text, far above
// any real document, and answers a file past it with its limit message at once.
TEST_F(HostileLimits, ReaderBudgets) {
  const auto odt = [](const std::string& body) {
    const std::string content =
        R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content)"
        R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
        R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text>)" +
        body + "</office:text></office:body></office:document-content>";
    const Bytes mimetype = bytes_of("application/vnd.oasis.opendocument.text");
    const Bytes content_bytes = bytes_of(content);
    const std::vector<docx::package::PartToWrite> parts{{"mimetype", mimetype}, {"content.xml", content_bytes}};
    auto zip = docx::package::write_package(parts);
    EXPECT_TRUE(zip.has_value());
    return zip ? std::move(*zip) : Bytes{};
  };
  write("lines.txt", Bytes(kPast, '\n'));  // each line end ends an empty line
  write("lines.md", bytes_of(repeated("a\n\n", kPast)));
  write("pars.rtf", bytes_of("{\\rtf1 " + repeated("a\\par ", kPast) + "}"));
  write("pars.html", bytes_of("<html><body>" + repeated("<p>a</p>", kPast) + "</body></html>"));
  write("cells.html", bytes_of("<table><tr>" + repeated("<td></td>", kPast) + "</tr></table>"));
  write("pars.tex", bytes_of("\\begin{document}\n" + repeated("a\n\n", kPast) + "\\end{document}\n"));
  write("pars.odt", odt(repeated("<text:p/>", kPast)));
  write("spaces.odt", odt("<text:p>" + repeated(R"(<text:s text:c="1000"/>)", 140'000) + "</text:p>"));

  for (const char* name : {"lines.txt", "lines.md", "pars.rtf", "pars.html", "cells.html", "pars.tex", "pars.odt"}) {
    SCOPED_TRACE(name);
    expect_refused({"text", name}, "limit exceeded: too many paragraphs");
  }
  expect_refused({"text", "spaces.odt"}, "limit exceeded: too much text");
}

// The budget is one for the whole document: paragraphs inside content controls, custom XML
// and block-level insertions count, and so do those of every part, so parts each within it
// are refused together. The same shapes a little smaller open.
TEST_F(HostileLimits, OneBudgetForEveryPartAndNesting) {
  constexpr std::string_view kHeader =
      R"(<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)";
  constexpr std::string_view kFooter =
      R"(<w:ftr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)";
  constexpr std::string_view kRels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rIdH" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)"
      R"(<Relationship Id="rIdF" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>)"
      R"(</Relationships>)";
  const std::string references =
      R"(<w:sectPr><w:headerReference w:type="default" r:id="rIdH"/><w:footerReference w:type="default" r:id="rIdF"/></w:sectPr>)";
  const auto stories = [&](int header, int footer) {
    return package(paragraph("body") + references,
                   {{"word/header1.xml", bytes_of(std::string(kHeader) + repeated("<w:p/>", header) + "</w:hdr>")},
                    {"word/footer1.xml", bytes_of(std::string(kFooter) + repeated("<w:p/>", footer) + "</w:ftr>")}},
                   kRels);
  };
  const auto json = [&](int body, int part) {
    const std::string p = R"({"kind":"para","text":"a","runs":[{"len":1}]})";
    return bytes_of(R"({"body":[)" + repeated(p + ",", body) + p + R"(],"parts":{"1":{"kind":"header","blocks":[)" +
                    repeated(p + ",", part) + p + "]}}}");
  };
  struct Case {
    const char* name;
    Bytes file;
    bool refused;
  };
  const Case cases[] = {
      {"sdt.docx", package("<w:sdt><w:sdtContent>" + repeated("<w:p/>", kPast) + "</w:sdtContent></w:sdt>"), true},
      {"custom.docx", package(R"(<w:customXml w:element="x">)" + repeated("<w:p/>", kPast) + "</w:customXml>"), true},
      {"inserted.docx", package(R"(<w:ins w:id="1" w:author="a">)" + repeated("<w:p/>", kPast) + "</w:ins>"), true},
      {"cells.docx", package("<w:tbl><w:tr>" + repeated("<w:tc/>", kPast) + "</w:tr></w:tbl>"), true},
      {"stories.docx", stories(250'000, 250'000), true},
      {"parts.json", json(250'000, 250'000), true},
      {"small-sdt.docx", package("<w:sdt><w:sdtContent>" + repeated(paragraph("x"), 1000) + "</w:sdtContent></w:sdt>"),
       false},
      {"small-stories.docx", stories(1000, 1000), false},
      {"small-parts.json", json(1000, 1000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.file);
    if (c.refused) {
      expect_refused({"text", c.name}, "limit exceeded: too many paragraphs");
    } else {
      const Outcome o = guarded({"text", c.name});
      EXPECT_EQ(o.status, 0) << o.err;
      EXPECT_FALSE(o.out.empty());
    }
  }
}

// Runs of text (pieces of one formatting) are bounded in a paragraph and in the document: in
// every format one paragraph of alternating bold and plain letters past the paragraph's bound
// is refused, and so are many paragraphs past the document's; Markdown reads the part of a
// paragraph past its bound as plain text.
TEST_F(HostileLimits, RunBudgets) {
  constexpr int kPairs = 50'001;  // 100,002 runs: two more than a paragraph may hold
  const std::string docx_pair = R"(<w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t></w:r><w:r><w:t>b</w:t></w:r>)";
  const std::string json_pair = R"({"len":1,"props":{"bold":true}},{"len":1},)";
  write("runs.rtf", bytes_of("{\\rtf1 " + repeated("{\\b a}b", kPairs) + "\\par}"));
  write("runs.html", bytes_of("<p>" + repeated("<b>a</b>b", kPairs) + "</p>"));
  write("runs.tex", bytes_of("\\begin{document}\n" + repeated("\\textbf{a}b", kPairs) + "\n\\end{document}\n"));
  write("runs.docx", package("<w:p>" + repeated(docx_pair, kPairs) + "</w:p>"));
  write("runs.json", bytes_of(R"({"body":[{"kind":"para","text":")" + repeated("ab", kPairs) + R"(","runs":[)" +
                              repeated(json_pair, kPairs) + R"({"len":0}]}]})"));
  for (const char* name : {"runs.rtf", "runs.html", "runs.tex", "runs.docx", "runs.json"}) {
    SCOPED_TRACE(name);
    expect_refused({"text", name}, "limit exceeded: too many runs of text in a paragraph");
  }
  // 1,020,000 runs in 20,000 paragraphs.
  write("many.html", bytes_of(repeated("<p>" + repeated("<b>a</b>b", 25) + "<b>a</b></p>", 20'000)));
  expect_refused({"text", "many.html"}, "limit exceeded: too many runs of text");

  write("runs.md", bytes_of(repeated("**a**b", 200'000) + "\n"));
  const Outcome md = guarded({"text", "runs.md"});
  EXPECT_EQ(md.status, 0) << md.err;
  EXPECT_TRUE(md.out.starts_with(repeated("ab", 40'000))) << md.out.substr(0, 100);
  EXPECT_TRUE(md.out.ends_with(repeated("**a**b", 1000) + "\n"));
}

// Under a tight address-space limit a small conversion ends with its output or a message:
// never an abort from a thread that could not be started or a failure that escaped.
TEST_F(HostileLimits, TightAddressSpaceEndsWithOutputOrAMessage) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer reserves more address space than the guard allows";
  write("small.docx", package(paragraph("Hello") + paragraph("world")));
  write("small.md", bytes_of("# Title\n\nSome *text* and a list:\n\n1. one\n2. two\n"));
  for (const std::uint64_t mib : {100, 128, 160}) {
    for (const char* source : {"small.docx", "small.md"}) {
      for (const std::string target : {"out.pdf", "out.png", "out.odt"}) {
        SCOPED_TRACE(std::to_string(mib) + " MiB " + source + " to " + target);
        const Outcome o = cli_test::run_program(dir_, {"convert", source, target},
                                                {.address_bytes = mib * kMiB, .seconds = kSecondsGuard});
        EXPECT_EQ(o.signal, 0) << o.err;
        if (o.status == 0) {
          EXPECT_EQ(o.err, "wrote " + target + "\n");
        } else {
          EXPECT_EQ(o.status, 1);
          EXPECT_TRUE(o.err.starts_with("scrivano-cli: ")) << o.err;
          EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
        }
      }
    }
  }
  // At the limit the issue names, the PDF is written or the failure says it is memory.
  const Outcome pdf = cli_test::run_program(dir_, {"convert", "small.docx", "small.pdf"},
                                            {.address_bytes = 100 * kMiB, .seconds = kSecondsGuard});
  EXPECT_TRUE(pdf.status == 0 || pdf.err.find("memory") != std::string::npos) << pdf.err;
}

// A conversion stopped by SIGTERM or SIGINT while it writes leaves neither its temporary file
// nor a target behind, and ends by the signal.
TEST_F(HostileLimits, StoppedConversionLeavesNothingBehind) {
  write("long.md", bytes_of(repeated("A paragraph of some words to lay out.\n\n", 60'000)));
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(SCRIVANO_CLI_PATH, SCRIVANO_CLI_PATH, "convert", "long.md", "long.pdf", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Waits for the save's temporary file (or for the program to end, which fails the test).
    const auto temporaries = [&] {
      int n = 0;
      for (const auto& e : fs::directory_iterator(dir_)) n += e.path().extension() == ".tmp";
      return n;
    };
    int status = 0;
    bool seen = false;
    while (!(seen = temporaries() > 0) && ::waitpid(child, &status, WNOHANG) == 0) ::usleep(1000);
    ASSERT_TRUE(seen) << "the conversion ended before its save began";
    ASSERT_EQ(::kill(child, sig), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(temporaries(), 0);
    EXPECT_FALSE(fs::exists(dir_ / "long.pdf"));
  }
}

// A failed allocation while opening is a message, not an abort: a text file whose model does
// not fit a small address space.
TEST_F(HostileLimits, OpeningPastTheMemoryGivesAMessage) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer reserves more address space than the guard allows";
  write("big.txt", Bytes(499'999, '\n'));  // within the paragraph limit, about 450 MB of model
  const Outcome o = cli_test::run_program(dir_, {"text", "big.txt"}, {.address_bytes = 256 * kMiB, .seconds = kSecondsGuard});
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "scrivano-cli: not enough memory to open big.txt\n");
  EXPECT_EQ(o.out, "");
}

// Headers and footers that fall entirely off the page convert and render: a mutated .doc
// whose page is a few points tall and a package whose footer distance is the page height.
TEST_F(HostileLimits, StoriesOffThePageConvert) {
  const fs::path data = fs::path(HALCYON_SOURCE_DIR) / "tests";
  for (const fs::path& source : {data / "docbin" / "data" / "page-lines-overflow.doc",
                                 data / "docx" / "data" / "footer-off-page.docx"}) {
    SCOPED_TRACE(source.filename().string());
    fs::copy_file(source, dir_ / source.filename());
    for (const std::string target : {"out.pdf", "out.png"}) {
      const Outcome o = guarded({"convert", source.filename().string(), target});
      EXPECT_EQ(o.status, 0) << o.err;
      EXPECT_EQ(o.err, "wrote " + target + "\n");
    }
  }
}

}  // namespace
