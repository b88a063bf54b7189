// Equations through the command-line program's scripts: every built-in inserts, typing builds
// up in both input formats, moving leaves at both ends, numbering and conversion undo
// themselves; pandoc reads a saved equation as LaTeX, and the LaTeX the program reports for
// the built-ins compiles with LuaLaTeX and amsmath. A missing peer fails the test.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../docx/peer_test_util.h"

namespace {

namespace peer = docx::peer;
using nlohmann::json;

// Runs the command-line program as a child process and checks the JSON it prints, or hands its
// output to pandoc and LuaLaTeX. run_script quotes the commands for the shell, collects the
// replies in command order and returns them, so the tests address a reply by the position of its
// command, counted from zero. The commands of one call work on the same document, which is why a
// script ends with equation.get to see what the earlier ones left. The built-in names are shared
// by the insertion test and the LuaLaTeX test.
const char* const kBuiltins[] = {"pythagoras", "area",   "quadratic", "binomial", "expansion",
                                 "euler",      "derivative", "taylor", "gaussian", "fourier",
                                 "trig1",      "trig2",  "normal",    "bayes"};

// Wraps a command in single quotes, where the shell leaves backslashes and double quotes alone, so
// JSON and LaTeX pass unchanged. A single quote can't stand inside such quotes: it closes them,
// adds an escaped quote and opens them again, so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// Runs the commands with --print and answers each reply in order.
std::vector<json> run_script(const std::vector<std::string>& commands, const std::string& extra = "") {
  std::string line = std::string(SCRIVANO_CLI_PATH) + " run --print";
  for (const std::string& c : commands) line += " --cmd " + quoted(c);
  // Appended without quoting, so the caller supplies the leading space and a path that the shell
  // reads as one word.
  line += extra;
  const auto ran = peer::run(line);
  // Not fatal, since ASSERT needs a void function. After a failed run the replies may be too few,
  // so callers that index them check the size first.
  EXPECT_EQ(ran.first, 0) << ran.second;
  std::vector<json> replies;
  std::size_t from = 0;
  while (from < ran.second.size()) {
    const std::size_t end = ran.second.find('\n', from);
    const std::string row = ran.second.substr(from, end - from);
    // A row such as x: {"a":1} is cut two characters after the colon and parsed from the brace on.
    // Rows without ": {" are dropped and take up no position in the replies.
    if (const std::size_t colon = row.find(": {"); colon != std::string::npos) {
      replies.push_back(json::parse(row.substr(colon + 2)));
    }
    // The last row may lack a newline; substr has then taken the rest of the text. Going on would
    // wrap npos + 1 to 0 and read the output again from the start.
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return replies;
}

TEST(CliEquations, EveryBuiltinInsertsAndTheQuadraticReportsBothForms) {
  for (const char* b : kBuiltins) {
    const auto replies = run_script({std::string(R"(insert.equation={"builtin":")") + b + R"(","edit":false})",
                                     "equation.get={}"});
    ASSERT_EQ(replies.size(), 2u) << b;
    EXPECT_FALSE(replies[1]["linear"].get<std::string>().empty()) << b;
  }
  const auto replies = run_script({R"(insert.equation={"builtin":"quadratic","edit":false})", "equation.get={}"});
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[1]["linear"], "x=(\u2212b\u00B1\u221A(b^2\u22124ac))/2a");
  EXPECT_EQ(replies[1]["latex"], "x=\\frac{-b\\pm \\sqrt{{b}^{2}-4ac}}{2a}");
  EXPECT_EQ(replies[1]["display"], true);
}

// The space at the end of the typed text is what makes the fraction build up. Inside the raw
// strings \\frac is a JSON escape, so the program gets a single backslash.
TEST(CliEquations, TypingBuildsUpInBothInputFormats) {
  const auto linear = run_script({"insert.equation={}", R"(equation.type={"text":"a/b "})", "equation.get={}"});
  ASSERT_EQ(linear.size(), 3u);
  EXPECT_EQ(linear[2]["latex"], "\\frac{a}{b}");

  const auto latex = run_script({R"(equation.inputFormat={"format":"latex"})", "insert.equation={}",
                                 R"(equation.type={"text":"\\frac{a}{b} "})", R"(equation.type={"text":"+c "})",
                                 "equation.get={}"});
  ASSERT_EQ(latex.size(), 5u);
  EXPECT_EQ(latex[4]["latex"], "\\frac{a}{b}+c");
}

TEST(CliEquations, MoveLeavesAtBothEndsNumberAndConvertGiveBackTheEquation) {
  // equation.edit puts the caret back in the equation at offset 0, so that the second move starts
  // from its left end.
  const auto moved = run_script({R"(insert.equation={"linear":"x"})", R"(equation.move={"dir":"right"})",
                                 R"(equation.edit={"pos":{"off":0}})", R"(equation.move={"dir":"left"})"});
  ASSERT_EQ(moved.size(), 4u);
  EXPECT_EQ(moved[1]["focus"]["off"], 3);
  EXPECT_EQ(moved[3]["focus"]["off"], 0);

  // The same command switches numbering on and off: the first call adds "#" to the linear form,
  // the second takes it away.
  const auto numbered = run_script({R"(insert.equation={"linear":"E=mc^2"})", "equation.number={}",
                                    "equation.number={}", "equation.get={}"});
  ASSERT_EQ(numbered.size(), 4u);
  EXPECT_EQ(numbered[1]["linear"], "E=mc^2#");
  EXPECT_EQ(numbered[3]["linear"], "E=mc^2");

  for (const char* format : {"unicode", "latex"}) {
    const auto converted = run_script({std::string(R"(equation.inputFormat={"format":")") + format + "\"}",
                                       R"(insert.equation={"linear":"\u221A(x+1)/2"})",
                                       R"(equation.convert={"to":"linear"})", R"(equation.convert={"to":"professional"})",
                                       "equation.get={}"});
    ASSERT_EQ(converted.size(), 5u) << format;
    const std::string original = converted[1]["linear"].get<std::string>();
    // The linear form follows the input format: with "latex" it is LaTeX source, with "unicode"
    // the text that the insertion reported. Converting back to professional must give that first
    // text in both cases.
    EXPECT_EQ(converted[2]["linear"].get<std::string>(),
              std::string(format) == "latex" ? std::string("\\frac{\\sqrt{x+1}}{2}") : original);
    EXPECT_EQ(converted[4]["linear"], original) << format;
    EXPECT_EQ(converted[4]["linearForm"], false) << format;
  }
}

TEST(CliEquationPeers, PandocReadsTheSavedQuadraticAsLatex) {
  ASSERT_EQ(peer::run("command -v pandoc").first, 0) << "pandoc is missing: install pandoc";
  peer::TempDir dir("equation-pandoc");
  ASSERT_FALSE(dir.path.empty());
  const std::string docx = (dir.path / "q.docx").string();
  // The replies are not needed; a failed run is still reported by the check inside run_script.
  run_script({R"(insert.equation={"builtin":"quadratic","edit":false})"}, " --save " + docx);
  const auto read = peer::run("pandoc -f docx -t latex " + docx);
  ASSERT_EQ(read.first, 0) << read.second;
  // Looks for the command names alone, so pandoc may choose its own spacing and braces.
  for (const char* command : {"\\frac", "\\sqrt", "\\pm"}) {
    EXPECT_NE(read.second.find(command), std::string::npos) << command << " in " << read.second;
  }
}

TEST(CliEquationPeers, LatexOfEveryBuiltinCompilesWithLuaLatex) {
  ASSERT_EQ(peer::run("command -v lualatex").first, 0) << "LuaLaTeX is missing: install texlive-luatex";
  peer::TempDir dir("equation-lualatex");
  ASSERT_FALSE(dir.path.empty());
  std::vector<std::string> script;
  for (const char* b : kBuiltins) {
    script.push_back(std::string(R"(insert.equation={"builtin":")") + b + R"(","edit":false})");
    script.push_back("equation.get={}");
    // A new paragraph after each equation, so the next one is inserted apart from it.
    script.push_back("text.newParagraph={}");
  }
  const auto replies = run_script(script);
  std::string body;
  std::size_t count = 0;
  for (const json& r : replies) {
    // Replies without LaTeX are passed over. The count must then equal the 14 built-ins, which
    // fails both when an equation.get gives no LaTeX and when another command's reply starts to
    // carry it.
    if (!r.contains("latex")) continue;
    body += "\\[" + r["latex"].get<std::string>() + "\\]\n";
    ++count;
  }
  ASSERT_EQ(count, std::size(kBuiltins));
  {
    // The stream lives in its own block: its destructor flushes and closes the file before
    // lualatex reads it.
    std::ofstream tex(dir.path / "builtins.tex");
    tex << "\\documentclass{article}\n\\usepackage{amsmath}\n\\begin{document}\n" << body << "\\end{document}\n";
  }
  // nonstopmode keeps TeX from waiting for input at an error, and -halt-on-error turns the first
  // error into a non-zero status.
  const auto ran = peer::run("cd " + dir.path.string() +
                             " && timeout 600 lualatex -interaction=nonstopmode -halt-on-error builtins.tex");
  EXPECT_EQ(ran.first, 0) << body << ran.second;
  EXPECT_TRUE(std::filesystem::exists(dir.path / "builtins.pdf"));
}

}  // namespace
