// The error of every DOCX operation. Its display text (fmt) is what users see.
#pragma once

#include <expected>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/failure.h"

namespace docx {

struct DocxError {
  struct Zip { std::string detail; };
  struct MissingPart { std::string part; };
  struct Xml { std::string detail; };
  struct Limit { std::string detail; };
  struct NotWord { std::string detail; };
  struct PasswordRequired {};
  struct WrongPassword {};
  struct Encrypted { std::string detail; };

  using Value =
      std::variant<Zip, MissingPart, Xml, Limit, NotWord, PasswordRequired, WrongPassword, Encrypted>;
  Value value;

  template <class V>
    requires(!std::is_same_v<V, DocxError> && std::is_constructible_v<Value, V>)
  DocxError(V v) : value(std::move(v)) {}

  template <class V>
  bool is() const {
    return std::holds_alternative<V>(value);
  }

  // The display text: "not a valid zip package: …", "malformed XML: …" and so on.
  std::string fmt() const;
  base::Failure to_failure() const { return base::Failure(fmt()); }
};

template <class T>
using DocxResult = std::expected<T, DocxError>;

inline std::unexpected<DocxError> docx_fail(DocxError e) {
  return std::unexpected<DocxError>(std::move(e));
}

}  // namespace docx
