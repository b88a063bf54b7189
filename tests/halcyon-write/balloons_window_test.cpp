// Comment balloons in the real program under a virtual X server, read and clicked through the
// control channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/json_parse.h"
#include "controlled_program.h"

namespace {

using base::Json;
using control_test::Client;
using control_test::read_file;
using namespace std::chrono_literals;

class BalloonWindow : public control_test::ControlledProgram {
 protected:
  Json execute(std::string_view command, const Json& params) {
    return ask("engine.execute", Json{{"command", std::string(command)}, {"params", params}});
  }
  // The inspection once `done` (named `what`) holds for it; the last one otherwise.
  template <class Done>
  Json inspect_until(std::string_view what, Done done) {
    // Each poll overwrites `r`, so the caller gets the very inspection that `done` accepted and
    // needs no second request, which might see a later state. A timeout adds a failure that does
    // not stop the test.
    Json r;
    if (!control_test::wait_for(what, [&] { return done(r = ask("ui.inspect")["result"]); })) {
      ADD_FAILURE() << base::to_compact(r);
    }
    return r;
  }
};

TEST_F(BalloonWindow, OneCommentBalloonBesideThePageIsClickedOpenAndShut) {
  open();
  inspect_until("the first paint", [](const Json& r) { return !r["pages"].empty(); });
  ASSERT_EQ(execute("review.newComment", Json{{"text", "Look here"}})["ok"], true);
  // A new comment opens the Comments pane; with the pane shut the balloons show instead.
  ASSERT_EQ(execute("view.commentsPane", Json{{"value", false}})["ok"], true);
  // `last` lives in the lambda between polls. It starts as null, so the first inspection with a
  // balloon cannot pass; the next passes only if its balloons are identical. This keeps the click
  // below from aiming at a balloon that is still moving.
  const Json state = inspect_until("one balloon, drawn in the same place twice", [last = Json()](const Json& r) mutable {
    const bool still = r["balloons"].size() == 1 && r["balloons"] == last;
    last = r["balloons"];
    return still;
  });
  ASSERT_EQ(state["balloons"].size(), 1U);
  const Json page = state["pages"][0];
  const Json balloon = state["balloons"][0];
  // The scale comes from the page's drawn width: a page 612 wide gives 1 and an expected balloon
  // width of 216 - 20 = 196. Below a page width of about 227 the minimum of 60 applies instead.
  const double s = page[2].get<double>() / 612.0;
  const Json rect = balloon["rect"];
  // Rectangles are x, y, width, height, so the balloon starts 10 past the page's right edge.
  EXPECT_NEAR(rect[0].get<double>(), page[0].get<double>() + page[2].get<double>() + 10, 1);
  EXPECT_NEAR(rect[2].get<double>(), std::max(216 * s - 20, 60.0), 1);
  EXPECT_EQ(state["balloon"], nullptr);

  const double cx = rect[0].get<double>() + rect[2].get<double>() / 2;
  const double cy = rect[1].get<double>() + rect[3].get<double>() / 2;
  ASSERT_EQ(ask("ui.click", Json{{"x", cx}, {"y", cy}})["ok"], true);
  const Json active = inspect_until("an active balloon", [](const Json& r) { return !r["balloon"].is_null(); });
  EXPECT_EQ(active["balloon"], balloon["id"]);

  // The middle of the page cannot hit the balloon, which lies wholly to the right of the page.
  const double px = page[0].get<double>() + page[2].get<double>() / 2;
  const double py = page[1].get<double>() + page[3].get<double>() / 2;
  ASSERT_EQ(ask("ui.click", Json{{"x", px}, {"y", py}})["ok"], true);
  const Json closed = inspect_until("no active balloon", [](const Json& r) { return r["balloon"].is_null(); });
  EXPECT_EQ(closed["balloon"], nullptr);
}

}  // namespace
