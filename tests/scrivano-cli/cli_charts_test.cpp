// A package whose charts another program wrote, with a diagram drawing, converted by the
// real binary to PDF, PNG and the JSON form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/json_parse.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string output;
};

Ran run(const std::string& command) {
  Ran r;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
  r.status = ::pclose(pipe);
  return r;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class CliCharts : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cli_charts_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(fs::path(HALCYON_SOURCE_DIR) / "tests/docx/data/charts_smartart.docx", dir_ / "in.docx");
  }
  void TearDown() override { fs::remove_all(dir_); }

  Ran convert(const std::string& target) const {
    return run("cd '" + dir_.string() + "' && '" SCRIVANO_CLI_PATH "' convert in.docx " + target);
  }

  fs::path dir_;
};

// Where an item stands in a chart's drawing order.
enum class Role { Background, Title, Legend, Grid, Series, Axis, Label };

Role role_of(const base::Json& item, bool first, Role before) {
  const std::string type = item["type"];
  if (first) return Role::Background;
  if (type == "text") {
    if (item["bold"] == true) return Role::Title;
    return before == Role::Legend ? Role::Legend : Role::Label;  // a swatch's name
  }
  if (type == "shape") return Role::Legend;  // the 7-point swatches
  if (item["fill"].is_array()) return Role::Series;
  return item["stroke"] == base::Json::array({0xD9, 0xD9, 0xD9}) ? Role::Grid : Role::Axis;
}

TEST_F(CliCharts, ChartsAndDiagramConvert) {
  ASSERT_EQ(convert("out.json").status, 0);
  const auto doc = base::parse_json(read_file(dir_ / "out.json"));
  ASSERT_TRUE(doc);
  std::vector<base::Json> graphics;
  for (const auto& block : (*doc)["body"])
    if (block.contains("objects"))
      for (const auto& o : block["objects"])
        if (o["type"] == "graphic") graphics.push_back(o["graphic"]);
  ASSERT_EQ(graphics.size(), 5u);

  struct Expect {
    const char* title;
    std::size_t filled;  // one path per bar, line or slice
    std::vector<std::string> labels;
  };
  const Expect charts[] = {
      {"Sales by region", 8, {"Sales 2023", "Sales 2024", "North", "South", "East", "West"}},
      {"Horizontal bars", 8, {"Sales 2023", "Sales 2024", "North", "South", "East", "West"}},
      {"Trend", 0, {"Sales 2023", "Sales 2024", "North", "South", "East", "West"}},
      {"Share 2023", 4, {"North", "South", "East", "West"}},
  };
  for (std::size_t c = 0; c < 4; ++c) {
    SCOPED_TRACE(charts[c].title);
    const base::Json& g = graphics[c];
    EXPECT_EQ(g["kind"], "chart");
    const auto& items = g["items"];
    ASSERT_GT(items.size(), 2u);
    // Background, title, legend, gridlines, series, axis lines, labels: never back in order
    // (the slices of a pie follow its legend).
    Role last = Role::Background;
    std::size_t filled = 0;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Role r = role_of(items[i], i == 0, last);
      EXPECT_GE(static_cast<int>(r), static_cast<int>(last)) << "item " << i;
      last = r;
      if (r == Role::Series && items[i]["type"] == "path") ++filled;
      if (items[i]["type"] == "text") texts.push_back(items[i]["text"]);
    }
    EXPECT_EQ(items[1]["text"], charts[c].title);
    if (charts[c].filled > 0) {
      EXPECT_EQ(filled, charts[c].filled);
    }
    for (const std::string& label : charts[c].labels)
      EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
  }
  // The line chart draws one stroked path per series.
  std::size_t strokes = 0;
  for (const auto& item : graphics[2]["items"])
    if (item["type"] == "path" && item["stroke"] != base::Json::array({0xD9, 0xD9, 0xD9}) &&
        item["stroke"] != base::Json::array({0xBF, 0xBF, 0xBF}))
      ++strokes;
  EXPECT_EQ(strokes, 2u);

  // The diagram: seven shapes in document order, each an outline item followed by its text
  // lines; the hexagon, turned a quarter, is a path.
  const base::Json& diagram = graphics[4];
  EXPECT_EQ(diagram["kind"], "diagram");
  std::vector<std::string> drawn;
  for (const auto& item : diagram["items"]) {
    const std::string type = item["type"];
    drawn.push_back(type == "text" ? "text " + std::string(item["text"])
                                   : type == "shape" ? "shape " + std::string(item["kind"]) : type);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"shape roundedRectangle", "text Plan the", "text work", "shape arrow",
                                             "shape ellipse", "text Build it", "path", "path", "text Ship and",
                                             "text review", "shape rectangle", "text Grouped", "shape triangle"}));

  // PDF and PNG: the labels, names and titles come out as text.
  ASSERT_EQ(convert("out.pdf").status, 0);
  const Ran text = run("pdftotext -q '" + (dir_ / "out.pdf").string() + "' -");
  ASSERT_EQ(text.status, 0) << text.output;
  for (const char* want : {"Sales by region", "Sales 2023", "Sales 2024", "North", "West", "Share 2023", "150",
                           "Build it", "Grouped"})
    EXPECT_NE(text.output.find(want), std::string::npos) << want;
  ASSERT_EQ(convert("out.png").status, 0);
  EXPECT_TRUE(read_file(dir_ / "out.png").starts_with("\x89PNG"));
}

}  // namespace
