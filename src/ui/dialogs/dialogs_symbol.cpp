#include "ui/dialogs/dialogs_symbol.h"

#include <algorithm>
#include <charconv>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/para.h"
#include "fonts/face.h"
#include "fonts/fontdb.h"
#include "ui/dialogs/dialogs_insert.h"
#include "ui/shell/app.h"

namespace ui {

namespace {

// The index of `c` in the sorted list, if it is there.
std::optional<std::size_t> index_of(const std::vector<char32_t>& chars, char32_t c) {
  const auto it = std::lower_bound(chars.begin(), chars.end(), c);
  if (it == chars.end() || *it != c) return std::nullopt;
  return static_cast<std::size_t>(it - chars.begin());
}

}  // namespace

SymbolForm SymbolForm::initial(std::uint32_t tab, std::string text_font, const std::vector<RecentSymbol>& recent) {
  SymbolForm form;
  form.tab = tab;
  form.text_font = std::move(text_font);
  if (!recent.empty()) {
    const RecentSymbol& newest = recent.front();
    if (!newest.ch.empty()) form.selected = base::utf8::decode_lossy(newest.ch, 0).scalar;
    form.font = newest.font;
  }
  form.code = form.selected ? dialogs_insert::code_text(*form.selected) : std::string();
  return form;
}

void SymbolForm::refresh_chars(const std::function<std::vector<char32_t>(std::string_view)>& covered) {
  const std::string name = effective_font();
  if (chars_font == name) return;
  chars = covered(name);
  chars_font = name;
  const bool kept = selected && index_of(chars, *selected).has_value();
  if (!kept) {
    const auto printable = std::find_if(chars.begin(), chars.end(), [](char32_t c) { return c >= 33; });
    if (printable != chars.end()) {
      selected = *printable;
    } else if (!chars.empty()) {
      selected = chars.front();
    } else {
      selected.reset();
    }
  }
  code = selected ? dialogs_insert::code_text(*selected) : std::string();
  if (selected) {
    if (const std::optional<std::size_t> at = index_of(chars, *selected)) scroll_to = *at / dialogs_insert::kGridColumns;
  }
}

void SymbolForm::enter_code(std::string_view text) {
  const std::optional<char32_t> c = dialogs_insert::parse_code(text);
  if (!c) return;
  const std::optional<std::size_t> at = index_of(chars, *c);
  if (!at) return;
  selected = *c;
  scroll_to = *at / dialogs_insert::kGridColumns;
}

void SymbolForm::jump_to_block(std::string_view name) {
  const auto block = std::find_if(std::begin(dialogs_insert::kUnicodeBlocks), std::end(dialogs_insert::kUnicodeBlocks),
                                  [&](const dialogs_insert::UnicodeBlock& b) { return b.name == name; });
  if (block == std::end(dialogs_insert::kUnicodeBlocks)) return;
  const auto it = std::lower_bound(chars.begin(), chars.end(), block->first);
  if (it == chars.end() || *it > block->last) return;
  selected = *it;
  code = dialogs_insert::code_text(*it);
  scroll_to = static_cast<std::size_t>(it - chars.begin()) / dialogs_insert::kGridColumns;
}

std::optional<base::Json> SymbolForm::insert_params() const {
  if (!selected) return std::nullopt;
  base::Json params{{"char", dialogs_insert::char_text(*selected)}};
  if (!font.empty()) params["font"] = font;
  return params;
}

namespace dialogs_insert {

std::string code_text(char32_t c) {
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(c), 16);
  std::string hex(digits, end);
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
  for (const UnicodeBlock& block : kUnicodeBlocks) {
    if (c >= block.first && c <= block.last) return &block;
  }
  return nullptr;
}

std::vector<const UnicodeBlock*> covered_blocks(const std::vector<char32_t>& chars) {
  std::vector<const UnicodeBlock*> out;
  for (const UnicodeBlock& block : kUnicodeBlocks) {
    const auto it = std::lower_bound(chars.begin(), chars.end(), block.first);
    if (it != chars.end() && *it <= block.last) out.push_back(&block);
  }
  return out;
}

std::optional<char32_t> parse_code(std::string_view text) {
  text = base::trim_ascii_space(text);
  while (text.starts_with("U+")) text.remove_prefix(2);
  while (text.starts_with("u+")) text.remove_prefix(2);
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(value);
}

std::vector<char32_t> grid_chars(const std::vector<std::uint32_t>& covered) {
  std::vector<char32_t> out;
  out.reserve(covered.size());
  for (const std::uint32_t c : covered) {
    if (c < 32 || (c >= 127 && c <= 159) || (c >= 0xD800 && c <= 0xDFFF)) continue;
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

std::vector<char32_t> family_chars(std::string_view family) {
  const fonts::fontdb::ResolvedFace resolved = fonts::fontdb::resolve_family(family, false, false);
  if (!resolved.face) return {};
  std::vector<std::uint32_t> covered;
  for (const auto& [c, glyph] : resolved.face->covered_chars()) covered.push_back(c);
  return grid_chars(covered);
}

void remember_recent_symbol(std::vector<RecentSymbol>& recent, std::string ch, std::string font) {
  RecentSymbol entry{std::move(ch), std::move(font)};
  std::erase(recent, entry);
  recent.insert(recent.begin(), std::move(entry));
  if (recent.size() > kMaxRecentSymbols) recent.resize(kMaxRecentSymbols);
}

void remember_recent_symbol(App& app, std::string ch, std::string font) {
  remember_recent_symbol(app.ui.recent_symbols, std::move(ch), std::move(font));
}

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
  if (special.command.empty()) {
    out.command = "insert.symbol";
    out.params = base::Json{{"char", out.ch}};
  } else {
    out.command = std::string(special.command);
    out.params = base::Json::object();
  }
  return out;
}

}  // namespace dialogs_insert

}  // namespace ui
