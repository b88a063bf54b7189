#include "ui/dialogs/hyperlink.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/white_space.h"

#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

base::Json link_params(const LinkDialog& dialog) { return base::Json{{"url", dialog.url}, {"text", dialog.text}}; }

bool names_an_address(std::string_view url) {
  const std::string_view trimmed = base::trim_white_space(url);
  if (trimmed.empty()) return false;
  // A scheme alone ("https://", "mailto:") is the start the dialog offers, not an address.
  const std::size_t colon = trimmed.find(':');
  if (colon == std::string_view::npos || colon == 0) return true;
  const std::string_view scheme = trimmed.substr(0, colon);
  const bool scheme_only = std::ranges::all_of(scheme, [](char c) {
    const char lower = base::ascii_lower(c);
    return (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
  std::string_view rest = trimmed.substr(colon + 1);
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  return !(scheme_only && rest.empty());
}

bool draw_page(App& app, toolkit::Ui& ui, LinkDialog& link) {
  ui.begin_grid("lnk", 2, toolkit::Point{8, 4});
  ui.label(i18n::tr("Text to display:"));
  (void)ui.text_field("text", link.text);
  ui.end_grid_row();
  ui.label(i18n::tr("Address:"));
  const std::string before = link.url;
  (void)ui.text_field("url", link.url);
  if (link.url != before) link.message.clear();
  ui.end_grid_row();
  ui.end_grid();
  error_message(ui, link.message);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  // OK makes no link until an address is typed, and says so beside the box.
  if (!names_an_address(link.url)) {
    link.message = i18n::tr("Type the address the link goes to.");
    return false;
  }
  (void)app.run_command("insert.link", link_params(link));
  return true;
}

}  // namespace ui::dialogs
