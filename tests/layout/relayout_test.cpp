// Layout after edits against layout from scratch: a document with lists, split tables,
// headings kept with the next paragraph, footnotes, floats and three sections takes a few
// hundred random edits, and after each the resumed layout must equal a fresh one item by item.
// The same document laid out on one thread and on many gives one layout, and so do the runs
// of an export that let go of their pages as they leave them.
#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <variant>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/numbering.h"
#include "doc_fixture.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/document_layout.h"
#include "layout/engine_adapter.h"
#include "layout/flow/pagination_record.h"
#include "layout/paint/page.h"

namespace {

using doc_test::text;
using layout::DocumentLayout;
using layout::PageItem;
using layout::PageLayout;

// A fixed generator whose numbers do not depend on the standard library's distributions.
struct Dice {
  std::mt19937 engine{20261217};
  std::size_t below(std::size_t n) { return n == 0 ? 0 : engine() % n; }
};

const char* const kWords[] = {"alpha", "brook", "cinder", "delta", "ember", "fjord", "gale", "harbour",
                              "isle",  "juniper", "kelp", "lumen", "moraine", "nadir", "orchard", "pylon"};

std::string words(Dice& dice, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) s += ' ';
    s += kWords[dice.below(std::size(kWords))];
  }
  return s;
}

doc::Table filled_table(Dice& dice, std::size_t rows) {
  doc::Table t = doc_test::table(rows, {150, 150, 168});
  for (doc::Row& row : t.rows) {
    for (doc::Cell& cell : row.cells) doc_test::set_text(cell, text(words(dice, 1 + dice.below(12))));
  }
  return t;
}

doc::InlineObject float_picture() {
  doc::obj::Image img;
  img.media = "image1.png";
  img.w = 90;
  img.h = 70;
  doc::Float f;
  f.wrap = doc::Wrap::Square;
  img.float_ = f;
  return doc::InlineObject(img);
}

doc::obj::NoteRef note_ref_to(doc::Document& d, Dice& dice) {
  doc::obj::NoteRef ref;
  ref.id = doc_test::add_part(d, doc::PartKind::Footnote, {text(words(dice, 30))});
  return ref;
}

doc::Document generated(Dice& dice, std::uint32_t list, bool notes) {
  doc::Document d = doc_test::document();
  for (std::size_t i = 0; i < 150; ++i) {
    if (i % 17 == 5) {
      doc_test::add(d, filled_table(dice, i % 34 == 5 ? 40 : 4));
      continue;
    }
    doc::Paragraph p = text(words(dice, 20 + dice.below(60)));
    if (i % 9 == 0) {
      p = text(words(dice, 3), 14);
      p.props.keepNext = true;
      p.props.spaceBefore = 12;
    } else if (i % 7 == 3) {
      p.props.numbering = doc::NumRef{list, static_cast<std::uint8_t>(i % 2)};
    }
    if (notes && i % 11 == 4) {
      (void)p.insert_object(p.text.size() / 2, doc::InlineObject(note_ref_to(d, dice)), layout_test::font());
    }
    if (i % 23 == 8) (void)p.insert_object(0, float_picture(), layout_test::font());
    if (i == 49 || i == 99) {
      doc::SectionProps s;
      s.marginLeft = i == 49 ? 90 : 60;
      s.start = doc::SectionStart::NextPage;
      if (i == 99) {
        // Unequal columns: paragraphs are broken again where they run on into the other one.
        s.columns.count = 2;
        s.columns.widths = {{160, 24}, {296, 0}};
      }
      p.section = s;
    }
    if (i == 130) {
      // Two equal columns that start and end in the middle of a page, balanced where the
      // last section starts.
      doc::SectionProps s;
      s.start = doc::SectionStart::Continuous;
      s.columns.count = 2;
      s.columns.space = 36;
      p.section = s;
    }
    doc_test::add(d, std::move(p));
  }
  d.lastSection.start = doc::SectionStart::Continuous;
  return d;
}

// The generated document with its list definition.
doc::Document generated_document(Dice& dice, bool notes = true) {
  doc::Document d = doc_test::document();
  const std::uint32_t list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  doc::Document made = generated(dice, list, notes);
  made.numbering = d.numbering;
  return made;
}

// An index of a paragraph block of the body, if any.
std::optional<std::size_t> some_paragraph(Dice& dice, const doc::Document& d) {
  for (int tries = 0; tries < 20; ++tries) {
    const std::size_t i = dice.below(d.body.size());
    if (d.body[i]->para() != nullptr) return i;
  }
  return std::nullopt;
}

// One random edit, as the commands make them: changed blocks are new copies.
std::string edit(Dice& dice, doc::Document& d) {
  const auto at = some_paragraph(dice, d);
  if (!at) return "none";
  const std::size_t i = *at;
  doc::Paragraph p = *d.body[i]->para();
  const std::size_t offset = p.text.empty() ? 0 : p.text.rfind(' ', dice.below(p.text.size()));
  const std::size_t cut = offset == std::string::npos ? 0 : offset;
  switch (dice.below(9)) {
    case 0:
      (void)p.insert_text(cut, " " + words(dice, 1 + dice.below(30)), layout_test::font());
      break;
    case 1:
      (void)p.remove_range(cut, std::min(p.text.size(), cut + dice.below(200)));
      break;
    case 2: {
      auto tail = p.split_off(cut);
      if (!tail) return "none";
      d.body.insert(d.body.begin() + static_cast<std::ptrdiff_t>(i) + 1, doc::share_block(std::move(*tail)));
      break;
    }
    case 3: {
      if (i + 1 >= d.body.size() || d.body[i + 1]->para() == nullptr) return "none";
      p.append(*d.body[i + 1]->para());
      d.body.erase(d.body.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      break;
    }
    case 4:
      p.props.spaceAfter = static_cast<float>(dice.below(30));
      break;
    case 5:
      p.props.pageBreakBefore = dice.below(2) == 0;
      break;
    case 6: {
      for (std::size_t k = 0; k < d.body.size(); ++k) {
        const std::size_t j = (i + k) % d.body.size();
        if (const doc::Table* t = d.body[j]->table()) {
          doc::Table copy = *t;
          doc_test::set_text(copy.rows[dice.below(copy.rows.size())].cells[dice.below(3)],
                             text(words(dice, dice.below(40))));
          d.body[j] = doc::share_block(std::move(copy));
          return "cell";
        }
      }
      return "none";
    }
    case 7: {
      for (std::size_t k = 0; k < d.body.size(); ++k) {
        const doc::Paragraph* q = d.body[k]->para();
        if (q == nullptr || !q->section) continue;
        doc::Paragraph copy = *q;
        doc::SectionProps s = *copy.section;
        s.marginBottom = 50 + static_cast<float>(dice.below(40));
        copy.section = s;
        copy.touch();
        d.body[k] = doc::share_block(std::move(copy));
        return "margins";
      }
      return "none";
    }
    default:
      d.body.insert(d.body.begin() + static_cast<std::ptrdiff_t>(i), doc::share_block(text(words(dice, 4), 14)));
      return "insert";
  }
  p.touch();
  d.body[i] = doc::share_block(std::move(p));
  return "paragraph";
}

// The item's kind and geometry, with what ties it to the model.
std::string describe(const PageItem& item) {
  std::string s = std::to_string(item.value.index());
  const auto add = [&s](auto... values) { ((s += ' ' + std::to_string(values)), ...); };
  const auto path = [&s](const doc::Path& p, const doc::StoryRef& story) {
    s += story.is_body() ? " body" : " part" + std::to_string(*story.part);
    for (const auto v : p) s += '/' + std::to_string(v);
  };
  if (const auto* f = std::get_if<PageItem::LineFragment>(&item.value)) {
    path(f->path, f->story);
    add(f->first_line, f->end_line, f->x, f->y, f->orientation);
    for (std::size_t l = f->first_line; f->paragraph && l < f->end_line && l < f->paragraph->lines.size(); ++l) {
      const auto& line = f->paragraph->lines[l];
      add(line.cluster_start, line.cluster_end, line.top, line.height, line.positions.size());
    }
  } else if (const auto* r = std::get_if<PageItem::Rule>(&item.value)) {
    add(r->x0, r->y0, r->x1, r->y1);
  } else if (const auto* fill = std::get_if<PageItem::Fill>(&item.value)) {
    add(fill->rect.x, fill->rect.y, fill->rect.w, fill->rect.h);
  } else if (const auto* pic = std::get_if<PageItem::Picture>(&item.value)) {
    path(pic->path, pic->story);
    add(pic->rect.x, pic->rect.y, pic->rect.w, pic->rect.h, pic->object_offset);
  } else if (const auto* cell = std::get_if<PageItem::TableCellFrame>(&item.value)) {
    path(cell->path, cell->story);
    add(cell->rect.x, cell->rect.y, cell->rect.w, cell->rect.h, cell->row, cell->cell);
  } else if (const auto* box = std::get_if<PageItem::ObjectBox>(&item.value)) {
    path(box->path, box->story);
    add(box->rect.x, box->rect.y, box->rect.w, box->rect.h, box->anchor_x, box->anchor_y, box->object_offset);
  }
  return s;
}

void expect_same(const DocumentLayout& resumed, const DocumentLayout& fresh, const std::string& what) {
  ASSERT_EQ(resumed.pages.size(), fresh.pages.size()) << what;
  for (std::size_t p = 0; p < fresh.pages.size(); ++p) {
    const auto& a = resumed.pages[p];
    const auto& b = fresh.pages[p];
    ASSERT_EQ(a.number, b.number) << what << " page " << p;
    ASSERT_EQ(a.section, b.section) << what << " page " << p;
    ASSERT_EQ(a.first_block, b.first_block) << what << " page " << p;
    ASSERT_EQ(a.text_area, b.text_area) << what << " page " << p;
    ASSERT_EQ(a.header.size(), b.header.size()) << what << " page " << p;
    ASSERT_EQ(a.footer.size(), b.footer.size()) << what << " page " << p;
    ASSERT_EQ(a.body.size(), b.body.size()) << what << " page " << p;
    for (std::size_t i = 0; i < b.body.size(); ++i) {
      ASSERT_EQ(describe(a.body[i]), describe(b.body[i])) << what << " page " << p << " item " << i;
    }
  }
  ASSERT_EQ(resumed.fragments, fresh.fragments) << what;
  EXPECT_EQ(resumed.nested_stories, fresh.nested_stories) << what;
}

// A few hundred random edits, each laid out from the previous layout, which the run either
// leaves alone or (`take_apart`) is free to move pages, index and record from. Without `notes`
// the body starts without note references and gains one halfway.
void check_edits(bool take_apart, bool notes) {
  Dice dice;
  doc::Document d = generated_document(dice, notes);

  layout::LayoutCache cache;
  const layout::LayoutOptions options;
  const auto writers = layout::model_json_writers();
  DocumentLayout previous = layout::layout_document(d, cache, options, writers, nullptr);
  ASSERT_GT(previous.pages.size(), 20u);
  DocumentLayout previous_fresh = doc_test::lay_out(d, options);
  std::size_t reused = 0;
  for (int step = 0; step < 300; ++step) {
    std::string kind = edit(dice, d);
    if (!notes && step == 150) {
      const auto at = some_paragraph(dice, d);
      ASSERT_TRUE(at.has_value());
      doc::Paragraph p = *d.body[*at]->para();
      (void)p.insert_object(p.text.size() / 2, doc::InlineObject(note_ref_to(d, dice)), layout_test::font());
      p.touch();
      d.body[*at] = doc::share_block(std::move(p));
      kind += ", note";
    }
    DocumentLayout resumed = take_apart ? layout::layout_document(d, cache, options, writers, std::move(previous))
                                        : layout::layout_document(d, cache, options, writers, &previous);
    DocumentLayout fresh = doc_test::lay_out(d, options);
    const std::string what = "edit " + std::to_string(step) + " (" + kind + ")";
    expect_same(resumed, fresh, what);
    // The pages the run shares with the previous layout are still that layout's own.
    if (!take_apart) expect_same(previous, previous_fresh, what + ", previous layout");
    if (testing::Test::HasFatalFailure()) return;
    reused += resumed.pages_reused;
    previous = std::move(resumed);
    previous_fresh = std::move(fresh);
  }
  // Most edits leave most pages as they were.
  EXPECT_GT(reused, 300u * previous.pages.size() / 4);
}

// The notes' numbers a run takes over from the one before when the edit touched no note
// reference, and makes again when the edit took one away or brought one in.
TEST(Relayout, NoteNumbersFollowTheReferencesEditsTakeAndBring) {
  Dice dice;
  doc::Document d = doc_test::document();
  for (std::size_t i = 0; i < 6; ++i) {
    doc::Paragraph p = text(words(dice, 40));
    if (i % 2 == 0) (void)p.insert_object(3, doc::InlineObject(note_ref_to(d, dice)), layout_test::font());
    doc_test::add(d, std::move(p));
  }
  layout::LayoutCache cache;
  const layout::LayoutOptions options;
  const auto writers = layout::model_json_writers();
  DocumentLayout previous = layout::layout_document(d, cache, options, writers, nullptr);
  const auto numbers_of = [](const DocumentLayout& l) {
    return l.record && l.record->note_numbers ? *l.record->note_numbers : layout::NoteNumbers{};
  };
  const auto retyped = [&](std::size_t at) {
    doc::Paragraph p = *d.body[at]->para();
    p.text.insert(p.text.size(), " more");
    p.runs.back().len += 5;
    p.touch();
    d.body[at] = doc::share_block(std::move(p));
  };
  struct Case {
    const char* name;
    std::function<void()> edit;
  };
  const std::vector<Case> cases = {
      {"a paragraph without a reference retyped", [&] { retyped(1); }},
      {"a paragraph with one retyped", [&] { retyped(2); }},
      {"the first reference's paragraph removed", [&] { d.body.erase(d.body.begin()); }},
      {"a reference brought in before the others", [&] {
         doc::Paragraph p = text(words(dice, 10));
         (void)p.insert_object(0, doc::InlineObject(note_ref_to(d, dice)), layout_test::font());
         d.body.insert(d.body.begin(), doc::share_block(std::move(p)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit();
    DocumentLayout resumed = layout::layout_document(d, cache, options, writers, &previous);
    layout::LayoutCache fresh_cache;
    const DocumentLayout fresh = layout::layout_document(d, fresh_cache, options, writers, nullptr);
    ASSERT_FALSE(numbers_of(fresh).empty());
    EXPECT_EQ(numbers_of(resumed), numbers_of(fresh));
    expect_same(resumed, fresh, c.name);
    previous = std::move(resumed);
  }
}

TEST(Relayout, EveryEditGivesTheLayoutFromScratch) { check_edits(false, true); }

TEST(Relayout, EveryEditGivesTheLayoutFromScratchTakingTheEarlierOneApart) { check_edits(true, true); }

TEST(Relayout, ABodyWithoutNotesGainsOne) { check_edits(true, false); }

}  // namespace

namespace {

// A heading kept with a paragraph of large type went to the next page with it; once that
// paragraph's type is small again, the heading comes back to the end of the page before.
TEST(Relayout, HeadingFollowsTheEditedParagraphItIsKeptWith) {
  const auto writers = layout::model_json_writers();
  const layout::ParagraphRef heading_ref{doc::StoryRef::body(), {1}};
  bool found = false;
  for (int filler = 40; filler < 70 && !found; ++filler) {
    doc::Document d = doc_test::document();
    doc_test::add(d, doc_test::lines(filler));
    doc::Paragraph heading = text("Heading", 14);
    heading.props.keepNext = true;
    doc_test::add(d, std::move(heading));
    doc_test::add(d, doc_test::lines(6, 30));

    layout::LayoutCache cache;
    const DocumentLayout before = layout::layout_document(d, cache, {}, writers, nullptr);
    d.body[2] = doc::share_block(doc_test::lines(6));
    const DocumentLayout fresh = doc_test::lay_out(d);
    if (fresh.fragments.at(heading_ref).front().first == before.fragments.at(heading_ref).front().first) continue;
    found = true;
    const DocumentLayout resumed = layout::layout_document(d, cache, {}, writers, &before);
    expect_same(resumed, fresh, "filler " + std::to_string(filler));
  }
  EXPECT_TRUE(found);
}

// A bordered paragraph running from one page onto the next shares its box with the bordered one
// after it; once that one loses its borders, the first closes its box with a bottom border,
// drawn on the page where the run resumes.
TEST(Relayout, BorderBoxFollowsTheEditedParagraphAfterIt) {
  const auto writers = layout::model_json_writers();
  doc::Border line;
  line.style = doc::BorderStyle::Single;
  line.width = 1;
  doc::Borders box;
  box.top = box.bottom = line;
  const auto bordered = [&](doc::Paragraph p) {
    p.props.borders = box;
    return p;
  };
  bool found = false;
  for (int filler = 40; filler < 70 && !found; ++filler) {
    doc::Document d = doc_test::document();
    doc_test::add(d, doc_test::lines(filler));
    doc_test::add(d, bordered(doc_test::lines(6)));
    doc_test::add(d, bordered(doc_test::lines(3)));
    doc_test::add(d, doc_test::lines(2));

    layout::LayoutCache cache;
    const DocumentLayout before = layout::layout_document(d, cache, {}, writers, nullptr);
    const auto pages_of = [](const DocumentLayout& l, std::uint32_t block) {
      const auto& f = l.fragments.at(layout::ParagraphRef{doc::StoryRef::body(), {block}});
      return std::pair{f.front().first, f.back().first};
    };
    if (pages_of(before, 1).first == pages_of(before, 1).second) continue;
    found = true;
    d.body[2] = doc::share_block(doc_test::lines(3));
    const DocumentLayout resumed = layout::layout_document(d, cache, {}, writers, &before);
    expect_same(resumed, doc_test::lay_out(d), "filler " + std::to_string(filler));
  }
  EXPECT_TRUE(found);
}

}  // namespace

namespace {

// Body paragraphs are laid out on the worker threads ahead of pagination: the layout is the
// one a single thread makes, and each paragraph is laid out once.
TEST(LayoutAhead, OneThreadAndManyGiveTheSameLayout) {
  Dice dice;
  doc::Document d = generated_document(dice);

  DocumentLayout single;
  {
    const tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    single = doc_test::lay_out(d);
  }
  ASSERT_GT(single.pages.size(), 20u);
  for (int run = 0; run < 3; ++run) expect_same(doc_test::lay_out(d), single, "run " + std::to_string(run));
}

// A table whose cells take a style's band and a list item that goes on from the body.
doc::Table banded_table(Dice& dice, doc::Document& d, std::uint32_t list, std::size_t rows) {
  if (d.styles.get("Bands") == nullptr) {
    doc::TableStyleParts parts;
    parts.bandChr.size = 14;
    d.styles.set_style(doc::Style::builtin_table("Bands", "Bands", parts));
  }
  doc::Table t = filled_table(dice, rows);
  t.props.style = "Bands";
  t.props.look.bandedRows = true;
  t.rows[1].cells[0].blocks.front() = doc::share_block([&] {
    doc::Paragraph item = text("in a cell");
    item.props.numbering = doc::NumRef{list, 0};
    return item;
  }());
  return t;
}

TEST(LayoutAhead, PaginationFindsWhatWasLaidOutAhead) {
  doc::Document d = doc_test::document();
  const std::uint32_t list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  Dice dice;
  // The list goes on inside the table, whose cells are measured and laid out ahead too.
  const doc::Table t = banded_table(dice, d, list, 3);
  doc::Document table_only = d;
  doc_test::add(table_only, t);
  doc_test::add(table_only, text("after"));
  layout::LayoutCache table_cache;
  layout::layout_document(table_only, table_cache, layout::LayoutOptions{});
  // Each cell paragraph is laid out once ahead, measured and at its width, and found there.
  EXPECT_EQ(table_cache.misses, 2u * 9u + 1u);
  EXPECT_EQ(table_cache.hits, table_cache.misses);

  for (std::size_t i = 0; i < 60; ++i) {
    doc::Paragraph p = text(words(dice, 40));
    if (i % 5 < 2) p.props.numbering = doc::NumRef{list, static_cast<std::uint8_t>(i % 5)};
    doc_test::add(d, std::move(p));
    if (i == 30) doc_test::add(d, t);
  }
  layout::LayoutCache cache;
  const DocumentLayout l = layout::layout_document(d, cache, layout::LayoutOptions{});
  ASSERT_GT(l.pages.size(), 2u);
  // A label or width guessed wrong ahead would lay its paragraph out a second time.
  EXPECT_EQ(cache.misses, 60u + table_cache.misses - 1u);
  EXPECT_GE(cache.hits, 60u + table_cache.hits - 1u);
  expect_same(l, doc_test::lay_out(d), "again");
}

// An export lays the body out a stretch at a time: the tables of each stretch are laid out
// with its paragraphs, and pagination finds every one of them.
TEST(LayoutAhead, WindowsFindTheTablesLaidOutAhead) {
  doc::Document d = doc_test::document();
  const std::uint32_t list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  Dice dice;
  std::size_t tables = 0;
  for (std::size_t i = 0; i < 3000; ++i) {
    doc::Paragraph p = text(words(dice, 50));
    if (i % 7 < 2) p.props.numbering = doc::NumRef{list, 0};
    doc_test::add(d, std::move(p));
    if (i % 100 == 50) {
      doc_test::add(d, banded_table(dice, d, list, 3 + i % 4));
      ++tables;
    }
  }
  layout::LayoutCache whole;
  const DocumentLayout fresh = layout::layout_document(d, whole, layout::LayoutOptions{});
  layout::LayoutCache cache;
  DocumentLayout taken;
  layout::layout_in_windows(d, cache, layout::LayoutOptions{}, layout::model_json_writers(), 8,
                            [&](std::size_t, std::vector<PageLayout>&& pages) {
                              for (PageLayout& page : pages) taken.pages.push_back(std::move(page));
                              return true;
                            });
  ASSERT_GT(tables, 20u);
  // Every paragraph and cell is laid out once, ahead, and found by each of its lookups (some
  // paragraphs are looked up twice), as by the run that keeps its pages.
  EXPECT_GE(cache.hits, cache.misses);
  EXPECT_EQ(cache.misses, whole.misses);
  EXPECT_EQ(cache.hits, whole.hits);
  ASSERT_EQ(taken.pages.size(), fresh.pages.size());
  for (std::size_t p = 0; p < fresh.pages.size(); ++p) {
    ASSERT_EQ(taken.pages[p].body.size(), fresh.pages[p].body.size()) << "page " << p;
    for (std::size_t i = 0; i < fresh.pages[p].body.size(); ++i) {
      ASSERT_EQ(describe(taken.pages[p].body[i]), describe(fresh.pages[p].body[i])) << "page " << p << " item " << i;
    }
  }
}

TEST(LayoutAhead, AWrongPlanOnlyLeavesUnusedEntries) {
  Dice dice;
  doc::Document d = doc_test::document();
  for (std::size_t i = 0; i < 40; ++i) doc_test::add(d, text(words(dice, 30)));
  const DocumentLayout fresh = doc_test::lay_out(d);

  layout::LayoutCache cache;
  layout::begin_run(cache, layout::layout_key(d, layout::LayoutOptions{}, layout::model_json_writers()));
  {
    layout::LayoutContext ctx(d, cache, layout::LayoutOptions{});
    std::vector<layout::PlannedParagraph> wrong;
    layout::ListLabel label;
    label.text = "9.";
    for (const doc::BlockPtr& b : d.body) {
      wrong.push_back(layout::PlannedParagraph{b->para(), 200, std::nullopt});
      wrong.push_back(layout::PlannedParagraph{b->para(), 468, label});
    }
    layout::lay_out_ahead(ctx, wrong);
  }
  EXPECT_EQ(cache.misses, 80u);
  expect_same(layout::layout_document(d, cache, layout::LayoutOptions{}), fresh, "after a wrong plan");
  EXPECT_EQ(cache.misses, 120u);
}

}  // namespace

namespace {

// The generated document with a footer that shows the page number and count and a header
// with a note-free paragraph of its own.
doc::Document document_with_margins(Dice& dice) {
  doc::Document d = generated_document(dice);
  doc::Paragraph footer = text("Page ");
  (void)footer.insert_object(footer.text.size(), doc::InlineObject::Field{" PAGE ", "", false}, layout_test::font());
  (void)footer.insert_text(footer.text.size(), " of ", layout_test::font());
  (void)footer.insert_object(footer.text.size(), doc::InlineObject::Field{" NUMPAGES ", "", false}, layout_test::font());
  d.lastSection.footers.default_ = doc_test::add_part(d, doc::PartKind::Footer, {footer});
  d.lastSection.headers.default_ = doc_test::add_part(d, doc::PartKind::Header, {text(words(dice, 12))});
  return d;
}

// A run that cuts its pages down as it leaves them gives the pages, headers, footers and
// places of the kept paragraphs' fragments of a run from scratch, and holds nothing else.
TEST(PageRelease, PositionsKeepThePlacesOfTheParagraphsAskedFor) {
  Dice dice;
  const doc::Document d = document_with_margins(dice);
  const DocumentLayout fresh = doc_test::lay_out(d);
  ASSERT_GT(fresh.pages.size(), 20u);
  // Every fifth body block and every note.
  const auto keep = [](const layout::ParagraphRef& ref) {
    return !ref.story.is_body() || (!ref.path.empty() && ref.path[0] % 5 == 0);
  };
  layout::LayoutCache cache;
  const DocumentLayout positions =
      layout::layout_positions(d, cache, layout::LayoutOptions{}, layout::model_json_writers(), keep);
  ASSERT_EQ(positions.pages.size(), fresh.pages.size());
  std::size_t kept_items = 0;
  for (std::size_t p = 0; p < fresh.pages.size(); ++p) {
    const auto& a = positions.pages[p];
    const auto& b = fresh.pages[p];
    ASSERT_EQ(a.number, b.number) << "page " << p;
    ASSERT_EQ(a.first_block, b.first_block) << "page " << p;
    std::vector<std::string> wanted;
    for (const PageItem& item : b.body) {
      if (const auto* f = std::get_if<PageItem::LineFragment>(&item.value); f && keep({f->story, f->path})) {
        PageItem bare = item;
        std::get<PageItem::LineFragment>(bare.value).paragraph.reset();
        wanted.push_back(describe(bare));
      }
    }
    ASSERT_EQ(a.body.size(), wanted.size()) << "page " << p;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      const auto* f = std::get_if<PageItem::LineFragment>(&a.body[i].value);
      ASSERT_NE(f, nullptr) << "page " << p << " item " << i;
      EXPECT_EQ(f->paragraph, nullptr) << "page " << p << " item " << i;
      EXPECT_EQ(describe(a.body[i]), wanted[i]) << "page " << p << " item " << i;
    }
    kept_items += wanted.size();
    for (const auto& [kept, made] : {std::pair{&a.header, &b.header}, std::pair{&a.footer, &b.footer}}) {
      ASSERT_EQ(kept->size(), made->size()) << "page " << p;
      for (std::size_t i = 0; i < made->size(); ++i) {
        EXPECT_EQ(describe((*kept)[i]), describe((*made)[i])) << "page " << p << " item " << i;
      }
    }
  }
  EXPECT_GT(kept_items, 20u);
  // The index leads to the same places.
  std::size_t indexed = 0;
  for (const auto& [ref, list] : fresh.fragments) {
    const auto found = positions.fragments.find(ref);
    if (!keep(ref)) {
      EXPECT_EQ(found, positions.fragments.end());
      continue;
    }
    ASSERT_NE(found, positions.fragments.end());
    ASSERT_EQ(found->second.size(), list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
      EXPECT_EQ(found->second[k].first, list[k].first);
      PageItem bare = fresh.pages[list[k].first].body[list[k].second];
      std::get<PageItem::LineFragment>(bare.value).paragraph.reset();
      EXPECT_EQ(describe(positions.pages[found->second[k].first].body[found->second[k].second]), describe(bare));
      ++indexed;
    }
  }
  EXPECT_EQ(indexed, kept_items);
  EXPECT_EQ(positions.record, nullptr);
}

// The pages handed over window by window are those of a run from scratch, bodies complete,
// in order, each window but the last at least as long as asked; a taker that says no stops
// the run.
TEST(PageRelease, WindowsHandOverThePagesOfARunFromScratch) {
  Dice dice;
  const doc::Document d = document_with_margins(dice);
  const DocumentLayout fresh = doc_test::lay_out(d);
  for (const std::size_t window : {std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
    DocumentLayout taken;
    std::vector<std::size_t> sizes;
    layout::LayoutCache cache;
    const bool finished = layout::layout_in_windows(
        d, cache, layout::LayoutOptions{}, layout::model_json_writers(), window,
        [&](std::size_t first, std::vector<PageLayout>&& pages) {
          EXPECT_EQ(first, taken.pages.size());
          sizes.push_back(pages.size());
          for (PageLayout& page : pages) {
            EXPECT_TRUE(page.header.empty() && page.footer.empty());
            taken.pages.push_back(std::move(page));
          }
          return true;
        });
    EXPECT_TRUE(finished);
    ASSERT_EQ(taken.pages.size(), fresh.pages.size()) << "window " << window;
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_GE(sizes[i], window) << "window " << window;
    for (std::size_t p = 0; p < fresh.pages.size(); ++p) {
      ASSERT_EQ(taken.pages[p].number, fresh.pages[p].number) << "window " << window << " page " << p;
      ASSERT_EQ(taken.pages[p].body.size(), fresh.pages[p].body.size()) << "window " << window << " page " << p;
      for (std::size_t i = 0; i < fresh.pages[p].body.size(); ++i) {
        ASSERT_EQ(describe(taken.pages[p].body[i]), describe(fresh.pages[p].body[i]))
            << "window " << window << " page " << p << " item " << i;
      }
    }
  }

  std::size_t calls = 0;
  layout::LayoutCache cache;
  const bool finished = layout::layout_in_windows(d, cache, layout::LayoutOptions{}, layout::model_json_writers(), 3,
                                                  [&](std::size_t, std::vector<PageLayout>&&) { return ++calls < 2; });
  EXPECT_FALSE(finished);
  EXPECT_EQ(calls, 2u);
}

// A long document is laid out ahead a stretch at a time: by the last window the paragraph
// layouts of the first one, which the taker let go, are gone, cache included.
TEST(PageRelease, WindowsHoldOnlyTheStretchBeingLaidOut) {
  Dice dice;
  doc::Document d = doc_test::document();
  for (std::size_t i = 0; i < 3000; ++i) doc_test::add(d, text(words(dice, 50)));
  std::vector<std::weak_ptr<const layout::ParagraphLayout>> first_window;
  std::size_t alive_at_end = 0;
  std::size_t pages = 0;
  layout::LayoutCache cache;
  layout::layout_in_windows(d, cache, layout::LayoutOptions{}, layout::model_json_writers(), 8,
                            [&](std::size_t first, std::vector<PageLayout>&& window) {
                              pages = first + window.size();
                              for (const PageLayout& page : window) {
                                for (const PageItem& item : page.body) {
                                  const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
                                  if (f != nullptr && first == 0) first_window.push_back(f->paragraph);
                                }
                              }
                              alive_at_end = static_cast<std::size_t>(std::count_if(
                                  first_window.begin(), first_window.end(), [](const auto& w) { return !w.expired(); }));
                              return true;
                            });
  ASSERT_GT(pages, 200u);
  ASSERT_FALSE(first_window.empty());
  EXPECT_EQ(alive_at_end, 0u);
}

// A page picture and a page count of a long document come from runs that keep no layout:
// the page is painted as the whole layout's is, headers and footers (which count every page)
// included, the count is its page count, and past the last page there is none.
TEST(PageRelease, OnePageAndThePageCountOfALongDocumentAreTheWholeLayouts) {
  enum class Kind { Plain, Margins, ForwardFields };
  for (const Kind kind : {Kind::Margins, Kind::Plain, Kind::ForwardFields}) {
    const bool margins = kind == Kind::Margins;
    Dice dice;
    doc::Document d = doc_test::document();
    const std::uint32_t list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
    for (std::size_t i = 0; i < 3000; ++i) {
      doc::Paragraph p = text(words(dice, 170));
      if (i % 9 == 0) p.props.numbering = doc::NumRef{list, 0};
      if (kind == Kind::ForwardFields && i == 0) {
        // The first page names the last paragraph's page and the page count.
        (void)p.insert_object(0, doc::InlineObject::Field{" PAGEREF last \\h ", "", false}, layout_test::font());
        (void)p.insert_object(0, doc::InlineObject::Field{" NUMPAGES ", "", false}, layout_test::font());
      }
      if (kind == Kind::ForwardFields && i == 2999) {
        (void)p.insert_object(0, doc::InlineObject::BookmarkStart{"last"}, layout_test::font());
      }
      doc_test::add(d, std::move(p));
    }
    if (margins) {
      doc::Paragraph footer = text("Page ");
      (void)footer.insert_object(footer.text.size(), doc::InlineObject::Field{" PAGE ", "", false}, layout_test::font());
      (void)footer.insert_text(footer.text.size(), " of ", layout_test::font());
      (void)footer.insert_object(footer.text.size(), doc::InlineObject::Field{" NUMPAGES ", "", false},
                                 layout_test::font());
      d.lastSection.footers.default_ = doc_test::add_part(d, doc::PartKind::Footer, {footer});
      d.lastSection.headers.default_ = doc_test::add_part(d, doc::PartKind::Header, {text(words(dice, 12))});
    }
    ASSERT_TRUE(layout::worth_windows(d));
    const auto whole = layout::layout_once(d);
    ASSERT_GT(whole->pages.size(), 100u);
    EXPECT_EQ(layout::count_pages(d, engine::session::LayoutSettings{}).pages, whole->pages.size());
    const layout::PaintOptions paint;
    for (const std::size_t p : {std::size_t{0}, whole->pages.size() / 2, whole->pages.size() - 1}) {
      const std::optional<PageLayout> page = layout::page_once(d, p);
      ASSERT_TRUE(page) << "page " << p;
      EXPECT_EQ(page->number, whole->pages[p].number) << "page " << p;
      EXPECT_EQ(page->footer.empty(), !margins) << "page " << p;
      EXPECT_TRUE(layout::paint_page(d, *page, paint) == layout::paint_page(d, whole->pages[p], paint))
          << "kind " << static_cast<int>(kind) << " page " << p;
    }
    EXPECT_FALSE(layout::page_once(d, whole->pages.size()));
  }
}

}  // namespace

namespace {

// Windows are worth it when the paragraph layouts all together take much and no paragraph
// takes most of them; the text of notes counts with the body's.
TEST(PageRelease, WindowsAreWorthItForManyParagraphsOfText) {
  struct Case {
    const char* name;
    std::size_t paragraphs;
    std::size_t bytes_each;
    std::size_t one_more;  // bytes of one more paragraph
    bool in_notes;
    bool worth;
  };
  const Case cases[] = {
      {"a few pages", 100, 1000, 0, false, false},
      {"three megabytes in paragraphs", 3000, 1000, 0, false, true},
      {"in notes", 3000, 1000, 0, true, true},
      {"one paragraph of three megabytes", 100, 1000, 3'000'000, false, false},
      {"one large among many", 3000, 1000, 3'000'000, false, true},
  };
  for (const Case& c : cases) {
    doc::Document d = doc_test::document();
    std::vector<doc::Paragraph> notes;
    for (std::size_t i = 0; i < c.paragraphs; ++i) {
      doc::Paragraph p = text(std::string(c.bytes_each, 'x'));
      if (c.in_notes) {
        notes.push_back(std::move(p));
      } else {
        doc_test::add(d, std::move(p));
      }
    }
    if (c.in_notes) doc_test::add_part(d, doc::PartKind::Footnote, std::move(notes));
    if (c.one_more > 0) doc_test::add(d, text(std::string(c.one_more, 'y')));
    EXPECT_EQ(layout::worth_windows(d), c.worth) << c.name;
  }
}

}  // namespace
