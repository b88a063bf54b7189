// Recognising and decrypting password-protected packages.
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "doc/document.h"
#include "docx/crypto/compound.h"
#include "docx/crypto/crypto.h"
#include "docx/encryption.h"
#include "docx/read.h"

namespace docx {
namespace {

using crypto::ByteView;
using crypto::Bytes;
using crypto::KeyParams;
using crypto::Secret;

constexpr std::array<std::uint8_t, 8> kSignature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::string_view kInfoStream = "/EncryptionInfo";
constexpr std::string_view kPackageStream = "/EncryptedPackage";
// The limit passed to read_stream for the description, 1 MiB. The package stream gets the size of
// the whole file as its limit instead.
constexpr std::uint64_t kMaxInfo = 1'048'576;

DocxError encrypted(std::string detail) { return DocxError::Encrypted{std::move(detail)}; }

// The first child element with that local name, whatever its prefix.
const XmlElement* child_local(const XmlElement& e, std::string_view local) {
  for (const XmlNode& n : e.children) {
    const XmlElement* c = n.element();
    // Nodes that aren't elements give null here, so the pointer is tested before the name is read.
    if (c && c->local_name() == local) return c;
  }
  return nullptr;
}

// The encryptedKey of the password key encryptor: the first one, below a keyEncryptor, that
// has a spin count.
const XmlElement* password_key(const XmlElement& encryptors) {
  for (const XmlNode& n : encryptors.children) {
    const XmlElement* encryptor = n.element();
    if (!encryptor || encryptor->local_name() != "keyEncryptor") continue;
    for (const XmlNode& m : encryptor->children) {
      const XmlElement* key = m.element();
      // Requiring spinCount passes over encryptedKey elements of other kinds of encryptor, and
      // lets read_description count on the attribute being there.
      if (key && key->local_name() == "encryptedKey" && key->attr("spinCount")) return key;
    }
  }
  return nullptr;
}

// Reads two bytes little-endian, so 04 00 gives 4. The caller must have checked that at + 1 lies
// inside the view.
std::uint16_t u16_at(ByteView b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Works from byte 7 down to byte 0, so the first byte ends up lowest: 88 13 followed by six zeros
// gives 5000. The view must hold at least 8 bytes.
std::uint64_t u64_at(ByteView b) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[static_cast<std::size_t>(i)];
  return v;
}

// Holds its own copies of the values, since the XML tree they come from ends with
// read_description. key_data applies to the package and its integrity values, key to the password
// check; their salts, hashes and key lengths are read separately and may differ.
struct Description {
  KeyParams key_data;
  // Empty when the description has no dataIntegrity element; decrypt_package then skips
  // check_integrity.
  std::optional<std::pair<Bytes, Bytes>> integrity;  // encrypted HMAC key and value
  KeyParams key;
  std::uint32_t spin_count = 0;
  Bytes verifier_input;
  Bytes verifier_value;
  Bytes key_value;
};

// Reads two 16-bit numbers, major then minor, and accepts 4.4 alone. The recognised but
// unsupported schemes get their own messages: 3.2 is reported as Standard, 4.3 as extensible, and
// 5.2 falls through to the unknown version.
DocxResult<void> check_version(ByteView info) {
  if (info.size() < 4) return docx_fail(encrypted("EncryptionInfo is truncated"));
  const std::uint16_t major = u16_at(info, 0);
  const std::uint16_t minor = u16_at(info, 2);
  if (major == 4 && minor == 4) return {};
  if (minor == 2 && major >= 2 && major <= 4)
    return docx_fail(
        encrypted("this file uses Standard encryption (Office 2007), which Scrivano can't open yet"));
  if (minor == 3 && (major == 3 || major == 4))
    return docx_fail(encrypted("this file uses extensible encryption, which Scrivano can't open"));
  return docx_fail(encrypted(fmt::format("unknown encryption version {}.{}", major, minor)));
}

DocxResult<Description> read_description(ByteView info) {
  if (auto v = check_version(info); !v) return docx_fail(std::move(v.error()));
  // The XML starts after an 8-byte header. check_version lets 4 to 7 bytes through, so the short
  // case is handled here, before the subtraction could wrap around.
  const std::string_view xml = info.size() < 8 ? std::string_view{}
                                                : std::string_view(reinterpret_cast<const char*>(info.data()) + 8,
                                                                   info.size() - 8);
  auto tree = parse_xml_part(xml);
  if (!tree) return docx_fail(std::move(tree.error()));
  const XmlElement& root = tree->root();
  if (root.local_name() != "encryption")
    return docx_fail(encrypted("EncryptionInfo has no <encryption> element"));

  Description d;
  const XmlElement* key_data = child_local(root, "keyData");
  if (!key_data) return docx_fail(encrypted("EncryptionInfo has no keyData"));
  auto key_data_params = crypto::read_key_params(*key_data);
  if (!key_data_params) return docx_fail(std::move(key_data_params.error()));
  d.key_data = std::move(*key_data_params);

  if (const XmlElement* integrity = child_local(root, "dataIntegrity")) {
    auto hmac_key = crypto::base64_attr(*integrity, "encryptedHmacKey");
    if (!hmac_key) return docx_fail(std::move(hmac_key.error()));
    auto hmac_value = crypto::base64_attr(*integrity, "encryptedHmacValue");
    if (!hmac_value) return docx_fail(std::move(hmac_value.error()));
    d.integrity.emplace(std::move(*hmac_key), std::move(*hmac_value));
  }

  const XmlElement* encryptors = child_local(root, "keyEncryptors");
  if (!encryptors) return docx_fail(encrypted("EncryptionInfo has no keyEncryptors"));
  const XmlElement* key = password_key(*encryptors);
  if (!key)
    return docx_fail(encrypted(
        "this file isn't protected with a password (only certificate encryption is listed)"));
  auto key_params = crypto::read_key_params(*key);
  if (!key_params) return docx_fail(std::move(key_params.error()));
  d.key = std::move(*key_params);

  const std::string_view spin_text = key->attr("spinCount").value_or("");
  const auto spin = crypto::parse_unsigned(spin_text);
  // Both limits are tested before the value is narrowed to 32 bits: 5,000,000,000 is a bad
  // spinCount, 20,000,000 is over the maximum. The maximum bounds the work a file can demand, as
  // password_hash runs one hash for each count.
  if (!spin || *spin > UINT32_MAX) return docx_fail(encrypted("bad spinCount"));
  if (*spin > crypto::kMaxSpinCount)
    return docx_fail(encrypted(fmt::format("spinCount {} is over the allowed maximum", *spin)));
  d.spin_count = static_cast<std::uint32_t>(*spin);

  // Each pair ties an attribute name to the field it fills; the first attribute that can't be read
  // ends the whole description.
  for (auto [name, out] : {std::pair{"encryptedVerifierHashInput", &d.verifier_input},
                           std::pair{"encryptedVerifierHashValue", &d.verifier_value},
                           std::pair{"encryptedKeyValue", &d.key_value}}) {
    auto bytes = crypto::base64_attr(*key, name);
    if (!bytes) return docx_fail(std::move(bytes.error()));
    *out = std::move(*bytes);
  }
  return d;
}

// The package key, once the password has been checked.
DocxResult<Secret> intermediate_key(const Description& d, std::string_view password) {
  const KeyParams& k = d.key;
  // The slow step, run once and shared by the three derivations below.
  const Secret h(crypto::password_hash(k.hash, k.salt, password, d.spin_count));
  // Without a block key the IV is the salt itself, fitted to the block size, and it serves all
  // three values.
  const Bytes iv = crypto::derive_iv(k.hash, k.salt, std::nullopt, k.block_size);
  auto decrypt_with = [&](const crypto::BlockKey& block, const Bytes& data) -> DocxResult<Secret> {
    const Secret key(crypto::derive_key(k.hash, h.view(), block, k.key_bytes));
    auto plain = crypto::aes_cbc_decrypt(key.view(), iv, data);
    if (!plain) return docx_fail(std::move(plain.error()));
    return Secret(std::move(*plain));
  };

  auto input = decrypt_with(crypto::kVerifierInputBlock, d.verifier_input);
  if (!input) return docx_fail(std::move(input.error()));
  // The plaintext may be longer than the salt size, because whole blocks are decrypted. This check
  // must come before the view is cut with first() below.
  if (input->size() < k.salt_size) return docx_fail(encrypted("the password verifier is too short"));
  auto value = decrypt_with(crypto::kVerifierValueBlock, d.verifier_value);
  if (!value) return docx_fail(std::move(value.error()));
  const std::size_t hash_bytes = crypto::hash_size(k.hash);
  // The hash may carry padding too: a 20-byte SHA1 value takes two blocks, so 32 bytes come out
  // and the last 12 are left out of the comparison.
  if (value->size() < hash_bytes) return docx_fail(encrypted("the password verifier hash is too short"));
  const Secret expected(crypto::hash_parts(
      k.hash, {ByteView(input->bytes()).first(static_cast<std::size_t>(k.salt_size))}));
  // CBC without padding doesn't notice a wrong key, it just yields other bytes. This comparison is
  // what tells a wrong password apart, so it comes before the package key is decrypted.
  if (!crypto::equal_constant_time(expected.view(), ByteView(value->bytes()).first(hash_bytes)))
    return docx_fail(DocxError::WrongPassword{});

  auto key_value = decrypt_with(crypto::kKeyValueBlock, d.key_value);
  if (!key_value) return docx_fail(std::move(key_value.error()));
  if (key_value->size() < d.key_data.key_bytes) return docx_fail(encrypted("the encrypted key is too short"));
  // Cuts off block padding, as with a 24-byte key stored in 32 bytes. The length comes from
  // key_data, because this key is used on the package and not on the verifier.
  key_value->bytes().resize(d.key_data.key_bytes);
  return std::move(*key_value);
}

// Decrypts the HMAC key and the expected HMAC with the package key, each under an IV from its own
// block key, then computes the HMAC over the package stream as stored: still encrypted, with the
// 8-byte length in front.
DocxResult<void> check_integrity(const Description& d, const Secret& key, ByteView package) {
  const KeyParams& p = d.key_data;
  const std::size_t hash_bytes = crypto::hash_size(p.hash);
  const Bytes key_iv = crypto::derive_iv(p.hash, p.salt, ByteView(crypto::kHmacKeyBlock), p.block_size);
  auto hmac_key = crypto::aes_cbc_decrypt(key.view(), key_iv, d.integrity->first);
  if (!hmac_key) return docx_fail(std::move(hmac_key.error()));
  Secret hmac_secret(std::move(*hmac_key));
  // Drops padding after the HMAC key, but leaves a key shorter than the hash as it is, since
  // resize would otherwise extend it with zeros.
  hmac_secret.bytes().resize(std::min(hash_bytes, hmac_secret.size()));
  const Bytes value_iv =
      crypto::derive_iv(p.hash, p.salt, ByteView(crypto::kHmacValueBlock), p.block_size);
  auto value = crypto::aes_cbc_decrypt(key.view(), value_iv, d.integrity->second);
  if (!value) return docx_fail(std::move(value.error()));
  const Secret value_secret(std::move(*value));
  if (value_secret.size() < hash_bytes)
    return docx_fail(encrypted("the integrity check value is too short"));
  const Bytes mac = crypto::hmac(p.hash, hmac_secret.view(), package);
  if (!crypto::equal_constant_time(mac, ByteView(value_secret.bytes()).first(hash_bytes)))
    return docx_fail(encrypted("the document is damaged (its integrity check failed)"));
  return {};
}

// The stream is an 8-byte plaintext length, then segments of 4096 bytes, each encrypted on its own
// with an IV made from its index. The result is a plain vector, so the caller has to see to its
// wiping.
DocxResult<Bytes> decrypt_segments(const KeyParams& p, const Secret& key, ByteView stream) {
  if (stream.size() < 8) return docx_fail(encrypted("the encrypted package is truncated"));
  const std::uint64_t size = u64_at(stream);
  const std::uint64_t available = stream.size() - 8;
  // Tested before rounding up, so that a huge stored length can't overflow the addition below.
  if (size > available) return docx_fail(encrypted("the encrypted package is truncated"));
  // A length of 5000 rounds up to 5008, which is read as segments of 4096 and 912 bytes. Bytes
  // after the rounded length are ignored.
  const std::uint64_t rounded = (size + crypto::kAesBlock - 1) / crypto::kAesBlock * crypto::kAesBlock;
  if (rounded > available) return docx_fail(encrypted("the encrypted package is truncated"));
  const ByteView cipher = stream.subspan(8, static_cast<std::size_t>(rounded));
  Bytes plain(static_cast<std::size_t>(rounded));
  for (std::uint64_t at = 0, i = 0; at < rounded; at += crypto::kSegmentSize, ++i) {
    const auto index = crypto::segment_index(i);
    if (!index) {
      // The buffer isn't a Secret, so segments already decrypted are wiped by hand on both failure
      // paths.
      crypto::wipe(plain);
      return docx_fail(encrypted("the encrypted package is too large"));
    }
    // The index goes into the IV as four little-endian bytes, the same layout that encrypt_package
    // writes.
    std::array<std::uint8_t, 4> le{static_cast<std::uint8_t>(*index), static_cast<std::uint8_t>(*index >> 8),
                                   static_cast<std::uint8_t>(*index >> 16),
                                   static_cast<std::uint8_t>(*index >> 24)};
    const Bytes iv = crypto::derive_iv(p.hash, p.salt, ByteView(le), p.block_size);
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(crypto::kSegmentSize, rounded - at));
    if (auto r = crypto::aes_cbc_into(false, key.view(), iv, cipher.subspan(static_cast<std::size_t>(at), n),
                                      plain.data() + at);
        !r) {
      crypto::wipe(plain);
      return docx_fail(std::move(r.error()));
    }
  }
  // Removes the padding of the last block, 8 bytes in the example of 5000.
  plain.resize(static_cast<std::size_t>(size));
  return plain;
}

}  // namespace

bool is_encrypted_package(std::span<const std::uint8_t> bytes) {
  // The size test comes first, as std::equal would read 8 bytes from a shorter input.
  if (bytes.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
    return false;
  const auto file = crypto::CompoundFile::open(bytes);
  // The signature alone isn't enough: older Office formats are compound files too, so both streams
  // must be present.
  return file && file->has_stream(kInfoStream) && file->has_stream(kPackageStream);
}

DocxResult<std::vector<std::uint8_t>> decrypt_package(std::span<const std::uint8_t> bytes,
                                                      std::optional<std::string_view> password) {
  const auto file = crypto::CompoundFile::open(bytes);
  if (!file) return docx_fail(encrypted(fmt::format("not a readable compound file ({})", file.error())));
  auto info = crypto::read_stream(*file, kInfoStream, kMaxInfo);
  if (!info) return docx_fail(std::move(info.error()));
  auto package = crypto::read_stream(*file, kPackageStream, bytes.size());
  if (!package) return docx_fail(std::move(package.error()));

  auto description = read_description(*info);
  if (!description) return docx_fail(std::move(description.error()));
  // Tested after the description is read, so an unsupported scheme is reported before a password
  // is asked for. An empty password counts as given and goes on to the verifier.
  if (!password) return docx_fail(DocxError::PasswordRequired{});

  auto key = intermediate_key(*description, *password);
  if (!key) return docx_fail(std::move(key.error()));
  // Runs on the encrypted stream, so damage is found before any segment is decrypted.
  if (description->integrity)
    if (auto ok = check_integrity(*description, *key, *package); !ok) return docx_fail(std::move(ok.error()));
  return decrypt_segments(description->key_data, *key, *package);
}

DocxResult<doc::Document> open_encrypted_docx(std::span<const std::uint8_t> bytes,
                                              std::optional<std::string_view> password) {
  // A file that isn't an encrypted package is read directly, and the password is ignored.
  if (!is_encrypted_package(bytes)) return read_docx(bytes);
  auto plain = decrypt_package(bytes, password);
  if (!plain) return docx_fail(std::move(plain.error()));
  // Takes over the decrypted bytes so that they are wiped on return, after read_docx has finished
  // with them.
  const Secret wiped(std::move(*plain));
  return read_docx(wiped.view());
}

}  // namespace docx
