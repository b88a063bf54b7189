#include "formats/dispatch.h"

#include <array>

#include "base/ascii.h"
#include "base/text_decode.h"
#include "formats/html.h"
#include "formats/html_read.h"
#include "formats/latex.h"
#include "formats/markdown.h"
#include "formats/markdown_read.h"
#include "formats/odt.h"
#include "formats/rtf.h"
#include "formats/text.h"

namespace formats {
namespace {

enum class Format : std::uint8_t { markdown, text, html, rtf, odt, latex };

struct ExtensionRow {
  std::string_view extension;
  Format format;
};

// The extensions of every interchange format, shared by both directions.
constexpr std::array<ExtensionRow, 12> kExtensions{{
    {"md", Format::markdown},
    {"markdown", Format::markdown},
    {"txt", Format::text},
    {"text", Format::text},
    {"htm", Format::html},
    {"html", Format::html},
    {"xhtml", Format::html},
    {"rtf", Format::rtf},
    {"odt", Format::odt},
    {"tex", Format::latex},
    {"ltx", Format::latex},
    {"latex", Format::latex},
}};

std::optional<Format> format_of(std::string_view extension) {
  const std::string key = normalize_extension(extension);
  if (key.empty()) return std::nullopt;
  for (const ExtensionRow& row : kExtensions) {
    if (row.extension == key) return row.format;
  }
  return std::nullopt;
}

std::vector<std::uint8_t> utf8_bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::string normalize_extension(std::string_view extension) {
  while (extension.starts_with('.')) extension.remove_prefix(1);
  return base::ascii_lowered(extension);
}

base::Result<std::optional<std::vector<std::uint8_t>>> export_by_extension(std::string_view extension,
                                                                           const doc::Document& document) {
  const std::optional<Format> format = format_of(extension);
  if (!format) return std::nullopt;
  switch (*format) {
    case Format::markdown: return utf8_bytes(markdown::write_markdown(document));
    case Format::text: return utf8_bytes(text::write_text(document));
    case Format::html: return utf8_bytes(html::write_html(document));
    case Format::latex: return utf8_bytes(latex::write_latex(document));
    case Format::odt: {
      auto package = odt::write_odt(document);
      if (!package) return std::unexpected(std::move(package.error()));
      return std::optional<std::vector<std::uint8_t>>(std::move(*package));
    }
    case Format::rtf: return utf8_bytes(rtf::write_rtf(document));
  }
  return std::nullopt;
}

namespace {

base::Result<std::optional<doc::Document>> import_format(Format format, std::span<const std::uint8_t> bytes) {
  switch (format) {
    case Format::text: {
      doc::Document document = text::read_text(bytes);
      doc::ensure_trailing_paragraphs(document);
      return document;
    }
    case Format::latex: return latex::read_latex(bytes);
    case Format::html: {
      // No base folder here: only data URIs give pictures.
      doc::Document document = html::read_html(html::decode_html_bytes(bytes));
      doc::ensure_trailing_paragraphs(document);
      return document;
    }
    case Format::markdown: {
      doc::Document document = markdown::read_markdown(base::decode_text(bytes));
      doc::ensure_trailing_paragraphs(document);
      return document;
    }
    case Format::odt: {
      auto document = odt::read_odt(bytes);
      if (!document) return std::unexpected(std::move(document.error()));
      doc::ensure_trailing_paragraphs(*document);
      return std::move(*document);
    }
    case Format::rtf: {
      auto document = rtf::read_rtf(bytes);
      if (!document) return std::unexpected(document.error());
      doc::ensure_trailing_paragraphs(*document);
      return std::optional<doc::Document>(std::move(*document));
    }
  }
  return std::nullopt;
}

}  // namespace

base::Result<std::optional<doc::Document>> import_by_extension(std::string_view extension,
                                                               std::span<const std::uint8_t> bytes) {
  const std::optional<Format> format = format_of(extension);
  if (!format) return std::nullopt;
  const model::ReadBudget budget;
  base::Result<std::optional<doc::Document>> read = import_format(*format, bytes);
  if (std::optional<std::string> limit = budget.exceeded()) return base::fail(std::move(*limit));
  return read;
}

}  // namespace formats
