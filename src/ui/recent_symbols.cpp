/*
 * Keeps the list unique by removing a symbol's old entry before putting it in front.
 */
#include "ui/recent_symbols.h"

#include <algorithm>
#include <string>

#include "ui/app.h"

namespace ui::dialogs_insert {

void push_recent_symbol(std::vector<RecentSymbol>& recent, std::string_view ch, std::string_view font) {
  const auto same = [&](const RecentSymbol& s) { return s.ch == ch && s.font == font; };
  recent.erase(std::remove_if(recent.begin(), recent.end(), same), recent.end());
  recent.insert(recent.begin(), RecentSymbol{std::string(ch), std::string(font)});
  // A new symbol in a full list makes one entry too many, so the oldest, at the end, is dropped.
  if (recent.size() > kMaxRecentSymbols) recent.resize(kMaxRecentSymbols);
}

void remember_recent_symbol(App& app, std::string_view ch, std::string_view font) {
  push_recent_symbol(app.ui.recent_symbols, ch, font);
}

}  // namespace ui::dialogs_insert
