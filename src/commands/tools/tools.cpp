// The tools command table: macros and AutoCorrect.
#include "commands/tools/autocorrect.h"
#include "commands/tools/tools.h"

namespace commands::tools {

namespace {

// Row order is the order in which commands() hands out the specs. Both macro rows carry kReplays
// and the AutoCorrect row doesn't; its handler is declared in autocorrect.h, the other two in
// tools.h.
constexpr CommandRow kToolsRows[] = {
    {"tools.recordMacro", "Record Macro", "View › Macros", "",
     R"({"name"?: string} (call again to stop))", nullptr, &record_macro, false, kReplays},
    {"tools.macros", "Macros", "View › Macros", "",
     R"({"run"?: name, "define"?: {"name": string, "steps": [{"command", "params"}]}, "delete"?: name})",
     nullptr, &macros, false, kReplays},
    {"tools.autocorrect", "AutoCorrect Options", "File › Options › Proofing", "",
     R"({"enabled"?: bool, "add"?: {"from": string, "to": string}})", nullptr,
     &autocorrect_options, false},
};

}  // namespace

// Builds a new vector of specs from the constant rows on each call.
std::vector<CommandSpec> commands() { return specs_of(kToolsRows); }

}  // namespace commands::tools
