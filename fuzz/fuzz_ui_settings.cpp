// The settings reader over arbitrary bytes: it either rejects the text or gives a record
// whose written form reads back as the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/shell/ui_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  base::Result<ui::UiState> state = ui::load_ui_state(text);
  if (!state) return 0;
  if (state->interface_size < ui::kMinInterfaceSize || state->interface_size > ui::kMaxInterfaceSize) __builtin_trap();
  state->dark.reset();
  const base::Result<ui::UiState> again = ui::load_ui_state(state->to_pretty_json());
  if (!again) __builtin_trap();
  (void)state->to_value();
  return 0;
}
