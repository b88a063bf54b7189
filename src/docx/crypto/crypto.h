// The cryptographic pieces of password-protected packages (agile encryption): hashes, HMAC,
// AES-CBC without padding, the key and IV derivations, the password hash, the key
// parameters of the encryption description, Base64, and the fixed data-space streams.
// Keys, hashes and decrypted bytes are held in Secret buffers, wiped when they go.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "docx/error.h"
#include "docx/xml.h"

namespace docx::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Overwrites the bytes with zeros over the vector's whole capacity.
void wipe(Bytes& bytes);

// Bytes overwritten with zeros over their whole capacity when they go.
class Secret {
 public:
  Secret() = default;
  explicit Secret(Bytes bytes) : bytes_(std::move(bytes)) {}
  Secret(Secret&& other) noexcept : bytes_(std::move(other.bytes_)) {}
  Secret& operator=(Secret&& other) noexcept;
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  ~Secret() { wipe(bytes_); }

  Bytes& bytes() { return bytes_; }
  const Bytes& bytes() const { return bytes_; }
  ByteView view() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  Bytes bytes_;
};

enum class HashAlg : std::uint8_t { SHA1, SHA256, SHA384, SHA512 };

// The output size in bytes: 20, 32, 48, 64.
std::size_t hash_size(HashAlg alg);
// "SHA1", "SHA256", "SHA384", "SHA512" after upper-casing and removing every '-'.
std::optional<HashAlg> parse_hash_alg(std::string_view name);

// Key parameters of keyData or of the password key encryptor.
struct KeyParams {
  Bytes salt;
  std::uint64_t salt_size = 0;
  std::uint64_t block_size = 16;
  std::size_t key_bytes = 0;  // 16, 24 or 32
  HashAlg hash = HashAlg::SHA512;
};

// The block keys of the derivations.
using BlockKey = std::array<std::uint8_t, 8>;
inline constexpr BlockKey kVerifierInputBlock{0xFE, 0xA7, 0xD2, 0x76, 0x3B, 0x4B, 0x9E, 0x79};
inline constexpr BlockKey kVerifierValueBlock{0xD7, 0xAA, 0x0F, 0x6D, 0x30, 0x61, 0x34, 0x4E};
inline constexpr BlockKey kKeyValueBlock{0x14, 0x6E, 0x0B, 0xE7, 0xAB, 0xAC, 0xD0, 0xD6};
inline constexpr BlockKey kHmacKeyBlock{0x5F, 0xB2, 0xAD, 0x01, 0x0C, 0xB9, 0xE1, 0xF6};
inline constexpr BlockKey kHmacValueBlock{0xA0, 0x67, 0x7F, 0x02, 0xB2, 0x2C, 0x84, 0x33};

inline constexpr std::uint32_t kMaxSpinCount = 10'000'000;
inline constexpr std::size_t kSegmentSize = 4'096;
inline constexpr std::size_t kAesBlock = 16;

// The digest of the concatenated parts.
Bytes hash_parts(HashAlg alg, std::initializer_list<ByteView> parts);
Bytes hmac(HashAlg alg, ByteView key, ByteView data);
// The bytes cut to the length or extended to it with 0x36.
Bytes fit(ByteView bytes, std::size_t length);
// The hash of H and the block key, fitted to the key length.
Bytes derive_key(HashAlg alg, ByteView h, ByteView block_key, std::size_t key_length);
// With a block key the hash of the salt and the block key, else the salt; fitted to the
// block size.
Bytes derive_iv(HashAlg alg, ByteView salt, std::optional<ByteView> block_key,
                std::size_t block_size);
// H0 = hash(salt, UTF-16LE password), then H = hash(i as 4 bytes little-endian, H) for
// i < spin count (at most 10,000,000).
Bytes password_hash(HashAlg alg, ByteView salt, std::string_view password, std::uint32_t spin_count);

// AES-CBC without padding, key of 16, 24 or 32 bytes, 16-byte IV, whole blocks.
DocxResult<Bytes> aes_cbc_decrypt(ByteView key, ByteView iv, ByteView data);
DocxResult<Bytes> aes_cbc_encrypt(ByteView key, ByteView iv, ByteView data);
// The same into `out` (data.size() bytes), which may not overlap the data.
DocxResult<void> aes_cbc_into(bool encrypt, ByteView key, ByteView iv, ByteView data,
                              std::uint8_t* out);

// The data zero-padded to a multiple of 16 bytes.
Bytes pad_block(ByteView data);
// The 32-bit index of a package segment; none past 2^32 - 1.
std::optional<std::uint32_t> segment_index(std::uint64_t index);
// Constant-time equality of two byte strings of the same length.
bool equal_constant_time(ByteView a, ByteView b);

// The trimmed text as an optional '+' and decimal digits; none when it overflows.
std::optional<std::uint64_t> parse_unsigned(std::string_view text);
// Attribute readers of the encryption description.
DocxResult<Bytes> base64_attr(const XmlElement& e, std::string_view name);
DocxResult<std::uint64_t> uint_attr(const XmlElement& e, std::string_view name);
DocxResult<KeyParams> read_key_params(const XmlElement& e);

// The length-prefixed UTF-16LE string at the end of `out`, padded to a multiple of 4 bytes.
void lp_string(Bytes& out, std::string_view ascii);
// The four fixed data-space streams (76, 112, 64 and 200 bytes).
Bytes version_stream();
Bytes data_space_map();
Bytes data_space_definition();
Bytes transform_info();

}  // namespace docx::crypto
