// The body's sections: the master pages its paragraphs and tables start new pages with, and
// the columns of its text sections, as the model's sections. A master page gives a section its
// page layout (size, orientation, margins, columns, page numbers, borders) and its headers and
// footers, made parts of the document when a section first uses it: the first page's own
// (header-first, or the master page of a first page whose next master page is another), the
// left pages' (header-left, or the next master page after that) and the others'. Owned by one
// read on its thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doc/blocks.h"
#include "doc/document.h"
#include "odt/read_context.h"

namespace odt::read {

class Pages {
 public:
  explicit Pages(Context& context) : ctx_(context) {}

  // The master page of the first page, when the body names one before its first block.
  void first_page(std::string_view master);
  // A new page with `master` (none: the current one) before the next top-level block of the
  // body; with a number, its pages are numbered from it.
  void new_page(doc::Blocks& body, const std::optional<std::string>& master, std::optional<std::uint32_t> number);
  // The text from the next top-level block on has these columns (none: the page's own),
  // without a new page.
  void columns(doc::Blocks& body, const ColumnsLook* columns);
  // The last section; the document's settings the master pages in use give.
  void finish(doc::Blocks& body);
  // The width of the current section's text, for tables that state none.
  float text_width();

 private:
  // The section of a master page, its headers and footers made parts on first use.
  doc::SectionProps section_of(std::string_view master);
  // Ends the section at the blocks so far; the following blocks are in `next`.
  void end_section(doc::Blocks& body, doc::SectionProps next);
  const ColumnsLook& page_columns(std::string_view master) const;
  // The master page of the first page when the body names none: "Standard", else the first.
  std::string initial_master() const;
  void start();

  Context& ctx_;
  std::optional<std::string> master_;  // the master page of the section being read
  std::optional<doc::SectionProps> current_;
  bool even_pages_ = false;  // a master page in use has headers or footers of its own for left pages
  bool mirrored_ = false;
  std::optional<doc::Rgb> background_;
};

}  // namespace odt::read
