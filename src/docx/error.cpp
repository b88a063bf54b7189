/*
 * Turns a DocxError into its display text by visiting the variant with one overload per
 * alternative. Visiting must cover every alternative, so an error kind added to the variant
 * without an overload here does not compile. The two password errors carry no detail and give
 * fixed sentences.
 */
#include "docx/error.h"

namespace docx {

std::string DocxError::fmt() const {
  struct Visitor {
    std::string operator()(const Zip& e) const { return "not a valid zip package: " + e.detail; }
    std::string operator()(const MissingPart& e) const { return "missing part: " + e.part; }
    std::string operator()(const Xml& e) const { return "malformed XML: " + e.detail; }
    std::string operator()(const Limit& e) const { return "limit exceeded: " + e.detail; }
    std::string operator()(const NotWord& e) const { return "not a Word document: " + e.detail; }
    std::string operator()(const PasswordRequired&) const {
      return "this document is protected with a password";
    }
    std::string operator()(const WrongPassword&) const { return "the password is incorrect"; }
    std::string operator()(const Encrypted& e) const { return "encrypted document: " + e.detail; }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace docx
