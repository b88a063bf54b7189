// Equations typed with real keys under a window manager: Alt+= starts an empty equation, and a
// sum typed the linear way builds up with its limits and its operand, typed at once or with
// its limits after the operator.
#include <gtest/gtest.h>

#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;

class EquationWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // The linear form of the equation being edited; empty when none is.
  std::string edited_linear() {
    // A reply without a result (no equation is being edited yet) has no member to read.
    const Json got = ask("engine.execute", Json{{"command", "equation.get"}, {"params", Json::object()}});
    const auto result = got.find("result");
    if (got.value("ok", false) != true || result == got.end() || !result->is_object()) return "<none>";
    const auto linear = result->find("linear");
    return linear != result->end() && linear->is_string() ? linear->get<std::string>() : std::string("<none>");
  }
};

TEST_F(EquationWindow, AltEqualsStartsAnEmptyEquationAndASumBuildsWithItsLimitsAndOperand) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());

  keys("alt+equal");
  ASSERT_TRUE(eventually([&] { return edited_linear() != "<none>"; })) << "no equation is being edited";
  settled();
  EXPECT_EQ(edited_linear(), "") << "Alt+= typed into the new equation";

  type("\\sum_(i=1)^n i^2 ");
  EXPECT_TRUE(eventually([&] { return edited_linear() == "\u2211_(i=1)^n\u2592(i^2)"; })) << edited_linear();

  // A second equation: the operator first, then its limits and operand.
  keys("Escape Return alt+equal");
  ASSERT_TRUE(eventually([&] { return edited_linear() == ""; })) << edited_linear();
  type("\\sum ");
  ASSERT_TRUE(eventually([&] { return edited_linear() == "\u2211"; })) << edited_linear();
  type("_(i=1)^n i");
  EXPECT_TRUE(eventually([&] { return edited_linear() == "\u2211_(i=1)^n\u2592i"; })) << edited_linear();
}

}  // namespace
