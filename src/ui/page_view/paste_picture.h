// Pasting what the clipboard holds besides text: when it holds a bitmap or picture files,
// "insert.picture" runs once per picture instead of the text paste — with a PNG as Base64
// "data" for a bitmap and a "path" for each file; the RTF and HTML of another program go to
// "edit.pasteSpecial". Also tells the keyboard whether pasted text is a list of picture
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

// What the clipboard holds besides text, as the program shell reads it (nothing without it).
ClipboardContent clipboard_content(App& app);

// Pastes the clipboard's picture files or bitmap; none when it holds neither (the caller then
// pastes text), else the result of the last command run or the refusal.
std::optional<UiResult> paste_clipboard_picture(App& app);
// The same for content already read.
std::optional<UiResult> paste_picture_of(App& app, const ClipboardContent& content);

// Pastes the clipboard's pictures as paste_clipboard_picture does, or else the RTF (before
// HTML) of another program that offers no plain text beside it, which would otherwise paste
// nothing; none when the clipboard holds neither.
std::optional<UiResult> paste_clipboard_content(App& app);

// The "rtf" and "html" parameters of "edit.pasteSpecial" for the clipboard's rich text.
base::Json markup_params(const ClipboardMarkup& markup);

// Whether the content is a bitmap or holds at least one picture file.
bool holds_picture(const ClipboardContent& content);

// The row of "edit.paste": without text of its own, it pastes what the clipboard holds besides
// text first (paste_clipboard_content).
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
