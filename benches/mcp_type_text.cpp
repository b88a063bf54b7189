// The MCP `type_text` tool with `"paragraphs": true`: N lines become N paragraphs in a new
// headless session. The cost must grow linearly with the number of lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/json.h"
#include "mcp/backend.h"
#include "mcp/tools.h"
#include "program_services.h"

namespace {

std::string lines_of_text(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    if (i > 0) text += '\n';
    text += "Line " + std::to_string(i) + " of the typed text, with a few words.";
  }
  return text;
}

void BM_TypeTextParagraphs(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const base::Json args{{"text", lines_of_text(lines)}, {"paragraphs", true}};
  for (auto _ : state) {
    state.PauseTiming();
    mcp::backend::HeadlessBackend backend(program_services());
    state.ResumeTiming();
    const mcp::tools::ToolResult result = mcp::tools::call_tool(backend, "type_text", args);
    if (result.is_error) state.SkipWithError("type_text failed");
    benchmark::DoNotOptimize(result);
  }
  state.SetComplexityN(static_cast<std::int64_t>(lines));
}
BENCHMARK(BM_TypeTextParagraphs)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
