// Pasting pictures: when the clipboard holds a bitmap or picture files, "insert.picture" runs
// once per picture instead of the text paste — with a PNG as Base64 "data" for a bitmap and a
// "path" for each file. Also tells the keyboard whether pasted text is a list of picture
// files. Interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "ui/shell/app.h"

namespace ui::paste_picture {

inline constexpr std::size_t kMaxFiles = 20;
inline constexpr std::uintmax_t kMaxFileBytes = 209'715'200;  // shown as "200 MB"
inline constexpr std::uint32_t kMaxSide = 16000;
inline constexpr std::uint64_t kMaxPixels = 50'000'000;
inline constexpr std::size_t kMaxListText = 65536;

// Pastes the clipboard's picture files or bitmap; none when it holds neither (the caller then
// pastes text), else the result of the last command run or the refusal.
std::optional<UiResult> paste_clipboard_picture(App& app);

// The row of "edit.paste": without text of its own, it pastes the clipboard's pictures first.
std::vector<CommandRow> command_rows();

// Whether the clipboard holds a bitmap or at least one picture file.
bool clipboard_has_picture(App& app);

// Whether every non-empty, non-comment line of the text names a picture file by an absolute
// path or a file URI (1 to 20 lines, at most 65536 bytes).
bool text_names_pictures(std::string_view text);

// Whether the path's file name ends in a picture extension (png, jpg, jpeg, gif, webp, bmp;
// any case).
bool is_picture_file(std::string_view path);

// The RGBA pixels (straight alpha, rows from the top) as a PNG file, or why not.
base::Result<std::vector<std::uint8_t>> encode_png(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgba);

}  // namespace ui::paste_picture
