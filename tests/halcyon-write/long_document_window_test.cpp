// A long document in the real program under a window manager, driven with real keys: paging
// through it to its end keeps the program's memory within a bound, a new document gives back
// what the long one took, and typing into a page, which draws only the rows it changed into the
// page's texture, shows the page as drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"
#include "sanitized.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class LongDocumentWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // The program's resident memory in MiB, once what it was given is drawn.
  double resident_mib() {
    settled();
    std::ifstream status("/proc/" + std::to_string(program_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    }
    ADD_FAILURE() << "no VmRSS for " << program_;
    return 0;
  }
  std::size_t page_count() { return state()["pages"].size(); }
};

TEST_F(LongDocumentWindow, PagingToTheEndKeepsTheMemoryBoundedAndANewDocumentGivesItBack) {
  // About 115 pages of plain text: a picture of every page would take some 390 MiB.
  const fs::path file = config_ / "long.txt";
  {
    std::ofstream out(file);
    for (int i = 0; i < 3000; ++i) {
      out << "Line " << i << " of a long document, written so that every page of it has a picture of its own.\n";
    }
  }
  ASSERT_NO_FATAL_FAILURE(open_managed());
  const double fresh = resident_mib();
  run("file.open", Json{{"path", file.string()}});
  ASSERT_TRUE(eventually([&] { return page_count() > 100; })) << page_count();
  const std::size_t pages = page_count();
  ASSERT_NO_FATAL_FAILURE(click_page());
  const double opened = resident_mib();

  // Page Down to the end, as a hand holding the key would, until the last page is in view.
  const auto last_page_shown = [&] {
    const Json inspected = state();
    const Json& last = inspected["pages"][pages - 1];
    return last[1].get<double>() < inspected["window"][1].get<double>();
  };
  ASSERT_TRUE(eventually([&] {
    keys("--repeat 40 --delay 10 Next");
    return last_page_shown();
  })) << "the last page never came into view";
  const double paged = resident_mib();
  if (!test_build::kSanitized) {
    EXPECT_LE(paged - opened, 150) << "after opening " << opened << " MiB, at the end " << paged << " MiB";
  }

  // A new document in its place (Ctrl+N would open it in a window of its own): back near a
  // fresh start.
  run("file.new");
  ASSERT_TRUE(eventually([&] { return page_count() == 1; })) << page_count();
  const double renewed = resident_mib();
  if (!test_build::kSanitized) {
    EXPECT_LE(renewed - fresh, 50) << "fresh " << fresh << " MiB, a new document after the long one " << renewed
                                   << " MiB";
  }
}

// Typing with real keys into a paragraph in the middle of the first page: the page's texture
// gets only the rows the words changed. The window then shows what it shows once the page is
// drawn whole again (a zoom step and back draws every picture anew), but for the caret.
TEST_F(LongDocumentWindow, TypedRowsShowThePageAsDrawnWhole) {
  const fs::path file = config_ / "page.txt";
  {
    std::ofstream out(file);
    for (int i = 0; i < 30; ++i) out << "Paragraph " << i << " of the page, long enough to wrap onto a second line when words come in.\n";
  }
  ASSERT_NO_FATAL_FAILURE(open_managed({}, {file.string()}));
  ASSERT_NO_FATAL_FAILURE(click_page());
  keys("ctrl+Home");
  for (int i = 0; i < 6; ++i) keys("Down");
  keys("End");
  type(" Typed words that push this paragraph onto another line");
  ASSERT_TRUE(eventually([&] { return document_text().find("onto another line") != std::string::npos; }));
  const auto shot = [&](const char* name) { return screenshot(config_ / name); };
  const std::optional<render::PicturePixmap> typed = shot("typed.png");
  ASSERT_TRUE(typed.has_value());
  const Json inspected = state();
  const Json page = inspected["pages"][0];
  const Json caret = inspected["caret"];

  run("view.zoom", Json{{"value", 110}});
  ASSERT_TRUE(eventually([&] { return state()["scale"].get<double>() > 1.4; }));
  run("view.zoom", Json{{"value", 100}});
  ASSERT_TRUE(eventually([&] { return state()["pages"][0] == page; }));
  const std::optional<render::PicturePixmap> whole = shot("whole.png");
  ASSERT_TRUE(whole.has_value());
  ASSERT_EQ(typed->width, whole->width);

  // The page's visible part, less a box around the caret, which blinks.
  const auto clamp = [](double v, std::uint32_t hi) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, double(hi))); };
  const std::uint32_t x0 = clamp(page[0].get<double>(), typed->width), x1 = clamp(page[0].get<double>() + page[2].get<double>(), typed->width);
  const std::uint32_t y0 = clamp(page[1].get<double>(), typed->height), y1 = clamp(page[1].get<double>() + page[3].get<double>(), typed->height);
  const double cx = caret["x"].get<double>(), cy = caret["y"].get<double>(), ch = caret["h"].get<double>();
  std::size_t differing = 0, compared = 0;
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x) {
      if (std::abs(x - cx) < 6 && y + 4 >= cy && y <= cy + ch + 4) continue;
      const std::size_t at = (std::size_t{y} * typed->width + x) * 4;
      ++compared;
      differing += !std::equal(typed->data.begin() + at, typed->data.begin() + at + 4, whole->data.begin() + at);
    }
  }
  EXPECT_GT(compared, 100000u);
  EXPECT_EQ(differing, 0u) << "pixels of the typed page differ from the page drawn whole";
}

}  // namespace
