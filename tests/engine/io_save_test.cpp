#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "base/atomic_file.h"
#include "doc/block.h"
#include "engine/io.h"
#include "file_size_limit.h"
#include "io_test_util.h"

namespace {

using namespace io_test;
using engine::io::ByteView;
using engine::io::Bytes;
using engine::io::Codecs;

std::string as_text(const Bytes& b) { return {b.begin(), b.end()}; }

TEST(IoSerialize, PlainTextUsesCrLfWithoutFinalLineEnd) {
  auto bytes = engine::io::serialize(engine_codecs(), "x.TXT", doc::Document::from_text("a\nb"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(as_text(*bytes), "a\r\nb");
  // An empty last paragraph keeps a line end of its own, as a final line end ends the line.
  EXPECT_EQ(as_text(*engine::io::serialize(engine_codecs(), "x.text", doc::Document::from_text("a\n"))), "a\r\n\r\n");
  EXPECT_EQ(as_text(*engine::io::serialize(engine_codecs(), "x.txt", doc::Document::from_text(""))), "");
}

// List items are written with their labels as the document shows them (one tab per level,
// the label, what follows it), table rows with their cells joined by tabs; `text` prints the
// same lines.
TEST(IoSerialize, PlainTextShowsListLabelsAndTableRows) {
  doc::Document d = doc::Document::create();
  const std::uint32_t numbered = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  const std::uint32_t paren = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::NumberedParen));
  const std::uint32_t bullets = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Bullet));
  const auto item = [](std::string_view text, std::uint32_t num, std::uint8_t level) {
    doc::Paragraph p = doc::Paragraph::from_text(text, {});
    p.props.numbering = doc::NumRef{num, level};
    return p;
  };
  doc::Table table = doc::Table::create(1, 2, 468);
  table.rows[0].cells[0].blocks = {doc::share_block(doc::Paragraph::from_text("a", {}))};
  table.rows[0].cells[1].blocks = {doc::share_block(item("in a cell", bullets, 0)),
                                   doc::share_block(doc::Paragraph::from_text("b", {}))};
  d.body = {doc::share_block(item("one", numbered, 0)),   doc::share_block(item("two", numbered, 0)),
            doc::share_block(item("two a", numbered, 1)), doc::share_block(doc::Paragraph::from_text("between", {})),
            doc::share_block(item("three", numbered, 0)), doc::share_block(item("first", paren, 0)),
            doc::share_block(item("dot", bullets, 0)),    doc::share_block(item("circle", bullets, 1)),
            doc::share_block(std::move(table)),           doc::share_block(item("\f\016four", numbered, 0)),
            doc::share_block(item("\f", numbered, 0))};
  // Breaks that open an item come before its label, as on the page; one alone holds the label.
  const std::string lines =
      "1.\tone\n2.\ttwo\n\ta.\ttwo a\nbetween\n3.\tthree\n1)\tfirst\n"
      "\u2022\tdot\n\t\u25CB\tcircle\na\t\u2022\tin a cell b\n\f\0164.\tfour\n5.\t\f";
  EXPECT_EQ(engine::io::plain_text(d), lines);
  std::string crlf;
  for (const char c : lines) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(as_text(*engine::io::serialize(engine_codecs(), "list.txt", d)), crlf);
}

// Open, save as text, open: the same paragraphs every time, whatever ends the file's lines.
TEST(IoSerialize, PlainTextRoundTripIsStable) {
  const auto paragraphs = [](const doc::Document& d) {
    std::vector<std::string> out;
    for (const auto& b : d.body) out.push_back(b->para() ? b->para()->text : "<table>");
    return out;
  };
  struct Case {
    std::string_view file;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"A\nB\n", {"A", "B"}},       {"A\r\nB\rC\n", {"A", "B", "C"}}, {"A\n\n", {"A", ""}},
      {"", {""}},                   {"\r\n", {""}},                   {"A", {"A"}},
  };
  for (const Case& c : cases) {
    auto opened = engine::io::open_bytes(engine_codecs(), "in.txt", ByteView(reinterpret_cast<const std::uint8_t*>(c.file.data()),
                                                            c.file.size()), std::nullopt);
    ASSERT_TRUE(opened) << c.file;
    EXPECT_EQ(paragraphs(opened->doc), c.want) << c.file;
    doc::Document current = std::move(opened->doc);
    for (int pass = 0; pass < 3; ++pass) {
      auto bytes = engine::io::serialize(engine_codecs(), "out.txt", current);
      ASSERT_TRUE(bytes);
      auto again = engine::io::open_bytes(engine_codecs(), "out.txt", *bytes, std::nullopt);
      ASSERT_TRUE(again);
      EXPECT_EQ(paragraphs(again->doc), c.want) << c.file << " pass " << pass;
      current = std::move(again->doc);
    }
  }
}

TEST(IoSerialize, FormatsWithoutWriterCannotBeSaved) {
  const doc::Document d = doc::Document::from_text("a");
  for (std::string name : {"out.xyz", "out.docx", "out.pdf", "out.png", "out.odt"}) {
    auto r = engine::io::serialize(engine_codecs(), name, d);
    ASSERT_FALSE(r) << name;
    EXPECT_EQ(r.error().text, name + ": can't save as `." + engine::io::extension_of(name) + "`");
  }
  // What a file holds chooses its reader, but only a name chooses a writer.
  for (std::string name : {"out", "out."}) {
    auto r = engine::io::serialize(engine_codecs(), name, d);
    ASSERT_FALSE(r) << name;
    EXPECT_EQ(r.error().text, name + ": can't save without a file extension to choose the format");
  }
}

TEST(IoSaveBytes, APasswordEncryptsWhereTheFormatTakesOne) {
  // Static: the slots are plain function pointers, so the fakes capture nothing.
  static int encrypted;
  encrypted = 0;
  Codecs c;
  c.formats.push_back(
      {.extensions = {"docx", "dotm"},
       .write = [](const doc::Document&, std::string_view name) -> base::Result<Bytes> { return bytes_of(name); },
       .encrypt = [](ByteView b, std::string_view pw, std::uint32_t spins) -> base::Result<Bytes> {
         ++encrypted;
         EXPECT_EQ(spins, 100000u);
         return bytes_of("enc(" + std::string(b.begin(), b.end()) + "," + std::string(pw) + ")");
       }});
  c.formats.push_back(
      {.extensions = {"pdf"},
       .write = [](const doc::Document&, std::string_view) -> base::Result<Bytes> { return bytes_of("%PDF"); }});
  const doc::Document d = doc::Document::from_text("a");
  EXPECT_EQ(as_text(*engine::io::save_bytes(c, "r.DOTM", d, "pw")), "enc(r.DOTM,pw)");
  EXPECT_EQ(as_text(*engine::io::save_bytes(c, "r.pdf", d, "pw")), "%PDF");
  EXPECT_EQ(as_text(*engine::io::save_bytes(c, "r.docx", d, std::nullopt)), "r.docx");
  EXPECT_EQ(encrypted, 1);
}

class IoSavePath : public ::testing::Test {
 protected:
  ScratchDir dir{"io_save_path"};
  doc::Document doc = doc::Document::from_text("new content");
};

TEST_F(IoSavePath, WritesThroughAUniqueTemporaryAndKeepsPermissions) {
  const auto target = dir / "notes.txt";
  write_file(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  // Whatever lies at the old fixed temporary name is not touched, a link included.
  const auto victim = dir / "victim";
  write_file(victim, "keep");
  fs::create_symlink(victim, dir / "notes.txt.tmp");

  ASSERT_TRUE(engine::io::save_path(engine_codecs(), target, doc, std::nullopt));
  EXPECT_EQ(read_file(target), "new content");
  EXPECT_EQ(read_file(victim), "keep");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"notes.txt", "notes.txt.tmp", "victim"}));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A format that saves to the path itself does so in place of its writer's bytes.
TEST_F(IoSavePath, AFormatsOwnSaveTakesThePath) {
  // Static: the slots are plain function pointers, so the fakes capture nothing.
  static std::vector<std::string> saved;
  saved.clear();
  Codecs c;
  c.formats.push_back(
      {.extensions = {"pdf"},
       .write = [](const doc::Document&, std::string_view) -> base::Result<Bytes> { return bytes_of("whole"); },
       .save = [](const fs::path& path, const doc::Document&) -> base::Result<std::optional<std::uint64_t>> {
         saved.push_back(path.filename().string());
         if (base::Status written = engine::io::write_path(path, bytes_of("streamed")); !written) {
           return base::fail(std::move(written.error()));
         }
         return std::optional<std::uint64_t>(3);
       }});
  const base::Result<engine::io::Saved> done = engine::io::save_path(c, dir / "a.PDF", doc, "ignored");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->pages, 3u);
  EXPECT_EQ(read_file(dir / "a.PDF"), "streamed");
  EXPECT_EQ(saved, std::vector<std::string>{"a.PDF"});
  EXPECT_EQ(as_text(*engine::io::save_bytes(c, "a.pdf", doc, std::nullopt)), "whole");
}

TEST_F(IoSavePath, NothingIsWrittenWhenTheFormatHasNoWriter) {
  const auto target = dir / "out.xyz";
  auto r = engine::io::save_path(engine_codecs(), target, doc, std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, target.string() + ": can't save as `.xyz`");
  EXPECT_TRUE(dir.names().empty());
}

TEST_F(IoSavePath, FailedRenameNamesTheTargetAndLeavesTheFolderAsItWas) {
  const auto target = dir / "taken.txt";
  fs::create_directories(target / "inside");
  auto r = engine::io::save_path(engine_codecs(), target, doc, std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text.rfind(target.string() + ": ", 0), 0u) << r.error().text;
  EXPECT_EQ(dir.names(), std::vector<std::string>{"taken.txt"});
  EXPECT_TRUE(fs::is_directory(target / "inside"));
}

TEST_F(IoSavePath, FailedTemporaryNamesTheTargetWithTheSystemsReason) {
  // A folder that does not exist stops the temporary file for every user, root included.
  const auto sub = dir / "missing";
  auto r = engine::io::save_path(engine_codecs(), sub / "a.txt", doc, std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, (sub / "a.txt").string() + ": No such file or directory");
  EXPECT_FALSE(fs::exists(sub));
}

// Names of 239 to 255 bytes are valid targets although the temporary suffix does not fit
// after them; names past 255 bytes fail with the system's reason under the target's name.
TEST_F(IoSavePath, LongTargetNamesSaveAndTooLongOnesNameTheTarget) {
  const std::string accent = "\xC3\xA9";  // two bytes, so a cut could split it
  for (std::size_t bytes : {238u, 239u, 250u, 255u}) {
    std::string name = std::string(bytes % 2 == 0 ? 0 : 1, 'n');
    while (name.size() + 4 < bytes) name += accent;
    name += ".txt";
    ASSERT_EQ(name.size(), bytes);
    ASSERT_TRUE(engine::io::save_path(engine_codecs(), dir / name, doc, std::nullopt)) << bytes;
    EXPECT_EQ(read_file(dir / name), "new content");
    fs::remove(dir / name);
  }
  EXPECT_TRUE(dir.names().empty());
  const std::string too_long = std::string(252, 'x') + ".txt";
  auto r = engine::io::save_path(engine_codecs(), dir / too_long, doc, std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, (dir / too_long).string() + ": File name too long");
  EXPECT_TRUE(dir.names().empty());
}

// A file that may not be written is refused as the system's tools refuse it, root included;
// it and its folder stay as they were.
TEST_F(IoSavePath, ReadOnlyTargetIsRefusedAndKept) {
  const auto target = dir / "locked.txt";
  write_file(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  auto r = engine::io::save_path(engine_codecs(), target, doc, std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, target.string() + ": Permission denied");
  EXPECT_EQ(read_file(target), "old");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"locked.txt"});
}

// A write that fails part way (the file size limit) leaves the old target and no temporary.
TEST_F(IoSavePath, WriteFailurePartWayLeavesTargetAndFolderUnchanged) {
  const auto target = dir / "big.txt";
  write_file(target, "old");
  const doc::Document large = doc::Document::from_text(std::string(100000, 'x'));
  const std::string msg = test_support::with_file_size_limit(4096, [&] {
    auto r = engine::io::save_path(engine_codecs(), target, large, std::nullopt);
    return r ? std::string("saved") : r.error().text;
  });
  EXPECT_EQ(msg, (dir / "big.txt").string() + ": File too large");
  EXPECT_EQ(read_file(target), "old");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"big.txt"});
}

TEST_F(IoSavePath, GivesUpAfterSixteenTakenNames) {
  const auto target = dir / "t.txt";
  for (int i = 0; i < 16; ++i) write_file(dir / ("t.txt." + std::to_string(i) + ".tmp"), "taken");
  int asked = 0;
  auto r = base::replace_file(target, bytes_of("x"), [&](int attempt) {
    ++asked;
    return std::to_string(attempt);
  });
  ASSERT_FALSE(r);
  EXPECT_EQ(asked, 16);
  EXPECT_EQ(r.error().error, "no free temporary file name");
  EXPECT_EQ(r.error().temporary, dir / "t.txt.15.tmp");
  EXPECT_FALSE(fs::exists(target));

  // With one name freed the save takes it and leaves the other files alone.
  fs::remove(dir / "t.txt.3.tmp");
  ASSERT_TRUE(base::replace_file(target, bytes_of("x"), [](int attempt) { return std::to_string(attempt); }));
  EXPECT_EQ(read_file(target), "x");
  EXPECT_FALSE(fs::exists(dir / "t.txt.3.tmp"));
  EXPECT_EQ(read_file(dir / "t.txt.4.tmp"), "taken");
}

}  // namespace
