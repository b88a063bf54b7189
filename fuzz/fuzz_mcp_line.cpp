// Protocol lines as a client sends them to `scrivano-cli mcp`, handled by the server over a
// headless session. Only commands that stay in memory run: files are neither read nor
// written while fuzzing.
// Dictionary: json
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mcp_in_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mcp::server::McpServer server = fuzz_mcp::in_memory_server();
  (void)mcp::server::handle_line(server, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
