// Fonts, style entries, sections, header stories, notes and bookmarks of the table stream.
#include <gtest/gtest.h>

#include "doc_builder.h"
#include "docbin/tables.h"

namespace docbin {
namespace {

using namespace test;

// Lays out one font entry: a 40-byte fixed part, the UTF-16 name, its terminator and optional
// padding. The name must start at offset 40, where ffn_name looks for it.
ByteVec font_entry(std::u16string_view name, std::size_t pad_after_name = 0) {
  ByteVec e(40, 0);
  append(e, utf16(name));
  add16(e, 0);
  e.resize(e.size() + pad_after_name, 0);
  // Written last because it covers the padding too, but not itself: "Arial" makes 40 + 10 + 2 = 52
  // bytes, so 51 is stored. One byte limits an entry to 256 bytes.
  e[0] = static_cast<std::uint8_t>(e.size() - 1);
  return e;
}

// Two 16-bit words precede the entries, so the first entry is at offset 4.
ByteVec font_table(const std::vector<ByteVec>& entries, std::uint16_t count) {
  ByteVec t;
  add16(t, count);
  add16(t, 0);
  for (const ByteVec& e : entries) append(t, e);
  return t;
}

TEST(DocbinTables, FontNames) {
  // The second entry carries an alternative name after its own, which its length covers.
  const ByteVec t = font_table({font_entry(u"Times New Roman"), font_entry(u"Symbol", 12), font_entry(u"Arial")}, 3);
  EXPECT_EQ(read_fonts(t, 0, static_cast<std::uint32_t>(t.size())), (FontNames{"Times New Roman", "Symbol", "Arial"}));
  // One byte cannot hold the count. The next check starts at 4 with the full length, which runs
  // four bytes past the table; both give an empty list.
  EXPECT_TRUE(read_fonts(t, 0, 1).empty());
  EXPECT_TRUE(read_fonts(t, 4, static_cast<std::uint32_t>(t.size())).empty());

  ByteVec extended = t;
  // 0xFFFF in place of the count is not taken as a number of fonts: the result is empty although
  // valid bytes follow.
  put16(extended, 0, 0xFFFF);
  EXPECT_TRUE(read_fonts(extended, 0, static_cast<std::uint32_t>(extended.size())).empty());

  // All 2000 entries are well formed, so the 1024 names returned show the cap and not a parse that
  // stopped early.
  std::vector<ByteVec> many(2000, font_entry(u"F"));
  const ByteVec big = font_table(many, 2000);
  EXPECT_EQ(read_fonts(big, 0, static_cast<std::uint32_t>(big.size())).size(), 1024u);

  // A name of control characters is read again as 8-bit text, up to its first 0 byte.
  ByteVec legacy(40, 0);
  append(legacy, {0x05, 0x00, 0x07, 0x00, 0x00, 0x00});
  EXPECT_EQ(ffn_name(legacy), "\x05");
  // Shorter than the 40-byte fixed part, so there is no name to read.
  ByteVec short_entry(12, 0);
  EXPECT_EQ(ffn_name(short_entry), "");
}

// An 18-byte fixed part; kind, base and property lists as given.
ByteVec style_entry(std::u16string_view name, std::uint16_t kind, std::uint16_t base,
                    const std::vector<ByteVec>& lists) {
  ByteVec std_(18, 0);
  // The kind takes the low 4 bits and the base the 12 above: kind 1 with base 0xFFF is stored as
  // 0xFFF1, which reads back as kNoBase.
  put16(std_, 2, static_cast<std::uint16_t>(kind | (base << 4)));
  put16(std_, 4, static_cast<std::uint16_t>(lists.size()));
  add16(std_, static_cast<std::uint16_t>(name.size()));
  append(std_, utf16(name));
  add16(std_, 0);
  for (const ByteVec& l : lists) {
    add16(std_, static_cast<std::uint16_t>(l.size()));
    append(std_, l);
    // Each list is padded to an even length, and the pad byte is not counted in the size before
    // it. The three-byte character list needs one; without it the next list would be read a byte
    // off.
    if (l.size() % 2) std_.push_back(0);
  }
  ByteVec e;
  add16(e, static_cast<std::uint16_t>(std_.size()));
  append(e, std_);
  return e;
}

ByteVec stsh(const std::vector<ByteVec>& entries) {
  ByteVec t;
  add16(t, 18);  // cbStshi
  add16(t, static_cast<std::uint16_t>(entries.size()));
  add16(t, 18);
  // The header is a 2-byte size plus the 18 bytes it announces, so entries start at offset 20.
  t.resize(20, 0);
  for (const ByteVec& e : entries) append(t, e);
  return t;
}

TEST(DocbinTables, StyleEntries) {
  const ByteVec para_list = cat({ByteVec{0, 0}, sprm(0x2403, {1})});  // style index, then the list
  const ByteVec chr_list = sprm(0x0835, {1});
  ByteVec empty_entry = {0, 0};
  const ByteVec t = stsh({style_entry(u"Normal", 1, 0xFFF, {para_list, chr_list}), empty_entry,
                          style_entry(u"Emphasis", 2, 0, {chr_list}), style_entry(u"Table", 3, 0, {chr_list})});
  auto entries = read_stsh(t, 0, static_cast<std::uint32_t>(t.size()));
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 4u);
  EXPECT_EQ((*entries)[0].name, "Normal");
  EXPECT_EQ((*entries)[0].kind, 1);
  EXPECT_EQ((*entries)[0].base, kNoBase);
  EXPECT_EQ((*entries)[0].para_sprms, sprm(0x2403, {1}));
  EXPECT_EQ((*entries)[0].char_sprms, chr_list);
  EXPECT_EQ((*entries)[1], StyleEntry{});  // keeps its index
  EXPECT_EQ((*entries)[2].name, "Emphasis");
  EXPECT_EQ((*entries)[2].char_sprms, chr_list);
  EXPECT_TRUE((*entries)[3].char_sprms.empty());  // tables carry no lists here

  // Starting at 1 with the full length ends one byte past the stream, which is an error, while a
  // zero count or a header too small below gives a valid empty list.
  EXPECT_EQ(read_stsh(t, 1, static_cast<std::uint32_t>(t.size())).error().text(),
            "malformed document: STSH outside the Table stream");
  ByteVec none = t;
  put16(none, 2, 0);
  EXPECT_TRUE(read_stsh(none, 0, static_cast<std::uint32_t>(none.size()))->empty());
  ByteVec small_header = t;
  put16(small_header, 0, 2);
  EXPECT_TRUE(read_stsh(small_header, 0, static_cast<std::uint32_t>(small_header.size()))->empty());

  // Above the cap of 256 units. The name starts at offset 42 and takes 600 bytes, so a table
  // length of 300 ends inside it.
  const std::u16string long_name(300, u'x');
  const ByteVec long_t = stsh({style_entry(long_name, 1, 0xFFF, {})});
  EXPECT_EQ((*read_stsh(long_t, 0, static_cast<std::uint32_t>(long_t.size())))[0].name, std::string(256, 'x'));
  // The same entry cut inside its name keeps no name.
  EXPECT_EQ((*read_stsh(long_t, 0, 300))[0].name, "");
}

// Positions come first, then the elements, zero filled. There is one more position than there are
// elements, since the last one only closes the final range.
ByteVec plc(const std::vector<std::uint32_t>& cps, std::size_t element_size, std::size_t elements) {
  ByteVec b;
  for (std::uint32_t cp : cps) add32(b, cp);
  b.resize(b.size() + element_size * elements, 0);
  return b;
}

TEST(DocbinTables, Sections) {
  DocBuilder b;
  auto sepx = [&](const ByteVec& list) {
    ByteVec s;
    add16(s, static_cast<std::uint16_t>(list.size()));
    append(s, list);
    return s;
  };
  ByteVec wd(0x400, 0);
  const ByteVec first = sepx(cat({sprm(0x3009, {0}), sprm16(0xB01F, 15840), sprm16(0xB020, 12240),
                                  sprm16(0x9023, static_cast<std::uint16_t>(-1440)), sprm16(0x500B, 0xFFFF),
                                  sprm(0x300A, {1}), sprm16(0x501C, static_cast<std::uint16_t>(-3))}));
  const ByteVec second = sepx(cat({sprm(0x3009, {2}), sprm16(0x500B, 0), sprm(0x301D, {2})}));
  std::copy(first.begin(), first.end(), wd.begin() + 0x100);
  std::copy(second.begin(), second.end(), wd.begin() + 0x200);
  ByteVec sed = plc({0, 10, 20, 30}, 0, 0);
  // Each section element is 12 bytes, with the offset of its property list at byte 2. 0xFFFFFFFF
  // means no list, which leaves the defaults.
  for (std::uint32_t fc : {0x100u, 0x200u, 0xFFFFFFFFu}) {
    add16(sed, 0);
    add32(sed, fc);
    sed.resize(sed.size() + 6, 0);
  }
  b.add_table(6, sed);
  auto fib = parse_fib(b.word_document());
  ASSERT_TRUE(fib.has_value());
  const auto sections = read_sections(wd, b.table, *fib);
  ASSERT_EQ(sections.size(), 3u);
  // Page sizes are 20ths of a point: 15840 gives 792. The column operand is one less than the
  // count, so 0 is one column and 0xFFFF is held at 44. The negative margin and page number become
  // 0, and landscape follows from width above height.
  const doc::SectionProps& a = sections[0].props;
  EXPECT_EQ(sections[0].end_cp, 10u);
  EXPECT_EQ(a.start, doc::SectionStart::Continuous);
  EXPECT_EQ(a.pageW, 792.0f);
  EXPECT_EQ(a.pageH, 612.0f);
  EXPECT_TRUE(a.landscape);
  EXPECT_EQ(a.marginTop, 0.0f);
  EXPECT_EQ(a.columns.count, 44u);
  EXPECT_TRUE(a.titlePage);
  EXPECT_EQ(a.pageNumStart, 0u);
  const doc::SectionProps& s2 = sections[1].props;
  EXPECT_EQ(s2.start, doc::SectionStart::NextPage);
  EXPECT_EQ(s2.columns.count, 1u);
  EXPECT_TRUE(s2.landscape);  // said so, although the page is higher than wide
  EXPECT_EQ(sections[2].props, doc::SectionProps{});
  EXPECT_EQ(sections[2].end_cp, 30u);

  EXPECT_EQ(section_props(sprm16(0xB01F, 0)).pageW, 7.2f);
}

TEST(DocbinTables, HeaderRangesAndNotes) {
  DocBuilder b;
  // The step back from 5 to 3 yields an empty range at 5 instead of being dropped, so later
  // stories keep their index.
  b.add_table(11, plc({0, 5, 5, 3, 9}, 0, 0));
  b.add_table(2, plc({4, 8, 12, 99}, 2, 3));
  b.add_table(3, plc({0, 6, 6, 10}, 0, 0));
  auto fib = parse_fib(b.word_document());
  ASSERT_TRUE(fib.has_value());
  EXPECT_EQ(read_header_ranges(b.table, *fib),
            (std::vector<CpRange>{{0, 5}, {5, 5}, {5, 5}, {3, 9}}));
  // The second note's text is empty.
  EXPECT_EQ(read_note_ranges(b.table, *fib, 2, 3), (std::vector<NoteRange>{{4, 0, 6}, {12, 6, 10}}));
  EXPECT_TRUE(read_note_ranges(b.table, *fib, 46, 47).empty());
}

TEST(DocbinTables, Bookmarks) {
  DocBuilder b;
  ByteVec names;
  add16(names, 0xFFFF);
  add16(names, 4);
  add16(names, 0);
  const std::u16string fifty = std::u16string(40, u'a') + std::u16string(10, u'b');
  for (std::u16string_view n : {std::u16string_view(fifty), std::u16string_view(u"after"),
                                std::u16string_view(u"backwards"), std::u16string_view(u"")}) {
    add16(names, static_cast<std::uint16_t>(n.size()));
    append(names, utf16(n));
  }
  b.add_table(21, names);
  // Starts and ends pair by position: 3 to 5, 7 to 7, 9 to 2, 1 to 4. The third runs backwards and
  // the fourth has no name, so both are left out. At CP 7 the start event comes before the end.
  b.add_table(22, plc({3, 7, 9, 1, 100}, 4, 4));
  b.add_table(23, plc({5, 7, 2, 4, 100}, 0, 0));
  auto fib = parse_fib(b.word_document());
  ASSERT_TRUE(fib.has_value());
  const std::string forty(40, 'a');
  EXPECT_EQ(read_bookmarks(b.table, *fib),
            (std::vector<BookmarkEvent>{{3, true, forty}, {5, false, forty}, {7, true, "after"}, {7, false, "after"}}));

  // A name whose units run past the table drops every name.
  ByteVec cut = names;
  // The offset, 140, is the length field of the fourth name. Claiming 200 units there spoils the
  // whole table, so even the first bookmark, a valid 3 to 5, yields no events.
  put16(cut, 6 + 2 + 100 + 2 + 10 + 2 + 18, 200);
  DocBuilder c;
  c.add_table(21, cut);
  c.add_table(22, plc({3, 100}, 4, 1));
  c.add_table(23, plc({5, 100}, 0, 0));
  EXPECT_TRUE(read_bookmarks(c.table, *parse_fib(c.word_document())).empty());
}

}  // namespace
}  // namespace docbin
