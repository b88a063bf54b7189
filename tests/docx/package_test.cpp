/*
 * Checks how a docx package is opened and searched, using archives built in memory. zip_of writes
 * an archive, package::open reads it back, and some tests first patch single bytes of its headers
 * or data to imitate damaged or dishonest files. The limits are tested on both sides of their
 * edge, and the error texts are compared word for word where they tell one check from another.
 * Tests that expect warnings create a WarningCapture before the call that logs them. The later
 * tests cover content types, relationships, the manifest, file kinds and error texts.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/spdlog.h"
#include "docx/package.h"

namespace docx {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }
std::string text_of(std::span<const std::uint8_t> b) { return std::string(b.begin(), b.end()); }

// Writes the entries to an archive in the order given, with names unchanged, so tests can use
// duplicates, leading slashes and folder entries.
Bytes zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<package::PartToWrite> parts;
  std::vector<Bytes> data;
  // Room for every entry up front, so no push_back moves the byte vectors that parts were built
  // from. They also have to live until write_package returns.
  data.reserve(entries.size());
  for (const auto& [name, content] : entries) {
    data.push_back(bytes_of(content));
    parts.push_back({name, data.back()});
  }
  auto zip = package::write_package(parts);
  // A failed write is reported here and gives an empty archive, so the calling test goes on and
  // fails at its own checks too.
  EXPECT_TRUE(zip) << (zip ? "" : zip.error().fmt());
  return zip ? *zip : Bytes{};
}

// Captures the warnings logged while it lives.
class WarningCapture {
 public:
  // Only the default logger is given the sink, yet the messages arrive under the name of the
  // package logger. One registered earlier would still write to its old sinks, so it is dropped
  // and made anew on its next use. The sink keeps the last 64 messages.
  WarningCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
    previous_ = spdlog::default_logger();
    spdlog::drop("scrivano_docx::package");
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink_));
  }
  // Drops the package logger again, since it is now tied to the sink of this capture, and then
  // puts the earlier default logger back.
  ~WarningCapture() {
    spdlog::drop("scrivano_docx::package");
    spdlog::set_default_logger(previous_);
  }
  // Returns the message texts, oldest first, and fails the test if one has another level or comes
  // from another logger. The texts are copied with their lengths, because spdlog views need not
  // end in a zero byte.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& m : sink_->last_raw()) {
      EXPECT_EQ(m.level, spdlog::level::warn);
      EXPECT_EQ(std::string_view(m.logger_name.data(), m.logger_name.size()),
                "scrivano_docx::package");
      out.emplace_back(m.payload.data(), m.payload.size());
    }
    return out;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  std::shared_ptr<spdlog::logger> previous_;
};

// Offsets of the central directory headers of an archive.
std::vector<std::size_t> central_headers(const Bytes& zip) {
  std::vector<std::size_t> out;
  // Looks for the four signature bytes at every offset, inside entry data as well, so test
  // contents must not hold them. Writing the bound as i + 4 keeps it from wrapping below zero on a
  // very short archive.
  for (std::size_t i = 0; i + 4 <= zip.size(); ++i)
    if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2) out.push_back(i);
  return out;
}

// Overwrites four bytes, lowest first, as zip headers store numbers: 10 becomes 0A 00 00 00. The
// caller must make sure that all four lie inside b.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

TEST(DocxPackageOpen, PartsByNameWithLeadingSlashesRemovedAndFoldersSkipped) {
  const Bytes zip = zip_of({{"/word/document.xml", "first"},
                            {"media/", ""},
                            {"word/document.xml", "second"},
                            {"//docProps/app.xml", "app"}});
  auto pkg = package::open(zip);
  ASSERT_TRUE(pkg) << pkg.error().fmt();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : pkg->parts()) names.push_back(name);
  // Two of the four entries become one name once the slash is gone and the folder is skipped,
  // which leaves two parts, listed in name order and not in archive order.
  EXPECT_EQ(names, (std::vector<std::string>{"docProps/app.xml", "word/document.xml"}));
  EXPECT_EQ(text_of(*pkg->part("word/document.xml")), "second");  // the later entry wins
  EXPECT_EQ(text_of(*pkg->part("/Word/Document.XML")), "second");
  EXPECT_FALSE(pkg->part("media/"));
  EXPECT_FALSE(pkg->part("word/missing.xml"));
  // Compares the pointers, not the contents: both spellings must lead to the same shared buffer.
  EXPECT_EQ(pkg->part_shared("docProps/app.xml").get(), pkg->part_shared("DOCPROPS/APP.XML").get());
}

TEST(DocxPackageOpen, ExactSpellingWinsOverCaseInsensitiveMatch) {
  auto pkg = package::open(zip_of({{"A.xml", "upper"}, {"a.xml", "lower"}}));
  ASSERT_TRUE(pkg);
  EXPECT_EQ(text_of(*pkg->part("a.xml")), "lower");
  EXPECT_EQ(text_of(*pkg->part("A.xml")), "upper");
  // Neither name matches exactly, so the search without regard to case takes the first one, and
  // capital letters sort before small ones.
  EXPECT_EQ(text_of(*pkg->part("A.XML")), "upper");  // first in name order
}

// The last input starts like a zip but has no directory. All of them must give a Zip error with
// the same opening words.
TEST(DocxPackageOpen, NotAZip) {
  struct Case {
    std::string_view bytes;
  } cases[] = {{""}, {"hello, not an archive"}, {"PK\x03\x04 truncated"}};
  for (const Case& c : cases) {
    auto pkg = package::open(bytes_of(c.bytes));
    ASSERT_FALSE(pkg);
    EXPECT_TRUE(pkg.error().is<DocxError::Zip>());
    EXPECT_TRUE(pkg.error().fmt().starts_with("not a valid zip package: invalid Zip archive: "))
        << pkg.error().fmt();
  }
}

// 20,000 entries are still accepted and one more is refused. The parts are empty, so no size limit
// can be the cause.
TEST(DocxPackageOpen, EntryCountLimit) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 20'000; ++i) entries.emplace_back("p" + std::to_string(i), "");
  EXPECT_TRUE(package::open(zip_of(entries)));
  entries.emplace_back("one-more", "");
  auto over = package::open(zip_of(entries));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().fmt(), "limit exceeded: 20001 zip entries");
}

// The entry really holds 10 bytes, so only the size written in the directory can cause the
// refusal.
TEST(DocxPackageOpen, DeclaredSizeIsCheckedBeforeReading) {
  Bytes zip = zip_of({{"a.png", "0123456789"}});
  const auto cd = central_headers(zip);
  ASSERT_EQ(cd.size(), 1u);
  // One byte more than the default part limit of 268,435,456, which is 256 MiB. The field lies 24
  // bytes into the directory header.
  put32(zip, cd[0] + 24, 268'435'457);  // uncompressed size in the directory entry
  auto pkg = package::open(zip);
  ASSERT_FALSE(pkg);
  EXPECT_EQ(pkg.error().fmt(), "limit exceeded: part a.png declares 268435457 bytes");

}

TEST(DocxPackageOpen, PartOfExactlyTheSizeLimitIsRead) {
  Bytes zip;
  {
    // The inner block frees this buffer before the archive is opened, so the test does not hold
    // two copies of 256 MiB at once.
    const Bytes zeros(268'435'456, 0);
    const package::PartToWrite part{"zeros.bin", zeros};
    zip = *package::write_package(std::span(&part, 1));
  }
  auto pkg = package::open(zip);
  ASSERT_TRUE(pkg) << pkg.error().fmt();
  ASSERT_TRUE(pkg->part("zeros.bin"));
  EXPECT_EQ(pkg->part("zeros.bin")->size(), 268'435'456u);
}

// Uses small limits to tell the two kinds of refusal apart: a declared size over the part limit,
// and data that runs past what is left of the total.
TEST(DocxPackageOpen, PartAndTotalAllowances) {
  package::Limits limits;
  limits.part = 100;
  limits.total = 150;
  limits.first_buffer = 8;  // the buffer grows as data arrives
  const std::string hundred(100, 'x');
  // 100 + 50 uses up the total of 150 exactly, and the first part exactly meets its own limit.
  // Both limits are inclusive.
  auto ok = package::open(zip_of({{"a.xml", hundred}, {"b.xml", std::string(50, 'y')}}), limits);
  ASSERT_TRUE(ok) << ok.error().fmt();
  EXPECT_EQ(text_of(*ok->part("a.xml")), hundred);

  auto part_over = package::open(zip_of({{"big.xml", hundred + "!"}}), limits);
  ASSERT_FALSE(part_over);
  EXPECT_EQ(part_over.error().fmt(), "limit exceeded: part big.xml declares 101 bytes");

  // Each part is within its own limit, but the first leaves 50 of the total and the second needs
  // 51. That shows up while inflating, so the message differs from the one for a declared size.
  auto total_over = package::open(zip_of({{"a.xml", hundred}, {"b.xml", std::string(51, 'y')}}), limits);
  ASSERT_FALSE(total_over);
  EXPECT_EQ(total_over.error().fmt(), "limit exceeded: part b.xml decompresses past the size limit");
}

TEST(DocxPackageOpen, SizeLyingSmallStillStopsAtTheAllowance) {
  // The directory claims 10 bytes; the data inflates to far more.
  Bytes zip = zip_of({{"bomb.xml", std::string(1 << 20, 'z')}});
  const auto cd = central_headers(zip);
  // A claim of 10 passes the check of the declared size against 1000, so the refusal has to come
  // from counting the bytes as they are inflated.
  put32(zip, cd[0] + 24, 10);
  // The first entry starts at offset 0, so the size field of its local header is at 22 in the
  // archive as well.
  put32(zip, 22, 10);  // and the local header
  package::Limits limits;
  limits.part = 1000;
  auto pkg = package::open(zip, limits);
  ASSERT_FALSE(pkg);
  EXPECT_EQ(pkg.error().fmt(), "limit exceeded: part bomb.xml decompresses past the size limit");
}

TEST(DocxPackageOpen, UnreadableEntryIsSkippedWithAWarning) {
  Bytes zip = zip_of({{"a.png", "stored bytes"}, {"b.xml", "fine"}});
  // Damage the stored data of the first entry: its checksum no longer matches.
  const std::size_t data_at = 30 + std::strlen("a.png");
  // The fixed part of a local header is 30 bytes and the name follows, so the data starts at 35.
  // Flipping all bits is sure to change the byte.
  zip[data_at] ^= 0xFF;
  // Created after the archive is written and before it is opened, so it sees only what opening
  // logs.
  WarningCapture warnings;
  auto pkg = package::open(zip);
  ASSERT_TRUE(pkg) << pkg.error().fmt();
  EXPECT_FALSE(pkg->part("a.png"));
  EXPECT_EQ(text_of(*pkg->part("b.xml")), "fine");
  const auto msgs = warnings.messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_TRUE(msgs[0].starts_with("docx: zip entry a.png unreadable: ")) << msgs[0];
}

// Packages of a megabyte and more are inflated on the workers; every entry still takes its
// turn in archive order, with the allowance, warning or failure reading one by one gives.
TEST(DocxPackageOpen, EntriesInflatedAheadKeepTheirTurn) {
  const std::string mb(1 << 20, 'a');
  const std::string half(1 << 19, 'b');
  {
    // "/x.xml" and "x.xml" turn into the same name, so the order in which the workers finish must
    // not decide which one stays.
    auto pkg = package::open(zip_of({{"/x.xml", mb}, {"big.bin", mb + "!"}, {"x.xml", half}}));
    ASSERT_TRUE(pkg) << pkg.error().fmt();
    EXPECT_EQ(text_of(*pkg->part("big.bin")), mb + "!");
    EXPECT_EQ(text_of(*pkg->part("x.xml")), half);  // the later of two that become one name
  }
  {
    // The first entry claims 10 bytes and inflates to two megabytes; the next, whole and
    // clean, no longer fits in what that leaves of the total.
    Bytes zip = zip_of({{"liar.xml", mb + mb}, {"next.xml", mb}});
    put32(zip, central_headers(zip)[0] + 24, 10);
    put32(zip, 22, 10);
    package::Limits limits;
    // The total is 2.5 MiB. The first entry is charged its real 2 MiB and not the claimed 10
    // bytes, which leaves 0.5 MiB for a part of 1 MiB. Were the claim charged, the second part
    // would fit.
    limits.total = (5u << 20) / 2;
    auto pkg = package::open(zip, limits);
    ASSERT_FALSE(pkg);
    EXPECT_EQ(pkg.error().fmt(), "limit exceeded: part next.xml decompresses past the size limit");
  }
  {
    // A damaged stored entry, then one of an unknown compression method, then a sound one.
    Bytes zip = zip_of({{"a.png", mb}, {"b.xml", "fine"}, {"c.xml", mb}});
    // Byte 100 of the stored data, so the entry can be opened but its checksum fails.
    zip[30 + std::strlen("a.png") + 100] ^= 0xFF;
    const std::size_t b_central = central_headers(zip)[1];
    // Offset 42 of the directory header holds where the local header starts. Three of its four
    // bytes are enough here, since they reach 16 MiB and this entry starts just past 1 MiB.
    const std::size_t b_local = zip[b_central + 42] | (zip[b_central + 43] << 8) | (zip[b_central + 44] << 16);
    // The compression method is a two-byte field at 10 in the directory header and at 8 in the
    // local one. Both are changed so that they agree.
    for (const std::size_t at : {b_central + 10, b_local + 8}) {
      zip[at] = 97;
      zip[at + 1] = 0;
    }
    WarningCapture warnings;
    auto pkg = package::open(zip);
    ASSERT_TRUE(pkg) << pkg.error().fmt();
    EXPECT_FALSE(pkg->part("a.png"));
    EXPECT_FALSE(pkg->part("b.xml"));
    EXPECT_EQ(text_of(*pkg->part("c.xml")), mb);
    const auto msgs = warnings.messages();
    ASSERT_EQ(msgs.size(), 2u);
    // The warnings come in archive order. An entry that fails while being read is named, and one
    // that cannot be opened at all is given by its index, counted from 0.
    EXPECT_TRUE(msgs[0].starts_with("docx: zip entry a.png unreadable: ")) << msgs[0];
    EXPECT_TRUE(msgs[1].starts_with("docx: skipping unreadable zip entry 1: ")) << msgs[1];
  }
}

// There are three outcomes to keep apart: no such part gives an empty optional, a readable part
// its root element, and a malformed one an error inside the optional.
TEST(DocxPackageLookups, XmlPart) {
  auto pkg = package::open(zip_of({{"good.xml", "<a/>"}, {"bad.xml", "<a>&</a>"}}));
  ASSERT_TRUE(pkg);
  EXPECT_FALSE(pkg->xml_part("none.xml").has_value());
  auto good = pkg->xml_part("good.xml");
  ASSERT_TRUE(good && *good);
  EXPECT_EQ((**good)->name, "a");
  auto bad = pkg->xml_part("bad.xml");
  ASSERT_TRUE(bad && !*bad);
  EXPECT_TRUE(bad->error().is<DocxError::Xml>());
}

// Holds an extension given twice in different case, a default without a content type, an override
// in other capitals, and an element of an unknown name that carries a PartName.
constexpr std::string_view kContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"PNG\" ContentType=\"image/png\"/>"
    "<Default Extension=\"png\" ContentType=\"image/second\"/>"
    "<Default Extension=\"xml\"/>"
    "<Override PartName=\"/WORD/document.xml\" ContentType=\"main\"/>"
    "<Other PartName=\"/custom.bin\" ContentType=\"by-default\"/>"
    "</Types>";

TEST(DocxPackageLookups, ContentTypes) {
  Package pkg(std::map<std::string, PartBytes>{
      {"[Content_Types].xml", std::make_shared<const Bytes>(bytes_of(kContentTypes))}});
  const ContentTypes ct = pkg.content_types();
  EXPECT_EQ(ct.content_type_of("word/document.xml"), "main");
  EXPECT_EQ(ct.content_type_of("/Word/Document.xml"), "main");
  // Extensions are compared without regard to case and the first entry is kept, the opposite of
  // zip entries, where the later one wins.
  EXPECT_EQ(ct.content_type_of("word/media/image1.png"), "image/png");  // the first value stays
  EXPECT_EQ(ct.content_type_of("word/styles.xml"), std::nullopt);       // no content type given
  EXPECT_EQ(ct.content_type_of("custom.bin"), std::nullopt);            // filed under defaults
  // The entry is stored under its whole name, without the slash. A lookup asks the defaults for
  // the extension, here "bin", which is why it found nothing above.
  EXPECT_EQ(ct.defaults.count("/custom.bin"), 0u);
  EXPECT_EQ(ct.defaults.at("custom.bin"), "by-default");
  EXPECT_EQ(ct.content_type_of("README"), std::nullopt);
}

// A package without the part and one with a malformed part both give empty tables. The malformed
// one also logs a single warning, and neither stops the caller.
TEST(DocxPackageLookups, MissingOrMalformedContentTypes) {
  EXPECT_TRUE(Package().content_types().defaults.empty());
  WarningCapture warnings;
  Package bad(std::map<std::string, PartBytes>{
      {"[Content_Types].xml", std::make_shared<const Bytes>(bytes_of("<Types>&oops</Types>"))}});
  const ContentTypes ct = bad.content_types();
  EXPECT_TRUE(ct.defaults.empty() && ct.overrides.empty());
  const auto msgs = warnings.messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_TRUE(msgs[0].starts_with("docx: ignoring unreadable [Content_Types].xml: malformed XML: "))
      << msgs[0];
}

// Targets are resolved against the folder of the source part. Empty and "." segments and the
// fragment are dropped, and ".." above the root stays at the root, so "../../x" gives "x". A
// backslash is not a separator and %20 is not decoded.
TEST(DocxPackageLookups, TargetResolution) {
  struct Case {
    std::string_view source, target, resolved;
  } cases[] = {
      {"word/document.xml", "../customXml/item1.xml", "customXml/item1.xml"},
      {"word/document.xml", "/word/media/a.png#frag", "word/media/a.png"},
      {"word/document.xml", "media//./x.png", "word/media/x.png"},
      {"word/document.xml", "../../x", "x"},
      {"word/document.xml", "styles.xml", "word/styles.xml"},
      {"", "word/document.xml", "word/document.xml"},
      {"/word/a/b.xml", "..\\c%20d.xml", "word/a/..\\c%20d.xml"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(package::resolve_target(c.source, c.target), c.resolved) << c.target;
  // The name is the folder of the part, then _rels, then the file name with .rels added. An empty
  // source stands for the package itself.
  EXPECT_EQ(package::relationships_part_name(""), "_rels/.rels");
  EXPECT_EQ(package::relationships_part_name("/word/document.xml"), "word/_rels/document.xml.rels");
  EXPECT_EQ(package::relationships_part_name("a.xml"), "_rels/a.xml.rels");
}

TEST(DocxPackageLookups, Relationships) {
  const std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://x/image\" Target=\"media/image1.png\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://x/hyperlink\" Target=\"http://e.com/a#b\" "
      "TargetMode=\"EXTERNAL\"/>"
      "<Relationship Id=\"rId3\" Target=\"../customXml/item1.xml\"/>"
      "<Relationship Type=\"no-id\" Target=\"x\"/>"
      "<Relationship Id=\"no-target\"/>"
      "<Other Id=\"rId9\" Target=\"x\"/>"
      "</Relationships>";
  auto pkg = package::open(zip_of({{"word/_rels/document.xml.rels", rels}}));
  ASSERT_TRUE(pkg);
  const auto list = pkg->relationships("word/document.xml");
  // Entries without an id or a target and elements of another name are skipped. A missing type is
  // allowed and stays empty, as in rId3.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (Relationship{"rId1", "http://x/image", "word/media/image1.png", false}));
  // An external target is kept as written, fragment included, while internal ones are resolved to
  // part names. TargetMode is compared without regard to case.
  EXPECT_EQ(list[1], (Relationship{"rId2", "http://x/hyperlink", "http://e.com/a#b", true}));
  EXPECT_EQ(list[2], (Relationship{"rId3", "", "customXml/item1.xml", false}));
  // The result points into the list, so the list must outlive it. Ids, unlike part names, must
  // match in case.
  EXPECT_EQ(package::rel_by_id(list, "rId2"), &list[1]);
  EXPECT_EQ(package::rel_by_id(list, "rid2"), nullptr);
  // This package has no relationships of its own, which gives an empty list and not an error.
  EXPECT_TRUE(pkg->relationships("").empty());
}

TEST(DocxPackageLookups, MalformedRelationshipsGiveAnEmptyListAndOneWarning) {
  auto pkg = package::open(zip_of({{"_rels/.rels", "<Relationships><Relationship Id=\"a\" & /></Relationships>"},
                                   {"word/document.xml", "<w:document/>"}}));
  ASSERT_TRUE(pkg);
  WarningCapture warnings;
  EXPECT_TRUE(pkg->relationships("").empty());
  const auto msgs = warnings.messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_TRUE(msgs[0].starts_with("docx: ignoring unreadable relationships _rels/.rels: malformed XML: "))
      << msgs[0];
  EXPECT_TRUE(pkg->part("word/document.xml"));
}

// Types are compared by what follows the last slash, so the strict and transitional forms match,
// and so does a bare name. That last piece must match as a whole: "styles" does not match
// "stylesWithEffects". An empty type matches nothing here.
TEST(DocxPackageLookups, RelationshipTypeMatching) {
  const std::string_view transitional =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
  const std::string_view strict = "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";
  EXPECT_TRUE(package::rel_type_matches(strict, transitional));
  EXPECT_TRUE(package::rel_type_matches("styles", "http://x/styles"));
  EXPECT_FALSE(package::rel_type_matches("http://x/styles", "http://x/stylesWithEffects"));
  EXPECT_FALSE(package::rel_type_matches("", "http://x/styles"));
}

// Fields are separated by tabs and records by newlines, so a value holding either one would break
// the format. The relationship with a tab in its target and the part with a newline in its name
// are therefore left out, as is the relationship without an id.
TEST(DocxPackageManifest, LinesForPartsThenRelationships) {
  std::map<std::string, package::ManifestPart> parts;
  parts["word/embeddings/a.bin"] = {
      "application/vnd.ole",
      {{"rId1", "http://x/image", "word/media/x.emf", false},
       {"rId2", "http://x/link", "has\ttab", true},
       {"rId3", "http://x/link", "http://e.com", true},
       {"", "http://x/link", "t", false}}};
  // A part without a content type gets no P line, but its relationships are still listed.
  parts["word/no-type.bin"] = {"", {{"rId1", "t", "x", false}}};
  parts["word/bad\nname"] = {"text/plain", {}};
  EXPECT_EQ(package::parts_manifest(parts),
            "P\tword/embeddings/a.bin\tapplication/vnd.ole\n"
            "R\tword/embeddings/a.bin\trId1\thttp://x/image\tword/media/x.emf\tI\n"
            "R\tword/embeddings/a.bin\trId3\thttp://x/link\thttp://e.com\tE\n"
            "R\tword/no-type.bin\trId1\tt\tx\tI\n");
}

// Capitals do not matter, but the extension must come without its dot.
TEST(DocxPackageKinds, FromExtension) {
  struct Case {
    std::string_view ext;
    std::optional<DocxKind> kind;
  } cases[] = {{"docx", DocxKind::Document},       {"DOCM", DocxKind::MacroDocument},
               {"dotx", DocxKind::Template},       {"DOTM", DocxKind::MacroTemplate},
               {"doc", std::nullopt},              {"", std::nullopt},
               {".docx", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(DocxKind::from_extension(c.ext), c.kind) << c.ext;
}

// These are the full texts callers get: a fixed opening and then the detail, except for the two
// password errors, which carry none.
TEST(DocxErrors, DisplayTexts) {
  struct Case {
    DocxError error;
    std::string_view text;
  } cases[] = {
      {DocxError::Zip{"i/o error"}, "not a valid zip package: i/o error"},
      {DocxError::MissingPart{"word/document.xml"}, "missing part: word/document.xml"},
      {DocxError::Xml{"no root element"}, "malformed XML: no root element"},
      {DocxError::Limit{"1 zip entries"}, "limit exceeded: 1 zip entries"},
      {DocxError::NotWord{"x"}, "not a Word document: x"},
      {DocxError::PasswordRequired{}, "this document is protected with a password"},
      {DocxError::WrongPassword{}, "the password is incorrect"},
      {DocxError::Encrypted{"y"}, "encrypted document: y"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.fmt(), c.text);
}

}  // namespace
}  // namespace docx
