// The table of contents: inserting it, rebuilding its entries with page numbers from the
// layout, removing it, and the outline level that decides which paragraphs it lists.
#include <algorithm>
#include <cmath>

#include "base/ascii.h"
#include "doc/char_props.h"
#include "doc/walk.h"
#include "commands/references/references.h"
#include "commands/references/references_handlers.h"
#include "commands/references/references_pages.h"

namespace commands::references {

namespace {

constexpr std::uint32_t kDefaultLevels = 3;
constexpr std::string_view kTitleStyle = "TOCHeading";
constexpr std::uint8_t kBodyLevel = 9;  // the outline level of text that is no heading

// The TOC field object of a top-level paragraph, if any.
const doc::obj::Field* toc_field_of(const doc::Paragraph& p) {
  for (const doc::InlineObject& o : p.objects) {
    const auto* f = o.get_if<doc::InlineObject::Field>();
    if (f != nullptr && doc::is_toc_instruction(f->instr) && !doc::has_caption_switch(f->instr)) return f;
  }
  return nullptr;
}

bool is_entry_style(const doc::Paragraph& p) {
  return p.props.style && p.props.style->starts_with("TOC") && *p.props.style != kTitleStyle;
}

// The number of levels of the instruction's `\o "1-N"` switch; 3 when it cannot be read.
std::uint32_t levels_of(std::string_view instr) {
  const std::size_t o = instr.find("\\o");
  if (o == std::string_view::npos) return kDefaultLevels;
  const std::size_t hyphen = instr.find('-', o);
  if (hyphen == std::string_view::npos) return kDefaultLevels;
  const std::size_t quote = instr.find('"', hyphen);
  const std::string_view digits = instr.substr(hyphen + 1, quote == std::string_view::npos ? quote : quote - hyphen - 1);
  if (digits.empty() || digits.size() > 3 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return kDefaultLevels;
  }
  const std::uint32_t n = static_cast<std::uint32_t>(std::stoul(std::string(digits)));
  if (n > 255) return kDefaultLevels;
  return std::clamp<std::uint32_t>(n, 1, 9);
}

struct Heading {
  std::size_t block = 0;
  std::uint8_t level = 0;
  std::string text;          // the heading's number as it shows it, then its text
  std::uint64_t offset = 0;  // after the leading page breaks
};

std::string entry_text(const doc::Paragraph& p) {
  std::string text = p.plain_text();
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\f') c = ' ';
  }
  return std::string(doc::trim_white_space(text));
}

// The number a paragraph shows before its text, followed by a space (none for a bullet or a
// paragraph in no list). Every paragraph of the body passes here in reading order, as the
// layout counts them.
// `resolved` is the paragraph's resolved formatting when the caller has it.
std::string number_label(const doc::Document& d, doc::NumberingCounters& counters, const doc::Paragraph& p,
                         const doc::EffectiveParaFormat* resolved) {
  std::optional<doc::NumRef> ref = p.props.numbering;
  if (!ref) ref = resolved != nullptr ? resolved->numbering : d.styles.resolve_para(p.props).numbering;
  if (!ref || ref->num == 0) return {};
  std::optional<std::pair<std::string, doc::Level>> label = d.numbering.level_label(counters, ref->num, ref->level);
  if (!label || label->second.format == doc::NumFormat::Bullet || label->first.empty()) return {};
  return label->first + (label->second.suffix == doc::LevelSuffix::Nothing ? "" : " ");
}

std::vector<Heading> collect_headings(const doc::Document& d, std::uint32_t levels) {
  std::vector<Heading> out;
  doc::NumberingCounters counters;
  for (std::size_t k = 0; k < d.body.size(); ++k) {
    if (!d.body[k]) continue;
    const doc::Paragraph* p = d.body[k]->para();
    if (p == nullptr) {
      doc::visit_paragraphs(*d.body[k], 0, [&](const doc::Paragraph& inner) {
        (void)number_label(d, counters, inner, nullptr);
      });
      continue;
    }
    const doc::EffectiveParaFormat resolved = d.styles.resolve_para(p->props);
    std::string label = number_label(d, counters, *p, &resolved);
    if (p->props.style && p->props.style->starts_with("TOC")) continue;
    const std::uint8_t level = resolved.outlineLevel.value_or(kBodyLevel);
    if (level >= levels) continue;
    std::string text = entry_text(*p);
    if (text.empty()) continue;
    const std::size_t breaks = p->text.find_first_not_of('\f');
    out.push_back({k, level, label + text, breaks == std::string::npos ? p->text.size() : breaks});
  }
  return out;
}

doc::Paragraph entry_paragraph(const Heading& h, float tab_pos, std::uint32_t page) {
  doc::Paragraph p = doc::Paragraph::from_text(h.text + "\t" + std::to_string(page), doc::CharProps{});
  p.props.style = "TOC" + std::to_string(h.level + 1);
  p.props.tabs = std::vector<doc::TabStop>{doc::TabStop{tab_pos, doc::TabAlign::Right, doc::TabLeader::Dot}};
  return p;
}

CommandResult<void> remove_blocks(Session& s, std::size_t first, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    doc::EditResult<doc::Block> removed = s.doc.remove_block(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(first)});
    if (!removed) return edit_failed(removed.error());
  }
  return {};
}

// The contents title is never numbered nor listed in a table of contents: its style keeps to
// no list and to no outline level, whatever the heading style it is based on gives.
void keep_title_unnumbered(doc::StyleSheet& styles) {
  const auto style = std::ranges::find(styles.styles, kTitleStyle, &doc::Style::id);
  if (style == styles.styles.end()) return;
  doc::ParaProps style_only;
  style_only.style = std::string(kTitleStyle);
  const doc::EffectiveParaFormat resolved = styles.resolve_para(style_only);
  if (resolved.numbering && resolved.numbering->num != 0) style->para.numbering = doc::NumRef{0, 0};
  if (resolved.outlineLevel.value_or(kBodyLevel) < kBodyLevel) style->para.outlineLevel = kBodyLevel;
}

float tab_position(const Session& s) {
  const doc::SectionProps section = commands::page_layout::section_at_caret(s);
  return std::max(section.pageW - section.marginLeft - section.marginRight - section.gutter, 18.0F) - 0.5F;
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> find_toc(const doc::Blocks& body) {
  for (std::size_t k = 0; k < body.size(); ++k) {
    const doc::Paragraph* p = body[k] ? body[k]->para() : nullptr;
    if (p == nullptr || toc_field_of(*p) == nullptr) continue;
    std::size_t last = k;
    while (last + 1 < body.size()) {
      const doc::Paragraph* next = body[last + 1] ? body[last + 1]->para() : nullptr;
      if (next == nullptr || !is_entry_style(*next)) break;
      ++last;
    }
    return std::pair{k, last};
  }
  return std::nullopt;
}

CommandResult<void> update_toc(Session& s) {
  const auto toc = find_toc(s.doc.body);
  if (!toc) return {};
  const auto [title, last] = *toc;
  keep_title_unnumbered(s.doc.styles);
  const std::uint32_t levels = levels_of(toc_field_of(*s.doc.body[title]->para())->instr);
  if (CommandResult<void> done = remove_blocks(s, title + 1, last - title); !done) return done;
  const float tab_pos = tab_position(s);
  std::vector<Heading> headings = collect_headings(s.doc, levels);
  for (const Heading& h : headings) s.doc.styles.ensure_builtin("TOC" + std::to_string(h.level + 1));

  // Two passes: the second reads its pages from a layout that holds the first pass's entries,
  // so headings the table pushes to later pages show those pages.
  std::size_t inserted = 0;
  for (int pass = 0; pass < 2; ++pass) {
    PageFinder pages(s);  // a fresh layout of the document as it now stands
    s.dirty = true;
    std::vector<std::uint32_t> numbers;
    numbers.reserve(headings.size());
    for (const Heading& h : headings) {
      const std::size_t block = h.block > title ? h.block + inserted : h.block;
      numbers.push_back(pages.page_of(doc::Pos{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(block)}, h.offset}));
    }
    if (CommandResult<void> done = remove_blocks(s, title + 1, inserted); !done) return done;
    inserted = 0;
    for (std::size_t i = 0; i < headings.size(); ++i) {
      doc::EditStatus done = s.doc.insert_block(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(title + 1 + i)},
                                                doc::Block(entry_paragraph(headings[i], tab_pos, numbers[i])));
      if (!done) return edit_failed(done.error());
      ++inserted;
    }
  }
  ++s.revision;
  s.dirty = true;
  return {};
}

}  // namespace commands::references

namespace commands::references {

Reply toc(Session& s, const base::Json& params) {
  if (find_toc(s.doc.body)) {
    if (CommandResult<void> done = update_toc(s); !done) return fail(std::move(done.error()));
    return selection_reply(s);
  }
  std::uint32_t levels = kDefaultLevels;
  if (const base::Json* given = param(params, "levels"); given != nullptr && given->is_number()) {
    const double n = given->get<double>();
    if (std::isfinite(n) && n >= 0) levels = static_cast<std::uint32_t>(std::clamp(std::trunc(n), 1.0, 9.0));
  }
  const std::string title = optional_str(params, "title").value_or("Contents");

  base::Json replaced = selection_contents(s);
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(std::move(at.error()));
  if (!at->story.is_body() || at->path.size() != 1) {
    return fail(CommandError::failed("a table of contents goes in the main text"));
  }
  const doc::Paragraph* here = s.doc.para_at(doc::StoryRef::body(), at->path);
  if (here == nullptr) return fail(CommandError::failed("a table of contents goes in the main text"));

  doc::Paragraph heading = doc::Paragraph::from_text(title, doc::CharProps{});
  heading.props.style = std::string(kTitleStyle);
  const std::string instr = "TOC \\o \"1-" + std::to_string(levels) + "\" \\h \\z \\u";
  if (doc::EditStatus done = heading.insert_object(heading.text.size(), doc::obj::Field{instr, "", false},
                                                   doc::CharProps{});
      !done) {
    return edit_failed(done.error());
  }
  // At the start of a paragraph the contents goes before it whole: splitting there would
  // leave an empty copy of it (a numbered heading would count one chapter more).
  std::size_t index = at->path[0];
  if (!here->text.empty() && at->off > 0) {
    doc::EditResult<doc::Pos> second = s.doc.split_paragraph(*at);
    if (!second) return edit_failed(second.error());
    index = second->path[0];
  }
  if (doc::EditStatus done = s.doc.insert_block(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(index)}, doc::Block(std::move(heading)));
      !done) {
    return edit_failed(done.error());
  }
  s.doc.styles.ensure_builtin(kTitleStyle);
  if (CommandResult<void> done = update_toc(s); !done) return fail(std::move(done.error()));
  return noting_replaced(selection_reply(s), std::move(replaced));
}

Reply update_toc_command(Session& s, const base::Json&) {
  if (CommandResult<void> done = update_toc(s); !done) return fail(std::move(done.error()));
  return selection_reply(s);
}

Reply remove_toc(Session& s, const base::Json&) {
  if (const auto found = find_toc(s.doc.body)) {
    for (std::size_t k = found->second + 1; k-- > found->first;) {
      doc::EditResult<doc::Block> removed = s.doc.remove_block(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(k)});
      if (!removed) return edit_failed(removed.error());
    }
    s.normalize_selection();
  }
  return selection_reply(s);
}

Reply add_text(Session& s, const base::Json& params) {
  std::uint8_t level = 0;
  if (const base::Json* given = param(params, "level"); given != nullptr && given->is_number()) {
    const double n = given->get<double>();
    if (std::isfinite(n) && n >= 0) level = static_cast<std::uint8_t>(std::min(std::trunc(n), 9.0));
  }
  const std::uint8_t outline = level == 0 ? 9 : static_cast<std::uint8_t>(level - 1);
  return para::apply_to_paragraphs(s, [outline](doc::ParaProps& props) { props.outlineLevel = outline; });
}

}  // namespace commands::references
