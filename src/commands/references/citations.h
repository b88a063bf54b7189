// The citation engine that the citation, bibliography, index, table-of-authorities and
// cross-reference commands share: the twelve citation styles as one constant table, name
// parsing, in-text citation and bibliography entry texts, the bibliography order and the
// CITATION field instruction.
//
// The engine is pure: sources live in the document, the chosen style name in the session.
// Every function may be called from any thread on data the caller owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/inline_object.h"
#include "commands/command_kit.h"

namespace commands::references {

// ---- Citation engine ----

// One author name: either part may be empty.
struct PersonName {
  std::string family;
  std::string given;
  friend bool operator==(const PersonName&, const PersonName&) = default;
};

// How a bibliography writes one name.
enum class NameForm : std::uint8_t {
  FamilyCommaGiven,          // Family, Given
  GivenFamily,               // Given Family
  FamilyCommaInitials,       // Family, G. H.
  InitialsFamily,            // G. H. Family
  FamilyInitials,            // Family G. H.
  UpperFamilyCommaGiven,     // FAMILY, Given
  UpperFamilyBareInitials,   // FAMILY G H
};

enum class BibliographyOrder : std::uint8_t { Author, Title, Citation };

enum class CitationKind : std::uint8_t { AuthorDate, AuthorPage, Numeric };

// The in-text form: author-date uses `separator` and `page_prefix`; numeric uses `open`,
// `close` and the optional `page_prefix` (`has_page_prefix`); author-page uses none.
struct CitationForm {
  CitationKind kind = CitationKind::AuthorDate;
  std::string_view separator;
  std::string_view page_prefix;
  bool has_page_prefix = false;
  std::string_view open;
  std::string_view close;
};

// One built-in citation style. Templates mark optional segments with ⟦ ⟧ and placeholders
// with braces.
struct CitationStyle {
  std::string_view name;
  std::span<const std::string_view> aliases;
  CitationForm citation;
  std::string_view name_separator;
  std::string_view two_names;
  std::string_view before_last;
  std::string_view et_al;
  std::size_t max_names = 0;  // 0: no limit
  NameForm first_form = NameForm::FamilyCommaGiven;
  NameForm other_form = NameForm::FamilyCommaGiven;
  std::string_view conjunction;
  std::string_view book_template;
  std::string_view article_template;
  std::string_view heading;
  std::size_t et_al_from = 3;
  BibliographyOrder order = BibliographyOrder::Author;
};

// The twelve styles in their fixed order; the first ("APA") is the default.
std::span<const CitationStyle> styles();

// The style of that display name (ASCII case ignored, trimmed) or of the longest alias that
// prefixes the name's letters and digits (a trailing "xsl" dropped); null when none.
const CitationStyle* find_style(std::string_view name);

// The style of that name, or "APA" when there is none.
const CitationStyle& style_or_default(std::string_view name);

// The tag and pages text of a "CITATION tag [\p pages]" instruction; none for anything else.
std::optional<std::pair<std::string, std::string>> parse_citation_field(std::string_view instr);

// The names of an author text, ";" separated, each "Family, Given" or "Given Family".
std::vector<PersonName> parse_names(std::string_view author);

// The first character of each word of `given`, as "J. R." or "J R".
std::string initials(std::string_view given, bool with_periods);

// One name in a bibliography form; the separator only stands between two non-empty parts.
std::string format_name(NameForm form, std::string_view family, std::string_view given);

// Appends `text`, dropping its leading "." when `buffer` already ends with one.
void push_text(std::string& buffer, std::string_view text);

// The in-text citation of the source in the named style (unknown names give "APA").
std::string render_entry(const doc::Source& source, std::string_view style_name, std::uint64_t n,
                         std::string_view pages);

// The bibliography entry of the source in the named style, numbered n where it shows numbers.
std::string render_bibliography_entry(const doc::Source& source, std::string_view style_name,
                                      std::uint64_t n);

// The lower-cased family name of the first author, or the lower-cased title without one.
std::string author_sort_key(const doc::Source& source);

// The tags of the body's CITATION fields (table cells included), each once, in order of first
// appearance.
std::vector<std::string> cited_tags(const doc::Document& d);

// Indices into `d.sources` in bibliography order.
std::vector<std::size_t> bibliography_order(const doc::Document& d, BibliographyOrder order);

// What one refresh run knows to render citation fields: the sources, the style name and the
// cited sources as positions in the source list.
struct CitationContext {
  std::span<const doc::Source> sources;
  std::string_view style;
  std::span<const std::size_t> cited;
};

// The text a CITATION field object shows, paired with its object index; none for any other
// object, a field without a tag, or a tag no source has.
std::optional<std::pair<std::size_t, std::string>> citation_field_result(const CitationContext& ctx,
                                                                         std::size_t index,
                                                                         const doc::InlineObject& object);

// ---- Citation and generated-list refresh ----

// Re-renders the result of every CITATION field of the body whose tag names a source, numbered
// by the bibliography order of the session's style.
CommandResult<void> refresh_citations(Session& s);

// Rebuilds the entries ("ListEntry" paragraphs) after every list field of the body:
// bibliographies, indexes, tables of authorities and tables of figures, with page numbers
// from the session's layout. Raises the revision counter and marks the document changed.
CommandResult<void> refresh_fields(Session& s);

// Inserts a paragraph holding the list field `instr` (titled in "Heading1" when `title` is not
// empty) at the caret of a top-level body paragraph, then refreshes every list.
CommandResult<void> insert_list_field(Session& s, std::string_view instr, std::string_view title);

}  // namespace commands::references
