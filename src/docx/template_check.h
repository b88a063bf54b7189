// The check a template package passes before a new document is made from it: a plain,
// macro-free word-processing template with one unambiguous main part.
#pragma once

#include <cstdint>
#include <span>

#include "doc/document.h"
#include "docx/error.h"

namespace docx {

// The template's document, read once every rule holds; else the first rule broken, mostly as
// DocxError::NotWord. Errors of opening and parsing pass through unchanged.
DocxResult<doc::Document> check_template_package(std::span<const std::uint8_t> bytes);

}  // namespace docx
