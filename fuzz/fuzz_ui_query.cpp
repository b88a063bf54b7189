// One interface query of the desktop program on a fresh interface state without a window: the
// input up to the first newline is the "ui." identifier, the rest its parameters as JSON text.
// The parameters also go through the dialog forms' level and markup readers. File dialogs
// have no runner here (every request is a cancel) and printing keeps the PDF in memory, so
// nothing touches the file system.
// Dictionary: json
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/json_parse.h"
#include "ui/dialogs/dialog_forms.h"
#include "ui/shell/app.h"
#include "program_services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = whole.find('\n');
  const std::string_view id = whole.substr(0, newline);
  const std::string_view text = newline == std::string_view::npos ? std::string_view() : whole.substr(newline + 1);
  base::Result<base::Json> parsed = base::parse_json(text);
  const base::Json params = parsed ? std::move(*parsed) : base::Json::object();

  for (std::size_t level = 0; level < 9; ++level) (void)ui::ListLevelForm::from_level_json(level, params).to_json();
  (void)ui::TrackOptionsForm::from_markup_value(params).to_json();

  if (!id.starts_with("ui.")) return 0;
  ui::AppHost host;
  host.clock = [] { return 1.0e12; };
  host.print_hook = [](std::span<const std::uint8_t> pdf) -> base::Status {
    if (pdf.empty()) __builtin_trap();
    return {};
  };
  ui::App app(engine::session::Session(doc::Document::create(), program_services()), std::move(host));
  (void)app.answer_ui_query(id, params);
  if (app.ui.interface_size < ui::kMinInterfaceSize || app.ui.interface_size > ui::kMaxInterfaceSize) __builtin_trap();
  return 0;
}
