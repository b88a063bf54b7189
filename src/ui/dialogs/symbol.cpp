// The Symbol dialog: the Unicode blocks and special characters, the recently used symbols,
// the code field, and its page with the Symbols and Special Characters tabs.
#include "ui/dialogs/symbol.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/para.h"
#include "fonts/face.h"
#include "fonts/fontdb.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/insert.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/previews.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui {

namespace {

// The index of `c` in the sorted list, if it is there.
std::optional<std::size_t> index_of(const std::vector<char32_t>& chars, char32_t c) {
  // Binary search, so `chars` must be in ascending order. lower_bound gives the first entry not
  // below `c`: in {0x41, 0x43} a search for 0x42 lands on 0x43, and the comparison below turns
  // that near miss into no index.
  const auto it = std::lower_bound(chars.begin(), chars.end(), c);
  if (it == chars.end() || *it != c) return std::nullopt;
  return static_cast<std::size_t>(it - chars.begin());
}

}  // namespace

// The newest recent entry supplies the starting character and font. An entry with empty text is
// not decoded but still hands over its font. The character list is not loaded here: symbols_tab
// calls refresh_chars before it draws anything from it.
SymbolForm SymbolForm::initial(std::uint32_t tab, std::string text_font, const std::vector<RecentSymbol>& recent) {
  SymbolForm form;
  form.tab = tab;
  form.text_font = std::move(text_font);
  if (!recent.empty()) {
    const RecentSymbol& newest = recent.front();
    if (!newest.ch.empty()) form.selected = base::utf8::decode_lossy(newest.ch, 0).scalar;
    form.font = newest.font;
  }
  form.code = form.selected ? dialogs::code_text(*form.selected) : std::string();
  return form;
}

// `chars_font` names the font that `chars` was read for, so calling this on every frame costs a
// name comparison until the font changes. The early return touches nothing else: a half-typed code
// stays in its field, and a selection set by the caller is not checked against the list.
void SymbolForm::refresh_chars(const std::function<std::vector<char32_t>(std::string_view)>& covered) {
  const std::string name = effective_font();
  if (chars_font == name) return;
  chars = covered(name);
  chars_font = name;
  // A selection that the new font also covers survives the font change; otherwise the code below
  // picks a replacement.
  const bool kept = selected && index_of(chars, *selected).has_value();
  if (!kept) {
    // Starting at 33 passes over the space, whose cell would look empty. {32, 33, 34} selects 33,
    // {32} alone falls back to its first entry, and an empty list clears the selection, which in
    // turn disables Insert on the Symbols tab.
    const auto printable = std::find_if(chars.begin(), chars.end(), [](char32_t c) { return c >= 33; });
    if (printable != chars.end()) {
      selected = *printable;
    } else if (!chars.empty()) {
      selected = chars.front();
    } else {
      selected.reset();
    }
  }
  code = selected ? dialogs::code_text(*selected) : std::string();
  if (selected) {
    // A row, not an index: position 37 in 16 columns is row 2. character_grid consumes the request
    // when it next draws.
    if (const std::optional<std::size_t> at = index_of(chars, *selected)) scroll_to = *at / dialogs::kGridColumns;
  }
}

// Called on each edit of the code field, so text that does not parse yet, or a character the font
// lacks, leaves the selection as it was. `code` is deliberately not rewritten: typing "41" selects
// U+0041 while the field keeps "41", so the user's typing is not disturbed.
void SymbolForm::enter_code(std::string_view text) {
  const std::optional<char32_t> c = dialogs::parse_code(text);
  if (!c) return;
  const std::optional<std::size_t> at = index_of(chars, *c);
  if (!at) return;
  selected = *c;
  scroll_to = *at / dialogs::kGridColumns;
}

void SymbolForm::jump_to_block(std::string_view name) {
  const auto block = std::find_if(std::begin(dialogs::kUnicodeBlocks), std::end(dialogs::kUnicodeBlocks),
                                  [&](const dialogs::UnicodeBlock& b) { return b.name == name; });
  if (block == std::end(dialogs::kUnicodeBlocks)) return;
  // The first character at or after the block's start is also the lowest one that can lie in it,
  // so one comparison with `last` tells whether the block has any. If not, the selection, code and
  // scroll position stay unchanged.
  const auto it = std::lower_bound(chars.begin(), chars.end(), block->first);
  if (it == chars.end() || *it > block->last) return;
  selected = *it;
  code = dialogs::code_text(*it);
  scroll_to = static_cast<std::size_t>(it - chars.begin()) / dialogs::kGridColumns;
}

std::optional<base::Json> SymbolForm::insert_params() const {
  // No selection means nothing to insert, and draw_symbol_page then runs no command. The "font"
  // key is present only when a font was chosen; an empty `font` stands for the normal text entry
  // of the font box.
  if (!selected) return std::nullopt;
  base::Json params{{"char", dialogs::char_text(*selected)}};
  if (!font.empty()) params["font"] = font;
  return params;
}

namespace dialogs {

std::string code_text(char32_t c) {
  // A 32-bit value needs at most eight hexadecimal digits, so to_chars cannot run out of room and
  // its error is not examined.
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(c), 16);
  std::string hex(digits, end);
  // to_chars writes lower-case digits, so they are raised here before padding: 0xE9 gives "e9",
  // then "E9", then "00E9". Longer codes such as "1F600" are not padded.
  std::transform(hex.begin(), hex.end(), hex.begin(), [](char d) { return d >= 'a' && d <= 'f' ? d - 'a' + 'A' : d; });
  if (hex.size() < 4) hex.insert(0, 4 - hex.size(), '0');
  return hex;
}

std::string char_text(char32_t c) {
  std::string out;
  base::utf8::append(out, c);
  return out;
}

const UnicodeBlock* block_of(char32_t c) {
  // The table has gaps, so a character can belong to no block: 0x0700 lies after Arabic and before
  // Devanagari and gives null. The pointer refers into the static table, which lets symbols_tab
  // compare blocks by address.
  for (const UnicodeBlock& block : kUnicodeBlocks) {
    if (c >= block.first && c <= block.last) return &block;
  }
  return nullptr;
}

std::vector<const UnicodeBlock*> covered_blocks(const std::vector<char32_t>& chars) {
  std::vector<const UnicodeBlock*> out;
  for (const UnicodeBlock& block : kUnicodeBlocks) {
    // Relies on ascending `chars`. With {0x41, 0x2190}, the search for Latin-1 Supplement lands on
    // 0x2190, which is past 0xFF, so that block is left out, while Basic Latin and Arrows are
    // kept.
    const auto it = std::lower_bound(chars.begin(), chars.end(), block.first);
    if (it != chars.end() && *it <= block.last) out.push_back(&block);
  }
  return out;
}

std::optional<char32_t> parse_code(std::string_view text) {
  text = base::trim_ascii_space(text);
  while (text.starts_with("U+")) text.remove_prefix(2);
  while (text.starts_with("u+")) text.remove_prefix(2);
  // One bare plus is dropped here because from_chars accepts none; "++41" therefore still fails.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be consumed: "41G" stops at the G and "0x41" stops at the x, so both are
  // refused. A number too large for 32 bits comes back as an error and is refused as well.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Surrogates and values past the end of Unicode are not scalar values and have no UTF-8 form, so
  // they must not reach char_text.
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(value);
}

std::vector<char32_t> grid_chars(const std::vector<std::uint32_t>& covered) {
  std::vector<char32_t> out;
  out.reserve(covered.size());
  for (const std::uint32_t c : covered) {
    // Order is preserved, which the binary searches over the result depend on. The space (32)
    // passes this filter; refresh_chars merely avoids choosing it by default.
    if (c < 32 || (c >= 127 && c <= 159) || (c >= 0xD800 && c <= 0xDFFF)) continue;
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

std::vector<char32_t> family_chars(std::string_view family) {
  const fonts::fontdb::ResolvedFace resolved = fonts::fontdb::resolve_family(family, false, false);
  // Without a face the list is empty; the page then shows a notice under the grid and
  // refresh_chars clears the selection.
  if (!resolved.face) return {};
  std::vector<std::uint32_t> covered;
  for (const auto& [c, glyph] : resolved.face->covered_chars()) covered.push_back(c);
  return grid_chars(covered);
}

void remember_recent_symbol(std::vector<RecentSymbol>& recent, std::string ch, std::string font) {
  RecentSymbol entry{std::move(ch), std::move(font)};
  // Erasing before inserting moves a repeated symbol to the front instead of listing it twice:
  // adding C to A, B, C gives C, A, B. The comparison is on the whole entry. The erase must also
  // come before the move below, which empties `entry`.
  std::erase(recent, entry);
  recent.insert(recent.begin(), std::move(entry));
  if (recent.size() > kMaxRecentSymbols) recent.resize(kMaxRecentSymbols);
}

void remember_recent_symbol(App& app, std::string ch, std::string font) {
  remember_recent_symbol(app.ui.recent_symbols, std::move(ch), std::move(font));
}

// Resolves the paragraph's style together with the caret's own character properties, so formatting
// chosen at the caret counts. The result becomes the form's `text_font`, used where a symbol has
// no font of its own.
std::string caret_font(const App& app) {
  const engine::session::Session& session = app.session;
  const doc::Pos& caret = session.selection.focus;
  const doc::Paragraph* para = session.doc.para_at(caret.story, caret.path);
  if (para == nullptr) return "Aptos";
  const doc::CharProps props = session.caret_char_props();
  const std::optional<std::string_view> style =
      para->props.style ? std::optional<std::string_view>(*para->props.style) : std::nullopt;
  return session.doc.styles.resolve_char(style, nullptr, props).font;
}

SymbolForm symbol_form(const App& app, std::uint32_t tab) {
  return SymbolForm::initial(tab, caret_font(app), app.ui.recent_symbols);
}


std::optional<SpecialInsert> special_insert(std::size_t row) {
  if (row >= std::size(kSpecialCharacters)) return std::nullopt;
  const SpecialCharacter& special = kSpecialCharacters[row];
  SpecialInsert out;
  out.ch = char_text(special.code_point);
  // A row with its own editing command runs that command without parameters, since the command
  // already determines the character. The other rows go through "insert.symbol" with the character
  // as a parameter. `ch` is filled in both cases because the recent list needs it.
  if (special.command.empty()) {
    out.command = "insert.symbol";
    out.params = base::Json{{"char", out.ch}};
  } else {
    out.command = std::string(special.command);
    out.params = base::Json::object();
  }
  return out;
}

}  // namespace dialogs

}  // namespace ui

namespace ui::dialogs {

namespace {

constexpr float kGridMaxHeight = 240;
constexpr float kScrollBarWidth = 10;

// The glyph's white mask tinted with `colour`, cached under the mask's key and the colour.
std::optional<toolkit::TextureHandle> tinted_glyph(App& app, toolkit::Context& ctx, const std::string& font,
                                                   char32_t c, toolkit::Color colour) {
  const previews::GlyphRequest request{font, static_cast<std::uint32_t>(c), ctx.pixels_per_point()};
  // The colour is part of the key because the same glyph is drawn in the text colour and, when
  // selected, in the on-accent colour; without it one cell would reuse the other's tint.
  const std::string key = previews::symbol_key(request) + ":" + std::to_string(colour.r) + "," +
                          std::to_string(colour.g) + "," + std::to_string(colour.b);
  return previews::cached_texture(app.thumbnails, ctx, key, [&]() -> std::optional<toolkit::Image> {
    std::optional<toolkit::Image> mask = previews::glyph_image(request.family, request.code_point, request.scale);
    if (!mask) return std::nullopt;
    // Scales each colour channel by the mask's alpha and leaves alpha itself alone, giving
    // premultiplied pixels: a channel of 200 at coverage 128 becomes 100. The `i + 3` bound keeps
    // an incomplete last pixel from being read.
    for (std::size_t i = 0; i + 3 < mask->rgba.size(); i += 4) {
      const unsigned coverage = mask->rgba[i + 3];
      mask->rgba[i] = static_cast<std::uint8_t>(colour.r * coverage / 255);
      mask->rgba[i + 1] = static_cast<std::uint8_t>(colour.g * coverage / 255);
      mask->rgba[i + 2] = static_cast<std::uint8_t>(colour.b * coverage / 255);
    }
    return mask;
  });
}

void record_cell(toolkit::Context& ctx, std::string_view kind, std::string label, const toolkit::Rect& rect,
                 bool selected) {
  toolkit::Widget widget;
  widget.kind = std::string(kind);
  widget.label = std::move(label);
  widget.rect = rect;
  widget.selected = selected;
  widget.area = "dialog";
  widget.group = "Symbol";
  ctx.record_widget(std::move(widget));
}

// Takes the next `height` points of the body, `width` wide.
toolkit::Rect take(toolkit::Ui& ui, float width, float height) { return ui.allocate(width, height); }

// Reads this frame's wheel over `viewport` as a change of offset.
float wheel_delta(toolkit::Context& ctx, const toolkit::Rect& viewport, float pitch) {
  const std::optional<toolkit::Point> pointer = ui_input::pointer_pos(ctx);
  // With the pointer outside the grid the wheel is left out of its offset.
  if (!pointer || !widgets::contains(viewport, *pointer)) return 0;
  float delta = 0;
  for (const toolkit::Event& event : ctx.input().events) {
    if (const auto* wheel = std::get_if<toolkit::event::Wheel>(&event)) {
      // Brings the three wheel units to points: a line counts as one grid row and a page as one
      // viewport height. The sign is flipped because the offset grows downwards: with a pitch of
      // 34, a delta of -3 lines adds 102 points.
      const float unit = wheel->unit == toolkit::event::WheelUnit::Point ? 1 : wheel->unit == toolkit::event::WheelUnit::Line
                                                                            ? pitch
                                                                            : viewport.height();
      delta -= wheel->delta.y * unit;
    }
  }
  return delta;
}

}  // namespace

CellClick symbol_glyph_cell(App& app, toolkit::Context& ctx, const toolkit::Rect& cell, const std::string& font,
                            char32_t c, bool selected, const theme::InterfacePalette& palette, std::uint64_t id,
                            std::string_view kind) {
  const widgets::Response response = widgets::interact(ctx, cell, id);
  toolkit::Painter& painter = ctx.painter();
  const toolkit::Color fill = selected ? palette.accent : response.hovered ? palette.hover : palette.window;
  painter.rounded_rect(cell, 0, fill, toolkit::Stroke{1, palette.border});
  const toolkit::Color ink = selected ? palette.on_accent : palette.text;
  if (const std::optional<toolkit::TextureHandle> texture = tinted_glyph(app, ctx, font, c, ink)) {
    // The texture is measured in pixels and the cell in points: a 48-pixel picture at 2 pixels per
    // point is drawn 24 points wide, centred in the cell. The lower bound on the scale prevents a
    // division by zero.
    const auto [w, h] = (*texture)->size();
    const float ppp = std::max(ctx.pixels_per_point(), 0.01F);
    const float width = static_cast<float>(w) / ppp;
    const float height = static_cast<float>(h) / ppp;
    const float left = (cell.left + cell.right - width) / 2;
    const float top = (cell.top + cell.bottom - height) / 2;
    painter.image(*texture, toolkit::Rect{left, top, left + width, top + height});
  } else {
    // The glyph pictures are rendered a few a frame; until this one is, the character stands
    // in the interface's type, so a grid is full from the frame that opens it.
    painter.text(toolkit::Point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}, toolkit::Align::Center,
                 toolkit::Align::Center, char_text(c), 14, toolkit::FontFamily::Proportional, ink);
  }
  record_cell(ctx, kind, char_text(c), cell, selected);
  // A double click also counts as a pick, so the caller selects the character before the insertion
  // that the same click asks for.
  return CellClick{response.clicked || response.double_clicked, response.double_clicked};
}

namespace {

// The grid of the effective font's characters; only the rows inside the viewport are built.
CellClick character_grid(App& app, toolkit::Ui& ui, SymbolForm& form, std::optional<char32_t>& picked) {
  toolkit::Context& ctx = ui.context();
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const float pitch = kCellSide + ctx.styles().light.spacing.item_spacing.y;
  // Rounds up so that a partly filled last row counts: 17 characters need 2 rows.
  const std::size_t rows = (form.chars.size() + kGridColumns - 1) / kGridColumns;
  const float content = static_cast<float>(rows) * pitch;
  // At least one cell high even with no characters, and at most 240 points; beyond that the grid
  // scrolls.
  const float height = std::min(kGridMaxHeight, std::max(content, kCellSide));
  const toolkit::Rect viewport = take(ui, kGridColumns * kCellSide + kScrollBarWidth + 2, height);
  toolkit::Memory& memory = ctx.memory();
  const std::uint64_t offset_id = toolkit::memory_id("symbol_grid");
  // The offset lives in the toolkit's memory between frames, not in the form.
  float offset = memory.get<float>(offset_id).value_or(0);
  if (form.scroll_to) {
    // Stops one row above the target so that it appears with some context: row 5 scrolls to the
    // top of row 4. The request is cleared once used; otherwise it would override the wheel on
    // every following frame.
    offset = static_cast<float>(*form.scroll_to > 0 ? *form.scroll_to - 1 : 0) * pitch;
    form.scroll_to.reset();
  }
  offset += wheel_delta(ctx, viewport, pitch);
  // Clamping comes last because the stored offset may stem from a font with more rows, and a
  // requested row near the end can lie past the furthest scroll position.
  offset = std::clamp(offset, 0.0F, std::max(0.0F, content - height));
  memory.set(offset_id, offset);

  toolkit::Painter& painter = ui.painter();
  painter.push_clip(viewport);
  CellClick result;
  const widgets::RowRange visible = widgets::visible_rows(offset, height, pitch, rows);
  for (std::size_t row = visible.first; row < visible.last; ++row) {
    const float top = viewport.top + static_cast<float>(row) * pitch - offset;
    for (std::size_t col = 0; col < kGridColumns; ++col) {
      const std::size_t index = row * kGridColumns + col;
      // The last row may be short.
      if (index >= form.chars.size()) break;
      const char32_t c = form.chars[index];
      const float left = viewport.left + static_cast<float>(col) * kCellSide;
      const CellClick click =
          symbol_glyph_cell(app, ctx, toolkit::Rect{left, top, left + kCellSide, top + kCellSide},
                            form.effective_font(), c, form.selected == c, palette,
                            toolkit::memory_id("symbol_cell") ^ static_cast<std::uint64_t>(index));
      if (click.picked) {
        picked = c;
        result.picked = true;
        result.insert = result.insert || click.insert;
      }
    }
  }
  // Must pair with the push_clip above, and comes before the thumb, which is then drawn without
  // that clip.
  painter.pop_clip();
  if (content > height) {
    // The thumb's share of the track equals the visible share of the content, with a 16-point
    // minimum. For 960 points of content in 240 the thumb is 60 high, and at the furthest offset
    // of 720 its top sits 180 down, flush with the bottom. The enclosing test keeps `content -
    // height` above zero.
    const float thumb = std::max(16.0F, height * height / content);
    const float top = viewport.top + (height - thumb) * offset / (content - height);
    painter.rounded_rect(toolkit::Rect{viewport.right - kScrollBarWidth + 2, top, viewport.right - 2, top + thumb}, 3,
                         palette.border, toolkit::Stroke{});
  }
  return result;
}

bool run_insert(App& app, std::string_view command, const base::Json& params) {
  return app.run_command(command, params).has_value();
}

void symbols_tab(App& app, toolkit::Ui& ui, SymbolForm& form, bool& insert) {
  // Has to run before anything else here, since the subset box and the grid both read
  // `form.chars`.
  form.refresh_chars(family_chars);
  toolkit::Context& ctx = ui.context();

  // The font and subset boxes.
  ui.label(i18n::tr("Font:"));
  ui.same_line();
  static std::optional<std::vector<std::string>> families_cache;
  std::vector<std::string> fonts{i18n::tr("(normal text)")};
  for (std::string& family : widgets::font_family_names(families_cache)) fonts.push_back(std::move(family));
  std::size_t font_index = 0;
  if (!form.font.empty()) {
    // The search skips the first entry, which is the translated placeholder and not a family. A
    // font that is not installed gives an index past the end, so no entry is marked as current.
    const auto it = std::find(fonts.begin() + 1, fonts.end(), form.font);
    font_index = it == fonts.end() ? fonts.size() : static_cast<std::size_t>(it - fonts.begin());
  }
  if (ui.combo("symbol_font", font_index, fonts, 190)) {
    // Entry 0 is stored as an empty font, never as its translated label. A family name of nothing
    // but blanks is treated the same way.
    const std::string chosen = font_index == 0 ? std::string() : fonts[font_index];
    form.font = chosen.find_first_not_of(" \t") == std::string::npos ? std::string() : chosen;
    // Reloads at once, so the subset box and the grid below already show the new font in this
    // frame.
    form.refresh_chars(family_chars);
  }
  ui.same_line(8);
  ui.label(i18n::tr("Subset:"));
  ui.same_line();
  const std::vector<const UnicodeBlock*> blocks = covered_blocks(form.chars);
  std::vector<std::string> block_names;
  // One past the end means that no listed block holds the selection. The test on the combo's
  // result below guards against using that value as an index.
  std::size_t block_index = blocks.size();
  const UnicodeBlock* current = form.selected ? block_of(*form.selected) : nullptr;
  for (const UnicodeBlock* block : blocks) {
    if (block == current) block_index = block_names.size();
    block_names.emplace_back(block->name);
  }
  if (ui.combo("symbol_subset", block_index, block_names, 170) && block_index < blocks.size()) {
    form.jump_to_block(blocks[block_index]->name);
  }
  ui.add_space(4);

  // The grid.
  std::optional<char32_t> picked;
  const CellClick grid = character_grid(app, ui, form, picked);
  if (form.chars.empty()) ui.label(i18n::tr("This font has no characters to show."));
  // Applied after the grid is drawn, so the highlight moves on the next frame, while a double
  // click can already insert the new selection in this one.
  if (picked) {
    form.selected = *picked;
    form.code = code_text(*picked);
  }
  insert = insert || grid.insert;

  // The recently used symbols.
  ui.add_space(6);
  ui.label(i18n::tr("Recently used symbols:"));
  const std::vector<RecentSymbol> recent = app.ui.recent_symbols;
  const std::size_t shown = std::min(recent.size(), kRecentShown);
  // Reserves all sixteen places even when fewer are filled, so the rows below do not shift as the
  // list grows.
  const toolkit::Rect row = ui.allocate(kRecentShown * kCellSide, kCellSide);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  for (std::size_t i = 0; i < shown; ++i) {
    const RecentSymbol& entry = recent[i];
    // An entry without text leaves its place empty, because positions follow the entry's index.
    if (entry.ch.empty()) continue;
    const char32_t c = base::utf8::decode_lossy(entry.ch, 0).scalar;
    const float left = row.left + static_cast<float>(i) * kCellSide;
    const CellClick click = symbol_glyph_cell(app, ctx, toolkit::Rect{left, row.top, left + kCellSide, row.bottom},
                                              entry.font.empty() ? form.text_font : entry.font, c, false, palette,
                                              toolkit::memory_id("symbol_recent") ^ static_cast<std::uint64_t>(i), "recentSymbol");
    if (!click.picked) continue;
    form.font = entry.font;
    // Set before the refresh so that refresh_chars tests this character against the entry's font.
    // If the font changed and lacks the character, a replacement is selected; if the font is the
    // same, the early return leaves the character selected without a check.
    form.selected = c;
    form.refresh_chars(family_chars);
    form.code = form.selected ? code_text(*form.selected) : std::string();
    const auto at = std::lower_bound(form.chars.begin(), form.chars.end(), c);
    // Drops a scroll request aimed at a replacement character; the grid moves only when the
    // clicked character itself is in the list.
    form.scroll_to.reset();
    if (at != form.chars.end() && *at == c) form.scroll_to = static_cast<std::size_t>(at - form.chars.begin()) / kGridColumns;
    insert = insert || click.insert;
  }

  // The code row.
  ui.add_space(6);
  ui.label("U+" + (form.selected ? code_text(*form.selected) : std::string()), 12, toolkit::FontFamily::Semibold);
  ui.same_line();
  ui.label(i18n::tr("Character code:"));
  ui.same_line();
  // The label to the left shows the selection's code in full form, while this field holds what was
  // typed, so the two can differ during editing.
  if (ui.text_field("symbol_code", form.code, 70).changed) form.enter_code(form.code);
  ui.same_line();
  ui.label(i18n::tr("from Unicode (hex)"));
}

void special_tab(App& app, toolkit::Ui& ui, SymbolForm& form, bool& insert) {
  toolkit::Context& ctx = ui.context();
  ui.begin_scroll("special_chars", ui.available_width(), 300);
  ui.begin_grid("special_grid", 3, toolkit::Point{14, 4});
  ui.label(i18n::tr("Character"), 12, toolkit::FontFamily::Semibold);
  ui.label("");
  ui.label(i18n::tr("Shortcut key:"), 12, toolkit::FontFamily::Semibold);
  ui.end_grid_row();
  for (std::size_t i = 0; i < std::size(kSpecialCharacters); ++i) {
    const SpecialCharacter& special = kSpecialCharacters[i];
    const char32_t c = special.code_point;
    // Spaces, the optional hyphen and the zero-width characters get an empty first column, as they
    // have no visible shape to show; their names identify them.
    const bool blank = c == 0x2002 || c == 0x2003 || c == 0x2005 || c == 0x00A0 || c == 0x00AD || c == 0x200B ||
                       c == 0x2060;
    // At the body size: a label of its own size is painted past the scroll area's clip.
    ui.label(blank ? std::string() : char_text(c));
    if (ui.selectable(i18n::tr(special.name), form.special == i)) {
      form.special = static_cast<std::uint32_t>(i);
      // Tested only inside the row that was just activated, so a double click elsewhere inserts
      // nothing, and `form.special` already names the right row when draw_symbol_page inserts.
      if (ui_input::double_clicked(ctx, toolkit::event::Button::Primary)) insert = true;
    }
    ui.label(special.command.empty() ? std::string() : app.shortcut_text(special.command));
    ui.end_grid_row();
  }
  ui.end_grid();
  ui.end_scroll();
}

}  // namespace

bool draw_symbol_page(App& app, toolkit::Ui& ui, SymbolForm& form) {
  constexpr std::string_view kTabs[] = {"Symbols", "Special Characters"};
  for (std::uint32_t i = 0; i < std::size(kTabs); ++i) {
    if (i > 0) ui.same_line();
    const std::string label = i18n::tr(kTabs[i]);
    const float width = ui.painter().text_width(label, 12.5F, toolkit::FontFamily::Proportional) + 16;
    // The tab changes before the body is chosen below, so a click shows the new page in the same
    // frame.
    if (ui.selectable(label, form.tab == i, width)) form.tab = i;
  }
  ui.separator();
  bool insert = false;
  if (form.tab == 0) {
    symbols_tab(app, ui, form, insert);
  } else {
    special_tab(app, ui, form, insert);
  }
  // The Special Characters tab always has a row to insert; the Symbols tab needs a selected
  // character.
  const bool enabled = form.tab != 0 || form.selected.has_value();
  const auto [primary, secondary] = button_row(ui, "Insert", "Close", enabled);
  insert = insert || primary;
  if (insert && form.tab == 0) {
    if (const std::optional<base::Json> params = form.insert_params()) {
      // A symbol enters the recent list only after its command succeeded. The stored font is the
      // chosen one, so a symbol inserted as normal text keeps an empty font and later follows the
      // text font at the caret.
      if (run_insert(app, "insert.symbol", *params)) remember_recent_symbol(app, char_text(*form.selected), form.font);
    }
  } else if (insert) {
    if (const std::optional<SpecialInsert> special = special_insert(form.special)) {
      // Stored with an empty font, since special characters are inserted without one.
      if (run_insert(app, special->command, special->params)) remember_recent_symbol(app, special->ch, "");
    }
  }
  return secondary;
}

}  // namespace ui::dialogs
