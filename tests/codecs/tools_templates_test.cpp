// Templates through the installed writers and readers: "file.saveTemplate" writes a template
// package with ".dotx" added unless the path ends in it exactly, and "file.newFromTemplate"
// opens it as a new, untitled document.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <span>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "container/zip.h"
#include "doc/document.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
using base::Json;
using engine::session::Session;

// Gives a test a directory of its own and removes it with all its contents when the test ends. If
// the directory can't be made, path stays empty, so each test asserts on it before writing
// anything.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "templates-XXXXXX").string();
    // mkdtemp replaces the six X's inside the string's own buffer, so afterwards pattern holds the
    // real name.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~ScratchDir() {
    // With an error code, remove_all reports a failed cleanup instead of throwing, and a throw
    // leaving a destructor would end the whole test program.
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

std::string body_text(const Session& s) { return s.doc.story_text(doc::StoryRef::body()); }

using Templates = ::testing::Test;

TEST_F(Templates, SavedWithTheSuffixAndOpenedAsNewUntitledDocuments) {
  ScratchDir dir;
  ASSERT_FALSE(dir.path.empty());
  Session s(doc::Document::from_text("Dear reader\nYours truly"), program_services());
  // Path and dirty flag are set by hand so that the checks after the loop can show that saving a
  // template touches neither.
  s.path = dir.path / "letter.docx";
  s.dirty = false;

  struct Case {
    std::string given;
    std::string written;
  };
  // The suffix is compared with case and is added, never swapped: "Report.DOTX" and "Letter.docx"
  // both keep their old ending and gain ".dotx".
  const Case cases[] = {
      {"Memo.dotx", "Memo.dotx"},
      {"Report", "Report.dotx"},
      {"Report.DOTX", "Report.DOTX.dotx"},
      {"Letter.docx", "Letter.docx.dotx"},
  };
  for (const Case& c : cases) {
    const auto reply = s.execute("file.saveTemplate", Json{{"path", (dir.path / c.given).string()}});
    ASSERT_TRUE(reply) << reply.error().fmt();
    // The reply names the file actually written, which for "Report" is "Report.dotx".
    EXPECT_EQ(*reply, (Json{{"path", (dir.path / c.written).string()}}));
    EXPECT_TRUE(fs::is_regular_file(dir.path / c.written)) << c.written;
  }
  EXPECT_FALSE(fs::exists(dir.path / "Report"));
  EXPECT_EQ(s.path, dir.path / "letter.docx");  // the session's own file stays
  EXPECT_FALSE(s.dirty);

  // The package is a template: its main part has the template content type.
  std::stringstream bytes;
  bytes << std::ifstream(dir.path / "Memo.dotx", std::ios::binary).rdbuf();
  const std::string package = bytes.str();
  base::Result<container::zip::Archive> archive = container::zip::Archive::open(
      std::span(reinterpret_cast<const std::uint8_t*>(package.data()), package.size()));
  ASSERT_TRUE(archive);
  const auto types = archive->read("[Content_Types].xml", 1 << 20);
  ASSERT_TRUE(types);
  const std::string text(types->begin(), types->end());
  EXPECT_NE(text.find("wordprocessingml.template.main+xml"), std::string::npos) << text;

  // This session starts with other text and a path, so the checks below can see both replaced by
  // the template's text and no path.
  Session other(doc::Document::from_text("something else"), program_services());
  other.path = dir.path / "other.docx";
  for (const char* name : {"Memo.dotx", "Report.DOTX.dotx"}) {
    ASSERT_TRUE(other.execute("file.newFromTemplate", Json{{"path", (dir.path / name).string()}}));
    EXPECT_EQ(body_text(other), "Dear reader\nYours truly") << name;
    EXPECT_FALSE(other.path.has_value()) << name;
    EXPECT_TRUE(other.dirty) << name;
  }
}

// The target's parent directory doesn't exist and must not be created by the command. The error
// begins with the full target path, and session path, dirty flag and undo stack stay as they were.
TEST_F(Templates, AFailedWriteChangesNothing) {
  ScratchDir dir;
  ASSERT_FALSE(dir.path.empty());
  Session s(doc::Document::from_text("text"), program_services());
  s.dirty = false;
  const std::string target = (dir.path / "missing" / "T.dotx").string();
  const auto reply = s.execute("file.saveTemplate", Json{{"path", target}});
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().kind, engine::session::CommandError::Kind::Failed);
  EXPECT_TRUE(reply.error().text.starts_with(target + ": ")) << reply.error().text;
  EXPECT_FALSE(fs::exists(dir.path / "missing"));
  EXPECT_FALSE(s.path.has_value());
  EXPECT_FALSE(s.dirty);
  EXPECT_TRUE(s.history.undo_stack.empty());
}

}  // namespace
