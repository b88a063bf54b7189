/*
 * Resolves formatting by laying property layers over each other, the later layer winning where it
 * sets a value. StyleLookup does the work: it follows basedOn links into a chain with the root
 * first, then overlays defaults, table layer, styles and direct properties in that order. The
 * StyleSheet methods of the same names run on a temporary lookup, while the sheet's own methods
 * add, replace and remove styles. A lookup holds pointers to the sheet and its styles, so the
 * sheet must outlive it and its style list must not change meanwhile.
 */
#include "doc/styles.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/props_merge.h"

namespace doc {

DOC_DEFAULT_MEMBERS(TableStyleParts);
DOC_DEFAULT_MEMBERS(Style);
DOC_DEFAULT_MEMBERS(ResolvedTableStyle);
DOC_DEFAULT_MEMBERS(StyleSheet);

namespace {

using props_merge::take;

constexpr float kTabTolerance = 0.5f;

// The accumulated stops that lie 0.5 pt or more from every incoming stop, then the incoming
// stops, each group in its order.
std::vector<TabStop> merge_tab_lists(const std::vector<TabStop>& below,
                                     const std::vector<TabStop>& incoming) {
  // Non-finite positions stay out because a NaN would break the ordering that sort and lower_bound
  // need. Those stops are still appended with the other incoming ones.
  std::vector<float> positions;
  positions.reserve(incoming.size());
  for (const TabStop& t : incoming) {
    if (std::isfinite(t.pos)) positions.push_back(t.pos);
  }
  std::sort(positions.begin(), positions.end());
  auto near_incoming = [&](float p) {
    if (!std::isfinite(p)) return false;
    // In a sorted list the closest position is either the first one not below p or the one just
    // before it, so two tests are enough.
    const auto it = std::lower_bound(positions.begin(), positions.end(), p);
    if (it != positions.end() && std::abs(*it - p) < kTabTolerance) return true;
    return it != positions.begin() && std::abs(*(it - 1) - p) < kTabTolerance;
  };
  std::vector<TabStop> merged;
  merged.reserve(below.size() + incoming.size());
  for (const TabStop& t : below) {
    if (!near_incoming(t.pos)) merged.push_back(t);
  }
  // The result is not sorted by position: 36, 72, 108 below and 72.3 incoming give 36, 108, 72.3.
  merged.insert(merged.end(), incoming.begin(), incoming.end());
  return merged;
}

// ParaProps::overlay with the tab stops of the layer merged into the accumulated ones.
void overlay_merging_tabs(ParaProps& acc, const ParaProps& layer) {
  std::optional<std::vector<TabStop>> merged;
  // Merged before the overlay, while acc still holds its own stops. If the layer's list is set but
  // empty, the accumulated stops all stay.
  if (layer.tabs && acc.tabs) merged = merge_tab_lists(*acc.tabs, *layer.tabs);
  acc.overlay(layer);
  if (merged) acc.tabs = std::move(merged);
}

// Works side by side, so an upper layer that sets only the top border leaves the left one below in
// place; take would replace the whole set.
void merge_borders(std::optional<Borders>& into, const std::optional<Borders>& from) {
  if (!from) return;
  if (!into) {
    into = from;
    return;
  }
  auto side = [](std::optional<Border>& a, const std::optional<Border>& b) {
    if (b) a = b;
  };
  side(into->top, from->top);
  side(into->left, from->left);
  side(into->bottom, from->bottom);
  side(into->right, from->right);
  side(into->between, from->between);
  side(into->inside_v, from->inside_v);
}

// Letters by the Unicode Alphabetic property, plus the three number categories, so "½" counts as
// well as "5".
bool is_alphanumeric(char32_t c) {
  const auto u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(u);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

}  // namespace

// Border sets merge by side and character properties through their own overlay; the remaining
// values are replaced whole when the upper layer sets them.
void TableStyleParts::overlay(const TableStyleParts& o) {
  merge_borders(borders, o.borders);
  take(fill, o.fill);
  take(cellMargins, o.cellMargins);
  take(headerFill, o.headerFill);
  headerChr.overlay(o.headerChr);
  merge_borders(headerBorders, o.headerBorders);
  take(bandFill, o.bandFill);
  bandChr.overlay(o.bandChr);
  merge_borders(bandBorders, o.bandBorders);
  take(bandSize, o.bandSize);
  firstColChr.overlay(o.firstColChr);
  totalChr.overlay(o.totalChr);
  take(totalBorderTop, o.totalBorderTop);
  take(firstColFill, o.firstColFill);
  merge_borders(firstColBorders, o.firstColBorders);
  take(lastColFill, o.lastColFill);
  lastColChr.overlay(o.lastColChr);
  merge_borders(lastColBorders, o.lastColBorders);
  take(totalFill, o.totalFill);
  merge_borders(totalBorders, o.totalBorders);
  take(colBandFill, o.colBandFill);
  colBandChr.overlay(o.colBandChr);
  merge_borders(colBandBorders, o.colBandBorders);
}

StyleLookup::StyleLookup(const StyleSheet& sheet) : sheet_(&sheet) {
  // For a small sheet the index stays empty, which get takes as the sign to scan the list.
  if (sheet.styles.size() < kIndexedFrom) return;
  by_id_.reserve(sheet.styles.size());
  // try_emplace keeps the first of several styles with the same id, the one a scan would find.
  for (const Style& s : sheet.styles) by_id_.try_emplace(s.id, &s);
}

const Style* StyleLookup::get(std::string_view id) const {
  if (!by_id_.empty()) {
    const auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
  }
  for (const Style& s : sheet_->styles) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

// The requested style comes last, so overlaying in order lets it win over its ancestors. An
// unknown id gives an empty chain; a missing parent or the length limit ends it with what was
// gathered so far.
std::vector<const Style*> StyleLookup::style_chain(std::string_view id) const {
  std::vector<const Style*> chain;
  const Style* current = get(id);
  while (current) {
    chain.push_back(current);
    if (!current->basedOn || chain.size() >= StyleSheet::kMaxChain) break;
    const Style* parent = get(*current->basedOn);
    if (!parent) break;
    // If A is based on B and B on A, the walk from A stops when A turns up again and yields B, A.
    const bool cycle = std::any_of(chain.begin(), chain.end(),
                                   [&](const Style* s) { return s->id == parent->id; });
    if (cycle) break;
    current = parent;
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

void StyleLookup::apply_para_chain(std::string_view id, ParaProps& para, CharProps& chr) const {
  for (const Style* s : style_chain(id)) {
    // A style of another kind adds nothing itself, but its ancestors in the chain still count.
    if (s->kind != StyleKind::Paragraph) continue;
    overlay_merging_tabs(para, s->para);
    chr.overlay(s->chr);
  }
}

// The `style` fields of the table layer and the direct layer are not unset before they are
// laid on: the resolved formats never read the accumulated `style`, so the result is the same
// without copying the layers.
EffectiveParaFormat StyleLookup::resolve_para(const ParaProps& direct, const ParaProps* table_layer) const {
  ParaProps acc = sheet_->defaultPara;
  if (table_layer) acc.overlay(*table_layer);
  // The name is passed on to the result even if the sheet has no such style; the chain is then
  // empty and only the other layers apply.
  std::string used = direct.style.value_or("Normal");
  for (const Style* s : style_chain(used)) {
    if (s->kind == StyleKind::Paragraph) overlay_merging_tabs(acc, s->para);
  }
  overlay_merging_tabs(acc, direct);
  return acc.to_effective(std::move(used));
}

EffectiveCharFormat StyleLookup::resolve_char(std::optional<std::string_view> para_style,
                                              const CharProps* table_layer, const CharProps& direct) const {
  CharProps acc = sheet_->defaultChr;
  if (table_layer) acc.overlay(*table_layer);
  for (const Style* s : style_chain(para_style.value_or("Normal"))) {
    if (s->kind == StyleKind::Paragraph) acc.overlay(s->chr);
  }
  // The character style comes after the paragraph style's chain and before the direct properties,
  // so it overrides the first and yields to the second.
  if (direct.style) {
    for (const Style* s : style_chain(*direct.style)) {
      if (s->kind == StyleKind::Paragraph || s->kind == StyleKind::Character) acc.overlay(s->chr);
    }
  }
  acc.overlay(direct);
  return acc.to_effective();
}

std::optional<ResolvedTableStyle> StyleLookup::resolve_table_style(std::string_view id) const {
  std::vector<const Style*> chain = style_chain(id);
  std::erase_if(chain, [](const Style* s) { return s->kind != StyleKind::Table; });
  // The last element must still be the requested style. If a paragraph style is based on a table
  // style, filtering leaves only the parent, and its id does not match.
  if (chain.empty() || chain.back()->id != id) return std::nullopt;
  ResolvedTableStyle out;
  for (const Style* s : chain) {
    out.para.overlay(s->para);
    out.chr.overlay(s->chr);
    if (s->table) out.parts.overlay(*s->table);
  }
  out.para.style.reset();
  out.chr.style.reset();
  return out;
}

StyleSheet StyleSheet::empty() { return {}; }

// The pointer leads into the sheet's own list, so it outlives the temporary lookup but can dangle
// once styles are added or removed.
const Style* StyleSheet::get(std::string_view id) const { return StyleLookup(*this, StyleLookup::Scanning{}).get(id); }

const Style* StyleSheet::find(std::string_view key) const {
  // An exact id anywhere in the sheet wins over a name match, even one on an earlier style.
  if (const Style* s = get(key)) return s;
  for (const Style& s : styles) {
    if (base::ascii_iequals(s.name, key)) return &s;
  }
  return nullptr;
}

std::vector<const Style*> StyleSheet::style_chain(std::string_view id) const {
  return StyleLookup(*this, StyleLookup::Scanning{}).style_chain(id);
}

void StyleSheet::apply_para_chain(std::string_view id, ParaProps& para, CharProps& chr) const {
  StyleLookup(*this, StyleLookup::Scanning{}).apply_para_chain(id, para, chr);
}

EffectiveParaFormat StyleSheet::resolve_para(const ParaProps& direct, const ParaProps* table_layer) const {
  return StyleLookup(*this, StyleLookup::Scanning{}).resolve_para(direct, table_layer);
}

EffectiveCharFormat StyleSheet::resolve_char(std::optional<std::string_view> para_style,
                                             const CharProps* table_layer, const CharProps& direct) const {
  return StyleLookup(*this, StyleLookup::Scanning{}).resolve_char(para_style, table_layer, direct);
}

std::optional<ResolvedTableStyle> StyleSheet::resolve_table_style(std::string_view id) const {
  return StyleLookup(*this, StyleLookup::Scanning{}).resolve_table_style(id);
}

// Keeps only letters and digits, then appends a number if the id is taken: "Heading 1" gives
// "Heading1", or "Heading11" if that exists. Bytes that do not decode are skipped, and a name with
// nothing left becomes "Style".
std::string StyleSheet::unique_style_id(std::string_view name) const {
  std::string base;
  for (std::size_t i = 0; i < name.size();) {
    const auto d = base::utf8::decode(name, i);
    if (!d) {
      i += base::utf8::decode_lossy(name, i).length;
      continue;
    }
    if (is_alphanumeric(d->scalar)) base.append(name.substr(i, d->length));
    i += d->length;
  }
  if (base.empty()) base = "Style";

  std::unordered_set<std::string_view> taken;
  taken.reserve(styles.size());
  for (const Style& s : styles) taken.insert(s.id);
  if (!taken.contains(base)) return base;
  // With n styles one of the numbers 1 … n + 1 is free, so this ends.
  for (std::uint64_t k = 1;; ++k) {
    std::string candidate = base + std::to_string(k);
    if (!taken.contains(candidate)) return candidate;
  }
}

void StyleSheet::set_style(Style style) {
  for (Style& s : styles) {
    if (s.id == style.id) {
      // Replacing in place keeps the style's position in the list; a new id goes to the end.
      s = std::move(style);
      return;
    }
  }
  styles.push_back(std::move(style));
}

std::optional<Style> StyleSheet::remove_style(std::string_view id) {
  const auto it =
      std::find_if(styles.begin(), styles.end(), [&](const Style& s) { return s.id == id; });
  if (it == styles.end()) return std::nullopt;
  // Moved out before the erase because the loop below needs its id and parent. The id argument may
  // be a view into the erased style, so the loop compares with removed.id.
  Style removed = std::move(*it);
  styles.erase(it);
  for (Style& s : styles) {
    if (s.basedOn == removed.id) {
      // Children move up to the removed style's parent: with C based on B and B on A, removing B
      // bases C on A. If that parent is the child itself, the link is cleared so that the style is
      // not based on itself.
      s.basedOn = removed.basedOn && *removed.basedOn != s.id ? removed.basedOn : std::nullopt;
    }
    if (s.next == removed.id) s.next.reset();
    if (s.linked == removed.id) s.linked.reset();
  }
  return removed;
}

}  // namespace doc
