// Password-protected packages: the compound-file layer directly, the encryption description
// (without a password every check runs and no key is derived), and full decryption with the
// seeds' password. One description at the highest spin count costs ten million hashes, so
// an input is decrypted only when every spin count it names is small.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "doc/document.h"
#include "docx/crypto/compound.h"
#include "docx/encryption.h"

namespace {

constexpr std::uint64_t kMaxFuzzSpins = 1000;

// True when every spinCount attribute in the description holds a number of at most
// kMaxFuzzSpins (single or double quotes).
bool spin_counts_small(std::string_view info) {
  constexpr std::string_view kAttr = "spinCount";
  for (std::size_t at = info.find(kAttr); at != std::string_view::npos; at = info.find(kAttr, at + 1)) {
    std::size_t i = at + kAttr.size();
    while (i < info.size() && (info[i] == ' ' || info[i] == '=' || info[i] == '"' || info[i] == '\'')) ++i;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < info.size() && info[i] >= '0' && info[i] <= '9' && digits < 12; ++i, ++digits) {
      value = value * 10 + static_cast<std::uint64_t>(info[i] - '0');
    }
    if (digits == 0 || digits >= 12 || value > kMaxFuzzSpins) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto file = docx::crypto::CompoundFile::open(bytes);
  if (!file) return 0;
  for (std::string_view path : {"/EncryptionInfo", "/EncryptedPackage", "/\x06" "DataSpaces/Version"}) {
    (void)file->has_stream(path);
    (void)file->stream_size(path);
    (void)file->read(path, 1u << 16);
  }
  (void)docx::decrypt_package(bytes, std::nullopt);

  const auto info = docx::crypto::read_stream(*file, "/EncryptionInfo", 1u << 20);
  if (!info) return 0;
  if (!spin_counts_small(std::string_view(reinterpret_cast<const char*>(info->data()), info->size()))) return 0;
  (void)docx::open_encrypted_docx(bytes, "fuzz");
  return 0;
}
