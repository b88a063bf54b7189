// Recipient lists: the raw bytes of a file decoded as text (byte-order marks, UTF-16, UTF-8,
// ISO 8859-1), then read as delimited records.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "commands/command_kit_text.h"
#include "engine/io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = engine::io::decode_text(std::span<const std::uint8_t>(data, size));
  const auto records = commands::parse_csv(text);
  std::size_t cells = 0;
  for (const auto& record : records) cells += record.size();
  // Every record holds at least one cell that is not empty; no more than the header and the
  // row limit are kept.
  if (records.size() > commands::kMaxCsvRows + 1 || cells < records.size()) __builtin_trap();
  return 0;
}
