// The program as users run it: the real binary in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <zip.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/json_parse.h"
#include "base/utf8.h"
#include "cli.h"
#include "program_services.h"
#include "proof/hyphen.h"
#include "scrivano-cli/run_program.h"

namespace {

namespace fs = std::filesystem;

using cli_test::Outcome;
using cli_test::read_file;

// Every test here starts from an empty scratch folder, runs the program in it through cli(), and
// judges the run by its exit status, its two output streams and the files it leaves. Arguments
// name files relative to that folder, so messages can be compared in full, without a path that
// differs between runs. The captured output lives in .io inside the same folder, which is why
// names() has to leave that entry out.
class CliBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    // Tests of one process share the path one after another, so it is cleared before use as well
    // as after.
    dir_ = fs::temp_directory_path() / ("cli_binary_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // Makes the scratch folder and .io in it in one call.
    fs::create_directories(dir_ / ".io");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program in the scratch folder; `file_limit` (bytes) caps the size of files it
  // may write.
  Outcome cli(const std::vector<std::string>& args, long file_limit = 0) const {
    // A small limit, 4096 bytes in the tests below, makes a save fail after part of it is written.
    // Other calls leave it at 0.
    return cli_test::run_program(dir_, args, {.file_bytes = file_limit});
  }

  // The names in the scratch folder, without the captured output.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename() != ".io") out.push_back(e.path().filename().string());
    }
    // A directory is listed in no set order. Sorting lets two listings be compared as whole
    // vectors, so a temporary file left by a failed save shows up as a difference.
    std::sort(out.begin(), out.end());
    return out;
  }

  // The checks are not fatal, so a test goes on after a failure here. With `wrote` given, the
  // message must be all of the error stream, so an additional warning fails too; without it the
  // stream is not looked at.
  void expect_ok(const Outcome& o, const std::string& wrote = "") const {
    EXPECT_EQ(o.status, 0) << o.err;
    if (!wrote.empty()) {
      EXPECT_EQ(o.err, "wrote " + wrote + "\n");
    }
  }

  fs::path dir_;
};

// Text that does not parse is recorded as a failure, with only its first 200 characters shown, and
// an empty value is returned so that the absent result is never dereferenced.
base::Json parsed(const std::string& text) {
  auto v = base::parse_json(text);
  EXPECT_TRUE(v) << text.substr(0, 200);
  return v ? *v : base::Json();
}

TEST_F(CliBinary, SampleTemplateConvertsAndDescribesItself) {
  expect_ok(cli({"run", "--template", "sample", "--save", "sample.json"}), "sample.json");
  expect_ok(cli({"convert", "sample.json", "sample.docx"}), "sample.docx");
  // An extension in capitals must choose the same format, and the message must give the name as it
  // was typed. It also puts the document through a second read and write of the package before the
  // texts are compared.
  expect_ok(cli({"convert", "sample.docx", "copy.DOCX"}), "copy.DOCX");

  const Outcome inspect = cli({"inspect", "sample.json"});
  expect_ok(inspect);
  const base::Json structure = parsed(inspect.out);
  // Fatal, because the lines below index blocks 0 and 13.
  ASSERT_EQ(structure["blocks"].size(), 22u);
  EXPECT_EQ(structure["blocks"][0]["style"], "Title");
  EXPECT_EQ(structure["blocks"][13]["type"], "table");
  EXPECT_EQ(structure["parts"].size(), 2u);
  // Compared as text because parsing would hide the layout: indented by two spaces, with "blocks"
  // as the first key.
  EXPECT_TRUE(inspect.out.starts_with("{\n  \"blocks\": [\n"));

  const Outcome info = cli({"info", "copy.DOCX"});
  expect_ok(info);
  const base::Json facts = parsed(info.out);
  EXPECT_EQ(facts["path"], "copy.DOCX");
  EXPECT_EQ(facts["properties"]["title"], "The Open Studio Handbook");
  EXPECT_EQ(facts["dirty"], false);

  const Outcome original = cli({"text", "sample.json"});
  const Outcome copied = cli({"text", "copy.DOCX"});
  expect_ok(copied);
  EXPECT_TRUE(original.out.starts_with("The Open Studio Handbook\nHow a small community"));
  EXPECT_EQ(copied.out, original.out);
  EXPECT_EQ(copied.err, "");
}

// A file whose name gives no format is read as what it holds: a package renamed without its
// extension, and plain text under a name of capitals.
TEST_F(CliBinary, FilesWithoutAnExtensionOpenAsWhatTheyHold) {
  expect_ok(cli({"run", "--template", "sample", "--save", "a.docx"}), "a.docx");
  std::ofstream(dir_ / "NOTES") << "first line\nsecond line\n";
  // The same bytes under a name without an extension, so only the content can tell that this is a
  // package.
  fs::copy_file(dir_ / "a.docx", dir_ / "HANDBOOK");
  const Outcome notes = cli({"text", "NOTES"});
  expect_ok(notes);
  EXPECT_EQ(notes.out, "first line\nsecond line\n");
  const Outcome handbook = cli({"text", "HANDBOOK"});
  expect_ok(handbook);
  // The reference is the text of the same package opened by its extension, so both ways of
  // choosing the format must lead to the same reading.
  EXPECT_EQ(handbook.out, cli({"text", "a.docx"}).out);
  EXPECT_TRUE(handbook.out.starts_with("The Open Studio Handbook\n")) << handbook.out;
}

TEST_F(CliBinary, RunStepsPrintAndSave) {
  const Outcome o = cli({"run", "--template", "report", "--author", "Ann Lee", "--cmd",
                         R"(document.setText={"text": "x\ny"})", "--cmd", "document.text", "--print", "--save",
                         "out.json"});
  expect_ok(o, "out.json");
  // Each command prints its name, a colon and its result as compact JSON. Inside the raw string
  // above, \n is two characters that JSON turns into a line break; the output escapes it again, so
  // every result stays on one line.
  EXPECT_EQ(o.out,
            "document.setText: {\"anchor\":{\"off\":0,\"path\":[0],\"story\":\"body\"},\"focus\":{\"off\":0,\"path\":[0],"
            "\"story\":\"body\"}}\ndocument.text: {\"text\":\"x\\ny\"}\n");
  const base::Json saved = parsed(read_file(dir_ / "out.json"));
  // The name given with --author reaches the saved file as the last person to change it.
  EXPECT_EQ(saved["core"]["lastModifiedBy"], "Ann Lee");

  const Outcome again = cli({"run", "--file", "out.json", "--cmd", "document.text", "--print"});
  expect_ok(again);
  EXPECT_EQ(again.out, "document.text: {\"text\":\"x\\ny\"}\n");
  EXPECT_EQ(again.err, "");  // nothing saved without --save
}

TEST_F(CliBinary, FailingStepStopsWithNothingSaved) {
  // The first case fails at its second command, after the first has already changed the document,
  // and still must not save. "document.setText" and "x=" differ: without an equals sign the
  // command runs and reports the parameter it lacks, while an equals sign with nothing after it is
  // an error of JSON parsing. In the last case a tab counts as a blank name.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"run", "--cmd", R"(document.setText={"text":"a"})", "--cmd", "nope.cmd", "--save", "o.json"},
       "nope.cmd: unknown command `nope.cmd`"},
      {{"run", "--cmd", "document.setText", "--save", "o.json"},
       "document.setText: bad parameters: `text` (string) is required"},
      {{"run", "--cmd", "x=", "--save", "o.json"}, "x: bad JSON params: EOF while parsing a value at line 1 column 0"},
      {{"run", "--save", "o.json", "--cmd"}, "--cmd needs a value"},
      {{"run", "--template", "sample", "--author", "\t", "--save", "o.json"},
       "--author: bad parameters: `name` must not be blank"},
  };
  for (const auto& [args, error] : cases) {
    const Outcome o = cli(args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "scrivano-cli: " + error + "\n");
  }
  // The command's name ends at the first equals sign: "a=b={}" is command "a" with parameters
  // "b={}", which are not JSON. Only the start of the message is compared, leaving out the
  // parser's own wording.
  const Outcome parse = cli({"run", "--cmd", "a=b={}"});
  EXPECT_TRUE(parse.err.starts_with("scrivano-cli: a: bad JSON params: ")) << parse.err;
  // Holds for all the runs above together: neither o.json nor a partly written file may remain.
  EXPECT_TRUE(names().empty());
}

TEST_F(CliBinary, OpeningErrors) {
  // The literal is split after \x7F because E is a hexadecimal digit and would otherwise be taken
  // into the escape.
  std::ofstream(dir_ / "data.xyz") << std::string("\x7F" "ELF\x02\x01", 5);
  // Opening a pipe for reading normally waits until something opens it for writing, so the program
  // has to look at the kind of file first, or this case would hang instead of failing.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.docx").c_str(), 0600), 0);
  std::ofstream(dir_ / "big.docx").close();
  // One byte over 2 GB: 2147483649 is 2 to the 31st plus 1. truncate only resizes a file that
  // exists, hence the empty one made just before, and on common file systems the added length
  // takes no disk space.
  ASSERT_EQ(::truncate((dir_ / "big.docx").c_str(), 2147483649LL), 0);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"info", "missing.docx"}, "missing.docx: No such file or directory"},
      {{"text", "data.xyz"}, "data.xyz: unsupported format `.xyz`"},
      {{"convert", "big.docx", "out.json"}, "big.docx: file is larger than 2 GB"},
      {{"convert", "pipe.docx", "out.json"}, "pipe.docx: not a regular file"},
      {{"info", "/dev/zero"}, "/dev/zero: not a regular file"},
      // An option's value is not a file: "a.docx" is the file to open.
      {{"render", "--page", "2", "a.docx", "out.png"}, "a.docx: No such file or directory"},
      {{"zotero", "refresh", "data.xyz"}, "data.xyz: unsupported format `.xyz`"},
  };
  for (const auto& [args, error] : cases) {
    const Outcome o = cli(args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "scrivano-cli: " + error + "\n") << args[0];
  }
}

// PDF and page pictures need the layout engine: a build with it writes them, a build without
// it says it cannot, and never writes a file that is not one.
TEST_F(CliBinary, PdfAndPngWritten) {
  expect_ok(cli({"run", "--template", "letter", "--save", "letter.json"}), "letter.json");
  // The cases cover the ways to a picture or PDF: convert, run with --save, and render, with an
  // extension in capitals and a page number with a plus sign among them.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"convert", "letter.json", "letter.pdf"}, "letter.pdf"},
      {{"convert", "letter.json", "b.PNG"}, "b.PNG"},
      {{"run", "--template", "sample", "--save", "sample.pdf"}, "sample.pdf"},
      {{"render", "letter.json", "page.png", "--scale", "1"}, "page.png"},
      {{"render", "letter.json", "p1.png", "--page", "+1", "--scale", "0.5"}, "p1.png"},
  };
  for (const auto& [args, target] : cases) {
    const Outcome o = cli(args);
    // Fatal, since the file read below exists only if the run succeeded.
    ASSERT_EQ(o.status, 0) << o.err;
    if (args.front() != "render") {
      EXPECT_EQ(o.err, "wrote " + target + "\n");
    }
    const std::string bytes = read_file(dir_ / target);
    const bool pdf = target.ends_with("PDF") || target.ends_with("pdf");
    EXPECT_TRUE(bytes.starts_with(pdf ? "%PDF-" : "\x89PNG")) << target;
    // Whole: the program leaves its document to the end of the process only once it is saved.
    EXPECT_TRUE(pdf ? bytes.ends_with("%%EOF\n") : bytes.ends_with(std::string("IEND\xAE\x42\x60\x82", 8))) << target;
  }
}

// The program opens cairo and libtiff when it first calls them (libgsf too, which
// EncryptedPackageNeedsItsPassword reaches); the tests are linked with them. A page picture of a
// document holding a TIFF picture comes out of the program as from the same run in this process.
TEST_F(CliBinary, LibrariesOpenedOnFirstUseGiveWhatLinkedOnesGive) {
  const fs::path tiff_path = dir_ / "p.tif";
  {
    TIFF* tif = TIFFOpen(tiff_path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    constexpr std::uint32_t kWidth = 16;
    constexpr std::uint32_t kHeight = 8;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    // All rows go into a single strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
    std::vector<std::uint8_t> row(kWidth * 3);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        // Red grows with x up to 15 * 16 = 240 and green with y up to 7 * 32 = 224, so both fit a
        // byte and no two pixels are alike. Swapped channels or a shifted picture would therefore
        // change the page.
        row[x * 3] = static_cast<std::uint8_t>(x * 16);
        row[x * 3 + 1] = static_cast<std::uint8_t>(y * 32);
        row[x * 3 + 2] = 200;
      }
      ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
    }
    // Closing writes out what libtiff still holds, so it must come before the file is read into
    // the package.
    TIFFClose(tif);
  }
  // A package with a PNG picture, whose picture part then holds the TIFF (pictures are read by
  // their content).
  expect_ok(cli({"run", "--template", "blank", "--save", "seed.png", "--scale", "0.1"}), "seed.png");
  // The command is kept in a variable because it is used twice: for the package whose picture is
  // replaced, and for the page at the end that keeps the PNG.
  const std::string insert = R"(insert.picture={"path":")" + (dir_ / "seed.png").string() + R"(","width":200})";
  expect_ok(cli({"run", "--template", "blank", "--cmd", insert, "--save", "pic.docx"}), "pic.docx");
  {
    int error = 0;
    zip_t* package = zip_open((dir_ / "pic.docx").c_str(), 0, &error);
    ASSERT_NE(package, nullptr);
    // Stays -1 when no entry lies under word/media/, which the check after the loop catches before
    // the value is used as an index.
    zip_int64_t media = -1;
    for (zip_int64_t i = 0; i < zip_get_num_entries(package, 0); ++i) {
      if (std::string_view(zip_get_name(package, i, 0)).starts_with("word/media/")) media = i;
    }
    ASSERT_GE(media, 0);
    const std::string tiff = read_file(tiff_path);  // read by zip_close
    // The final 0 leaves the bytes in the hands of `tiff`: libzip neither copies nor frees them,
    // so the string must outlive zip_close.
    zip_source_t* source = zip_source_buffer(package, tiff.data(), tiff.size(), 0);
    ASSERT_EQ(zip_file_replace(package, static_cast<zip_uint64_t>(media), source, 0), 0);
    // Replacing the entry only records the change; closing writes the package. The entry keeps its
    // old name, so the name no longer tells what the picture is.
    ASSERT_EQ(zip_close(package), 0);
  }
  const Outcome o = cli({"render", "pic.docx", "page.png", "--scale", "1"});
  ASSERT_EQ(o.status, 0) << o.err;
  std::ostringstream out;
  std::ostringstream err;
  // The paths are absolute here because this process does not work in the scratch folder, unlike
  // the program started by cli().
  ASSERT_EQ(cli::run(program_services(),
                     {"render", (dir_ / "pic.docx").string(), (dir_ / "linked.png").string(), "--scale", "1"}, out, err),
            0)
      << err.str();
  const std::string page = read_file(dir_ / "page.png");
  EXPECT_TRUE(page.starts_with("\x89PNG"));
  EXPECT_EQ(page, read_file(dir_ / "linked.png"));
  // The picture is in the page: the PNG one gives another.
  expect_ok(cli({"run", "--template", "blank", "--cmd", insert, "--save", "seed-page.png", "--scale", "1"}));
  EXPECT_NE(page, read_file(dir_ / "seed-page.png"));
}

// Page pictures are saved like every other file: a link at the target is replaced, not
// written through, and a save that fails part way leaves the old picture whole.
TEST_F(CliBinary, PngOutputReplacesTheTargetWholeOrNotAtAll) {
  expect_ok(cli({"run", "--template", "sample", "--save", "sample.json"}), "sample.json");
  std::ofstream(dir_ / "victim.png") << "keep";
  // The link's target is relative, so it resolves within the scratch folder.
  fs::create_symlink("victim.png", dir_ / "link.png");
  expect_ok(cli({"render", "sample.json", "link.png"}));
  EXPECT_EQ(read_file(dir_ / "victim.png"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_TRUE(read_file(dir_ / "link.png").starts_with("\x89PNG"));

  // Taken after the link was replaced, so the failing saves below have a real picture to endanger.
  const std::string old_png = read_file(dir_ / "link.png");
  const std::vector<std::string> before = names();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"render", "sample.json", "link.png", "--scale", "3"},
        std::vector<std::string>{"convert", "sample.json", "link.png"}}) {
    // Both pictures are larger than 4096 bytes, so writing breaks off part way. The old picture
    // must stay byte for byte, and the listing must show no leftover file.
    const Outcome o = cli(args, 4096);
    EXPECT_EQ(o.status, 1) << args[0];
    EXPECT_EQ(o.err, "scrivano-cli: link.png: File too large\n");
    EXPECT_EQ(read_file(dir_ / "link.png"), old_png);
    EXPECT_EQ(names(), before);
  }
}

TEST_F(CliBinary, EncryptedPackageNeedsItsPassword) {
  expect_ok(cli({"run", "--template", "letter", "--cmd", R"(file.encrypt={"password":"secret"})", "--save",
                 "locked.docx"}),
            "locked.docx");
  // A zip package begins with "PK", so this shows that encryption changed the container and not
  // just the parts inside.
  EXPECT_FALSE(read_file(dir_ / "locked.docx").starts_with("PK"));  // a compound file, not a zip
  const Outcome o = cli({"text", "locked.docx"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "scrivano-cli: this document is protected with a password\n");
}

TEST_F(CliBinary, SaveFailingPartWayLeavesTargetAndFolder) {
  expect_ok(cli({"run", "--template", "sample", "--save", "sample.json"}), "sample.json");
  std::ofstream(dir_ / "target.json") << "old";
  const std::vector<std::string> before = names();
  // The target holds three bytes, well within the limit, so the error can only come from the new
  // content.
  const Outcome o = cli({"convert", "sample.json", "target.json"}, 4096);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "scrivano-cli: target.json: File too large\n");
  EXPECT_EQ(read_file(dir_ / "target.json"), "old");
  EXPECT_EQ(names(), before);
}

// A document in a 2-inch column, saved as .docx with automatic hyphenation on or off, then
// converted to PDF: the lines of its text.
TEST_F(CliBinary, AutomaticHyphenationInPdfFollowsTheDocumentSettings) {
  // Every word is followed by a space, the last one too, so a search for a word plus a space finds
  // each of them, also where the text repeats.
  const std::string words =
      "Internationalization characterization telecommunications responsibilities establishment "
      "incomprehensibilities counterrevolutionaries extraordinarily environmentalists "
      "representativeness misunderstandings institutionalization ";
  const std::string body = words + words + words;
  // Runs the whole way from text to PDF and returns the PDF's lines without surrounding spaces.
  // The checks in it are not fatal because gtest's fatal ones need a function returning void; the
  // inner `replace` is one, so it may use them.
  const auto pdf_lines = [&](bool hyphenate) {
    const std::string tag = hyphenate ? "on" : "off";
    expect_ok(cli({"run", "--template", "blank", "--cmd", "document.setText={\"text\":\"" + body + "\"}", "--save",
                   tag + ".json"}));
    std::string json = read_file(dir_ / (tag + ".json"));
    const auto replace = [&](std::string_view from, std::string_view to) {
      const auto at = json.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      json.replace(at, from.size(), to);
    };
    // With hyphenation off the text is replaced by itself. That still proves the key is there, so
    // both runs take the same path and differ only in the setting.
    replace("\"autoHyphenation\": false", hyphenate ? "\"autoHyphenation\": true" : "\"autoHyphenation\": false");
    replace("\"pageW\": 612.0", "\"pageW\": 288.0");  // 4 inches less two 1-inch margins
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it.
    std::ofstream(dir_ / (tag + ".json"), std::ios::binary) << json;
    expect_ok(cli({"convert", tag + ".json", tag + ".docx"}));
    expect_ok(cli({"convert", tag + ".docx", tag + ".pdf"}));
    std::vector<std::string> lines;
    FILE* text = ::popen(("pdftotext -q -layout '" + (dir_ / (tag + ".pdf")).string() + "' -").c_str(), "r");
    EXPECT_NE(text, nullptr) << "pdftotext is missing: install poppler-utils (scripts/setup)";
    if (!text) return lines;
    std::string line;
    // An int, so that the end of the stream stays distinct from every byte value.
    for (int c; (c = std::fgetc(text)) != EOF;) {
      if (c == '\n') {
        // The layout mode pads lines with spaces to keep their position on the page. Trimming them
        // lets the checks below rely on the first and last characters; a line of spaces alone is
        // dropped, and so are form feeds between pages.
        const auto first = line.find_first_not_of(' '), last = line.find_last_not_of(' ');
        if (first != std::string::npos) lines.push_back(line.substr(first, last + 1 - first));
        line.clear();
      } else if (c != '\f') {
        line += static_cast<char>(c);
      }
    }
    // Also reports a failure of the tool itself, which reading its output would not show.
    EXPECT_EQ(::pclose(text), 0);
    return lines;
  };

  const auto on = pdf_lines(true);
  ASSERT_GT(on.size(), 10u);
  std::size_t hyphenated = 0;
  // Stops one line early because the rest of a split word is taken from the next line.
  for (std::size_t i = 0; i + 1 < on.size(); ++i) {
    if (!on[i].ends_with("-")) continue;
    ++hyphenated;
    // The word split over the two lines, and where it was split.
    const std::size_t start = on[i].find_last_of(' ') == std::string::npos ? 0 : on[i].find_last_of(' ') + 1;
    const std::string head = on[i].substr(start, on[i].size() - 1 - start);
    // When the next line is a single word there is no space to find, and substr then takes the
    // whole line.
    const std::string tail = on[i + 1].substr(0, on[i + 1].find(' '));
    const std::string word = head + tail;
    EXPECT_NE(body.find(word + " "), std::string::npos) << word;
    // Counted in characters and not bytes, to be compared with the positions the hyphenator
    // returns.
    const std::size_t split = base::utf8::scalar_count(head);
    EXPECT_GE(split, 2u) << word;
    EXPECT_GE(base::utf8::scalar_count(tail), 2u) << word;
    // Asks the hyphenator directly, so a break in the PDF must be one of its own choices and not
    // just any split of the word.
    const auto points = proof::hyphen::break_opportunities(word, {});
    EXPECT_NE(std::find(points.begin(), points.end(), split), points.end()) << head << "-" << tail;
  }
  // Without this the loop could pass by finding no hyphenated line at all.
  EXPECT_GT(hyphenated, 3u);

  const auto off = pdf_lines(false);
  // An empty result would satisfy the loop below, so enough lines are required first. The words
  // contain no hyphens of their own, so a line can end in one only through hyphenation.
  ASSERT_GT(off.size(), 10u);
  for (const auto& line : off) EXPECT_FALSE(line.ends_with("-")) << line;
}

TEST_F(CliBinary, CommandsAndParity) {
  const Outcome text = cli({"commands"});
  expect_ok(text);
  // The columns are padded to 32, 36 and 24 characters with one space between them: "file.new" is
  // 8 + 24, "New" is 3 + 33 and "Mod+N" is 5 + 19.
  const std::string line = "file.new" + std::string(24, ' ') + " New" + std::string(33, ' ') + " Mod+N" +
                           std::string(19, ' ') + " File\n";
  EXPECT_NE(text.out.find(line), std::string::npos) << text.out.substr(0, 400);

  const Outcome json = cli({"commands", "--json"});
  expect_ok(json);
  const base::Json list = parsed(json.out);
  ASSERT_TRUE(list.is_array());
  const auto set_text = std::find_if(list.begin(), list.end(), [](const base::Json& c) { return c["id"] == "document.setText"; });
  ASSERT_NE(set_text, list.end());
  EXPECT_EQ((*set_text)["mutates"], true);
  EXPECT_EQ((*set_text)["location"], "Agents");

  const Outcome report = cli({"parity"});
  expect_ok(report);
  // A fixed count, to be changed together with the parity list.
  EXPECT_EQ(parsed(report.out)["total"], 434u);
  const Outcome md = cli({"parity", "--markdown"});
  expect_ok(md);
  EXPECT_TRUE(md.out.starts_with("# Scrivano feature parity\n\n"));
  EXPECT_NE(md.out.find("\n| Tab | Live | Total |\n|---|---|---|\n| File | "), std::string::npos);
  // Pins the order of two rows and one total: the row just before Quick Access must end in 20.
  EXPECT_NE(md.out.find(" | 20 |\n| Quick Access | "), std::string::npos);
}

// The rows of the twelve area tables in the program's command list: every golden row with its
// fields as listed, each table's rows one after another.
TEST_F(CliBinary, CommandListHoldsTheGoldenRows) {
  const Outcome json = cli({"commands", "--json"});
  expect_ok(json);
  const base::Json list = parsed(json.out);
  ASSERT_TRUE(list.is_array());
  std::ifstream golden(std::string(HALCYON_SOURCE_DIR) + "/tests/commands/data/command_tables.tsv", std::ios::binary);
  ASSERT_TRUE(golden.good());
  std::string line;
  std::size_t at = 0;  // position in the list of the next row of the current table
  std::size_t rows = 0;
  bool table_start = false;
  while (std::getline(golden, line)) {
    // Checked before the comment lines, which also begin with "#"; in the other order a new table
    // would be skipped as a comment and its rows expected right after the previous table's.
    if (line.starts_with("## ")) {
      table_start = true;
      continue;
    }
    if (line.empty() || line.starts_with("#")) continue;
    std::vector<std::string> f;
    // Splits at tabs and keeps empty fields, so a command without a shortcut still has all its
    // columns. At the last field `cut` is npos, and substr shortens the huge length to what is
    // left of the line.
    for (std::size_t from = 0;;) {
      const std::size_t cut = line.find('\t', from);
      f.push_back(line.substr(from, cut - from));
      if (cut == std::string::npos) break;
      from = cut + 1;
    }
    ASSERT_EQ(f.size(), 7u) << line;
    if (table_start) {
      // Only a table's first row is searched for. The rows after it must follow in the list
      // without gaps, so a command inserted or moved inside a table fails at its place.
      const auto it = std::find_if(list.begin(), list.end(), [&](const base::Json& c) { return c["id"] == f[0]; });
      ASSERT_NE(it, list.end()) << f[0];
      at = static_cast<std::size_t>(it - list.begin());
      table_start = false;
    }
    // Stops the test before indexing past the end, when the table runs on longer than the list.
    ASSERT_LT(at, list.size()) << f[0];
    const base::Json& c = list[at++];
    EXPECT_EQ(c["id"], f[0]);
    EXPECT_EQ(c["label"], f[1]) << f[0];
    EXPECT_EQ(c["location"], f[2]) << f[0];
    EXPECT_EQ(c["shortcut"], f[3]) << f[0];
    EXPECT_EQ(c["mutates"], f[4] == "yes") << f[0];
    EXPECT_EQ(c["params"], f[6]) << f[0];
    ++rows;
  }
  // Guards against a golden file without rows, with which nothing would have been compared.
  EXPECT_GT(rows, 0u);
}

}  // namespace
