/*
 * Routes a Format value to its reader or writer and turns text output into bytes. Both read paths
 * run the reader inside the read budget, then normalise the document in place if the read
 * succeeded; writing has neither step. No state is kept between calls.
 */
#include "formats/dispatch.h"

#include <string>

#include "base/text_decode.h"
#include "formats/html.h"
#include "formats/html_read.h"
#include "formats/latex.h"
#include "formats/markdown.h"
#include "formats/markdown_read.h"
#include "formats/model.h"
#include "formats/odt.h"

namespace formats {
namespace {

std::vector<std::uint8_t> utf8_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Sets no budget and does no normalising itself; read_format wraps it with both.
base::Result<doc::Document> read_unchecked(Format format, std::span<const std::uint8_t> bytes) {
  switch (format) {
    case Format::latex: return latex::read_latex(bytes);
    // HTML and Markdown readers take decoded text, so the bytes are converted first; the LaTeX and
    // ODT readers get them raw.
    case Format::html: return html::read_html(html::decode_html_bytes(bytes));
    case Format::markdown: return markdown::read_markdown(base::decode_text(bytes));
    case Format::odt: {
      auto document = odt::read_odt(bytes);
      if (!document) return std::unexpected(std::move(document.error()));
      return std::move(*document);
    }
  }
  return base::fail("unknown interchange format");
}

}  // namespace

base::Result<std::vector<std::uint8_t>> write_format(Format format, const doc::Document& document) {
  switch (format) {
    case Format::markdown: return utf8_bytes(markdown::write_markdown(document));
    case Format::html: return utf8_bytes(html::write_html(document));
    case Format::latex: return utf8_bytes(latex::write_latex(document));
    case Format::odt: {
      auto package = odt::write_odt(document);
      if (!package) return std::unexpected(std::move(package.error()));
      return std::move(*package);
    }
  }
  // Reached only by a value outside the four enumerators, such as a cast 4.
  return base::fail("unknown interchange format");
}

base::Result<doc::Document> read_format(Format format, std::span<const std::uint8_t> bytes) {
  base::Result<doc::Document> read = base::within_read_budget([&] { return read_unchecked(format, bytes); });
  // A failed result holds no document to dereference, so its error passes through unchanged.
  if (read) doc::ensure_trailing_paragraphs(*read);
  return read;
}

base::Result<doc::Document> read_opendocument(const container::zip::Source& package) {
  base::Result<doc::Document> read = base::within_read_budget([&] { return odt::read_odt(package); });
  if (read) doc::ensure_trailing_paragraphs(*read);
  return read;
}

}  // namespace formats
