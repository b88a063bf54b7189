// The program's table of file formats: what each extension reads, writes and keeps, the
// Export page's choices, and the rows' own readers and writers behind the open and save road.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/write_notes.h"
#include "codecs/codecs.h"
#include "container/zip.h"
#include "docx/encryption.h"
#include "docx/package.h"
#include "docx/write.h"
#include "engine/io.h"
#include "engine/io_codecs.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
using engine::io::Bytes;

TEST(FileFormats, WhatEachExtensionReadsWritesAndKeeps) {
  struct Case {
    std::string_view extension;
    bool reads;
    bool writes;
    bool keeps_plain_document;
    bool takes_password;
    bool page_picture;
  };
  const Case cases[] = {
      {"docx", true, true, true, true, false},    {"DOCM", true, true, true, true, false},
      {"dotx", true, true, true, true, false},    {"dotm", true, true, true, true, false},
      {"doc", true, false, false, false, false},  {"dot", true, false, false, false, false},
      {"odt", true, true, true, false, false},    {"rtf", true, true, true, false, false},
      {"json", true, true, true, false, false},   {"html", true, true, false, false, false},
      {"htm", true, true, false, false, false},   {"xhtml", true, true, false, false, false},
      {"md", true, true, false, false, false},    {"markdown", true, true, false, false, false},
      {"tex", true, true, false, false, false},   {"ltx", true, true, false, false, false},
      {"latex", true, true, false, false, false}, {"txt", true, true, false, false, false},
      {"text", true, true, false, false, false},  {"pdf", false, true, false, false, false},
      {"png", false, true, false, false, true},
  };
  for (const Case& c : cases) {
    const engine::io::FileFormat* format = engine::io::file_format(*program_services().codecs, c.extension);
    ASSERT_TRUE(format) << c.extension;
    EXPECT_EQ(format->read != nullptr, c.reads) << c.extension;
    EXPECT_EQ(format->write != nullptr, c.writes) << c.extension;
    // A file that holds all of a document of plain paragraphs may become its home.
    EXPECT_EQ(engine::io::what_a_save_keeps(*format, doc::Document::from_text("plain")).whole, c.keeps_plain_document)
        << c.extension;
    EXPECT_EQ(format->encrypt != nullptr, c.takes_password) << c.extension;
    EXPECT_EQ(format->page_picture, c.page_picture) << c.extension;
  }
  for (std::string_view unknown : {"", "xyz", ".docx", "mdx", "htmlx", "dotx.tmp"}) {
    EXPECT_FALSE(engine::io::file_format(*program_services().codecs, unknown)) << unknown;
  }

  // Each extension names one format.
  std::set<std::string_view> seen;
  for (const engine::io::FileFormat& format : codecs::file_formats()) {
    for (std::string_view ext : format.extensions) EXPECT_TRUE(seen.insert(ext).second) << ext;
  }
}

TEST(FileFormats, TheExportPageOffersTheLabelledWritersInOrder) {
  std::vector<std::pair<std::string_view, std::string_view>> offered;
  for (const engine::io::FileFormat& format : codecs::file_formats()) {
    if (!format.label.empty()) offered.emplace_back(format.label, format.extensions.front());
  }
  const std::vector<std::pair<std::string_view, std::string_view>> want = {
      {"PDF document (*.pdf)", "pdf"},
      {"Word document (*.docx)", "docx"},
      {"OpenDocument Text (*.odt)", "odt"},
      {"Rich Text Format (*.rtf)", "rtf"},
      {"Web page (*.html)", "html"},
      {"Markdown (*.md)", "md"},
      {"LaTeX (*.tex)", "tex"},
      {"Plain text (*.txt)", "txt"},
      {"Page image (*.png)", "png"},
  };
  EXPECT_EQ(offered, want);
}

// A password-protected package opens with its password under a package name and under a
// legacy one, and a save with a password writes one that opens again.
TEST(FileFormats, SealedPackagesOpenUnderPackageAndLegacyNames) {
  const base::Result<Bytes> saved =
      engine::io::save_bytes(*program_services().codecs, "s.docx", doc::Document::from_text("sealed text"), std::string_view("pw"));
  ASSERT_TRUE(saved) << saved.error().text;
  ASSERT_TRUE(docx::is_encrypted_package(*saved));
  for (std::string_view name : {"s.docx", "s.DOC"}) {
    const base::Result<engine::io::OpenedFile> opened = engine::io::open_bytes(*program_services().codecs, name, *saved, "pw");
    ASSERT_TRUE(opened) << name << ": " << opened.error().text;
    EXPECT_TRUE(opened->encrypted) << name;
    EXPECT_EQ(opened->doc.story_text(doc::StoryRef::body()), "sealed text") << name;
    EXPECT_EQ(engine::io::open_bytes(*program_services().codecs, name, *saved, "nope").error().text, "the password is incorrect") << name;
  }
  // Other formats ignore the password.
  const base::Result<Bytes> text = engine::io::save_bytes(*program_services().codecs, "s.txt", doc::Document::from_text("a"), "pw");
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string(text->begin(), text->end()), "a");
}

// A file whose name gives no format opens as what it holds: each package by what is inside it,
// a compound file, RTF and a web page by their opening, other text as plain text.
TEST(FileFormats, ANameWithoutAFormatOpensAsWhatTheFileHolds) {
  const engine::io::Codecs& codecs = *program_services().codecs;
  const doc::Document hello = doc::Document::from_text("hello");
  const auto saved = [&](std::string_view as) {
    base::Result<Bytes> bytes = engine::io::serialize(codecs, as, hello);
    EXPECT_TRUE(bytes) << as << ": " << bytes.error().text;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  };
  const base::Result<Bytes> sealed = engine::io::save_bytes(codecs, "s.docx", hello, std::string_view("pw"));
  ASSERT_TRUE(sealed) << sealed.error().text;
  const std::string html = saved("x.html");
  const struct {
    std::string_view what;
    std::string bytes;
    std::string body;
  } cases[] = {
      {"package", saved("x.docx"), "hello"},
      {"template package", saved("x.dotm"), "hello"},
      {"OpenDocument text", saved("x.odt"), "hello"},
      {"sealed package", std::string(sealed->begin(), sealed->end()), "hello"},
      {"RTF", saved("x.rtf"), "hello"},
      {"RTF after white space", "\r\n {\\rtf1 hello}", "hello"},
      {"web page", html, "hello"},
      {"web page after a declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<HTML><body><p>hello</p></body></HTML>", "hello"},
      {"Markdown is text", "# hello\n", "# hello"},
      {"a tag that is no page is text", "<htmlish>hello", "<htmlish>hello"},
  };
  ASSERT_TRUE(html.find("<html") != std::string::npos || html.find("<!DOCTYPE html") != std::string::npos);
  for (const auto& c : cases) {
    for (std::string_view name : {"NOTES", "notes.unknown"}) {
      const Bytes bytes(c.bytes.begin(), c.bytes.end());
      const base::Result<engine::io::OpenedFile> opened =
          engine::io::open_bytes(codecs, name, bytes, std::optional<std::string_view>("pw"));
      ASSERT_TRUE(opened) << c.what << " as " << name << ": " << opened.error().text;
      EXPECT_EQ(opened->doc.story_text(doc::StoryRef::body()), c.body) << c.what << " as " << name;
      EXPECT_EQ(opened->encrypted, c.what == "sealed package") << c.what;
    }
  }

  // A ZIP archive that is no document package, and a compound file that is no document, say so.
  const std::string_view entry_text = "a,b\n";
  const container::zip::EntryToWrite entry{"sheet.csv",
                                           {reinterpret_cast<const std::uint8_t*>(entry_text.data()), entry_text.size()}};
  const base::Result<Bytes> zip = container::zip::write_archive(std::span(&entry, 1));
  ASSERT_TRUE(zip) << zip.error().text;
  EXPECT_EQ(engine::io::open_bytes(codecs, "BOOK", *zip, std::nullopt).error().text,
            "BOOK: unsupported format: a ZIP archive that holds no document this program reads");
  EXPECT_EQ(engine::io::open_bytes(codecs, "book.xlsx", *zip, std::nullopt).error().text,
            "book.xlsx: unsupported format `.xlsx`");
  std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  compound.resize(1024, '\0');
  const base::Result<engine::io::OpenedFile> legacy =
      engine::io::open_bytes(codecs, "OLD", Bytes(compound.begin(), compound.end()), std::nullopt);
  ASSERT_FALSE(legacy);
  // The legacy reader's own message: the bytes went to it.
  EXPECT_TRUE(legacy.error().text.starts_with("not a Word document (compound file): ")) << legacy.error().text;
}

// Opened from a path, a package is read through its directory in the file and a file whose
// first bytes are not its format's is refused on them: a gigabyte of nothing costs nothing.
TEST(FileFormats, APathIsReadInPlace) {
  const engine::io::Codecs& codecs = *program_services().codecs;
  const fs::path folder = fs::temp_directory_path() / ("read_in_place_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const doc::Document hello = doc::Document::from_text("hello");
  for (std::string_view name : {"a.docx", "a.odt", "a.rtf"}) {
    ASSERT_TRUE(engine::io::save_path(codecs, folder / name, hello, std::nullopt)) << name;
  }
  ASSERT_TRUE(engine::io::save_path(codecs, folder / "sealed.docx", hello, std::string_view("pw")));
  std::ofstream(folder / "spaced.rtf") << std::string(5000, ' ') << "{\\rtf1 hello}";
  for (std::string_view name : {"a.docx", "a.odt", "a.rtf", "sealed.docx", "spaced.rtf"}) {
    const base::Result<engine::io::OpenedFile> opened = engine::io::open_path(codecs, folder / name, "pw");
    ASSERT_TRUE(opened) << name << ": " << opened.error().text;
    EXPECT_EQ(opened->doc.story_text(doc::StoryRef::body()), "hello") << name;
  }

  const std::pair<std::string_view, std::string_view> refused[] = {
      {"nothing.docx", "not a valid zip package: invalid Zip archive: not a zip archive"},
      {"nothing.odt", "ODT: not a valid package (invalid Zip archive: not a zip archive)"},
      {"nothing.rtf", "not an RTF document (it doesn't start with {\\rtf)"},
      {"nothing.doc", "not a Word document (compound file): "},
  };
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  for (const auto& [name, message] : refused) {
    const fs::path path = folder / name;
    std::ofstream(path).close();
    fs::resize_file(path, std::uintmax_t{1} << 30);
    const base::Result<engine::io::OpenedFile> opened = engine::io::open_path(codecs, path, std::nullopt);
    ASSERT_FALSE(opened) << name;
    EXPECT_TRUE(opened.error().text.starts_with(message)) << name << ": " << opened.error().text;
  }
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes more at the peak";
  fs::remove_all(folder);
}

// A save says once, in one line, what of the document its format does not hold; one that
// holds all of it, or a document without such content, says nothing. The web formats and
// LaTeX hold notes and rules, plain text neither.
TEST(FileFormats, ASaveSaysWhatItsFormatDoesNotHold) {
  doc::Document d = doc::Document::create();
  const std::uint32_t note = *d.add_part(doc::PartKind::Footnote, {});
  doc::Blocks header;
  header.push_back(doc::share_block(doc::Paragraph::from_text("Club header", {})));
  (void)d.add_part(doc::PartKind::Header, std::move(header));
  // A footer of an empty paragraph holds nothing to lose.
  (void)d.add_part(doc::PartKind::Footer, {});
  d.comments.emplace(1, doc::Comment{});
  doc::Paragraph first = doc::Paragraph::from_text("one", {});
  (void)first.insert_object(3, doc::InlineObject::NoteRef{doc::NoteKind::Footnote, note, ""}, {});
  (void)first.insert_object(0, doc::InlineObject::Field{"PAGE", "1", false}, {});
  (void)first.insert_object(0, doc::InlineObject::Rule{}, {});
  first.section = d.lastSection;  // a new page of the same layout
  doc::Paragraph deleted = doc::Paragraph::from_text("two", {});
  deleted.runs.front().props.del = 1;
  d.body.clear();
  d.body.push_back(doc::share_block(std::move(first)));
  d.body.push_back(doc::share_block(std::move(deleted)));

  const std::string interchange = "left out what the format cannot hold: footnotes and endnotes, comments, headers and footers, ";
  const std::string as_text = "; fields written as their text";
  const std::string as_accepted = "; tracked changes written as accepted";
  const std::string unpaged =
      "left out what the format cannot hold: comments, headers and footers, sections' page layouts" + as_text +
      as_accepted;
  const std::string rules = "left out what the format cannot hold: horizontal rules";
  const struct {
    std::string_view name;
    std::string said;
  } cases[] = {
      // OpenDocument and RTF hold notes, comments, headers and footers, section breaks, fields
      // and tracked changes.
      {"a.odt", rules},   {"a.rtf", rules},  {"a.html", unpaged}, {"a.md", unpaged},
      {"a.tex", unpaged}, {"a.docx", ""},      {"a.json", ""},
      {"a.txt", interchange + "sections' page layouts, horizontal rules" + as_text},
  };
  std::string pattern = (fs::temp_directory_path() / "file-formats-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const doc::Document plain = doc::Document::from_text("plain");
  for (const auto& c : cases) {
    for (const doc::Document* document : {static_cast<const doc::Document*>(&d), &plain}) {
      const base::WriteNotes notes;
      const auto saved = engine::io::save_path(*program_services().codecs, dir / c.name, *document, std::nullopt);
      ASSERT_TRUE(saved) << c.name << ": " << saved.error().text;
      const bool says = document == &d && !c.said.empty();
      EXPECT_EQ(notes.changes(), says ? std::vector<std::string>{c.said} : std::vector<std::string>{})
          << c.name << (document == &d ? "" : " (plain)");
    }
  }
  // Headers and footers of empty paragraphs, or of only a bookmark, are nothing to lose.
  doc::Document empty_headers = doc::Document::from_text("plain");
  doc::Paragraph marked = doc::Paragraph::from_text("  ", {});
  (void)marked.insert_object(0, doc::InlineObject::BookmarkStart{"_top"}, {});
  doc::Blocks marked_blocks;
  marked_blocks.push_back(doc::share_block(std::move(marked)));
  empty_headers.lastSection.headers.default_ = *empty_headers.add_part(doc::PartKind::Header, {});
  empty_headers.lastSection.footers.default_ = *empty_headers.add_part(doc::PartKind::Footer, std::move(marked_blocks));
  const base::WriteNotes notes;
  ASSERT_TRUE(engine::io::save_path(*program_services().codecs, dir / "b.md", empty_headers, std::nullopt));
  EXPECT_EQ(notes.changes(), std::vector<std::string>{});
  fs::remove_all(dir);
}

TEST(FileFormats, APagePictureIsTheFirstPageAtTwoPixelsPerPoint) {
  const base::Result<Bytes> png = engine::io::serialize(*program_services().codecs, "p.PNG", doc::Document::from_text("a"));
  ASSERT_TRUE(png) << png.error().text;
  ASSERT_GE(png->size(), 24u);
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t{(*png)[at]} << 24) | (std::uint32_t{(*png)[at + 1]} << 16) |
           (std::uint32_t{(*png)[at + 2]} << 8) | std::uint32_t{(*png)[at + 3]};
  };
  // A new document's Letter page, 612 by 792 points.
  EXPECT_EQ(be32(16), 1224u);
  EXPECT_EQ(be32(20), 1584u);
}

// Page output refuses a document with more text than layout may take, naming the limit,
// before anything is laid out or written; text output goes on.
TEST(FileFormats, PageOutputRefusesTextPastTheLayoutLimit) {
  const doc::Document past = doc::Document::from_text(std::string(engine::io::kMaxLayoutTextBytes + 1, 'x'));
  const std::string limit = ": the document's text is longer than the 64 MiB that can be laid out";
  for (const char* name : {"b.pdf", "b.PNG"}) {
    EXPECT_EQ(engine::io::serialize(*program_services().codecs, name, past).error().text, name + limit);
  }
  std::string pattern = (fs::temp_directory_path() / "file-formats-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path pdf = dir / "b.pdf";
  EXPECT_EQ(engine::io::save_path(*program_services().codecs, pdf, past, std::nullopt).error().text, pdf.string() + limit);
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_TRUE(engine::io::serialize(*program_services().codecs, "b.txt", past));
  fs::remove_all(dir);
}

}  // namespace
