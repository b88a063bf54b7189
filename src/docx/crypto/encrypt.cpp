// Encrypting a package with a password: agile encryption with fixed parameters.
#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>

#include "base/base64.h"
#include "base/utf8.h"
#include "docx/crypto/compound.h"
#include "docx/crypto/crypto.h"
#include "docx/encryption.h"

namespace docx {
namespace {

using crypto::ByteView;
using crypto::Bytes;
using crypto::HashAlg;
using crypto::Secret;

constexpr HashAlg kHash = HashAlg::SHA512;
constexpr std::size_t kMaxPasswordChars = 255;
// The length of both the package key and the keys derived from the password; it must agree with
// the keyBits of 256 in kParams.
constexpr std::size_t kKeyBytes = 32;

constexpr std::string_view kAgileNamespace = "http://schemas.microsoft.com/office/2006/encryption";
constexpr std::string_view kPasswordNamespace =
    "http://schemas.microsoft.com/office/2006/keyEncryptor/password";
// Written for both keyData and encryptedKey. The text must stay in step with kHash, kKeyBytes and
// the 16-byte salts from draw(), since a reader derives its keys from these attributes.
constexpr std::string_view kParams =
    "saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" "
    "cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\"";

DocxError encrypted(std::string detail) { return DocxError::Encrypted{std::move(detail)}; }

DocxResult<Secret> random_bytes(std::size_t n) {
  Secret out{Bytes(n)};
  // RAND_bytes reports success with 1 and nothing else. The cast to int is harmless for the sizes
  // draw() asks for, 64 at most.
  if (RAND_bytes(out.bytes().data(), static_cast<int>(n)) != 1)
    return docx_fail(encrypted("the system random generator failed"));
  return out;
}

// The values drawn for one save, in the order they are drawn.
struct RandomValues {
  Secret key_data_salt;
  Secret encryptor_salt;
  Secret intermediate_key;
  Secret verifier_input;
  Secret hmac_key;
};

DocxResult<RandomValues> draw() {
  RandomValues r;
  // The HMAC key is 64 bytes, the size of a SHA512 digest. If one draw fails, the values already
  // drawn are wiped as r goes out of scope.
  for (auto [out, n] : {std::pair{&r.key_data_salt, std::size_t{16}}, std::pair{&r.encryptor_salt, std::size_t{16}},
                        std::pair{&r.intermediate_key, kKeyBytes}, std::pair{&r.verifier_input, std::size_t{16}},
                        std::pair{&r.hmac_key, std::size_t{64}}}) {
    auto bytes = random_bytes(n);
    if (!bytes) return docx_fail(std::move(bytes.error()));
    *out = std::move(*bytes);
  }
  return r;
}

// Writes the layout that decrypt_segments reads. A package of 5000 bytes becomes 8 bytes of
// length, a segment of 4096 and one of 912, 5016 in all. An empty package gives the length alone.
DocxResult<Bytes> encrypt_package(ByteView package, const RandomValues& r) {
  Bytes out;
  // Room for the 8-byte length and at most 15 bytes of padding, so the buffer doesn't grow in the
  // loop.
  out.reserve(package.size() + 24);
  const std::uint64_t length = package.size();
  // The true length, lowest byte first and unencrypted; it lets the reader cut the padding off
  // again.
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  std::array<std::uint8_t, crypto::kSegmentSize> plain{};
  for (std::uint64_t at = 0, i = 0; at < package.size(); at += crypto::kSegmentSize, ++i) {
    const auto index = crypto::segment_index(i);
    if (!index) return docx_fail(encrypted("the document is too large to encrypt"));
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(crypto::kSegmentSize, package.size() - at));
    // Only the last segment can need padding, as 4096 is a multiple of 16: its 904 bytes in the
    // example become 912.
    const std::size_t padded = (n + crypto::kAesBlock - 1) / crypto::kAesBlock * crypto::kAesBlock;
    std::copy_n(package.data() + at, n, plain.data());
    std::fill(plain.begin() + static_cast<std::ptrdiff_t>(n), plain.begin() + static_cast<std::ptrdiff_t>(padded), 0);
    const std::array<std::uint8_t, 4> le{static_cast<std::uint8_t>(*index), static_cast<std::uint8_t>(*index >> 8),
                                         static_cast<std::uint8_t>(*index >> 16),
                                         static_cast<std::uint8_t>(*index >> 24)};
    const Bytes iv = crypto::derive_iv(kHash, r.key_data_salt.view(), ByteView(le), crypto::kAesBlock);
    const std::size_t start = out.size();
    // The resize must come before out.data() is taken, as it could move the buffer.
    out.resize(start + padded);
    auto done = crypto::aes_cbc_into(true, r.intermediate_key.view(), iv, ByteView(plain.data(), padded),
                                     out.data() + start);
    // Clears the plaintext copy before the result is looked at, so a failure leaves none behind
    // either.
    OPENSSL_cleanse(plain.data(), padded);
    if (!done) return docx_fail(std::move(done.error()));
  }
  return out;
}

// Pads with zeros first, because aes_cbc_encrypt takes whole blocks only. The padded copy is a
// Secret since it holds keys or digests in the clear.
DocxResult<Bytes> encrypt_with(ByteView key, ByteView iv, ByteView data) {
  const Secret padded(crypto::pad_block(data));
  return crypto::aes_cbc_encrypt(key, iv, padded.view());
}

struct KeyEncryptor {
  Bytes verifier_input;
  Bytes verifier_value;
  Bytes key_value;
};

// The counterpart of intermediate_key: encrypts the verifier input, its hash and the package key,
// each under a key derived from the password hash with its own block key.
DocxResult<KeyEncryptor> encrypt_keys(const RandomValues& r, std::string_view password,
                                      std::uint32_t spin_count) {
  const Secret h(crypto::password_hash(kHash, r.encryptor_salt.view(), password, spin_count));
  // The salt is exactly one AES block long, so it serves as the IV unchanged, matching what
  // derive_iv returns without a block key.
  const ByteView iv = r.encryptor_salt.view();
  auto with_block = [&](const crypto::BlockKey& block, ByteView data) -> DocxResult<Bytes> {
    const Secret key(crypto::derive_key(kHash, h.view(), block, kKeyBytes));
    return encrypt_with(key.view(), iv, data);
  };
  KeyEncryptor out;
  auto input = with_block(crypto::kVerifierInputBlock, r.verifier_input.view());
  if (!input) return docx_fail(std::move(input.error()));
  // The hash is taken over the unencrypted input, as the reader hashes what it has decrypted.
  const Secret verifier_hash(crypto::hash_parts(kHash, {r.verifier_input.view()}));
  auto value = with_block(crypto::kVerifierValueBlock, verifier_hash.view());
  if (!value) return docx_fail(std::move(value.error()));
  auto key_value = with_block(crypto::kKeyValueBlock, r.intermediate_key.view());
  if (!key_value) return docx_fail(std::move(key_value.error()));
  out.verifier_input = std::move(*input);
  out.verifier_value = std::move(*value);
  out.key_value = std::move(*key_value);
  return out;
}

// Puts a space in front, so calls can be chained straight after a tag name or another attribute.
// The value isn't escaped, so it must hold no quotes or markup; the callers pass fixed namespaces
// and Base64.
std::string attr(std::string_view name, std::string_view value) {
  return fmt::format(" {}=\"{}\"", name, value);
}

// Builds the whole EncryptionInfo stream, header and XML. The spin count must be the one
// encrypt_keys used, or the right password would fail the verifier.
Bytes encryption_info(const RandomValues& r, const KeyEncryptor& k, ByteView hmac_key,
                      ByteView hmac_value, std::uint32_t spin_count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  xml += "<encryption" + attr("xmlns", kAgileNamespace) + attr("xmlns:p", kPasswordNamespace) + ">";
  xml += fmt::format("<keyData {}{}/>", kParams, attr("saltValue", base::base64_encode(r.key_data_salt.view())));
  xml += "<dataIntegrity" + attr("encryptedHmacKey", base::base64_encode(hmac_key)) +
         attr("encryptedHmacValue", base::base64_encode(hmac_value)) + "/>";
  xml += "<keyEncryptors><keyEncryptor" + attr("uri", kPasswordNamespace) + ">";
  xml += fmt::format("<p:encryptedKey spinCount=\"{}\" {}", spin_count, kParams);
  xml += attr("saltValue", base::base64_encode(r.encryptor_salt.view()));
  xml += attr("encryptedVerifierHashInput", base::base64_encode(k.verifier_input));
  xml += attr("encryptedVerifierHashValue", base::base64_encode(k.verifier_value));
  xml += attr("encryptedKeyValue", base::base64_encode(k.key_value));
  xml += "/></keyEncryptor></keyEncryptors></encryption>";
  // The first four bytes are the 4 and 4 that check_version accepts; the XML follows at offset 8,
  // where read_description starts parsing.
  static constexpr std::array<std::uint8_t, 8> kHeader{0x04, 0x00, 0x04, 0x00, 0x40, 0x00, 0x00, 0x00};
  Bytes out(kHeader.size() + xml.size());
  std::copy(kHeader.begin(), kHeader.end(), out.begin());
  std::copy(xml.begin(), xml.end(), out.begin() + kHeader.size());
  return out;
}

}  // namespace

DocxResult<void> check_password(std::string_view password) {
  if (password.empty()) return docx_fail(encrypted("the password is empty"));
  std::size_t chars = 0;
  // Counts decoded characters, not bytes: each step moves on by the length of one decoded
  // sequence, so a two-byte letter counts once.
  for (std::size_t i = 0; i < password.size(); ++chars) i += base::utf8::decode_lossy(password, i).length;
  if (chars > kMaxPasswordChars) return docx_fail(encrypted("passwords are at most 255 characters"));
  return {};
}

DocxResult<std::vector<std::uint8_t>> encrypt_docx(std::span<const std::uint8_t> package,
                                                   std::string_view password,
                                                   std::uint32_t spin_count) {
  if (auto ok = check_password(password); !ok) return docx_fail(std::move(ok.error()));
  // Capped at the maximum that read_description accepts, so the file can be opened again. The
  // capped value goes into both the hash and the XML.
  const std::uint32_t n = std::min(spin_count, crypto::kMaxSpinCount);
  auto random = draw();
  if (!random) return docx_fail(std::move(random.error()));
  const RandomValues& r = *random;

  // Has to come before the HMAC, which covers this finished stream with its length prefix.
  auto stream = encrypt_package(package, r);
  if (!stream) return docx_fail(std::move(stream.error()));
  auto keys = encrypt_keys(r, password, n);
  if (!keys) return docx_fail(std::move(keys.error()));

  // The HMAC key and value are encrypted under the package key, with IVs from the keyData salt and
  // two different block keys, as check_integrity expects.
  const Bytes key_iv = crypto::derive_iv(kHash, r.key_data_salt.view(), ByteView(crypto::kHmacKeyBlock), crypto::kAesBlock);
  auto hmac_key = encrypt_with(r.intermediate_key.view(), key_iv, r.hmac_key.view());
  if (!hmac_key) return docx_fail(std::move(hmac_key.error()));
  const Secret mac(crypto::hmac(kHash, r.hmac_key.view(), *stream));
  const Bytes value_iv = crypto::derive_iv(kHash, r.key_data_salt.view(), ByteView(crypto::kHmacValueBlock), crypto::kAesBlock);
  auto hmac_value = encrypt_with(r.intermediate_key.view(), value_iv, mac.view());
  if (!hmac_value) return docx_fail(std::move(hmac_value.error()));

  const Bytes info = encryption_info(r, *keys, *hmac_key, *hmac_value, n);
  const Bytes version = crypto::version_stream();
  const Bytes map = crypto::data_space_map();
  const Bytes definition = crypto::data_space_definition();
  const Bytes transform = crypto::transform_info();
  // The literals are split after the \x06 escape because a hex escape takes in every hex digit
  // that follows, and the D and a of DataSpaces are such digits.
  const crypto::StreamToWrite streams[] = {
      {"\x06" "DataSpaces/Version", version},
      {"\x06" "DataSpaces/DataSpaceMap", map},
      {"\x06" "DataSpaces/DataSpaceInfo/StrongEncryptionDataSpace", definition},
      {"\x06" "DataSpaces/TransformInfo/StrongEncryptionTransform/\x06" "Primary", transform},
      {"EncryptionInfo", info},
      {"EncryptedPackage", *stream},
  };
  auto file = crypto::write_compound(streams);
  if (!file) return docx_fail(encrypted(fmt::format("couldn't write the compound file ({})", file.error())));
  return std::move(*file);
}

}  // namespace docx
