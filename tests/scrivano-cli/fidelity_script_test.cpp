// The fidelity script as a user runs it: two small packages in a folder, converted by the
// real program and by LibreOffice, one line per file and a total line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "docx/read_test_util.h"

namespace {

namespace fs = std::filesystem;

std::string paragraphs(int count) {
  std::string body;
  for (int i = 0; i < count; ++i)
    body += "<w:p><w:pPr><w:spacing w:before=\"180\" w:after=\"180\"/></w:pPr><w:r><w:t>Paragraph " +
            std::to_string(i + 1) + " of a short text that both programs set on one page.</w:t></w:r></w:p>";
  return body;
}

void write_docx(const fs::path& path, const std::string& body) {
  using namespace docx::read::test;
  const std::string types =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
  const auto bytes = zip_of({{"[Content_Types].xml", types},
                             {"_rels/.rels", kPackageRels},
                             {"word/document.xml", document_xml(body)}});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The script's output and exit status, run on `dir` with the extra arguments.
std::pair<int, std::string> run_fidelity(const fs::path& dir, const std::string& extra) {
  const std::string command = "/usr/bin/python3 '" HALCYON_SOURCE_DIR "/scripts/fidelity' --cli '" SCRIVANO_CLI_PATH
                              "' " + extra + " '" + dir.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  return {::pclose(pipe), output};
}

// Both modes: our PDF against LibreOffice's, and LibreOffice's PDFs of the file before and
// after our .docx save. Each reports every file and totals that agree with its lines, and
// leaves the folder it compares as it was.
TEST(FidelityScript, ReportsEachFileAndTheTotal) {
  const fs::path dir = fs::temp_directory_path() / ("fidelity_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Removed {
    fs::path path;
    ~Removed() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } removed{dir};
  write_docx(dir / "a-short.docx", paragraphs(3));
  write_docx(dir / "b-longer.docx", paragraphs(12));
  fs::create_directories(dir / "ignored.docx.d");  // not a file, not counted

  for (const bool round_trip : {false, true}) {
    SCOPED_TRACE(round_trip ? "round trip" : "our PDF");
    const auto [status, output] = run_fidelity(dir, round_trip ? "--round-trip" : "");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << output;

    const std::regex file_line(R"((\S+): pages (\d+) vs (\d+) (agree|differ), first page likeness (-?\d\.\d{3}))");
    double sum = 0;
    int agree = 0;
    int alike = 0;
    const char* names[] = {"a-short.docx", "b-longer.docx"};
    for (int i = 0; i < 2; ++i) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(lines[i], m, file_line)) << lines[i];
      EXPECT_EQ(m[1], names[i]);
      EXPECT_EQ(m[4] == "agree", m[2] == m[3]) << lines[i];
      const double likeness = std::stod(m[5]);
      EXPECT_LE(likeness, 1.0);
      if (!round_trip) {
        // Plain spaced text fits one page in both programs and looks alike.
        EXPECT_EQ(m[2], "1") << lines[i];
        EXPECT_EQ(m[3], "1") << lines[i];
        EXPECT_GT(likeness, 0.5) << lines[i];
      } else {
        EXPECT_GE(std::stoi(m[2]), 1) << lines[i];
      }
      sum += likeness;
      agree += m[4] == "agree";
      alike += likeness >= 0.95;
    }
    std::smatch total;
    ASSERT_TRUE(std::regex_match(lines[2], total,
                                 std::regex(R"(total: 2 files, 2 compared, 0 failed, page counts agree (\d)/2, )"
                                            R"(first pages alike \(>= 0\.95\) (\d)/2, mean first page likeness (-?\d\.\d{3}))")))
        << lines[2];
    EXPECT_EQ(std::stoi(total[1]), agree);
    EXPECT_EQ(std::stoi(total[2]), alike);
    EXPECT_NEAR(std::stod(total[3]), sum / 2, 0.0011);

    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a-short.docx", "b-longer.docx", "ignored.docx.d"}));
  }
}

}  // namespace
