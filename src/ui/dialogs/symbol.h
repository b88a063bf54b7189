// The Symbol dialog: its Unicode block and special character tables, the code text of a
// character, the recently used symbols, the visible rows of its grid and its page with the
// Symbols and Special Characters tabs. The form is owned by the open dialog; interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialogs/dialog_forms.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/shell/ui_state.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::dialogs {

struct UnicodeBlock {
  std::string_view name;
  char32_t first = 0;
  char32_t last = 0;
};

// The blocks of the Subset box, in its order; names are not translated.
inline constexpr UnicodeBlock kUnicodeBlocks[] = {
    {"Basic Latin", 0x0020, 0x007F},
    {"Latin-1 Supplement", 0x0080, 0x00FF},
    {"Latin Extended-A", 0x0100, 0x017F},
    {"Latin Extended-B", 0x0180, 0x024F},
    {"IPA Extensions", 0x0250, 0x02AF},
    {"Spacing Modifier Letters", 0x02B0, 0x02FF},
    {"Combining Diacritical Marks", 0x0300, 0x036F},
    {"Greek and Coptic", 0x0370, 0x03FF},
    {"Cyrillic", 0x0400, 0x052F},
    {"Armenian", 0x0530, 0x058F},
    {"Hebrew", 0x0590, 0x05FF},
    {"Arabic", 0x0600, 0x06FF},
    {"Devanagari", 0x0900, 0x097F},
    {"Thai", 0x0E00, 0x0E7F},
    {"Georgian", 0x10A0, 0x10FF},
    {"Hangul Jamo", 0x1100, 0x11FF},
    {"Phonetic Extensions", 0x1D00, 0x1DBF},
    {"Latin Extended Additional", 0x1E00, 0x1EFF},
    {"Greek Extended", 0x1F00, 0x1FFF},
    {"General Punctuation", 0x2000, 0x206F},
    {"Superscripts and Subscripts", 0x2070, 0x209F},
    {"Currency Symbols", 0x20A0, 0x20CF},
    {"Letterlike Symbols", 0x2100, 0x214F},
    {"Number Forms", 0x2150, 0x218F},
    {"Arrows", 0x2190, 0x21FF},
    {"Mathematical Operators", 0x2200, 0x22FF},
    {"Miscellaneous Technical", 0x2300, 0x23FF},
    {"Enclosed Alphanumerics", 0x2460, 0x24FF},
    {"Box Drawing", 0x2500, 0x257F},
    {"Block Elements", 0x2580, 0x259F},
    {"Geometric Shapes", 0x25A0, 0x25FF},
    {"Miscellaneous Symbols", 0x2600, 0x26FF},
    {"Dingbats", 0x2700, 0x27BF},
    {"Supplemental Arrows", 0x27F0, 0x27FF},
    {"Braille Patterns", 0x2800, 0x28FF},
    {"Supplemental Mathematical Operators", 0x2A00, 0x2AFF},
    {"CJK Symbols and Punctuation", 0x3000, 0x303F},
    {"Hiragana", 0x3040, 0x309F},
    {"Katakana", 0x30A0, 0x30FF},
    {"CJK Unified Ideographs", 0x4E00, 0x9FFF},
    {"Hangul Syllables", 0xAC00, 0xD7AF},
    {"Private Use Area", 0xE000, 0xF8FF},
    {"Alphabetic Presentation Forms", 0xFB00, 0xFB4F},
    {"Halfwidth and Fullwidth Forms", 0xFF00, 0xFFEF},
    {"Specials", 0xFFF0, 0xFFFF},
    {"Mathematical Alphanumeric Symbols", 0x1D400, 0x1D7FF},
    {"Emoji and Pictographs", 0x1F300, 0x1FAFF},
};

struct SpecialCharacter {
  std::string_view name;  // translated when shown
  char32_t code_point = 0;
  std::string_view command;  // the editing command that inserts it; empty: "insert.symbol"
};

inline constexpr SpecialCharacter kSpecialCharacters[] = {
    {"Em Dash", 0x2014, ""},
    {"En Dash", 0x2013, ""},
    {"Nonbreaking Hyphen", 0x2011, "text.nbHyphen"},
    {"Optional Hyphen", 0x00AD, "text.optionalHyphen"},
    {"Em Space", 0x2003, ""},
    {"En Space", 0x2002, ""},
    {"1/4 Em Space", 0x2005, ""},
    {"Nonbreaking Space", 0x00A0, "text.nbsp"},
    {"Copyright", 0x00A9, ""},
    {"Registered", 0x00AE, ""},
    {"Trademark", 0x2122, ""},
    {"Section Mark", 0x00A7, ""},
    {"Paragraph Mark", 0x00B6, ""},
    {"Ellipsis", 0x2026, ""},
    {"Single Opening Quote", 0x2018, ""},
    {"Single Closing Quote", 0x2019, ""},
    {"Double Opening Quote", 0x201C, ""},
    {"Double Closing Quote", 0x201D, ""},
    {"No-Width Optional Break", 0x200B, ""},
    {"No-Width Non Break", 0x2060, ""},
};

// Cells in a grid row, the cell's side and the recent symbols shown.
inline constexpr std::size_t kGridColumns = 16;
inline constexpr float kCellSide = 30;
inline constexpr std::size_t kRecentShown = 16;

// The code text of a character: upper-case hexadecimal, at least four digits.
std::string code_text(char32_t c);
// The character as UTF-8.
std::string char_text(char32_t c);
// The block that holds `c`, if any.
const UnicodeBlock* block_of(char32_t c);
// The blocks that hold at least one of the sorted characters, in table order.
std::vector<const UnicodeBlock*> covered_blocks(const std::vector<char32_t>& chars);
// Parses a typed code: trimmed, leading "U+" and then "u+" prefixes stripped, hexadecimal with
// one optional "+", a Unicode scalar value.
std::optional<char32_t> parse_code(std::string_view text);

// The characters a font family can show in the grid: the code points its resolved face maps,
// without controls (below 32 and 127-159) and surrogates.
std::vector<char32_t> family_chars(std::string_view family);
// The same filter over any sorted list of code points.
std::vector<char32_t> grid_chars(const std::vector<std::uint32_t>& covered);

// Adds an inserted symbol at the front of the recently used list: its other copies removed,
// at most 20 kept.
void remember_recent_symbol(std::vector<RecentSymbol>& recent, std::string ch, std::string font);
void remember_recent_symbol(App& app, std::string ch, std::string font);

// The font family of new text at the caret; "Aptos" when the caret is in no paragraph.
std::string caret_font(const App& app);
// The form for the dialog names "symbol" (tab 0) and "specialCharacters" (tab 1).
SymbolForm symbol_form(const App& app, std::uint32_t tab);

// The parameters and command of a special character row; none past the table.
struct SpecialInsert {
  std::string command;
  base::Json params;
  std::string ch;
};
std::optional<SpecialInsert> special_insert(std::size_t row);

// What a click on a glyph cell asked for: the character, and with a double click its insertion.
struct CellClick {
  bool picked = false;
  bool insert = false;
};
// One 30 × 30 clickable cell showing `c` in `font` from the glyph cache (only its background
// until the picture exists), in the accent colour when selected; listed in the widget read-out
// as `kind` with the character as its label.
CellClick symbol_glyph_cell(App& app, toolkit::Context& ctx, const toolkit::Rect& cell, const std::string& font,
                            char32_t c, bool selected, const theme::InterfacePalette& palette, std::uint64_t id,
                            std::string_view kind = "symbolCell");

// The Symbol dialog's page: inserting leaves it open; true when it is to close.
bool draw_symbol_page(App& app, toolkit::Ui& ui, SymbolForm& form);

}  // namespace ui::dialogs
