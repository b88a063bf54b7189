// Picture changes in place: size, crop, alternative text, returning to the unedited media and
// replacing the picture's bytes.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/base64.h"
#include "commands/objects/objects.h"
#include "engine/io.h"
#include "picture/header.h"

namespace engine::cmd::objects {

namespace {

using Object = doc::InlineObject;

// Limits for each side in picture_size.
constexpr float kMinSide = 1;
constexpr float kMaxSide = 4000;
// Two opposite sides can add up to 0.9 at most, so their sum stays below 1.
constexpr float kMaxCrop = 0.45F;

// Changes the first selected object in place; without one, Unavailable `nothing_selected`.
Reply change_in_place(Session& s, std::string_view nothing_selected, const std::function<void(Object&)>& change) {
  // Checked here so that each command can give its own message before the shared edit runs.
  if (!first_selected_object(s)) return fail(CommandError::unavailable(std::string(nothing_selected)));
  return edit_selected_object(s, change);
}

// Kinds other than these four, and objects that report no size, come out as 0 x 0; picture_size
// checks for zero before it divides.
std::pair<float, float> size_of(const Object& o) {
  if (o.is<Object::Image>() || o.is<Object::Graphic>() || o.is<Object::Shape>() || o.is<Object::Group>()) {
    return o.size().value_or(std::pair<float, float>{0, 0});
  }
  return {0, 0};
}

// Covers the same four kinds as size_of; at most one branch runs, since an object holds one kind
// at a time.
void set_size(Object& o, float w, float h) {
  const auto apply = [&](auto& object) {
    object.w = w;
    object.h = h;
  };
  if (auto* image = o.get_if<Object::Image>()) apply(*image);
  if (auto* graphic = o.get_if<Object::Graphic>()) apply(*graphic);
  if (auto* shape = o.get_if<Object::Shape>()) apply(*shape);
  if (auto* group = o.get_if<Object::Group>()) apply(*group);
}

}  // namespace

// An explicit width or height wins over `scale`, which is a percentage of the present size. With
// the aspect locked, which is the default, a single given side sets the other from the present
// proportions: 200 x 100 with width 300 becomes 300 x 150.
Reply picture_size(Session& s, const base::Json& params) {
  const auto first = first_selected_object(s);
  if (!first) return fail(CommandError::unavailable("no object"));
  const auto [w, h] = size_of(first->object);
  const std::optional<bool> lock_given = optional_bool(params, "lockAspect");
  const bool lock = lock_given.value_or(true);
  const std::optional<float> scale = optional_f32(params, "scale");
  const std::optional<float> width = optional_f32(params, "width");
  const std::optional<float> height = optional_f32(params, "height");
  const float scaled_w = scale ? w * *scale / 100 : w;
  const float scaled_h = scale ? h * *scale / 100 : h;
  // The scaled size is the starting point, so it still supplies the other side when one side is
  // given without the lock: 200 x 100 with scale 50 and width 300 becomes 300 x 50.
  float new_w = scaled_w;
  float new_h = scaled_h;
  if (width) {
    new_w = *width;
    if (height) {
      new_h = *height;
    } else if (lock && w > 0) {
      // The ratio uses the present size, not the scaled one; the check for a positive side
      // prevents a division by zero.
      new_h = h * *width / w;
    }
  } else if (height) {
    new_h = *height;
    if (lock && h > 0) new_w = w * *height / h;
  }
  // Each side is clamped by itself, after the proportions were worked out. A result of 8000 x 2000
  // becomes 4000 x 2000.
  new_w = std::clamp(new_w, kMinSide, kMaxSide);
  new_h = std::clamp(new_h, kMinSide, kMaxSide);
  return change_in_place(s, "no picture or shape selected", [&](Object& o) { set_size(o, new_w, new_h); });
}

Reply picture_crop(Session& s, const base::Json& params) {
  doc::Sides crop{};
  const char* keys[] = {"left", "top", "right", "bottom"};
  // A side that isn't given becomes 0, so the request replaces the whole crop instead of changing
  // single sides.
  for (std::size_t i = 0; i < crop.size(); ++i) crop[i] = std::clamp(optional_f32(params, keys[i]).value_or(0), 0.0F, kMaxCrop);
  return change_in_place(s, "no picture or shape selected", [&](Object& o) {
    // Objects other than pictures have no crop and are left as they are.
    if (auto* image = o.get_if<Object::Image>()) image->crop = crop;
  });
}

// An empty string is accepted and clears the text, whereas a missing or non-string value is an
// error. The Selection Pane falls back to a numbered name for a picture without this text.
Reply picture_alt_text(Session& s, const base::Json& params) {
  const base::Json* text = param(params, "text");
  if (text == nullptr || !text->is_string()) return fail(CommandError::bad_params("`text` (string) is required"));
  const std::string alt = text->get<std::string>();
  return change_in_place(s, "no picture or shape selected", [&](Object& o) {
    if (auto* image = o.get_if<Object::Image>()) image->alt = alt;
  });
}

Reply picture_reset(Session& s, const base::Json&) {
  const auto first = first_selected_object(s);
  if (!first) return fail(CommandError::unavailable("no picture"));
  const auto* image = first->object.get_if<Object::Image>();
  if (image == nullptr) return fail(CommandError::unavailable("not a picture"));
  // The map leads from the media now in use to the media it was edited from. A picture without an
  // entry keeps its media, and the reset then just clears its crop.
  const auto unedited = s.unedited_media.find(image->media);
  const std::string target = unedited != s.unedited_media.end() ? unedited->second : image->media;
  return edit_selected_object(s, [&](Object& o) {
    if (auto* picture = o.get_if<Object::Image>()) {
      // Size, placement and alternative text survive the reset.
      picture->media = target;
      picture->crop = {};
    }
  });
}

// `data` takes precedence over `path` when both are given. The bytes must be recognised as a
// picture and yield a pixel size before they are added to the document's media.
Reply picture_change(Session& s, const base::Json& params) {
  std::vector<std::uint8_t> bytes;
  if (const std::optional<std::string> data = optional_str(params, "data")) {
    std::optional<std::vector<std::uint8_t>> decoded = base::base64_decode_lenient(*data, base::Base64Padding::Skipped);
    if (!decoded) return fail(CommandError::bad_params("bad base64"));
    bytes = std::move(*decoded);
  } else if (const std::optional<std::string> path = optional_str(params, "path")) {
    // The same bound as inserting a picture: a regular file, read one byte past the limit.
    base::Result<io::BoundedRead> read = io::read_bounded(*path, *path, kMaxPictureBytes + 1);
    if (!read) return fail(CommandError::failed(read.error().text));
    if (read->too_large) return fail(CommandError::failed("image is larger than 200 MB"));
    bytes = std::move(read->bytes);
  } else {
    return fail(CommandError::bad_params("`path` or `data` required"));
  }
  // The format is judged from the bytes themselves, so neither a file name nor its extension
  // matters.
  const std::optional<picture::Format> format = picture::sniff_format(bytes);
  if (!format || !picture::pixel_size(*format, bytes)) return fail(CommandError::failed("not a supported image"));
  const std::string media = s.doc.add_media(bytes, picture::media_extension(bytes));
  return change_in_place(s, "no picture or shape selected", [&](Object& o) {
    // Just the media reference changes: the new picture takes over the old one's size, crop,
    // placement and alternative text, even if its proportions differ.
    if (auto* image = o.get_if<Object::Image>()) image->media = media;
  });
}

}  // namespace engine::cmd::objects
