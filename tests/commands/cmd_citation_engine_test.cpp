// The citation engine without a session: style lookup, names, in-text citations, bibliography
// entries, the bibliography order and the CITATION instruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "commands/references/citations.h"

namespace {

namespace cit = commands::references;

// The tag and title stay fixed and the author string goes in unparsed, so one call can stand for
// none, one or several people separated by semicolons. City, publisher and URL stay empty; tests
// that need them set them afterwards. Pass an empty year to test an undated source.
doc::Source book(std::string author, std::string year = "2020") {
  doc::Source s;
  s.tag = "Smith2020";
  s.kind = "book";
  s.author = std::move(author);
  s.title = "Title";
  s.year = std::move(year);
  return s;
}

// The pages here are the article's own range, printed in the bibliography entry. They are separate
// from the cited pages that a test passes to render_entry.
doc::Source article(std::string author) {
  doc::Source s = book(std::move(author));
  s.kind = "article";
  s.journal = "Journal";
  s.volume = "7";
  s.pages = "1-9";
  return s;
}

// The whole vector is compared, so a new, renamed or moved row fails here. The error text of
// references.citationStyle lists the same names in the same order, and its test has to change
// along with this one.
TEST(CitationStyles, TwelveRowsInFixedOrder) {
  std::vector<std::string> names;
  for (const auto& s : cit::styles()) names.emplace_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"APA", "Chicago", "GB/T 7714", "GOST (name sort)", "GOST (title sort)",
                                             "Harvard (Anglia)", "IEEE", "ISO 690 (author-date)",
                                             "ISO 690 (numerical)", "MLA", "SIST02", "Turabian"}));
}

// Each query goes through the same lookup, whether it is a display name, a short alias or a style
// file name. Case, outer spaces and the file suffix make no difference.
TEST(CitationStyles, FindByNameAliasAndStyleFile) {
  struct Case {
    const char* query;
    const char* expected;  // null: no style
  };
  // "gost" fits both GOST rows and must give the name sort one. "xsl" alone and the empty string
  // must find nothing, so a bare suffix cannot match a style by accident.
  const Case cases[] = {
      {"apa", "APA"},
      {" Apa ", "APA"},
      {"APA", "APA"},
      {"APA6.xsl", "APA"},
      {"Chicago-Notes.XSL", "Chicago"},
      {"gost-title", "GOST (title sort)"},
      {"GOSTName", "GOST (name sort)"},
      {"gost", "GOST (name sort)"},
      {"iso690", "ISO 690 (author-date)"},
      {"ISO690Nmerical", "ISO 690 (numerical)"},
      {"iso-690-num", "ISO 690 (numerical)"},
      {"iso 690 (numerical)", "ISO 690 (numerical)"},
      {"harvard", "Harvard (Anglia)"},
      {"Harvard", "Harvard (Anglia)"},
      {"gb/t 7714", "GB/T 7714"},
      {"GB7714_2005.xsl", "GB/T 7714"},
      {"Vancouver", nullptr},
      {"xsl", nullptr},
      {"", nullptr},
      {"ÀPA", nullptr},  // non-ASCII letters are dropped before the alias search: "pa"
  };
  for (const Case& c : cases) {
    const cit::CitationStyle* s = cit::find_style(c.query);
    // The null case is split off because comparing a name with a null C string is undefined
    // behaviour.
    if (c.expected == nullptr) {
      EXPECT_EQ(s, nullptr) << c.query;
    } else {
      // ASSERT leaves the test at once, which keeps the next line from reading through a null
      // pointer. The remaining cases are then not run.
      ASSERT_NE(s, nullptr) << c.query;
      EXPECT_EQ(s->name, c.expected) << c.query;
    }
  }
  // The lookup that cannot fail falls back to APA. Rendering relies on the same fallback, as the
  // "Vancouver" row of the in-text test shows.
  EXPECT_EQ(cit::style_or_default("Vancouver").name, "APA");
}

TEST(CitationNames, ParsesNamesAndInitials) {
  using N = cit::PersonName;
  // Without a comma the last word is the family name and everything before it is the given name,
  // so the particles "de la" stay with "Jean".
  EXPECT_EQ(cit::parse_names("Jean de la Fontaine"), (std::vector<N>{{"Fontaine", "Jean de la"}}));
  EXPECT_EQ(cit::parse_names("Plato"), (std::vector<N>{{"Plato", ""}}));
  // Semicolons separate people and a comma separates family from given name. Both parts are
  // trimmed and blank pieces are dropped, so the run ";; ;" adds no empty person and three names
  // remain.
  EXPECT_EQ(cit::parse_names(" Smith , John Ronald ;; ; Jones, Kate;Brown"),
            (std::vector<N>{{"Smith", "John Ronald"}, {"Jones", "Kate"}, {"Brown", ""}}));
  EXPECT_EQ(cit::parse_names("  ;  "), std::vector<N>{});
  EXPECT_EQ(cit::initials("John Ronald", true), "J. R.");
  // The double space and the trailing space must not produce empty initials.
  EXPECT_EQ(cit::initials("John  Ronald ", false), "J R");
  // An initial is a whole character, not a byte: "É" takes two bytes in UTF-8. Its case is kept,
  // so "zola" gives "z." and not "Z.".
  EXPECT_EQ(cit::initials("Émile zola", true), "É. z.");
  EXPECT_EQ(cit::initials("", true), "");
}

// Each form is tried with both parts, with the family name only, with the given name only and, for
// one form, with neither. A missing part must take its comma and space with it.
TEST(CitationNames, SevenForms) {
  using F = cit::NameForm;
  struct Case {
    F form;
    const char* full;
    const char* family_only;
  };
  // "ß" becomes "SS" in upper case, so the upper-case forms return a longer name than they were
  // given. A conversion that maps one character to one character would fail these rows.
  const Case cases[] = {
      {F::FamilyCommaGiven, "Straße, John Ronald", "Straße"},
      {F::GivenFamily, "John Ronald Straße", "Straße"},
      {F::FamilyCommaInitials, "Straße, J. R.", "Straße"},
      {F::InitialsFamily, "J. R. Straße", "Straße"},
      {F::FamilyInitials, "Straße J. R.", "Straße"},
      {F::UpperFamilyCommaGiven, "STRASSE, John Ronald", "STRASSE"},
      {F::UpperFamilyBareInitials, "STRASSE J R", "STRASSE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cit::format_name(c.form, "Straße", "John Ronald"), c.full) << static_cast<int>(c.form);
    EXPECT_EQ(cit::format_name(c.form, "Straße", ""), c.family_only) << static_cast<int>(c.form);
    // With no family name, the three forms that spell out the given name return "John". The bare
    // form returns "J" and the other three return "J.".
    EXPECT_EQ(cit::format_name(c.form, "", "John"), c.form == F::FamilyCommaGiven || c.form == F::GivenFamily ||
                                                            c.form == F::UpperFamilyCommaGiven
                                                        ? "John"
                                                        : (c.form == F::UpperFamilyBareInitials ? "J" : "J."));
  }
  EXPECT_EQ(cit::format_name(F::FamilyCommaInitials, "", ""), "");
}

// Entries are built by appending pieces, many of which start with a period. push_text drops that
// period when the buffer already ends in one, so "Anon." plus ". Title" does not give two.
TEST(CitationText, PeriodRule) {
  std::string buffer = "Anon.";
  cit::push_text(buffer, ". Title");
  EXPECT_EQ(buffer, "Anon. Title");
  std::string empty;
  // An empty buffer has no last character to compare with, so the period is kept.
  cit::push_text(empty, ".x");
  EXPECT_EQ(empty, ".x");
  std::string plain = "a";
  cit::push_text(plain, ".b");
  EXPECT_EQ(plain, "a.b");
}

// Covers where each style shortens the author list, what replaces a missing author and how cited
// pages are attached. The number n shows only in the numeric styles; author-date styles and MLA
// ignore it.
TEST(CitationText, InTextByStyleAndAuthorCount) {
  const char* none = "";
  const char* one = "Smith, John";
  const char* two = "Smith, John; Jones, Kate";
  const char* three = "Smith, John; Jones, Kate; Brown, Lee";
  const char* four = "Smith, John; Jones, Kate; Brown, Lee; Green, Ann";
  struct Case {
    const char* style;
    const char* author;
    const char* pages;
    unsigned n;
    const char* expected;
  };
  // APA shortens to "et al." at three authors, while Harvard still names three and shortens at
  // four. Without an author the title takes the name's place. IEEE leaves the cited pages out, so
  // page "12" with number 3 gives just "[3]".
  const Case cases[] = {
      {"APA", one, "", 1, "(Smith, 2020)"},
      {"APA", two, "12", 1, "(Smith & Jones, 2020, p. 12)"},
      {"APA", three, "", 1, "(Smith et al., 2020)"},
      {"APA", none, "", 1, "(Title, 2020)"},
      {"Chicago", two, "12", 1, "(Smith and Jones 2020, 12)"},
      {"Harvard (Anglia)", three, "", 1, "(Smith, Jones and Brown, 2020)"},
      {"Harvard (Anglia)", four, "3", 1, "(Smith et al., 2020, p. 3)"},
      {"ISO 690 (author-date)", three, "", 1, "(Smith, Jones and Brown 2020)"},
      {"Turabian", four, "", 1, "(Smith et al. 2020)"},
      {"MLA", two, "", 1, "(Smith and Jones)"},
      {"MLA", one, "45", 1, "(Smith 45)"},
      {"GB/T 7714", one, "12", 3, "[3, 12]"},
      {"GOST (name sort)", one, "12", 3, "[3, p. 12]"},
      {"IEEE", one, "12", 3, "[3]"},
      {"ISO 690 (numerical)", one, "", 2, "(2)"},
      {"SIST02", one, "9", 2, "(2, p. 9)"},
      {"Vancouver", one, "", 1, "(Smith, 2020)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cit::render_entry(book(c.author), c.style, c.n, c.pages), c.expected) << c.style << " / " << c.author;
  }
  // An empty year leaves its place in the in-text citation empty. The "n.d." wording belongs to
  // the APA bibliography entry, tested further down.
  EXPECT_EQ(cit::render_entry(book("Smith", ""), "APA", 1, ""), "(Smith, )");
}

// One source with three authors, a publisher, a city and a URL goes through eleven styles; GOST
// (title sort) has its row in the article test below.
TEST(CitationText, BibliographyBooksByStyle) {
  doc::Source full = book("Smith, John; Jones, Kate; Brown, Lee");
  full.publisher = "Beacon";
  full.city = "Boston";
  full.url = "http://x.test";
  struct Case {
    const char* style;
    const char* expected;
  };
  // The number 4 appears as "[4]", "4." or "4)", or not at all, depending on the style. APA and
  // MLA leave out the city, and GB/T adds "/OL" to the type mark because the source has a URL.
  const Case cases[] = {
      {"APA", "Smith, J., Jones, K., & Brown, L. (2020). Title. Beacon. http://x.test"},
      {"Chicago", "Smith, John, Kate Jones, and Lee Brown. 2020. Title. Boston: Beacon. http://x.test"},
      {"GB/T 7714", "[4] SMITH J, JONES K, BROWN L. Title[M/OL]. Boston: Beacon, 2020. http://x.test."},
      {"GOST (name sort)", "4. Smith J., Jones K., Brown L. Title. – Boston : Beacon, 2020. – URL: http://x.test."},
      {"Harvard (Anglia)",
       "Smith, J., Jones, K. and Brown, L., 2020. Title. Boston: Beacon. Available at: <http://x.test>."},
      {"IEEE", "[4] J. Smith, K. Jones, L. Brown, “Title,” Boston: Beacon, 2020. http://x.test"},
      {"ISO 690 (author-date)",
       "SMITH, John, JONES, Kate and BROWN, Lee, 2020. Title. Boston: Beacon. Available from: http://x.test"},
      {"ISO 690 (numerical)",
       "4. SMITH, John, JONES, Kate and BROWN, Lee. Title. Boston: Beacon, 2020. Available from: http://x.test"},
      {"MLA", "Smith, John, et al. “Title.” Beacon, 2020. http://x.test"},
      {"SIST02", "4) Smith, John; Jones, Kate; Brown, Lee. Title. Boston, Beacon, 2020. http://x.test"},
      {"Turabian", "Smith, John, Kate Jones, and Lee Brown. Title. Boston: Beacon, 2020. http://x.test."},
  };
  for (const Case& c : cases) EXPECT_EQ(cit::render_bibliography_entry(full, c.style, 4), c.expected) << c.style;
}

// Checks that a missing field also removes the punctuation around it, and that the kind of source
// selects the layout and the GB/T type mark.
TEST(CitationText, BibliographyArticlesAndMissingFields) {
  struct Case {
    const char* style;
    doc::Source source;
    const char* expected;
  };
  // With no author the entry starts with the year, not with the title as the in-text citation
  // does.
  doc::Source bare = book("");
  doc::Source undated = book("", "");
  doc::Source two = article("Smith, John; Jones, Kate");
  doc::Source four = article("Smith, John; Jones, Kate; Brown, Lee; Green, Ann");
  // Any URL text is enough to turn the mark "[J]" into "[J/OL]". The four authors also show GB/T
  // stopping after three names and adding "et al.".
  four.url = "u";
  doc::Source site = book("Plato");
  // The kinds "Website" and "REPORT" are written in unusual case to show that case is ignored. A
  // website gets "[EB/OL]" even without a URL, and a kind with no mark of its own, such as
  // "thesis", gets "[Z]".
  site.kind = "Website";
  doc::Source report = book("Plato");
  report.kind = "REPORT";
  doc::Source other = book("Plato");
  other.kind = "thesis";
  doc::Source one_article = article("Plato");
  // Without a volume the pages follow the journal directly, as "Journal, 1-9", with no stray
  // comma.
  one_article.volume.clear();
  // MLA shortens two authors to "et al." here, although its in-text form names both.
  const Case cases[] = {
      {"APA", bare, "(2020). Title."},
      {"APA", undated, "(n.d.). Title."},
      {"APA", two, "Smith, J., & Jones, K. (2020). Title. Journal, 7, 1-9."},
      {"APA", one_article, "Plato (2020). Title. Journal, 1-9."},
      {"MLA", two, "Smith, John, et al. “Title.” Journal, 7, 1-9, 2020."},
      {"GB/T 7714", four, "[1] SMITH J, JONES K, BROWN L, et al. Title[J/OL]. Journal, 2020, 7: 1-9. u."},
      {"GB/T 7714", site, "[1] PLATO. Title[EB/OL]. 2020."},
      {"GB/T 7714", report, "[1] PLATO. Title[R]. 2020."},
      {"GB/T 7714", other, "[1] PLATO. Title[Z]. 2020."},
      {"GOST (title sort)", two, "1. Smith J., Jones K. Title // Journal. – 2020. – Vol. 7. – P. 1-9."},
      {"Harvard (Anglia)", two, "Smith, J. and Jones, K., 2020. Title. Journal, 7, pp. 1-9."},
      {"IEEE", two, "[1] J. Smith, K. Jones, “Title,” Journal, 7, 1-9, 2020."},
      {"SIST02", two, "1) Smith, John; Jones, Kate. Title. Journal. 2020, vol. 7, p. 1-9."},
      {"Turabian", two, "Smith, John, and Kate Jones. “Title.” Journal 7 (2020): 1-9."},
      {"Chicago", bare, "2020. Title."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cit::render_bibliography_entry(c.source, c.style, 1), c.expected) << c.style << " / " << c.source.author;
  }
}

// The result is the pair of tag and pages, or nothing when the instruction is not a citation with
// a tag. Pages are empty when there is no \p switch.
TEST(CitationField, ParsesInstruction) {
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(cit::parse_citation_field("CITATION Smith20 \\p 45-47"), (P{"Smith20", "45-47"}));
  EXPECT_EQ(cit::parse_citation_field("CITATION Smith20 \\p 45 \\l 1033"), (P{"Smith20", "45 \\l 1033"}));
  EXPECT_EQ(cit::parse_citation_field(" \u00a0CITATION\tSmith20"), (P{"Smith20", ""}));
  // A second \p ends the pages text, so "1" is kept and "2" is dropped.
  EXPECT_EQ(cit::parse_citation_field("CITATION Smith20 \\p 1 \\p 2"), (P{"Smith20", "1"}));
  // The keyword is matched with its case. The order test depends on this when it expects "citation
  // d" not to count.
  EXPECT_EQ(cit::parse_citation_field("citation Smith20"), std::nullopt);
  EXPECT_EQ(cit::parse_citation_field("CITATION"), std::nullopt);
  EXPECT_EQ(cit::parse_citation_field("CITATION   "), std::nullopt);
  // The keyword has to be the first word; the same letters inside another program's instruction do
  // not make a citation.
  EXPECT_EQ(cit::parse_citation_field("ADDIN ZOTERO_ITEM CSL_CITATION {}"), std::nullopt);
}

// Each field goes in at the current end of the text. The end is read again on every pass because
// the insertion itself lengthens the text, and this keeps the fields in the order given. EXPECT is
// used since ASSERT cannot be used in a function that returns a value.
doc::Paragraph para_with_fields(std::initializer_list<const char*> instrs) {
  doc::Paragraph p = doc::Paragraph::from_text("x", doc::CharProps{});
  for (const char* instr : instrs) {
    EXPECT_TRUE(p.insert_object(p.text.size(), doc::InlineObject::Field{instr, "", false}, doc::CharProps{})
                    .has_value());
  }
  return p;
}

// Year and kind stay empty, which is why the result test below expects "(Jones, , p. 5)".
doc::Source tagged(std::string tag, std::string author, std::string title) {
  doc::Source s;
  s.tag = std::move(tag);
  s.author = std::move(author);
  s.title = std::move(title);
  return s;
}

TEST(CitationOrder, ByCitationAuthorAndTitle) {
  doc::Document d = doc::Document::create();
  // Tag "b" occurs twice, at indexes 1 and 4, and source "c" has no author, so it sorts by its
  // title.
  d.sources = {tagged("a", "Zeta, Z", "Alpha"), tagged("b", "Éclair, E", "zulu"), tagged("c", "", "Middle"),
               tagged("d", "Beta, B", "Uncited"), tagged("b", "Dup, D", "dup")};
  // With nothing cited, citation order falls back to the order of the source list.
  EXPECT_EQ(cit::bibliography_order(d, cit::BibliographyOrder::Citation), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  // No citation: every source, sorted.
  EXPECT_EQ(cit::bibliography_order(d, cit::BibliographyOrder::Author), (std::vector<std::size_t>{3, 4, 2, 0, 1}));

  d.body.clear();
  d.body.push_back(doc::share_block(para_with_fields({"CITATION c", "PAGE", "CITATION zz", "citation d"})));
  d.body.push_back(doc::share_block(para_with_fields({"CITATION b \\p 3", "CITATION a", "CITATION c"})));
  // Tags come in order of first use, each once. "zz" is kept although no source has it, while
  // "PAGE" and the lower-case "citation d" are skipped.
  EXPECT_EQ(cit::cited_tags(d), (std::vector<std::string>{"c", "zz", "b", "a"}));
  // Here "zz" drops out for lack of a source, and "b" stands for index 1 only, the first source
  // with that tag.
  EXPECT_EQ(cit::bibliography_order(d, cit::BibliographyOrder::Citation), (std::vector<std::size_t>{2, 1, 0}));
  // "d" is not cited; both sources tagged "b" are; code point order puts "É" after "z".
  EXPECT_EQ(cit::bibliography_order(d, cit::BibliographyOrder::Author), (std::vector<std::size_t>{4, 2, 0, 1}));
  // The order is Alpha, dup, Middle, zulu. Case has to be folded for this, since by bytes "Middle"
  // would come before "dup".
  EXPECT_EQ(cit::bibliography_order(d, cit::BibliographyOrder::Title), (std::vector<std::size_t>{0, 4, 2, 1}));
  // The key is the family name alone in lower case, and the folding covers letters outside ASCII.
  EXPECT_EQ(cit::author_sort_key(d.sources[1]), "éclair");
}

// A citation's number is the place of its source in the cited list, counted from one. The first
// half of the result is the position passed in, handed back unchanged.
TEST(CitationField, ResultNumbersByCitedList) {
  const std::vector<doc::Source> sources{tagged("a", "Smith, J", "A"), tagged("b", "Jones, K", "B"),
                                         tagged("b", "Other, O", "B2")};
  // These are indexes into the sources. Index 7 lies past the end but still holds the first place,
  // so source 1 is "[2]" and source 0 is "[3]".
  const std::vector<std::size_t> cited{7, 1, 0};
  const cit::CitationContext ieee{sources, "IEEE", cited};
  // The old result text is there to show that the answer is worked out from the instruction and
  // not copied from the field.
  const auto field = [](const char* instr) { return doc::InlineObject{doc::InlineObject::Field{instr, "old", false}}; };

  EXPECT_EQ(cit::citation_field_result(ieee, 4, field("CITATION b")), (std::pair<std::size_t, std::string>{4, "[2]"}));
  EXPECT_EQ(cit::citation_field_result(ieee, 0, field("CITATION a \\p 5")),
            (std::pair<std::size_t, std::string>{0, "[3]"}));
  const cit::CitationContext apa{sources, "APA", cited};
  // The duplicated tag resolves to its first source, so the name is Jones and not Other.
  EXPECT_EQ(cit::citation_field_result(apa, 1, field("CITATION b \\p 5"))->second, "(Jones, , p. 5)");
  // A cited list without the tag numbers one past its end.
  const std::vector<std::size_t> only_a{0};
  const cit::CitationContext short_list{sources, "IEEE", only_a};
  EXPECT_EQ(cit::citation_field_result(short_list, 0, field("CITATION b"))->second, "[2]");
  const cit::CitationContext empty_list{sources, "IEEE", {}};
  EXPECT_EQ(cit::citation_field_result(empty_list, 0, field("CITATION b"))->second, "[1]");

  // An unknown tag or a missing one gives no result, and the caller gets nothing to replace the
  // field's text with.
  EXPECT_EQ(cit::citation_field_result(ieee, 0, field("CITATION zz")), std::nullopt);
  EXPECT_EQ(cit::citation_field_result(ieee, 0, field("CITATION")), std::nullopt);
  // Only an inline object of the Field kind counts. A field start with a valid citation
  // instruction still gives nothing.
  EXPECT_EQ(cit::citation_field_result(ieee, 0, doc::InlineObject{doc::InlineObject::FieldStart{"CITATION a"}}),
            std::nullopt);
  EXPECT_EQ(cit::citation_field_result(ieee, 0, doc::InlineObject{doc::InlineObject::BookmarkEnd{"a"}}),
            std::nullopt);
}

}  // namespace
