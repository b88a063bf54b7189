// A long document in the real program under a window manager, driven with real keys: paging
// through it to its end keeps the program's memory within a bound, and a new document gives
// back what the long one took.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"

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
  EXPECT_LE(paged - opened, 150) << "after opening " << opened << " MiB, at the end " << paged << " MiB";

  // A new document: back near a fresh start.
  keys("ctrl+n");
  ASSERT_TRUE(eventually([&] { return page_count() == 1; })) << page_count();
  const double renewed = resident_mib();
  EXPECT_LE(renewed - fresh, 50) << "fresh " << fresh << " MiB, a new document after the long one " << renewed << " MiB";
}

}  // namespace
