/*
 * Checks how document properties and export options become PDF metadata. The parsers are tried on
 * bare strings, then document_metadata is called with a fixed clock, and last a page is exported
 * and read back with pdfinfo. show and field spell out absence as "none" or "<missing>", so one
 * string comparison covers both outcomes.
 */
#include "pdf/metadata.h"

#include <gtest/gtest.h>

#include "pdf_test_util.h"

namespace {

using namespace pdf_test;

std::string show(const std::optional<pdf::gen::DateTime>& d) {
  if (!d) return "none";
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", d->year, d->month, d->day, d->hour, d->minute, d->second);
}

TEST(PdfMetadata, CreationDate) {
  // Month and day need two digits and a valid range, but the clock is repaired: 99:99:99 is
  // clamped to 23:59:59, and letters or -1 become 0. The non-ASCII literal is split because its
  // hex escape would otherwise swallow the digits 03.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2024-03-05T10:20:30Z", "2024-03-05 10:20:30"},
      {"2024-03-05", "2024-03-05 00:00:00"},
      {"2024-03-05T07", "2024-03-05 07:00:00"},
      {"2024-03-05T99:99:99", "2024-03-05 23:59:59"},
      {"2024-03-05T+5:+7:-1", "2024-03-05 05:07:00"},
      {"2024-03-05Tab:cd", "2024-03-05 00:00:00"},
      {"+123-01-02", "0123-01-02 00:00:00"},
      {"-123-01-02", "0000-01-02 00:00:00"},
      {"2024-13-05", "none"},
      {"2024-00-05", "none"},
      {"2024-03-32", "none"},
      {"2024-3-5", "none"},
      {"--12-03-05", "none"},
      {"2024\xC3\xA9"
       "03-05",
       "none"},
      {"", "none"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(show(pdf::parse_created(text)), expected) << text;
}

TEST(PdfMetadata, Keywords) {
  EXPECT_EQ(pdf::split_keywords("alpha, beta;;gamma ,"), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  // The bytes E3 80 80 are U+3000, the ideographic space, which must be trimmed like an ASCII one.
  EXPECT_EQ(pdf::split_keywords(" ; , \xE3\x80\x80"), std::vector<std::string>{});
}

TEST(PdfMetadata, FromOptionsAndCoreProperties) {
  doc::Document document = doc::Document::create();
  document.core.title = "   ";
  document.core.creator = "Ada";
  // A blank subject counts as absent, so the description takes its place.
  document.core.subject = "\t";
  document.core.description = "About things";
  // This text cannot be parsed, so the time passed in becomes the creation date.
  document.core.created = "not a date";
  document.styles.defaultChr.lang = "fr-FR";
  const auto now = std::chrono::sys_days{std::chrono::year{2030} / 6 / 7} + std::chrono::hours{8};

  pdf::gen::Metadata m = pdf::document_metadata(document, pdf::PdfExportOptions{}, now);
  EXPECT_EQ(m.creator, "Scrivano");
  EXPECT_EQ(m.producer, "Scrivano");
  EXPECT_FALSE(m.title.has_value());
  EXPECT_EQ(m.authors, std::vector<std::string>{"Ada"});
  EXPECT_EQ(m.subject, "About things");
  EXPECT_EQ(m.language, "fr-FR");
  EXPECT_EQ(show(m.creation_date), "2030-06-07 08:00:00");

  pdf::PdfExportOptions options;
  options.title = " Kept as given ";
  // An empty author in the options still overrides Ada and leaves no authors.
  options.author = "";
  document.styles.defaultChr.lang = "fr-\xC3\xA9";
  m = pdf::document_metadata(document, options, now);
  EXPECT_EQ(m.title, " Kept as given ");
  EXPECT_TRUE(m.authors.empty());
  EXPECT_FALSE(m.language.has_value());
}

// The value of a "Key: value" line of pdfinfo's report.
std::string field(const std::string& report, const std::string& key) {
  // The newline ties the key to a line start, so the caller puts one before the report to let its
  // first line match. For Title found at 0, the value is sought from 0 + 5 + 2 = 7, just past the
  // colon.
  const std::size_t at = report.find("\n" + key + ":");
  if (at == std::string::npos) return "<missing>";
  const std::size_t start = report.find_first_not_of(' ', at + key.size() + 2);
  return report.substr(start, report.find('\n', start) - start);
}

TEST(PdfMetadata, WrittenToTheFile) {
  doc::Document document = doc::Document::create();
  document.core.title = "Report \xE2\x80\x94 Q1";
  document.core.creator = "Ada <Lovelace>";
  document.core.keywords = "alpha, beta";
  document.core.created = "2024-03-05T10:20:30Z";
  const auto bytes = export_items(document, {}, pdf::PdfExportOptions{});
  ASSERT_TRUE(bytes.has_value());
  PdfFile file(*bytes);
  file.expect_valid();
  const Command info = run("pdfinfo -isodates '" + file.path() + "'");
  const std::string report = "\n" + info.output;
  EXPECT_EQ(field(report, "Title"), "Report \xE2\x80\x94 Q1");
  EXPECT_EQ(field(report, "Author"), "Ada <Lovelace>");
  EXPECT_EQ(field(report, "Keywords"), "alpha, beta");
  EXPECT_EQ(field(report, "Creator"), "Scrivano");
  EXPECT_EQ(field(report, "Producer"), "Scrivano");
  EXPECT_EQ(field(report, "CreationDate"), "2024-03-05T10:20:30Z");
  EXPECT_EQ(field(report, "Subject"), "<missing>");
  const Command xmp = run("pdfinfo -meta '" + file.path() + "'");
  // XMP is XML, so the angle brackets that the Author field shows plainly are escaped here.
  EXPECT_NE(xmp.output.find("<rdf:li>Ada &lt;Lovelace&gt;</rdf:li>"), std::string::npos) << xmp.output;
  EXPECT_NE(xmp.output.find("<xmp:CreateDate>2024-03-05T10:20:30+00:00</xmp:CreateDate>"), std::string::npos);
}

}  // namespace
