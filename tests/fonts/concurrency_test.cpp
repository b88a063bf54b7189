// The database is shared by every thread: concurrent first uses must agree and not race.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fonts/font_fixture.h"
#include "fonts/fontdb.h"

namespace fonts::fontdb {
namespace {

// What `ask` answers on each of `count` threads released at once.
std::vector<std::string> raced(std::size_t count, const std::function<std::string(std::size_t)>& ask) {
  std::vector<std::string> answers(count);
  std::atomic<std::size_t> waiting{count};
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < count; ++t) {
    threads.emplace_back([&, t] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      answers[t] = ask(t);
    });
  }
  for (auto& th : threads) th.join();
  return answers;
}

TEST(FontDbThreads, ConcurrentLookupsAgree) {
  fonts_test::TempDir dir;
  dir.copy(fonts_test::kDejaVuSans, "DejaVuSans.ttf");
  dir.copy(fonts_test::kDejaVuSansBold, "DejaVuSans-Bold.ttf");
  dir.copy(fonts_test::kVariableFont, "vf.ttf");
  FontDb db({dir.path()});
  const std::uint32_t primary = db.faces()[0]->id;

  struct Seen {
    const Face* calibri = nullptr;
    std::string beh_family;
    std::string variable;
    std::size_t outline = 0;
  };
  std::vector<Seen> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        seen[t].calibri = db.resolve_family("Calibri", round % 2 == 0, false).face;
        const auto beh = db.fallback_face(0x0628, primary, round % 2 == 0, false);
        seen[t].beh_family = beh ? beh->family : "";
        const auto v = db.face("SourceSans3VF", "Regular{wght:" + std::to_string(300 + 50 * (round % 4)) + "}");
        seen[t].variable = v->family;
        const auto face = db.faces()[round % 13];
        seen[t].outline = db.glyph_outline(*face, face->glyph_id('g'))->size();
      }
    });
  }
  for (auto& th : threads) th.join();
  for (const auto& s : seen) {
    EXPECT_EQ(s.calibri, seen[0].calibri);
    EXPECT_EQ(s.beh_family, "DejaVu Sans");
    EXPECT_EQ(s.variable, "SourceSans3VF");
    EXPECT_EQ(s.outline, seen[0].outline);
  }
  // Four distinct instances were asked for; two threads racing on one may both make it.
  std::size_t instances = 0;
  for (const auto& f : db.faces()) instances += f->style.find('{') != std::string::npos;
  EXPECT_GE(instances, 4u);
  EXPECT_EQ(db.face("SourceSans3VF", "Regular{wght:300}")->weight, 300);
}

// A character only a catalogued file maps, asked for by many threads of a fresh database at once:
// each must get the face that file registers, not only the thread that registered it.
TEST(FontDbThreads, ConcurrentFallbackToAFileAllFindIt) {
  fonts_test::TempDir dir;
  dir.copy(fonts_test::kDejaVuSans, "DejaVuSans.ttf");
  dir.copy(fonts_test::kDejaVuSerif, "DejaVuSerif.ttf");
  dir.copy(fonts_test::kLiberationSans, "LiberationSans-Regular.ttf");
  constexpr std::uint32_t kOnlyInSerif = 0x2900;
  for (int round = 0; round < 12; ++round) {
    FontDb db({dir.path()});
    const std::uint32_t primary = db.faces()[0]->id;
    const std::vector<std::string> families = raced(8, [&](std::size_t) {
      const auto face = db.fallback_face(kOnlyInSerif, primary, false, false);
      return face ? face->family : "(none)";
    });
    for (const auto& family : families) EXPECT_EQ(family, "DejaVu Serif") << "round " << round;
  }
}

// Threads that load a family first and threads that do not, racing on a fresh database: all
// get the list's family, never the one another thread happened to load.
TEST(FontDbThreads, FallbackIgnoresFamiliesOtherThreadsLoad) {
  fonts_test::TempDir dir;
  dir.copy(fonts_test::kDejaVuSans, "a-DejaVuSans.ttf");
  dir.write("z-sans.ttf", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Zzz Sans"));
  for (int round = 0; round < 12; ++round) {
    FontDb db({dir.path()});
    const std::uint32_t primary = db.faces()[0]->id;
    const std::vector<std::string> families = raced(8, [&](std::size_t t) {
      if (t % 2 == 0) db.ensure_family("Zzz Sans");
      const auto envelope = db.fallback_face(0x2709, primary, false, false);
      const auto beh = db.fallback_face(0x0628, primary, false, false);
      return (envelope ? envelope->family : "(none)") + "/" + (beh ? beh->family : "(none)");
    });
    for (const auto& family : families) EXPECT_EQ(family, "DejaVu Sans/DejaVu Sans") << "round " << round;
  }
}

}  // namespace
}  // namespace fonts::fontdb
