#include "odt/read_pages.h"

#include <algorithm>
#include <array>

#include "doc/block.h"
#include "doc/header_kind.h"

namespace odt::read {
namespace {

constexpr std::array<doc::PartKind, kHeaderSlots> kSlotKinds{doc::PartKind::Header, doc::PartKind::Header,
                                                             doc::PartKind::Header, doc::PartKind::Footer,
                                                             doc::PartKind::Footer, doc::PartKind::Footer};

std::size_t slot(HeaderSlot s) { return static_cast<std::size_t>(s); }

// The height a header or footer takes: its least height, or what its paragraphs take.
float area_height(const HeaderArea& area, const std::optional<doc::Blocks>& story, float line) {
  const float lines = story ? static_cast<float>(std::max<std::size_t>(story->size(), 1)) * line : 0.0f;
  return std::max(area.min_height, lines);
}

// The master page of the pages after a master page's first, as it names it.
const MasterPage* next_of(const Styles& styles, const MasterPage& master) {
  if (!master.next) return nullptr;
  const auto it = styles.master_index.find(*master.next);
  return it == styles.master_index.end() ? nullptr : &styles.master_pages[it->second];
}

}  // namespace

const ColumnsLook& Pages::page_columns(std::string_view master) const {
  static const ColumnsLook kOne;
  const auto at = ctx_.styles.master_index.find(master);
  if (at == ctx_.styles.master_index.end()) return kOne;
  const auto layout = ctx_.styles.page_layouts.find(ctx_.styles.master_pages[at->second].layout);
  return layout == ctx_.styles.page_layouts.end() ? kOne : layout->second.columns;
}

doc::SectionProps Pages::section_of(std::string_view name) {
  MasterPage* found = ctx_.styles.master_page(name);
  if (found == nullptr) return doc::SectionProps{};
  // Pages after the first may have another master page, and left pages another again.
  const MasterPage* next = next_of(ctx_.styles, *found);
  if (next == found) next = nullptr;
  const MasterPage& rest = next ? *next : *found;
  const MasterPage* after = next ? next_of(ctx_.styles, *next) : nullptr;
  const bool alternate = after != nullptr && after != next;

  const auto layout_at = ctx_.styles.page_layouts.find(rest.layout);
  const PageLayout layout = layout_at == ctx_.styles.page_layouts.end() ? PageLayout{} : layout_at->second;
  doc::SectionProps section = layout.page;
  const float text_width = std::max(36.0f, section.pageW - section.marginLeft - section.marginRight);
  section.columns = layout.columns.to_columns(text_width);
  mirrored_ = mirrored_ || layout.mirrored;
  if (!background_) background_ = layout.background;

  // The parts of every master page this section shows, made once.
  const auto parts = [&](const MasterPage& master) -> const std::array<std::optional<std::uint32_t>, kHeaderSlots>& {
    MasterPage& own = *ctx_.styles.master_page(master.name);
    if (!own.parts_made) {
      own.parts_made = true;
      for (std::size_t k = 0; k < kHeaderSlots; ++k)
        if (own.stories[k]) own.parts[k] = ctx_.add_part(kSlotKinds[k], *own.stories[k]);
    }
    return own.parts;
  };
  const auto& first = parts(*found);
  const auto& pages = parts(rest);
  for (const bool footer : {false, true}) {
    doc::HeaderSet& set = footer ? section.footers : section.headers;
    const std::size_t plain = slot(footer ? HeaderSlot::footer : HeaderSlot::header);
    const std::size_t left = slot(footer ? HeaderSlot::footer_left : HeaderSlot::header_left);
    const std::size_t own_first = slot(footer ? HeaderSlot::footer_first : HeaderSlot::header_first);
    if (alternate) {
      // Page 2 shows the next master page, page 3 the one after it, and so on in turn.
      set.even = pages[plain];
      set.default_ = parts(*after)[plain];
    } else {
      set.default_ = pages[plain];
      set.even = pages[left];
    }
    if (first[own_first]) {
      set.first = first[own_first];
    } else if (next) {
      set.first = first[plain];
    }
  }
  section.titlePage = next != nullptr || first[slot(HeaderSlot::header_first)] || first[slot(HeaderSlot::footer_first)];
  if (section.titlePage) {
    // A first page without a story of its own for one of the two shows the others' one.
    for (const bool footer : {false, true}) {
      doc::HeaderSet& set = footer ? section.footers : section.headers;
      const std::size_t own_first = slot(footer ? HeaderSlot::footer_first : HeaderSlot::header_first);
      if (!next && !first[own_first]) set.first = set.default_;
    }
  }
  if (section.headers.even || section.footers.even || alternate) even_pages_ = true;

  // The model counts the header's and footer's areas in the page's margins.
  const float line = ctx_.styles.default_text.chr.size.value_or(12) * 1.17f;
  const bool has_header = section.headers.default_ || section.headers.first || section.headers.even;
  const bool has_footer = section.footers.default_ || section.footers.first || section.footers.even;
  if (has_header) {
    section.header = section.marginTop;
    section.marginTop += area_height(layout.header, rest.stories[slot(HeaderSlot::header)], line) + layout.header.spacing;
  } else {
    section.header = std::min(36.0f, section.marginTop);
  }
  if (has_footer) {
    section.footer = section.marginBottom;
    section.marginBottom +=
        area_height(layout.footer, rest.stories[slot(HeaderSlot::footer)], line) + layout.footer.spacing;
  } else {
    section.footer = std::min(36.0f, section.marginBottom);
  }
  section.lineNumbers = ctx_.styles.line_numbers;
  return section;
}

std::string Pages::initial_master() const {
  if (ctx_.styles.master_index.contains("Standard")) return "Standard";
  return ctx_.styles.master_pages.empty() ? std::string() : ctx_.styles.master_pages.front().name;
}

void Pages::start() {
  if (!current_) first_page(initial_master());
}

void Pages::first_page(std::string_view master) {
  if (current_) return;
  master_ = std::string(master);
  current_ = section_of(master);
}

void Pages::end_section(doc::Blocks& body, doc::SectionProps next) {
  if (!current_) {
    current_ = std::move(next);
    return;
  }
  if (body.empty()) {
    // Nothing stands before: the new section is the first.
    next.start = doc::SectionStart::NextPage;
    current_ = std::move(next);
    return;
  }
  // A section ends at a paragraph: after a table, an empty one ends it.
  if (!body.back() || !body.back()->is_para()) body.push_back(doc::share_block(doc::Paragraph()));
  body.make_mut(body.size() - 1).para()->section = std::move(*current_);
  current_ = std::move(next);
}

void Pages::new_page(doc::Blocks& body, const std::optional<std::string>& master, std::optional<std::uint32_t> number) {
  if (!body.empty()) start();
  std::string name = master ? *master : master_.value_or(initial_master());
  doc::SectionProps next = section_of(name);
  next.start = doc::SectionStart::NextPage;
  if (number) next.pageNumStart = number;
  master_ = std::move(name);
  end_section(body, std::move(next));
}

void Pages::columns(doc::Blocks& body, const ColumnsLook* look) {
  start();
  doc::SectionProps next = *current_;
  const float text_width = std::max(36.0f, next.pageW - next.marginLeft - next.marginRight - next.gutter);
  next.columns = (look ? *look : page_columns(master_.value_or(""))).to_columns(text_width);
  if (next.columns == current_->columns) return;
  next.start = doc::SectionStart::Continuous;
  next.pageNumStart.reset();
  end_section(body, std::move(next));
}

float Pages::text_width() {
  start();
  const doc::SectionProps& s = *current_;
  return std::max(72.0f, s.pageW - s.marginLeft - s.marginRight - s.gutter);
}

void Pages::finish(doc::Blocks& body) {
  start();
  ctx_.doc.lastSection = std::move(*current_);
  current_.reset();
  doc::Settings& settings = ctx_.doc.settings;
  settings.evenOddHeaders = even_pages_;
  settings.mirrorMargins = mirrored_;
  if (background_) settings.pageColor = background_;

  // A section shows the headers of the section before it where it has none of its own; a
  // master page without one shows none, so it gets an empty one.
  std::vector<doc::SectionProps*> sections;
  for (std::size_t k = 0; k < body.size(); ++k) {
    const doc::Paragraph* p = body[k] ? body[k]->para() : nullptr;
    if (p && p->section) sections.push_back(body.make_mut(k).para()->section.get());
  }
  sections.push_back(&ctx_.doc.lastSection);
  std::array<std::optional<std::uint32_t>, 2> empty{};
  for (const bool footer : {false, true}) {
    std::array<bool, 3> seen{};
    for (doc::SectionProps* section : sections) {
      doc::HeaderSet& set = footer ? section->footers : section->headers;
      if (settings.evenOddHeaders && !set.even && set.default_) set.even = set.default_;
      for (std::size_t k = 0; k < 3; ++k) {
        std::optional<std::uint32_t>& slot_id = doc::header_slot(set, doc::kHeaderKinds[k]);
        if (slot_id) {
          seen[k] = true;
          continue;
        }
        if (!seen[k]) continue;
        auto& blank = empty[footer ? 1 : 0];
        if (!blank) blank = ctx_.add_part(footer ? doc::PartKind::Footer : doc::PartKind::Header, doc::Blocks{});
        slot_id = blank;
      }
    }
  }
}

}  // namespace odt::read
