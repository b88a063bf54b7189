/*
 * Supplies the building blocks for password-encrypted packages: hashing, key derivation, AES in
 * CBC mode, parsing of the key parameters, and the fixed data-space streams. A password passes
 * through password_hash, whose result derive_key can combine with a block key and fit to the
 * cipher's key length; derive_iv does the like for initialization vectors. read_key_params accepts
 * only hash, block and key sizes that these functions can work with. Bad input comes back as
 * DocxError::Encrypted with a readable detail, and no mutable state is shared between calls.
 */
#include "docx/crypto/crypto.h"

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>

#include "base/ascii.h"
#include "base/base64.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "docx/read/values.h"

namespace docx::crypto {
namespace {

// Deleters for unique_ptr, so that OpenSSL objects are released on early returns as well.
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct MdFree {
  void operator()(EVP_MD* m) const { EVP_MD_free(m); }
};
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

const char* md_name(HashAlg alg) {
  switch (alg) {
    case HashAlg::SHA1: return "SHA1";
    case HashAlg::SHA256: return "SHA256";
    case HashAlg::SHA384: return "SHA384";
    case HashAlg::SHA512: return "SHA512";
  }
  return "SHA512";
}

// These digest objects belong to OpenSSL and are not freed here, unlike the one password_hash
// fetches.
const EVP_MD* legacy_md(HashAlg alg) {
  switch (alg) {
    case HashAlg::SHA1: return EVP_sha1();
    case HashAlg::SHA256: return EVP_sha256();
    case HashAlg::SHA384: return EVP_sha384();
    case HashAlg::SHA512: return EVP_sha512();
  }
  return EVP_sha512();
}

// An OpenSSL failure that no input can cause; the digest is then all zeros and the checks
// that use it fail.
void digest(const EVP_MD* md, std::initializer_list<ByteView> parts, std::uint8_t* out) {
  // The parts are hashed as one run of bytes, with no lengths or separators between them. `out` is
  // not cleared here: the zeros after a failure come from the caller, which must pass a zeroed
  // buffer large enough for the digest.
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  unsigned int len = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) return;
  for (ByteView p : parts)
    if (!p.empty() && EVP_DigestUpdate(ctx.get(), p.data(), p.size()) != 1) return;
  EVP_DigestFinal_ex(ctx.get(), out, &len);
}

// Writes the low byte first on any host: 0x01020304 becomes 04 03 02 01.
void put_u32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::string ascii_upper_without_hyphens(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '-') continue;
    out.push_back(base::ascii_upper(c));
  }
  return out;
}

DocxError encrypted(std::string detail) { return DocxError::Encrypted{std::move(detail)}; }

// Appends to the buffer. The old size is taken before resize, and the address after it, because
// growing may move the bytes.
void put_u32(Bytes& out, std::uint32_t v) {
  const std::size_t at = out.size();
  out.resize(at + 4);
  put_u32(out.data() + at, v);
}

}  // namespace

// Clears the whole capacity, since bytes beyond the current size can remain from longer content.
// OPENSSL_cleanse is used because a compiler may drop a plain memset of memory that is not read
// again. The size does not change.
void wipe(Bytes& bytes) {
  if (bytes.capacity() > 0) OPENSSL_cleanse(bytes.data(), bytes.capacity());
}

// The old bytes are wiped before the move, which would otherwise release or overwrite them
// uncleared. The self-assignment test keeps an object from wiping its own content.
Secret& Secret::operator=(Secret&& other) noexcept {
  if (this != &other) {
    wipe(bytes_);
    bytes_ = std::move(other.bytes_);
  }
  return *this;
}

// Must agree with legacy_md and md_name, because the digests are written into buffers of exactly
// this size.
std::size_t hash_size(HashAlg alg) {
  switch (alg) {
    case HashAlg::SHA1: return 20;
    case HashAlg::SHA256: return 32;
    case HashAlg::SHA384: return 48;
    case HashAlg::SHA512: return 64;
  }
  return 64;
}

// Case and hyphens do not matter, so "sha-512" and "SHA512" are the same. Another name gives
// nothing, which read_key_params reports as unsupported.
std::optional<HashAlg> parse_hash_alg(std::string_view name) {
  const std::string n = ascii_upper_without_hyphens(name);
  if (n == "SHA1") return HashAlg::SHA1;
  if (n == "SHA256") return HashAlg::SHA256;
  if (n == "SHA384") return HashAlg::SHA384;
  if (n == "SHA512") return HashAlg::SHA512;
  return std::nullopt;
}

Bytes hash_parts(HashAlg alg, std::initializer_list<ByteView> parts) {
  Bytes out(hash_size(alg));
  digest(legacy_md(alg), parts, out.data());
  return out;
}

Bytes hmac(HashAlg alg, ByteView key, ByteView data) {
  Bytes out(hash_size(alg));
  // An empty view may carry a null pointer; this byte gives HMAC a valid address to go with a
  // length of 0.
  static const std::uint8_t kNothing = 0;
  unsigned int len = 0;
  HMAC(legacy_md(alg), key.empty() ? &kNothing : key.data(), static_cast<int>(key.size()),
       data.empty() ? &kNothing : data.data(), data.size(), out.data(), &len);
  return out;
}

// Cuts or pads to exactly `length` bytes. A 64-byte SHA512 digest fitted to 32 keeps its first 32
// bytes; a 20-byte SHA1 digest fitted to 32 is followed by 12 bytes of 0x36.
Bytes fit(ByteView bytes, std::size_t length) {
  Bytes out;
  out.reserve(length);
  out.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
  out.resize(length, 0x36);
  return out;
}

// `h` is hashed before `block_key`; the order is part of the derivation, and swapping them gives
// another key.
Bytes derive_key(HashAlg alg, ByteView h, ByteView block_key, std::size_t key_length) {
  const Secret d(hash_parts(alg, {h, block_key}));
  return fit(d.view(), key_length);
}

// Without a block key the salt itself, cut or padded, is the vector. A block key that is present
// but empty still takes the hashing path.
Bytes derive_iv(HashAlg alg, ByteView salt, std::optional<ByteView> block_key,
                std::size_t block_size) {
  if (!block_key) return fit(salt, block_size);
  const Bytes d = hash_parts(alg, {salt, *block_key});
  return fit(d, block_size);
}

// Hashes the salt followed by the password in little-endian UTF-16, then repeatedly hashes a
// 4-byte round number followed by the previous result. The block-specific step is left to
// derive_key, so one slow result can serve several keys.
Bytes password_hash(HashAlg alg, ByteView salt, std::string_view password,
                    std::uint32_t spin_count) {
  Secret utf16;
  // Four bytes per input byte is more than enough: an ASCII byte becomes two, and a four-byte
  // sequence becomes four. The buffer therefore never grows, which would leave a copy of the
  // password in released memory that wipe can't reach.
  utf16.bytes().reserve(password.size() * 4);
  for (std::size_t i = 0; i < password.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(password, i);
    i += d.length;
    auto unit = [&](std::uint16_t u) {
      utf16.bytes().push_back(static_cast<std::uint8_t>(u));
      utf16.bytes().push_back(static_cast<std::uint8_t>(u >> 8));
    };
    if (d.scalar >= 0x10000) {
      // For U+1F600, `v` is 0xF600; its upper ten bits give the unit 0xD83D and its lower ten bits
      // give 0xDE00.
      const char32_t v = d.scalar - 0x10000;
      unit(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
      unit(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      unit(static_cast<std::uint16_t>(d.scalar));
    }
  }

  const std::size_t size = hash_size(alg);
  Bytes h(size);
  // Fetched once for all rounds; with the objects from legacy_md, OpenSSL 3 may look the
  // implementation up again at each init, which adds up over many rounds.
  std::unique_ptr<EVP_MD, MdFree> md(EVP_MD_fetch(nullptr, md_name(alg), nullptr));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!md || !ctx) return h;
  unsigned int len = 0;
  if (EVP_DigestInit_ex2(ctx.get(), md.get(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), salt.data(), salt.size()) != 1 ||
      EVP_DigestUpdate(ctx.get(), utf16.bytes().data(), utf16.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), h.data(), &len) != 1)
    return h;
  // Bounds the work a file can ask for. A larger count is cut to the cap rather than refused.
  const std::uint32_t n = std::min(spin_count, kMaxSpinCount);
  std::uint8_t iter[4];
  for (std::uint32_t i = 0; i < n; ++i) {
    // Rounds count from 0, and the number goes ahead of the previous hash. `h` can be both input
    // and output because the update has consumed it before the final call overwrites it.
    put_u32(iter, i);
    if (EVP_DigestInit_ex2(ctx.get(), md.get(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), iter, sizeof iter) != 1 ||
        EVP_DigestUpdate(ctx.get(), h.data(), size) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), h.data(), &len) != 1)
      break;
  }
  return h;
}

// `out` must have room for data.size() bytes, as the output is exactly as long as the input. Key,
// vector and length are checked before anything is written, but a cipher failure can leave part of
// the output filled.
DocxResult<void> aes_cbc_into(bool encrypt, ByteView key, ByteView iv, ByteView data,
                              std::uint8_t* out) {
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                             : key.size() == 24 ? EVP_aes_192_cbc()
                             : key.size() == 32 ? EVP_aes_256_cbc()
                                                : nullptr;
  if (!cipher) return docx_fail(encrypted(fmt::format("unsupported AES key length {} bits", key.size() * 8)));
  // OpenSSL takes the vector as a bare pointer and reads a full block from it, so a shorter one
  // would be read past its end.
  if (iv.size() != kAesBlock) return docx_fail(encrypted("bad initialization vector"));
  if (data.size() % kAesBlock != 0)
    return docx_fail(encrypted("encrypted data isn't a whole number of blocks"));
  if (data.empty()) return {};
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  // Padding is turned off because the caller handles the length. Otherwise encryption would add
  // bytes at the end and decryption would hold back the last block and expect padding in it.
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
    return docx_fail(encrypted("the AES cipher is unavailable"));
  // EVP_CipherUpdate takes an int length, so large data goes in pieces of 2^30 bytes. That is a
  // multiple of 16, so each call returns as many bytes as it was given, and the context carries
  // the chaining from one piece to the next.
  constexpr std::size_t kChunk = std::size_t{1} << 30;
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, data.size() - at);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out + at, &written, data.data() + at, static_cast<int>(n)) != 1 ||
        static_cast<std::size_t>(written) != n)
      return docx_fail(encrypted("the AES cipher failed"));
  }
  return {};
}

DocxResult<Bytes> aes_cbc_decrypt(ByteView key, ByteView iv, ByteView data) {
  Bytes out(data.size());
  // A failure in a later piece can leave decrypted bytes from earlier ones, so the buffer is wiped
  // before it is released.
  if (auto r = aes_cbc_into(false, key, iv, data, out.data()); !r) {
    wipe(out);
    return docx_fail(std::move(r.error()));
  }
  return out;
}

DocxResult<Bytes> aes_cbc_encrypt(ByteView key, ByteView iv, ByteView data) {
  Bytes out(data.size());
  if (auto r = aes_cbc_into(true, key, iv, data, out.data()); !r) return docx_fail(std::move(r.error()));
  return out;
}

// Rounds up to whole blocks with zeros: 17 bytes become 32, while 16 stay 16 and 0 stay 0. The
// padding can't be told from data that ends in zeros, so the real length has to be kept elsewhere.
Bytes pad_block(ByteView data) {
  Bytes out;
  const std::size_t padded = (data.size() + kAesBlock - 1) / kAesBlock * kAesBlock;
  out.reserve(padded);
  out.assign(data.begin(), data.end());
  out.resize(padded, 0);
  return out;
}

// Refuses an index that does not fit, since a plain cast would turn 2^32 into 0 and repeat the
// first segment's index.
std::optional<std::uint32_t> segment_index(std::uint64_t index) {
  if (index > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(index);
}

// The lengths are compared openly; for equal lengths, the time taken does not show where the
// contents differ. Empty views skip the call because their pointers may be null.
bool equal_constant_time(ByteView a, ByteView b) {
  if (a.size() != b.size()) return false;
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

DocxResult<Bytes> base64_attr(const XmlElement& e, std::string_view name) {
  const auto text = e.attr(name);
  if (!text) return docx_fail(encrypted(fmt::format("{} is missing", name)));
  auto bytes = base::base64_decode(*text);
  if (!bytes) return docx_fail(encrypted(fmt::format("{} isn't valid base64", name)));
  return std::move(*bytes);
}

// Accepts outer white space and one plus sign, so " +16 " gives 16. Trailing characters, as in
// "16x", and values above 64 bits give nothing.
std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  std::string_view t = base::trim_white_space(text);
  if (t.starts_with('+')) t.remove_prefix(1);
  if (t.empty() || t[0] < '0' || t[0] > '9') return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

// A missing attribute and a malformed one give the same "bad" message.
DocxResult<std::uint64_t> uint_attr(const XmlElement& e, std::string_view name) {
  const auto text = e.attr(name);
  const auto v = text ? parse_unsigned(*text) : std::nullopt;
  if (!v) return docx_fail(encrypted(fmt::format("bad {}", name)));
  return *v;
}

// The checks run in a fixed order and the first failure decides the message. The cipher name is
// matched without regard to case, the chaining mode exactly.
DocxResult<KeyParams> read_key_params(const XmlElement& e) {
  const std::string_view cipher = e.attr("cipherAlgorithm").value_or("");
  if (!base::ascii_iequals(cipher, "AES"))
    return docx_fail(encrypted(fmt::format("the {} cipher isn't supported", cipher)));
  const std::string_view chaining = e.attr("cipherChaining").value_or("");
  if (chaining != "ChainingModeCBC")
    return docx_fail(encrypted(fmt::format("the {} chaining mode isn't supported", chaining)));
  const std::string_view hash_name = e.attr("hashAlgorithm").value_or("");
  const auto hash = parse_hash_alg(hash_name);
  if (!hash)
    return docx_fail(encrypted(fmt::format("the {} hash algorithm isn't supported", hash_name)));
  const auto hash_bytes = uint_attr(e, "hashSize");
  if (!hash_bytes) return docx_fail(std::move(hash_bytes.error()));
  // The size is already settled by the algorithm, so the attribute can only confirm it: SHA384
  // must come with 48.
  if (*hash_bytes != hash_size(*hash))
    return docx_fail(encrypted("hashSize doesn't match the hash algorithm"));
  const auto block = uint_attr(e, "blockSize");
  if (!block) return docx_fail(std::move(block.error()));
  if (*block != kAesBlock)
    return docx_fail(encrypted(fmt::format("AES needs a block size of 16, not {}", *block)));
  const auto bits = uint_attr(e, "keyBits");
  if (!bits) return docx_fail(std::move(bits.error()));
  // Divided by 8 below, these are the 16, 24 and 32 bytes for which aes_cbc_into has a cipher.
  if (*bits != 128 && *bits != 192 && *bits != 256)
    return docx_fail(encrypted(fmt::format("unsupported AES key size {}", *bits)));
  auto salt = base64_attr(e, "saltValue");
  if (!salt) return docx_fail(std::move(salt.error()));
  const auto salt_size = uint_attr(e, "saltSize");
  if (!salt_size) return docx_fail(std::move(salt_size.error()));
  // An empty salt is refused even when saltSize is 0 and so agrees with it.
  if (salt->empty() || salt->size() != *salt_size)
    return docx_fail(encrypted("the salt doesn't match saltSize"));
  KeyParams p;
  p.salt = std::move(*salt);
  p.salt_size = *salt_size;
  p.block_size = *block;
  p.key_bytes = static_cast<std::size_t>(*bits / 8);
  p.hash = *hash;
  return p;
}

// Writes the length in bytes, the text as UTF-16, then zeros up to a multiple of 4. The length
// leaves out the zeros: 25 characters give 50, followed by 2 bytes of padding. The padding counts
// from the start of `out`, so earlier fields must end on such a multiple. Only ASCII works,
// because the high byte is always 0.
void lp_string(Bytes& out, std::string_view ascii) {
  put_u32(out, static_cast<std::uint32_t>(ascii.size() * 2));
  for (char c : ascii) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
  }
  while (out.size() % 4 != 0) out.push_back(0);
}

Bytes version_stream() {
  Bytes out;
  lp_string(out, "Microsoft.Container.DataSpaces");
  // In little-endian order each number reads as two 16-bit halves, 1 and then 0.
  for (int i = 0; i < 3; ++i) put_u32(out, 1);  // reader, updater and writer version 1.0
  return out;
}

Bytes data_space_map() {
  Bytes out;
  put_u32(out, 8);    // header length
  put_u32(out, 1);    // entries
  // Counts from this field to the end of the entry: 12 bytes for three numbers, 36 for the first
  // name and 56 for the second with its padding. Changing either name changes this value.
  put_u32(out, 104);  // entry length
  put_u32(out, 1);    // reference components
  put_u32(out, 0);    // a stream
  lp_string(out, "EncryptedPackage");
  lp_string(out, "StrongEncryptionDataSpace");
  return out;
}

Bytes data_space_definition() {
  Bytes out;
  // Covers this number and the next one; the transform's name follows the header.
  put_u32(out, 8);  // header length
  put_u32(out, 1);  // transform references
  lp_string(out, "StrongEncryptionTransform");
  return out;
}

Bytes transform_info() {
  Bytes out;
  // Two numbers take 8 bytes and the 38-character identifier takes 80 with its length, so the
  // transform name starts at byte 88.
  put_u32(out, 88);  // bytes before the transform name
  put_u32(out, 1);   // transform type
  lp_string(out, "{FF9A3F03-56EF-4613-BDD5-5A41C1D07246}");
  lp_string(out, "Microsoft.Container.EncryptionTransform");
  for (int i = 0; i < 3; ++i) put_u32(out, 1);  // reader, updater and writer version 1.0
  put_u32(out, 0);   // encryption name: empty
  put_u32(out, 16);  // block size
  put_u32(out, 0);   // cipher mode
  put_u32(out, 4);   // reserved
  return out;
}

}  // namespace docx::crypto
