// Password-protected packages: the helpers, encrypt-then-decrypt, and every error a damaged
// or unsupported encryption description can give.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/base64.h"
#include "doc/document.h"
#include "docx/crypto/compound.h"
#include "docx/crypto/crypto.h"
#include "docx/encryption.h"
#include "docx/read.h"
#include "read_test_util.h"

namespace docx::crypto {
namespace {

using read::test::package_with_body;

// Encrypts small packages in memory, alters one piece of the result and checks the exact error
// that decryption reports, next to direct tests of the hashing, AES and stream-building helpers.
// Most tests share the file from sample_file(): streams_of() takes it apart into description and
// ciphertext, a test edits one of them, compound_of() packs them again and decrypt_package()
// judges the outcome. Both halves have to come from the same encryption, because salts and keys
// are drawn anew each time. Many expected texts also fix the order of the checks, since the first
// failing check names the error.
Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::string text_of(ByteView b) { return std::string(b.begin(), b.end()); }

// The two streams of an encrypted file.
struct Streams {
  // The EncryptionInfo stream: an 8-byte header, then the XML description.
  Bytes info;
  // The EncryptedPackage stream: the plain size as 8 little-endian bytes, then the ciphertext.
  Bytes package;
};

// A stream that can't be read fails the test and comes back empty, so the caller still gets a
// value to work with.
Streams streams_of(const Bytes& file) {
  auto cf = CompoundFile::open(file);
  EXPECT_TRUE(cf.has_value());
  if (!cf) return {};
  // The second argument is a size limit; the largest value switches it off for these files.
  auto info = cf->read("EncryptionInfo", UINT64_MAX);
  auto package = cf->read("EncryptedPackage", UINT64_MAX);
  EXPECT_TRUE(info && package);
  return {info ? *info : Bytes{}, package ? *package : Bytes{}};
}

// Packs just the two streams, without the DataSpaces ones that encrypt_docx writes as well.
// Decryption works without those.
Bytes compound_of(const Bytes& info, const Bytes& package) {
  const StreamToWrite streams[] = {{"EncryptionInfo", info}, {"EncryptedPackage", package}};
  auto file = write_compound(streams);
  EXPECT_TRUE(file.has_value());
  return file ? *file : Bytes{};
}

// The description's XML text after its 8-byte header.
std::string xml_of(const Bytes& info) { return text_of(ByteView(info).subspan(8)); }

// The old header is kept whatever the new text is. `info` needs at least 8 bytes, as the copy
// doesn't check.
Bytes info_with_xml(const Bytes& info, std::string_view xml) {
  Bytes out(8 + xml.size());
  std::copy_n(info.begin(), 8, out.begin());
  std::copy(xml.begin(), xml.end(), out.begin() + 8);
  return out;
}

// The text with the first `from` replaced by `to`; the test fails when there is none.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The value of the n-th (0-based) occurrence of an attribute in the text.
std::string attr_value(const std::string& xml, std::string_view name, int n = 0) {
  // The leading space and the =" make the key match a whole attribute name. Each round moves past
  // the match, so n = 1 finds the second one: for saltValue, 0 is the salt of keyData and 1 that
  // of the password key. A missing occurrence gives an empty string.
  std::size_t at = 0;
  const std::string key = " " + std::string(name) + "=\"";
  for (int i = 0; i <= n; ++i) {
    at = xml.find(key, at);
    if (at == std::string::npos) return {};
    at += key.size();
  }
  return xml.substr(at, xml.find('"', at) - at);
}

const Bytes& sample_package() {
  static const Bytes package = package_with_body("<w:p><w:r><w:t>secret words</w:t></w:r></w:p>");
  return package;
}

// A file encrypted once with the password "pw" and spin count 1, shared by the tests that
// change it.
const Bytes& sample_file() {
  // Built on first use and kept, so that every test sees the same salts and keys. Encrypting once
  // per call would give a description that doesn't fit the ciphertext of another call.
  static const Bytes file = [] {
    auto f = encrypt_docx(sample_package(), "pw", 1);
    EXPECT_TRUE(f.has_value());
    return f ? *f : Bytes{};
  }();
  return file;
}

// Success gets a text of its own, so tables can list working and failing edits side by side.
std::string error_text(const DocxResult<std::vector<std::uint8_t>>& r) {
  return r ? std::string("<no error>") : r.error().fmt();
}

// decrypt_package of the sample with its XML changed by `edit`.
std::string decrypt_edited(std::string_view from, std::string_view to,
                           std::optional<std::string_view> password = "pw") {
  // Only the first match of `from` changes. keyData stands before the encryptedKey element, so an
  // attribute that both have, such as saltSize, is edited in keyData. A password of nullopt means
  // that none was given.
  const Streams s = streams_of(sample_file());
  const std::string xml = replaced(xml_of(s.info), from, to);
  return error_text(decrypt_package(compound_of(info_with_xml(s.info, xml), s.package), password));
}

TEST(DocxCrypto, SmallHelpers) {
  EXPECT_EQ(fit(bytes_of("abc"), 2), bytes_of("ab"));
  // Short input is filled up with the byte 0x36, not with zeros.
  EXPECT_EQ(fit(bytes_of("ab"), 4), (Bytes{'a', 'b', 0x36, 0x36}));
  // Without a block key the IV is the salt itself, fitted to the block size; nothing is hashed.
  EXPECT_EQ(derive_iv(HashAlg::SHA512, bytes_of("0123456789"), std::nullopt, 16),
            fit(bytes_of("0123456789"), 16));
  EXPECT_EQ(pad_block(bytes_of("abc")).size(), 16u);
  // A length that is already whole blocks stays as it is. No extra padding block is added, so the
  // plain length has to be stored elsewhere.
  EXPECT_EQ(pad_block(Bytes(32, 1)).size(), 32u);

  // Segment numbers are hashed as 32 bits. A larger one is refused, because wrapping round would
  // use an earlier segment's IV again.
  EXPECT_EQ(segment_index(0xFFFFFFFFull), 0xFFFFFFFFu);
  EXPECT_FALSE(segment_index(0x100000000ull).has_value());

  EXPECT_EQ(parse_hash_alg("sha-512"), HashAlg::SHA512);
  EXPECT_EQ(parse_hash_alg("SHA1"), HashAlg::SHA1);
  EXPECT_FALSE(parse_hash_alg("SHA224").has_value());

  // Blanks and one plus sign are allowed. The list below has signs, exponents and fractions that
  // are refused, and 2^64, which is one more than 64 bits hold.
  EXPECT_EQ(parse_unsigned(" +42 "), 42u);
  for (std::string_view bad : {"", "-1", "1e5", "4.0", "18446744073709551616", "+"})
    EXPECT_FALSE(parse_unsigned(bad).has_value()) << bad;

  // SHA-1 of "abc" (the FIPS test vector) through the hash helper.
  EXPECT_EQ(base::base64_encode(hash_parts(HashAlg::SHA1, {bytes_of("a"), bytes_of("bc")})),
            "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
}

TEST(DocxCrypto, AesErrorsAndRoundTrip) {
  // 32 key bytes select AES-256, and 48 data bytes are exactly three blocks, which the cipher
  // needs as it does no padding of its own.
  const Bytes key(32, 7), iv(16, 9), data(48, 5);
  auto enc = aes_cbc_encrypt(key, iv, data);
  ASSERT_TRUE(enc.has_value());
  EXPECT_NE(*enc, data);
  EXPECT_EQ(aes_cbc_decrypt(key, iv, *enc), data);
  // 20 bytes are 160 bits; AES has only 128, 192 and 256.
  EXPECT_EQ(aes_cbc_decrypt(Bytes(20, 1), iv, data).error().fmt(),
            "encrypted document: unsupported AES key length 160 bits");
  EXPECT_EQ(aes_cbc_decrypt(key, Bytes(8, 1), data).error().fmt(),
            "encrypted document: bad initialization vector");
  // Data has to go through pad_block first; 17 bytes are one block and a stray byte.
  EXPECT_EQ(aes_cbc_encrypt(key, iv, Bytes(17, 1)).error().fmt(),
            "encrypted document: encrypted data isn't a whole number of blocks");
}

TEST(DocxCrypto, PasswordHashCountsSpinsAndCharacters) {
  const Bytes salt(16, 3);
  // H1 = hash(0 as 4 bytes, H0): one spin is one more hash over the first.
  const Bytes h0 = password_hash(HashAlg::SHA512, salt, "pw", 0);
  const Bytes zero{0, 0, 0, 0};
  // The round number goes in front of the previous hash. Swapping the two would still give a hash,
  // but one that no other reader derives.
  EXPECT_EQ(password_hash(HashAlg::SHA512, salt, "pw", 1), hash_parts(HashAlg::SHA512, {zero, h0}));
  // H0 is the hash of the salt and the UTF-16LE password; an empty password hashes the salt.
  EXPECT_EQ(h0, hash_parts(HashAlg::SHA512, {salt, Bytes{'p', 0, 'w', 0}}));
  EXPECT_EQ(password_hash(HashAlg::SHA512, salt, "", 0), hash_parts(HashAlg::SHA512, {salt}));
  // A character outside the basic plane is a surrogate pair.
  EXPECT_EQ(password_hash(HashAlg::SHA1, salt, "\xF0\x9F\x98\x80", 0),
            hash_parts(HashAlg::SHA1, {salt, Bytes{0x3D, 0xD8, 0x00, 0xDE}}));
}

TEST(DocxCrypto, DataSpaceStreams) {
  EXPECT_EQ(version_stream().size(), 76u);
  EXPECT_EQ(data_space_map().size(), 112u);
  EXPECT_EQ(data_space_definition().size(), 64u);
  EXPECT_EQ(transform_info().size(), 200u);
  const Bytes map = data_space_map();
  EXPECT_EQ(map[20], 32);  // byte count of "EncryptedPackage" in UTF-16LE
  EXPECT_EQ(map[24], 'E');
  // The first name starts at 24 and takes 32 bytes, so the next length field is at 24 + 32 = 56.
  // Its 50 bytes are 25 UTF-16 characters.
  EXPECT_EQ(map[56], 50);
  const Bytes transform = transform_info();
  EXPECT_EQ(transform[12], '{');
  EXPECT_EQ(transform[88], 78);
  EXPECT_EQ(transform[188], 16);
}

TEST(DocxCrypto, CheckPasswordCountsCharacters) {
  EXPECT_EQ(check_password("").error().fmt(), "encrypted document: the password is empty");
  // 255 characters of two bytes each make 510 bytes, so a limit counted in bytes would refuse this
  // password.
  std::string two_byte;
  for (int i = 0; i < 255; ++i) two_byte += "\xC3\xA9";
  EXPECT_TRUE(check_password(two_byte).has_value());
  EXPECT_EQ(check_password(two_byte + "a").error().fmt(),
            "encrypted document: passwords are at most 255 characters");
  // encrypt_docx makes the same check itself, so a caller who skips check_password can't write a
  // file with an empty password.
  EXPECT_EQ(encrypt_docx(sample_package(), "", 1).error().fmt(),
            "encrypted document: the password is empty");
}

TEST(DocxCrypto, EncryptThenOpen) {
  const Bytes& file = sample_file();
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(is_encrypted_package(file));
  EXPECT_FALSE(is_encrypted_package(sample_package()));

  auto doc = open_encrypted_docx(file, "pw");
  ASSERT_TRUE(doc.has_value()) << doc.error().fmt();
  EXPECT_EQ(doc->body[0]->para()->text, "secret words");

  EXPECT_TRUE(open_encrypted_docx(file, "other").error().is<DocxError::WrongPassword>());
  // An empty password is a wrong one, while nullopt means that nobody has been asked yet. Callers
  // can tell from the two errors whether to prompt for the first time or again.
  EXPECT_EQ(open_encrypted_docx(file, "").error().fmt(), "the password is incorrect");
  EXPECT_EQ(open_encrypted_docx(file, std::nullopt).error().fmt(),
            "this document is protected with a password");
  // The ordinary entry point recognises an encrypted file too and asks for a password, where it
  // could have reported a broken archive.
  EXPECT_TRUE(read_bytes(file).error().is<DocxError::PasswordRequired>());

  // A plain package opens whatever the password.
  auto plain = open_encrypted_docx(sample_package(), "ignored");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->body[0]->para()->text, "secret words");
  // Three bytes are only the beginning of the compound file signature; such short input is
  // answered with false.
  EXPECT_FALSE(is_encrypted_package(Bytes{0xD0, 0xCF, 0x11}));
}

TEST(DocxCrypto, WrittenStreamsAndFreshSecrets) {
  const Streams a = streams_of(sample_file());
  const std::string xml = xml_of(a.info);
  // Bytes 0 and 2 hold the major and minor version, 4.4 here; the XML begins at byte 8.
  EXPECT_EQ((Bytes(a.info.begin(), a.info.begin() + 8)), (Bytes{4, 0, 4, 0, 0x40, 0, 0, 0}));
  EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                              "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\""));
  // Compares the text as written, so a change in the order or spacing of the attributes fails here
  // even though the XML would mean the same.
  EXPECT_NE(xml.find("<keyData saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" "
                     "cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" "
                     "hashAlgorithm=\"SHA512\" saltValue=\""),
            std::string::npos);
  EXPECT_NE(xml.find("<p:encryptedKey spinCount=\"1\" saltSize=\"16\""), std::string::npos);
  EXPECT_TRUE(xml.ends_with("/></keyEncryptor></keyEncryptors></encryption>"));

  auto cf = CompoundFile::open(sample_file());
  ASSERT_TRUE(cf.has_value());
  // The literal is split after \x06 because D and a are hex digits too: in one piece the escape
  // would go on into the name.
  EXPECT_EQ(cf->stream_size("\x06" "DataSpaces/Version"), 76u);
  EXPECT_EQ(cf->stream_size("\x06" "DataSpaces/TransformInfo/StrongEncryptionTransform/\x06" "Primary"), 200u);
  EXPECT_FALSE(cf->has_stream("\x06" "DataSpaces"));  // a storage
  // Major version 3 with 512-byte sectors.
  EXPECT_EQ(sample_file()[0x1A], 0x03);
  // The sector size is stored as a power of two: 2^9 = 512.
  EXPECT_EQ(sample_file()[0x1E], 9);

  // Every salt and key is drawn anew.
  auto again = encrypt_docx(sample_package(), "pw", 1);
  ASSERT_TRUE(again.has_value());
  const Streams b = streams_of(*again);
  for (std::string_view name : {"saltValue", "encryptedHmacKey", "encryptedHmacValue",
                                "encryptedVerifierHashInput", "encryptedKeyValue"})
    EXPECT_NE(attr_value(xml, name), attr_value(xml_of(b.info), name)) << name;
  // The second saltValue belongs to the password key; the loop above compares only the first, from
  // keyData.
  EXPECT_NE(attr_value(xml, "saltValue", 1), attr_value(xml_of(b.info), "saltValue", 1));
  EXPECT_NE(a.package, b.package);
}

TEST(DocxCrypto, SegmentsAndStreamSizes) {
  struct Case {
    std::size_t plain;
    // 8 bytes of length plus the segments, each filled up to blocks of 16. 4097 gives 4096 + 16 +
    // 8 = 4120, and 5000 gives 4096 + 912 + 8 = 5016. An empty package leaves just the length.
    std::size_t stream;
  } cases[] = {{0, 8}, {4096, 4104}, {4097, 4120}, {5000, 5016}};
  for (const Case& c : cases) {
    Bytes plain(c.plain);
    // Neighbouring blocks differ, so blocks that come back in the wrong order are noticed.
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7);
    auto file = encrypt_docx(plain, "pw", 0);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(streams_of(*file).package.size(), c.stream) << c.plain;
    auto back = decrypt_package(*file, "pw");
    ASSERT_TRUE(back.has_value()) << back.error().fmt();
    // Comparing the whole content also shows that the padding is gone: for 4097 bytes, 15 of the
    // last 16 are filler.
    EXPECT_EQ(*back, plain) << c.plain;
  }
  // An empty package is no archive for the reader.
  auto empty = encrypt_docx(Bytes{}, "pw", 0);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(open_encrypted_docx(*empty, "pw").error().is<DocxError::Zip>());
}

TEST(DocxCrypto, SpinCountCap) {
  const auto start = std::chrono::steady_clock::now();
  // Writing lowers a count over ten million to that maximum, whereas opening refuses a file that
  // states more, as the edit to 10000001 shows.
  auto file = encrypt_docx(sample_package(), "pw", 50'000'000);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(attr_value(xml_of(streams_of(*file).info), "spinCount"), "10000000");
  // Opening hashes the capped count too: the key only matches when both sides did.
  auto plain = decrypt_package(*file, "pw");
  ASSERT_TRUE(plain.has_value()) << plain.error().fmt();
  EXPECT_EQ(*plain, sample_package());
  // The limit covers both runs of ten million hashes, one for encrypting and one for opening.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));

  EXPECT_EQ(decrypt_edited("spinCount=\"1\"", "spinCount=\"10000001\""),
            "encrypted document: spinCount 10000001 is over the allowed maximum");
  // The largest allowed count passes every check (no password: nothing is hashed).
  EXPECT_EQ(decrypt_edited("spinCount=\"1\"", "spinCount=\"10000000\"", std::nullopt),
            "this document is protected with a password");
}

TEST(DocxCrypto, DescriptionErrors) {
  // Rows that end in "<no error>" mark what is tolerated: lower-case "aes", "sha-512" with a
  // hyphen, and blanks or a plus sign around a number. Removing spinCount doesn't give "bad
  // spinCount": an encryptedKey without it isn't taken for a password key, so the file looks
  // protected by certificate only.
  struct Case {
    std::string_view from;
    std::string_view to;
    std::string error;
  } cases[] = {
      {"<keyData ", "<keyDatum ", "encrypted document: EncryptionInfo has no keyData"},
      {"<p:encryptedKey spinCount=\"1\"", "<p:encryptedKey",
       "encrypted document: this file isn't protected with a password (only certificate "
       "encryption is listed)"},
      {"cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"aes\"", "<no error>"},
      {"cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"RC4\"",
       "encrypted document: the RC4 cipher isn't supported"},
      {"cipherAlgorithm=\"AES\"", "", "encrypted document: the  cipher isn't supported"},
      {"cipherChaining=\"ChainingModeCBC\"", "cipherChaining=\"ChainingModeCFB\"",
       "encrypted document: the ChainingModeCFB chaining mode isn't supported"},
      {"hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"sha-512\"", "<no error>"},
      {"hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"SHA224\"",
       "encrypted document: the SHA224 hash algorithm isn't supported"},
      {"hashSize=\"64\"", "hashSize=\"32\"",
       "encrypted document: hashSize doesn't match the hash algorithm"},
      {"hashSize=\"64\"", "hashSize=\"x\"", "encrypted document: bad hashSize"},
      {"blockSize=\"16\"", "blockSize=\"8\"",
       "encrypted document: AES needs a block size of 16, not 8"},
      {"keyBits=\"256\"", "keyBits=\"512\"", "encrypted document: unsupported AES key size 512"},
      {"saltSize=\"16\"", "saltSize=\"15\"", "encrypted document: the salt doesn't match saltSize"},
      {"saltSize=\"16\"", "saltSize=\"-16\"", "encrypted document: bad saltSize"},
      {"saltValue=\"", "saltValue=\"*", "encrypted document: saltValue isn't valid base64"},
      {"saltValue=\"", "saltVal=\"", "encrypted document: saltValue is missing"},
      {"spinCount=\"1\"", "spinCount=\"-1\"", "encrypted document: bad spinCount"},
      {"spinCount=\"1\"", "spinCount=\"1e5\"", "encrypted document: bad spinCount"},
      {"spinCount=\"1\"", "spinCount=\" +1 \"", "<no error>"},
      {"encryptedKeyValue=\"", "encryptedKeyValu=\"",
       "encrypted document: encryptedKeyValue is missing"},
      {"encryptedHmacKey=\"", "encryptedHmacKey=\"=",
       "encrypted document: encryptedHmacKey isn't valid base64"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decrypt_edited(c.from, c.to), c.error) << c.from << " -> " << c.to;
  // A salt whose Base64 is broken by line breaks still decodes.
  const std::string salt = attr_value(xml_of(streams_of(sample_file()).info), "saltValue");
  // The line break is written as character references because an XML parser turns a raw one in an
  // attribute into a space. Only the first eight characters of the salt are matched and split; the
  // rest stays in place.
  EXPECT_EQ(decrypt_edited("saltValue=\"" + salt.substr(0, 8),
                           "saltValue=\"" + salt.substr(0, 4) + "&#13;&#10;" + salt.substr(4, 4)),
            "<no error>");
  // The parser's own message for a description without XML, also one too short for it.
  const Streams parts = streams_of(sample_file());
  EXPECT_EQ(error_text(decrypt_package(compound_of(info_with_xml(parts.info, ""), parts.package), "pw")),
            "malformed XML: no root element");
  // Five bytes are enough for the version but not for the whole header, so the description counts
  // as empty.
  EXPECT_EQ(error_text(decrypt_package(compound_of(Bytes{4, 0, 4, 0, 0x40}, parts.package), "pw")),
            "malformed XML: no root element");
  // Renamed consistently, the root is well formed but not an encryption description.
  const Streams s = streams_of(sample_file());
  // Both tags have to change. Renaming only the opening one would stop at the parser, before the
  // check for the root's name.
  std::string xml = replaced(xml_of(s.info), "<encryption ", "<other ");
  xml = replaced(xml, "</encryption>", "</other>");
  EXPECT_EQ(error_text(decrypt_package(compound_of(info_with_xml(s.info, xml), s.package), "pw")),
            "encrypted document: EncryptionInfo has no <encryption> element");
  xml = replaced(replaced(xml_of(s.info), "<keyEncryptors>", "<keyEncryptorz>"), "</keyEncryptors>",
                 "</keyEncryptorz>");
  EXPECT_EQ(error_text(decrypt_package(compound_of(info_with_xml(s.info, xml), s.package), "pw")),
            "encrypted document: EncryptionInfo has no keyEncryptors");
  // Every check comes before the password is asked for.
  EXPECT_EQ(decrypt_edited("keyBits=\"256\"", "keyBits=\"7\"", std::nullopt),
            "encrypted document: unsupported AES key size 7");
}

TEST(DocxCrypto, VersionsAndStreams) {
  const Streams s = streams_of(sample_file());
  struct Case {
    std::uint8_t major, minor;
    std::string error;
  } cases[] = {
      {2, 2, "encrypted document: this file uses Standard encryption (Office 2007), which Scrivano can't open yet"},
      {3, 2, "encrypted document: this file uses Standard encryption (Office 2007), which Scrivano can't open yet"},
      {4, 2, "encrypted document: this file uses Standard encryption (Office 2007), which Scrivano can't open yet"},
      {3, 3, "encrypted document: this file uses extensible encryption, which Scrivano can't open"},
      {4, 3, "encrypted document: this file uses extensible encryption, which Scrivano can't open"},
      {1, 1, "encrypted document: unknown encryption version 1.1"},
      {4, 5, "encrypted document: unknown encryption version 4.5"},
  };
  for (const Case& c : cases) {
    Bytes info = s.info;
    // Both version numbers are 16 bits, low byte first; the high bytes stay 0 from the sample.
    info[0] = c.major;
    info[2] = c.minor;
    EXPECT_EQ(error_text(decrypt_package(compound_of(info, s.package), "pw")), c.error);
  }
  // The version takes four bytes. With three it can't be read, which is a different error from an
  // empty description.
  EXPECT_EQ(error_text(decrypt_package(compound_of(Bytes{4, 0, 4}, s.package), "pw")),
            "encrypted document: EncryptionInfo is truncated");
  // 1,048,577 is one byte over 1 MiB. The size is refused before the version bytes, all 4 here,
  // are looked at.
  EXPECT_EQ(error_text(decrypt_package(compound_of(Bytes(1'048'577, 4), s.package), "pw")),
            "limit exceeded: EncryptionInfo is too large");

  // Without both streams the file is no encrypted package, and decryption names the stream.
  const StreamToWrite only_info[] = {{"EncryptionInfo", s.info}};
  const auto info_only = write_compound(only_info);
  ASSERT_TRUE(info_only.has_value());
  EXPECT_FALSE(is_encrypted_package(*info_only));
  // Only the start is compared, because the part in brackets carries a detail from the layer
  // below.
  EXPECT_TRUE(error_text(decrypt_package(*info_only, "pw"))
                  .starts_with("encrypted document: can't read EncryptedPackage ("));
  const StreamToWrite only_package[] = {{"EncryptedPackage", s.package}};
  const auto package_only = write_compound(only_package);
  ASSERT_TRUE(package_only.has_value());
  EXPECT_TRUE(error_text(decrypt_package(*package_only, "pw"))
                  .starts_with("encrypted document: can't read EncryptionInfo ("));
  // The signature alone doesn't make an encrypted package: the file has to open and contain both
  // streams.
  const Bytes garbage = bytes_of("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and nothing else");
  EXPECT_FALSE(is_encrypted_package(garbage));
  EXPECT_TRUE(error_text(decrypt_package(garbage, "pw"))
                  .starts_with("encrypted document: not a readable compound file ("));
}

TEST(DocxCrypto, DecryptedValueErrors) {
  const Streams s = streams_of(sample_file());
  const std::string xml = xml_of(s.info);
  auto with = [&](std::string_view name, std::string_view value, const Bytes& package,
                  std::string_view password = "pw", bool integrity = true) {
    // Replaces the first place where the value's text occurs, not the attribute by name. That is
    // exact for the long Base64 values. Passing spinCount with "1" puts 1 in place of 1, so the
    // XML stays unchanged and only the package or the integrity element varies.
    std::string x = replaced(xml, attr_value(xml, name), value);
    if (!integrity) {
      const auto at = x.find("<dataIntegrity");
      // The element closes itself, so the cut runs to its "/>" and the 2 takes those characters
      // along.
      x.erase(at, x.find("/>", at) + 2 - at);
    }
    return error_text(decrypt_package(compound_of(info_with_xml(s.info, x), package), password));
  };
  const std::string block = base::base64_encode(Bytes(16, 1));
  EXPECT_EQ(with("encryptedVerifierHashInput", "", s.package),
            "encrypted document: the password verifier is too short");
  EXPECT_EQ(with("encryptedVerifierHashInput", base::base64_encode(Bytes(15, 1)), s.package),
            "encrypted document: encrypted data isn't a whole number of blocks");
  // One block decrypts to 16 bytes, fewer than the 64 of a SHA-512 hash. The length is checked
  // before the comparison, so this is not reported as a wrong password.
  EXPECT_EQ(with("encryptedVerifierHashValue", block, s.package),
            "encrypted document: the password verifier hash is too short");
  // 64 bytes have the right length but decrypt to something else, and that is what a wrong
  // password looks like.
  EXPECT_EQ(with("encryptedVerifierHashValue", base::base64_encode(Bytes(64, 1)), s.package),
            "the password is incorrect");
  // The package key is 256 bits, so 32 bytes are needed and one block gives 16.
  EXPECT_EQ(with("encryptedKeyValue", block, s.package),
            "encrypted document: the encrypted key is too short");
  EXPECT_EQ(with("encryptedHmacValue", block, s.package),
            "encrypted document: the integrity check value is too short");

  // A changed byte anywhere in the package stream fails the integrity check...
  for (std::size_t at : {std::size_t{0}, std::size_t{8}, s.package.size() - 1}) {
    Bytes damaged = s.package;
    damaged[at] ^= 0x01;
    EXPECT_EQ(with("spinCount", "1", damaged),
              "encrypted document: the document is damaged (its integrity check failed)")
        << at;
  }
  // ...and without an integrity check the package opens, or is found truncated.
  EXPECT_EQ(with("spinCount", "1", s.package, "pw", false), "<no error>");
  // A declared size past the ciphertext.
  Bytes longer = s.package;
  // Padding adds at most 15 bytes, so 16 more than the real size is past the end for a package of
  // any length. The integrity element is removed in these cases, since otherwise the changed
  // length would be reported as damage first.
  const std::uint64_t declared = sample_package().size() + 16;
  for (int i = 0; i < 8; ++i) longer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(declared >> (8 * i));
  EXPECT_EQ(with("spinCount", "1", longer, "pw", false),
            "encrypted document: the encrypted package is truncated");
  Bytes huge = s.package;
  // Byte 7 is the highest of the length, so this declares more than 2^56 bytes. The size must be
  // compared with what is there before memory is set aside for it.
  huge[7] = 0x01;
  EXPECT_EQ(with("spinCount", "1", huge, "pw", false),
            "encrypted document: the encrypted package is truncated");
  // Too short even for the 8-byte length.
  EXPECT_EQ(with("spinCount", "1", Bytes(7, 0), "pw", false),
            "encrypted document: the encrypted package is truncated");
  // The declared size rounded up to whole blocks must be there: 17 declared bytes need 32.
  Bytes seventeen(8 + 17, 0);
  seventeen[0] = 17;
  EXPECT_EQ(with("spinCount", "1", seventeen, "pw", false),
            "encrypted document: the encrypted package is truncated");
}

}  // namespace
}  // namespace docx::crypto

namespace docx::crypto {
namespace {

// Truncated or scrambled compound files fail with an error, never a crash.
// A root entry with siblings is refused before the compound-file library sees it (the
// library would lose the siblings it reads as further roots).
TEST(DocxCrypto, RootEntryWithSiblingsIsRefused) {
  const Bytes& file = sample_file();
  ASSERT_TRUE(CompoundFile::open(file).has_value());
  // The sector shift is two bytes at 0x1E, low byte first; the sample has 9.
  const std::size_t shift = file[0x1E] | (file[0x1F] << 8);
  // The directory's first sector number is at 0x30. The header fills one sector's space ahead of
  // sector 0, hence the + 1: with shift 9, sector 0 starts at byte 512. The root is the first
  // entry in the directory.
  const std::size_t root = (static_cast<std::size_t>(file[0x30] | file[0x31] << 8 | file[0x32] << 16) + 1) << shift;
  // Offsets of the left and right sibling numbers within a directory entry. Each is tried alone,
  // so checking only one side would fail the test.
  for (const std::size_t field : {0x44u, 0x48u}) {
    Bytes damaged = file;
    // Writes entry number 1 as four little-endian bytes over the mark for no sibling.
    damaged[root + field] = 1;
    damaged[root + field + 1] = damaged[root + field + 2] = damaged[root + field + 3] = 0;
    const auto opened = CompoundFile::open(damaged);
    ASSERT_FALSE(opened.has_value()) << field;
    EXPECT_EQ(opened.error(), "the root entry has siblings");
    const auto decrypted = decrypt_package(damaged, "pw");
    ASSERT_FALSE(decrypted.has_value());
    EXPECT_EQ(decrypted.error().fmt(), "encrypted document: not a readable compound file (the root entry has siblings)");
  }
}

TEST(DocxCrypto, DamagedCompoundFilesFailCleanly) {
  const Bytes& file = sample_file();
  // Starts past the 8-byte signature, so each piece still looks like a compound file, and tries
  // about forty lengths. An empty sample ends the loop at once, before its step of 0 matters.
  for (std::size_t cut = 8; cut < file.size(); cut += file.size() / 40) {
    const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(decrypt_package(part, "pw").has_value()) << cut;
  }
  // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same damage on each run,
  // so a failure can be repeated.
  std::uint32_t x = 7;
  for (int i = 0; i < 200; ++i) {
    Bytes scrambled = file;
    // Even rounds hit the first 512 bytes, the header, and odd rounds any byte of the file.
    for (int k = 0; k < 4; ++k) {
      x = x * 1103515245u + 12345u;
      // Mostly the header and the directory, which lead the reader around.
      const std::size_t at = (x >> 8) % (k % 2 ? scrambled.size() : 512);
      scrambled[at] = static_cast<std::uint8_t>(x >> 24);
    }
    const auto result = open_encrypted_docx(scrambled, "pw");
    // Opening may still succeed, as a changed byte can fall where nothing is read or can keep its
    // old value. What must not happen is a document with other text.
    if (result) {
      EXPECT_EQ(result->body[0]->para()->text, "secret words");
    }
  }
}

}  // namespace
}  // namespace docx::crypto
