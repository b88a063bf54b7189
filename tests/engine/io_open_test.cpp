/*
 * Checks how engine::io splits file names, decodes text, reads files within a limit and turns
 * bytes or a path into a document with warnings. Opening takes a Codecs table: some tests pass the
 * shared engine_codecs(), others build a small table of fake readers so that the choice of row can
 * be seen. A listed extension decides the format; otherwise the content does, through the rows'
 * `holds` tests and the engine's own JSON and text formats. JSON tests also go the other way,
 * through serialize and back. Error and warning texts are largely compared word for word, so
 * rewording one in the engine breaks tests here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "doc/block.h"
#include "doc/para.h"
#include "doc/table_fit.h"
#include "doc/walk.h"
#include "engine/io.h"
#include "engine/sample.h"
#include "io_test_util.h"

namespace {

using namespace io_test;
using engine::io::Bytes;
using engine::io::ByteView;
using engine::io::Codecs;

// Paragraphs come back joined by "\n" with none after the last, so a body of "first" and "second"
// reads "first\nsecond".
std::string body_text(const doc::Document& d) { return d.story_text(doc::StoryRef::body()); }

// A document with no blocks at all, unlike what a reader should hand on; the routing test uses it
// to see that opening adds the one paragraph a body needs.
doc::Document empty_record() { return doc::Document{}; }

// Only a full stop in the last path component counts, so "/tmp/x.y/NOTES" has no extension. A
// trailing stop gives an empty extension yet is still cut from the stem: "notes." becomes "notes".
// Leading stops get no special treatment: "..docx" splits at its second stop into "." and "docx".
// Only the extension is lower-cased; the stem keeps its case.
TEST(IoExtension, LowerCasedTextAfterTheFileNamesLastFullStop) {
  // name, its extension, the name without it
  const std::string_view cases[][3] = {
      {"Report.DOCX", "docx", "Report"}, {"notes", "", "notes"},           {"notes.", "", "notes"},
      {"a.b.TxT", "txt", "a.b"},         {"/tmp/x.y/NOTES", "", "/tmp/x.y/NOTES"},
      {"/tmp/x.y/a.Md", "md", "/tmp/x.y/a"}, {"", "", ""},                 {".json", "json", ".json"},
      {"/home/u/.profile", "profile", "/home/u/.profile"}, {"..docx", "docx", "."},
  };
  for (const auto& [name, ext, stem] : cases) {
    EXPECT_EQ(engine::io::extension_of(name), ext) << name;
    EXPECT_EQ(engine::io::without_extension(name), stem) << name;
  }
}

TEST(IoDecodeText, ByteOrderMarksUtf8AndLatin1) {
  // Inputs with zero bytes carry an explicit length, since a plain literal would end at the first
  // zero. Literals are split after some hex escapes because a following "a" or "b" would be taken
  // as another hex digit. After a UTF-8 mark a bad byte becomes U+FFFD, while without a mark the
  // same kind of input is read as Latin-1, so E9 becomes C3 A9. The joined pair is D83D DE00:
  // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB\xBF" "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xFF\xFE", ""},
      {std::string("\xFF\xFE\x41\x00\x42", 5), "A"},                    // odd trailing byte ignored
      {std::string("\xFE\xFF\x00\x41\xD8\x3D\xDE\x00", 8), "A\xF0\x9F\x98\x80"},  // pair joined
      {std::string("\xFF\xFE\x00\xD8\x41\x00", 6), "\xEF\xBF\xBD" "A"},   // unpaired surrogate
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"A\xE9" "B", "A\xC3\xA9" "B"},
  };
  for (const auto& [in, want] : cases) {
    const auto bytes = bytes_of(in);
    EXPECT_EQ(engine::io::decode_text(bytes), want);
  }
}

TEST(IoOpenPath, FileErrorsNameThePath) {
  ScratchDir dir("io_open_errors");
  const auto missing = dir / "missing.docx";
  auto r = engine::io::open_path(engine_codecs(), missing, std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, missing.string() + ": No such file or directory");

  auto folder = engine::io::open_path(engine_codecs(), dir.path(), std::nullopt);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().text, dir.path().string() + ": not a regular file");

  // A FIFO without a writer and an endless device are refused at once, never read.
  const auto fifo = dir / "pipe.docx";
  // Opening a FIFO for reading normally blocks until a writer appears, so a missing file type
  // check would show up here as a hanging test, not as a failed expectation.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& special : {fifo, fs::path("/dev/zero")}) {
    auto r = engine::io::open_path(engine_codecs(), special, std::nullopt);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, special.string() + ": not a regular file");
  }

  // Sparse files: no disk is used for the size.
  const auto big = dir / "big.txt";
  write_file(big, "");
  // 2147483649 is 2^31 + 1, one byte past the limit of 2147483648. The file has to exist before
  // this call, as truncate does not create it.
  ASSERT_EQ(::truncate(big.c_str(), 2147483649LL), 0);
  auto too_big = engine::io::open_path(engine_codecs(), big, std::nullopt);
  ASSERT_FALSE(too_big);
  EXPECT_EQ(too_big.error().text, big.string() + ": file is larger than 2 GB");
}

// Passing the limit is not an error: the result still holds a value, with too_large set and the
// bytes left empty, so callers must look at the flag before they use the bytes. For the ten-byte
// file a limit of 10 still fits and 9 does not.
TEST(IoReadBounded, ReadsOneBytePastTheCallersLimitAtMost) {
  ScratchDir dir("io_read_bounded");
  const auto file = dir / "ten.bin";
  write_file(file, "0123456789");
  struct Case {
    std::uint64_t limit;
    bool too_large;
    std::string bytes;
  };
  for (const Case& c : {Case{10, false, "0123456789"}, Case{100, false, "0123456789"}, Case{9, true, ""},
                        Case{0, true, ""}}) {
    // The second argument is only the name used in error texts, which is why the refusal further
    // down starts with "link: " and not with the full path.
    auto r = engine::io::read_bounded(file, "ten", c.limit);
    ASSERT_TRUE(r) << c.limit;
    EXPECT_EQ(r->too_large, c.too_large) << c.limit;
    EXPECT_EQ(std::string(r->bytes.begin(), r->bytes.end()), c.bytes) << c.limit;
  }

  // A link is followed unless the caller says not to.
  fs::create_symlink(file, dir / "link");
  EXPECT_TRUE(engine::io::read_bounded(dir / "link", "link", 10));
  // The last argument turns off following links. The expected text is the system's message for
  // ELOOP, the error open gives for a link under O_NOFOLLOW.
  auto refused = engine::io::read_bounded(dir / "link", "link", 10, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "link: Too many levels of symbolic links");
}

TEST(IoOpenPath, ExtensionsWithoutReaderAndPlainText) {
  ScratchDir dir("io_open_ext");
  // A name without an extension, or with one no row lists, is known by what it holds: text here.
  for (const std::string name : {"notes", "NOTES.xyz", "page.html"}) {
    // "page.html" is no exception: with no row for it the markup is kept as plain characters, and
    // only the final line end goes.
    const auto text = engine::io::open_bytes(engine_codecs(), name, bytes_of("<p>x</p>\n"), std::nullopt);
    ASSERT_TRUE(text) << name << ": " << text.error().text;
    EXPECT_EQ(body_text(text->doc), "<p>x</p>") << name;
  }
  // Bytes that are no text and no format of the table's are refused, saying which.
  const std::string binary("\x7F" "ELF\x02\x01\x00\x00", 8);
  // Without an extension there is nothing to quote in the message, so it describes the content
  // instead; a file that starts like a ZIP archive gets a text of its own.
  EXPECT_EQ(engine::io::open_bytes(engine_codecs(), "notes", bytes_of(binary), std::nullopt).error().text,
            "notes: unsupported format: the file holds neither text nor a document this program reads");
  EXPECT_EQ(engine::io::open_bytes(engine_codecs(), "NOTES", bytes_of(std::string("PK\x03\x04\x14\x00", 6)),
                                    std::nullopt)
                .error()
                .text,
            "NOTES: unsupported format: a ZIP archive that holds no document this program reads");
  const auto xyz = dir / "data.XYZ";
  write_file(xyz, binary);
  // The path keeps its own case in the message while the extension is quoted in lower case:
  // "data.XYZ" is reported as `.xyz`.
  EXPECT_EQ(engine::io::open_path(engine_codecs(), xyz, std::nullopt).error().text, xyz.string() + ": unsupported format `.xyz`");

  const auto dotted = dir / "notes.";
  write_file(dotted, "first\r\nsecond\n");
  auto text = engine::io::open_path(engine_codecs(), dotted, std::nullopt);
  ASSERT_TRUE(text) << text.error().text;
  EXPECT_FALSE(text->encrypted);
  // The final line end ends the second line; it starts no third paragraph.
  EXPECT_EQ(body_text(text->doc), "first\nsecond");
  EXPECT_EQ(text->doc.body.size(), 2u);
}

TEST(IoOpenBytes, ANameThatGivesNoFormatOpensAsWhatTheFileHolds) {
  // This table has no row for JSON or text, so the cases below that open as either show that those
  // formats come from the engine itself.
  Codecs c;
  const auto reader = [](const engine::io::FileToRead&) -> base::Result<engine::io::OpenedFile> {
    return engine::io::OpenedFile{doc::Document::from_text("read as AA")};
  };
  const auto reader_b = [](const engine::io::FileToRead&) -> base::Result<engine::io::OpenedFile> {
    return engine::io::OpenedFile{doc::Document::from_text("read as bbb")};
  };
  // The two `holds` tests overlap on purpose. "AAx" satisfies both, so the order of the rows
  // decides and this one wins; "Ax" satisfies only the second. Swapping the two push_back calls
  // would change the first case.
  c.formats.push_back({.extensions = {"aaa"}, .read = reader, .holds = [](ByteView b) {
                         return b.size() >= 2 && b[0] == 'A' && b[1] == 'A';
                       }});
  c.formats.push_back({.extensions = {"bbb"}, .read = reader_b, .holds = [](ByteView b) {
                         return !b.empty() && b[0] == 'A';
                       }});
  const auto json = engine::io::serialize(c, "d.json", doc::Document::from_text("in json"));
  ASSERT_TRUE(json) << json.error().text;
  // `{x: y}` stays text because no quoted key follows the brace. `{ "body": 5 }` does look like
  // JSON, and once it is taken for JSON the reader's failure is final: it does not fall back to
  // text.
  const struct {
    std::string name;
    std::string bytes;
    std::string body;  // or the failure's text
  } cases[] = {
      {"DOC", "AAx", "read as AA"},      // the first row whose test says yes
      {"DOC.zzz", "Ax", "read as bbb"},  // an extension no row lists
      {"DOC.bbb", "AAx", "read as bbb"},  // a listed extension is trusted
      {"DOC", std::string(json->begin(), json->end()), "in json"},
      {"DOC", "{x: y}\n", "{x: y}"},  // an object's opening, not only a brace
      {"DOC", "{ \"body\": 5 }", "DOC: "},  // the JSON reader's own message
      {"DOC", std::string("\xFF\xFEh\0i\0", 6), "hi"},  // text in any encoding the text reader knows
      {"DOC", "", ""},
  };
  for (const auto& test : cases) {
    const auto opened = engine::io::open_bytes(c, test.name, bytes_of(test.bytes), std::nullopt);
    // An expected value starting with "DOC: " marks a case that must fail. Only that prefix is
    // compared, so the wording of the JSON reader may change; a successful case must not use a
    // body that starts this way.
    if (test.body.starts_with("DOC: ")) {
      ASSERT_FALSE(opened) << test.bytes;
      EXPECT_TRUE(opened.error().text.starts_with(test.body)) << opened.error().text;
      continue;
    }
    ASSERT_TRUE(opened) << test.bytes << ": " << opened.error().text;
    EXPECT_EQ(body_text(opened->doc), test.body) << test.bytes;
  }
}

TEST(IoOpenBytes, ParagraphsThatMayPassTheLineLimitAreNamed) {
  // The cases take their sizes from this constant while the expected messages spell out 200000, so
  // the two have to be kept in step.
  const std::size_t limit = doc::kMaxParagraphLines;
  const std::string one = "a paragraph of more than 200000 characters: a paragraph is laid out into at most 200000 "
                          "lines, and any text past them is not shown";
  // Long paragraphs are counted into one warning for the whole document, not reported one by one;
  // the short line between the two long ones does not count.
  const std::string two = "2 paragraphs of more than 200000 characters: a paragraph is laid out into at most 200000 "
                          "lines, and any text past them is not shown";
  // The check counts characters, not bytes: this string has 200000 characters in 400000 bytes and
  // must give no warning.
  std::string accents;
  for (std::size_t i = 0; i < limit; ++i) accents += "\xC3\xA9";  // twice the bytes, as many characters
  // 1000 lines of 300 characters make 300000 in all, past the limit as a sum, though no single
  // paragraph comes near it.
  std::string lines;  // more characters than the limit, in short paragraphs
  for (std::size_t i = 0; i < 1000; ++i) lines += std::string(300, 'x') + "\n";
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> warnings;
  } cases[] = {
      {"at the limit", std::string(limit, 'a'), {}},
      {"past the limit", std::string(limit + 1, 'a'), {one}},
      {"bytes past it, characters not", accents, {}},
      {"many short lines", lines, {}},
      {"two long lines", std::string(limit + 1, 'a') + "\nshort\n" + std::string(limit + 7, 'b'), {two}},
  };
  for (const auto& c : cases) {
    const auto opened = engine::io::open_bytes(engine_codecs(), "long.txt", bytes_of(c.text), std::nullopt);
    ASSERT_TRUE(opened) << c.what << ": " << opened.error().text;
    EXPECT_EQ(opened->warnings, c.warnings) << c.what;
  }

  // A long paragraph in a table cell counts as well.
  doc::Document d = doc::Document::create();
  doc::Table t;
  t.grid = {100};
  doc::Cell cell;
  cell.blocks = {doc::share_block(doc::Paragraph::from_text(std::string(limit + 1, 'c'), doc::CharProps{}))};
  t.rows.push_back(doc::Row{{}, {std::move(cell)}});
  d.body.insert(d.body.begin(), doc::share_block(std::move(t)));
  // The trip goes through JSON because the text format writes a table row as a line, which would
  // come back as an ordinary paragraph and leave the cell case untested.
  const auto bytes = engine::io::serialize(engine_codecs(), "t.json", d);
  ASSERT_TRUE(bytes) << bytes.error().text;
  const auto opened = engine::io::open_bytes(engine_codecs(), "t.json", *bytes, std::nullopt);
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_EQ(opened->warnings, std::vector<std::string>{one});
}

TEST(IoOpenBytes, RoutesByExtensionToTheTablesRows) {
  // Static: the slots are plain function pointers, so the fakes capture nothing.
  static std::vector<std::string> calls;
  // The static list outlives a single run of the test, so entries from an earlier run in the same
  // process would otherwise spoil the final comparison.
  calls.clear();
  Codecs c;
  c.formats.push_back({.extensions = {"docx", "dotm"},
                       .read = [](const engine::io::FileToRead& file) -> base::Result<engine::io::OpenedFile> {
                         // The call is recorded before the password is checked, so the refused
                         // attempt appears in the list too. The encrypted flag simply mirrors
                         // whether a password was given.
                         calls.push_back("docx:" + std::string(file.name) + ":" +
                                         std::string(file.password.value_or("<none>")));
                         if (file.password == "wrong") return base::fail("the password is incorrect");
                         return engine::io::OpenedFile{empty_record(), file.password.has_value()};
                       }});
  // A row that can only write: its extension is listed, but there is no reader to route to.
  c.formats.push_back({.extensions = {"pdf"},
                       .write = [](const doc::Document&, std::string_view) -> base::Result<Bytes> { return Bytes{}; }});
  const auto plain = bytes_of("PK");

  // The extension in any case finds the row; the reader gets the name and the password, and
  // its document comes back normalised.
  auto docx = engine::io::open_bytes(c, "Report.DOTM", plain, std::nullopt);
  ASSERT_TRUE(docx);
  EXPECT_FALSE(docx->encrypted);
  EXPECT_EQ(docx->doc.body.size(), 1u);  // an empty record gets its paragraph
  auto sealed = engine::io::open_bytes(c, "a.docx", plain, "right");
  ASSERT_TRUE(sealed);
  EXPECT_TRUE(sealed->encrypted);
  // The reader's error arrives unchanged, with no file name put in front, so a reader that wants
  // the name in its message has to add it itself.
  EXPECT_EQ(engine::io::open_bytes(c, "a.docx", plain, "wrong").error().text, "the password is incorrect");

  // A row without a reader is an unsupported format whatever the file holds, as is no row at
  // all for bytes that are not text.
  EXPECT_EQ(engine::io::open_bytes(c, "p.pdf", plain, std::nullopt).error().text, "p.pdf: unsupported format `.pdf`");
  EXPECT_EQ(engine::io::open_bytes(c, "a.odt", bytes_of(std::string("PK\0\0", 4)), std::nullopt).error().text,
            "a.odt: unsupported format `.odt`");

  // The engine's own formats stay beside the table's rows.
  EXPECT_EQ(body_text(engine::io::open_bytes(c, "a.TXT", bytes_of("x"), std::nullopt)->doc), "x");

  // Comparing the whole list also proves that the .pdf, .odt and .TXT opens never reached the docx
  // reader.
  const std::vector<std::string> want{"docx:Report.DOTM:<none>", "docx:a.docx:right", "docx:a.docx:wrong"};
  EXPECT_EQ(calls, want);
}

}  // namespace

namespace {

TEST(IoJson, DocumentFormRoundTripsAndReportsPositions) {
  const doc::Document original = engine::sample::handbook();
  auto bytes = engine::io::serialize(engine_codecs(), "h.JSON", original);
  ASSERT_TRUE(bytes) << bytes.error().text;
  const std::string text(bytes->begin(), bytes->end());
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("{\n  \"body\": [\n    {\n", 0), 0u);  // two spaces per level
  auto back = engine::io::open_bytes(engine_codecs(), "h.json", *bytes, std::nullopt);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(back->doc.body, original.body);
  EXPECT_EQ(back->doc.parts, original.parts);

  auto bad = engine::io::open_bytes(engine_codecs(), "bad.json", bytes_of("{\n  \"body\": 5\n}"), std::nullopt);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text.rfind("bad.json: ", 0), 0u);
  EXPECT_NE(bad.error().text.find(" at line 2 column "), std::string::npos) << bad.error().text;
  // A complete value followed by anything but white space is refused, even though `{}` comes
  // first.
  EXPECT_NE(engine::io::open_bytes(engine_codecs(), "t.json", bytes_of("{} x"), std::nullopt).error().text.find("trailing characters"),
            std::string::npos);
}

// A .json document may hold tables past the model's limits (the form writes what it is
// given): opening fits them, keeping every paragraph, and tells what it changed.
TEST(IoJson, TablesPastTheModelsLimitsOpenWithWarnings) {
  const auto text_cell = [](const std::string& text) {
    doc::Cell c;
    c.blocks = {doc::share_block(doc::Paragraph::from_text(text, doc::CharProps{}))};
    return c;
  };
  doc::Document d = doc::Document::create();
  // Emptying the body leaves exactly the four blocks added below, which the block count and
  // indexes at the end rely on.
  d.body.clear();
  doc::Table tall;
  tall.grid = {100};
  // The `<=` gives kMaxRows + 1 rows, the smallest table that has to be split.
  for (std::size_t r = 0; r <= doc::Table::kMaxRows; ++r)
    tall.rows.push_back(doc::Row{{}, {text_cell("r" + std::to_string(r))}});
  d.body.push_back(doc::share_block(std::move(tall)));
  doc::Table wide;
  wide.grid.assign(70, 10);
  wide.rows.emplace_back();
  for (int k = 0; k < 70; ++k) wide.rows[0].cells.push_back(text_cell("c" + std::to_string(k)));
  d.body.push_back(doc::share_block(std::move(wide)));
  doc::BlockPtr deep = doc::share_block(doc::Paragraph::from_text("deep", doc::CharProps{}));
  // Each pass wraps the previous block in a one-cell table, and `<=` makes kMaxNesting + 1 of
  // them, one level too deep. The empty paragraph after the inner block is counted by the
  // paragraph comparison as well.
  for (std::size_t k = 0; k <= doc::Table::kMaxNesting; ++k) {
    doc::Table t;
    t.grid = {100};
    doc::Cell c;
    c.blocks = {deep, doc::share_block(doc::Paragraph())};
    t.rows.push_back(doc::Row{{}, {std::move(c)}});
    deep = doc::share_block(std::move(t));
  }
  d.body.push_back(deep);
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("after", doc::CharProps{})));
  const auto bytes = engine::io::serialize(engine_codecs(), "t.json", d);
  ASSERT_TRUE(bytes) << bytes.error().text;

  const auto opened = engine::io::open_bytes(engine_codecs(), "t.json", *bytes, std::nullopt);
  ASSERT_TRUE(opened) << opened.error().text;
  // Each kind of change is told once, in the order rows, cells, nesting.
  EXPECT_EQ(opened->warnings,
            (std::vector<std::string>{std::string(doc::kRowsContinuedNote), std::string(doc::kCellsJoinedNote),
                                      doc::flattened_tables_note(doc::Table::kMaxNesting)}));
  // The walks see every paragraph as before, in order.
  const auto paragraphs = [](const doc::Document& document) {
    std::vector<std::string> out;
    for (const doc::BlockPtr& b : document.body) {
      // The visit goes down into table cells, so text moved out of a flattened table or into a
      // joined cell is still found, and a change of order would show.
      visit_paragraphs(*b, 0, [&](const doc::Paragraph& p) { out.push_back(p.text); });
    }
    return out;
  };
  const std::vector<std::string> before = paragraphs(d);
  const std::vector<std::string> after = paragraphs(opened->doc);
  ASSERT_EQ(after.size(), before.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both long lists; the sizes were
  // already compared on their own.
  EXPECT_TRUE(after == before);
  // Four blocks become five because the tall table is split: block 0 keeps the first part, block 1
  // holds the one row left over, and the wide table moves to block 2, its 70 cells brought down to
  // kMaxColumns.
  ASSERT_EQ(opened->doc.body.size(), 5u);
  EXPECT_EQ(opened->doc.body[1]->table()->rows.size(), 1u);
  EXPECT_EQ(opened->doc.body[2]->table()->rows[0].cells.size(), doc::Table::kMaxColumns);

  // A file within the limits opens without a word.
  EXPECT_TRUE(
      engine::io::open_bytes(engine_codecs(), "h.json", *engine::io::serialize(engine_codecs(), "h.json", engine::sample::handbook()), std::nullopt)
          ->warnings.empty());
}

}  // namespace
