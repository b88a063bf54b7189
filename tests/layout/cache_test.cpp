// The layout key, the cache maintenance of a run and the paragraph lookup.
#include "layout/cache/paragraph_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/siphash.h"
#include "layout/cache/debug_text.h"
#include "layout_fixture.h"

namespace {

using layout::LayoutCache;
using layout::LayoutContext;
using layout::LayoutOptions;
using layout_test::font;
using layout_test::para;

// Stand-ins for the engine's compact JSON writers: any text that follows the model.
layout::ModelJsonWriters writers() {
  // Each style's id and character format go into the text, so a change such as bold changes the
  // key.
  return {[](const doc::StyleSheet& s, std::string& out) {
            out += "{\"styles\":\"";
            for (const auto& style : s.styles) out += style.id + ";" + layout::debug_text(style.chr);
            out += "\"}";
            return true;
          },
          [](const doc::Numbering& n, std::string& out) {
            // The number of lists is enough here, because the tests change the numbering only by
            // adding a list.
            out += "{\"nums\":" + std::to_string(n.nums.size()) + "}";
            return true;
          }};
}

// The added style guarantees that styles[0] exists, which later tests modify.
doc::Document styled_document() {
  doc::Document d = layout_test::plain_document();
  doc::Style s;
  s.id = "Quote";
  s.name = "Quote";
  d.styles.styles.push_back(s);
  return d;
}

TEST(LayoutKey, TextJoinsStylesNumberingTabAndFootnoteFormat) {
  const auto d = styled_document();
  std::string styles;
  writers().style_sheet(d.styles, styles);
  // The text is one JSON array in a fixed order: styles, numbering, default tab, footnote format.
  // With no lists the second item is {"nums":0}.
  EXPECT_EQ(layout::layout_key_text(d, writers()), "[" + styles + ",{\"nums\":0},36.0,\"decimal\"]");
}

TEST(LayoutKey, FailingOrMissingWriterHashesTheEmptyText) {
  const auto d = styled_document();
  auto failing = writers();
  // The writer fails after it has already written something, so the test shows that partial output
  // is dropped along with the styles text before it.
  failing.numbering = [](const doc::Numbering&, std::string& out) {
    out += "partial";
    return false;
  };
  EXPECT_EQ(layout::layout_key_text(d, failing), "");
  // Default-made writers hold no functions, so their absence has to be noticed before any call.
  EXPECT_EQ(layout::layout_key_text(d, layout::ModelJsonWriters{}), "");

  // Rebuilds the key by hand. The order and width of each write matter: the text, three single
  // bytes, an eight-byte count, then one more byte. A new option in the key needs a matching write
  // here.
  base::SipHasher13 h;
  h.write_str("");
  for (int i = 0; i < 3; ++i) h.write_u8(0);  // marks, no markup, proofing
  h.write_u64(0);                              // user dictionary words
  h.write_u8(0);                               // automatic hyphenation
  EXPECT_EQ(layout::layout_key(d, LayoutOptions{}, failing), h.finish());
}

TEST(LayoutKey, ChangesWithEverythingParagraphsShareButNotWidthOrMode) {
  const auto base_doc = styled_document();
  const LayoutOptions base_options;
  const auto key = [](const doc::Document& d, const LayoutOptions& o) { return layout::layout_key(d, o, writers()); };
  const auto k0 = key(base_doc, base_options);

  // Each case starts again from base_doc, so a differing key can come only from the one change
  // just made.
  auto d = base_doc;
  d.styles.styles[0].chr.bold = true;
  EXPECT_NE(key(d, base_options), k0);
  d = base_doc;
  d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Bullet));
  EXPECT_NE(key(d, base_options), k0);
  d = base_doc;
  d.settings.defaultTab = 40;
  EXPECT_NE(key(d, base_options), k0);
  d = base_doc;
  d.settings.footnoteFormat = doc::NumFormat::UpperRoman;
  EXPECT_NE(key(d, base_options), k0);
  d = base_doc;
  d.settings.autoHyphenation = true;
  EXPECT_NE(key(d, base_options), k0);

  // Pointers to members let one loop switch on a single flag at a time, each in fresh options.
  for (auto flag : {&LayoutOptions::marks, &LayoutOptions::no_markup, &LayoutOptions::proofing}) {
    LayoutOptions o;
    o.*flag = true;
    EXPECT_NE(key(base_doc, o), k0);
  }
  // Width belongs to the key of each paragraph lookup instead, so a new view width needn't empty
  // the whole cache.
  LayoutOptions view;
  view.width = 900;
  view.mode = 1;
  EXPECT_EQ(key(base_doc, view), k0);
}

// The key a run takes with its cache's key text is the key written anew, through every change
// of the sheet, the numbering or the settings and back.
TEST(LayoutKey, TheCachedKeyTextFollowsTheSheetAndNumbering) {
  const auto base_doc = styled_document();
  // The order matters, because a single cache passes through the list: base, bold style, base
  // again, added list, the same list with tab 40, then base with Roman footnotes. Going back to
  // base catches a cached text that was not renewed when a change was undone.
  std::vector<doc::Document> documents{base_doc};
  documents.push_back(base_doc);
  documents.back().styles.styles[0].chr.bold = true;
  documents.push_back(base_doc);
  documents.push_back(base_doc);
  documents.back().numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Bullet));
  documents.push_back(documents.back());
  documents.back().settings.defaultTab = 40;
  documents.push_back(base_doc);
  documents.back().settings.footnoteFormat = doc::NumFormat::UpperRoman;
  LayoutCache cache;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    // The left side may reuse text held in the cache from the previous document; the right side
    // has no cache and writes it afresh.
    EXPECT_EQ(layout::layout_key(documents[i], LayoutOptions{}, writers(), cache),
              layout::layout_key(documents[i], LayoutOptions{}, writers()))
        << i;
  }
}

TEST(CacheRun, NewKeyEmptiesTheCacheAndEqualKeyKeepsIt) {
  const auto d = layout_test::plain_document();
  LayoutCache cache;
  layout::begin_run(cache, 7);
  LayoutContext ctx(d, cache, LayoutOptions{});
  layout::paragraph_layout(ctx, para("kept"), 100, nullptr, {}, nullptr);
  EXPECT_EQ(cache.used, 1u);
  // The same key keeps the entries but starts the count of used keys again from zero.
  layout::begin_run(cache, 7);
  EXPECT_EQ(cache.paragraphs.size(), 1u);
  EXPECT_EQ(cache.used, 0u);
  // A different key means that something shared by the paragraphs has changed, so no stored layout
  // may survive.
  layout::begin_run(cache, 8);
  EXPECT_TRUE(cache.paragraphs.empty());
  EXPECT_EQ(cache.key, 8u);
}

// `used` entries out of `entries` belong to the current run, and `left` is the number expected
// after end_run.
struct PruneCase {
  std::size_t used;
  std::size_t entries;
  std::size_t left;
};

class CachePrune : public ::testing::TestWithParam<PruneCase> {};

TEST_P(CachePrune, DropsUnusedEntriesOnlyPastFourTimesTheUsedKeys) {
  const auto& c = GetParam();
  LayoutCache cache;
  layout::begin_run(cache, 1);
  for (std::size_t i = 0; i < c.entries; ++i) {
    layout::ParagraphKey key;
    key.stamp = i + 1;
    // The first `used` entries carry the current run's number and the others 0, which is how
    // end_run tells them apart. Distinct stamps keep the keys distinct.
    cache.paragraphs.insert_or_assign(key, {nullptr, i < c.used ? cache.run : 0});
  }
  // The count is set by hand because the entries were put straight into the table, without a
  // lookup that would count them.
  cache.used = c.used;
  layout::end_run(cache);
  EXPECT_EQ(cache.paragraphs.size(), c.left);
  // Stamp 1 belongs to the first entry, which is a used one in each case, so it must survive
  // whether or not pruning happens.
  layout::ParagraphKey first;
  first.stamp = 1;
  EXPECT_TRUE(cache.paragraphs.contains(first));
}

// The limit is the larger of 4096 and four times the used keys. With 1000 used, 4 x 1000 = 4000 is
// below 4096, so 4096 entries stay and 4097 shrink to 1000. With 2000 used the limit is 8000, so
// 8001 shrink to 2000.
INSTANTIATE_TEST_SUITE_P(Table, CachePrune,
                         ::testing::Values(PruneCase{1000, 4096, 4096}, PruneCase{1000, 4097, 1000},
                                           PruneCase{2000, 8000, 8000}, PruneCase{2000, 8001, 2000},
                                           PruneCase{10, 4097, 10}));

// ---- Paragraph lookup ----

class ParagraphLookup : public ::testing::Test {
 protected:
  // The document, cache and options belong to the fixture, so several contexts within a test can
  // work on the same cache, as successive runs do.
  doc::Document d = layout_test::plain_document();
  LayoutCache cache;
  LayoutOptions options;

  layout::SharedParagraphLayout lay(LayoutContext& ctx, const doc::Paragraph& p, float width = 100,
                                    std::vector<layout::Exclusion> ex = {}, const layout::ListLabel* label = nullptr) {
    return layout::paragraph_layout(ctx, p, width, nullptr, ex, label);
  }
};

TEST_F(ParagraphLookup, SameParagraphAndWidthIsAHitAcrossRuns) {
  const auto p = para("text");
  layout::begin_run(cache, 1);
  LayoutContext ctx(d, cache, options);
  const auto a = lay(ctx, p);
  const auto b = lay(ctx, p);  // placed twice in one run
  EXPECT_EQ(a, b);
  EXPECT_EQ(cache.misses, 1u);
  EXPECT_EQ(cache.hits, 1u);
  // `used` counts keys, not lookups: two placings of one paragraph make 1.
  EXPECT_EQ(cache.used, 1u);

  layout::begin_run(cache, 1);
  LayoutContext next(d, cache, options);
  EXPECT_EQ(lay(next, p), a);
  EXPECT_EQ(cache.hits, 2u);
  lay(next, p, 120);  // another width
  EXPECT_EQ(cache.misses, 2u);
  // The copy has the same text as `p`, so the miss below comes from the renewed stamp alone.
  auto edited = p;
  edited.touch();  // any edit renews the stamp
  lay(next, edited);
  EXPECT_EQ(cache.misses, 3u);
}

TEST_F(ParagraphLookup, ExclusionsEnterTheKeyEvenBelowTheText) {
  const auto p = para("text");
  layout::begin_run(cache, 1);
  LayoutContext ctx(d, cache, options);
  lay(ctx, p, 100, {});
  // This exclusion doesn't touch the text, yet the lookup misses, since the key takes the list as
  // it is given. The equal list on the next line hits, which makes two misses and one hit.
  lay(ctx, p, 100, {{500, 600, 0, 50, false}});
  lay(ctx, p, 100, {{500, 600, 0, 50, false}});
  EXPECT_EQ(cache.misses, 2u);
  EXPECT_EQ(cache.hits, 1u);
}

TEST_F(ParagraphLookup, PageFieldsAreLaidOutPerPageValue) {
  auto p = para("page ");
  // The field goes in at offset 5, right after the five characters of "page ".
  ASSERT_TRUE(p.insert_object(5, doc::InlineObject::Field{" page ", "", false}, font()).has_value());
  layout::begin_run(cache, 1);
  LayoutContext ctx(d, cache, options);
  ctx.fields.page_number = 3;
  const auto three = lay(ctx, p);
  EXPECT_EQ(three->text_units[0].text, "3");
  ctx.fields.page_number = 4;
  EXPECT_EQ(lay(ctx, p)->text_units[0].text, "4");
  ctx.fields.page_number = 3;
  // Page 4 did not overwrite page 3: the value is part of the key, so both layouts stay in the
  // cache and this lookup is a hit.
  EXPECT_EQ(lay(ctx, p), three);
  EXPECT_EQ(cache.misses, 2u);
  // A paragraph without page fields ignores the page values.
  const auto q = para("plain");
  lay(ctx, q);
  ctx.fields.page_number = 9;
  lay(ctx, q);
  // Only the first lookup of `q` adds a miss; the one on page 9 hits.
  EXPECT_EQ(cache.misses, 3u);
}

TEST_F(ParagraphLookup, NumberedEquationsAdvanceTheCounterOnHitsAndMisses) {
  doc::Math array;
  doc::MEqArr rows;
  // Two of the three rows hold a '#', one bare and one with its own label, and each placing of the
  // paragraph moves the counter by two.
  rows.rows = {{doc::MRun::from_text("a=b")}, {doc::MRun::from_text("c=d#")}, {doc::MRun::from_text("e#(A)")}};
  array.nodes = {doc::MNode(rows)};
  doc::InlineObject::Equation eq;
  eq.display = true;
  eq.math = array;
  auto numbered = para("");
  ASSERT_TRUE(numbered.insert_object(0, eq, font()).has_value());
  const auto plain = para("no equations");

  layout::begin_run(cache, 1);
  LayoutContext ctx(d, cache, options);
  lay(ctx, numbered);
  EXPECT_EQ(ctx.equation_number, 2u);
  lay(ctx, plain);
  // The first placing left the counter at 2, and that start is part of the key, so the same
  // paragraph misses here. With `plain` this makes three misses.
  lay(ctx, numbered);  // further on: another start, another key
  EXPECT_EQ(ctx.equation_number, 4u);
  EXPECT_EQ(cache.misses, 3u);

  layout::begin_run(cache, 1);
  LayoutContext again(d, cache, options);
  lay(again, numbered);
  lay(again, plain);
  lay(again, numbered);
  // All three lookups are hits in this run, yet the counter still reaches 4. A hit must advance it
  // just as a miss does, or later equations would get wrong numbers.
  EXPECT_EQ(again.equation_number, 4u);
  EXPECT_EQ(cache.misses, 3u);

  // A numbered equation inserted before moves the start of the second one only.
  layout::begin_run(cache, 1);
  LayoutContext shifted(d, cache, options);
  // Earlier runs never placed the numbered paragraph from a start of 1, so it misses below, while
  // `plain` has no equations and still hits.
  shifted.equation_number = 1;
  lay(shifted, plain);
  EXPECT_EQ(cache.misses, 3u);
  lay(shifted, numbered);
  EXPECT_EQ(cache.misses, 4u);
}

TEST_F(ParagraphLookup, LabelFormattingEntersTheKey) {
  const auto p = para("item");
  layout::ListLabel label;
  label.text = "1.";
  layout::begin_run(cache, 1);
  LayoutContext ctx(d, cache, options);
  lay(ctx, p, 100, {}, &label);
  lay(ctx, p, 100, {}, &label);
  EXPECT_EQ(cache.misses, 1u);
  // Only the colour changes and the label's text stays "1.", so the whole formatting of the label
  // has to be in the key.
  label.chr.color = doc::TextColor::of({255, 0, 0});
  lay(ctx, p, 100, {}, &label);
  EXPECT_EQ(cache.misses, 2u);
  // Having no label is a key of its own, apart from both labelled ones.
  lay(ctx, p, 100, {}, nullptr);
  EXPECT_EQ(cache.misses, 3u);
}

// Layouts whose paragraphs resolve to the same format share one record of it, laid out
// ahead on the workers or looked up one by one; a label's indents or the paragraph's own make
// another. The records no layout holds go at the end of a run once the table has grown.
TEST_F(ParagraphLookup, EqualFormatsAreOneRecord) {
  layout::begin_run(cache, 1);
  LayoutContext ctx(d, cache, options);
  std::vector<doc::Paragraph> paragraphs;
  for (int i = 0; i < 40; ++i) paragraphs.push_back(para("paragraph " + std::to_string(i)));
  std::vector<layout::PlannedParagraph> planned;
  // The plan points into `paragraphs`, so that vector must be complete first: growing it later
  // could move its elements and leave the pointers dangling.
  for (const doc::Paragraph& p : paragraphs) planned.push_back({&p, 100, std::nullopt});
  layout::lay_out_ahead(ctx, planned);
  const auto first = lay(ctx, paragraphs[0]);
  for (const doc::Paragraph& p : paragraphs) EXPECT_TRUE(lay(ctx, p)->format.same_record(first->format));
  const auto alone = lay(ctx, para("looked up alone"));
  EXPECT_TRUE(alone->format.same_record(first->format));

  layout::ListLabel label;
  label.text = "1.";
  label.indent = 36;
  label.hanging = 18;
  const auto listed = lay(ctx, para("item"), 100, {}, &label);
  EXPECT_FALSE(listed->format.same_record(first->format));
  EXPECT_FLOAT_EQ(listed->format->indentLeft, 36);
  auto indented = para("indented");
  // A left indent of 36 with a first line of -18 is the same shape as the label's indent of 36
  // with a hanging 18, so both resolve to one record.
  indented.props.indentLeft = 36;
  indented.props.indentFirst = -18;
  EXPECT_TRUE(lay(ctx, indented)->format.same_record(listed->format));
  EXPECT_EQ(cache.formats->size(), 2u);

  // Two hundred formats of which the layouts keep one.
  for (int i = 0; i < 200; ++i) {
    auto p = para("spaced");
    p.props.spaceAfter = static_cast<float>(i);
    lay(ctx, p);
  }
  // Cached layouts hold their format records too. Emptying the table first leaves only the layouts
  // kept in local variables, so end_run can drop the other records.
  cache.paragraphs.clear();
  layout::end_run(cache);
  EXPECT_EQ(cache.formats->size(), 2u);  // those of `first` and `listed`
}

TEST_F(ParagraphLookup, NoteParagraphsFollowTheNotesDigest) {
  auto p = para("x");
  doc::InlineObject::NoteRef note;
  note.id = 4;
  ASSERT_TRUE(p.insert_object(1, note, font()).has_value());
  const auto q = para("no notes");
  layout::begin_run(cache, 1);
  LayoutContext ctx(d, cache, options);
  // The pair starts with 4, the id of the note referred to in `p`. Changing its second value from
  // 1 to 2 below must lay out `p` again.
  ctx.notes_digest = layout::notes_digest({{4, 1}});
  lay(ctx, p);
  lay(ctx, q);
  ctx.notes_digest = layout::notes_digest({{4, 2}});
  lay(ctx, p);
  lay(ctx, q);
  // `p` misses under each digest and `q` only once, as a paragraph without notes ignores the
  // digest: 2 + 1 = 3.
  EXPECT_EQ(cache.misses, 3u);
  // Swapping the two values of a pair must give another digest, so they can't simply be added
  // together.
  EXPECT_NE(layout::notes_digest({{1, 2}}), layout::notes_digest({{2, 1}}));
}

TEST_F(ParagraphLookup, ViewOptionsReachTheLayout) {
  auto hidden = font();
  hidden.hidden = true;
  const auto p = para({{"a", font()}, {"b", hidden}});
  // Set before the context is made from the options. With marks on, the hidden "b" is laid out
  // like other text and no hidden range is recorded.
  options.marks = true;
  layout::begin_run(cache, 1);
  LayoutContext ctx(d, cache, options);
  EXPECT_TRUE(lay(ctx, p)->hidden_ranges.empty());
}

TEST(ParagraphTable, FindsReplacesAndErases) {
  layout::ParagraphTable table;
  for (std::uint64_t i = 0; i < 300; ++i) {
    layout::ParagraphKey k;
    k.stamp = i;
    // Every third key has a label digest: 100 of the 300 have one and 200 don't. Stamp 3 gets
    // 1003.
    k.label_digest = i % 3 == 0 ? std::optional<std::uint64_t>(1000 + i) : std::nullopt;
    table.insert_or_assign(k, {nullptr, i});
  }
  EXPECT_EQ(table.size(), 300u);
  layout::ParagraphKey k;
  k.stamp = 3;
  EXPECT_FALSE(table.contains(k));  // the label differs
  k.label_digest = 1003;
  ASSERT_TRUE(table.contains(k));
  // The same key replaces its entry, so the size stays at 300. The new run number 1001 is odd, as
  // 3 was, which keeps the count of even runs below at 150.
  table.insert_or_assign(k, {nullptr, 1001});
  EXPECT_EQ(table.size(), 300u);
  EXPECT_EQ(table.find(k)->run, 1001u);
  // Runs 0 to 299 hold 150 even numbers, and exactly those go. The entries left must still be
  // found afterwards, with a label (stamp 3) and without one (stamp 7).
  EXPECT_EQ(table.erase_if([](const auto& e) { return e.second.run % 2 == 0; }), 150u);
  EXPECT_EQ(table.find(k)->run, 1001u);
  layout::ParagraphKey odd;
  odd.stamp = 7;
  EXPECT_TRUE(table.contains(odd));
  table.clear();
  EXPECT_FALSE(table.contains(odd));
}

}  // namespace
