/*
 * Picks the text a field shows: page and section numbers are computed from the context, and other
 * fields show their stored result, or the document's title, author or file name when that is
 * empty.
 */
#include "layout/inline/fields.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "layout/inline/unicode.h"

namespace layout {

namespace {

// The instruction's words, split at Unicode white space.
std::vector<std::string_view> words(std::string_view text) { return doc::field_words(text); }

// Returns the first known name after the first \* word and skips unknown ones, so "PAGE \*
// MERGEFORMAT \* roman" gives LowerRoman. Case matters: "ROMAN" and "roman" differ.
std::optional<doc::NumFormat> format_switch(std::string_view instruction) {
  static constexpr std::array<std::pair<std::string_view, doc::NumFormat>, 14> kNames{{
      {"Arabic", doc::NumFormat::Decimal},        {"arabic", doc::NumFormat::Decimal},
      {"ROMAN", doc::NumFormat::UpperRoman},      {"Roman", doc::NumFormat::UpperRoman},
      {"roman", doc::NumFormat::LowerRoman},      {"ALPHABETIC", doc::NumFormat::UpperLetter},
      {"Alphabetic", doc::NumFormat::UpperLetter}, {"alphabetic", doc::NumFormat::LowerLetter},
      {"Ordinal", doc::NumFormat::Ordinal},       {"ordinal", doc::NumFormat::Ordinal},
      {"CardText", doc::NumFormat::CardinalText}, {"cardtext", doc::NumFormat::CardinalText},
      {"OrdText", doc::NumFormat::OrdinalText},   {"ordtext", doc::NumFormat::OrdinalText},
  }};
  const auto ws = words(instruction);
  std::size_t i = 0;
  while (i < ws.size() && ws[i] != "\\*") ++i;
  // Without a switch, i is already past the end here and the loop does not run.
  for (++i; i < ws.size(); ++i) {
    for (const auto& [name, format] : kNames) {
      if (ws[i] == name) return format;
    }
  }
  return std::nullopt;
}

// A null pointer counts as empty text.
std::string shared_text(const std::shared_ptr<const std::string>& s) { return s ? *s : std::string(); }

}  // namespace

FieldText field_display_text(std::string_view instruction, std::string_view result, const FieldContext& fields) {
  const std::string key = field_keyword(instruction);
  const auto page_value = [&](doc::NumFormat fallback, std::uint32_t n) {
    // A format named in the instruction wins over the fallback. The true marks computed text;
    // stored or document text carries false.
    return FieldText{doc::format_number(format_switch(instruction).value_or(fallback), n), true};
  };
  if (key == "PAGE") return page_value(fields.page_format, fields.page_number);
  if (key == "SECTION") return page_value(doc::NumFormat::Decimal, fields.section_number);
  if (key == "NUMPAGES") return page_value(doc::NumFormat::Decimal, fields.page_count);
  if (key == "SECTIONPAGES") return page_value(doc::NumFormat::Decimal, fields.section_page_count);
  // A stored result takes precedence over the context's values.
  if (result.empty()) {
    if (key == "TITLE") return {shared_text(fields.title), false};
    if (key == "AUTHOR") return {shared_text(fields.author), false};
    if (key == "FILENAME") return {shared_text(fields.file_name), false};
  }
  return {std::string(result), false};
}

}  // namespace layout
