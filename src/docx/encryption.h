// Password-protected packages in the agile encryption: recognising them, decrypting them
// into the plain package and reading it, and encrypting a package with a password.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "doc/document_fwd.h"
#include "docx/error.h"

namespace docx {

// A compound file holding both the EncryptionInfo and the EncryptedPackage streams.
bool is_encrypted_package(std::span<const std::uint8_t> bytes);

// Plain packages are read as they are (the password plays no part); encrypted ones are
// decrypted first, and their plain bytes wiped once read.
DocxResult<doc::Document> open_encrypted_docx(std::span<const std::uint8_t> bytes,
                                              std::optional<std::string_view> password);

// The plain package bytes of an encrypted package. Without a password, after every check of
// the encryption description, DocxError::PasswordRequired. The caller wipes the result.
DocxResult<std::vector<std::uint8_t>> decrypt_package(std::span<const std::uint8_t> bytes,
                                                      std::optional<std::string_view> password);

// Not empty, at most 255 characters.
DocxResult<void> check_password(std::string_view password);

// The compound file of the package encrypted with the password: AES-256-CBC, SHA-512, fresh
// salts and keys, an integrity HMAC. The spin count is limited to 10,000,000.
DocxResult<std::vector<std::uint8_t>> encrypt_docx(std::span<const std::uint8_t> package,
                                                   std::string_view password,
                                                   std::uint32_t spin_count);

}  // namespace docx
