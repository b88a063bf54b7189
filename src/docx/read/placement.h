// Placement of drawings: the Float of a DrawingML anchor or of a VML shape's style, and the
// transform (offset, extent, child box, rotation, flips) of DrawingML shape properties. All
// readers are pure functions of the element tree; a missing or unreadable value takes its
// default, nothing fails.
#pragma once

#include <optional>
#include <string_view>

#include "doc/inline_object.h"
#include "docx/xml.h"

namespace docx::read {

struct XY {
  float x = 0;
  float y = 0;
  friend bool operator==(const XY&, const XY&) = default;
};

// The a:xfrm of shape properties, in points: offsets clamped to -14,400..14,400, extents to
// 0..14,400; the child box only when its element exists.
struct ShapeXfrm {
  XY off;
  XY ext;
  std::optional<XY> ch_off;
  std::optional<XY> ch_ext;
};

struct XfrmRotation {
  float rot = 0;  // degrees in [0, 360)
  bool flip_h = false;
  bool flip_v = false;
};

// A wp:anchor: wrapping, position or alignment on each axis, distances from the text.
doc::Float read_anchor(const XmlElement& anchor);
// A VML shape and the text of its "style" attribute (empty when absent).
doc::Float read_vml_float(const XmlElement& shape, std::string_view style);
// The first a:xfrm of shape properties; all zero without an element or an a:xfrm.
ShapeXfrm read_shape_xfrm(const XmlElement* props);
XfrmRotation read_xfrm_rotation(const XmlElement* props);
// The value of a CSS-like property of a style text: the first declaration whose trimmed
// name equals `name` ignoring ASCII case, trimmed.
std::optional<std::string_view> style_value(std::string_view style, std::string_view name);
// The "rotation" (degrees, or 65,536ths of a degree with the suffix "fd") and "flip" of a style.
XfrmRotation read_vml_rotation(std::string_view style);
// "top"/"left" start, "center", "right"/"bottom" end, "inside", "outside"; exact words.
std::optional<doc::FloatAlign> float_align_from_word(std::string_view word);

// Degrees brought into [0, 360); a non-finite or out-of-range result gives 0.
float normalize_degrees(float degrees);
// The placement of an object standing in the line.
doc::Float inline_float();

}  // namespace docx::read
