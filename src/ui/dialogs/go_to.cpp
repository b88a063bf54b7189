#include "ui/dialogs/go_to.h"

#include <algorithm>
#include <charconv>

#include "base/json_text.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

std::optional<std::uint64_t> parse_page_number(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;  // beyond 64 bits
  return value;
}

std::optional<base::Json> goto_params(const GotoDialog& dialog) {
  const std::optional<std::uint64_t> page = parse_page_number(dialog.page);
  if (!page) return std::nullopt;
  return base::Json{{"page", base::json_u64(*page)}};
}

bool draw_page(App& app, toolkit::Ui& ui, GotoDialog& go) {
  ui.label(i18n::tr("Enter page number:"));
  ui.same_line();
  (void)ui.text_field("page", go.page);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Go To"));
  if (!answer.ok) return answer.cancel;
  if (const std::optional<base::Json> params = goto_params(go)) (void)app.run_command("edit.goto", *params);
  return true;
}

}  // namespace ui::dialogs
