// Tracked changes and a comment made by a command script under a named author: the saved
// package's revision marks and comment, the same changes listed after reopening, accepting
// and rejecting them all, and LibreOffice's reading of the package.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "../docx/peer_test_util.h"
#include "script_util.h"

namespace {

namespace peer = docx::peer;
using cli_script::script_of;

// The tracked changes and comments of a package as "kind|author" lines, through the zip reader
// of Python's standard library.
constexpr const char* kReadMarks = R"py(import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
d = z.read("word/document.xml").decode()
for tag in ("w:ins", "w:del", "w:rPrChange"):
    for m in re.finditer("<" + tag + r" [^>]*w:author=\"([^\"]*)\"", d):
        print(tag + "|" + m.group(1))
print("range|" + str(bool(re.search(r"<w:commentRangeStart w:id=\"0\"/>.*?delta.*?<w:commentRangeEnd w:id=\"0\"/>", d))))
c = z.read("word/comments.xml").decode()
for m in re.finditer(r"<w:comment [^>]*>", c):
    a = re.search(r"w:author=\"([^\"]*)\"", m.group(0)).group(1)
    i = re.search(r"w:initials=\"([^\"]*)\"", m.group(0)).group(1)
    print("comment|" + a + "|" + i)
)py";

// The kinds and authors of LibreOffice's tracked changes and annotations in a flat document.
constexpr const char* kReadFodt = R"py(import re, sys
d = open(sys.argv[1], encoding="utf-8").read()
for m in re.finditer(r"<text:changed-region.*?</text:changed-region>", d, re.S):
    kind = re.search(r"<text:(insertion|deletion|format-change)", m.group(0)).group(1)
    print(kind + "|" + re.search(r"<dc:creator>(.*?)</dc:creator>", m.group(0)).group(1))
for m in re.finditer(r"<office:annotation .*?</office:annotation>", d, re.S):
    print("annotation|" + re.search(r"<dc:creator>(.*?)</dc:creator>", m.group(0)).group(1))
)py";

// The "kind|author" of every entry of a printed "review.changes" reply, in order.
std::vector<std::string> listed_changes(const std::string& printed) {
  std::vector<std::string> out;
  const std::string key = "review.changes: ";
  // Only the first such reply is read. Without one the list stays empty, so the caller's
  // comparison fails and shows the output.
  const std::size_t at = printed.find(key);
  if (at == std::string::npos) return out;
  // With no line feed after the reply, find gives npos and the length stays huge, so substr takes
  // the rest of the text.
  const std::string line = printed.substr(at + key.size(), printed.find('\n', at) - at - key.size());
  // Each entry must print "author" before "kind"; the lazy gap then stops at the nearest kind. The
  // "re" delimiter is needed because the pattern itself contains a parenthesis followed by a
  // quote.
  const std::regex entry(R"re("author":"([^"]*)".*?"kind":"([a-z]+)")re");
  // The iterator refers to both the line and the pattern without copying them, so both must be
  // named variables that outlive the loop.
  for (auto it = std::sregex_iterator(line.begin(), line.end(), entry); it != std::sregex_iterator(); ++it) {
    out.push_back((*it)[2].str() + "|" + (*it)[1].str());
  }
  return out;
}

TEST(ReviewScripts, TrackedEditsAndACommentByANamedAuthorRoundTrip) {
  peer::TempDir dir("review-script");
  ASSERT_FALSE(dir.path.empty());
  const std::string cli = SCRIVANO_CLI_PATH;
  const std::string out = (dir.path / "out.docx").string();
  // The first text goes in before tracking is switched on, so it carries no mark and rejecting
  // everything can return to it. After that come one insertion, one deletion, one format change
  // and a comment. The listing comes last so that it sees all of them.
  const std::vector<std::string> script = {
      R"(text.insert={"text":"alpha beta gamma delta"})",
      R"(review.trackChanges={"value":true})",
      "caret.docEnd",
      R"(text.insert={"text":" added"})",
      R"(select.text={"text":"alpha "})",
      "text.delete",
      R"(select.text={"text":"gamma"})",
      "format.bold",
      R"(select.text={"text":"delta"})",
      R"(review.newComment={"text":"check this"})",
      "review.changes",
  };
  // The single quotes keep the two-word name as one shell argument. The listing can only be read
  // back because --print puts the replies in the output.
  const auto ran = peer::run(cli + " run --author 'Avery Quinn'" + script_of(script) + " --save " + out + " --print");
  ASSERT_EQ(ran.first, 0) << ran.second;
  // This is the order of the text, not of the edits: the deletion stands at the start, the bold
  // word in the middle and the insertion at the end, though the insertion was made first.
  const std::vector<std::string> expected = {"delete|Avery Quinn", "format|Avery Quinn", "insert|Avery Quinn"};
  EXPECT_EQ(listed_changes(ran.second), expected) << ran.second;

  const auto marks = peer::run_python(dir.path / "marks.py", kReadMarks, out);
  ASSERT_EQ(marks.first, 0) << marks.second;
  // The order differs from the listing because the script searches for one tag after another.
  // "range|True" means that "delta" lies between the marks of comment 0, and "AQ" are the initials
  // saved for the author's name.
  EXPECT_EQ(marks.second,
            "w:ins|Avery Quinn\nw:del|Avery Quinn\nw:rPrChange|Avery Quinn\nrange|True\ncomment|Avery Quinn|AQ\n");

  // Reopened: the same changes and the comment; accepting and rejecting give both texts.
  const auto reopened = peer::run(cli + " run --file " + out + script_of({"review.changes", "review.comments"}) + " --print");
  ASSERT_EQ(reopened.first, 0) << reopened.second;
  EXPECT_EQ(listed_changes(reopened.second), expected) << reopened.second;
  EXPECT_NE(reopened.second.find(R"("author":"Avery Quinn")"), std::string::npos);
  EXPECT_NE(reopened.second.find(R"("text":"check this")"), std::string::npos) << reopened.second;
  // Accepting drops "alpha " and keeps " added"; rejecting does the reverse and gives back the
  // first text. Both runs open the same package and save under their own names, so the second
  // still finds every change pending.
  for (const auto& [command, text] : {std::pair{"review.acceptAll", "beta gamma delta added"},
                                      std::pair{"review.rejectAll", "alpha beta gamma delta"}}) {
    const std::string saved = (dir.path / (std::string(command) + ".docx")).string();
    const auto resolved = peer::run(cli + " run --file " + out + script_of({command}) + " --save " + saved);
    ASSERT_EQ(resolved.first, 0) << resolved.second;
    const auto plain = peer::run(cli + " text " + saved);
    EXPECT_EQ(plain.second, std::string(text) + "\n") << command;
  }

  ASSERT_EQ(peer::run("command -v soffice").first, 0) << "LibreOffice is missing: install libreoffice-writer-nogui";
  // HOME and the profile directory both point into the temporary directory, so the conversion
  // neither depends on nor changes the user's own LibreOffice settings. The timeout turns a hang
  // into a failed exit status.
  const auto converted = peer::run("cd " + dir.path.string() + " && HOME=" + dir.path.string() +
                                   " timeout 300 soffice -env:UserInstallation=file://" + (dir.path / "profile").string() +
                                   " --headless --norestore --convert-to fodt --outdir " + (dir.path / "lo").string() +
                                   " " + out);
  ASSERT_EQ(converted.first, 0) << converted.second;
  const auto theirs = peer::run_python(dir.path / "fodt.py", kReadFodt, (dir.path / "lo" / "out.fodt").string());
  ASSERT_EQ(theirs.first, 0) << theirs.second;
  // The annotation comes last because the script prints all changed regions before it looks for
  // annotations.
  EXPECT_EQ(theirs.second, "deletion|Avery Quinn\nformat-change|Avery Quinn\ninsertion|Avery Quinn\nannotation|Avery Quinn\n");
}

}  // namespace
