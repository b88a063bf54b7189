/*
 * Turns what the clipboard holds into picture or rich text commands, or declines so that the
 * caller can paste plain text. The clipboard is read through the host's hook, and its content is
 * then sorted by kind: files go one by one to "insert.picture" by path, a bitmap is checked,
 * encoded as PNG and sent as Base64, and markup without text goes to "edit.pasteSpecial". An empty
 * optional means there was nothing to take, while a failure inside the optional means the paste
 * was taken on and refused. The "edit.paste" row puts this ahead of the ordinary paste.
 */
#include "ui/page_view/paste_picture.h"

#include <array>
#include <filesystem>
#include <string>

#include "base/ascii.h"
#include "base/log_target.h"
#include "base/spdlog.h"
#include "base/utf8.h"
#include "base/base64.h"
#include "render/png.h"

namespace ui::paste_picture {
namespace {

// Written without the dot and in lower case; the comparison ignores case.
constexpr std::array<std::string_view, 6> kExtensions{"png", "jpg", "jpeg", "gif", "webp", "bmp"};

// Logging must not break a paste, so anything thrown while getting or using the logger is
// swallowed.
void warn(const std::string& text) {
  try {
    base::target_logger("ui::paste_picture")->warn("{}", text);
  } catch (...) {
  }
}

// Stops at the first file that is too large or whose command fails. Each size is checked just
// before its own insert, so when the third file is refused the first two have already been
// inserted, and nothing here takes them back.
UiResult paste_files(App& app, const std::vector<std::filesystem::path>& files) {
  UiResult last = base::Json(nullptr);
  for (const std::filesystem::path& file : files) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    const std::string text = base::utf8::lossy(file.native());
    // A file whose size can't be read is not refused here; the command gets its path and gives the
    // result. A file of exactly 209715200 bytes still passes.
    if (!error && size > kMaxFileBytes) {
      std::string message = text + " is larger than 200 MB";
      app.set_notice(message);
      return base::fail(std::move(message));
    }
    last = app.run_app_command("insert.picture", base::Json{{"path", text}});
    if (!last) return last;
  }
  return last;
}

}  // namespace

namespace {

// The clipboard's picture files, in its order, at most the first 20.
std::vector<std::filesystem::path> picture_files(const ClipboardFiles& files) {
  std::vector<std::filesystem::path> kept;
  for (const std::filesystem::path& path : files.paths) {
    // Only kept pictures count toward the limit, so other files in front of them use up no places.
    if (kept.size() == kMaxFiles) break;
    if (is_picture_file(path.string())) kept.push_back(path);
  }
  return kept;
}

}  // namespace

// Looks at the name alone and never opens the file. The directory is cut off first, so a dot in
// "/a/b.png/notes" does not count. ".png" passes, while "photo." and a path ending in a slash do
// not.
bool is_picture_file(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "..") return false;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = name.substr(dot + 1);
  if (extension.empty()) return false;
  for (const std::string_view known : kExtensions) {
    if (base::ascii_iequals(extension, known)) return true;
  }
  return false;
}

// One line that isn't a picture path makes the whole text ordinary text. Blank lines and lines
// starting with "#" are skipped and don't count toward the limit, and text made only of those
// gives false.
bool text_names_pictures(std::string_view text) {
  if (text.size() > kMaxListText) return false;
  std::size_t lines = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    line = base::trim_ascii_space(line);
    if (line.empty() || line.starts_with('#')) continue;
    if (++lines > kMaxFiles) return false;
    // The seven characters of the scheme are cut off, and only the ending of the rest is checked;
    // percent escapes are not decoded.
    if (line.starts_with("file://")) {
      if (!is_picture_file(line.substr(7))) return false;
    } else if (!line.starts_with('/') || !is_picture_file(line)) {
      return false;
    }
  }
  return lines > 0;
}

base::Result<std::vector<std::uint8_t>> encode_png(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgba) {
  if (width == 0 || height == 0) return base::fail("the clipboard picture is empty");
  const std::uint64_t pixels = std::uint64_t{width} * height;  // cannot overflow 64 bits
  // Both limits are needed: 16000 by 16000 passes the side limit but has 256 million pixels. 16000
  // by 3125 is exactly 50 million and is accepted.
  if (width > kMaxSide || height > kMaxSide || pixels > kMaxPixels) {
    return base::fail("the clipboard picture is too large to paste (" + std::to_string(width) + " \u00D7 " +
                      std::to_string(height) + " pixels)");
  }
  // This also guards the loop below, which reads four bytes at a time and relies on the length
  // being a multiple of four.
  if (rgba.size() != pixels * 4) return base::fail("the clipboard picture is damaged (its size doesn't match its pixels)");
  // The encoder takes premultiplied pixels; opaque pixels pass through unchanged.
  render::PagePixmap pixmap{std::vector<std::uint8_t>(rgba.begin(), rgba.end()), width, height};
  std::vector<std::uint8_t>& px = pixmap.data;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    if (a == 255) continue;
    // Adding 127 rounds to the nearest value: a colour of 200 at alpha 128 gives 25727 / 255,
    // which is 100. Alpha itself stays as it is.
    for (std::size_t c = 0; c < 3; ++c) px[i + c] = static_cast<std::uint8_t>((px[i + c] * a + 127) / 255);
  }
  std::vector<std::uint8_t> png = render::encode_page_png(pixmap);
  if (png.empty()) return base::fail("couldn't read the clipboard picture: the PNG encoder failed");
  return png;
}

ClipboardContent clipboard_content(App& app) {
  if (!app.host.clipboard_hook) return ClipboardNothing{};
  return app.host.clipboard_hook();
}

bool holds_picture(const ClipboardContent& content) {
  if (const auto* files = std::get_if<ClipboardFiles>(&content)) return !picture_files(*files).empty();
  return std::holds_alternative<ClipboardPicture>(content);
}

bool clipboard_has_picture(App& app) { return holds_picture(clipboard_content(app)); }

std::optional<UiResult> paste_clipboard_picture(App& app) { return paste_picture_of(app, clipboard_content(app)); }

// Reads the clipboard once and decides from that one content. Markup that comes with text is
// declined so that the ordinary paste handles it.
std::optional<UiResult> paste_clipboard_content(App& app) {
  const ClipboardContent content = clipboard_content(app);
  const auto* markup = std::get_if<ClipboardMarkup>(&content);
  if (markup == nullptr) return paste_picture_of(app, content);
  if (markup->with_text) return std::nullopt;
  base::Json params = markup_params(*markup);
  // RTF is preferred when both forms are present.
  params["as"] = markup->rtf.empty() ? "html" : "rtf";
  return app.run_command("edit.pasteSpecial", std::move(params));
}

base::Json markup_params(const ClipboardMarkup& markup) {
  base::Json params = base::Json::object();
  if (!markup.rtf.empty()) params["rtf"] = markup.rtf;
  if (!markup.html.empty()) params["html"] = markup.html;
  return params;
}

// None means no picture was there, including a file list without any picture files.
std::optional<UiResult> paste_picture_of(App& app, const ClipboardContent& content) {
  if (const auto* files = std::get_if<ClipboardFiles>(&content)) {
    const std::vector<std::filesystem::path> kept = picture_files(*files);
    if (kept.empty()) return std::nullopt;
    return paste_files(app, kept);
  }
  if (const auto* picture = std::get_if<ClipboardPicture>(&content)) {
    base::Result<std::vector<std::uint8_t>> png = encode_png(picture->width, picture->height, picture->rgba);
    if (!png) {
      warn("clipboard picture: " + png.error().text);
      app.set_notice(png.error().text);
      // The failure is wrapped in a filled optional, so the caller sees a refused paste and not an
      // empty clipboard.
      return UiResult(base::fail(png.error().text));
    }
    return app.run_app_command("insert.picture", base::Json{{"data", base::base64_encode(*png)}});
  }
  return std::nullopt;
}

namespace {

// A paste without text of its own takes a picture (or another program's rich text) from the
// clipboard first.
std::optional<UiResult> paste_clipboard_first(App& app, std::string_view, const base::Json& params, std::uint32_t) {
  // A caller that passes its own text, even an empty one, gets that text pasted, and the clipboard
  // is not read.
  if (params.is_object() && params.contains("text")) return std::nullopt;
  return paste_clipboard_content(app);
}

}  // namespace

std::vector<CommandRow> command_rows() {
  return {{.id = "edit.paste", .road = Road::Asked, .before = &paste_clipboard_first}};
}

}  // namespace ui::paste_picture
