// An agent session through the official MCP client SDK (Node.js, installed by scripts/setup
// under tests/mcp/sdk-client): `scrivano-cli mcp` is started over the SDK's standard-input
// transport, and the document it builds and saves is read back by python-docx and pdftotext.
// A missing Node.js or SDK fails the test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../docx/peer_test_util.h"
#include "base/json_parse.h"
#include "base/json_text.h"

namespace {

namespace fs = std::filesystem;
using base::Json;

const fs::path kClientFolder = fs::path(HALCYON_SOURCE_DIR) / "tests" / "mcp" / "sdk-client";

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Exit status and standard output of a shell command; standard error goes to `err_file`.
std::pair<int, std::string> run(const std::string& command, const fs::path& err_file) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>" + quoted(err_file.string())).c_str(), "r");
  if (pipe == nullptr) return {-1, out};
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
  return {::pclose(pipe), out};
}

std::string read_all(const fs::path& p) {
  std::string out;
  if (FILE* f = std::fopen(p.c_str(), "rb")) {
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;) out.append(buffer.data(), n);
    std::fclose(f);
  }
  return out;
}

// An empty folder of the test's own under the temporary directory.
fs::path fresh_folder(const std::string& prefix) {
  const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs a task of the SDK client (a script in its folder, given the program and `args`): what
// it printed, read as JSON; an empty value, with the failure recorded, when it failed or
// printed something else.
std::optional<Json> run_task(const std::string& script, const std::vector<fs::path>& args, const fs::path& err) {
  std::string command = "cd " + quoted(kClientFolder.string()) + " && node " + script + " " + quoted(SCRIVANO_CLI_PATH);
  for (const fs::path& a : args) command += " " + quoted(a.string());
  const auto [status, out] = run(command, err);
  if (status != 0) {
    ADD_FAILURE() << script << ": " << read_all(err);
    return std::nullopt;
  }
  base::Result<Json> parsed = base::parse_json(out);
  if (!parsed) {
    ADD_FAILURE() << script << " printed: " << out;
    return std::nullopt;
  }
  return std::move(*parsed);
}

TEST(McpSdkSession, BuildsEditsAndSavesADocument) {
  const fs::path dir = fresh_folder("mcp_sdk_");
  const fs::path err = dir / "stderr";

  const auto [node_status, node_version] = run("node --version", err);
  ASSERT_EQ(node_status, 0) << "Node.js is missing: run scripts/setup";
  ASSERT_GE(std::atoi(node_version.c_str() + (node_version.starts_with("v") ? 1 : 0)), 18) << node_version;
  ASSERT_TRUE(fs::exists(kClientFolder / "node_modules" / "@modelcontextprotocol" / "sdk" / "package.json"))
      << "the MCP client SDK is missing: run scripts/setup";

  const std::optional<Json> parsed = run_task("session.mjs", {dir}, err);
  ASSERT_TRUE(parsed);
  const Json& seen = *parsed;

  EXPECT_EQ(seen["server"]["name"], "scrivano");
  EXPECT_EQ(seen["server"]["version"], "0.5.0");
  EXPECT_EQ(seen["protocolVersion"], "2025-06-18");
  EXPECT_NE(seen["instructions"].get<std::string>().find("Backend: headless session (no window)."), std::string::npos);
  EXPECT_EQ(base::to_compact(seen["tools"]),
            R"(["list_commands","execute","batch","new_document","open_document","save_document","type_text",)"
            R"("select_text","get_text","inspect_document","render_page","parity","screenshot","click","key","ui_inspect"])");
  EXPECT_EQ(base::to_compact(seen["resources"]), R"(["scrivano://document","scrivano://commands"])");
  // Every call succeeds but the last, which names a tool in the wrong case.
  const Json& calls = seen["calls"];
  ASSERT_FALSE(calls.empty());
  for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
    EXPECT_FALSE(calls[i]["isError"].get<bool>()) << base::to_compact(calls[i]);
  }
  EXPECT_EQ(calls.back()["text"], "unknown tool `Execute`");
  EXPECT_TRUE(calls.back()["isError"].get<bool>());
  EXPECT_EQ(seen["text"], "Quarterly Report\nSales rose and the outlook is bright.\nCosts fell.");
  EXPECT_EQ(seen["documentResource"], "application/json");
  EXPECT_EQ(seen["render"][0]["mimeType"], "image/png");
  EXPECT_GT(seen["render"][0]["bytes"].get<std::uint64_t>(), 100u);
  EXPECT_EQ(seen["render"][1]["text"], R"({"height":396,"pages":1,"width":306})");

  // python-docx reads the heading style, the text and the bold word.
  const auto [docx_status, docx_out] =
      run("/usr/bin/python3 " + quoted((kClientFolder / "docx_summary.py").string()) + " " +
              quoted((dir / "report.docx").string()),
          err);
  ASSERT_EQ(docx_status, 0) << read_all(err);
  EXPECT_EQ(docx_out,
            R"({"paragraphs": [{"text": "Quarterly Report", "style": "Heading 1", "bold": []}, )"
            R"({"text": "Sales rose and the outlook is bright.", "style": "Normal", "bold": ["bright"]}, )"
            R"({"text": "Costs fell.", "style": "Normal", "bold": []}]})"
            "\n");

  // pdftotext finds the typed text in the PDF.
  const auto [pdf_status, pdf_text] = run("pdftotext -enc UTF-8 " + quoted((dir / "report.pdf").string()) + " -", err);
  ASSERT_EQ(pdf_status, 0) << read_all(err);
  for (std::string_view words : {"Quarterly Report", "Sales rose and the outlook is bright.", "Costs fell."}) {
    EXPECT_NE(pdf_text.find(words), std::string::npos) << words << " in:\n" << pdf_text;
  }
  // The heading and the bold word are set in a bold face.
  const auto [fonts_status, fonts] = run("pdffonts " + quoted((dir / "report.pdf").string()), err);
  ASSERT_EQ(fonts_status, 0) << read_all(err);
  EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
  fs::remove_all(dir);
}

// A document of more than 3,300 pages, whose text is larger than what the SDK reads in one
// line: get_text hands it out in pages and the session lives on.
TEST(McpSdkSession, ReadsAVeryLongDocumentInPages) {
  const fs::path dir = fresh_folder("mcp_sdk_long_");
  const fs::path err = dir / "stderr";
  ASSERT_TRUE(fs::exists(kClientFolder / "node_modules" / "@modelcontextprotocol" / "sdk" / "package.json"))
      << "the MCP client SDK is missing: run scripts/setup";

  const std::string sentence = "The committee met again and the minutes record each decision with care. ";
  std::string text;
  constexpr int kParagraphs = 36'000;
  for (int i = 0; i < kParagraphs; ++i) {
    text += "Paragraph " + std::to_string(i + 1) + ". ";
    for (int j = 0; j < 4; ++j) text += sentence;
    text += "\n";
  }
  text.pop_back();  // the last line ends the file, so the file is the document's text exactly
  const fs::path document = dir / "long.txt";
  {
    FILE* f = std::fopen(document.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    std::fclose(f);
  }
  ASSERT_GT(text.size(), std::size_t{10'485'760}) << "larger than one line the SDK reads";

  const std::optional<Json> parsed = run_task("long_text.mjs", {document}, err);
  ASSERT_TRUE(parsed);
  const Json& seen = *parsed;
  EXPECT_EQ(base::to_compact(seen["errors"]), "[]");
  EXPECT_GT(seen["pagesOfText"].get<std::uint64_t>(), 10u);
  EXPECT_LT(seen["longestReply"].get<std::uint64_t>(), std::uint64_t{8} << 20);
  EXPECT_EQ(seen["textBytes"].get<std::uint64_t>(), text.size());
  EXPECT_EQ(seen["length"], seen["textBytes"]);
  EXPECT_EQ(seen["matches"], true) << "the pages add up to the file's text";
  EXPECT_TRUE(seen["lastLine"].get<std::string>().starts_with("Paragraph 36000. The committee")) << seen["lastLine"];
  EXPECT_GE(seen["layoutPages"].get<std::uint64_t>(), 3300u);
  EXPECT_EQ(seen["totalBlocks"], 36'000u) << "a paragraph a line";
  EXPECT_EQ(seen["nextBlock"], 3u);
  EXPECT_FALSE(seen["more"].get<bool>());
  ASSERT_EQ(seen["lastBlock"].size(), 1u);
  EXPECT_TRUE(seen["ping"].is_object());
  fs::remove_all(dir);
}

// An agent task on a document python-docx made whose styles part defines only Normal: bullets,
// a table, a footnote and a comment. The saved file defines every style it names, and
// LibreOffice shows the list (an undefined list style makes it drop the list).
TEST(McpSdkSession, AddedListsTablesNotesAndCommentsDefineTheirStyles) {
  const fs::path dir = fresh_folder("mcp_sdk_styles_");
  const fs::path err = dir / "stderr";
  ASSERT_TRUE(fs::exists(kClientFolder / "node_modules" / "@modelcontextprotocol" / "sdk" / "package.json"))
      << "the MCP client SDK is missing: run scripts/setup";
  const std::string python = std::string(docx::peer::kPython) + " ";
  const fs::path input = dir / "only-normal.docx";
  const fs::path output = dir / "out.docx";
  ASSERT_EQ(run(python + quoted((kClientFolder / "only_normal.py").string()) + " " + quoted(input.string()), err).first, 0)
      << read_all(err);

  const std::optional<Json> seen = run_task("styles_task.mjs", {input, output}, err);
  ASSERT_TRUE(seen);
  for (const Json& call : (*seen)["calls"]) EXPECT_FALSE(call["isError"].get<bool>()) << base::to_compact(call);

  const auto [refs_status, refs] =
      run(python + quoted((kClientFolder / "style_references.py").string()) + " " + quoted(output.string()), err);
  ASSERT_EQ(refs_status, 0) << read_all(err);
  const Json styles = *base::parse_json(refs);
  std::vector<std::string> defined;
  for (const Json& id : styles["defined"]) defined.push_back(id);
  for (const Json& id : styles["named"]) {
    EXPECT_NE(std::find(defined.begin(), defined.end(), id.get<std::string>()), defined.end())
        << id << " is named but not defined";
  }
  for (std::string_view id : {"ListParagraph", "TableGrid", "FootnoteText", "FootnoteReference", "CommentReference"}) {
    EXPECT_NE(std::find(defined.begin(), defined.end(), std::string(id)), defined.end()) << id;
  }

  const auto [lo_status, lo_out] = docx::peer::convert_with_libreoffice(dir, "odt", quoted(output.string()), dir);
  ASSERT_EQ(lo_status, 0) << lo_out;
  const auto [unzip_status, content] = run("unzip -p " + quoted((dir / "out.odt").string()) + " content.xml", err);
  ASSERT_EQ(unzip_status, 0) << read_all(err);
  EXPECT_NE(content.find("<text:list "), std::string::npos) << "LibreOffice dropped the bullets";
  EXPECT_NE(content.find("<table:table "), std::string::npos);
  EXPECT_NE(content.find("A note about it."), std::string::npos);
  EXPECT_NE(content.find("Check this."), std::string::npos);
  fs::remove_all(dir);
}

// An agent task that selects words and inserts a footnote, an endnote, a field, a page number,
// a picture and a table over them: the note marks go after the selected words, the other
// replies name the word they replaced, and the picture survives the next paragraph. The body
// is read with the caret in a note and in a header, another author's tracked change is found
// by asking and accepted, a string cut inside a character is answered at once, and the notes
// of the inspection come in pages. python-docx reads the saved words and the picture.
TEST(McpSdkSession, SelectedWordsSurviveInsertsAndReadsSeeTheBody) {
  const fs::path dir = fresh_folder("mcp_sdk_selection_");
  const fs::path err = dir / "stderr";
  ASSERT_TRUE(fs::exists(kClientFolder / "node_modules" / "@modelcontextprotocol" / "sdk" / "package.json"))
      << "the MCP client SDK is missing: run scripts/setup";
  const fs::path output = dir / "selection.docx";
  const std::optional<Json> parsed = run_task("selection_task.mjs", {output}, err);
  ASSERT_TRUE(parsed);
  const Json& seen = *parsed;
  EXPECT_EQ(base::to_compact(seen["errors"]), "[]");

  const Json& replies = seen["replies"];
  EXPECT_TRUE(replies["references.footnote"].contains("id")) << replies;
  EXPECT_FALSE(replies["references.footnote"].contains("replaced"));
  EXPECT_FALSE(replies["references.endnote"].contains("replaced"));
  for (const auto& [command, word] : {std::pair{"insert.field", "Wfield"}, std::pair{"insert.pageNumber", "Wpage"},
                                      std::pair{"insert.picture", "Wpic"}, std::pair{"insert.table", "Wtable"}}) {
    EXPECT_EQ(replies[command]["replaced"]["text"], word) << command << " " << replies[command];
  }

  const std::string from_note = seen["bodyFromNote"];
  EXPECT_TRUE(from_note.starts_with("One Wfoot")) << from_note;
  EXPECT_NE(from_note.find("Six Wtable end."), std::string::npos) << from_note;
  EXPECT_EQ(from_note.find("A footnote."), std::string::npos) << from_note;
  EXPECT_GE(seen["findFromNote"]["count"].get<int>(), 1);
  const std::string from_header = seen["bodyFromHeader"];
  EXPECT_NE(from_header.find("After the picture."), std::string::npos) << from_header;
  EXPECT_EQ(from_header.find("A header"), std::string::npos) << from_header;

  EXPECT_EQ(base::to_compact(seen["visited"]), R"(["Agent","Other"])");
  ASSERT_EQ(seen["accepted"]["accepted"].size(), 1u) << seen["accepted"];
  EXPECT_EQ(seen["accepted"]["accepted"][0]["author"], "Other");
  EXPECT_EQ(seen["accepted"]["accepted"][0]["text"], " (theirs)");
  ASSERT_EQ(seen["changesLeft"].size(), 1u) << seen["changesLeft"];
  EXPECT_EQ(seen["changesLeft"][0]["author"], "Agent");
  const Json& revisions = seen["inspectRevisions"];
  ASSERT_FALSE(revisions.empty());
  EXPECT_EQ(revisions[0]["kind"], "insert");
  EXPECT_TRUE(revisions[0].contains("id") && revisions[0].contains("date")) << revisions;

  EXPECT_EQ(seen["surrogate"]["code"], -32700) << seen["surrogate"];
  EXPECT_NE(seen["surrogate"]["message"].get<std::string>().find("surrogate"), std::string::npos);
  EXPECT_EQ(seen["afterSurrogate"], true);

  EXPECT_FALSE(seen["batchFailed"].get<bool>());
  EXPECT_EQ(seen["notesPage"]["parts"], 200);
  EXPECT_EQ(seen["notesPage"]["moreParts"], true);
  EXPECT_EQ(seen["notesPage"]["nextPart"], 200);
  EXPECT_EQ(seen["notesPage"]["totalParts"], 253) << "250 notes, a footnote, an endnote and a header";
  EXPECT_EQ(seen["notesRest"]["parts"], 53);
  EXPECT_EQ(seen["notesRest"]["moreParts"], false);

  // python-docx reads every selected word that a note marks, and the one picture.
  const std::string python = std::string(docx::peer::kPython) + " ";
  const auto [docx_status, docx_out] =
      run(python + quoted((kClientFolder / "docx_summary.py").string()) + " " + quoted(output.string()), err);
  ASSERT_EQ(docx_status, 0) << read_all(err);
  for (std::string_view kept : {"Wfoot", "Wend", "After the picture."}) {
    EXPECT_NE(docx_out.find(kept), std::string::npos) << kept << " in " << docx_out;
  }
  for (std::string_view replaced : {"Wfield", "Wpage", "Wpic", "Wtable"}) {
    EXPECT_EQ(docx_out.find(replaced), std::string::npos) << replaced << " in " << docx_out;
  }
  const auto [pictures_status, pictures] =
      run(python + "-c 'import docx, sys; print(len(docx.Document(sys.argv[1]).inline_shapes))' " +
              quoted(output.string()),
          err);
  ASSERT_EQ(pictures_status, 0) << read_all(err);
  EXPECT_EQ(pictures, "1\n");
  fs::remove_all(dir);
}

// A writing and reviewing task: typing after a footnote's reference, comparing two versions
// of a table, rejecting a commented inserted passage, captions with cross-references between
// them and an outline list on headings. python-docx and LibreOffice read what it saved.
TEST(McpSdkSession, WritesAndReviewsWhatAnAgentReliesOn) {
  const fs::path dir = fresh_folder("mcp_sdk_writing_");
  const fs::path err = dir / "stderr";
  ASSERT_TRUE(fs::exists(kClientFolder / "node_modules" / "@modelcontextprotocol" / "sdk" / "package.json"))
      << "the MCP client SDK is missing: run scripts/setup";
  const auto write = [&](const char* name, std::string_view text) {
    FILE* f = std::fopen((dir / name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    std::fclose(f);
  };
  write("v1.md", "Opening paragraph.\n\n| Item | Amount |\n|---|---|\n| Box | 10 |\n\nClosing words here.\n");
  write("v2.md", "Opening paragraph.\n\n| Item | Amount |\n|---|---|\n| Box | 99 |\n\nClosing text here.\n");

  const std::optional<Json> parsed = run_task("writing_task.mjs", {dir}, err);
  ASSERT_TRUE(parsed);
  for (const Json& call : (*parsed)["calls"]) EXPECT_FALSE(call["isError"].get<bool>()) << base::to_compact(call);
  const Json& seen = (*parsed)["seen"];

  // Typing after the reference, and in the next paragraph, takes no reference style.
  EXPECT_EQ(base::to_compact(seen["note"]["afterReference"]), R"({"off":8,"path":[0],"story":"body"})");
  const std::string python = std::string(docx::peer::kPython) + " ";
  const auto [runs_status, runs] =
      run(python + quoted((kClientFolder / "run_styles.py").string()) + " " + quoted((dir / "notes.docx").string()), err);
  ASSERT_EQ(runs_status, 0) << read_all(err);
  EXPECT_EQ(runs,
            R"({"paragraphs": [{"text": "Hello world.", "runStyles": [null, "footnote reference", null]}, )"
            R"({"text": "Next paragraph.", "runStyles": [null]}]})"
            "\n");

  // The changed cell is among the changes, in its cell; the count is the listing's.
  EXPECT_EQ(seen["compare"], (Json{{"changes", 4}}));
  EXPECT_EQ(base::to_compact(seen["changes"]),
            R"([{"kind":"delete","path":[1,1,1,0],"text":"10"},{"kind":"insert","path":[1,1,1,0],"text":"99"},)"
            R"({"kind":"delete","path":[2],"text":"words "},{"kind":"insert","path":[2],"text":"text "}])");

  // Rejecting the commented passage leaves no comment behind: not in the file, not for
  // LibreOffice.
  EXPECT_EQ(base::to_compact(seen["rejected"]["commentsRemoved"]), "[0,1]");
  EXPECT_EQ(base::to_compact(seen["commentsLeft"]), R"([{"anchored":true,"text":"On kept."}])");
  EXPECT_EQ(seen["afterReject"], "Kept text.");
  const auto [comments_status, comments] =
      run("unzip -p " + quoted((dir / "rejected.docx").string()) + " word/comments.xml", err);
  ASSERT_EQ(comments_status, 0) << read_all(err);
  EXPECT_NE(comments.find("On kept."), std::string::npos);
  EXPECT_EQ(comments.find("On one."), std::string::npos);
  EXPECT_EQ(comments.find("On two."), std::string::npos);

  // The captions number 1, 2, 3 with no field update, and the references find them by number.
  EXPECT_EQ(base::to_compact(seen["references"]),
            R"([{"inserted":"Figure 1"},{"inserted":"Figure 2"},{"inserted":"Figure 3"},{"inserted":"Figure 1"}])");
  for (std::string_view caption : {"Figure 1: case 1", "Figure 2: case 2", "Figure 3: case 3"}) {
    EXPECT_NE(seen["captions"].get<std::string>().find(caption), std::string::npos) << caption;
  }
  EXPECT_EQ(seen["targets"]["figure"].size(), 3u);

  // One outline list numbers every heading, and applying it again keeps it; get_text shows
  // the labels unless asked not to.
  EXPECT_EQ(base::to_compact(seen["multilevel"]), R"(["applied","kept"])");
  EXPECT_EQ(seen["headings"],
            "I.\tChapter one\nSome text.\n\tA.\tSection a\nMore text.\nII.\tChapter two\n\tA.\tSection b\nLast text.");
  EXPECT_EQ(seen["headingsWithoutLabels"],
            "Chapter one\nSome text.\nSection a\nMore text.\nChapter two\nSection b\nLast text.");

  const auto [lo_status, lo_out] = docx::peer::convert_with_libreoffice(
      dir, "odt", quoted((dir / "rejected.docx").string()) + " " + quoted((dir / "headings.docx").string()), dir);
  ASSERT_EQ(lo_status, 0) << lo_out;
  const auto [odt_status, content] = run("unzip -p " + quoted((dir / "rejected.odt").string()) + " content.xml", err);
  ASSERT_EQ(odt_status, 0) << read_all(err);
  std::size_t annotations = 0;  // "<office:annotation" and not "<office:annotation-end"
  for (std::size_t at = content.find("<office:annotation"); at != std::string::npos;
       at = content.find("<office:annotation", at + 1)) {
    if (content.compare(at, 22, "<office:annotation-end") != 0) ++annotations;
  }
  EXPECT_EQ(annotations, 1u) << content;
  const auto [txt_status, txt_out] =
      docx::peer::convert_with_libreoffice(dir, "txt:Text", quoted((dir / "headings.docx").string()), dir);
  ASSERT_EQ(txt_status, 0) << txt_out;
  const std::string shown = read_all(dir / "headings.txt");
  for (std::string_view label : {"I. Chapter one", "A. Section a", "II. Chapter two", "A. Section b"}) {
    EXPECT_NE(shown.find(label), std::string::npos) << label << " in " << shown;
  }
  fs::remove_all(dir);
}

}  // namespace
