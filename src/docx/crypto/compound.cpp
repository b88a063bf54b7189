/*
 * Reads one stream of a compound file under a size limit and reports failures as the package
 * reader's errors.
 */
#include "docx/crypto/compound.h"

#include <fmt/format.h>

#include <utility>

namespace docx::crypto {

DocxResult<std::vector<std::uint8_t>> read_stream(const CompoundFile& file, std::string_view path,
                                                  std::uint64_t limit) {
  const std::string_view name = path.starts_with('/') ? path.substr(1) : path;
  // One byte more than the limit is requested so that a stream of exactly `limit` bytes can be
  // told from a longer one; UINT64_MAX is left alone because adding 1 would wrap to 0.
  const std::uint64_t max = limit == UINT64_MAX ? limit : limit + 1;
  auto bytes = file.read(path, max);
  if (!bytes)
    return docx_fail(DocxError::Encrypted{fmt::format("can't read {} ({})", name, bytes.error())});
  if (bytes->size() > limit) return docx_fail(DocxError::Limit{fmt::format("{} is too large", name)});
  return std::move(*bytes);
}

}  // namespace docx::crypto
