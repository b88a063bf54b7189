// Small files that ask for a great deal of work, through the real program under a hard time
// limit and address-space limit: each ends with its output or a clear error.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "docx/package.h"
#include "render/repeated_row_png.h"
#include "scrivano-cli/program_folder.h"
#include "scrivano-cli/run_program.h"
#include "sanitized.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test_build::kSanitized;

constexpr unsigned kSeconds = 60;
constexpr rlim_t kAddressSpace = rlim_t{6} << 30;  // threads reserve address space they never use

struct Outcome {
  int status = -1;
  std::string err;
  long peak_kib = 0;  // the largest resident set of the run
};

using cli_test::read_file;

const std::string kNs =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

struct Related {
  std::string id, type, target;
  Bytes content;
};

// A package: the body, the section properties and the parts the main part relates to.
Bytes package(const std::string& body, const std::vector<Related>& related, const std::string& section = "") {
  std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const Related& r : related) {
    rels += "<Relationship Id=\"" + r.id + "\" Type=\"" + kRel + r.type + "\" Target=\"" + r.target + "\"/>";
  }
  rels += "</Relationships>";
  const std::string root_rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" + kRel + "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
  const std::string document =
      "<w:document" + kNs + "><w:body>" + body + "<w:sectPr>" + section + "</w:sectPr></w:body></w:document>";
  std::vector<std::pair<std::string, Bytes>> entries{{"_rels/.rels", Bytes(root_rels.begin(), root_rels.end())},
                                                     {"word/document.xml", Bytes(document.begin(), document.end())},
                                                     {"word/_rels/document.xml.rels", Bytes(rels.begin(), rels.end())}};
  for (const Related& r : related) entries.emplace_back("word/" + r.target, r.content);
  std::vector<docx::package::PartToWrite> parts;
  for (const auto& [name, bytes] : entries) parts.push_back({name, bytes});
  auto zip = docx::package::write_package(parts);
  EXPECT_TRUE(zip);
  return zip ? *zip : Bytes{};
}

std::string picture(const std::string& id, long cx, long cy) {
  return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) +
         "\"/><wp:docPr id=\"1\" name=\"p\"/><a:graphic><a:graphicData "
         "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:blipFill><a:blip r:embed=\"" +
         id + "\"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// An EMF of one zig-zag polygon or polyline of `points` points across a 0..1000 frame, drawn
// with a pen `pen` units wide (0: the default hairline).
Bytes zigzag_emf(std::uint32_t points, std::uint32_t pen, bool polyline) {
  Bytes b;
  put32(b, 1);
  put32(b, 88);
  for (std::uint32_t v : {0u, 0u, 1000u, 1000u, 0u, 0u, 26458u, 26458u}) put32(b, v);  // bounds, frame
  put32(b, 0x464D4520);
  put32(b, 0x10000);
  for (int i = 0; i < 5; ++i) put32(b, 0);  // size, records, handles and reserved, description
  put32(b, 0);
  put32(b, 0);
  for (std::uint32_t v : {1000u, 1000u, 265u, 265u}) put32(b, v);  // device pixels and millimetres
  if (pen != 0) {
    for (std::uint32_t v : {38u, 28u, 1u, 0u, pen, 0u, 0u, 37u, 12u, 1u}) put32(b, v);
  }
  put32(b, polyline ? 87 : 86);
  put32(b, 28 + 4 * points);
  for (std::uint32_t v : {0u, 0u, 1000u, 1000u, points}) put32(b, v);
  for (std::uint32_t i = 0; i < points; ++i) {
    put16(b, static_cast<std::uint32_t>(std::uint64_t{i} * 1000 / points));
    put16(b, i % 2 == 0 ? 0 : 1000);
  }
  for (std::uint32_t v : {14u, 20u, 0u, 0u, 20u}) put32(b, v);
  return b;
}

class HostileInput : public cli_test::ProgramFolder {
 protected:
  HostileInput() : ProgramFolder("cli_hostile_") {}

  // The program in the scratch folder, killed past the time limit, within the address space
  // (a sanitized program runs several times slower, and with no bound on its address space).
  Outcome cli(const std::vector<std::string>& args) const {
    const cli_test::Outcome o =
        cli_test::run_program(dir_, args, {.address_bytes = kSanitized ? 0 : kAddressSpace,
                                           .seconds = kSanitized ? 5 * kSeconds : kSeconds});
    EXPECT_EQ(o.signal, 0) << "killed by signal " << o.signal << " (" << args[0] << " " << args[1] << ")";
    return {o.status, o.err, static_cast<long>(o.peak_kib)};
  }

  std::string output(const std::string& name) const { return read_file(dir_ / name); }

};

// One path of many points, also with a pen as wide as the integers go: the points past the
// limits are left out, and both outputs come out in time.
TEST_F(HostileInput, MetafileWithOneHugePath) {
  struct Case {
    const char* name;
    std::uint32_t points, pen;
    bool polyline;
  };
  for (const Case& c : {Case{"zigzag", 200'000, 0, false}, Case{"wide-pen", 200'000, 0x7FFFFFFF, true}}) {
    const std::string file = std::string(c.name) + ".docx";
    write(file, package(picture("rId9", 5486400, 5486400),
                        {{"rId9", "image", "media/p.emf", zigzag_emf(c.points, c.pen, c.polyline)}}));
    const Outcome png = cli({"convert", file, "out.png"});
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_TRUE(output("out.png").starts_with("\x89PNG")) << c.name;
    const Outcome pdf = cli({"convert", file, "out.pdf"});
    EXPECT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_TRUE(output("out.pdf").starts_with("%PDF-")) << c.name;
  }
}

// A header of 10,000 words above 3,000 short paragraphs: one page each, every page showing
// the part of the header that fits it.
TEST_F(HostileInput, HeaderTallerThanThePage) {
  std::string words;
  for (int i = 0; i < 10'000; ++i) words += "word ";
  const std::string header = "<w:hdr" + kNs + "><w:p><w:r><w:t>" + words + "</w:t></w:r></w:p></w:hdr>";
  std::string body;
  for (int i = 0; i < 3'000; ++i) body += "<w:p><w:r><w:t>x</w:t></w:r></w:p>";
  write("tall.docx", package(body, {{"rId7", "header", "header1.xml", Bytes(header.begin(), header.end())}},
                             "<w:headerReference w:type=\"default\" r:id=\"rId7\"/>"));
  const Outcome pdf = cli({"convert", "tall.docx", "out.pdf"});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  const std::string bytes = output("out.pdf");
  EXPECT_TRUE(bytes.starts_with("%PDF-"));
  EXPECT_NE(bytes.find("/Count 3000"), std::string::npos);
  const Outcome png = cli({"convert", "tall.docx", "out.png"});
  EXPECT_EQ(png.status, 0) << png.err;
}

// Four distinct 11,000 × 11,000 pictures: the PDF carries their rows without decoding them,
// and the page picture decodes them one at a time.
TEST_F(HostileInput, VeryLargePictures) {
  std::string body;
  std::vector<Related> related;
  for (std::uint32_t i = 0; i < 4; ++i) {
    const std::string id = "rId" + std::to_string(20 + i);
    const std::uint32_t width = 11'000 + i;
    related.push_back({id, "image", "media/big" + std::to_string(i) + ".png",
                       pngtest::repeated_row_png(width, 11'000, 0, Bytes(width, 0))});
    body += picture(id, 1828800, 1828800);
  }
  write("big.docx", package(body, related));
  const Outcome pdf = cli({"convert", "big.docx", "out.pdf"});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  if (!kSanitized) {
    EXPECT_LT(pdf.peak_kib, 512 * 1024);
  }
  const std::string bytes = output("out.pdf");
  std::size_t images = 0;
  for (std::size_t at = bytes.find("/Predictor 15"); at != std::string::npos; at = bytes.find("/Predictor 15", at + 1)) {
    ++images;
  }
  EXPECT_EQ(images, 4u);
  const Outcome png = cli({"convert", "big.docx", "out.png"});
  EXPECT_EQ(png.status, 0) << png.err;
  if (!kSanitized) {
    EXPECT_LT(png.peak_kib, 1200 * 1024);  // one full-size picture at a time
  }
  EXPECT_TRUE(output("out.png").starts_with("\x89PNG"));
}

// Four and twelve million characters in one paragraph, of one word again and again and of
// words that are all different (numbers and addresses, with ligatures, as in a long list of
// link definitions): what layout keeps grows by a bounded number of bytes a character
// (clusters, glyphs and line positions take about 25), and a document past the layout limit
// is refused with a message naming it.
TEST_F(HostileInput, ALotOfText) {
  using Word = std::string (*)(std::size_t);
  const Word repeated = [](std::size_t) { return std::string("abcdefghi "); };
  const Word different = [](std::size_t i) {
    return "[l" + std::to_string(i) + "]: http://example.invalid/" + std::to_string(i) + " ";
  };
  for (const Word word : {repeated, different}) {
    long peaks[2] = {0, 0};
    for (const std::size_t chars : {4'000'000u, 12'000'000u}) {
      std::string text;
      text.reserve(chars + 64);
      for (std::size_t i = 0; text.size() < chars; ++i) text += word(i);
      SCOPED_TRACE(text.substr(0, 40));
      write("text.docx", package("<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>", {}));
      const Outcome pdf = cli({"convert", "text.docx", "out.pdf"});
      ASSERT_EQ(pdf.status, 0) << pdf.err;
      EXPECT_TRUE(output("out.pdf").starts_with("%PDF-"));
      const long peak = pdf.peak_kib * 1024L;
      peaks[chars == 4'000'000u ? 0 : 1] = peak;
      if (!kSanitized) {
        EXPECT_LT(peak, 160'000'000L + 36L * static_cast<long>(chars));
      }
    }
    // The eight million characters more cost under 36 bytes each, output included.
    if (!kSanitized) {
      EXPECT_LT(peaks[1] - peaks[0], 36L * 8'000'000L) << peaks[0] << " → " << peaks[1];
    }
  }

  std::ofstream(dir_ / "huge.txt") << std::string(65 * 1024 * 1024, 'x');
  const Outcome refused = cli({"convert", "huge.txt", "out.pdf"});
  EXPECT_EQ(refused.status, 1);
  // Opening names the paragraph past the line limit; laying out refuses the whole text.
  EXPECT_EQ(refused.err,
            "huge.txt: a paragraph of more than 200000 characters: a paragraph is laid out into at most 200000 lines, "
            "and any text past them is not shown\n"
            "scrivano-cli: out.pdf: the document's text is longer than the 64 MiB that can be laid out\n");
}

}  // namespace
