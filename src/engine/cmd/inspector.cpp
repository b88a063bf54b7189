/*
 * Supplies the Style Inspector's command rows, built from one constant table.
 */
#include "engine/cmd/inspector.h"

namespace engine::cmd::inspector {

namespace {

// All three rows leave the check pointer null; the accepted "level" values are listed here only as
// parameter help, so this table does not enforce them.
constexpr CommandRow kInspectorRows[] = {
    {"styles.inspector", "Style Inspector", "Home › Styles", "",
     R"({"value"?: bool (show/hide the pane)})", nullptr, nullptr, false},
    {"styles.inspect", "Inspect Styles at Selection", "Home › Styles › Style Inspector", "",
     "{}", nullptr, nullptr, false},
    {"styles.inspectorClear", "Clear Formatting Level", "Home › Styles › Style Inspector", "",
     R"({"level": "paragraphStyle|paragraphFormatting|characterStyle|characterFormatting"})",
     nullptr, nullptr, true},
};

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kInspectorRows); }

}  // namespace engine::cmd::inspector
