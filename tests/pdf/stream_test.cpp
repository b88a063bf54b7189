// Writing a PDF file piece by piece: the object writer's sink sees the same file it would
// keep in memory, an export into a sink writes the file an in-memory export makes (a retry
// starts it again), and a sink that fails makes the export fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "pdf/gen/object_writer.h"
#include "pdf_test_util.h"

namespace {

using namespace pdf_test;

// Objects and queued streams of more than a few megabytes, some barely compressible; with
// `changed`, that object's dictionary says so.
std::vector<std::uint8_t> write_objects(pdf::gen::ObjectWriter& w, int changed = -1) {
  std::uint64_t seed = 88172645463325252ull;
  const pdf::gen::Ref root = w.alloc();
  for (int i = 0; i < 300; ++i) {
    std::string data(20000, ' ');
    for (char& c : data) {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      c = static_cast<char>(i % 3 == 0 ? seed & 0xFF : 'a' + seed % 4);
    }
    const pdf::gen::Ref ref = w.alloc();
    if (i % 5 == 0) {
      w.write_object(ref, "<< /N " + std::to_string(i) + (i == changed ? " /Changed true" : "") + " >>");
    } else {
      w.queue_stream(ref, "", std::move(data), i % 2 == 0);
    }
  }
  w.write_object(root, "<< /Type /Catalog >>");
  return w.finish(root, {});
}

TEST(PdfStream, TheSinkGetsTheFileKeptInMemory) {
  pdf::gen::ObjectWriter memory;
  const std::vector<std::uint8_t> whole = write_objects(memory);
  ASSERT_GT(whole.size(), 3u << 20);

  std::string streamed;
  std::size_t pieces = 0;
  pdf::gen::ObjectWriter piecewise([&](std::string_view piece) {
    streamed += piece;
    ++pieces;
    return true;
  });
  EXPECT_TRUE(write_objects(piecewise).empty());
  EXPECT_FALSE(piecewise.sink_failed());
  EXPECT_GT(pieces, 2u);
  EXPECT_EQ(streamed, as_text(whole));
  // Every entry of the cross-reference table points at its object.
  const std::size_t xref = streamed.rfind("xref\n0 ");
  ASSERT_NE(xref, std::string::npos);
  const std::size_t entries = streamed.find('\n', xref + 5) + 1;  // after "xref\n0 {count}\n"
  for (std::uint32_t n = 1; n <= 301; ++n) {
    const std::size_t offset = std::stoull(streamed.substr(entries + 20 * n, 10));
    ASSERT_EQ(streamed.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
  }
}

// The file identifier in the trailer.
std::string file_id(const std::vector<std::uint8_t>& file) {
  const std::string text = as_text(file);
  const std::size_t at = text.rfind("/ID [<");
  return at == std::string::npos ? std::string() : text.substr(at + 6, 32);
}

// The identifier hashes every piece of the file, those hashed on the workers while the
// writer went on and the last one alike: a change anywhere gives another one.
TEST(PdfStream, TheFileIdentifierChangesWithAnyPiece) {
  const auto id_of = [](int changed, bool sink) {
    std::string streamed;
    pdf::gen::ObjectWriter w(sink ? pdf::gen::ByteSink([&](std::string_view piece) {
      streamed += piece;
      return true;
    })
                                  : pdf::gen::ByteSink());
    std::vector<std::uint8_t> file = write_objects(w, changed);
    if (sink) file.assign(streamed.begin(), streamed.end());
    return file_id(file);
  };
  for (const bool sink : {false, true}) {
    const std::string same = id_of(-1, sink);
    ASSERT_EQ(same.size(), 32u);
    EXPECT_EQ(id_of(-1, sink), same) << sink;
    // Objects 0 and 25 are in the first megabyte, in different stretches of it; object 295 is
    // written last but one.
    EXPECT_NE(id_of(0, sink), same) << sink;
    EXPECT_NE(id_of(25, sink), same) << sink;
    EXPECT_NE(id_of(295, sink), same) << sink;
  }
}

TEST(PdfStream, AnExportIntoASinkWritesTheFileOnceAgainAfterARetry) {
  // A face the generator takes at first but cannot embed at the end makes the export retry.
  const auto* broken = renamed_table_face(kDejaVuSans, "glyf", "CFF2", "Broken Sans");
  ASSERT_NE(broken, nullptr);
  auto outlined = shaped_run(dejavu(), "outlined", 12, 72, 100);
  outlined.face = broken;
  TestLayout t;
  t.add_page();
  t.add_other(0, {outlined, shaped_run(dejavu(), "embedded", 12, 72, 130)});
  const doc::Document d = doc::Document::create();
  LogCapture log;
  const pdf::PdfResult whole = pdf::export_pdf(d, pdf::PdfExportOptions{}, t.services());
  ASSERT_TRUE(whole.has_value()) << whole.error().text();

  std::string streamed;
  int restarts = 0;
  const pdf::PdfSink sink{[&](std::string_view piece) {
                            streamed += piece;
                            return true;
                          },
                          [&] {
                            streamed.clear();
                            ++restarts;
                            return true;
                          }};
  const pdf::PdfStatus made = pdf::export_pdf_to(d, pdf::PdfExportOptions{}, t.services(), sink);
  ASSERT_TRUE(made.has_value()) << made.error().text();
  EXPECT_EQ(restarts, 1);
  // The files differ only in their creation dates.
  PdfFile file(std::vector<std::uint8_t>(streamed.begin(), streamed.end()));
  file.expect_valid();
  EXPECT_EQ(file.text().substr(0, 9), "embedded\n");
  EXPECT_EQ(streamed.size(), whole->size());
}

TEST(PdfStream, ASinkThatFailsFailsTheExport) {
  TestLayout t;
  t.add_page();
  t.add_other(0, {shaped_run(dejavu(), "text", 12, 72, 100)});
  const pdf::PdfSink refusing{[](std::string_view) { return false; }, [] { return true; }};
  const pdf::PdfStatus made = pdf::export_pdf_to(doc::Document::create(), pdf::PdfExportOptions{}, t.services(), refusing);
  ASSERT_FALSE(made.has_value());
  EXPECT_EQ(made.error().text(), "PDF writing failed: the output could not be written");
}

}  // namespace
