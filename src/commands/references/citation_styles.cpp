// The citation engine: the style table, name parsing, citation and bibliography texts, the
// bibliography order and the CITATION instruction.
#include <algorithm>
#include <array>

#include <unicode/uchar.h>

#include "base/ascii.h"
#include "base/unicode_case.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/char_props.h"
#include "doc/walk.h"
#include "commands/references/citations.h"

namespace commands::references {

namespace {

using namespace std::string_view_literals;

// The true flag here has no effect on output, because render_entry tests has_page_prefix only for
// Numeric forms. An author-date citation with pages gets page_prefix in front of them regardless.
constexpr CitationForm author_date(std::string_view separator, std::string_view page_prefix) {
  return {CitationKind::AuthorDate, separator, page_prefix, true, {}, {}};
}
// With has_prefix false, render_entry leaves the pages out altogether, not just the prefix. IEEE
// uses this, so source 3 cited with pages 12 still renders as "[3]".
constexpr CitationForm numeric(std::string_view page_prefix, bool has_prefix, std::string_view open,
                               std::string_view close) {
  return {CitationKind::Numeric, {}, page_prefix, has_prefix, open, close};
}
// No separators are needed because render_entry writes the single space between names and pages
// itself.
constexpr CitationForm author_page() { return {CitationKind::AuthorPage, {}, {}, false, {}, {}}; }

// Aliases are compared with a key that find_style has reduced to lower-case ASCII letters and
// digits, so an alias holding a space, capital or punctuation mark could never match.
constexpr std::array kApaAliases{"apa"sv};
constexpr std::array kChicagoAliases{"chicago"sv};
constexpr std::array kGbAliases{"gb"sv};
// "gost" is also a prefix of "gosttitle", so both GOST rows can match one key. find_style settles
// this by taking the longest alias, not the first row.
constexpr std::array kGostNameAliases{"gost"sv, "gostname"sv};
constexpr std::array kGostTitleAliases{"gosttitle"sv};
constexpr std::array kHarvardAliases{"harvard"sv};
constexpr std::array kIeeeAliases{"ieee"sv};
constexpr std::array kIsoDateAliases{"iso690"sv};
// "iso690" is a prefix of both entries. Without the second spelling, a key starting
// "iso690nmerical" would match only "iso690" and select the author-date style.
constexpr std::array kIsoNumAliases{"iso690num"sv, "iso690nmerical"sv};
constexpr std::array kMlaAliases{"mla"sv};
constexpr std::array kSistAliases{"sist"sv};
constexpr std::array kTurabianAliases{"turabian"sv};

// Braces name a value for placeholder_value. Text inside ⟦ ⟧ appears only if every placeholder in
// it has a value, so its punctuation belongs inside too. With publisher P and year 2001 but no
// city, the middle reads "– P, 2001." because " {city} :" vanishes whole.
constexpr std::string_view kGostBook =
    "{n}. ⟦{names} ⟧{title}. –⟦ {city} :⟧⟦ {publisher},⟧ {year}.⟦ – URL: {url}.⟧";
constexpr std::string_view kGostArticle =
    "{n}. ⟦{names} ⟧{title} // {journal}. – {year}.⟦ – Vol. {volume}.⟧⟦ – P. {pages}.⟧⟦ – URL: {url}.⟧";

using enum NameForm;
using enum BibliographyOrder;

// name, aliases, in-text form, name separator, two names, before last, et al., max names,
// first form, other form, conjunction, book template, article template, heading, et al. from,
// order.
const std::array<CitationStyle, 12> kStyles{{
    {"APA", kApaAliases, author_date(", ", ", p. "), ", ", ", & ", ", & ", "", 0, FamilyCommaInitials,
     FamilyCommaInitials, "&", "⟦{names} ⟧({year}). {title}.⟦ {publisher}.⟧⟦ {url}⟧",
     "⟦{names} ⟧({year}). {title}. {journal}⟦, {volume}⟧⟦, {pages}⟧.⟦ {url}⟧", "References", 3, Author},
    {"Chicago", kChicagoAliases, author_date(" ", ", "), ", ", ", and ", ", and ", "", 0, FamilyCommaGiven,
     GivenFamily, "and", "⟦{names}. ⟧{year}. {title}.⟦ {pub}.⟧⟦ {url}⟧",
     "⟦{names}. ⟧{year}. {title}. {journal}⟦, {volume}⟧⟦, {pages}⟧.⟦ {url}⟧", "References", 3, Author},
    {"GB/T 7714", kGbAliases, numeric(", ", true, "[", "]"), ", ", ", ", ", ", ", et al.", 3,
     UpperFamilyBareInitials, UpperFamilyBareInitials, "and",
     "[{n}] ⟦{names}. ⟧{title}[{type}].⟦ {pub},⟧ {year}.⟦ {url}.⟧",
     "[{n}] ⟦{names}. ⟧{title}[{type}]. {journal}, {year}⟦, {volume}⟧⟦: {pages}⟧.⟦ {url}.⟧", "References", 3,
     Citation},
    {"GOST (name sort)", kGostNameAliases, numeric(", p. ", true, "[", "]"), ", ", ", ", ", ", "", 0,
     FamilyInitials, FamilyInitials, "and", kGostBook, kGostArticle, "References", 3, Author},
    {"GOST (title sort)", kGostTitleAliases, numeric(", p. ", true, "[", "]"), ", ", ", ", ", ", "", 0,
     FamilyInitials, FamilyInitials, "and", kGostBook, kGostArticle, "References", 3, Title},
    {"Harvard (Anglia)", kHarvardAliases, author_date(", ", ", p. "), ", ", " and ", " and ", "", 0,
     FamilyCommaInitials, FamilyCommaInitials, "and",
     "⟦{names}, ⟧{year}. {title}.⟦ {pub}.⟧⟦ Available at: <{url}>.⟧",
     "⟦{names}, ⟧{year}. {title}. {journal}⟦, {volume}⟧⟦, pp. {pages}⟧.⟦ Available at: <{url}>.⟧",
     "References", 4, Author},
    {"IEEE", kIeeeAliases, numeric("", false, "[", "]"), ", ", ", ", ", ", "", 0, InitialsFamily,
     InitialsFamily, "and", "[{n}] ⟦{names}, ⟧“{title},”⟦ {pub},⟧ {year}.⟦ {url}⟧",
     "[{n}] ⟦{names}, ⟧“{title},” {journal}⟦, {volume}⟧⟦, {pages}⟧, {year}.⟦ {url}⟧", "References", 3,
     Citation},
    {"ISO 690 (author-date)", kIsoDateAliases, author_date(" ", ", p. "), ", ", " and ", " and ", "", 0,
     UpperFamilyCommaGiven, UpperFamilyCommaGiven, "and",
     "⟦{names}, ⟧{year}. {title}.⟦ {pub}.⟧⟦ Available from: {url}⟧",
     "⟦{names}, ⟧{year}. {title}. {journal}⟦, {volume}⟧⟦, {pages}⟧.⟦ Available from: {url}⟧", "References",
     4, Author},
    {"ISO 690 (numerical)", kIsoNumAliases, numeric(", p. ", true, "(", ")"), ", ", " and ", " and ", "", 0,
     UpperFamilyCommaGiven, UpperFamilyCommaGiven, "and",
     "{n}. ⟦{names}. ⟧{title}.⟦ {pub},⟧ {year}.⟦ Available from: {url}⟧",
     "{n}. ⟦{names}. ⟧{title}. {journal}. {year}⟦, {volume}⟧⟦, {pages}⟧.⟦ Available from: {url}⟧",
     "References", 4, Citation},
    {"MLA", kMlaAliases, author_page(), ", ", ", ", ", ", ", et al.", 1, FamilyCommaGiven, FamilyCommaGiven,
     "and", "⟦{names}. ⟧“{title}.”⟦ {publisher},⟧ {year}.⟦ {url}⟧",
     "⟦{names}. ⟧“{title}.” {journal}⟦, {volume}⟧⟦, {pages}⟧, {year}.⟦ {url}⟧", "Works Cited", 3, Author},
    {"SIST02", kSistAliases, numeric(", p. ", true, "(", ")"), "; ", "; ", "; ", "", 0, FamilyCommaGiven,
     FamilyCommaGiven, "and", "{n}) ⟦{names}. ⟧{title}.⟦ {city},⟧⟦ {publisher},⟧ {year}.⟦ {url}⟧",
     "{n}) ⟦{names}. ⟧{title}. {journal}. {year}⟦, vol. {volume}⟧⟦, p. {pages}⟧.⟦ {url}⟧", "References", 3,
     Citation},
    {"Turabian", kTurabianAliases, author_date(" ", ", "), ", ", ", and ", ", and ", "", 0, FamilyCommaGiven,
     GivenFamily, "and", "⟦{names}. ⟧{title}.⟦ {pub},⟧ {year}.⟦ {url}.⟧",
     "⟦{names}. ⟧“{title}.” {journal}⟦ {volume}⟧ ({year})⟦: {pages}⟧.⟦ {url}.⟧", "Bibliography", 4, Author},
}};

// These markers take several bytes in UTF-8, so the template scanner must step over them by size()
// and not by one. They do not nest: the first closing marker ends the segment.
constexpr std::string_view kOpenOptional = "⟦";
constexpr std::string_view kCloseOptional = "⟧";

// The words of the text between runs of Unicode white space.
std::vector<std::string_view> split_white_space(std::string_view text) {
  // The returned views point into the caller's text, which must outlive them.
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  std::size_t i = 0;
  while (i < text.size()) {
    // Decoding whole code points lets multi-byte spaces such as U+3000 or the no-break space split
    // words, and keeps a cut from landing inside a character.
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    const bool white = u_isUWhiteSpace(static_cast<UChar32>(d.scalar)) != 0;
    if (white && start != std::string_view::npos) {
      words.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
    } else if (!white && start == std::string_view::npos) {
      start = i;
    }
    i += d.length;
  }
  // The loop stores a word only when it meets white space after it, so a word that runs to the end
  // of the text is added here.
  if (start != std::string_view::npos) words.push_back(text.substr(start));
  return words;
}

// "Smith & Jones", "Smith et al.", "Smith, Jones and Brown" from the family names.
std::string in_text_names(const CitationStyle& style, const std::vector<PersonName>& names,
                          std::string_view title) {
  // A source without authors is cited by its title, the same fallback that author_sort_key uses
  // for ordering.
  if (names.empty()) return std::string(title);
  if (names.size() == 1) return names[0].family;
  // At least two names remain here. With et_al_from 3, two authors are both written and three
  // become "Smith et al."; with 4, three authors are still written out.
  const std::size_t threshold = std::max<std::size_t>(style.et_al_from, 2);
  if (names.size() >= threshold) return names[0].family + " et al.";
  std::string out;
  // Commas go between all names but the last, and the conjunction follows with no comma before it,
  // giving "Smith, Jones and Brown". With two names the loop writes just the first.
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += names[i].family;
  }
  out += ' ';
  out += style.conjunction;
  out += ' ';
  out += names.back().family;
  return out;
}

// Builds the {names} value from the raw author text. No authors gives an empty string, which makes
// render_segment drop the optional part holding the names along with its punctuation.
std::string bibliography_names(const CitationStyle& style, std::string_view author) {
  const std::vector<PersonName> all = parse_names(author);
  if (all.empty()) return {};
  // A max_names of 0 means no limit. GB/T 7714 has 3, so four authors give three names followed by
  // ", et al.", while exactly three authors are listed without it.
  const bool shortened = style.max_names != 0 && style.max_names < all.size();
  const std::size_t kept = shortened ? style.max_names : all.size();
  std::vector<std::string> formatted;
  formatted.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) {
    // The first author can have a form of their own: Chicago writes "Smith, John" first and "Mary
    // Jones" after it.
    formatted.push_back(format_name(i == 0 ? style.first_form : style.other_form, all[i].family, all[i].given));
  }
  std::string out;
  // The joining rule depends on the number of names kept, not on the number of authors. MLA keeps
  // one, so a two-author source takes this branch and then gets ", et al.".
  if (kept == 1) {
    out = formatted[0];
  } else if (kept == 2) {
    out = formatted[0] + std::string(style.two_names) + formatted[1];
  } else {
    for (std::size_t i = 0; i + 1 < kept; ++i) {
      if (i > 0) out += style.name_separator;
      out += formatted[i];
    }
    // before_last also joins the last kept name of a shortened list. A style that sets max_names
    // to 3 or more therefore needs a plain separator here, as GB/T 7714 has, or a conjunction
    // would appear before "et al.".
    out += style.before_last;
    out += formatted.back();
  }
  if (shortened) out += style.et_al;
  return out;
}

// Supplies the {type} value. The order of tests matters: a web kind wins over everything, then a
// journal makes the source an article whatever its kind says, and an empty kind counts as a book.
std::string gbt_type_code(const doc::Source& source) {
  const std::string kind = base::ascii_lowered(source.kind);
  // Returning early keeps the "/OL" suffix below from being added to a code that already ends in
  // it.
  if (kind == "web" || kind == "website") return "EB/OL";
  std::string code;
  if (!source.journal.empty() || kind == "article") {
    code = "J";
  } else if (kind.empty() || kind == "book") {
    code = "M";
  } else if (kind == "report") {
    code = "R";
  } else {
    code = "Z";
  }
  // Any other source with a URL is marked as online, so a book becomes "M/OL" and a journal
  // article "J/OL".
  if (!source.url.empty()) code += "/OL";
  return code;
}

// An empty result is a signal as well as a value, since render_segment uses it to drop optional
// segments. An unknown placeholder name also yields empty, so it removes its optional segment or
// prints nothing elsewhere.
std::string placeholder_value(std::string_view name, const doc::Source& source, const CitationStyle& style,
                              std::uint64_t n) {
  if (name == "n") return std::to_string(n);
  if (name == "names") return bibliography_names(style, source.author);
  if (name == "title") return source.title;
  if (name == "publisher") return source.publisher;
  if (name == "city") return source.city;
  if (name == "journal") return source.journal;
  if (name == "volume") return source.volume;
  if (name == "pages") return source.pages;
  if (name == "url") return source.url;
  // A missing year becomes "n.d.", so {year} is never empty and can stand outside the optional
  // markers.
  if (name == "year") return source.year.empty() ? std::string("n.d.") : source.year;
  // City and publisher are joined as "Paris: Press" only when both are present. If one is missing
  // the other stands alone without the colon, and if both are missing the result is empty and the
  // segment goes.
  if (name == "pub") {
    if (!source.city.empty() && !source.publisher.empty()) return source.city + ": " + source.publisher;
    return source.city.empty() ? source.publisher : source.city;
  }
  if (name == "type") return gbt_type_code(source);
  return {};
}

// Renders one segment of a template; none when an optional segment lost a placeholder.
std::optional<std::string> render_segment(std::string_view segment, bool optional, const doc::Source& source,
                                          const CitationStyle& style, std::uint64_t n) {
  // Text is gathered in a local buffer so that an optional segment abandoned halfway leaves
  // nothing behind in the entry.
  std::string buffer;
  std::size_t i = 0;
  while (i < segment.size()) {
    const std::size_t brace = segment.find('{', i);
    if (brace == std::string_view::npos) {
      push_text(buffer, segment.substr(i));
      break;
    }
    if (brace > i) push_text(buffer, segment.substr(i, brace - i));
    const std::size_t close = segment.find('}', brace + 1);
    // A brace with no partner is not treated as a placeholder: the rest of the segment is written
    // as plain text, without the brace.
    if (close == std::string_view::npos) {
      push_text(buffer, segment.substr(brace + 1));
      break;
    }
    const std::string value = placeholder_value(segment.substr(brace + 1, close - brace - 1), source, style, n);
    // One empty value discards the whole optional segment, including text already rendered before
    // it. In a required segment the empty value simply adds nothing and the surrounding text
    // stays.
    if (value.empty() && optional) return std::nullopt;
    push_text(buffer, value);
    i = close + 1;
  }
  return buffer;
}

// Keeps tags in order of first citation. Numeric styles depend on that order, so a repeated tag
// must not move or be added again.
void add_tag_once(std::vector<std::string>& tags, std::string tag) {
  if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
}

}  // namespace

std::span<const CitationStyle> styles() { return kStyles; }

// Tries the display name first, ignoring ASCII case, and then falls back to matching aliases as
// prefixes of a reduced key. Returns null when neither fits, including for an empty name. A found
// pointer refers to the static table and stays valid while the program runs.
const CitationStyle* find_style(std::string_view name) {
  const std::string_view trimmed = base::trim_white_space(name);
  for (const CitationStyle& style : kStyles) {
    if (base::ascii_iequals(style.name, trimmed)) return &style;
  }
  std::string key;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter || (c >= '0' && c <= '9')) key.push_back(base::ascii_lower(c));
  }
  // Punctuation is already gone, so a file name such as "APA.XSL" has become "apaxsl" and is cut
  // to "apa".
  if (key.ends_with("xsl")) key.resize(key.size() - 3);
  const CitationStyle* best = nullptr;
  std::size_t best_length = 0;
  for (const CitationStyle& style : kStyles) {
    for (const std::string_view alias : style.aliases) {
      // The longest matching prefix wins, whatever the table order. For "gosttitlesort", "gost"
      // matches with length 4 and is then replaced by "gosttitle" with length 9.
      if (key.starts_with(alias) && alias.size() >= best_length) {
        best = &style;
        best_length = alias.size();
      }
    }
  }
  return best;
}

const CitationStyle& style_or_default(std::string_view name) {
  const CitationStyle* style = find_style(name);
  // The fallback is whatever row comes first in the table, at present APA, so reordering the rows
  // would change the rendering of documents with an unknown style name.
  return style != nullptr ? *style : kStyles[0];
}

// Splits an instruction into tag and pages: "CITATION Smi01 \p 12-15" gives "Smi01" and "12-15".
// The keyword must match exactly and a tag must follow it, otherwise there is no result. Without
// \p the pages are empty.
std::optional<std::pair<std::string, std::string>> parse_citation_field(std::string_view instr) {
  const std::vector<std::string_view> words = split_white_space(instr);
  if (words.size() < 2 || words[0] != "CITATION") return std::nullopt;
  std::string pages;
  const std::size_t switch_at = instr.find("\\p");
  if (switch_at != std::string_view::npos) {
    const std::size_t from = switch_at + 2;
    const std::size_t next = instr.find("\\p", from);
    // Pages run to the next \p or, when there is none, to the end: passing npos as the length
    // makes substr take the rest. The first \p therefore decides the pages when the switch is
    // repeated.
    pages =
        std::string(base::trim_white_space(instr.substr(from, next == std::string_view::npos ? next : next - from)));
  }
  return std::pair{std::string(words[1]), std::move(pages)};
}

// Authors are separated by semicolons, and each is read as "Family, Given" or "Given Family".
// "Smith, John; Mary Ann Jones" gives family Smith with given John, then family Jones with given
// Mary Ann.
std::vector<PersonName> parse_names(std::string_view author) {
  std::vector<PersonName> names;
  std::size_t start = 0;
  // The bound is inclusive because end + 1 passes the size after the last piece, which ends the
  // loop. An empty author or a trailing semicolon gives one empty piece, skipped below.
  while (start <= author.size()) {
    const std::size_t end = std::min(author.find(';', start), author.size());
    const std::string_view piece = base::trim_white_space(author.substr(start, end - start));
    // This must come before the skip of empty pieces, or the loop would read the same empty piece
    // forever.
    start = end + 1;
    if (piece.empty()) continue;
    // The comma is tested before the space, so a trailing comma keeps a multi-word name whole:
    // "Example Research Group," becomes one family name with no given name. Only the first comma
    // splits, and later ones stay in the given name.
    if (const std::size_t comma = piece.find(','); comma != std::string_view::npos) {
      names.push_back({std::string(base::trim_white_space(piece.substr(0, comma))),
                       std::string(base::trim_white_space(piece.substr(comma + 1)))});
    } else if (const std::size_t space = piece.rfind(' '); space != std::string_view::npos) {
      names.push_back({std::string(base::trim_white_space(piece.substr(space + 1))),
                       std::string(base::trim_white_space(piece.substr(0, space)))});
    } else {
      names.push_back({std::string(piece), {}});
    }
  }
  return names;
}

// "John Ronald" gives "J. R." with periods and "J R" without. Only white space separates words, so
// "Jean-Paul" yields the single initial "J.".
std::string initials(std::string_view given, bool with_periods) {
  std::string out;
  bool any = false;
  for (const std::string_view word : split_white_space(given)) {
    if (any) out += with_periods ? ". " : " ";
    // Cutting at a UTF-8 boundary keeps a multi-byte first letter whole.
    out += word.substr(0, base::utf8::next_boundary(word, 0));
    any = true;
  }
  if (any && with_periods) out += '.';
  return out;
}

std::string format_name(NameForm form, std::string_view family, std::string_view given) {
  std::string first;
  std::string second;
  std::string_view separator;
  switch (form) {
    case FamilyCommaGiven: first = family, second = given, separator = ", "; break;
    case GivenFamily: first = given, second = family, separator = " "; break;
    case FamilyCommaInitials: first = family, second = initials(given, true), separator = ", "; break;
    case InitialsFamily: first = initials(given, true), second = family, separator = " "; break;
    case FamilyInitials: first = family, second = initials(given, true), separator = " "; break;
    case UpperFamilyCommaGiven:
      first = base::unicode_uppered(family), second = given, separator = ", ";
      break;
    case UpperFamilyBareInitials:
      first = base::unicode_uppered(family), second = initials(given, false), separator = " ";
      break;
  }
  // The separator is written only between two non-empty halves, so an author with just a family
  // name gets no stray comma or space.
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + std::string(separator) + second;
}

// Prevents doubled periods where a value already ends in one: "et al." followed by ". Title"
// becomes "et al. Title". At most one period is removed, and other end marks are left alone.
void push_text(std::string& buffer, std::string_view text) {
  if (text.starts_with('.') && !buffer.empty() && buffer.back() == '.') text.remove_prefix(1);
  buffer.append(text);
}

// Renders the in-text citation. Source 3 with pages 12 gives "[3, p. 12]" in the GOST styles. For
// Smith, 2001, page 12, APA gives "(Smith, 2001, p. 12)", Chicago "(Smith 2001, 12)" and MLA
// "(Smith 12)". The number n matters only to numeric styles.
std::string render_entry(const doc::Source& source, std::string_view style_name, std::uint64_t n,
                         std::string_view pages) {
  const CitationStyle& style = style_or_default(style_name);
  const CitationForm& form = style.citation;
  if (form.kind == CitationKind::Numeric) {
    std::string out(form.open);
    out += std::to_string(n);
    if (!pages.empty() && form.has_page_prefix) {
      out += form.page_prefix;
      out += pages;
    }
    out += form.close;
    return out;
  }
  const std::string names = in_text_names(style, parse_names(source.author), source.title);
  std::string out = "(" + names;
  if (form.kind == CitationKind::AuthorPage) {
    if (!pages.empty()) out += " " + std::string(pages);
  } else {
    out += form.separator;
    out += source.year;
    if (!pages.empty()) out += std::string(form.page_prefix) + std::string(pages);
  }
  out += ')';
  return out;
}

std::string render_bibliography_entry(const doc::Source& source, std::string_view style_name,
                                      std::uint64_t n) {
  const CitationStyle& style = style_or_default(style_name);
  // The journal field alone picks the template; the source's kind is not consulted here.
  const std::string_view tmpl = source.journal.empty() ? style.book_template : style.article_template;
  std::string entry;
  std::size_t i = 0;
  while (i < tmpl.size()) {
    const std::size_t open = tmpl.find(kOpenOptional, i);
    // Text up to the next opening marker, or to the end, is a required segment. Setting i to that
    // marker makes the next pass take the optional branch.
    if (open != i) {
      const std::size_t end = open == std::string_view::npos ? tmpl.size() : open;
      if (auto seg = render_segment(tmpl.substr(i, end - i), false, source, style, n)) push_text(entry, *seg);
      i = end;
      continue;
    }
    const std::size_t body = open + kOpenOptional.size();
    const std::size_t close = tmpl.find(kCloseOptional, body);
    const std::size_t end = close == std::string_view::npos ? tmpl.size() : close;
    // Segments are joined with push_text as well, so a period at the seam between two segments is
    // not doubled either. A dropped segment adds nothing.
    if (auto seg = render_segment(tmpl.substr(body, end - body), true, source, style, n)) push_text(entry, *seg);
    // An optional segment with no closing marker runs to the end of the template, which also ends
    // the loop.
    i = close == std::string_view::npos ? tmpl.size() : close + kCloseOptional.size();
  }
  return entry;
}

// Only the first author's family name counts, in lower case so that capitals do not affect the
// order. Sources without authors sort among the names by title.
std::string author_sort_key(const doc::Source& source) {
  const std::vector<PersonName> names = parse_names(source.author);
  return base::unicode_lowered(names.empty() ? std::string_view(source.title) : std::string_view(names[0].family));
}

// Collects the tags of citation fields in the order the body is walked. Tags are not checked
// against the sources, so one with no matching source is listed too.
std::vector<std::string> cited_tags(const doc::Document& d) {
  std::vector<std::string> tags;
  for (const doc::BlockPtr& block : d.body) {
    if (!block) continue;
    doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) {
      for (const doc::InlineObject& o : p.objects) {
        const auto* field = o.get_if<doc::InlineObject::Field>();
        if (field == nullptr) continue;
        if (auto parsed = parse_citation_field(field->instr)) add_tag_once(tags, std::move(parsed->first));
      }
    });
  }
  return tags;
}

// Returns indexes into d.sources. If anything is cited, only cited sources are listed; if nothing
// is, all are. With sources A, B, C and citations of C then A, citation order gives 2, 0.
// Citations that match no source at all give an empty list, not the full one.
std::vector<std::size_t> bibliography_order(const doc::Document& d, BibliographyOrder order) {
  const std::vector<std::string> tags = cited_tags(d);
  std::vector<std::size_t> out;
  if (order == BibliographyOrder::Citation && !tags.empty()) {
    for (const std::string& tag : tags) {
      const auto it = std::find_if(d.sources.begin(), d.sources.end(),
                                   [&](const doc::Source& src) { return src.tag == tag; });
      if (it != d.sources.end()) out.push_back(static_cast<std::size_t>(it - d.sources.begin()));
    }
    return out;
  }
  for (std::size_t i = 0; i < d.sources.size(); ++i) {
    if (tags.empty() || std::find(tags.begin(), tags.end(), d.sources[i].tag) != tags.end()) out.push_back(i);
  }
  // Citation order gets here only when the document cites nothing, and the sources then keep their
  // stored order.
  if (order == BibliographyOrder::Citation) return out;
  // Each key is computed once, not on every comparison. The sort is stable, so several works by
  // the same first author keep their stored order. Comparing by code point places a name starting
  // with "é" after those starting with "z".
  std::vector<std::pair<std::string, std::size_t>> keyed;
  keyed.reserve(out.size());
  for (const std::size_t i : out) {
    keyed.emplace_back(
        order == BibliographyOrder::Author ? author_sort_key(d.sources[i]) : base::unicode_lowered(d.sources[i].title),
        i);
  }
  // UTF-8 byte order is code point order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < keyed.size(); ++k) out[k] = keyed[k].second;
  return out;
}

// Gives the new text for one field, with index handed back unchanged beside it. There is no result
// for an object that is not a field, an instruction that is not a citation, or a tag that no
// source has.
std::optional<std::pair<std::size_t, std::string>> citation_field_result(const CitationContext& ctx,
                                                                         std::size_t index,
                                                                         const doc::InlineObject& object) {
  const auto* field = object.get_if<doc::InlineObject::Field>();
  if (field == nullptr) return std::nullopt;
  const auto parsed = parse_citation_field(field->instr);
  if (!parsed) return std::nullopt;
  const auto& [tag, pages] = *parsed;
  // The first source with the tag is used, as in bibliography_order, so duplicate tags resolve to
  // the same source in the text and in the list.
  const auto source = std::find_if(ctx.sources.begin(), ctx.sources.end(),
                                   [&](const doc::Source& src) { return src.tag == tag; });
  if (source == ctx.sources.end()) return std::nullopt;
  // ctx.cited holds indexes into ctx.sources, and the number is the one-based position there. With
  // cited 2, 0, source 0 gets number 2, while a source not in the list gets the next free number,
  // 3.
  std::uint64_t number = ctx.cited.size() + 1;
  for (std::size_t k = 0; k < ctx.cited.size(); ++k) {
    const std::size_t at = ctx.cited[k];
    // An index beyond the sources is skipped but still takes up its position, so the numbers after
    // it do not shift.
    if (at < ctx.sources.size() && ctx.sources[at].tag == tag) {
      number = k + 1;
      break;
    }
  }
  return std::pair{index, render_entry(*source, ctx.style, number, pages)};
}

}  // namespace commands::references
