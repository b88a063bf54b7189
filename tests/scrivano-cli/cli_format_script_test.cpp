// Character formatting, change of case and replace all run as a script by the program, saved
// as a word-processing package and read back by python-docx.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../docx/peer_test_util.h"
#include "script_util.h"

namespace {

namespace peer = docx::peer;

// Every run with a non-empty text as "text|bold|italic|underline|size|font|colour|highlight",
// and "--" between paragraphs.
constexpr const char* kReadRuns = R"(import sys
import docx
d = docx.Document(sys.argv[1])
for p in d.paragraphs:
    for r in p.runs:
        if not r.text:
            continue
        f = r.font
        size = f.size.pt if f.size is not None else None
        color = str(f.color.rgb) if f.color is not None and f.color.type is not None else None
        highlight = str(f.highlight_color).split(" ")[0] if f.highlight_color is not None else None
        print("|".join(str(x) for x in [r.text, r.bold, r.italic, r.underline, size, f.name, color, highlight]))
    print("--")
)";

using cli_script::lines_of;
using cli_script::script_of;

// Runs a script on a new document, saves it and returns the runs that python-docx finds.
// GoogleTest builds a new fixture for each test, so the fixed names out.docx and read.py don't
// clash between tests.
class FormatScripts : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no path is built from an empty
  // directory name.
  void SetUp() override { ASSERT_FALSE(dir_.path.empty()); }

  // The checks are EXPECT because ASSERT can't be used in a function that returns a value. After a
  // failure the lines read so far are still returned and compared.
  std::vector<std::string> run_and_read(const std::vector<std::string>& commands) {
    const std::string out = (dir_.path / "out.docx").string();
    const auto ran = peer::run(std::string(SCRIVANO_CLI_PATH) + " run" + script_of(commands) + " --save " + out);
    EXPECT_EQ(ran.first, 0) << ran.second;
    const auto read = peer::run_python(dir_.path / "read.py", kReadRuns, out);
    EXPECT_EQ(read.first, 0) << "python-docx is missing: install python3-docx\n" << read.second;
    return lines_of(read.second);
  }

  peer::TempDir dir_{"format-script"};
};

TEST_F(FormatScripts, ReplaceAllAndBoldOnASelectionAndAroundTheCaret) {
  // The \r in the inserted text starts the second paragraph. Offset 7 in "bold here" counts five
  // characters up to the h and two more, so the caret stands inside "here" with nothing selected,
  // and format.bold takes the whole word.
  const std::vector<std::string> script = {
      R"(text.insert={"text":"the cat saw the cat\rbold here and there","raw":true})",
      R"(edit.replaceAll={"text":"cat","with":"dog"})",
      R"(select.text={"text":"saw"})",
      "format.bold",
      R"(caret.set={"pos":{"block":1,"off":7}})",  // he|re
      "format.bold",
  };
  // None is what python-docx gives for a property that the run doesn't set itself, so these lines
  // also show that nothing was written on the neighbouring runs.
  EXPECT_EQ(run_and_read(script), (std::vector<std::string>{
                                       "the dog |None|None|None|None|None|None|None",
                                       "saw|True|None|None|None|None|None|None",
                                       " the dog|None|None|None|None|None|None|None",
                                       "--",
                                       "bold |None|None|None|None|None|None|None",
                                       "here|True|None|None|None|None|None|None",
                                       " and there|None|None|None|None|None|None|None",
                                       "--",
                                   }));
}

TEST_F(FormatScripts, FontPropertiesOnAnotherWordAndUpperCase) {
  // Several inputs are not in their stored form: the font name has spaces around it, the colour a
  // "#", and the size is no multiple of half a point. The second selection moves off "fancy", so
  // the change of case leaves that word alone.
  const std::vector<std::string> script = {
      R"(text.insert={"text":"plain fancy straße","raw":true})",
      R"(select.text={"text":"fancy"})",
      "format.italic",
      "format.underline",
      R"(format.size={"size":15.3})",
      R"(format.font={"name":" Carlito "})",
      R"(format.color={"color":"#C00000"})",
      R"(format.highlight={"color":"Bright Green"})",
      R"(select.text={"text":"straße"})",
      R"(format.changeCase={"mode":"upper"})",
  };
  // Sizes are stored in half points: 15.3 is 30.6 of them, rounded to 31, which reads back as
  // 15.5. Upper case turns ß into SS, so the word grows from six letters to seven. The space
  // before it is in the same run, as both have the same formatting.
  EXPECT_EQ(run_and_read(script), (std::vector<std::string>{
                                       "plain |None|None|None|None|None|None|None",
                                       "fancy|None|True|True|15.5|Carlito|C00000|BRIGHT_GREEN",
                                       " STRASSE|None|None|None|None|None|None|None",
                                       "--",
                                   }));
}

}  // namespace
