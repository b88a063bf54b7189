// Typing, caret, clipboard and format-painter commands run as a script by the program, saved
// as a word-processing package and read back by python-docx.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../docx/peer_test_util.h"
#include "script_util.h"

namespace {

namespace peer = docx::peer;

// The paragraphs as "text|style|numbered|bold words" lines.
constexpr const char* kReadBack = R"(import sys
import docx
d = docx.Document(sys.argv[1])
for p in d.paragraphs:
    numbered = p._p.pPr is not None and p._p.pPr.numPr is not None
    bold = ",".join(r.text for r in p.runs if r.bold)
    print(p.text + "|" + p.style.name + "|" + str(numbered) + "|" + bold)
)";

// "Strong" is a bold run of its own and the rest is plain, so bold found in the second paragraph
// later can only have been carried there.
constexpr const char* kMakeInput = R"(import sys
import docx
d = docx.Document()
p = d.add_paragraph()
p.add_run("Strong").bold = True
p.add_run(" start")
d.add_paragraph("plain words here")
d.save(sys.argv[1])
)";

using cli_script::lines_of;
using cli_script::script_of;

// The path under test is the whole one: commands go to the real program, the package it saves is
// opened by another library, and the tests compare plain lines. A fault in editing or in saving
// shows up the same way.
class TypingScripts : public ::testing::Test {
 protected:
  // Without a temporary directory the paths below would be relative and land in the working
  // directory.
  void SetUp() override { ASSERT_FALSE(dir_.path.empty()); }

  // Runs the script (on `input` when given), saves, and reads the paragraphs back.
  std::vector<std::string> run_and_read(const std::vector<std::string>& commands, const std::string& input = "") {
    const std::string out = (dir_.path / "out.docx").string();
    // Without an input there is no --file, and the script starts from an empty document.
    const std::string file = input.empty() ? "" : " --file " + input;
    const auto ran = peer::run(std::string(SCRIVANO_CLI_PATH) + " run" + file + script_of(commands) + " --save " + out);
    // The ASSERT macros return without a value and can't be used in a function that returns one.
    // After a failure the reading therefore still runs, and its output appears in the comparison.
    EXPECT_EQ(ran.first, 0) << ran.second;
    const auto read = peer::run_python(dir_.path / "read.py", kReadBack, out);
    EXPECT_EQ(read.first, 0) << "python-docx is missing: install python3-docx\n" << read.second;
    return lines_of(read.second);
  }

  peer::TempDir dir_{"typing-script"};
};

TEST_F(TypingScripts, TypingWithCurlyQuotesListsAndCorrections) {
  // The same straight quote is typed twice: after a space it becomes the opening mark, after "hi"
  // the closing one.
  std::vector<std::string> script = {R"(text.insert={"text":"He said "})", R"(text.insert={"text":"\""})",
                                     R"(text.insert={"text":"hi"})", R"(text.insert={"text":"\""})",
                                     "text.newParagraph"};
  // Keys go in one at a time, as from a keyboard. "1. " at the start of a paragraph turns it into
  // a list item, and those three characters leave the text.
  for (const char* key : {"1", ".", " ", "i", "t", "e", "m"}) script.push_back(std::string(R"(text.insert={"text":")") + key + "\"}");
  // The first Enter opens a second item; the second, on that empty item, ends the list. That is
  // why three paragraphs come back and the last is Normal and unnumbered.
  script.insert(script.end(), {"text.newParagraph", "text.newParagraph"});
  // No Enter follows these keys, so the capital S and the change of "teh" to "the" must happen
  // during typing.
  for (const char* key : {"s", "o", " ", "t", "e", "h", " ", "e", "n", "d"}) {
    script.push_back(std::string(R"(text.insert={"text":")") + key + "\"}");
  }
  EXPECT_EQ(run_and_read(script), (std::vector<std::string>{
                                       "He said \u201Chi\u201D|Normal|False|",
                                       "Item|List Paragraph|True|",  // Enter capitalises the first word
                                       "So the end|Normal|False|",
                                   }));
}

TEST_F(TypingScripts, CaretMovesClipboardUndoAndRingPastes) {
  // The raw insertions skip the corrections, so the lower-case starts stay. From the end of the
  // longer first line, caret.down lands at the end of the shorter second one, where "!" and "?"
  // go. The redo must bring back exactly what the undo took.
  const std::vector<std::string> script = {
      R"(text.insert={"text":"alpha beta gamma\rsecond line","raw":true})",
      "caret.docStart",
      "caret.wordRight",
      R"(caret.wordRight={"extend":true})",
      "edit.cut",  // "beta "
      "caret.end",
      "edit.paste",  // at the end of the first line
      "caret.down",
      R"(text.insert={"text":"!","raw":true})",
      R"(text.insert={"text":"?","raw":true})",
      "edit.undo",
      "edit.redo",
      "caret.docStart",
      R"(caret.wordRight={"extend":true})",
      "edit.copy",  // "alpha "
      "caret.docEnd",
      "text.newParagraph",
      R"(edit.pasteClipboardItem={"index":1})",
      "edit.paste",
  };
  // In the last line, item 1 is the older "beta " and item 0 the newer "alpha ". Pasting the older
  // one doesn't move it to the front, so the plain paste after it still gives "alpha ".
  EXPECT_EQ(run_and_read(script), (std::vector<std::string>{
                                       "alpha gammabeta |Normal|False|",
                                       "second line!?|Normal|False|",
                                       "beta alpha |Normal|False|",
                                   }));
}

TEST_F(TypingScripts, PasteSpecialReadsHtmlContent) {
  const std::vector<std::string> script = {
      R"(text.insert={"text":"before ","raw":true})",
      R"(edit.pasteSpecial={"as":"html","text":"  <p><b>x</b></p>"})",
  };
  // The spaces before the tag are dropped, and the HTML paragraph joins the line at the caret and
  // keeps its bold.
  EXPECT_EQ(run_and_read(script), (std::vector<std::string>{"before x|Normal|False|x"}));
}

TEST_F(TypingScripts, PasteSpecialReadsRtfContentAndRefusesOtherText) {
  // After C++ and JSON unescaping the content is {\rtf1 {\b y}}. The space after \b ends the
  // control word and isn't text.
  const std::vector<std::string> script = {
      R"(text.insert={"text":"before ","raw":true})",
      R"(edit.pasteSpecial={"as":"rtf","text":"{\\rtf1 {\\b y}}"})",
  };
  EXPECT_EQ(run_and_read(script), (std::vector<std::string>{"before y|Normal|False|y"}));

  // Text that isn't RTF fails the run instead of being pasted as it stands. The single quotes keep
  // the shell away from the JSON.
  const auto refused = peer::run(std::string(SCRIVANO_CLI_PATH) +
                                 R"( run --cmd 'edit.pasteSpecial={"as":"rtf","rtf":"plain"}')");
  EXPECT_NE(refused.first, 0);
  EXPECT_NE(refused.second.find("bad RTF: not an RTF document (it doesn't start with {\\rtf)"), std::string::npos)
      << refused.second;
}

TEST_F(TypingScripts, FormatPainterCarriesBoldOntoAnotherParagraphsWord) {
  const std::string input = (dir_.path / "in.docx").string();
  const auto made = peer::run_python(dir_.path / "make.py", kMakeInput, input);
  ASSERT_EQ(made.first, 0) << made.second;
  // Nothing is selected at either place. Offset 2 lies inside the bold "Strong", and offset 8
  // inside "words", which covers 6 to 10. The format goes to the whole word around the caret, with
  // the space after it, as the expected "words " shows.
  const std::vector<std::string> script = {
      R"(caret.set={"pos":{"block":0,"off":2}})",
      "edit.formatPainter",
      R"(caret.set={"pos":{"block":1,"off":8}})",
      "edit.pasteFormat",
  };
  EXPECT_EQ(run_and_read(script, input), (std::vector<std::string>{
                                              "Strong start|Normal|False|Strong",
                                              "plain words here|Normal|False|words ",
                                          }));
}

}  // namespace
