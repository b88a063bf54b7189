// The bytes a client writes to `scrivano-cli mcp`, read by the server's line reader as they
// come: split into lines (LF or CR LF, the last one unterminated), lines past the length
// limit answered as too long and skipped to their end, cancellations noted as they are read
// ahead, and each line handled over a headless session that runs only commands staying in
// memory. The limit is small here so that long lines are common.
// Dictionary: json
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "mcp_in_memory.h"

namespace {

constexpr std::size_t kMaxLine = 4096;

// A file in memory holding the bytes, read from its start.
int memory_file(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("mcp-input", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int replies = ::memfd_create("mcp-replies", MFD_CLOEXEC);
  if (replies < 0) std::abort();
  const int input = memory_file(data, size);
  mcp::server::McpServer server = fuzz_mcp::in_memory_server();
  (void)mcp::server::serve(server, input, replies, kMaxLine);
  ::close(input);
  // The replies are not kept from one input to the next.
  if (::ftruncate(replies, 0) != 0 || ::lseek(replies, 0, SEEK_SET) != 0) std::abort();
  return 0;
}
