// A strict check of XML fragments that the writer copies verbatim into a part (kept markup,
// ready-made property values). The tolerant reader would accept text that breaks the part it
// is pasted into; this check accepts only namespace-well-formed XML 1.0:
//   - valid UTF-8 of characters XML allows, no byte-order mark;
//   - exactly one root element with nothing but white space before and after it (no XML
//     declaration, no document type declaration, no comment or instruction outside it);
//   - every start tag closed by a matching end tag;
//   - only the five predefined entities, character references only to allowed characters;
//   - attributes quoted, with values, not repeated (neither by name nor by namespace and
//     local name);
//   - names of the form "local" or "prefix:local", every prefix bound by a declaration in the
//     fragment, by `enclosing`, or being "xml".
// The check is one linear pass with an explicit element stack: any input, however deep or
// long, gets an answer.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "docx/xml.h"

namespace docx::xml {

// Nothing when the fragment is acceptable, else a description of the first fault, such as
// "byte 12: end tag </b> does not match <a>". `enclosing` lists the prefixes that the element
// around the fragment declares, with their namespaces.
std::expected<void, std::string> check_strict(std::string_view text,
                                              std::span<const Namespace> enclosing);
inline bool is_strict_well_formed(std::string_view text, std::span<const Namespace> enclosing) {
  return check_strict(text, enclosing).has_value();
}

// The prefixes that every written word-processing root element declares
// (root_namespace_attrs), as bindings for check_strict.
std::span<const Namespace> document_bindings();

}  // namespace docx::xml
