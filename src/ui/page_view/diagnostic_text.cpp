/*
 * Turns model records into one-line texts: a small builder does the punctuation, and an overload
 * for each record type picks the fields and their order. Each overload chains its calls on a
 * temporary builder and ends by taking the finished string, so no state outlives a call. Nested
 * records go through the same overloads: effects write their shadow and glow, and these write
 * their colours. Field names and order are part of the text, so changing either changes the text
 * of an unchanged record. The style sheet's text is built apart, as compact JSON.
 */
#include "ui/page_view/diagnostic_text.h"

#include <fmt/format.h>

#include "base/json_text.h"
#include "engine/json/compact_text.h"
#include "engine/json/props_char.h"

namespace ui::diagnostic {
namespace {

// Writes "Name { a: …, b: … }" field by field.
class Record {
 public:
  explicit Record(std::string_view name) : out_(name) { out_ += " {"; }
  Record& field(std::string_view name, float v) {
    // Zero and negative zero compare equal, so they write alike; the shortest form that reads
    // back to the same float keeps every other value apart.
    return raw(name, fmt::format("{}", v == 0 ? 0.0F : v));
  }
  Record& field(std::string_view name, bool v) { return raw(name, v ? "true" : "false"); }
  // Quoted and escaped, so a text that itself holds a quote, comma or brace can't pass for the end
  // of its field.
  Record& field(std::string_view name, std::string_view v) {
    std::string quoted;
    base::append_json_string(quoted, v);
    return raw(name, quoted);
  }
  Record& raw(std::string_view name, std::string_view value) {
    // The first field follows the opening brace after a space, later ones after a comma: "Rect {
    // x: 1, y: 2". The value goes in as given, so callers quote or format it beforehand.
    out_ += first_ ? " " : ", ";
    first_ = false;
    out_ += name;
    out_ += ": ";
    out_ += value;
    return *this;
  }
  template <class T>
  Record& optional(std::string_view name, const std::optional<T>& v) {
    // An unset value must differ from a set zero: "None" against "Some(0)".
    if (!v) return raw(name, "None");
    if constexpr (std::is_same_v<T, float>) {
      return raw(name, "Some(" + fmt::format("{}", *v == 0 ? 0.0F : *v) + ")");
    } else {
      return raw(name, "Some(" + text(*v) + ")");
    }
  }
  // Moves the text out, so this is the last call on a record. One without fields closes as "Name
  // {}".
  std::string done() {
    out_ += first_ ? "}" : " }";
    return std::move(out_);
  }

 private:
  std::string out_;
  bool first_ = true;
};

}  // namespace

std::string text(const layout::ItemRect& rect) {
  return Record("Rect").field("x", rect.x).field("y", rect.y).field("w", rect.w).field("h", rect.h).done();
}

std::string text(const layout::ItemTransform& spin) {
  return Record("Spin")
      .field("deg", spin.rotation)
      .raw("flip_h", fmt::format("{}", spin.flip_h))
      .raw("flip_v", fmt::format("{}", spin.flip_v))
      .done();
}

std::string text(const doc::ShapeEffects& effects) {
  return Record("ShapeEffects")
      .optional("shadow", effects.shadow)
      .optional("glow", effects.glow)
      .optional("soft_edge", effects.softEdge)
      .done();
}

std::string text(const doc::Shadow& shadow) {
  return Record("Shadow")
      .raw("color", text(shadow.color))
      .field("transparency", shadow.transparency)
      .field("blur", shadow.blur)
      .field("distance", shadow.distance)
      .field("angle", shadow.angle)
      .field("rot_with_shape", shadow.rotWithShape)
      .done();
}

std::string text(const doc::Glow& glow) {
  return Record("Glow").raw("color", text(glow.color)).field("size", glow.size).field("transparency", glow.transparency).done();
}

std::string text(const doc::Watermark& watermark) {
  return Record("Watermark")
      .field("text", watermark.text)
      .field("font", watermark.font)
      .raw("color", text(watermark.color))
      .field("diagonal", watermark.diagonal)
      .field("semitransparent", watermark.semitransparent)
      .done();
}

std::string text(const doc::Rgb& rgb) { return fmt::format("Rgb({}, {}, {})", rgb.r, rgb.g, rgb.b); }

std::string text(const doc::Border& border) {
  const base::Json style = json::to_value_border_style(border.style);
  return Record("Border")
      .raw("style", style.is_string() ? style.get<std::string>() : std::string("?"))
      .field("width", border.width)
      .optional("color", border.color)
      .field("space", border.space)
      .done();
}

std::string style_fingerprint_text(const doc::StyleSheet& styles, const std::vector<doc::Rgb>& theme_colors) {
  std::string out;
  out.reserve(128);
  out += '[';
  json::compact_style_sheet(out, styles);
  out += ",[";
  // Two colours give "[r,g,b],[r,g,b]"; an empty list leaves "[]" as the second element.
  for (std::size_t i = 0; i < theme_colors.size(); ++i) {
    if (i > 0) out += ',';
    json::compact_rgb(out, theme_colors[i]);
  }
  out += "]]";
  return out;
}

}  // namespace ui::diagnostic
